#include "app/app_state.h"
#include "app/read_file.h"
#include "app/settings_saving.h"
#include "app/systems.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The program's settings systems without a window: start-up, the saving system and the close
// request, each run in the order the program registers them.
struct SettingsApp {
    ecs::App app;
    explicit SettingsApp(const fs::path& data_dir) {
        app.add_event<window::WindowCloseRequested>();
        app.insert_resource(AppStateRes{});
        app.insert_resource(SettingsSaving{data_dir});
        app.insert_resource(window::Keyboard{});
        app.add_system(ecs::Stage::Startup, "setup", setup);
        app.add_system(ecs::Stage::Update, "save_settings_system", save_settings_system);
        app.add_system(ecs::Stage::Update, "close_request_system", close_request_system);
        app.update();
    }
    AppStateRes& state() { return app.world().resource<AppStateRes>(); }
    void press_save(window::Key ctrl) {
        auto& keyboard = app.world().resource<window::Keyboard>();
        keyboard.held.set(static_cast<std::size_t>(ctrl));
        keyboard.held.set(static_cast<std::size_t>(window::Key::S));
        keyboard.just_pressed.set(static_cast<std::size_t>(window::Key::S));
        app.update();
        keyboard = {};
    }
    void close() {
        app.world().resource<ecs::Events<window::WindowCloseRequested>>().send({});
        app.update();
    }
};

// The start-up reads the program's data folder, which is decided once per process: one folder
// for the whole test program, emptied by each test.
fs::path data_folder() {
    static const fs::path dir = [] {
        const fs::path appdata = fs::temp_directory_path() / ("vx-settings-system-" + std::to_string(::getpid()));
        ::setenv("APPDATA", appdata.c_str(), 1);
        return appdata / "VelmorAndix";
    }();
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

} // namespace

TEST(SettingsSystem, SettingsSurviveARestartThroughTheNormalExit) {
    const fs::path dir = data_folder();
    {
        SettingsApp first(dir);
        first.state().language = "de";
        first.state().show_ground = false;
        first.state().model_opacity = 0.5f;
        first.app.update();  // changed, not yet settled: nothing written
        EXPECT_FALSE(fs::exists(dir / "settings.json") &&
                     read_whole_file(dir / "settings.json", read_limit::settings)->find("\"de\"") != std::string::npos);
        first.close();
        ASSERT_TRUE(first.state().exit_requested);
        ASSERT_TRUE(first.app.exit_requested().has_value());
    }
    SettingsApp second(dir);
    EXPECT_EQ(second.state().language, "de");
    EXPECT_FALSE(second.state().show_ground);
    EXPECT_EQ(second.state().model_opacity, 0.5f);
}

TEST(SettingsSystem, LeftCtrlSSavesAndSaysSoAndAFailedWriteIsAnError) {
    const fs::path dir = data_folder();
    SettingsApp app(dir);
    app.state().language = "en";
    app.press_save(window::Key::RightControl);  // not the save keys
    EXPECT_TRUE(app.state().log.empty() || app.state().log.back().text != "✓ Ayarlar kaydedildi.");

    app.press_save(window::Key::LeftControl);
    ASSERT_FALSE(app.state().log.empty());
    EXPECT_EQ(app.state().log.back().text, "✓ Ayarlar kaydedildi.");
    const Result<std::string> text = read_whole_file(dir / "settings.json", read_limit::settings);
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(read_settings_json(*text)->language, "en");

    // A folder where the file belongs: the write fails, the user is told, the file stays away.
    fs::remove(dir / "settings.json");
    fs::create_directories(dir / "settings.json" / "occupied");
    app.state().language = "de";
    app.press_save(window::Key::LeftControl);
    EXPECT_EQ(app.state().log.back().level, LogLevel::Error);
    EXPECT_NE(app.state().log.back().text.find("✗ Ayarlar kaydedilemedi: "), std::string::npos);
    ASSERT_TRUE(app.state().toast_text.has_value());
    EXPECT_EQ(*app.state().toast_text, app.state().log.back().text);
    EXPECT_TRUE(fs::is_directory(dir / "settings.json" / "occupied"));
}
