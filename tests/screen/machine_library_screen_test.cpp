// The machine library in the whole program under Xvfb, driven by clicks on what the window shows:
// the toolbar opens it, a sample machine joins the library and becomes active, the new-machine row
// opens a Heidenhain five-axis machine in the editor, which is saved; a library machine is opened
// for editing and the edit cancelled.
#include "tests/screen/program_harness.h"
#include "i18n/translate.h"
#include "library/probe_library_files.h"
#include "machine/sample_machines.h"
#include "platform/gui/gui_plugin.h"
#include "platform/gui/item_log.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui_impl_glfw.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// The program with the GUI's item log kept per frame, so that widgets can be found by label.
struct LibraryProgram {
    fs::path dir = fs::temp_directory_path() / ("vx_machlib_screen_test_" + std::to_string(::getpid()));
    std::unique_ptr<Program> program;
    gui::ItemLog* items = nullptr;

    LibraryProgram() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        program = std::make_unique<Program>(dir / "appdata");
        program->frames(2);
        program->plain_scene();  // no model: the lit ground is all the 3D view would draw
        program->past_splash();
        items = &program->app.world().resource<gui::GuiState>().context->item_log();
        items->set_recording(true);
        frames(3);
    }
    ~LibraryProgram() { fs::remove_all(dir); }

    AppStateRes& state() { return program->state(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            items->begin_frame();
            program->app.update();
            items->end_frame();
        }
    }
    // The GUI reads the pointer from the window system: the pointer is moved there and the button
    // reaches the GUI through its own callback, as a real press would.
    void press(float x, float y, bool down) {
        ecs::World& world = program->app.world();
        const auto primary = world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
        GLFWwindow* native = world.resource<window::WindowBackend>().native(primary.entity);
        ImGui_ImplGlfw_CursorEnterCallback(native, GLFW_TRUE);
        glfwSetCursorPos(native, x, y);
        frames(1);
        ImGui_ImplGlfw_MouseButtonCallback(native, GLFW_MOUSE_BUTTON_LEFT, down ? GLFW_PRESS : GLFW_RELEASE, 0);
        frames(1);
    }
    // Turns the mouse wheel over the widget noted under `label`.
    void wheel_over(const std::string& label, double steps) {
        const gui::ItemRecord* item = items->find(label);
        ASSERT_NE(item, nullptr) << label;
        ecs::World& world = program->app.world();
        const auto primary = world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
        GLFWwindow* native = world.resource<window::WindowBackend>().native(primary.entity);
        glfwSetCursorPos(native, item->centre().x, item->centre().y);
        frames(1);
        ImGui_ImplGlfw_ScrollCallback(native, 0.0, steps);
        frames(2);
    }
    // Clicks the widget the last frame noted under `label`; fails the test when there is none.
    bool click(const std::string& label) {
        const gui::ItemRecord* item = items->find(label);
        EXPECT_NE(item, nullptr) << label;
        if (!item) return false;
        const ImVec2 centre = item->centre();
        press(centre.x, centre.y, true);
        press(centre.x, centre.y, false);
        frames(2);
        return true;
    }
    // Shows the window once in another language for a screenshot, then goes back to the run's own:
    // English in a Turkish or German run, German in an English one.
    void in_other_language(const std::function<void()>& look) {
        const std::string own = state().language;
        state().language = own == "en" ? "de" : "en";
        frames(2);
        look();
        state().language = own;
        frames(2);
    }
    // A screenshot that only a person looks at: taken in a run that keeps pictures, else not drawn.
    void keep(const char* name) {
        const char* folder = std::getenv("VX_MACHLIB_SCREEN_PNG_DIR");
        if (folder == nullptr) return;
        const render::Image shot = program->screenshot();
        EXPECT_EQ(shot.width, 1280);
        (void)render::write_png(shot, fs::path(folder) / name);
    }
};

} // namespace

