// Time of code generation for plans of 100, 1,000 and 10,000 points, whole (preconditions, writer,
// digest, checks after writing) and the writer alone, on a Siemens, a Fanuc and a Heidenhain machine.
// The cost per point must stay flat: "ns_per_point" at 10,000 points may be at most 1.3 times that
// at 1,000; the table at the end gives that ratio for each.
// The path collision check is not part of it: it runs only with a model and stops at its own budget.
// "faults_per_point" counts the fresh pages the kernel maps in for each point: on this virtual
// machine a page fault costs more than the work of a point. The allocator keeps freed blocks as the
// program sets it to at start, so a generation made again reuses the pages of the one before.
#include "app/app_state.h"
#include "bench/bench_support.h"
#include "codegen/generate_code.h"
#include "codegen/program_writer.h"
#include "codegen/sim_path.h"
#include "machine/control_conversion.h"
#include "plan/plan_order.h"
#include "platform/os/process.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int points_per_branch = 50;

// Branches of 50 points each, every one reporting with a tolerance alarm: points on a 5 mm grid
// probed from above, with every tenth branch a ring of hole points measured in one pass.
AppStateRes plan_of(int point_count, const char* control) {
    AppStateRes s;
    Machine m = machine_for_control(control);
    m.probe_tool = "30";
    s.machines = {m};
    s.active_machine = 0;
    for (int k = 0; k < point_count; ++k) {
        const auto branch_id = static_cast<std::uint64_t>(k / points_per_branch + 1);
        if (k % points_per_branch == 0) {
            PointGroup g;
            g.id = branch_id;
            g.name = "Dal " + std::to_string(branch_id);
            g.report_enabled = true;
            g.tol_alarm = true;
            s.groups.push_back(g);
        }
        ProbePoint p;
        p.id = static_cast<std::uint64_t>(k + 1);
        p.branch_id = branch_id;
        p.hole_ring = false;
        if (branch_id % 10 == 0) {
            const float angle = static_cast<float>(k % points_per_branch) * 0.12566f;
            const Vec3 centre{static_cast<float>(branch_id) * 30.0f, 0.0f, -10.0f};
            p.pos = {centre.x + 8 * std::cos(angle), centre.y + 8 * std::sin(angle), centre.z};
            p.normal = {-std::cos(angle), -std::sin(angle), 0.0f};
            p.hole_ring = true;
            p.feature_id = 100000 + branch_id;
            p.exit_axis = Vec3Xyz{0, 0, 1};
            p.exit_dist = 12.0f;
            p.ring_center = Float3{centre.x, centre.y, centre.z};
        } else {
            p.pos = {static_cast<float>(k % 100) * 5.0f, static_cast<float>(k / 100) * 5.0f, 0.0f};
            p.normal = {0, 0, 1};
            p.dir_mode = "-Z";
        }
        s.points.push_back(p);
    }
    s.next_id = static_cast<std::uint64_t>(point_count + 1);
    return s;
}

long minor_page_faults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

