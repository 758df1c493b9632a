#include "results/report_plan_check.h"

#include "app/app_state.h"
#include "codegen/siemens_point_section.h"
#include "plan/plan_lookup.h"
#include "plan/plan_order.h"
#include "plan/tilt_rotation.h"
#include "results/result_matching.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

// "3, 4, 7" with at most eight numbers, then "…".
std::string number_list(const std::vector<std::uint64_t>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size() && i < 8; ++i) text += fmt::format("{}{}", i ? ", " : "", numbers[i]);
    if (numbers.size() > 8) text += ", …";
    return text;
}

// Collects the mismatches: the first few as texts, the rest only counted, so that a report of
// another part with a hundred thousand lines asks a question one can read.
struct MismatchList {
    std::vector<std::string> texts;
    std::size_t more = 0;

    void add(std::string text) {
        if (texts.size() < report_mismatches_listed) {
            texts.push_back(std::move(text));
        } else {
            more += 1;
        }
    }
    // Adds the text only when it will be listed: building it costs more than counting it.
    template <typename Make> void add_lazily(Make&& make) {
        if (texts.size() < report_mismatches_listed) {
            texts.push_back(make());
        } else {
            more += 1;
        }
    }
};

// The numbers the plan's program prints a NOKTA line for: 1-based plan positions; all of them
// when no point reports. A point reports when the first branch of its id measures with reports on
// and the machine allows reports (point_wants_report_line), here with the branches looked up once.
std::vector<std::uint64_t> reported_plan_numbers(const AppStateRes& state, const std::vector<ProbePoint>& plan) {
    std::unordered_map<std::uint64_t, bool> reporting;
    if (reports_allowed(state.active_machine_record())) {
        for (const PointGroup& g : state.groups) reporting.try_emplace(g.id, g.purpose == "measure" && g.report_enabled);
    }
    std::vector<std::uint64_t> numbers;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (!plan[i].branch_id) continue;
        const auto found = reporting.find(*plan[i].branch_id);
        if (found != reporting.end() && found->second) numbers.push_back(i + 1);
    }
    if (numbers.empty()) {
        for (std::size_t i = 0; i < plan.size(); ++i) numbers.push_back(i + 1);
    }
    return numbers;
}

void check_point_numbers(const MeasurementRun& run, std::size_t plan_size, const std::vector<std::uint64_t>& expected,
                         MismatchList& mismatches) {
    std::vector<bool> named(plan_size + 1, false);
    std::size_t named_count = 0;
    std::vector<std::uint64_t> outside;
    std::unordered_set<std::uint64_t> outside_seen;
    for (const MeasuredPoint& m : run.points) {
        if (m.n == 0 || m.n > plan_size) {
            if (outside_seen.insert(m.n).second) outside.push_back(m.n);
        } else if (!named[m.n]) {
            named[m.n] = true;
            named_count += 1;
        }
    }
    if (!outside.empty()) {
        mismatches.add(fmt::format("Planda olmayan nokta numaraları: {} (planda {} nokta var)", number_list(outside),
                                   plan_size));
    }
    std::vector<std::uint64_t> missing;
    for (std::uint64_t n : expected) {
        if (!named[n]) missing.push_back(n);
    }
    if (!missing.empty()) {
        mismatches.add(fmt::format("Raporda {} nokta var, plan {} nokta bekliyor; eksik: {}", named_count,
                                   expected.size(), number_list(missing)));
    }
}

// The values the program may print as NOM for a point: a coordinate of the point, or its position
// along the unit normal of its face, either way round (an aimed touch on an inclined or curved face
// reports the deviation along the normal, turned to the probed axis). A point measured in a tilted
// plane prints them in that plane's coordinates; both are taken, as the report does not say which.
struct NominalCandidates {
    std::array<float, 10> values{};
    std::size_t count = 0;

    void add_point(Vec3 pos, Vec3 normal) {
        values[count++] = pos.x;
        values[count++] = pos.y;
        values[count++] = pos.z;
        const Vec3 u = normalized_or_zero(normal);
        if (u == Vec3{}) return;
        values[count++] = dot(u, pos);
        values[count++] = -dot(u, pos);
    }
    [[nodiscard]] bool fit(float nominal) const {
        return std::any_of(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count),
                           [&](float c) { return std::fabs(nominal - c) <= report_nominal_tolerance_mm; });
    }
};

NominalCandidates nominal_candidates(const AppStateRes& state, const ProbePoint& point,
                                     const std::optional<PointTilt>& tilt) {
    NominalCandidates candidates;
    const Vec3 pos = to_vec3(point.pos);
    const Vec3 normal = to_vec3(point.normal);
    candidates.add_point(pos, normal);
    if (tilt) {
        const Machine* machine = state.active_machine_record();
        const Vec3 in_plane = tilt_transform_for_control(machine, pos, tilt->pivot, tilt->angle_a, tilt->angle_b);
        const TiltAxes axes = tilt_axes_for_control(machine, tilt->angle_a, tilt->angle_b);
        const Vec3 normal_in_plane{dot(normal, axes.x_axis), dot(normal, axes.y_axis), dot(normal, axes.z_axis)};
        candidates.add_point(in_plane, normal_in_plane);
    }
    return candidates;
}

