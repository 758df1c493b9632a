/*
 * Checks how probe bodies and styli are read from an inventory folder and from CAM tool files, how
 * the active machine's stored names select entries among them, and how a new tool file is
 * imported. load_probe_library ties the parts together: it reads the library if it is not loaded
 * yet, matches the names, and writes the selected indexes and stylus sizes into AppStateRes. An
 * import copies the chosen file into the probes folder and rebuilds the library from there. The
 * log texts matter as much as the values, since they tell the user which probe is really in use.
 */
#include "library/probe_import.h"
#include "library/probe_library_files.h"
#include "library/probe_selection.h"

#include "app/app_state.h"
#include "library_test_support.h"

#include "tests/i18n/translated_texts.h"

#include <gtest/gtest.h>

#include <limits>

namespace fs = std::filesystem;
using library_test::fixture;
using library_test::log_texts;
using library_test::names_of;
using library_test::read_text;
using library_test::ScratchFolder;
using library_test::write_text;

namespace {

// All three arguments are strings, so the compiler does not notice a swap: machine name first,
// then body, then stylus. An empty name means that the machine names no such part.
Machine machine_naming(std::string name, std::string sensor, std::string stylus) {
    Machine machine;
    machine.name = std::move(name);
    machine.sensor_name = std::move(sensor);
    machine.stylus_name = std::move(stylus);
    return machine;
}

ProbeLibraryItem sensor_named(std::string name) {
    ProbeLibraryItem sensor;
    sensor.name = std::move(name);
    return sensor;
}

// The ball is optional because a stylus may come without a sphere. The length is a valid fixed
// value, so only the ball can be the reason for a refusal.
StylusLibraryItem stylus_with_ball(std::string name, fs::path source, std::optional<StylusBall> ball) {
    StylusLibraryItem stylus;
    stylus.name = std::move(name);
    stylus.source = std::move(source);
    stylus.ball = ball;
    stylus.length = 30.0f;
    return stylus;
}

// The first inventory candidate does not exist, so every load through these places also has to
// move on to the second.
ProbeLibraryPlaces fixture_places() {
    return {{fixture("missing/library/InventoryData"), fixture("InventoryData")}, fixture("probes")};
}

// Holds one body and no stylus, which is where the counts 1 and 0 in the import message come from.
constexpr const char* one_probe_library = R"({"data": [{"type": "probe", "description": "Twin",
    "holder": {"segments": [{"height": 5, "lower-diameter": 10, "upper-diameter": 10}]}}]})";

} // namespace

TEST(ProbeLibraryFiles, FindsTheFirstExistingInventoryFolder) {
    ScratchFolder scratch;
    fs::create_directories(scratch.path / "beside" / "library" / "InventoryData");
    fs::create_directories(scratch.path / "cwd" / "library" / "InventoryData");
    // A plain file with the right name must be passed over, so a check that the path merely exists
    // would not be enough.
    write_text(scratch.path / "file" / "library" / "InventoryData", "not a folder");
    const fs::path beside = scratch.path / "beside" / "library" / "InventoryData";
    const fs::path cwd = scratch.path / "cwd" / "library" / "InventoryData";
    const fs::path file = scratch.path / "file" / "library" / "InventoryData";
    // Both folders exist here, so the order of the list alone decides.
    EXPECT_EQ(find_inventory_folder({beside, cwd}), beside);
    EXPECT_EQ(find_inventory_folder({file, cwd}), cwd);
    EXPECT_EQ(find_inventory_folder({file, scratch.path / "none"}), std::nullopt);
}

TEST(ProbeLibraryFiles, InventoryComesFirstThenTheCamLibraries) {
    // The order is part of the result because a selection is stored as an index: the selection
    // tests below rely on "TP20" being body 3 and "M2 20" stylus 1.
    const ProbeLibrary library = read_probe_library(fixture("InventoryData"), fixture("probes"));
    EXPECT_TRUE(library.loaded);
    EXPECT_EQ(names_of(library.sensors), (std::vector<std::string>{"Plain Body", "Probe", "Shield", "TP20", "Acme TP20 body"}));
    EXPECT_EQ(names_of(library.styli),
              (std::vector<std::string>{"Disc", "M2 20", "No ball", "Acme TP20 probe", "Acme Ø2 x 20"}));
    EXPECT_EQ(library.sensors[4].source, fixture("probes") / "shop_tools.json");
}

