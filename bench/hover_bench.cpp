// Auto-Detect's hover over a model of 1,000,000 triangles: the main window's frame pass (in the
// headless GUI harness) with the hover of the pointer moving onto a new triangle of a new surface
// every frame (highlight and recognition made afresh, the worst case), against the same frames
// with the pointer resting on one triangle. The recognition under the pointer works within a fixed
// budget, so the first may cost at most half a frame more than the second.
#include "app/plan_revision.h"
#include "bench/bench_support.h"
#include "loader/load_model.h"
#include "picking/hover.h"
#include "tests/ui/shell_fixture.h"

#include <imgui.h>

#include <memory>
#include <vector>

// The GUI tests' check of the plan revision; the bench runs without it.
void expect_no_stale_plan_reads() {}

namespace {

constexpr int frames_per_run = 16;
constexpr int repetitions = 15;

struct BenchShell : Shell {
    BenchShell() {
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        harness.context().item_log().set_recording(false);
        set_plan_revision_checks(false);
    }
};

// The pointer over a triangle: the ray from 50 mm in front of its centre, straight at it.
HoverFrame pointer_on(const LoadedMesh& mesh, std::size_t triangle) {
    const Triangle& t = mesh.triangles[triangle];
    const Vec3 centre = (t[0] + t[1] + t[2]) * (1.0f / 3.0f);
    const Vec3 n = mesh.face_normals[triangle];
    HoverFrame frame;
    frame.pointer = ScreenPoint{900, 400};
    const Vec3 right = normalized_or_zero(cross(n, std::abs(n.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0}));
    frame.camera = CameraFrame{centre + n * 50.0f, right, cross(right, n)};
    frame.ray = CursorRay{centre + n * 50.0f, -n};
    return frame;
}

struct Case {
    std::unique_ptr<BenchShell> shell = std::make_unique<BenchShell>();
    HoverMemory memory;
    std::vector<std::size_t> triangles;
};

Case& bench_case() {
    static Case c = [] {
        Case made;
        LoadedMesh mesh;
        mesh.triangles = bench::bumpy_torus(1000, 500);  // 1,000,000 triangles
        index_model(mesh);
        AppStateRes& state = made.shell->state;
        state.mesh = std::move(mesh);
        state.pick_mode = PickMode::AutoDetect;
        state.face_highlight = true;
        for (std::size_t i = 0; i < 97; ++i) made.triangles.push_back((i * 104729) % state.mesh->triangles.size());
        for (int i = 0; i < 10; ++i) made.shell->frame();
        return made;
    }();
    return c;
}

void frame_with_hover(Case& c, std::size_t triangle, bool afresh) {
    AppStateRes& state = c.shell->state;
    if (afresh) {  // as if each triangle lay on a surface of its own
        state.hovered_face.reset();
        state.hover_fit_surface.clear();
    }
    c.shell->frame();
    hover_frame(state, c.memory, pointer_on(*state.mesh, triangle));
}

void hover_on_new_triangles(benchmark::State& s) {
    Case& c = bench_case();
    std::size_t next = 0;
    for (auto _ : s) {
        for (int i = 0; i < frames_per_run; ++i) frame_with_hover(c, c.triangles[next++ % c.triangles.size()], true);
    }
}

void hover_resting(benchmark::State& s) {
    Case& c = bench_case();
    frame_with_hover(c, c.triangles[0], true);
    for (auto _ : s) {
        for (int i = 0; i < frames_per_run; ++i) frame_with_hover(c, c.triangles[0], false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::register_timed("hover/resting", repetitions, hover_resting, false);
    bench::register_timed("hover/new_triangle", repetitions, hover_on_new_triangles, false);
    return bench::run_and_print_ratios(argc, argv, "hover_bench",
                                       {{"hover/new_triangle", "hover/resting", "same frames, pointer resting", 1.5}});
}