// The reported position in model coordinates, as the results matching places it: turned back from
// the tilted plane of a 3+2 point when the run was stamped with this very plan; nothing when its
// place in the model is not known (a framed point of an unstamped run, a run of another plan).
std::optional<Vec3> measured_in_model(const AppStateRes& state, const MeasuredPoint& m,
                                      const std::optional<PointTilt>& tilt, bool frame_known) {
    const Vec3 q{m.x, m.y, m.z};
    const bool framed = tilt.has_value() && !tilt->tcp;
    if (!framed) return q;
    if (!frame_known) return std::nullopt;
    const TiltAxes axes = tilt_axes_for_control(state.active_machine_record(), tilt->angle_a, tilt->angle_b);
    return tilt->pivot + q.x * axes.x_axis + q.y * axes.y_axis + q.z * axes.z_axis;
}

// One pass over the report lines against the plan built once: the matching's own lookups (plan
// numbers by id, a copy of the plan per call) would cost more than the check at a hundred
// thousand lines.
void check_point_positions(const AppStateRes& state, const MeasurementRun& run, const std::vector<ProbePoint>& plan,
                           MismatchList& mismatches) {
    // Without tilted planes and without a stamp there is nothing to turn or compare.
    const bool needs_tilts = state.params.frame_mode != "none" || run.frame_digest.has_value();
    const std::vector<std::optional<PointTilt>> tilts =
        needs_tilts ? point_tilt_angles(state.params.frame_mode, plan, state.groups)
                    : std::vector<std::optional<PointTilt>>{};
    const bool frame_ok = run.frame_digest && *run.frame_digest == results_plan_digest(state, plan, tilts);
    for (const MeasuredPoint& reported : run.points) {
        if (reported.n == 0 || reported.n > plan.size()) continue;
        const std::size_t index = reported.n - 1;
        const ProbePoint& point = plan[index];
        const std::optional<PointTilt> tilt = index < tilts.size() ? tilts[index] : std::nullopt;
        if (reported.nominal && !nominal_candidates(state, point, tilt).fit(*reported.nominal)) {
            mismatches.add_lazily([&] {
                return fmt::format("Nokta {}: rapordaki nominal {:.4f} planın koordinatlarından ve normal boyunca "
                                   "konumundan hiçbiri değil (X {:.4f} Y {:.4f} Z {:.4f}, normal boyunca {:.4f})",
                                   reported.n, *reported.nominal, point.pos.x, point.pos.y, point.pos.z,
                                   dot(normalized_or_zero(to_vec3(point.normal)), to_vec3(point.pos)));
            });
            continue;
        }
        const std::optional<Vec3> measured = measured_in_model(state, reported, tilt, frame_ok);
        if (!measured) continue;
        const float distance = length(*measured - to_vec3(point.pos));
        if (!(distance <= report_position_limit_mm)) {
            mismatches.add_lazily(
                [&] { return fmt::format("Nokta {}: ölçülen konum nominalden {:.3f} mm uzakta", reported.n, distance); });
        }
    }
}

void check_diameters(const AppStateRes& state, const MeasurementRun& run, bool code_is_current,
                     MismatchList& mismatches, bool& any_named) {
    if (!code_is_current || !state.generated_program) return;
    const std::vector<float>& nominals = state.generated_program->diameter_nominals;
    for (const MeasuredDiameter& d : run.diameters) {
        if (d.n == 0 || d.n > nominals.size()) {
            mismatches.add_lazily([&] {
                return fmt::format("Çap {}: program böyle bir çap raporu yazmıyor ({} çap raporu var)", d.n,
                                   nominals.size());
            });
            continue;
        }
        any_named = true;
        const float expected = nominals[d.n - 1];
        if (!(std::fabs(d.nominal - expected) <= report_nominal_tolerance_mm)) {
            mismatches.add_lazily(
                [&] { return fmt::format("Çap {}: rapordaki nominal {:.4f}, programdaki {:.4f}", d.n, d.nominal, expected); });
        }
    }
}

} // namespace

ReportPlanCheck check_report_against_plan(const AppStateRes& state, const MeasurementRun& run, bool code_is_current) {
    MismatchList mismatches;
    // Where the plan is the point list itself it is read in place: a copy of a hundred thousand
    // points costs more than the check.
    const bool in_place = !state.show_operations_panel &&
                          std::none_of(state.groups.begin(), state.groups.end(),
                                       [](const PointGroup& g) { return g.measure_off; });
    const std::vector<ProbePoint> built = in_place ? std::vector<ProbePoint>{} : build_plan_points(state).points;
    const std::vector<ProbePoint>& plan = in_place ? state.points : built;
    if (!run.points.empty()) {
        check_point_numbers(run, plan.size(), reported_plan_numbers(state, plan), mismatches);
        check_point_positions(state, run, plan, mismatches);
    }
    bool any_named = std::any_of(run.points.begin(), run.points.end(),
                                 [&](const MeasuredPoint& m) { return m.n >= 1 && m.n <= plan.size(); });
    check_diameters(state, run, code_is_current, mismatches, any_named);
    ReportPlanCheck check;
    check.mismatches = std::move(mismatches.texts);
    if (mismatches.more > 0) check.mismatches.push_back(fmt::format("… ve {} uyuşmazlık daha", mismatches.more));
    // Distances carry no nominal to compare; a report of distances alone is not judged.
    const bool judged = !run.points.empty() || (!run.diameters.empty() && code_is_current && state.generated_program);
    check.refused = judged && !any_named;
    return check;
}
