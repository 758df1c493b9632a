// Build, nearest-hit rays and closest-point queries of our tree against Embree 3 (rays, build)
// and CGAL's AABB tree (closest points), on the same generated meshes in one run.
#include "bench/bench_support.h"
#include "bvh/triangle_bvh.h"

#include "bench/cgal_peer.h"

#include <embree3/rtcore.h>

#include <memory>
#include <span>

namespace {

// The labels "rays_1M" and "closest_3M" below spell out these counts, so change them together.
constexpr std::size_t ray_count = 1'000'000;
constexpr std::size_t closest_count = 3'000'000;

struct Model {
    std::vector<Triangle> triangles;
    std::vector<bench::Ray> rays;
    std::vector<Vec3> points;
};

// Builds the input for a size at its first use and keeps it until the program ends, so repetitions
// and both sides of a comparison work on the same data. The fixed seeds keep it the same between
// runs. Callers fetch it before their timed loop, which leaves the generation out of the
// measurement. There is no locking: the benchmarks call it one at a time.
const Model& model(std::size_t size) {
    static std::map<std::size_t, std::unique_ptr<Model>> models;
    auto& slot = models[size];
    if (!slot) {
        slot = std::make_unique<Model>();
        slot->triangles = bench::bumpy_torus(size);
        slot->rays = bench::random_rays(slot->triangles, ray_count, 1);
        slot->points = bench::scan_points(slot->triangles, closest_count, 2);
    }
    return *slot;
}

// --- Embree: one device, single-threaded; the scene owns its vertex and index buffers.

struct EmbreeScene {
    RTCDevice device = nullptr;
    RTCScene scene = nullptr;
    ~EmbreeScene() {
        // The scene goes before the device it was created from. Copying this struct would release
        // both handles twice, so it is kept behind a unique_ptr.
        if (scene) rtcReleaseScene(scene);
        if (device) rtcReleaseDevice(device);
    }
};

std::unique_ptr<EmbreeScene> build_embree(const std::vector<Triangle>& tris, const char* config) {
    auto out = std::make_unique<EmbreeScene>();
    out->device = rtcNewDevice(config);
    out->scene = rtcNewScene(out->device);
    RTCGeometry geometry = rtcNewGeometry(out->device, RTC_GEOMETRY_TYPE_TRIANGLE);
    // Each triangle gets three vertices of its own, as in the input, where nothing is shared.
    // Corner 1 of triangle 2 fills vertices[21] to [23] and has index 7.
    auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0,
                                                                 RTC_FORMAT_FLOAT3, 3 * sizeof(float), tris.size() * 3));
    auto* indices = static_cast<unsigned*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0,
                                                                   RTC_FORMAT_UINT3, 3 * sizeof(unsigned), tris.size()));
    for (std::size_t i = 0; i < tris.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            vertices[9 * i + 3 * c + 0] = tris[i][c].x;
            vertices[9 * i + 3 * c + 1] = tris[i][c].y;
            vertices[9 * i + 3 * c + 2] = tris[i][c].z;
            indices[3 * i + c] = unsigned(3 * i + c);
        }
    }
    // The order matters: the buffers are filled before the geometry is committed, and the geometry
    // is attached before the scene commit, which builds the tree. The attached scene keeps its own
    // reference, so the local one can be released.
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(out->scene, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(out->scene);
    return out;
}

// --- Benchmarks

void build_ours(benchmark::State& state, std::size_t size) {
    const Model& m = model(size);
    for (auto _ : state) {
        // The tree is destroyed at the end of each pass, so freeing it is part of the time, as it
        // is for the Embree scene.
        TriangleBvh bvh = build_bvh(m.triangles);
        benchmark::DoNotOptimize(bvh.nodes.data());
    }
}

void build_embree_bench(benchmark::State& state, std::size_t size, const char* config) {
    const Model& m = model(size);
    for (auto _ : state) {
        // Creating the device and copying the triangles into its buffers are timed along with the
        // build itself.
        auto scene = build_embree(m.triangles, config);
        benchmark::DoNotOptimize(scene.get());
    }
}

void rays_ours(benchmark::State& state, std::size_t size) {
    const Model& m = model(size);
    // Built before the loop, so the time covers the ray casts alone.
    const TriangleBvh bvh = build_bvh(m.triangles);
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const bench::Ray& ray : m.rays) {
            hits += bvh_ray_cast(bvh, m.triangles, ray.origin, ray.direction).has_value();
        }
    }
    // Using the hit count keeps the casts from being optimised away, and lets a reader check that
    // both sides found about the same number of hits.
    state.counters["hits"] = double(hits);
}

