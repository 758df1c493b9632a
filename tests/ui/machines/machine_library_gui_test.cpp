// The machine library window in the headless GUI harness, through the main window's frame pass:
// the row buttons with their dialogs, the editor's save rules and what its sections change.
#include "tests/ui/machines/library_shell.h"

#include "app/app_state.h"
#include "app/data_dir.h"
#include "machine/control_conversion.h"
#include "machine/control_templates.h"
#include "machine/machine_store.h"
#include "machine/sample_machines.h"
#include "i18n/translate.h"
#include "platform/os/dialogs.h"

#include <fmt/format.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(MachineLibraryGui, ExportProposesTheStemAndCancellingLogsNothing) {
    LibraryShell library;
    ASSERT_TRUE(library.click("💾###machine_export_0"));
    ASSERT_EQ(library.shell.dialogs.save_requests.size(), 1u);
    const os::SaveRequest& request = library.shell.dialogs.save_requests[0];
    EXPECT_EQ(request.suggested_name, "Fanuc_3_eksen_dik_işleme__örnek_.vxmak");
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].name, "Velmor Andix Makine");
    EXPECT_EQ(request.filters[0].extensions, std::vector<std::string>{"vxmak"});
    EXPECT_FALSE(request.start_folder.has_value());
    EXPECT_TRUE(library.shell.state.log.empty());

    const fs::path target = library.appdata / "fanuc.vxmak";
    library.shell.dialogs.file_answers.push_back(target);
    ASSERT_TRUE(library.click("💾###machine_export_1"));
    const std::vector<Machine> written = import_machine_file(target).has_value() ? *import_machine_file(target)
                                                                                  : std::vector<Machine>{};
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], library.shell.state.machines[1]);
}

TEST(MachineLibraryGui, LoadingAskedForMachineFilesOpensACamMachineInTheEditor) {
    LibraryShell library;
    library.shell.dialogs.file_answers.push_back(fs::path(VX_SOURCE_DIR) / "tests/fixtures/library/cam/five_axis_ht.mch");
    ASSERT_TRUE(library.click("📂 Dosyadan Yükle"));
    ASSERT_EQ(library.shell.dialogs.filters_seen.size(), 1u);
    ASSERT_EQ(library.shell.dialogs.filters_seen[0].size(), 1u);
    EXPECT_EQ(library.shell.dialogs.filters_seen[0][0].name, "Makine dosyası");
    EXPECT_EQ(library.shell.dialogs.filters_seen[0][0].extensions,
              (std::vector<std::string>{"vxmak", "dormak", "json", "mch", "machine"}));
    ASSERT_TRUE(library.shell.state.editor_machine.has_value());
    EXPECT_FALSE(library.shell.state.editor_machine_index.has_value());

    // While the copy is open, the rows, the new-machine row and the menu row are not drawn.
    library.shell.frame();
    EXPECT_TRUE(library.shown("Kaydet"));
    EXPECT_FALSE(library.shown("Seç###machine_select_0"));
    EXPECT_FALSE(library.shown("+ Oluştur"));
    EXPECT_FALSE(library.shown("📂 Dosyadan Yükle"));
    EXPECT_EQ(library.shell.state.machines.size(), 2u);
}

TEST(MachineLibraryGui, DeletingTheActiveMachineLeavesNoneSelected) {
    LibraryShell library;
    library.shell.state.active_machine = 1;
    library.shell.frame();
    EXPECT_TRUE(library.shown("Seçili###machine_select_1"));
    ASSERT_TRUE(library.click("🗑###machine_delete_0"));
    EXPECT_EQ(library.shell.state.active_machine, 0u);
    library.shell.frame();
    EXPECT_TRUE(library.shown("Seçili###machine_select_0"));
    ASSERT_TRUE(library.click("🗑###machine_delete_0"));
    EXPECT_FALSE(library.shell.state.active_machine.has_value());
    EXPECT_TRUE(library.shell.state.machines.empty());
    EXPECT_TRUE(load_machines_json(resolve_data_dir(), 20260101).machines.empty());
}

TEST(MachineLibraryGui, BlankNameKeepsSaveInertAndCancelDropsTheCopy) {
    LibraryShell library;
    ASSERT_TRUE(library.click("✏###machine_edit_1"));
    library.shell.state.editor_machine->name = "   ";
    library.shell.frame();
    ASSERT_TRUE(library.click("Kaydet"));
    EXPECT_TRUE(library.shell.state.editor_machine.has_value());
    EXPECT_EQ(library.shell.state.machines[1].name, "Siemens");

    ASSERT_TRUE(library.click("İptal"));
    EXPECT_FALSE(library.shell.state.editor_machine.has_value());
    EXPECT_FALSE(library.shell.state.editor_machine_index.has_value());
    EXPECT_EQ(library.shell.state.machines[1].name, "Siemens");
    EXPECT_TRUE(library.shell.state.log.empty());
}

