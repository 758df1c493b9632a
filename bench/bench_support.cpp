/*
 * Generates repeatable input for the benchmarks, writes it to files, and turns a benchmark run
 * into a table of time ratios. A mesh comes first: the scan points and rays are drawn from its
 * triangles and bounding box with a seeded generator. On the timing side, callers register their
 * benchmarks under a name and then hand over pairs of those names. The run passes each result to
 * the reporter, which keeps the lowest time by name, and the ratios are read back from it once the
 * run has ended. A name without a time gives NaN, which passes through the division into the
 * table.
 */
#include "bench/bench_support.h"

#include "loader/loaded_mesh.h"

#include <fmt/core.h>

#include <bit>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <numbers>
#include <stdexcept>

#include <malloc.h>
#include <unistd.h>

namespace bench {

// Splits the count so that there are about 2.5 segments for each ring: 200,000 triangles give
// sqrt(40,000) = 200 rings and 100,000 / 200 = 500 segments, exactly the count asked for. Rounding
// down can lose a few: 2,000,000 gives 632 rings and 1,582 segments, so 1,999,648 triangles. Below
// 5 triangles rings becomes 0 and the mesh is empty.
std::vector<Triangle> bumpy_torus(std::size_t triangle_count) {
    const auto rings = static_cast<std::size_t>(std::sqrt(double(triangle_count) / 2.0 / 2.5));
    const std::size_t segments = std::max<std::size_t>(3, triangle_count / 2 / std::max<std::size_t>(rings, 1));
    return bumpy_torus(segments, rings);
}

std::vector<Triangle> bumpy_torus(std::size_t segments, std::size_t rings) {
    constexpr float major = 140.0f;
    constexpr float minor = 55.0f;
    auto point = [&](std::size_t i, std::size_t j) {
        // The modulo sends the last column and ring back to index 0, so the seam reuses exactly
        // the same coordinates and the surface closes without cracks.
        const float u = 2.0f * std::numbers::pi_v<float> * float(i % segments) / float(segments);
        const float v = 2.0f * std::numbers::pi_v<float> * float(j % rings) / float(rings);
        // The frequencies are whole numbers, so the bumps also match across the seam. The tube
        // radius stays within 55 ± 3.3, well below the major radius, so the tube cannot run into
        // itself.
        const float r = minor + 2.5f * std::sin(7.0f * u) * std::cos(5.0f * v) + 0.8f * std::sin(31.0f * u + 3.0f * v);
        return Vec3{(major + r * std::cos(v)) * std::cos(u), (major + r * std::cos(v)) * std::sin(u), r * std::sin(v)};
    };
    std::vector<Triangle> tris;
    tris.reserve(segments * rings * 2);
    for (std::size_t i = 0; i < segments; ++i) {
        for (std::size_t j = 0; j < rings; ++j) {
            const Vec3 p00 = point(i, j), p10 = point(i + 1, j), p01 = point(i, j + 1), p11 = point(i + 1, j + 1);
            // Both triangles share the diagonal p00–p11 and turn the same way, which makes their
            // normals point out of the torus.
            tris.push_back({p00, p10, p11});
            tris.push_back({p00, p11, p01});
        }
    }
    return tris;
}

std::vector<Vec3> scan_points(const std::vector<Triangle>& mesh, std::size_t count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // The mesh must have at least one triangle, as the upper bound is its size minus one.
    // Triangles are picked with equal chance whatever their area, so finely divided regions
    // receive more points.
    std::uniform_int_distribution<std::size_t> pick(0, mesh.size() - 1);
    const Aabb b = triangles_bounding_box(mesh);
    std::vector<Vec3> points;
    points.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        if (k % 10 == 9) {
            // The box grows by 20 on each side, hence the 40 added to each extent. These points
            // lie mostly far from the surface and exercise the longer searches.
            points.push_back({b.min.x - 20 + unit(rng) * (b.max.x - b.min.x + 40),
                              b.min.y - 20 + unit(rng) * (b.max.y - b.min.y + 40),
                              b.min.z - 20 + unit(rng) * (b.max.z - b.min.z + 40)});
            continue;
        }
        const Triangle& t = mesh[pick(rng)];
        float s = unit(rng), r = unit(rng);
        // Folds the half of the unit square that lies outside the triangle back into it, which
        // keeps the points evenly spread: s = 0.9, r = 0.4 becomes 0.1 and 0.6.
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
        // Three normally distributed values, normalised, give a direction with no preferred axis.
        // The radius is the full box diagonal, twice the distance from the centre to a corner, so
        // each origin lies outside the box.
        const Vec3 origin = centre + normalized_or_zero({gauss(rng), gauss(rng), gauss(rng)}) * radius;
        const Vec3 target{b.min.x + unit(rng) * (b.max.x - b.min.x), b.min.y + unit(rng) * (b.max.y - b.min.y),
                          b.min.z + unit(rng) * (b.max.z - b.min.z)};
        rays.push_back({origin, normalized_or_zero(target - origin)});
    }
    return rays;
}

