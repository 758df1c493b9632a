// The probe section of the machine editor in the headless GUI harness: the pickers over the probe
// library with the preview and the stylus notes, the import of a CAM tool library through the
// scripted file dialog, the warning while no library exists, and a stylus without a usable ball
// refused when the active machine is saved.
#include "tests/ui/machines/library_shell.h"

#include "app/app_state.h"
#include "platform/os/dialogs.h"
#include "tests/library/library_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using library_test::fixture;

// The editor on the Siemens machine (row 1), scrolled to the probe section.
void open_probe_section(LibraryShell& library) {
    ASSERT_TRUE(library.click("✏###machine_edit_1"));
    library.shell.frame();
    ASSERT_TRUE(scroll_to(library, "📂 CAM takım kütüphanesinden prob ekle (.json)"));
}

// Opens the picker noted under `picker` and chooses the entry shown as `entry`.
bool pick(LibraryShell& library, const std::string& picker, const std::string& entry) {
    if (!scroll_to(library, picker) || !library.click(picker)) return false;
    library.shell.frame();
    return library.click(entry);
}

} // namespace

TEST(ProbeSectionGui, PickingABodyAndAStylusChangesThePreviewAndTheNotes) {
    LibraryShell library;
    use_probe_library_places(ProbeLibraryPlaces{{fixture("InventoryData")}, library.appdata / "probes"});
    open_probe_section(library);
    EXPECT_TRUE(library.shell.state.probe_library.loaded);
    EXPECT_FALSE(library.shown("probe_library_missing"));
    EXPECT_FALSE(library.shown("###probe_body_preview"));
    EXPECT_FALSE(library.shown("###probe_stylus_preview"));

    ASSERT_TRUE(pick(library, "###machine_sensor_picker", "TP20"));
    library.shell.frame();
    EXPECT_EQ(library.shell.state.editor_machine->sensor_name, "TP20");
    EXPECT_TRUE(library.shown("###probe_body_preview"));
    EXPECT_FALSE(library.shown("###probe_stylus_preview"));

    ASSERT_TRUE(pick(library, "###machine_stylus_picker", "M2 20"));
    library.shell.frame();
    EXPECT_EQ(library.shell.state.editor_machine->stylus_name, "M2 20");
    EXPECT_TRUE(library.shown("###probe_stylus_preview"));
    EXPECT_TRUE(library.shown("Boy: 20.0 mm"));
    EXPECT_TRUE(library.shown("Çap: Ø1.5 mm"));
    EXPECT_TRUE(library.shown("Küre: Ø3.00 mm"));

    // A stylus whose ball has no radius: its notes change and a red note says it will be refused.
    ASSERT_TRUE(pick(library, "###machine_stylus_picker", "Disc"));
    library.shell.frame();
    EXPECT_TRUE(library.shown("Boy: 12.0 mm"));
    EXPECT_TRUE(library.shown("Küre: Ø0.00 mm"));
    EXPECT_TRUE(library.shown("⚠ Bu ucun kullanılabilir küre yarıçapı yok — makine kaydedilince uç seçilmez."));
    EXPECT_FALSE(library.shown("Boy: 20.0 mm"));

    // The library machine itself changes only with "Kaydet".
    EXPECT_EQ(library.shell.state.machines[1].stylus_name, "");
}

TEST(ProbeSectionGui, SavingTheActiveMachineRefusesAStylusWithoutABallRadius) {
    LibraryShell library;
    use_probe_library_places(ProbeLibraryPlaces{{fixture("InventoryData")}, library.appdata / "probes"});
    library.shell.state.active_machine = 1;
    library.shell.state.params.stylus_r = 2.5f;
    open_probe_section(library);
    ASSERT_TRUE(pick(library, "###machine_sensor_picker", "TP20"));
    ASSERT_TRUE(pick(library, "###machine_stylus_picker", "Disc"));
    ASSERT_TRUE(library.click("Kaydet"));

    const AppStateRes& state = library.shell.state;
    EXPECT_EQ(state.machines[1].stylus_name, "Disc");
    EXPECT_EQ(state.selected_sensor_name, "TP20");
    EXPECT_EQ(state.params.stylus_r, 2.5f);  // never 0 from a ball without radius
    EXPECT_EQ(state.ball_radius, 0.0f);      // not set: the collision test takes its own default
    bool refused = false;
    for (const LogEntry& entry : state.log) {
        if (entry.level == LogLevel::Error && entry.text.find("'Disc'") != std::string::npos &&
            entry.text.find("Disc.styd") != std::string::npos) {
            refused = true;
        }
    }
    EXPECT_TRUE(refused);
}

