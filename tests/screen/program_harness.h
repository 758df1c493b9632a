// The whole program built as `run` builds it, in a real window under Xvfb, with scripted dialogs:
// the screen tests drive it frame by frame and take screenshots of its window.
#pragma once
#include "app/app_state.h"
#include "app/run.h"
#include "platform/ecs/app.h"
#include "platform/os/dialogs.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "occt_import/test_shapes.h"
#include "splash/splash_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

struct Program {
    ecs::App app;
    os::ScriptedDialogs* dialogs = nullptr;
    explicit Program(const std::filesystem::path& appdata) {
        ::setenv("APPDATA", appdata.c_str(), 1);
        auto scripted = std::make_unique<os::ScriptedDialogs>();
        dialogs = scripted.get();
        build_app(app, std::move(scripted));
    }
    AppStateRes& state() { return app.world().resource<AppStateRes>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.update();
    }
    // The toolbar's open tool with the scripted file dialog answering `file`.
    void open_model(const std::filesystem::path& file) {
        dialogs->file_answers.push_back(file);
        state().pending_tool_press = "open";
        frames(3);
    }
    // Frames until the splash card is gone (4.5 s of frame time).
    void past_splash() {
        for (int i = 0; i < 3000 && !app.world().resource<SplashState>().done; ++i) app.update();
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

// The drilled test box (40 × 30 × 20 mm, a Ø10 through hole along z at (20, 15)) written as STEP into
// a fresh temporary folder named after `name`, and the program opened on it past its splash. The
// folder goes at the end.
struct ProgramOnDrilledBox {
    std::filesystem::path dir;
    std::unique_ptr<Program> program;
    explicit ProgramOnDrilledBox(const std::string& name)
        : dir(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::filesystem::path part = dir / "part.step";
        EXPECT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, part.string()), "");
        program = std::make_unique<Program>(dir / "appdata");
        program->frames(2);
        program->open_model(part);
        EXPECT_TRUE(program->state().mesh.has_value());
        program->past_splash();
    }
    ~ProgramOnDrilledBox() {
        program.reset();
        std::filesystem::remove_all(dir);
    }
};