// The process id keeps benchmarks running at the same time apart. Two objects in one process would
// share the folder, and the first one destroyed would empty it for both. A folder left by an
// earlier run is accepted as it is.
TempDir::TempDir()
    : path_(std::filesystem::temp_directory_path() / ("vx-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The overload with an error code reports a failed removal without throwing, since an
    // exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

void append_f32(std::string& out, float v) {
    char bytes[4];
    std::memcpy(bytes, &v, 4);
    if constexpr (std::endian::native == std::endian::big) {
        std::reverse(bytes, bytes + 4);
    }
    out.append(bytes, 4);
}

// Shifting takes the low byte first on any host: 200,000 is 0x00030D40 and becomes 40 0D 03 00.
void append_u32(std::string& out, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) {
        out.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
    }
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state in which write does nothing, so one check
    // covers both.
    if (!file) {
        throw std::runtime_error("bench: cannot write " + path.string());
    }
}

}  // namespace

void write_binary_stl(const std::filesystem::path& path, const std::vector<Triangle>& triangles) {
    std::string bytes(80, ' ');
    // Replaces exactly 24 characters with 24, so the header keeps the 80 bytes after which readers
    // expect the count.
    bytes.replace(0, 24, "bumpy torus, vx-bench   ");
    append_u32(bytes, static_cast<std::uint32_t>(triangles.size()));
    bytes.reserve(bytes.size() + 50 * triangles.size());
    for (const Triangle& t : triangles) {
        const Vec3 n = normalized_or_zero(cross(t[1] - t[0], t[2] - t[0]));
        for (const Vec3 v : {n, t[0], t[1], t[2]}) {
            append_f32(bytes, v.x);
            append_f32(bytes, v.y);
            append_f32(bytes, v.z);
        }
        // The two attribute bytes complete the record: 12 floats of 4 bytes plus 2 make 50.
        bytes.append(2, '\0');
    }
    write_file(path, bytes);
}

void write_binary_ply(const std::filesystem::path& path, const std::vector<Vec3>& points) {
    std::string bytes = "ply\nformat binary_little_endian 1.0\ncomment vx-bench scan\nelement vertex " +
                        std::to_string(points.size()) +
                        "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    bytes.reserve(bytes.size() + 12 * points.size());
    for (const Vec3& p : points) {
        append_f32(bytes, p.x);
        append_f32(bytes, p.y);
        append_f32(bytes, p.z);
    }
    write_file(path, bytes);
}

std::filesystem::path shared_data_dir() {
    const char* configured = std::getenv("VX_SHARED_DATA_DIR");
    // An empty variable counts as unset. A configured folder that does not exist yields an empty
    // path, with no fall back to the default.
    const std::filesystem::path dir = configured != nullptr && *configured != '\0'
                                          ? std::filesystem::path(configured)
                                          : std::filesystem::path(VX_SOURCE_DIR) / ".." / "shared" / "data";
    std::error_code error;
    return std::filesystem::is_directory(dir, error) ? dir : std::filesystem::path{};
}

void TimingReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregates such as mean and standard deviation arrive as runs too; taken as times, they
        // would spoil the minimum.
        if (run.run_type != Run::RT_Iteration || run.error_occurred) {
            continue;
        }
        // The time the benchmark reports: real time (or the time it measured itself) where it asks for it,
        // else the thread's CPU time.
        const bool real = run.run_name.time_type == "real_time" || run.run_name.time_type == "manual_time";
        const double time = real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        // The adjusted time is in the benchmark's own unit: 250 ms divided by 1,000 gives 0.25 s.
        const double seconds = time / benchmark::GetTimeUnitMultiplier(run.time_unit);
        // The key is the name as registered, without the suffixes the library adds for iterations
        // or repetitions, so a RatioPair can use the same string.
        const auto [slot, inserted] = seconds_.try_emplace(run.run_name.function_name, seconds);
        if (!inserted) {
            slot->second = std::min(slot->second, seconds);
        }
    }
}

double TimingReporter::seconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
}

benchmark::internal::Benchmark* register_timed(const std::string& name, int repetitions,
                                               std::function<void(benchmark::State&)> run, bool real_time) {
    // The lambda holds its own copy of the callable, which has to last until the run, long after
    // registration returns. The library owns the returned benchmark.
    benchmark::internal::Benchmark* b =
        benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& state) { run(state); })
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->Unit(benchmark::kMillisecond);
    return real_time ? b->UseRealTime() : b;
}

namespace {

std::string goal_text(double goal) { return std::isnan(goal) ? std::string("-") : fmt::format("<= {:.2f}", goal); }

std::string verdict(double ratio, double goal) {
    if (std::isnan(goal)) return "-";
    // Tested before the comparison, because NaN <= goal is false and a skipped benchmark would
    // otherwise read as a missed goal.
    if (std::isnan(ratio)) return "not run";
    return ratio <= goal ? "yes" : "NO";
}

}  // namespace

int run_and_print_ratios(int argc, char** argv, const std::string& bench_name, const std::vector<RatioPair>& pairs,
                         bool fresh_large_blocks) {
    // Every block of 1 MiB or more comes fresh from the system and goes back when freed, as in a
    // program that loads one model: no repetition (ours or a peer's) runs on pages that an earlier
    // one has already faulted in, which would make later runs look faster than a real load.
    if (fresh_large_blocks) {
        // Setting the threshold also stops glibc from raising it by itself when a large mapped
        // block is freed. It must come before the benchmarks allocate.
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 20);
    }
    // The repetitions of all benchmarks run in random order, ours and the peer's mixed: on a shared
    // machine whose load changes, neither side gets all the quiet minutes. A flag given on the
    // command line comes later and wins.
    std::vector<char*> arguments(argv, argv + argc);
    // The argument list holds a pointer into this string, so it has to live until Initialize has
    // read it.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleave.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fmt::print("\n{:<64} {:>10} {:>10} {:>8}\n", "ours / peer (best time of the repetitions)", "ours s",
               "peer s", "ratio");
    std::string summary;
    for (const RatioPair& pair : pairs) {
        const double a = reporter.seconds(pair.ours);
        const double b = reporter.seconds(pair.peer);
        // Compares cost per unit: 0.30 s for 20,000 points against 0.25 s for 20,000 gives 1.2. A
        // missing time on either side makes it NaN.
        const double ratio = (a / pair.ours_count) / (b / pair.peer_count);
        fmt::print("{:<64} {:>10.4f} {:>10.4f} {:>8.3f}\n", pair.ours + " / " + pair.peer, a, b, ratio);
        summary += fmt::format("{:<16} {:<40} {:<34} {:>7.3f}  {:<8} {}\n", bench_name, pair.ours, pair.peer_name,
                               ratio, goal_text(pair.goal), verdict(ratio, pair.goal));
    }
    const char* summary_path = std::getenv("VX_BENCH_SUMMARY");
    if (summary_path != nullptr && *summary_path != '\0') {
        // Opened for appending, so several benchmark programs can add their rows to one file.
        std::ofstream(summary_path, std::ios::app) << summary;
    }
    // The exit code does not depend on the ratios; a missed goal shows up as a verdict in the
    // summary rows.
    return 0;
}

}  // namespace bench
