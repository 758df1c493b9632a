#include "bench/bench_support.h"

#include "loader/loaded_mesh.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace bench {

std::vector<Triangle> bumpy_torus(std::size_t triangle_count) {
    const auto rings = static_cast<std::size_t>(std::sqrt(double(triangle_count) / 2.0 / 2.5));
    const std::size_t segments = std::max<std::size_t>(3, triangle_count / 2 / std::max<std::size_t>(rings, 1));
    constexpr float major = 140.0f;
    constexpr float minor = 55.0f;
    auto point = [&](std::size_t i, std::size_t j) {
        const float u = 2.0f * std::numbers::pi_v<float> * float(i % segments) / float(segments);
        const float v = 2.0f * std::numbers::pi_v<float> * float(j % rings) / float(rings);
        const float r = minor + 2.5f * std::sin(7.0f * u) * std::cos(5.0f * v) + 0.8f * std::sin(31.0f * u + 3.0f * v);
        return Vec3{(major + r * std::cos(v)) * std::cos(u), (major + r * std::cos(v)) * std::sin(u), r * std::sin(v)};
    };
    std::vector<Triangle> tris;
    tris.reserve(segments * rings * 2);
    for (std::size_t i = 0; i < segments; ++i) {
        for (std::size_t j = 0; j < rings; ++j) {
            const Vec3 p00 = point(i, j), p10 = point(i + 1, j), p01 = point(i, j + 1), p11 = point(i + 1, j + 1);
            tris.push_back({p00, p10, p11});
            tris.push_back({p00, p11, p01});
        }
    }
    return tris;
}

std::vector<Vec3> scan_points(const std::vector<Triangle>& mesh, std::size_t count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<std::size_t> pick(0, mesh.size() - 1);
    const Aabb b = triangles_bounding_box(mesh);
    std::vector<Vec3> points;
    points.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        if (k % 10 == 9) {
            points.push_back({b.min.x - 20 + unit(rng) * (b.max.x - b.min.x + 40),
                              b.min.y - 20 + unit(rng) * (b.max.y - b.min.y + 40),
                              b.min.z - 20 + unit(rng) * (b.max.z - b.min.z + 40)});
            continue;
        }
        const Triangle& t = mesh[pick(rng)];
        float s = unit(rng), r = unit(rng);
        if (s + r > 1.0f) {
            s = 1.0f - s;
            r = 1.0f - r;
        }
        const Vec3 n = normalized_or_zero(cross(t[1] - t[0], t[2] - t[0]));
        points.push_back(t[0] + (t[1] - t[0]) * s + (t[2] - t[0]) * r + n * (unit(rng) - 0.5f));
    }
    return points;
}

std::vector<Ray> random_rays(const std::vector<Triangle>& mesh, std::size_t count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    const Aabb b = triangles_bounding_box(mesh);
    const Vec3 centre = (b.min + b.max) * 0.5f;
    const float radius = length(b.max - b.min);
    std::vector<Ray> rays;
    rays.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const Vec3 origin = centre + normalized_or_zero({gauss(rng), gauss(rng), gauss(rng)}) * radius;
        const Vec3 target{b.min.x + unit(rng) * (b.max.x - b.min.x), b.min.y + unit(rng) * (b.max.y - b.min.y),
                          b.min.z + unit(rng) * (b.max.z - b.min.z)};
        rays.push_back({origin, normalized_or_zero(target - origin)});
    }
    return rays;
}

void TimingReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        seconds_[run.run_name.function_name] = run.GetAdjustedRealTime() / 1e3;  // reported in ms
    }
}

double TimingReporter::seconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
}

int run_and_print_ratios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs) {
    benchmark::Initialize(&argc, argv);
    TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fmt::print("\n{:<48} {:>12} {:>12} {:>8}\n", "ours / peer", "ours s", "peer s", "ratio");
    for (const auto& [ours, peer] : pairs) {
        const double a = reporter.seconds(ours);
        const double b = reporter.seconds(peer);
        fmt::print("{:<48} {:>12.4f} {:>12.4f} {:>8.3f}\n", ours + " / " + peer, a, b, a / b);
    }
    return 0;
}

}  // namespace bench
