// Shared by the benchmarks: generated test meshes and points, and a reporter that prints the
// ratio of our time to a peer's after the usual table.
#pragma once
#include "app/vec3.h"
#include "bvh/triangle_bvh.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// A closed, bumpy torus (a cast-part-like freeform surface) of about `triangle_count` triangles,
// 400 × 400 × 120 mm, with long thin and small triangles side by side.
std::vector<Triangle> bumpy_torus(std::size_t triangle_count);

// Points near the surface the way a scan sees it: random points on random triangles, moved along
// the normal by up to ±0.5 mm; every tenth point anywhere in the enlarged bounding box.
std::vector<Vec3> scan_points(const std::vector<Triangle>& mesh, std::size_t count, std::uint32_t seed);

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

// Rays from a sphere around the model towards random points inside its bounding box.
std::vector<Ray> random_rays(const std::vector<Triangle>& mesh, std::size_t count, std::uint32_t seed);

// Console reporter that remembers each benchmark's real time (per iteration, seconds).
class TimingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    [[nodiscard]] double seconds(const std::string& name) const;

private:
    std::map<std::string, double> seconds_;
};

// Runs every registered benchmark, then prints "ours / peer" for each (ours, peer) name pair.
int run_and_print_ratios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace bench
