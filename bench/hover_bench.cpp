// Auto-Detect's hover over a model of 1,000,000 triangles in the whole program's frame (GUI,
// hover, camera and the 3D view drawn by the renderer): the pointer moving onto a new triangle of
// a new surface every frame (highlight and recognition made afresh, the worst case) against the
// same frames with the pointer resting on one triangle. The recognition under the pointer works
// within a fixed budget, so the frame rate holds. Needs a display (Xvfb under make bench).
#include "app/app_state.h"
#include "app/run.h"
#include "bench/bench_support.h"
#include "loader/load_model.h"
#include "platform/ecs/app.h"
#include "platform/os/dialogs.h"
#include "platform/window/window.h"
#include "splash/splash_system.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

constexpr int frames_per_run = 8;
constexpr int repetitions = 7;

struct Program {
    std::unique_ptr<ecs::App> app = std::make_unique<ecs::App>();
    AppStateRes& state() { return app->world().resource<AppStateRes>(); }
    window::InputCollector& input() { return app->world().resource<window::WindowBackend>().input_collector(); }
};

Program& program() {
    static Program p = [] {
        Program made;
        build_app(*made.app, std::make_unique<os::ScriptedDialogs>());
        made.app->update();
        made.app->world().resource<SplashState>().done = true;
        LoadedMesh mesh;
        mesh.triangles = bench::bumpy_torus(1000, 500);  // 1,000,000 triangles
        for (const Triangle& t : mesh.triangles) mesh.face_normals.push_back(normalized_or_zero(cross(t[1] - t[0], t[2] - t[0])));
        index_model(mesh);
        const Aabb box = triangles_bounding_box(mesh.triangles);
        mesh.aabb_min = box.min;
        mesh.aabb_max = box.max;
        AppStateRes& state = made.state();
        state.mesh = std::move(mesh);
        state.model_load_count += 1;
        state.camera_yaw = -45.0f;
        state.camera_pitch = 60.0f;
        state.camera_distance = 0.0f;  // the first frame frames the model
        state.pick_mode = PickMode::AutoDetect;
        state.face_highlight = true;
        for (int i = 0; i < 5; ++i) made.app->update();
        return made;
    }();
    return p;
}

// One frame with the pointer at (x, y) of the window.
void frame_at(Program& p, float x, float y, bool afresh) {
    if (afresh) {  // as if each triangle lay on a surface of its own
        p.state().hovered_face.reset();
        p.state().hover_fit_surface.clear();
    }
    p.input().mouse_x = x;
    p.input().mouse_y = y;
    p.app->update();
}

// Points over the model's middle in the free viewport, a few pixels apart.
float pointer_x(int i) { return 760.0f + 7.0f * static_cast<float>(i % 40); }

void hover_on_new_triangles(benchmark::State& s) {
    Program& p = program();
    int next = 0, recognised = 0;
    for (auto _ : s) {
        for (int i = 0; i < frames_per_run; ++i, ++next) {
            const auto before = p.state().hover_fit_triangle;
            frame_at(p, pointer_x(next), 300.0f + static_cast<float>(next % 7), true);
            if (p.state().hover_fit_triangle && p.state().hover_fit_triangle != before) ++recognised;
        }
    }
    // Frames in which the pointer met a new triangle and the recognition ran: all of them, or the
    // row measures nothing.
    s.counters["recognised_share"] = static_cast<double>(recognised) / std::max(next, 1);
}

void hover_resting(benchmark::State& s) {
    Program& p = program();
    for (auto _ : s) {
        for (int i = 0; i < frames_per_run; ++i) frame_at(p, pointer_x(0), 300.0f, false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bench::TempDir appdata;
    ::setenv("APPDATA", appdata.path().c_str(), 1);
    bench::register_timed("hover/resting", repetitions, hover_resting, false);
    bench::register_timed("hover/new_triangle", repetitions, hover_on_new_triangles, false);
    return bench::run_and_print_ratios(argc, argv, "hover_bench",
                                       {{"hover/new_triangle", "hover/resting", "same frames, pointer resting", 1.5}});
}
