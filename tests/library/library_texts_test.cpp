// Every text the library logs or shows reaches the user translated: the log of real refusals,
// imports and selections is run through both dictionaries.
#include "library/cam_machine_import.h"
#include "library/machine_editor_rules.h"
#include "library/machine_library_actions.h"
#include "library/machine_library_edits.h"
#include "library/probe_import.h"
#include "library/probe_library_files.h"
#include "library/probe_selection.h"
#include "machine/machine_store.h"
#include "machine/sample_machines.h"
#include "machine/wcs_registers.h"

#include "app/app_state.h"
#include "i18n/translate.h"
#include "library_test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>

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

namespace {

struct LanguageGuard {
    ~LanguageGuard() { set_language("tr"); }
};

// The Turkish words the program's own machine and probe names are made of, as whole words.
bool holds_turkish_word(const std::string& text) {
    static const std::vector<std::string> words = {"örnek", "eksen", "dik", "işleme", "tabla", "kafa", "Yeni", "makine",
                                                   "İçe", "içe", "aktarılan", "Genel", "Prob", "Uç"};
    const auto is_letter = [](unsigned char c) { return std::isalnum(c) || c >= 0x80; };
    for (const std::string& word : words) {
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            const bool starts = at == 0 || !is_letter(static_cast<unsigned char>(text[at - 1]));
            const std::size_t end = at + word.size();
            const bool ends = end == text.size() || !is_letter(static_cast<unsigned char>(text[end]));
            if (starts && ends) return true;
        }
    }
    return false;
}

} // namespace

