// The whole program built as `run` builds it, in a real window under Xvfb, with scripted dialogs:
// the screen tests drive it frame by frame and take screenshots of its window.
#pragma once
#include "app/app_state.h"
#include "app/run.h"
#include "loader/import_worker.h"
#include "platform/ecs/app.h"
#include "platform/os/dialogs.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "splash/splash_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

struct Program {
    ecs::App app;
    os::ScriptedDialogs* dialogs = nullptr;
    explicit Program(const std::filesystem::path& appdata) {
        ::setenv("APPDATA", appdata.c_str(), 1);
#ifdef VX_PROGRAM_PATH
        set_import_worker_binary(VX_PROGRAM_PATH);  // the program itself imports CAD files
#endif
        auto scripted = std::make_unique<os::ScriptedDialogs>();
        dialogs = scripted.get();
        build_app(app, std::move(scripted));
    }
    AppStateRes& state() { return app.world().resource<AppStateRes>(); }
    // The 3D view single-sampled and without the lit ground and its shadows, for tests that look at
    // windows, picks or the model's own colours but at no edge and no ground: the software renderer
    // then draws a frame in about a third of the time. After the first frame, which applies the
    // settings (the ground's among them).
    void plain_scene() {
        app.world().resource<render::Msaa>().samples = 1;
        state().show_ground = false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.update();
    }
    // The toolbar's open tool with the scripted file dialog answering `file`; frames go on until a
    // CAD file's import worker has answered.
    void open_model(const std::filesystem::path& file) {
        dialogs->file_answers.push_back(file);
        state().pending_tool_press = "open";
        frames(3);
        wait_for_opening();
    }
    // Frames until the model opening under way (its import worker) has ended.
    void wait_for_opening() {
        for (int i = 0; i < 200000 && state().model_opening; ++i) app.update();
        frames(1);
    }
    // Past the splash card. The card is ended at once: what it shows and how long it stays are the
    // screenshot runs' tests (run_screenshot.sh), and 4.5 s of frames in every program start are
    // not what these tests look at. VX_SCREEN_FULL_SPLASH=1 plays it through as a user sees it.
    void past_splash() {
        if (!full_splash()) {
            app.world().resource<SplashState>().done = true;
            frames(1);  // a frame without the card, as the card's own last frame is
        }
        for (int i = 0; i < 3000 && !app.world().resource<SplashState>().done; ++i) app.update();
    }
    static bool full_splash() {
        const char* full = std::getenv("VX_SCREEN_FULL_SPLASH");
        return full && std::string_view(full) == "1";
    }
    void click_at(float x, float y) {
        auto& input = app.world().resource<window::WindowBackend>().input_collector();
        input.mouse_x = x;
        input.mouse_y = y;
        frames(2);
        input.mouse_button_event(0, true);
        frames(1);
        input.mouse_button_event(0, false);
        frames(2);
    }
    render::Image screenshot() {
        render::Image shot;
        const auto window = app.world().single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
        EXPECT_FALSE(app.world().resource<render::Screenshots>().capture(window.entity, [&](render::Image image) {
            shot = std::move(image);
        }).has_value());
        app.update();
        return shot;
    }
};