TEST(MachineLibraryGui, EditorSectionsChangeOnlyTheWorkingCopy) {
    LibraryShell library;
    ASSERT_TRUE(library.click("✏###machine_edit_1"));
    library.shell.frame();
    EXPECT_TRUE(library.shown("3 · İLERİ — kod şablonları (varsayılan)###machine_section_templates"));

    // Siemens → Fanuc carries the default templates over in the same frame.
    ASSERT_TRUE(library.click("Fanuc"));
    const Machine& copy = *library.shell.state.editor_machine;
    EXPECT_EQ(copy.control_unit, "fanuc");
    EXPECT_EQ(copy.program_header, control_templates("fanuc").program_header);
    EXPECT_TRUE(library.shown("3 · İLERİ — kod şablonları (varsayılan)###machine_section_templates"));

    // A five-axis kinematics fills the empty axis list (the first section closed to bring it up).
    ASSERT_TRUE(library.click("1 · TEMEL — ad, kontrol, M-kodları, prob###machine_section_basics"));
    library.shell.frame();
    ASSERT_TRUE(library.click("###machine_kinematics"));
    library.shell.frame();
    ASSERT_TRUE(library.click("5 eksen kafa-tabla"));
    ASSERT_EQ(library.shell.state.editor_machine->axes.size(), 2u);
    EXPECT_TRUE(library.shown("🗑###axis_delete_1"));

    EXPECT_EQ(library.shell.state.machines[1].control_unit, "siemens");
    EXPECT_TRUE(library.shell.state.machines[1].axes.empty());
    ASSERT_TRUE(library.click("Kaydet"));
    EXPECT_EQ(library.shell.state.machines[1].control_unit, "fanuc");
    EXPECT_EQ(library.shell.state.machines[1].id, 9u);
    EXPECT_EQ(library.shell.state.log.back().text, "Makine kaydedildi: Siemens");
}


TEST(MachineLibraryGui, TemplatesTabEditsTheCopyAndMarksTheSection) {
    LibraryShell library;
    open_templates(library, 1);
    Machine& copy = *library.shell.state.editor_machine;
    ASSERT_TRUE(library.shown("57 ABC"));  // the Siemens layout

    copy.cycle800_mode = "57 ; ABC";
    copy.cycle800_tc = "TC1";
    library.shell.frame();
    ASSERT_TRUE(library.click("30 BCA"));
    EXPECT_EQ(copy.cycle800_mode, "30");
    ASSERT_TRUE(library.click("machine_tilt_defaults"));
    EXPECT_EQ(copy.cycle800_tc, "");
    EXPECT_EQ(copy.cycle800_mode, "30");

    // Typing into the program header makes the section "different from the defaults".
    ASSERT_TRUE(scroll_to(library, "###tpl_header"));
    ASSERT_TRUE(library.click("###tpl_header"));
    library.shell.harness.type_text("; OWN");
    library.shell.frame();
    library.shell.frame();
    EXPECT_NE(copy.program_header.find("; OWN"), std::string::npos);
    EXPECT_TRUE(library.shown("3 · İLERİ — kod şablonları (varsayılandan farklı)###machine_section_templates"));
    EXPECT_EQ(library.shell.state.machines[1].program_header, control_templates("siemens").program_header);
}

TEST(MachineLibraryGui, ControlChangeNamesTheTemplatesItReplaced) {
    LibraryShell library;
    ASSERT_TRUE(library.click("✏###machine_edit_0"));  // the Fanuc machine
    library.shell.state.editor_machine->touch_block = "MEAS=1 G1 X{X} Y{Y} Z{Z} F{PROBE_F}";
    library.shell.frame();
    ASSERT_TRUE(library.click("Heidenhain"));
    const Machine& copy = *library.shell.state.editor_machine;
    EXPECT_EQ(copy.control_unit, "heidenhain");
    EXPECT_EQ(copy.touch_block, control_templates("heidenhain").touch_block);
    ASSERT_EQ(library.shell.state.log.size(), 1u);
    const std::string& text = library.shell.state.log[0].text;
    EXPECT_TRUE(text.starts_with("⚠ Kontrol değişti (fanuc → heidenhain); başka kontrolün komutlarını içeren şu "
                                 "şablonlar yeni kontrolün varsayılanıyla değiştirildi: "))
        << text;
    EXPECT_NE(text.find("Dokunma bloğu"), std::string::npos) << text;
    EXPECT_EQ(library.shell.state.log[0].level, LogLevel::Warning);

    // Back to Fanuc: the program templates are no longer one control's defaults as a group, so the
    // Heidenhain texts put in above are another control's commands there, replaced and named again.
    ASSERT_TRUE(library.click("Fanuc"));
    EXPECT_EQ(copy.control_unit, "fanuc");
    EXPECT_EQ(copy.touch_block, control_templates("fanuc").touch_block);
    ASSERT_EQ(library.shell.state.log.size(), 2u);
    EXPECT_TRUE(library.shell.state.log[1].text.starts_with("⚠ Kontrol değişti (heidenhain → fanuc)"))
        << library.shell.state.log[1].text;
}

