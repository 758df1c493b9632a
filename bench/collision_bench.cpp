// Time per path step of the probe collision test: a measuring path of approach, touch, retract and
// transit moves over a finely meshed part, as the code generator's path check replays it.
#include "collision/probe_collision.h"
#include "tests/feature_fit/test_surfaces.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using test_surfaces::pi;

float plate_top(float x, float y) { return 40.0f + 1.5f * std::sin(x / 17.0f) * std::cos(y / 23.0f); }

// A 300 × 200 mm plate whose top is a gently waved surface (z = 40 ± 1.5) in `cells` × `cells`
// quads, with sixteen bosses of radius 8 and height 25 standing on it (64 segments each).
LoadedMesh waved_plate_with_bosses(int cells) {
    using namespace test_surfaces;
    LoadedMesh mesh;
    add_grid(mesh, cells, cells, [](float s, float t) { return Vec3{300 * t, 200 * s, plate_top(300 * t, 200 * s)}; });
    for (int bx = 0; bx < 4; ++bx) {
        for (int by = 0; by < 4; ++by) {
            const Vec3 foot{37.5f + 75.0f * bx, 25.0f + 50.0f * by, plate_top(37.5f + 75.0f * bx, 25.0f + 50.0f * by) - 1.0f};
            add_grid(mesh, 1, 64, cylinder_surface(foot, {0, 0, 1}, 8.0f, 25.0f, 0.0f, 2 * pi));
            add_grid(mesh, 1, 64, [foot](float s, float t) {
                const Vec3 radial{std::cos(2 * pi * t), std::sin(2 * pi * t), 0.0f};
                return foot + Vec3{0, 0, 25} + radial * (8.0f * (1.0f - s));
            });
        }
    }
    finish_mesh(mesh);
    return mesh;
}

// Points on the plate between the bosses, each measured from above: safe position, approach to
// 15 mm, touch 2 mm into the surface, retract, and a transit at safe height to the next point.
std::vector<SimStep> measuring_path(int points, unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> x(10.0f, 290.0f), y(10.0f, 190.0f);
    std::vector<SimStep> steps;
    for (int i = 0; i < points; ++i) {
        const float px = x(engine), py = y(engine);
        const float surface = plate_top(px, py);
        const auto id = static_cast<std::uint64_t>(i);
        steps.push_back({id, std::nullopt, "", {px, py, 110.0f}, SimStepKind::Transit});
        steps.push_back({id, std::nullopt, "", {px, py, surface + 1.5f + 15.0f}, SimStepKind::Approach});
        steps.push_back({id, std::nullopt, "", {px, py, surface + 1.5f - 2.0f}, SimStepKind::Measure});
        steps.push_back({id, std::nullopt, "", {px, py, surface + 1.5f + 15.0f}, SimStepKind::Retract});
    }
    return steps;
}

void run_path(benchmark::State& state, Vec3 tool_axis) {
    const LoadedMesh mesh = waved_plate_with_bosses(static_cast<int>(state.range(0)));
    const std::vector<SimStep> steps = measuring_path(100, 7);
    const ProbeModel probe{stylus_size(1.5f, 50.0f, 3.0f), default_probe_body()};
    std::size_t contacts = 0;
    for (auto _ : state) {
        contacts = 0;
        for (std::size_t j = 1; j < steps.size(); ++j) {
            const CollisionCheck check = check_probe_collision(&mesh, probe, steps, j, steps[j - 1].target, steps[j].target,
                                                               steps[j - 1].target, tool_axis);
            contacts += check.collision ? 1 : 0;
        }
        benchmark::DoNotOptimize(contacts);
    }
    state.counters["triangles"] = static_cast<double>(mesh.triangles.size());
    state.counters["contacts"] = static_cast<double>(contacts);
    state.counters["time_per_step"] = benchmark::Counter(static_cast<double>(steps.size() - 1),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void BM_PathStepVertical(benchmark::State& state) { run_path(state, {0, 0, 1}); }
void BM_PathStepTilted(benchmark::State& state) { run_path(state, normalized_or_zero({0.3f, -0.2f, 1.0f})); }

}  // namespace

BENCHMARK(BM_PathStepVertical)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathStepTilted)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
