// Start-up: the program from nothing to its first drawn frame (window, renderer, GUI with its fonts,
// every resource and system, the start-up stage and one frame) against a bare window of the same
// stack (GLFW, the same OpenGL context, ImGui with the same fonts) drawing one empty frame. Both in
// this process, so loading the shared libraries at process start is in neither. Needs a display
// (make bench under Xvfb when there is none); without one both rows are skipped.
#include "app/run.h"
#include "bench/bench_support.h"
#include "platform/ecs/app.h"
#include "platform/gui/gui_plugin.h"
#include "platform/os/dialogs.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

void first_frame_of_program(benchmark::State& state) {
    std::unique_ptr<ecs::App> app;
    for (auto _ : state) {
        try {
            app = std::make_unique<ecs::App>();
            build_app(*app, std::make_unique<os::ScriptedDialogs>());
            app->update();
        } catch (const std::runtime_error& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    app.reset();  // the loop has ended: closing is not timed
}

void first_frame_of_bare_window(benchmark::State& state) {
    std::unique_ptr<ecs::App> app;
    for (auto _ : state) {
        try {
            app = std::make_unique<ecs::App>();
            app->add_plugin(window::WindowPlugin({"bare", 1280, 800}));
            render::RenderPlugin render;
            render.first_scene_frame = 1;  // clear, GUI, present: no scene
            app->add_plugin(render);
            app->add_plugin(gui::GuiPlugin{});
            app->update();
        } catch (const std::runtime_error& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    app.reset();  // the loop has ended: closing is not timed
}

}  // namespace

int main(int argc, char** argv) {
    // The program reads and may write its settings: keep them in a folder of the run's own.
    const bench::TempDir appdata;
    ::setenv("APPDATA", appdata.path().c_str(), 1);
    bench::register_timed("startup/program_first_frame", 5, first_frame_of_program);
    bench::register_timed("startup/bare_window_frame", 5, first_frame_of_bare_window);
    return bench::run_and_print_ratios(argc, argv, "startup_bench",
                                       {{"startup/program_first_frame", "startup/bare_window_frame",
                                         "GLFW + GL 3.3 + ImGui, one empty frame", 1.5}});
}
