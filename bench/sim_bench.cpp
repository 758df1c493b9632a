// Time of one playing frame of the probe simulation: the playback advances by one 60 Hz frame and
// runs that frame's one collision test, on the reference model (the NIST CTC-01 plate from the shared
// data, 800 × 450 × 150 mm) and on a generated freeform of about 200,000 triangles, each with a
// measuring path of points probed from above. A frame has 16.7 ms; the test must stay well under it.
#include "app/app_state.h"
#include "bench/bench_support.h"
#include "bvh/model_queries.h"
#include "loader/load_model.h"
#include "sim/playback.h"
#include "sim/prepare.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr float frame_seconds = 1.0f / 60.0f;

struct Scene {
    AppStateRes state;
    Simulation sim;
};

// Points where vertical rays on a `grid` × `grid` raster meet an upward-facing surface of the model.
std::vector<ProbePoint> points_from_above(const LoadedMesh& mesh, int grid) {
    std::vector<ProbePoint> points;
    const Vec3 size = mesh.aabb_max - mesh.aabb_min;
    for (int i = 0; i < grid; ++i) {
        for (int j = 0; j < grid; ++j) {
            const Vec3 origin{mesh.aabb_min.x + size.x * (static_cast<float>(i) + 0.5f) / static_cast<float>(grid),
                              mesh.aabb_min.y + size.y * (static_cast<float>(j) + 0.5f) / static_cast<float>(grid),
                              mesh.aabb_max.z + 50.0f};
            const std::optional<MeshHit> hit = mesh_ray_query(origin, {0, 0, -1}, mesh);
            if (!hit || hit->normal.z < 0.9f) continue;
            ProbePoint p;
            p.id = points.size() + 1;
            p.pos = {hit->point.x, hit->point.y, hit->point.z};
            p.normal = {hit->normal.x, hit->normal.y, hit->normal.z};
            p.dir_mode = "-Z";
            p.hole_ring = false;
            points.push_back(p);
        }
    }
    return points;
}

std::unique_ptr<Scene> make_scene(LoadedMesh mesh) {
    auto scene = std::make_unique<Scene>();
    scene->state.points = points_from_above(mesh, 8);
    scene->state.mesh = std::move(mesh);
    prepare_simulation(scene->state, scene->sim);
    scene->sim.window_open = true;
    scene->sim.stop_on_collision = false;
    scene->sim.state = SimState::Playing;
    return scene;
}

// The scenes are built once and kept: loading the STEP model takes longer than the measurement.
Scene* scene(const std::string& name) {
    static std::map<std::string, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene>& slot = scenes[name];
    if (slot) return slot.get();
    if (name == "ctc01") {
        const std::filesystem::path data = bench::shared_data_dir();
        if (data.empty()) return nullptr;
        Result<LoadedMesh> mesh = load_model(data / "step" / "ctc01_ap242.stp");
        if (!mesh) return nullptr;
        slot = make_scene(std::move(*mesh));
    } else {
        LoadedMesh mesh;
        mesh.triangles = bench::bumpy_torus(200'000);
        const Aabb box = triangles_bounding_box(mesh.triangles);
        mesh.aabb_min = box.min;
        mesh.aabb_max = box.max;
        for (const Triangle& t : mesh.triangles) mesh.face_normals.push_back(normalized_or_zero(cross(t[1] - t[0], t[2] - t[0])));
        mesh.bvh = std::make_shared<const TriangleBvh>(build_bvh(mesh.triangles));
        slot = make_scene(std::move(mesh));
    }
    return slot.get();
}

// The scene with the playback speed of the benchmark's argument; nothing (the benchmark skipped)
// without the shared data.
Scene* scene_at_speed(benchmark::State& st, const std::string& name) {
    Scene* s = scene(name);
    if (!s) {
        st.SkipWithError("shared data not found: set VX_SHARED_DATA_DIR");
        return nullptr;
    }
    s->sim.speed = static_cast<float>(st.range(0));
    return s;
}

void rewind(Simulation& sim) {
    sim.step_index = 0;
    sim.progress = 0.0f;
    sim.dwell = 0.0f;
    sim.state = SimState::Playing;
    sim.collisions.clear();
    sim.collision_count = 0;
    sim.position = sim.steps.front().target;
}

// One iteration is one playing frame at the given speed; the path starts again when it ends.
void playing_frame(benchmark::State& st, const std::string& name) {
    Scene* s = scene_at_speed(st, name);
    if (!s) return;
    rewind(s->sim);
    const PlaybackCollisionTest test = state_collision_test(s->state);
    std::uint64_t frames = 0, paths = 0;
    for (auto _ : st) {
        if (s->sim.state != SimState::Playing) {
            rewind(s->sim);
            ++paths;
        }
        advance_playback(s->sim, s->state, frame_seconds, test);
        ++frames;
    }
    st.counters["triangles"] = static_cast<double>(s->state.mesh->triangles.size());
    st.counters["steps"] = static_cast<double>(s->sim.steps.size());
    st.counters["frames_per_path"] = paths ? static_cast<double>(frames) / static_cast<double>(paths) : 0.0;
    st.counters["events"] = static_cast<double>(s->sim.collision_count);
}

// One iteration plays the whole path at the given speed; reports the time per step and the
// slowest single frame seen.
void whole_path(benchmark::State& st, const std::string& name) {
    Scene* s = scene_at_speed(st, name);
    if (!s) return;
    const PlaybackCollisionTest test = state_collision_test(s->state);
    double slowest_frame = 0.0;
    for (auto _ : st) {
        rewind(s->sim);
        while (s->sim.state == SimState::Playing) {
            const auto start = std::chrono::steady_clock::now();
            advance_playback(s->sim, s->state, frame_seconds, test);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            slowest_frame = std::max(slowest_frame, took.count());
        }
    }
    st.counters["time_per_step"] = benchmark::Counter(static_cast<double>(s->sim.steps.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
    st.counters["slowest_frame_us"] = slowest_frame * 1e6;
    st.counters["steps"] = static_cast<double>(s->sim.steps.size());
}

}  // namespace

BENCHMARK_CAPTURE(playing_frame, ctc01, std::string("ctc01"))->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(playing_frame, torus_200k, std::string("torus"))->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(whole_path, ctc01, std::string("ctc01"))->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(whole_path, torus_200k, std::string("torus"))->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