TEST(MachineLibraryScreen, SampleBecomesActiveAndANewMachineIsCreatedEditedAndSaved) {
    LibraryProgram p;
    ASSERT_TRUE(p.click("tool_machine_lib"));
    ASSERT_TRUE(p.state().show_machine_library);
    EXPECT_TRUE(p.state().machines.empty());
    p.keep("machlib_empty.png");

    // Two sample machines from the menu; the library file holds them at once.
    ASSERT_TRUE(p.click("Örnek makineler"));
    ASSERT_TRUE(p.click("Fanuc 3 eksen dik işleme (örnek)  [Fanuc 0i-MF]"));
    ASSERT_TRUE(p.click("Örnek makineler"));
    ASSERT_TRUE(p.click("Siemens 840D 5 eksen kafa-tabla (BC) (örnek)  [Sinumerik 840D sl]"));
    ASSERT_EQ(p.state().machines.size(), 2u);
    EXPECT_EQ(p.state().machines[1].id, 1u);
    EXPECT_TRUE(fs::exists(p.dir / "appdata" / "VelmorAndix" / "machines.json"));

    // The copies keep the names the program gave them, shown in the interface language.
    EXPECT_EQ(p.state().machines[1].name, "Siemens 840D 5 eksen kafa-tabla (BC) (örnek)");
    EXPECT_EQ(shown_machine_name(p.state().machines[1].name), tr("Siemens 840D 5 eksen kafa-tabla (BC) (örnek)"));

    ASSERT_TRUE(p.click("Seç###machine_select_1"));
    EXPECT_EQ(p.state().active_machine, 1u);
    EXPECT_EQ(p.state().log.back().text.rfind("Aktif makine: " + shown_machine_name(p.state().machines[1].name), 0), 0u);
    EXPECT_NE(p.items->find("Seçili###machine_select_1"), nullptr);
    EXPECT_NE(p.items->find("Seç###machine_select_0"), nullptr);
    p.keep("machlib_list.png");

    // New machine: Heidenhain, five-axis table-table, B+C.
    ASSERT_TRUE(p.click("###new_machine_control"));
    ASSERT_TRUE(p.click("Heidenhain"));
    ASSERT_TRUE(p.click("###new_machine_kinematics"));
    ASSERT_TRUE(p.click("5 eksen tabla-tabla"));
    ASSERT_TRUE(p.click("B+C"));
    ASSERT_TRUE(p.click("+ Oluştur"));
    ASSERT_TRUE(p.state().editor_machine.has_value());
    EXPECT_FALSE(p.state().editor_machine_index.has_value());
    const std::string new_name = p.state().editor_machine->name;
    // The program's own name is stored as given, shown in the interface language.
    EXPECT_EQ(new_name, "Yeni Heidenhain makine");
    ASSERT_EQ(p.state().editor_machine->axes.size(), 2u);
    EXPECT_EQ(p.state().editor_machine->axes[0].name, "B");
    EXPECT_EQ(p.state().machines.size(), 2u);
    EXPECT_NE(p.items->find("3 · İLERİ — kod şablonları (varsayılan)###machine_section_templates"), nullptr);
    p.keep("machlib_editor_new.png");

    ASSERT_TRUE(p.click("Kaydet"));
    EXPECT_FALSE(p.state().editor_machine.has_value());
    ASSERT_EQ(p.state().machines.size(), 3u);
    EXPECT_EQ(p.state().machines[2].id, 2u);
    EXPECT_EQ(p.state().log.back().text, "Makine kaydedildi: " + shown_machine_name(new_name));

    // Editing a library machine and cancelling leaves it as it was.
    ASSERT_TRUE(p.click("✏###machine_edit_0"));
    ASSERT_TRUE(p.state().editor_machine.has_value());
    EXPECT_EQ(p.state().editor_machine_index, 0u);
    p.frames(2);
    p.keep("machlib_editor_fanuc.png");
    p.wheel_over("###machine_probe_on", -6.0);
    p.keep("machlib_editor_fanuc_middle.png");
    p.wheel_over("###machine_probe_tool", -6.0);
    p.keep("machlib_editor_fanuc_lower.png");
    p.wheel_over("###machine_control_model", -12.0);
    p.keep("machlib_editor_fanuc_bottom.png");
    ASSERT_TRUE(p.click("İptal"));
    EXPECT_FALSE(p.state().editor_machine.has_value());
    EXPECT_EQ(p.state().machines.size(), 3u);

    // The same list in another language.
    p.in_other_language([&] { p.keep("machlib_list_other_language.png"); });

    ASSERT_TRUE(p.click("× Kapat"));
    EXPECT_FALSE(p.state().show_machine_library);
}

