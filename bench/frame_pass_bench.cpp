// The main window's frame pass (every panel and window of a frame, in the headless GUI harness)
// over a model of 1,000,000 triangles: with a plan of 500 points in 20 branches against the same
// pass with an empty plan, nothing changing between frames; and a frame after one point edit
// against an unchanged frame. Work per frame that grows with the plan shows in the first ratio,
// caches that rebuild everything on a small edit in the second.
#include "bench/bench_support.h"
#include "tests/ui/shell_fixture.h"

#include <imgui.h>

#include <memory>
#include <string>

namespace {

constexpr int frames_per_run = 20;
constexpr int branch_count = 20;
constexpr int points_per_branch = 25;

// The main window's frame pass in the headless GUI harness, as the GUI tests run it.
struct BenchShell : Shell {
    // The program's OpenGL 3.3 renderer draws lists of more than 65,536 vertices; the harness draws none.
    BenchShell() { ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset; }
};

LoadedMesh torus_mesh() {
    LoadedMesh mesh;
    mesh.triangles = bench::bumpy_torus(1000, 500);  // 1,000,000 triangles
    return mesh;
}

// The shell over the torus; with `with_plan`, 20 branches of 25 points on its triangles.
std::unique_ptr<BenchShell> make_shell(bool with_plan) {
    static const LoadedMesh mesh = torus_mesh();
    auto shell = std::make_unique<BenchShell>();
    AppStateRes& state = shell->state;
    state.mesh = mesh;
    if (with_plan) {
        std::uint64_t next_id = 1;
        for (int b = 0; b < branch_count; ++b) {
            PointGroup branch;
            branch.id = 1000 + static_cast<std::uint64_t>(b);
            branch.name = "Dal " + std::to_string(b + 1);
            for (int p = 0; p < points_per_branch; ++p) {
                const Triangle& t = mesh.triangles[(static_cast<std::size_t>(b) * points_per_branch + p) * 1999];
                ProbePoint point;
                point.id = next_id++;
                point.pos = {(t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3, (t[0].z + t[1].z + t[2].z) / 3};
                point.normal = {0, 0, 1};
                point.dir_mode = "-Z";
                point.branch_id = branch.id;
                branch.point_ids.push_back(point.id);
                state.points.push_back(point);
            }
            state.groups.push_back(branch);
        }
        state.next_id = next_id;
        state.active_group = state.groups.front().id;
    }
    for (int i = 0; i < 10; ++i) shell->frame();  // caches and the atlas settle first
    return shell;
}

void unchanged_frames(benchmark::State& state, bool with_plan) {
    const auto shell = make_shell(with_plan);
    for (auto _ : state) {
        for (int i = 0; i < frames_per_run; ++i) shell->frame();
    }
}

void frames_after_an_edit(benchmark::State& state) {
    const auto shell = make_shell(true);
    float step = 0.01f;
    for (auto _ : state) {
        for (int i = 0; i < frames_per_run; ++i) {
            shell->state.points[250].pos.x += step;  // one point moved, as the point editor does
            step = -step;
            shell->frame();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::register_timed("frame/empty_plan", 5, [](benchmark::State& s) { unchanged_frames(s, false); }, false);
    bench::register_timed("frame/plan_500", 5, [](benchmark::State& s) { unchanged_frames(s, true); }, false);
    bench::register_timed("frame/plan_500_after_edit", 5, frames_after_an_edit, false);
    return bench::run_and_print_ratios(argc, argv, "frame_pass_bench",
                                       {{"frame/plan_500", "frame/empty_plan", "same pass, empty plan", 1.1},
                                        {"frame/plan_500_after_edit", "frame/plan_500", "same pass, unchanged plan", 5.0}});
}
