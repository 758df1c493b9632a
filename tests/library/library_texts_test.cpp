// Every text the library logs or shows reaches the user translated: the log of real refusals,
// imports and selections is run through both dictionaries.
#include "library/machine_library_actions.h"
#include "library/probe_import.h"
#include "library/probe_selection.h"

#include "app/app_state.h"
#include "i18n/translate.h"
#include "library_test_support.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using library_test::fixture;
using library_test::read_text;
using library_test::ScratchFolder;
using library_test::write_text;

namespace {

bool has_turkish_letter(const std::string& text) {
    for (const char* letter : {"ç", "ğ", "ı", "ş", "İ", "Ç", "Ğ", "Ş", "ü", "ö"}) {
        if (text.find(letter) != std::string::npos) return true;
    }
    return false;
}

// A log of every kind of text the library writes, with names free of Turkish letters.
std::vector<std::string> library_log() {
    ScratchFolder scratch;
    const fs::path data = scratch.path / "data";
    fs::create_directories(data);
    AppStateRes state;
    state.machines = {Machine{}, Machine{}};
    state.machines[0].name = "Maker M 50";
    state.machines[0].sensor_name = "TP20";
    state.machines[0].stylus_name = "M2 20";
    state.machines[1].name = "Other";
    state.machines[1].sensor_name = "TP40";
    state.machines[1].stylus_name = "M4";
    const ProbeLibraryPlaces places{{fixture("InventoryData")}, fixture("probes")};
    select_active_machine(state, 0, places);
    select_active_machine(state, 1, places);
    state.machines[1].sensor_name.clear();
    state.machines[1].stylus_name.clear();
    select_active_machine(state, 0, places);
    select_active_machine(state, 1, places);

    const std::vector<std::pair<std::string, std::string>> files = {
        {"a.json", "[]"},
        {"b.json", R"([{"id": 1, "name": " ", "manufacturer": "", "machine_type": "", "control_unit": "", "cycle800_mode": "",
                      "axes": [], "sensor_dir": [0, 0, 1], "probe_on_cmd": "", "probe_off_cmd": "",
                      "axis_lock_cmd": "", "axis_unlock_cmd": ""}])"},
        {"c.json", "{"},
        {"d.mch", "x"},
        {"e.mch", "{"},
        {"f.machine", "<x/>"},
        {"g.machine", "<machine><axis actuator='linear' id='X' range='0 1e39'/></machine>"},
        {"h.machine", "<machine"},
        {"i.mch", R"({"kinematics": {"default": {"parts": [{"type": "rotary", "max": 1e39}]}}})"},
        {"j.machine", "<machine><axis actuator='rotational' range='0furlong 1furlong'/>"
                      "<axis actuator='rotational' range='5 -5'/></machine>"},
        {"k.mch", "{}"},
    };
    for (const auto& [name, text] : files) {
        write_text(scratch.path / name, text);
        load_machine_file(state, scratch.path / name, data);
    }
    load_machine_file(state, fixture("machines/shop_pair.json"), data);
    load_machine_file(state, fixture("cam/five_axis_ht.mch"), data);
    load_machine_file(state, scratch.path / "missing.json", data);
    write_text(scratch.path / "latin1.json", "\xE7");
    load_machine_file(state, scratch.path / "latin1.json", data);

    import_probe_tool_library(state, fixture("probes/shop_tools.json"), {{}, scratch.path / "probes"});
    write_text(scratch.path / "none.json", R"({"data": [{"type": "probe", "geometry": {"LB": 1e39, "DC": 1}}]})");
    import_probe_tool_library(state, scratch.path / "none.json", {{}, scratch.path / "probes"});
    import_probe_tool_library(state, scratch.path / "missing.json", {{}, scratch.path / "probes"});
    write_text(scratch.path / "blocker", "");
    import_probe_tool_library(state, fixture("probes/shop_tools.json"), {{}, scratch.path / "blocker" / "probes"});

    std::vector<std::string> texts;
    for (const LogEntry& entry : state.log) texts.push_back(entry.text);
    texts.emplace_back(probe_library_missing_text);
    return texts;
}

} // namespace

TEST(LibraryTexts, EveryLoggedTextIsTranslated) {
    const std::vector<std::string> texts = library_log();
    ASSERT_GT(texts.size(), 30u);
    const TranslationDictionaries& dictionaries = load_translation_dictionaries();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string english = translate_chain(dictionaries.english, text);
        const std::string german = translate_chain(dictionaries.german, text);
        EXPECT_FALSE(has_turkish_letter(english)) << english;
        EXPECT_NE(german, text);
    }
}