TEST(MachineLibraryScreen, ProbeSectionPicksFromTheShippedInventoryAndImportsACamToolLibrary) {
    LibraryProgram p;
    ASSERT_TRUE(p.click("tool_machine_lib"));
    ASSERT_TRUE(p.click("Örnek makineler"));
    ASSERT_TRUE(p.click("Fanuc 3 eksen dik işleme (örnek)  [Fanuc 0i-MF]"));
    ASSERT_TRUE(p.click("✏###machine_edit_0"));
    p.frames(2);
    p.wheel_over("###machine_probe_on", -6.0);

    // The sample inventory the build puts beside the program fills the pickers.
    ASSERT_NE(p.items->find("###machine_sensor_picker"), nullptr);
    EXPECT_EQ(p.items->find("probe_library_missing"), nullptr);
    ASSERT_TRUE(p.click("###machine_sensor_picker"));
    // The shipped items are shown with their word in the interface language; the stored name stays.
    ASSERT_TRUE(p.click(shown_probe_item_name("Prob 40")));
    ASSERT_TRUE(p.click("###machine_stylus_picker"));
    ASSERT_TRUE(p.click(shown_probe_item_name("Uç Ø4 L50")));
    p.frames(2);
    EXPECT_EQ(p.state().editor_machine->sensor_name, "Prob 40");
    EXPECT_EQ(p.state().editor_machine->stylus_name, "Uç Ø4 L50");
    EXPECT_NE(p.items->find("###probe_body_preview"), nullptr);
    EXPECT_NE(p.items->find("Küre: Ø4.00 mm"), nullptr);
    p.wheel_over("###machine_stylus_picker", -6.0);
    p.keep("machlib_probe_section.png");
    p.in_other_language([&] {
        p.wheel_over("###machine_probe_on", -6.0);
        p.wheel_over("###machine_stylus_picker", -3.0);
        p.keep("machlib_probe_section_other_language.png");
    });

    // Without any library: the warning names the folders searched.
    p.state().probe_library = {};
    use_probe_library_places(ProbeLibraryPlaces{{p.dir / "no inventory"}, p.dir / "probes"});
    p.frames(2);
    EXPECT_NE(p.items->find("probe_library_missing"), nullptr);
    EXPECT_EQ(p.items->find("###machine_sensor_picker"), nullptr);
    p.wheel_over("probe_library_missing", 3.0);
    p.keep("machlib_probe_missing.png");

    // A CAM tool library chosen in the file dialog brings its probes.
    p.program->dialogs->file_answers.push_back(fs::path(VX_SOURCE_DIR) / "tests/fixtures/library/probes/shop_tools.json");
    ASSERT_TRUE(p.click("📂 CAM takım kütüphanesinden prob ekle (.json)"));
    EXPECT_EQ(p.state().log.back().text, "CAM kütüphanesinden 1 prob gövdesi, 2 stylus eklendi.");
    ASSERT_TRUE(p.click("###machine_sensor_picker"));
    ASSERT_TRUE(p.click("Acme TP20 body"));
    ASSERT_TRUE(p.click("###machine_stylus_picker"));
    ASSERT_TRUE(p.click("Acme TP20 probe"));
    p.frames(2);
    EXPECT_EQ(p.state().editor_machine->sensor_name, "Acme TP20 body");
    EXPECT_NE(p.items->find("###probe_stylus_preview"), nullptr);
    p.wheel_over("###machine_stylus_picker", -2.0);
    p.keep("machlib_probe_imported.png");
    ASSERT_TRUE(p.click("İptal"));
    use_probe_library_places(std::nullopt);
}
