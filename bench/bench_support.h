// Shared by the benchmarks: generated test meshes and points, files written from them, the shared
// data folder, and a reporter that prints the ratio of our time to a peer's after the usual table.
#pragma once
#include "basics/vec3.h"
#include "bvh/triangle_bvh.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// --- Generated data

// A closed, bumpy torus (a cast-part-like freeform surface) of about `triangle_count` triangles,
// 400 × 400 × 120 mm, with long thin and small triangles side by side.
std::vector<Triangle> bumpy_torus(std::size_t triangle_count);
// The same surface from `segments` × `rings` quads: exactly 2 · segments · rings triangles.
std::vector<Triangle> bumpy_torus(std::size_t segments, std::size_t rings);

// Points near the surface the way a scan sees it: random points on random triangles, moved along
// the normal by up to ±0.5 mm; every tenth point anywhere in the enlarged bounding box.
std::vector<Vec3> scan_points(const std::vector<Triangle>& mesh, std::size_t count, std::uint32_t seed);

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

// Rays from a sphere around the model towards random points inside its bounding box.
std::vector<Ray> random_rays(const std::vector<Triangle>& mesh, std::size_t count, std::uint32_t seed);

// --- Files

// A folder under the system's temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Binary STL (header, count, 50-byte records with the face normal), little-endian.
void write_binary_stl(const std::filesystem::path& path, const std::vector<Triangle>& triangles);
// Binary little-endian PLY with one vertex element of float x, y, z.
void write_binary_ply(const std::filesystem::path& path, const std::vector<Vec3>& points);

// The shared folder of real test files: the environment variable VX_SHARED_DATA_DIR when set,
// otherwise ../shared/data beside the source tree. Empty when that folder does not exist.
std::filesystem::path shared_data_dir();

// --- Running and reporting

// Console reporter that remembers each benchmark's best time (per iteration, seconds) over its
// repetitions: real time where the benchmark uses real time, else CPU time.
class TimingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    [[nodiscard]] double seconds(const std::string& name) const;

private:
    std::map<std::string, double> seconds_;
};

// Registers a benchmark timed once per repetition (milliseconds); the ratios use the best. Real
// time unless `real_time` is false: then the CPU time of the benchmark's thread, which other work
// on a shared machine disturbs less, for work that runs on that thread alone.
benchmark::internal::Benchmark* register_timed(const std::string& name, int repetitions,
                                               std::function<void(benchmark::State&)> run, bool real_time = true);

// One line of the ratio table: the best time of `ours` over that of `peer`, each divided by its
// count first (1 for plain times; the number of points where a cost per point is compared).
// `peer_name` says what the peer is; `goal` is the largest ratio aimed at (nan: none).
struct RatioPair {
    std::string ours;
    std::string peer;
    std::string peer_name;
    double goal = std::numeric_limits<double>::quiet_NaN();
    double ours_count = 1.0;
    double peer_count = 1.0;
};

// Runs every registered benchmark, then prints "ours / peer" for each pair; a pair whose
// benchmarks did not run (skipped, filtered out) prints nan. When the environment variable
// VX_BENCH_SUMMARY names a file, the same lines are appended to it, tagged with `bench_name`, for
// the one table make bench prints at the end.
// `fresh_large_blocks`: every block of 1 MiB or more comes fresh from the system, as in a program
// that loads one model (see the definition); off, the allocator keeps its own rules.
int run_and_print_ratios(int argc, char** argv, const std::string& bench_name, const std::vector<RatioPair>& pairs,
                         bool fresh_large_blocks = true);

}  // namespace bench