void rays_embree(benchmark::State& state, std::size_t size) {
    const Model& m = model(size);
    const auto scene = build_embree(m.triangles, "threads=1");
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const bench::Ray& ray : m.rays) {
            RTCRayHit rh{};
            rh.ray.org_x = ray.origin.x;
            rh.ray.org_y = ray.origin.y;
            rh.ray.org_z = ray.origin.z;
            rh.ray.dir_x = ray.direction.x;
            rh.ray.dir_y = ray.direction.y;
            rh.ray.dir_z = ray.direction.z;
            // The interval runs from just past the origin to infinity, so the length of a ray does
            // not limit its hits.
            rh.ray.tnear = 1e-7f;
            rh.ray.tfar = std::numeric_limits<float>::infinity();
            rh.ray.mask = 0xFFFFFFFFu;
            // Embree writes this field on a hit and leaves it alone on a miss. Left at the zero of
            // the initialiser, it would look like geometry 0 and count each miss as a hit.
            rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
            rtcIntersect1(scene->scene, &context, &rh);
            hits += rh.hit.geomID != RTC_INVALID_GEOMETRY_ID;
        }
    }
    state.counters["hits"] = double(hits);
}

void closest_ours(benchmark::State& state, std::size_t size) {
    const Model& m = model(size);
    const TriangleBvh bvh = build_bvh(m.triangles);
    double sum = 0.0;
    for (auto _ : state) {
        for (const Vec3& p : m.points) {
            // The largest float as search limit rules out no triangle by distance, which is why
            // the result is used without a test. The sum is a double, as millions of small values
            // would lose digits in a float.
            sum += bvh_closest_point(bvh, m.triangles, p, std::numeric_limits<float>::max())->distance;
        }
    }
    // Divides by the points of one pass, which is right because register_timed fixes the
    // iterations at one.
    state.counters["mean_mm"] = sum / double(m.points.size());
}

void closest_cgal(benchmark::State& state, std::size_t size) {
    const Model& m = model(size);
    // The constructor builds the tree and its search structure, so neither falls into the timed
    // loop.
    const bench::CgalClosestPoints cgal(m.triangles);
    double sum = 0.0;
    for (auto _ : state) {
        for (const Vec3& p : m.points) {
            sum += cgal.distance(p);
        }
    }
    // Both sides measure the same points, so this mean should agree closely with that of
    // closest_ours; a clear gap means the two do not compute the same thing.
    state.counters["mean_mm"] = sum / double(m.points.size());
}

// Builds and rays are timed several times and compared by their best run, which a busy machine
// disturbs least; the long closest-point runs once. A ray run on this shared machine can take
// anywhere from 1 to 1.6 times its quiet time, for Embree and us alike, so rays get more runs:
// with nine, one side's best often fell in a quiet moment and the other's did not.
constexpr int fast_repetitions = 9;
constexpr int ray_repetitions = 21;

void register_all() {
    for (std::size_t size : {std::size_t{200'000}, std::size_t{2'000'000}}) {
        const std::string tag = size == 200'000 ? "200k" : "2M";
        // Turns a function of state and size into one of state alone. Size and function are
        // captured by value because the benchmarks run after this loop has ended.
        auto with_size = [size](auto run) { return [size, run](benchmark::State& state) { run(state, size); }; };
        // Builds keep the default real time: with worker threads, the CPU time of the calling
        // thread would miss most of Embree's work.
        bench::register_timed("build/ours/" + tag, fast_repetitions, with_size(build_ours));
        bench::register_timed("build/embree_1thread/" + tag, fast_repetitions,
                              [size](benchmark::State& state) { build_embree_bench(state, size, "threads=1"); });
        bench::register_timed("build/embree_all_threads/" + tag, fast_repetitions,
                              [size](benchmark::State& state) { build_embree_bench(state, size, ""); });
        // Rays and closest points run on this thread alone, ours and the peers': their CPU time.
        bench::register_timed("rays_1M/ours/" + tag, ray_repetitions, with_size(rays_ours), false);
        bench::register_timed("rays_1M/embree/" + tag, ray_repetitions, with_size(rays_embree), false);
        bench::register_timed("closest_3M/ours/" + tag, 1, with_size(closest_ours), false);
        bench::register_timed("closest_3M/cgal/" + tag, 1, with_size(closest_cgal), false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    std::vector<bench::RatioPair> pairs;
    for (const char* tag : {"200k", "2M"}) {
        const std::string t = tag;
        // The names must match those in register_all letter for letter; a mismatch is not an error
        // but prints NaN. Both sides do the same work, so the counts stay at 1.
        pairs.push_back({"build/ours/" + t, "build/embree_1thread/" + t, "Embree, 1 thread", 1.0});
        pairs.push_back({"build/ours/" + t, "build/embree_all_threads/" + t, "Embree, all threads", 1.0});
        // A goal of 0.85 asks for a clear lead: 0.40 s against 0.50 s is 0.8 and passes, 0.45 s is
        // 0.9 and does not.
        pairs.push_back({"rays_1M/ours/" + t, "rays_1M/embree/" + t, "Embree, 1 thread", 0.85});
        pairs.push_back({"closest_3M/ours/" + t, "closest_3M/cgal/" + t, "CGAL AABB tree", 1.0});
    }
    return bench::run_and_print_ratios(argc, argv, "bvh_bench", pairs);
}