// Names the program gave a machine (its samples, their copies loaded again beside themselves, a new
// machine, an unnamed CAM import), its maker and type, and a probe item (the shipped samples, an
// imported duplicate) read in the interface language; names the user typed stand as typed, even
// where they read like a program text. The stored names never change with the language.
TEST(LibraryTexts, ProgramGivenNamesReadInTheInterfaceLanguageTypedNamesAsTyped) {
    LanguageGuard guard;
    ScratchFolder scratch;
    const fs::path data = scratch.path / "data";
    fs::create_directories(data);

    // The given names as the program's own roads store them.
    AppStateRes state;
    for (const Machine& sample : sample_machines()) (void)add_sample_copy(state.machines, sample);
    ASSERT_TRUE(export_machine_file(state.machines[0], scratch.path / "again.vxmak").has_value());
    load_machine_file(state, scratch.path / "again.vxmak", data);
    load_machine_file(state, scratch.path / "again.vxmak", data);
    std::vector<std::string> given_machines;
    for (const Machine& m : state.machines) given_machines.push_back(m.name);
    ASSERT_EQ(given_machines.back(), sample_machines()[0].name + " (3)");
    for (const char* control : {"fanuc", "siemens", "heidenhain"}) {
        given_machines.push_back(new_machine_from_choice({control, "5axis_ht", "AC"}).name);
    }
    given_machines.push_back(imported_machine_name("", "", ""));
    const std::vector<std::string> given_probes = {"Prob 40", "Uç Ø4 L50", imported_duplicate_name("Prob 40"),
                                                   imported_duplicate_name("TP20"), imported_duplicate_name("Uç Ø2 L20")};
    const std::vector<std::string> given_types = {"3 eksen", "4 eksen (A tabla)", "5 eksen kafa-kafa", "5 eksen kafa-tabla",
                                                  "5 eksen tabla-tabla"};
    // Typed: program texts, a sample's name without its mark or with more after it, a new machine's
    // name with another word, a number mark on a typed name, a lone suffix.
    const std::vector<std::string> typed = {"Kaydet", "Genel", "Fanuc 3 eksen dik işleme", "Fanuc 3 eksen dik işleme (örnek) — benim",
                                            "Yeni Okuma makine", "Yeni Fanuc makine 2", "Kaydet (2)", "(2)",
                                            " (içe aktarılan)", "Prob X", "TP20 (içe aktarılan) 2", "3 eksen dik"};

    struct Expected {
        const char* language;
        std::string sample_copy, third_copy, new_heidenhain, unnamed_import, imported_probe, maker, type, negative_sense;
    };
    const Expected cases[] = {
        {"tr", "Fanuc 3 eksen dik işleme (örnek)", "Fanuc 3 eksen dik işleme (örnek) (3)", "Yeni Heidenhain makine",
         "İçe aktarılan makine", "Prob 40 (içe aktarılan)", "Genel", "5 eksen kafa-tabla", "negatif"},
        {"en", "Fanuc 3-axis vertical machining (sample)", "Fanuc 3-axis vertical machining (sample) (3)", "New Heidenhain machine",
         "Imported machine", "Probe 40 (imported)", "General", "5-axis head-table", "negative"},
        {"de", "Fanuc 3-Achs-Vertikalbearbeitung (Beispiel)", "Fanuc 3-Achs-Vertikalbearbeitung (Beispiel) (3)",
         "Neue Heidenhain-Maschine", "Importierte Maschine", "Messtaster 40 (importiert)", "Allgemein", "5-Achsen Kopf-Tisch",
         "negativ"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.language);
        set_language(c.language);
        const bool turkish = std::string_view(c.language) == "tr";
        EXPECT_EQ(shown_machine_name(given_machines[0]), c.sample_copy);
        EXPECT_EQ(shown_machine_name(given_machines[given_machines.size() - 5]), c.third_copy);
        EXPECT_EQ(shown_machine_name(given_machines[given_machines.size() - 2]), c.new_heidenhain);
        EXPECT_EQ(shown_machine_name(given_machines.back()), c.unnamed_import);
        EXPECT_EQ(shown_probe_item_name(given_probes[2]), c.imported_probe);
        EXPECT_EQ(shown_machine_maker("Genel"), c.maker);
        EXPECT_EQ(shown_machine_type("5 eksen kafa-tabla"), c.type);
        // A rotary axis's stored sense is a file key; its choice reads in the language.
        EXPECT_EQ(tr(sign_face("negative")), c.negative_sense);
        for (const std::string& name : given_machines) {
            const std::string shown = shown_machine_name(name);
            EXPECT_EQ(turkish, shown == name) << name << " → " << shown;
            if (!turkish) EXPECT_FALSE(holds_turkish_word(shown)) << name << " → " << shown;
        }
        for (const std::string& name : given_probes) {
            EXPECT_FALSE(!turkish && holds_turkish_word(shown_probe_item_name(name))) << shown_probe_item_name(name);
        }
        for (const std::string& type : given_types) {
            EXPECT_FALSE(!turkish && holds_turkish_word(shown_machine_type(type))) << shown_machine_type(type);
        }
        for (const std::string& name : typed) {
            EXPECT_EQ(shown_machine_name(name), name);
            EXPECT_EQ(shown_probe_item_name(name), name);
            EXPECT_EQ(shown_machine_type(name), name);
            if (name != "Genel") EXPECT_EQ(shown_machine_maker(name), name);
        }
        // The read-back hints the default registers carry, on every control; a hint the user wrote,
        // even one that starts like the program's, as written.
        for (const char* control : {"fanuc", "siemens", "heidenhain"}) {
            for (const WcsRegisterConfig& reg : default_wcs_registers(control)) {
                const std::string shown = shown_wcs_read_hint(reg.read_fn);
                EXPECT_EQ(turkish, shown == reg.read_fn) << control << " " << reg.label << ": " << shown;
                for (const char* word : {"okun", "görül", "göre", " ve "}) {
                    EXPECT_FALSE(!turkish && shown.find(word) != std::string::npos) << shown;
                }
            }
        }
        for (const char* own : {"#5221 (ve #5222/#5223) okunarak geçerli değer görülebilir — kendi notum",
                                "#5221 (ve #5223/#5222) okunarak geçerli değer görülebilir", "$P_UIFR[x,X,TR] okunur", "Kaydet", "#"}) {
            EXPECT_EQ(shown_wcs_read_hint(own), own);
        }
        // The sample menu's entries.
        for (const Machine& sample : sample_machines()) {
            const std::string entry = tr(fmt::format("{}  [{}]", sample.name, sample.control_model));
            EXPECT_FALSE(!turkish && holds_turkish_word(entry)) << entry;
        }
        // Messages that name a given machine, logged and read in the language.
        AppStateRes logged;
        logged.machines = {state.machines[0]};
        const ProbeLibraryPlaces nowhere{{scratch.path / "no inventory"}, scratch.path / "no probes"};
        select_active_machine(logged, 0, nowhere);
        load_machine_file(logged, scratch.path / "again.vxmak", data);
        EXPECT_TRUE(commit_editor_machine(logged, new_machine_from_choice({"fanuc", "3axis", "AC"}), data, nowhere));
        ASSERT_EQ(logged.log.size(), 4u);
        for (const LogEntry& entry : logged.log) {
            EXPECT_FALSE(!turkish && holds_turkish_word(tr(entry.text))) << tr(entry.text);
        }
        // The row under a sample copy's name: its maker and kinematics in the language, its control as is.
        const std::string details = tr(machine_row_details(machine_rows(state.machines)[0]));
        EXPECT_FALSE(!turkish && holds_turkish_word(details)) << details;
        EXPECT_NE(details.find("[Fanuc 0i-MF]"), std::string::npos) << details;
    }
    // Showing never renamed anything.
    for (std::size_t i = 0; i < sample_machines().size(); ++i) EXPECT_EQ(state.machines[i].name, sample_machines()[i].name);
}
