// Time of code generation for plans of 100, 1,000 and 10,000 points, whole (preconditions, writer,
// digest, checks after writing) and the writer alone, on a Siemens and a Fanuc machine. The cost per
// point must stay flat: "ns_per_point" at 10,000 points may be at most 1.3 times that at 1,000.
// The path collision check is not part of it: it runs only with a model and stops at its own budget.
#include "app/app_state.h"
#include "app/plan_order.h"
#include "codegen/generate_code.h"
#include "codegen/program_writer.h"
#include "codegen/sim_path.h"
#include "machine/control_conversion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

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

void report_per_point(benchmark::State& state, int point_count) {
    state.SetItemsProcessed(state.iterations() * point_count);
    state.counters["ns_per_point"] =
        benchmark::Counter(static_cast<double>(point_count) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void bm_generate_code(benchmark::State& state, const char* control) {
    const int n = static_cast<int>(state.range(0));
    const AppStateRes plan = plan_of(n, control);
    for (auto _ : state) {
        state.PauseTiming();
        AppStateRes s = plan;
        state.ResumeTiming();
        const bool stored = generate_code(s);
        benchmark::DoNotOptimize(stored);
        if (!stored) state.SkipWithError(s.generation_messages.empty() ? "refused" : s.generation_messages[0].text.c_str());
    }
    report_per_point(state, n);
}

void bm_write_program(benchmark::State& state, const char* control) {
    const int n = static_cast<int>(state.range(0));
    const AppStateRes s = plan_of(n, control);
    const MeasuringPlan plan = build_plan_points(s);
    for (auto _ : state) {
        const Result<GeneratedProgram> program =
            write_program({.points = plan.points, .branch_entries = plan.branches, .params = s.params,
                           .safe_z = plan_safe_height(s), .groups = s.groups, .machine = s.active_machine_record()});
        if (!program) state.SkipWithError(program.error().c_str());
        benchmark::DoNotOptimize(program.has_value());
    }
    report_per_point(state, n);
}

} // namespace

BENCHMARK_CAPTURE(bm_generate_code, siemens, "siemens")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_generate_code, fanuc, "fanuc")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_write_program, siemens, "siemens")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_write_program, fanuc, "fanuc")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