// The samples' list shows in the frame of the click (a popup would spend that frame measuring
// itself unseen, a long wait over a large model); a choice adds the sample and closes the list.
TEST(MachineLibraryGui, SampleMachinesShowInTheFrameOfTheClick) {
    LibraryShell library;
    const std::string first = fmt::format("{}  [{}]", sample_machines().front().name, sample_machines().front().control_model);
    EXPECT_EQ(library.shell.harness.find_item(first), nullptr);
    ASSERT_TRUE(library.click("Örnek makineler"));
    ASSERT_NE(library.shell.harness.find_item(first), nullptr);
    const std::size_t machines = library.shell.state.machines.size();
    ASSERT_TRUE(library.click(first));
    EXPECT_EQ(library.shell.state.machines.size(), machines + 1);
    library.shell.frame();
    EXPECT_EQ(library.shell.harness.find_item(first), nullptr);
}

// The editor's name, maker and type fields show what the program gave a machine in the interface
// language, and store only what the user types: left alone, the machine keeps its stored names, so
// its file reads the same in every language; typed into, the name is the user's from then on.
TEST(MachineLibraryGui, EditorFieldsShowGivenNamesInTheLanguageAndStoreOnlyWhatIsTyped) {
    struct Case {
        const char* language;
        const char* shown_name;
        const char* shown_maker;
    };
    const Case cases[] = {{"tr", "Fanuc 3 eksen dik işleme (örnek)", "Genel"},
                          {"en", "Fanuc 3-axis vertical machining (sample)", "General"},
                          {"de", "Fanuc 3-Achs-Vertikalbearbeitung (Beispiel)", "Allgemein"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LibraryShell library;
        library.shell.state.language = c.language;
        Machine& stored = library.shell.state.machines[0];
        stored.manufacturer = "Genel";
        stored.machine_type = "3 eksen";
        const Machine before = stored;
        const auto field_text = [&](const char* id) {
            EXPECT_TRUE(library.click(id));
            library.shell.frame();
            library.shell.harness.context().make_current();
            const ImGuiInputTextState& field = GImGui->InputTextState;
            return field.InitialTextA.Size > 0 ? std::string(field.InitialTextA.Data) : std::string();
        };

        // Looked at and saved untouched: shown in the language, stored as it was.
        ASSERT_TRUE(library.click("✏###machine_edit_0"));
        library.shell.frame();
        EXPECT_EQ(field_text("###machine_name"), c.shown_name);
        EXPECT_EQ(field_text("###machine_manufacturer"), c.shown_maker);
        EXPECT_EQ(field_text("###machine_type"), tr("3 eksen"));
        ASSERT_TRUE(library.click(tr("Kaydet")));
        library.shell.frame();
        EXPECT_EQ(library.shell.state.machines[0], before);

        // Typed into: the name is the user's, as it read when typed, in every language after.
        ASSERT_TRUE(library.click("✏###machine_edit_0"));
        library.shell.frame();
        (void)field_text("###machine_name");
        library.shell.harness.tap_key(GLFW_KEY_END, [&] { library.shell.draw(); });
        library.shell.harness.type_text(" 2");
        library.shell.frame();
        library.shell.frame();
        ASSERT_TRUE(library.click(tr("Kaydet")));
        const std::string typed = std::string(c.shown_name) + " 2";
        EXPECT_EQ(library.shell.state.machines[0].name, typed);
        EXPECT_EQ(library.shell.state.machines[0].manufacturer, "Genel");
        for (const char* language : {"tr", "en", "de"}) {
            set_language(language);
            EXPECT_EQ(shown_machine_name(typed), typed) << language;
        }
        set_language("tr");
    }
}
