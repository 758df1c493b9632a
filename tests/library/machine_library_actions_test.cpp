/*
 * Checks what happens to the library, the editor and the log when a machine file is loaded or
 * another machine is made active. A file in the program's own format joins state.machines at once
 * and is saved to the data folder, while a CAM file only opens in the editor as an unsaved
 * machine. A refused file changes neither and leaves a single error in the log. Each test works on
 * its own AppStateRes, and those that load files use their own scratch folder, so what is on disk
 * comes from that test alone.
 */
#include "library/machine_library_actions.h"

#include "app/app_state.h"
#include "library_test_support.h"
#include "machine/machine_store.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using library_test::fixture;
using library_test::log_texts;
using library_test::read_text;
using library_test::ScratchFolder;
using library_test::write_text;

namespace {

// Sets only the two fields that the library uses to tell machines apart; the others keep their
// defaults.
Machine named(std::string name, std::uint64_t id) {
    Machine machine;
    machine.name = std::move(name);
    machine.id = id;
    return machine;
}

// Reads the library back from disk, so a comparison with state.machines proves that the change was
// saved and not only made in memory.
std::vector<Machine> saved_library(const fs::path& data_dir) {
    return load_machines_json(data_dir, 20260101).machines;
}

} // namespace

// The extension is what follows the last dot, in lower case. A leading dot belongs to the name, so
// ".mch" has no extension, and neither has "a.", which ends in its dot.
TEST(MachineFileLoading, ExtensionDecidesTheBranch) {
    struct Case {
        const char* file;
        const char* extension;
    };
    // The last row checks that lowering is not limited to ASCII: the Turkish "İ" becomes an "i"
    // followed by a combining dot, so the result has one code point more than the input.
    const Case cases[] = {{"a.MCH", "mch"},   {"a.Machine", "machine"}, {"a", ""},          {".mch", ""},
                          {"a.b.vxmak", "vxmak"}, {"a.", ""},              {"A.JSON", "json"}, {"a.MAKİNE", "maki̇ne"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(machine_file_extension_of(fs::path("/x") / c.file), c.extension);
    }
}

// Imported machines are appended one after the other, and each sees the ones before it. Ids and
// names must stay unique across the library, so a taken id is replaced and a taken name gets a
// number.
TEST(MachineFileLoading, OwnListJoinsTheLibraryWithFreshIdsAndUniqueNames) {
    ScratchFolder data;
    AppStateRes state;
    state.machines = {named("Atölye Fanuc", 7), named("Başka", 3)};
    state.active_machine = 1;

    load_machine_file(state, fixture("machines/shop_pair.json"), data.path);
    ASSERT_EQ(state.machines.size(), 4u);
    EXPECT_EQ(state.machines[2].name, "Atölye Fanuc (2)");
    EXPECT_EQ(state.machines[2].id, 8u);  // 7 was taken: the next free id at that moment
    EXPECT_EQ(state.machines[2].sensor_name, "TP20");
    EXPECT_EQ(state.machines[3].name, "Döner tabla");
    EXPECT_EQ(state.machines[3].id, 9u);  // its own 8 was given to the machine before it
    EXPECT_EQ(state.machines[3].axes.size(), 2u);
    // The renaming is logged while the machines are being added, the total comes last. The level
    // check below relies on this order because it reads the last entry.
    EXPECT_EQ(log_texts(state), (std::vector<std::string>{
                                    "'Atölye Fanuc' adında bir makine kütüphanede var; yüklenen makinenin adı "
                                    "'Atölye Fanuc (2)' oldu.",
                                    "2 makine içe aktarıldı."}));
    EXPECT_EQ(state.log.back().level, LogLevel::Success);
    // New entries go to the end, so the index of the active machine still points to the same
    // machine.
    EXPECT_EQ(state.active_machine, 1u);
    EXPECT_FALSE(state.editor_machine);
    EXPECT_EQ(saved_library(data.path), state.machines);
}

// A round trip through export and import. The file carries the name and id of a machine that is
// still in the library, so the copy becomes "Freze (2)" with id 5, the next one after 4.
TEST(MachineFileLoading, ExportedMachineLoadsAgainAsASecondEntry) {
    ScratchFolder data;
    AppStateRes state;
    state.machines = {named("Freze", 4)};
    ASSERT_TRUE(export_machine_file(state.machines[0], data.path / "Freze.vxmak"));
    load_machine_file(state, data.path / "Freze.vxmak", data.path);
    ASSERT_EQ(state.machines.size(), 2u);
    EXPECT_EQ(state.machines[1].name, "Freze (2)");
    EXPECT_EQ(state.machines[1].id, 5u);
    EXPECT_EQ(state.log.back().text, "1 makine içe aktarıldı.");
}

// Every refusal has its own message, and none may leave traces: no added machine, no open editor
// and no saved file.
TEST(MachineFileLoading, RefusalsLeaveLibraryAndEditorUnchanged) {
    ScratchFolder data;
    const std::string machine = read_text(fixture("machines/shop_pair.json"));
    const std::string first = machine.substr(machine.find('{'), machine.find("},\n  {") + 1 - machine.find('{'));
    struct Case {
        const char* file;
        std::string text;
        std::string logged;
    };
    // One nameless record refuses the whole file, even with two named ones before it, so a file is
    // never imported in part. A byte order mark is an error in a .vxmak file, whereas the CAM
    // branch skips it; in blank.machine nothing is left after it to recognise. A "<machine" inside
    // an XML comment does not count as the root element.
    const Case cases[] = {
        {"empty.json", "[]", "Makine yüklenemedi: dosyada hiç makine kaydı yok"},
        {"blank.vxmak", "[" + first + "," + first + "," + [&] {
             std::string blank = first;
             blank.replace(blank.find("Atölye Fanuc"), std::string("Atölye Fanuc").size(), "  ");
             return blank;
         }() + "]",
         "Makine yüklenemedi: dosyadaki kayıt(lar) adsız — geçerli bir makine dosyası değil"},
        {"trailing.vxmak", first + " x",
         "Makine yüklenemedi: dosya makine tanımı olarak çözülemedi (trailing characters at line 18 column 5)"},
        {"bom.vxmak", "\xEF\xBB\xBF" + first,
         "Makine yüklenemedi: dosya makine tanımı olarak çözülemedi (expected value at line 1 column 1)"},
        {"latin1.vxmak", "{\"name\": \"\xE7\"}", "Makine yüklenemedi: dosya okunamadı: UTF-8 metin değil"},
        {"bracket.mch", "  [1]", "Makine yüklenemedi: tanınmayan makine dosyası (JSON .mch ya da XML .machine bekleniyor)"},
        {"blank.machine", "\xEF\xBB\xBF \n", "Makine yüklenemedi: tanınmayan makine dosyası (JSON .mch ya da XML .machine bekleniyor)"},
        {"comment.machine", "<!-- <machine --><x/>", "Makine yüklenemedi: XML bir <machine> tanımı değil"},
        {"brace.mch", "{", "Makine yüklenemedi: JSON okunamadı: EOF while parsing an object at line 1 column 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write_text(data.path / c.file, c.text);
        // The state is new for every case, so the log must hold exactly one entry and cannot
        // inherit any from the case before.
        AppStateRes state;
        state.machines = {named("Kalan", 1)};
        load_machine_file(state, data.path / c.file, data.path);
        EXPECT_EQ(log_texts(state), std::vector<std::string>{c.logged});
        EXPECT_EQ(state.log.back().level, LogLevel::Error);
        EXPECT_EQ(state.machines.size(), 1u);
        EXPECT_FALSE(state.editor_machine);
    }
    // All cases share one folder, so this single check after the loop covers them all.
    EXPECT_FALSE(fs::exists(data.path / "machines.json"));

    AppStateRes state;
    load_machine_file(state, data.path / "missing.vxmak", data.path);
    EXPECT_EQ(log_texts(state), std::vector<std::string>{"Makine yüklenemedi: dosya okunamadı: böyle bir dosya ya da klasör yok"});
}

// A CAM file lacks data the machine needs, so the result goes to the editor for completion instead
// of into the library. Its name is still made unique against the library at this point.
TEST(MachineFileLoading, CamFileOpensInTheEditorAsANewMachine) {
    ScratchFolder data;
    AppStateRes state;
    state.machines = {named("Maker M 50", 1)};
    // An editor already open on entry 0 is set up first. If its index survived the load, saving
    // the imported machine would overwrite that entry.
    state.editor_machine = named("dropped", 0);
    state.editor_machine_index = 0;
    // The text decides the reader: this .machine file holds JSON.
    write_text(data.path / "mill.Machine", "\xEF\xBB\xBF\n  " + read_text(fixture("cam/five_axis_ht.mch")));

    load_machine_file(state, data.path / "mill.Machine", data.path);
    ASSERT_TRUE(state.editor_machine);
    EXPECT_EQ(state.editor_machine->name, "Maker M 50 (2)");
    EXPECT_EQ(state.editor_machine->control_unit, "fanuc");
    // Id 0 and an empty index mark a machine that is not in the library yet. The library is
    // therefore still at one entry, and nothing has been written to disk.
    EXPECT_EQ(state.editor_machine->id, 0u);
    EXPECT_FALSE(state.editor_machine_index);
    EXPECT_EQ(state.machines.size(), 1u);
    EXPECT_FALSE(fs::exists(data.path / "machines.json"));
    EXPECT_EQ(log_texts(state),
              (std::vector<std::string>{
                  "CAM makine dosyası okundu: Maker M 50 (fanuc, 5 eksen kafa-tabla). Kaydetmeden önce kontrol edin.",
                  "Kontrol ünitesi 'fanuc' sözcüğünden Fanuc olarak tanındı.",
                  "Eksik: Prob takım no, prob aç/kapa M-kodları ve güvenli/park pozisyonu dosyada yok — doldurun",
                  "Eksik: Fanuc takım ofset tipi (A/B/C) dosyada yok — kontrol edin",
                  "⚠ Dosyada 2 kontrol tanımı var; yalnız 'a_controller' okundu, diğerleri ('b_controller') "
                  "kullanılmadı — eksen yönlerini, sınırlarını ve hızları kontrol edin.",
                  "⚠ 'Y' ekseninin sınırları ters sırada verilmiş (300 / -300) — küçük değer alt sınır olarak alındı.",
                  "⚠ 'C' ekseninin sınırları ters sırada verilmiş (360 / -360) — küçük değer alt sınır olarak alındı.",
                  "'Maker M 50' adında bir makine kütüphanede var; yüklenen makinenin adı 'Maker M 50 (2)' oldu."}));
    // One level for each text above, in the same order: the summary is a success, missing or
    // doubtful data are warnings, and the detected control and the renaming are plain information.
    const std::vector<LogLevel> levels{LogLevel::Success, LogLevel::Info,    LogLevel::Warning, LogLevel::Warning,
                                       LogLevel::Warning, LogLevel::Warning, LogLevel::Warning, LogLevel::Info};
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(state.log[i].level, levels[i]) << i;
}

// The content outweighs the extension in this direction too. The logged name also shows that XML
// entities are decoded, since it contains a plain ampersand and angle brackets.
TEST(MachineFileLoading, XmlInAnMchFileIsReadAsXml) {
    ScratchFolder data;
    write_text(data.path / "trunnion.mch", read_text(fixture("cam/trunnion.machine")));
    AppStateRes state;
    load_machine_file(state, data.path / "trunnion.mch", data.path);
    ASSERT_TRUE(state.editor_machine);
    EXPECT_EQ(state.editor_machine->control_unit, "heidenhain");
    EXPECT_EQ(state.log.front().text,
              "CAM makine dosyası okundu: Acme & Sons TT <5> (heidenhain, 5 eksen tabla-tabla). Kaydetmeden önce "
              "kontrol edin.");
}

TEST(MachineFileLoading, ImportWithANumberTheMachineCannotHoldIsRefused) {
    ScratchFolder data;
    // A tab in an axis name would break the NC line the name is written into.
    write_text(data.path / "tab.mch", R"({"kinematics": {"default": {"parts": [{"type": "rotary", "name": "B\tC"}]}}})");
    AppStateRes state;
    load_machine_file(state, data.path / "tab.mch", data.path);
    ASSERT_EQ(state.log.size(), 1u);
    EXPECT_EQ(state.log.back().level, LogLevel::Error);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // detailed reason open.
    EXPECT_EQ(state.log.back().text.rfind("Makine yüklenemedi: ", 0), 0u);
    EXPECT_FALSE(state.editor_machine);
}

// The log line names the sensor and stylus only if they are found in the probe library, so a stale
// name in the machine is not shown as if it were available.
TEST(MachineSelection, LogsTheActiveMachineWithItsFoundProbes) {
    AppStateRes state;
    state.machines = {named("Fanuc", 1), named("Siemens", 2), named("Boş", 3)};
    state.machines[0].sensor_name = "Acme-TP20";
    state.machines[0].stylus_name = "M2 20";
    state.machines[1].sensor_name = "TP20";
    state.machines[1].stylus_name = "Nowhere";
    const ProbeLibraryPlaces places{{fixture("InventoryData")}, fixture("probes")};

    select_active_machine(state, 0, places);
    EXPECT_EQ(state.log.back().text, "Aktif makine: Fanuc | Prob: Acme-TP20 | Uç: M2 20");
    EXPECT_EQ(state.log.back().level, LogLevel::Success);
    select_active_machine(state, 1, places);
    // The sensor is found but the stylus "Nowhere" is not, so its part is left out and the line
    // still counts as a normal selection.
    EXPECT_EQ(state.log.back().text, "Aktif makine: Siemens | Prob: TP20");
    // The library has three machines, so index 7 is out of range and the earlier selection must
    // remain.
    select_active_machine(state, 7, places);
    EXPECT_EQ(state.active_machine, 1u);

    // Starts from a fresh state, because the first one has already read a probe library. With
    // folders that do not exist the machine is still selected, only without probe details, and the
    // library stays marked as not loaded.
    AppStateRes without_library;
    without_library.machines = state.machines;
    select_active_machine(without_library, 2, {{fixture("missing")}, fixture("missing")});
    EXPECT_EQ(without_library.active_machine, 2u);
    EXPECT_EQ(log_texts(without_library), std::vector<std::string>{"Aktif makine: Boş"});
    EXPECT_FALSE(without_library.probe_library.loaded);
}