TEST(ProbeLibraryFiles, RepeatedCamNamesGetTheImportedSuffixOnce) {
    ScratchFolder scratch;
    write_text(scratch.path / "a.json", one_probe_library);
    write_text(scratch.path / "b.json", one_probe_library);
    write_text(scratch.path / "c.json", one_probe_library);
    // A file that cannot be parsed is passed over and does not stop the reading or undo what the
    // others gave.
    write_text(scratch.path / "d.json", "{ not json");
    write_text(scratch.path / "e.JSON", one_probe_library);
    write_text(scratch.path / "sub" / "f.json", one_probe_library);
    ProbeLibrary library;
    read_cam_tool_libraries(library, scratch.path);
    EXPECT_TRUE(library.loaded);
    // a.json gives "Twin" and b.json, finding that name taken, the suffixed one. For c.json both
    // names are taken, so its probe is dropped and no second suffix is added.
    EXPECT_EQ(names_of(library.sensors), (std::vector<std::string>{"Twin", "Twin (içe aktarılan)"}));
    EXPECT_EQ(library.sensors[1].source, scratch.path / "b.json");

    ProbeLibrary untouched;
    read_cam_tool_libraries(untouched, scratch.path / "missing");
    // A missing folder leaves the library marked as not loaded, so a later call can still look for
    // it.
    EXPECT_FALSE(untouched.loaded);
}

TEST(ProbeLibraryFiles, ProbesFolderCountsWithoutAnInventory) {
    ProbeLibraryPlaces places{{fixture("missing")}, fixture("probes")};
    const ProbeLibrary library = read_probe_library_from(places);
    EXPECT_TRUE(library.loaded);
    EXPECT_EQ(names_of(library.sensors), (std::vector<std::string>{"Acme TP20 body"}));

    places.probes_folder = fixture("missing too");
    EXPECT_EQ(read_probe_library_from(places), ProbeLibrary{});  // not loaded: searched again next time
}

