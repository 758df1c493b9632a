#include "app/app_state.h"
#include "app/data_dir.h"
#include "app/settings.h"
#include "app/settings_saving.h"
#include "app/systems.h"
#include "basics/read_file.h"
#include "machine/control_conversion.h"
#include "machine/machine_json.h"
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
    // With `frame_seconds`, every frame counts as that long (the settle delay is real time).
    explicit SettingsApp(const fs::path& data_dir, float frame_seconds = 0.0f) {
        app.add_event<window::WindowCloseRequested>();
        if (frame_seconds > 0.0f) {
            app.add_system(ecs::Stage::First, "fixed_frame_time", [frame_seconds](ecs::SystemContext& ctx) {
                ctx.resource<ecs::Time>().delta_seconds = frame_seconds;
            });
        }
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

TEST(SettingsSystem, StoredNamesTheRunCannotResolveAreKeptAndNothingIsWrittenUnasked) {
    // The machine, probe body and stylus the settings name are in no list this run has: the machine
    // list is missing, damaged, or holds another machine only.
    struct Case {
        const char* name;
        std::optional<std::string> machines_json;
    };
    const Case cases[] = {
        {"no machine list", std::nullopt},
        {"damaged machine list", std::string("{\"machines\": [")},
        {"another machine only", std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = data_folder();
        SavedSettings stored;
        stored.active_machine_name = "Atölye 5 eksen";
        stored.sensor_name = "TS 460";
        stored.selected_sensor = 4;
        stored.stylus_name = "Uç 3x50";
        stored.selected_stylus = 7;
        stored.ball_radius = 1.5f;
        stored.language = "en";
        const Result<std::string> text = settings_json_text(stored);
        ASSERT_TRUE(text) << text.error();
        ASSERT_FALSE(write_file_atomic(dir / "settings.json", *text));
        if (c.machines_json) {
            std::string list = *c.machines_json;
            if (list.empty()) {
                Machine other = machine_for_control("fanuc");
                other.name = "Başka makine";
                list = *machine_list_text({other});
            }
            ASSERT_FALSE(write_file_atomic(dir / "machines.json", list));
        }
        {
            SettingsApp app(dir, 0.5f);
            for (int frame = 0; frame < 8; ++frame) app.app.update();  // 4 s, past the save delay
            EXPECT_EQ(*read_whole_file(dir / "settings.json", read_limit::settings), *text);
            // The user changes a setting: it is written, and the names stand as they were.
            app.state().show_ground = !stored.show_ground;
            for (int frame = 0; frame < 8; ++frame) app.app.update();
        }
        const Result<std::string> after = read_whole_file(dir / "settings.json", read_limit::settings);
        ASSERT_TRUE(after);
        const Result<SavedSettings> read = read_settings_json(*after);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->show_ground, !stored.show_ground);
        EXPECT_EQ(read->active_machine_name, stored.active_machine_name);
        EXPECT_EQ(read->sensor_name, stored.sensor_name);
        EXPECT_EQ(read->selected_sensor, stored.selected_sensor);
        EXPECT_EQ(read->stylus_name, stored.stylus_name);
        EXPECT_EQ(read->selected_stylus, stored.selected_stylus);
    }
}

TEST(SettingsSystem, AFreshStartWritesNoSettingsUntilOneChanges) {
    const fs::path dir = data_folder();
    SettingsApp app(dir, 0.5f);
    for (int frame = 0; frame < 8; ++frame) app.app.update();
    EXPECT_FALSE(fs::exists(dir / "settings.json"));
    app.close();  // nothing changed: the exit writes nothing either
    EXPECT_FALSE(fs::exists(dir / "settings.json"));
}
