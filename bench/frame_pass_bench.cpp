// The main window's frame pass (every panel and window of a frame, in the headless GUI harness)
// over a model of 1,000,000 triangles: with a plan of 500 points in 20 branches against the same
// pass with an empty plan, nothing changing between frames; and a frame after one point edit
// against an unchanged frame; and a plan of 4,000 points in 160 branches against the 500-point one.
// Work per frame that grows with the plan shows in the first and third ratio (the first also holds
// the tree rows in view, which an empty plan does not draw), caches that rebuild everything on a
// small edit in the second.
#include "bench/bench_support.h"
#include "loader/load_model.h"
#include "plan/plan_revision.h"
#include "tests/ui/shell_fixture.h"

#include <imgui.h>

#include <map>
#include <memory>
#include <string>

// The GUI tests' check of the plan revision; the bench runs without it.
void expect_no_stale_plan_reads() {}

namespace {

constexpr int frames_per_run = 20;
constexpr int repetitions = 15;
constexpr int points_per_branch = 25;

// The main window's frame pass in the headless GUI harness, as the GUI tests run it.
struct BenchShell : Shell {
    // The program's OpenGL 3.3 renderer draws lists of more than 65,536 vertices; the harness draws none.
    BenchShell() {
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        // The harness notes every widget for the tests to find; the program notes none.
        harness.context().item_log().set_recording(false);
        // Nor does it compare what it keeps by the plan revision with the plan, as the tests do.
        set_plan_revision_checks(false);
    }
};

LoadedMesh torus_mesh() {
    LoadedMesh mesh;
    mesh.triangles = bench::bumpy_torus(1000, 500);  // 1,000,000 triangles
    index_model(mesh);  // its ray tree, as every model the program loads has
    return mesh;
}

// The shell over the torus with `branch_count` branches of 25 points on its triangles.
std::unique_ptr<BenchShell> new_shell(int branch_count) {
    static const LoadedMesh mesh = torus_mesh();
    auto shell = std::make_unique<BenchShell>();
    AppStateRes& state = shell->state;
    state.mesh = mesh;
    if (branch_count > 0) {
        std::uint64_t next_id = 1;
        for (int b = 0; b < branch_count; ++b) {
            PointGroup branch;
            branch.id = 1000 + static_cast<std::uint64_t>(b);
            branch.name = "Dal " + std::to_string(b + 1);
            for (int p = 0; p < points_per_branch; ++p) {
                const Triangle& t = mesh.triangles[(static_cast<std::size_t>(b) * points_per_branch + p) * 241];
                ProbePoint point;
                point.id = next_id++;
                point.pos = {(t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3, (t[0].z + t[1].z + t[2].z) / 3};
                point.normal = {0, 0, 1};
                point.dir_mode = "-Z";
                point.branch_id = branch.id;
                point.feature_id = branch.id;  // listed under its branch, as a point picked into it is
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

// The shell of a case, made once: its repetitions run interleaved with the other cases' (each a
// few milliseconds, so that many fit in the machine's quiet moments). The process-wide caches of
// the frame (the tree's rows, the generation check) follow the shell drawn last, so every
// repetition first draws two frames untimed.
BenchShell& shell_of(const std::string& name, int branch_count) {
    static std::map<std::string, std::unique_ptr<BenchShell>> shells;
    std::unique_ptr<BenchShell>& shell = shells[name];
    if (!shell) shell = new_shell(branch_count);
    shell->frame();
    shell->frame();
    return *shell;
}

void unchanged_frames(benchmark::State& state, int branch_count) {
    BenchShell* const shell = &shell_of("unchanged " + std::to_string(branch_count), branch_count);
    for (auto _ : state) {
        for (int i = 0; i < frames_per_run; ++i) shell->frame();
    }
}

void frames_after_an_edit(benchmark::State& state) {
    BenchShell* const shell = &shell_of("edited", 20);
    float step = 0.01f;
    for (auto _ : state) {
        for (int i = 0; i < frames_per_run; ++i) {
            // One point moved; the point editor's change gives the plan a new revision.
            note_plan_change(shell->state);
            shell->state.points[250].pos.x += step;
            step = -step;
            shell->frame();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::register_timed("frame/empty_plan", repetitions, [](benchmark::State& s) { unchanged_frames(s, 0); }, false);
    bench::register_timed("frame/plan_500", repetitions, [](benchmark::State& s) { unchanged_frames(s, 20); }, false);
    bench::register_timed("frame/plan_4000", repetitions, [](benchmark::State& s) { unchanged_frames(s, 160); }, false);
    bench::register_timed("frame/plan_500_after_edit", repetitions, frames_after_an_edit, false);
    return bench::run_and_print_ratios(argc, argv, "frame_pass_bench",
                                       {{"frame/plan_500", "frame/empty_plan", "same pass, empty plan", 1.1},
                                        {"frame/plan_4000", "frame/plan_500", "same pass, 500-point plan", 1.1},
                                        {"frame/plan_500_after_edit", "frame/plan_500", "same pass, unchanged plan", 5.0}});
}
