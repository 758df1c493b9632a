// Time of the check of a machine report against its plan, for reports of 1,000, 10,000 and 100,000
// point lines against a plan of as many points: a report that fits and one of another part, whose
// every nominal differs. The cost per report line must stay flat: "ns_per_line" at 100,000 lines
// may be at most 1.3 times that at 1,000; the table at the end gives that ratio for each.
#include "app/app_state.h"
#include "bench/bench_support.h"
#include "machine/control_conversion.h"
#include "platform/os/process.h"
#include "results/report_plan_check.h"
#include "results/report_text.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int points_per_branch = 50;

// Reporting branches of 50 points each on a 5 mm grid, probed from above, with the program on
// screen made from this plan.
AppStateRes plan_of(int point_count) {
    AppStateRes s;
    s.machines = {machine_for_control("siemens")};
    s.active_machine = 0;
    for (int k = 0; k < point_count; ++k) {
        const auto branch_id = static_cast<std::uint64_t>(k / points_per_branch + 1);
        if (k % points_per_branch == 0) {
            PointGroup g;
            g.id = branch_id;
            g.name = "Dal " + std::to_string(branch_id);
            g.report_enabled = true;
            s.groups.push_back(g);
        }
        ProbePoint p;
        p.id = static_cast<std::uint64_t>(k + 1);
        p.branch_id = branch_id;
        p.pos = {static_cast<float>(k % 100) * 5.0f, static_cast<float>(k / 100) * 5.0f, 0.0f};
        p.normal = {0, 0, 1};
        p.dir_mode = "-Z";
        s.points.push_back(p);
    }
    s.next_id = static_cast<std::uint64_t>(point_count + 1);
    s.generated_program = GeneratedProgram{};
    return s;
}

// One NOKTA line per plan point, 0.01 mm deep; another part's report has its nominals 40 mm off.
MeasurementRun report_of(const AppStateRes& s, bool other_part) {
    std::string text;
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        const Vec3Xyz& p = s.points[i].pos;
        const float nominal = other_part ? p.z - 40.0f : p.z;
        text += fmt::format("NOKTA {}: X={:.4f} Y={:.4f} Z={:.4f} NOM={:.4f} FARK=-0.0100\n", i + 1, p.x, p.y,
                            p.z - 0.01f, nominal);
    }
    return parse_machine_report(text).run;
}

void report_per_line(benchmark::State& state, int line_count) {
    state.SetItemsProcessed(state.iterations() * line_count);
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(line_count) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Writes a buffer larger than the caches, so that the next check starts with a cold plan and
// report, as the one check of an import does.
void evict_caches() {
    static std::vector<char> buffer(64u << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64) buffer[i] = static_cast<char>(buffer[i] + 1);
    benchmark::ClobberMemory();
}

void bm_check(benchmark::State& state, bool other_part, int n, bool cold) {
    const AppStateRes s = plan_of(n);
    const MeasurementRun run = report_of(s, other_part);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            evict_caches();
            state.ResumeTiming();
        }
        const ReportPlanCheck check = check_report_against_plan(s, run, true);
        benchmark::DoNotOptimize(check.mismatches.size());
        if (check.mismatches.empty() == other_part) state.SkipWithError("the check judged the report wrongly");
    }
    report_per_line(state, n);
}

std::string bench_name(const char* what, int line_count) { return std::string(what) + "/" + std::to_string(line_count); }

}  // namespace

// Every size runs five times; the table compares the best CPU time of each. The allocator keeps
// the rules the program gives it at its start: a report is checked in a session that has run for a
// while, not in a fresh process.
int main(int argc, char** argv) {
    os::keep_freed_blocks_for_reuse();
    // Cold: each check starts with caches that hold neither plan nor report, as at an import (the
    // goal is set on these). Warm: the same check again and again, for comparison only, since a
    // thousand lines then never leave the cache and a hundred thousand always do.
    std::vector<bench::RatioPair> pairs;
    for (const char* report : {"fitting_report", "other_part_report"}) {
        for (const bool cold : {true, false}) {
            const std::string what = std::string(report) + (cold ? "/cold" : "/warm");
            const bool other_part = std::string(report) == "other_part_report";
            for (const int n : {1000, 10000, 100000}) {
                benchmark::internal::Benchmark* b =
                    benchmark::RegisterBenchmark(bench_name(what.c_str(), n).c_str(),
                                                 [other_part, n, cold](benchmark::State& state) {
                                                     bm_check(state, other_part, n, cold);
                                                 })
                        ->Repetitions(5)
                        ->Unit(benchmark::kMillisecond);
                // Each cold check costs a pass over the eviction buffer besides: a fixed count.
                if (cold) b->Iterations(n >= 100000 ? 10 : 40);
            }
            pairs.push_back({bench_name(what.c_str(), 100000), bench_name(what.c_str(), 1000),
                             "ours at 1,000 lines, per line", cold ? 1.3 : std::numeric_limits<double>::quiet_NaN(),
                             100000, 1000});
        }
    }
    return bench::run_and_print_ratios(argc, argv, "report_check_bench", pairs, false);
}
