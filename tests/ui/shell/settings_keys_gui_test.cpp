// Left Ctrl+S as the program sees it: key events through the window's input queue into the frame's
// keyboard, the GUI frame pass and then the settings system, in the order the program runs them,
// with the console and the toast drawn by the headless GUI harness.
#include "app/app_state.h"
#include "app/settings_saving.h"
#include "app/systems.h"
#include "basics/read_file.h"
#include "plan/plan_revision.h"
#include "i18n/translate.h"
#include "icon/app_icon_texture.h"
#include "platform/gui/gui_test_harness.h"
#include "platform/os/dialogs.h"
#include "platform/window/input.h"
#include "render_mesh/mesh_handles.h"
#include "ui/shell/ui_system.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Key codes are GLFW's, as the window system reports them.
int key(window::Key k) { return static_cast<int>(k); }

struct SettingsKeysApp {
    fs::path dir = fs::temp_directory_path() / ("vx_settings_keys_gui_" + std::to_string(::getpid()));
    ecs::App app;
    os::ScriptedDialogs dialogs;
    AppIconTexture icon;
    gui::GuiTestHarness harness;
    window::InputCollector input;
    window::Mouse mouse;

    SettingsKeysApp() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        app.insert_resource(AppStateRes{});
        start_new_plan(state());
        app.insert_resource(SettingsSaving{dir});
        app.insert_resource(window::Keyboard{});
        app.insert_resource(MeshHandles{});
        app.add_system(ecs::Stage::Update, "save_settings_system", save_settings_system);
        frame();
    }
    ~SettingsKeysApp() { fs::remove_all(dir); }
    AppStateRes& state() { return app.world().resource<AppStateRes>(); }
    // One frame of the program: the queued keys become the frame's keyboard (and the GUI's keys),
    // the GUI pass draws, then the systems run.
    void frame() {
        auto& keyboard = app.world().resource<window::Keyboard>();
        (void)input.begin_frame(keyboard, mouse);
        for (const window::Key key : {window::Key::LeftControl, window::Key::S}) {
            harness.key(static_cast<int>(key), keyboard.is_held(key));
        }
        ShellResources shell{state(), app.world().resource<MeshHandles>(), icon, dialogs, nullptr, &keyboard, nullptr};
        harness.frame([&] { ui_frame_pass(shell, 1.0f / 60.0f, true); });
        app.update();
    }
    // Left Ctrl held, S pressed and let go, Ctrl let go, as the window system reports them.
    void press_left_ctrl_s() {
        input.key_event(key(window::Key::LeftControl), true, false);
        input.key_event(key(window::Key::S), true, false);
        input.key_event(key(window::Key::S), false, false);
        input.key_event(key(window::Key::LeftControl), false, false);
        for (int i = 0; i < 4; ++i) frame();
    }
    std::size_t log_count(const std::string& text) {
        return static_cast<std::size_t>(std::count_if(state().log.begin(), state().log.end(),
                                                      [&](const LogEntry& e) { return e.text == text; }));
    }
    // The console row noted under `text` lies inside the console's visible rows and the window.
    ::testing::AssertionResult console_shows(const std::string& text) {
        const gui::ItemRecord* row = harness.find_item(tr(text));
        if (row == nullptr) return ::testing::AssertionFailure() << text << " not drawn";
        harness.context().make_current();
        const ImGuiWindow* window = ImGui::FindWindowByName(row->window.c_str());
        if (window == nullptr) return ::testing::AssertionFailure() << "no window " << row->window;
        const ImRect shown = window->InnerClipRect;
        const bool visible = row->min.y >= shown.Min.y - 0.5f && row->max.y <= shown.Max.y + 0.5f &&
                             row->max.y <= 800.0f && row->min.x >= shown.Min.x - 0.5f;
        if (visible) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << text << " at y " << row->min.y << "…" << row->max.y << " outside "
                                             << shown.Min.y << "…" << shown.Max.y;
    }
};

} // namespace

TEST(SettingsKeysGui, LeftCtrlSWritesTheSettingsAndTheConsoleSaysSo) {
    SettingsKeysApp program;
    for (int i = 0; i < 30; ++i) program.state().log.push_back({"önceki satır " + std::to_string(i), LogLevel::Info});
    program.state().language = "en";
    program.state().show_edges = false;
    program.frame();
    program.press_left_ctrl_s();

    const Result<std::string> text = read_whole_file(program.dir / "settings.json", read_limit::settings);
    ASSERT_TRUE(text) << text.error();
    const Result<SavedSettings> saved = read_settings_json(*text);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->language, "en");
    EXPECT_FALSE(saved->show_edges);
    EXPECT_EQ(program.log_count("✓ Ayarlar kaydedildi."), 1u);  // once per press
    EXPECT_TRUE(program.console_shows("✓ Ayarlar kaydedildi."));

    // The right Ctrl key does not save.
    program.state().language = "de";
    program.input.key_event(key(window::Key::RightControl), true, false);
    program.input.key_event(key(window::Key::S), true, false);
    program.input.key_event(key(window::Key::S), false, false);
    program.input.key_event(key(window::Key::RightControl), false, false);
    for (int i = 0; i < 4; ++i) program.frame();
    EXPECT_EQ(program.log_count("✓ Ayarlar kaydedildi."), 1u);
    set_language("tr");
}

TEST(SettingsKeysGui, AFailedWriteShowsTheFailureAndNoSuccess) {
    SettingsKeysApp program;
    // A folder where the file belongs: the atomic write cannot put the file there.
    fs::create_directories(program.dir / "settings.json" / "occupied");
    program.state().language = "de";
    program.frame();
    program.press_left_ctrl_s();

    EXPECT_EQ(program.log_count("✓ Ayarlar kaydedildi."), 0u);
    ASSERT_FALSE(program.state().log.empty());
    const LogEntry failure = program.state().log.back();
    EXPECT_EQ(failure.level, LogLevel::Error);
    EXPECT_EQ(failure.text.rfind("✗ Ayarlar kaydedilemedi: ", 0), 0u) << failure.text;
    EXPECT_TRUE(program.console_shows(failure.text));
    // The toast carries it over the viewport.
    ASSERT_TRUE(program.state().toast_text.has_value());
    EXPECT_EQ(*program.state().toast_text, failure.text);
    EXPECT_TRUE(program.harness.find_window("###velmorandix_toast").has_value());
    EXPECT_TRUE(fs::is_directory(program.dir / "settings.json" / "occupied"));
    set_language("tr");
}