void report_per_point(benchmark::State& state, int point_count, long page_faults) {
    state.SetItemsProcessed(state.iterations() * point_count);
    state.counters["ns_per_point"] =
        benchmark::Counter(static_cast<double>(point_count) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["faults_per_point"] =
        static_cast<double>(page_faults) / static_cast<double>(state.iterations() * point_count);
}

// Each timed run generates the plan `generations` times (one iteration), so that every size does
// about the same work per run and a run is long enough for the thread's CPU clock.
void bm_generate_code(benchmark::State& state, const char* control, int n, int generations) {
    const AppStateRes plan = plan_of(n, control);
    long faults = 0;
    for (auto _ : state) {
        for (int g = 0; g < generations; ++g) {
            state.PauseTiming();
            AppStateRes s = plan;
            const long before = minor_page_faults();
            state.ResumeTiming();
            const bool stored = generate_code(s);
            faults += minor_page_faults() - before;
            benchmark::DoNotOptimize(stored);
            if (!stored) {
                state.SkipWithError(s.generation_messages.empty() ? "refused" : s.generation_messages[0].text.c_str());
                return;
            }
        }
    }
    report_per_point(state, n * generations, faults);
}

void bm_write_program(benchmark::State& state, const char* control, int n, int generations) {
    const AppStateRes s = plan_of(n, control);
    const MeasuringPlan plan = build_plan_points(s);
    long faults = 0;
    for (auto _ : state) {
        for (int g = 0; g < generations; ++g) {
            const long before = minor_page_faults();
            const Result<GeneratedProgram> program =
                write_program({.points = plan.points, .branch_entries = plan.branches, .params = s.params,
                               .safe_z = plan_safe_height(s), .groups = s.groups, .machine = s.active_machine_record()});
            faults += minor_page_faults() - before;
            benchmark::DoNotOptimize(program.has_value());
            if (!program) {
                state.SkipWithError(program.error().c_str());
                return;
            }
        }
    }
    report_per_point(state, n * generations, faults);
}

constexpr const char* controls[] = {"siemens", "fanuc", "heidenhain"};
constexpr int point_counts[] = {100, 1000, 10000};

// The rows are measured as the ray rows of the spatial index are: every run is timed on this
// thread's CPU clock, the runs of all sizes and controls are interleaved in random order (so that
// no size gets all the quiet moments of a shared machine) and the table compares the best of many
// runs. Each run generates about 20,000 points' worth of plans.
constexpr int repetitions = 21;
constexpr int points_per_run = 20000;

int generations_per_run(int point_count) { return std::max(1, points_per_run / point_count); }

std::string bench_name(const char* what, const char* control, int point_count) {
    return std::string(what) + "/" + control + "/" + std::to_string(point_count);
}

} // namespace

// `codegen_bench profile <control> <points>` writes one plan once, whole and writer alone, and
// nothing else: a run for a profiler such as valgrind --tool=callgrind, whose counts for two sizes
// show what grows faster than the points.
int main(int argc, char** argv) {
    os::keep_freed_blocks_for_reuse();  // as the program at its start
    if (argc == 4 && std::string_view(argv[1]) == "profile") {
        const int n = std::stoi(argv[3]);
        AppStateRes s = plan_of(n, argv[2]);
        const MeasuringPlan plan = build_plan_points(s);
        const auto start = std::chrono::steady_clock::now();
        const Result<GeneratedProgram> program =
            write_program({.points = plan.points, .branch_entries = plan.branches, .params = s.params,
                           .safe_z = plan_safe_height(s), .groups = s.groups, .machine = s.active_machine_record()});
        const auto written = std::chrono::steady_clock::now();
        const bool stored = generate_code(s);
        const std::chrono::duration<double, std::milli> writer_ms = written - start;
        const std::chrono::duration<double, std::milli> whole_ms = std::chrono::steady_clock::now() - written;
        std::printf("%s, %d points: %zu bytes, writer %s (%.1f ms), generate_code %s (%.1f ms)\n", argv[2], n,
                    program ? program->code.size() : std::size_t{0},
                    program ? "ok" : "failed", writer_ms.count(), stored ? "ok" : "failed", whole_ms.count());
        return program && stored ? 0 : 1;
    }
    std::vector<bench::RatioPair> pairs;
    for (const char* what : {"generate_code", "write_program"}) {
        for (const char* control : controls) {
            for (const int n : point_counts) {
                const int generations = generations_per_run(n);
                auto run = [what = std::string(what), control, n, generations](benchmark::State& state) {
                    if (what == "generate_code") bm_generate_code(state, control, n, generations);
                    else bm_write_program(state, control, n, generations);
                };
                bench::register_timed(bench_name(what, control, n), repetitions, run, false);
            }
            pairs.push_back({bench_name(what, control, 10000), bench_name(what, control, 1000),
                             "ours at 1,000 points, per point", 1.3, 10000.0 * generations_per_run(10000),
                             1000.0 * generations_per_run(1000)});
        }
    }
    // Generation runs many times in one session of the program: the allocator keeps the rules the
    // program gives it.
    return bench::run_and_print_ratios(argc, argv, "codegen_bench", pairs, false);
}