TEST(ProbeSectionGui, ACamToolLibraryImportedThroughTheDialogFillsThePickers) {
    LibraryShell library;
    open_probe_section(library);
    EXPECT_TRUE(library.shown("probe_library_missing"));
    EXPECT_FALSE(library.shown("###machine_sensor_picker"));

    // Cancelling the dialog changes nothing; the dialog asks for CAM tool libraries only.
    ASSERT_TRUE(library.click("📂 CAM takım kütüphanesinden prob ekle (.json)"));
    ASSERT_EQ(library.shell.dialogs.filters_seen.size(), 1u);
    ASSERT_EQ(library.shell.dialogs.filters_seen[0].size(), 1u);
    EXPECT_EQ(library.shell.dialogs.filters_seen[0][0].name, "CAM takım kütüphanesi");
    EXPECT_EQ(library.shell.dialogs.filters_seen[0][0].extensions, (std::vector<std::string>{"json", "tools"}));
    EXPECT_TRUE(library.shell.state.log.empty());

    // A file that is not a tool library is refused and the warning stays.
    const fs::path broken = library.appdata / "broken.json";
    std::ofstream(broken) << "{\"data\": 1}";
    library.shell.dialogs.file_answers.push_back(broken);
    ASSERT_TRUE(library.click("📂 CAM takım kütüphanesinden prob ekle (.json)"));
    ASSERT_FALSE(library.shell.state.log.empty());
    EXPECT_EQ(library.shell.state.log.back().text,
              "Prob içe aktarılamadı: CAM takım kütüphanesi değil ('data' listesi yok)");
    EXPECT_EQ(library.shell.state.log.back().level, LogLevel::Error);
    EXPECT_TRUE(library.shown("probe_library_missing"));

    library.shell.dialogs.file_answers.push_back(fixture("probes/shop_tools.json"));
    ASSERT_TRUE(library.click("📂 CAM takım kütüphanesinden prob ekle (.json)"));
    EXPECT_EQ(library.shell.state.log.back().text, "CAM kütüphanesinden 1 prob gövdesi, 2 stylus eklendi.");
    EXPECT_TRUE(fs::exists(library.appdata / "probes" / "shop_tools.json"));
    library.shell.frame();
    EXPECT_FALSE(library.shown("probe_library_missing"));

    ASSERT_TRUE(pick(library, "###machine_sensor_picker", "Acme TP20 body"));
    ASSERT_TRUE(pick(library, "###machine_stylus_picker", "Acme TP20 probe"));
    library.shell.frame();
    const Machine& copy = *library.shell.state.editor_machine;
    EXPECT_EQ(copy.sensor_name, "Acme TP20 body");
    EXPECT_EQ(copy.stylus_name, "Acme TP20 probe");
    EXPECT_TRUE(library.shown("###probe_body_preview"));
    EXPECT_TRUE(library.shown("Çap: Ø2.1 mm"));
    EXPECT_TRUE(library.shown("Küre: Ø3.00 mm"));
}

TEST(ProbeSectionGui, WithoutALibraryTheWarningNamesTheFoldersSearched) {
    LibraryShell library;
    open_probe_section(library);
    EXPECT_TRUE(library.shown("probe_library_missing"));
    EXPECT_TRUE(library.shown("Aranan klasörler: " + (library.appdata / "no inventory").string() +
                              ". Prob gövdesi (.sd) ve prob ucu (.styd) dosyalarını bu klasörün alt klasörlerine "
                              "koyun ya da yukarıdaki düğmeyle CAM takım kütüphanesinden prob ekleyin."));
    EXPECT_FALSE(library.shown("###machine_sensor_picker"));
    EXPECT_FALSE(library.shown("###probe_body_preview"));
    EXPECT_FALSE(library.shell.state.probe_library.loaded);
    // The inventory folder made while the editor is open is found in the next frame.
    fs::create_directories(library.appdata / "no inventory" / "Sensors");
    fs::copy_file(fixture("InventoryData/Sensors/Acme-TP20.sd"), library.appdata / "no inventory" / "Sensors" / "Acme-TP20.sd");
    library.shell.frame();
    library.shell.frame();
    EXPECT_TRUE(library.shell.state.probe_library.loaded);
    EXPECT_TRUE(library.shown("###machine_sensor_picker"));
    EXPECT_FALSE(library.shown("probe_library_missing"));
}
