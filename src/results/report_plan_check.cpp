#include "results/report_plan_check.h"

#include "app/app_state.h"
#include "app/plan_order.h"
#include "app/tilt_rotation.h"
#include "codegen/siemens_point_section.h"
#include "results/result_matching.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// "3, 4, 7" with at most eight numbers, then "…".
std::string number_list(const std::vector<std::uint64_t>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size() && i < 8; ++i) text += fmt::format("{}{}", i ? ", " : "", numbers[i]);
    if (numbers.size() > 8) text += ", …";
    return text;
}

// The numbers the plan's program prints a NOKTA line for: 1-based plan positions.
std::vector<std::uint64_t> reported_plan_numbers(const AppStateRes& state, const std::vector<ProbePoint>& plan) {
    std::vector<std::uint64_t> numbers;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (point_wants_report_line(plan[i], state.groups, state.active_machine_record())) numbers.push_back(i + 1);
    }
    if (numbers.empty()) {
        for (std::size_t i = 0; i < plan.size(); ++i) numbers.push_back(i + 1);
    }
    return numbers;
}

void check_point_numbers(const MeasurementRun& run, std::size_t plan_size, const std::vector<std::uint64_t>& expected,
                         ReportPlanCheck& check) {
    std::set<std::uint64_t> named;
    std::vector<std::uint64_t> outside;
    for (const MeasuredPoint& m : run.points) {
        if (m.n == 0 || m.n > plan_size) {
            if (std::find(outside.begin(), outside.end(), m.n) == outside.end()) outside.push_back(m.n);
        } else {
            named.insert(m.n);
        }
    }
    if (!outside.empty()) {
        check.mismatches.push_back(fmt::format("Planda olmayan nokta numaraları: {} (planda {} nokta var)",
                                               number_list(outside), plan_size));
    }
    std::vector<std::uint64_t> missing;
    for (std::uint64_t n : expected) {
        if (!named.contains(n)) missing.push_back(n);
    }
    if (!missing.empty()) {
        check.mismatches.push_back(fmt::format("Raporda {} nokta var, plan {} nokta bekliyor; eksik: {}", named.size(),
                                               expected.size(), number_list(missing)));
    }
}

bool nominal_fits(float nominal, const Vec3Xyz& pos) {
    const float coordinates[] = {pos.x, pos.y, pos.z};
    return std::any_of(std::begin(coordinates), std::end(coordinates),
                       [&](float c) { return std::fabs(nominal - c) <= report_nominal_tolerance_mm; });
}

void check_point_positions(const AppStateRes& state, const MeasurementRun& run, const std::vector<ProbePoint>& plan,
                           ReportPlanCheck& check) {
    const std::vector<std::optional<PointTilt>> tilts = point_tilt_angles(state.params.frame_mode, plan, state.groups);
    for (const MatchedPoint& m : match_results(state, run)) {
        const std::size_t index = m.number - 1;
        const bool tilted = index < tilts.size() && tilts[index].has_value();
        const MeasuredPoint* reported = nullptr;
        for (const MeasuredPoint& r : run.points) {
            if (r.n == m.number) reported = &r;
        }
        if (!tilted && reported && reported->nominal && !nominal_fits(*reported->nominal, plan[index].pos)) {
            check.mismatches.push_back(fmt::format(
                "Nokta {}: rapordaki nominal {:.4f} planın koordinatlarından hiçbiri değil (X {:.4f} Y {:.4f} Z {:.4f})",
                m.number, *reported->nominal, plan[index].pos.x, plan[index].pos.y, plan[index].pos.z));
            continue;
        }
        if (m.framed && !m.frame_applied) continue;  // its position is in a plane not turned back
        const Vec3 d = m.measured - m.nominal;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (!(distance <= report_position_limit_mm)) {
            check.mismatches.push_back(
                fmt::format("Nokta {}: ölçülen konum nominalden {:.3f} mm uzakta", m.number, distance));
        }
    }
}

void check_diameters(const AppStateRes& state, const MeasurementRun& run, bool code_is_current,
                     ReportPlanCheck& check, bool& any_named) {
    if (!code_is_current || !state.generated_program) return;
    const std::vector<float>& nominals = state.generated_program->diameter_nominals;
    for (const MeasuredDiameter& d : run.diameters) {
        if (d.n == 0 || d.n > nominals.size()) {
            check.mismatches.push_back(fmt::format("Çap {}: program böyle bir çap raporu yazmıyor ({} çap raporu var)",
                                                   d.n, nominals.size()));
            continue;
        }
        any_named = true;
        const float expected = nominals[d.n - 1];
        if (!(std::fabs(d.nominal - expected) <= report_nominal_tolerance_mm)) {
            check.mismatches.push_back(
                fmt::format("Çap {}: rapordaki nominal {:.4f}, programdaki {:.4f}", d.n, d.nominal, expected));
        }
    }
}

} // namespace

ReportPlanCheck check_report_against_plan(const AppStateRes& state, const MeasurementRun& run, bool code_is_current) {
    ReportPlanCheck check;
    const std::vector<ProbePoint> plan = build_plan_points(state).points;
    if (!run.points.empty()) {
        check_point_numbers(run, plan.size(), reported_plan_numbers(state, plan), check);
        check_point_positions(state, run, plan, check);
    }
    bool any_named = std::any_of(run.points.begin(), run.points.end(),
                                 [&](const MeasuredPoint& m) { return m.n >= 1 && m.n <= plan.size(); });
    check_diameters(state, run, code_is_current, check, any_named);
    // Distances carry no nominal to compare; a report of distances alone is not judged.
    const bool judged = !run.points.empty() || (!run.diameters.empty() && code_is_current && state.generated_program);
    check.refused = judged && !any_named;
    return check;
}
