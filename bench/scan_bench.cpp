// Scans: reading a generated binary PLY of 3,000,000 points with our reader against assimp's PLY
// loader, and the deviations of those points from a 200,000-triangle model as the program
// computes them inside one frame, against the same closest-point queries through CGAL's AABB
// tree on as many threads, in one run.
#include "bench/bench_support.h"
#include "bench/cgal_peer.h"
#include "bvh/parallel_chunks.h"
#include "loader/loaded_mesh.h"
#include "pointcloud/point_cloud.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <fmt/core.h>

#include <limits>
#include <memory>
#include <thread>

namespace {

constexpr std::size_t point_count = 3'000'000;
constexpr std::size_t parallel_min_points = 8192;  // as scan_deviations splits them

// The model as load_model leaves it: triangles, box and tree.
LoadedMesh model_of(std::vector<Triangle> triangles) {
    LoadedMesh model;
    model.triangles = std::move(triangles);
    const Aabb box = triangles_bounding_box(model.triangles);
    model.aabb_min = box.min;
    model.aabb_max = box.max;
    model.bvh = std::make_shared<const TriangleBvh>(build_bvh(model.triangles));
    return model;
}

struct Scene {
    LoadedMesh model;
    std::vector<Vec3> points;
    std::unique_ptr<bench::CgalClosestPoints> cgal;
};

const Scene& scene() {
    static const std::unique_ptr<Scene> made = [] {
        auto s = std::make_unique<Scene>();
        s->model = model_of(bench::bumpy_torus(500, 200));  // 200,000 triangles
        s->points = bench::scan_points(s->model.triangles, point_count, 3);
        s->cgal = std::make_unique<bench::CgalClosestPoints>(s->model.triangles);
        return s;
    }();
    return *made;
}

void ply_ours(benchmark::State& state, const std::filesystem::path& path) {
    std::size_t points = 0;
    const LoadedMesh no_model;
    for (auto _ : state) {
        const Result<PointCloud> cloud = load_point_cloud(path, no_model);
        if (!cloud) {
            state.SkipWithError(cloud.error().c_str());
            break;
        }
        points = cloud->points.size();
    }
    state.counters["points"] = double(points);
}

void ply_assimp(benchmark::State& state, const std::filesystem::path& path) {
    std::size_t points = 0;
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* read = importer.ReadFile(path.string(), 0);
        if (read == nullptr || read->mNumMeshes == 0) {
            state.SkipWithError(importer.GetErrorString());
            break;
        }
        points = read->mMeshes[0]->mNumVertices;
    }
    state.counters["points"] = double(points);
}

// What the program does after a scan is loaded: every point's signed distance within the search
// limit (a tenth of the model's largest side), on all cores.
void deviations_ours(benchmark::State& state) {
    const Scene& s = scene();
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<std::optional<float>> deviations = scan_deviations(s.points, s.model);
        found = static_cast<std::size_t>(std::count_if(deviations.begin(), deviations.end(),
                                                       [](const std::optional<float>& d) { return d.has_value(); }));
    }
    state.counters["within_limit"] = double(found);
}

// The nearest triangle of every point with no distance limit, split over the cores as above: the
// very queries CGAL answers below.
void closest_ours(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state) {
        std::vector<float> distances(s.points.size());
        for_each_chunk(s.points.size(), parallel_min_points, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                distances[i] = bvh_closest_point(*s.model.bvh, s.model.triangles, s.points[i],
                                                 std::numeric_limits<float>::max())->distance;
            }
        });
        benchmark::DoNotOptimize(distances.data());
    }
}

void closest_cgal(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state) {
        std::vector<double> distances(s.points.size());
        for_each_chunk(s.points.size(), parallel_min_points, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                distances[i] = s.cgal->distance(s.points[i]);
            }
        });
        benchmark::DoNotOptimize(distances.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bench::TempDir temp;
    const std::filesystem::path ply = temp.path() / "scan_3M.ply";
    bench::write_binary_ply(ply, scene().points);
    fmt::print("PLY file: {} ({} bytes); model {} triangles; {} threads\n", ply.string(),
               std::filesystem::file_size(ply), scene().model.triangles.size(), std::thread::hardware_concurrency());
    bench::register_timed("ply_3M/load_point_cloud_ours", 5, [ply](benchmark::State& s) { ply_ours(s, ply); });
    bench::register_timed("ply_3M/assimp", 5, [ply](benchmark::State& s) { ply_assimp(s, ply); });
    bench::register_timed("deviation_3M/scan_deviations_ours", 3, deviations_ours);
    bench::register_timed("closest_3M_threads/ours", 3, closest_ours);
    bench::register_timed("closest_3M_threads/cgal", 1, closest_cgal);
    return bench::run_and_print_ratios(
        argc, argv, "scan_bench",
        {{"ply_3M/load_point_cloud_ours", "ply_3M/assimp", "assimp"},
         {"deviation_3M/scan_deviations_ours", "closest_3M_threads/cgal", "CGAL AABB tree, all threads"},
         {"closest_3M_threads/ours", "closest_3M_threads/cgal", "CGAL AABB tree, all threads"}});
}