TEST(ProbeSelection, MatchesStoredNames) {
    struct Case {
        const char* stored;
        const char* entry;
        bool matches;
    };
    // The stored name is trimmed, the library entry is not. Besides an equal name, a match is
    // allowed after dropping a maker's prefix up to the first hyphen. That prefix may be empty or
    // hold letters of any script and "&", but no digit or space. So "Acme-TP-20" matches "TP-20"
    // but not "20". Upper and lower case count as different.
    const Case cases[] = {
        {"TP20", "TP20", true},          {"  TP20 ", "TP20", true},          {"TP20", " TP20", false},
        {"Acme-TP20", "TP20", true},     {"A&B-TP20", "TP20", true},         {"-TP20", "TP20", true},
        {"Acme1-TP20", "TP20", false},   {"Ac me-TP20", "TP20", false},      {"Öztürk-TP20", "TP20", true},
        {"Acme-TP-20", "TP-20", true},   {"Acme-TP-20", "20", false},        {"tp20", "TP20", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(probe_names_match(c.stored, c.entry), c.matches);
    }
}

TEST(ProbeSelection, SelectsTheActiveMachinesBodyAndStylus) {
    AppStateRes state;
    // The leading space and the "Acme-" prefix are there so that the body is found through the
    // matching rule and not by an equal name.
    state.machines = {machine_naming("M1", " Acme-TP20", "M2 20")};
    state.active_machine = 0;
    const ProbeSelection found = load_probe_library(state, fixture_places());
    EXPECT_EQ(found, (ProbeSelection{true, true}));
    EXPECT_TRUE(state.probe_library.loaded);
    EXPECT_EQ(state.selected_sensor, 3u);
    // The library entry's own name is kept, not the longer spelling stored in the machine.
    EXPECT_EQ(state.selected_sensor_name, "TP20");
    EXPECT_EQ(state.selected_stylus, 1u);
    EXPECT_EQ(state.stylus_length, 20.0f);
    EXPECT_EQ(state.stylus_diameter, 1.5f);
    EXPECT_EQ(state.ball_radius, 1.5f);
    // A successful selection also overwrites the project's tip radius with the ball radius; the
    // tests of refused and missing styli check that this value is then left alone.
    EXPECT_EQ(state.params.stylus_r, 1.5f);
    EXPECT_TRUE(state.log.empty());

    const SettingsSelectionNames names = settings_selection_names(state);
    EXPECT_EQ(names.sensor_name, "TP20");
    EXPECT_EQ(names.stylus_name, std::optional<std::string>("M2 20"));
    EXPECT_EQ(names.stylus_length, 20.0f);
    EXPECT_EQ(names.ball_radius, 1.5f);
    EXPECT_EQ(names.active_machine_name, "M1");
}

TEST(ProbeSelection, StylusWithoutAUsableBallRadiusIsRefusedNamingItsFile) {
    const fs::path styli = fixture("InventoryData") / "Styli";
    // No value means that there is no reason to refuse the stylus.
    EXPECT_EQ(stylus_refusal(stylus_with_ball("M2 20", "", StylusBall{1.5f, 0.0f, {}})), std::nullopt);

    // From the inventory: a stylus without a sphere line, and one whose sphere has no radius.
    struct FileCase {
        const char* stylus;
        std::string message;
    };
    // A missing sphere and a sphere of radius 0 are refused for different reasons, and each
    // message gives the file, so the user knows which one to look at.
    const FileCase file_cases[] = {
        {"No ball", "✗ Prob ucu 'No ball' (" + (styli / "No ball.styd").string() +
                        ") seçilmedi: dosyada küre yok — yarıçap düzeltmesi küre yarıçapı olmadan yapılamaz. · "
                        "Varsayılan uç değerleri kullanılıyor; projedeki uç yarıçapı 4 mm olarak kaldı."},
        {"Disc", "✗ Prob ucu 'Disc' (" + (styli / "Disc.styd").string() +
                     ") seçilmedi: küre yarıçapı 0 kullanılamaz — 0'dan büyük bir sayı olmalı. · Varsayılan uç "
                     "değerleri kullanılıyor; projedeki uç yarıçapı 4 mm olarak kaldı."},
    };
    for (const FileCase& c : file_cases) {
        SCOPED_TRACE(c.stylus);
        AppStateRes state;
        state.machines = {machine_naming("M1", "", "M2 20"), machine_naming("M2", "", c.stylus)};
        state.active_machine = 0;
        state.params.stylus_r = 4.0f;
        // Puts a good stylus in force first, so that the refusal has something to clear. This also
        // sets stylus_r to 1.5, which is why it is set to 4 again afterwards.
        ASSERT_TRUE(load_probe_library(state, fixture_places()).stylus_found);
        state.params.stylus_r = 4.0f;  // the project's own value, kept through the refusal
        state.active_machine = 1;
        EXPECT_EQ(load_probe_library(state, fixture_places()), ProbeSelection{});
        EXPECT_EQ(log_texts(state), std::vector<std::string>{c.message});
        EXPECT_EQ(state.log.back().level, LogLevel::Error);
        EXPECT_EQ(state.params.stylus_r, 4.0f);
        // The stylus values taken from the library go back to 0 while the project's own radius
        // stays, so nothing of "M2 20" remains in use.
        EXPECT_EQ(state.ball_radius, 0.0f);
        EXPECT_EQ(state.stylus_length, 0.0f);
        EXPECT_EQ(state.selected_stylus, no_library_selection);
        expect_every_text_translated(log_texts(state));
    }

    // Radii no file reader gives today, but a library entry may hold.
    const float radii[] = {-1.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    const char* shown[] = {"-1.5", "NaN", "inf"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(shown[i]);
        AppStateRes state;
        // Marks the handmade library as already read; otherwise the load would read the fixture
        // folders instead of using this list.
        state.probe_library.loaded = true;
        state.probe_library.styli = {stylus_with_ball("Bad", "/lib/Bad.styd", StylusBall{radii[i], 0.0f, {}})};
        state.machines = {machine_naming("M", "", "Bad")};
        state.active_machine = 0;
        state.params.stylus_r = 2.0f;
        EXPECT_FALSE(load_probe_library(state, fixture_places()).stylus_found);
        EXPECT_EQ(state.params.stylus_r, 2.0f);
        EXPECT_EQ(state.ball_radius, 0.0f);
        ASSERT_EQ(state.log.size(), 1u);
        EXPECT_TRUE(state.log[0].text.starts_with(std::string("✗ Prob ucu 'Bad' (/lib/Bad.styd) seçilmedi: küre "
                                                              "yarıçapı ") + shown[i] + " kullanılamaz"))
            << state.log[0].text;
    }
}

TEST(ProbeSelection, NoActiveMachineReadsNothing) {
    AppStateRes state;
    state.machines = {machine_naming("M1", "TP20", "M2 20")};
    // A machine in the list is not enough: with none active, the load returns before it touches
    // any folder.
    EXPECT_EQ(load_probe_library(state, fixture_places()), ProbeSelection{});
    state.active_machine = 1;  // outside the library
    EXPECT_EQ(load_probe_library(state, fixture_places()), ProbeSelection{});
    EXPECT_FALSE(state.probe_library.loaded);
}

TEST(ProbeSelection, MissingEntriesAreNamedAndThePreviousStylusDoesNotStay) {
    AppStateRes state;
    state.machines = {machine_naming("M1", "TP20", "M2 20"), machine_naming("M2", "TP40", "M4 50"),
                      machine_naming("M3", "", "")};
    state.active_machine = 0;
    (void)load_probe_library(state, fixture_places());
    // Makes sure that a length is really in force, or the zeros checked further down would prove
    // nothing.
    ASSERT_EQ(state.stylus_length, 20.0f);

    state.active_machine = 1;
    EXPECT_EQ(load_probe_library(state, fixture_places()), ProbeSelection{});
    // Each missing part gets its own warning. The tip's text names the default sizes, while state
    // holds 0 for them, so 0 stands for "use the default". The 1.5 mm at the end is the radius
    // that selecting M1's stylus wrote into the project.
    EXPECT_EQ(log_texts(state),
              (std::vector<std::string>{
                  "⚠ Prob gövdesi 'TP40' prob kütüphanesinde yok — çarpışma denetimi varsayılan gövdeyle yapılıyor.",
                  "⚠ Prob ucu 'M4 50' prob kütüphanesinde yok — varsayılan uç değerleri kullanılıyor (boy 50 mm, Ø5 "
                  "mm, küre R1.5 mm); projedeki uç yarıçapı 1.5 mm olarak kaldı."}));
    EXPECT_EQ(state.log.back().level, LogLevel::Warning);
    EXPECT_EQ(state.selected_sensor_name, "");
    EXPECT_EQ(state.stylus_length, 0.0f);
    EXPECT_EQ(state.stylus_diameter, 0.0f);
    EXPECT_EQ(state.ball_radius, 0.0f);
    EXPECT_EQ(state.selected_sensor, no_library_selection);
    EXPECT_EQ(state.selected_stylus, no_library_selection);
    const SettingsSelectionNames names = settings_selection_names(state);
    EXPECT_EQ(names.sensor_name, "");
    // A stylus that is not selected is stored as no value, whereas the body's name becomes an
    // empty string.
    EXPECT_EQ(names.stylus_name, std::nullopt);

    // A machine that names nothing, after one whose choice was in force, says that it was dropped.
    state.active_machine = 0;
    (void)load_probe_library(state, fixture_places());
    state.log.clear();
    state.active_machine = 2;
    (void)load_probe_library(state, fixture_places());
    // One entry for the dropped body and one for the dropped stylus.
    EXPECT_EQ(log_texts(state).size(), 2u);
    EXPECT_EQ(state.stylus_length, 0.0f);
    // Nothing in force and nothing named: nothing to say.
    state.log.clear();
    (void)load_probe_library(state, fixture_places());
    EXPECT_TRUE(state.log.empty());
}

TEST(ProbeSelection, FirstMatchingEntryInListOrderWins) {
    AppStateRes state;
    state.probe_library.loaded = true;
    // The suffixed name at index 0 is not equal to "TP20" and is passed over. Of the two equal
    // entries after it the first one wins, which gives index 1.
    state.probe_library.sensors = {sensor_named("TP20 (içe aktarılan)"), sensor_named("TP20"),
                                   sensor_named("TP20")};
    state.machines = {machine_naming("M", "X-TP20", "")};
    state.active_machine = 0;
    EXPECT_TRUE(load_probe_library(state, fixture_places()).sensor_found);
    EXPECT_EQ(state.selected_sensor, 1u);
    EXPECT_EQ(state.probe_library.sensors.size(), 3u);  // loaded: not read again
}

TEST(ProbeImport, CopiesTheFileAndRebuildsTheLibrary) {
    ScratchFolder scratch;
    // Neither folder exists yet: the import has to create the probes folder, and a missing
    // inventory must not stop it.
    const ProbeLibraryPlaces places{{scratch.path / "no inventory"}, scratch.path / "data" / "probes"};
    write_text(scratch.path / "chosen" / "Twin.tools", one_probe_library);
    AppStateRes state;

    import_probe_tool_library(state, scratch.path / "chosen" / "Twin.tools", places);
    import_probe_tool_library(state, scratch.path / "chosen" / "Twin.tools", places);
    // The content is copied unchanged, but the copy gets the extension .json in place of .tools.
    EXPECT_EQ(read_text(places.probes_folder / "Twin.json"), one_probe_library);
    // The second import replaced the copy: the entry is there once, not once more as "(içe aktarılan)".
    EXPECT_EQ(names_of(state.probe_library.sensors), (std::vector<std::string>{"Twin"}));
    EXPECT_TRUE(state.probe_library.loaded);
    // The message counts what the chosen file holds, so it still says 1 after the second import
    // although the list did not grow.
    EXPECT_EQ(state.log.back().text, "CAM kütüphanesinden 1 prob gövdesi, 0 stylus eklendi.");
    EXPECT_EQ(state.log.back().level, LogLevel::Success);
    EXPECT_EQ(probe_copy_file_name("/x/plain"), "plain.json");
    // A path that ends in a slash has no file name to build on, so a fixed one is used.
    EXPECT_EQ(probe_copy_file_name("/x/"), "probes.json");
}

TEST(ProbeImport, FailuresLeaveTheLibraryAsItWas) {
    ScratchFolder scratch;
    write_text(scratch.path / "not_probes.json", R"({"data": []})");
    write_text(scratch.path / "blocker", "a file where the probes folder should be");
    AppStateRes state;
    // An entry that no file here contains: if a failed import rebuilt the library, "Kept" would be
    // gone.
    state.probe_library.sensors = {sensor_named("Kept")};
    const ProbeLibrary before = state.probe_library;

    // Valid JSON without any probe is refused with its own message, which tells it apart from a
    // file that cannot be found.
    import_probe_tool_library(state, scratch.path / "not_probes.json", {{}, scratch.path / "probes"});
    EXPECT_EQ(state.log.back().text, "Prob içe aktarılamadı: dosyada prob (type: probe) bulunamadı");
    import_probe_tool_library(state, scratch.path / "missing.json", {{}, scratch.path / "probes"});
    EXPECT_EQ(state.log.back().text, "Prob içe aktarılamadı: böyle bir dosya ya da klasör yok");
    write_text(scratch.path / "good.json", one_probe_library);
    // The file itself is good, but its target lies below a plain file, so the folder cannot be
    // created and the copying step fails.
    import_probe_tool_library(state, scratch.path / "good.json", {{}, scratch.path / "blocker" / "probes"});
    EXPECT_EQ(state.log.back().text.rfind("Prob dosyası kopyalanamadı: ", 0), 0u);
    EXPECT_EQ(state.log.back().level, LogLevel::Error);
    // Compared once after all three failures, so none of them may have changed the entries or the
    // loaded mark.
    EXPECT_EQ(state.probe_library, before);
}
