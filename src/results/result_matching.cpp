/*
 * Places the measured points of a run against the current plan and keeps the status of each
 * matched point in the state. match_results pairs by number and computes deviations,
 * apply_fit_to_results adds the best fit when it is switched on, and the outcome is classified
 * into a map by point id. A digest of the plan decides whether a run may still be judged by its
 * numbers. The status map, the inputs it was computed from and the point revision are updated
 * together, so that a refresh can tell when nothing has changed.
 */
#include "results/result_matching.h"

#include "app/app_state.h"
#include "plan/plan_lookup.h"
#include "plan/plan_order.h"
#include "plan/point_numbers.h"
#include "plan/tilt_rotation.h"
#include "project/siphash.h"
#include "results/best_fit.h"

namespace {

// Used for the digest and for the matching alike, so a run's stamp is compared with a digest built
// from the same tilts that place its points.
std::vector<std::optional<PointTilt>> plan_tilts(const AppStateRes& state, const std::vector<ProbePoint>& points) {
    return point_tilt_angles(state.params.frame_mode, points, state.groups);
}

// The measured position turned back from the tilted plane: o + R·q with the control's rotation R.
Vec3 from_tilted_plane(const Machine* machine, const PointTilt& tilt, Vec3 q) {
    const TiltAxes axes = tilt_axes_for_control(machine, tilt.angle_a, tilt.angle_b);
    return tilt.pivot + q.x * axes.x_axis + q.y * axes.y_axis + q.z * axes.z_axis;
}

// Deviation after the best fit: the nominal position and normal carried along by the fit.
std::optional<float> deviation_after_fit(const MatchedPoint& m, const BestFitResult& fit) {
    // With a fit that only shifts by 0.2 along the normal, a point measured 0.3 outside keeps 0.1.
    // A point without a deviation gets none from the fit either.
    if (!m.deviation) return std::nullopt;
    const Vec3 moved_nominal = fit.centroid + rotate(fit, m.nominal - fit.centroid) + fit.translation;
    return dot(m.measured - moved_nominal, rotate(fit, m.normal));
}

}  // namespace

// Covers the control, the point ids in plan order and their tilts. The nominal coordinates are not
// hashed themselves. Runs keep this value as their stamp, so a change to what is written here, or
// to its order, makes existing stamps stop matching.
std::uint64_t results_plan_digest(const AppStateRes& state, const std::vector<ProbePoint>& plan_points,
                                  const std::vector<std::optional<PointTilt>>& tilts) {
    SipHasher13 hasher;
    const Machine* machine = state.active_machine_record();
    hasher.write(machine ? std::string_view(machine->control_unit) : std::string_view("siemens"));
    // Ends the name of varying length; 0xFF does not occur in UTF-8 text, so the name cannot run
    // into the first id.
    hasher.write_u8(0xFF);
    const std::size_t count = std::min(plan_points.size(), tilts.size());
    for (std::size_t i = 0; i < count; ++i) {
        hasher.write_u64_le(plan_points[i].id);
        if (const auto& tilt = tilts[i]) {
            // The exact bits are hashed: the smallest change of a pivot or an angle gives another
            // digest.
            hasher.write_f32_bits(tilt->pivot.x);
            hasher.write_f32_bits(tilt->pivot.y);
            hasher.write_f32_bits(tilt->pivot.z);
            hasher.write_f32_bits(tilt->angle_a);
            hasher.write_f32_bits(tilt->angle_b);
            hasher.write_u8(tilt->tcp ? 1 : 0);
        }
    }
    return hasher.finish();
}

std::uint64_t current_plan_digest(const AppStateRes& state) {
    const MeasuringPlan plan = build_plan_points(state);
    return results_plan_digest(state, plan.points, plan_tilts(state, plan.points));
}

// Keeps the run's order, and a number reported twice gives two entries. Numbers outside the plan
// are dropped.
std::vector<MatchedPoint> match_results(const AppStateRes& state, const MeasurementRun& run) {
    const MeasuringPlan plan = build_plan_points(state);
    const std::vector<std::optional<PointTilt>> tilts = plan_tilts(state, plan.points);
    const Machine* machine = state.active_machine_record();
    // False for an unstamped run as well, but that one does not count as plan_changed: its
    // unframed points are still judged, its framed ones are not.
    const bool frame_ok = run.frame_digest && *run.frame_digest == results_plan_digest(state, plan.points, tilts);
    // A run stamped with a plan that has changed since: its point numbers may name other points now,
    // so no point of it is judged, framed or not.
    const bool plan_changed = run.frame_digest.has_value() && !frame_ok;
    const PointNumbers numbers = plan_point_numbers(plan);

    std::vector<MatchedPoint> matched;
    for (const MeasuredPoint& m : run.points) {
        if (m.n == 0 || m.n > plan.points.size()) continue;
        // Report numbers are 1-based: number 1 is plan.points[0].
        const std::size_t index = std::size_t(m.n - 1);
        const ProbePoint& p = plan.points[index];
        MatchedPoint entry;
        entry.number = m.n;
        entry.point_id = p.id;
        entry.plan_number = numbers.at(p.id);
        entry.nominal = to_vec3(p.pos);
        entry.normal = normalized_or_zero(to_vec3(p.normal));
        entry.measured = {m.x, m.y, m.z};
        const std::optional<PointTilt>& tilt = index < tilts.size() ? tilts[index] : std::nullopt;
        // A tilted point with `tcp` set is not framed; its reported coordinates are used as they
        // are.
        entry.framed = tilt.has_value() && !tilt->tcp;
        entry.plan_changed = plan_changed;
        if (plan_changed || (entry.framed && !frame_ok)) {
            // The working plane the code used is not known any more: the local position cannot be
            // placed in the model, so it gets no deviation rather than a wrong one.
            matched.push_back(entry);
            continue;
        }
        if (entry.framed) {
            entry.measured = from_tilted_plane(machine, *tilt, entry.measured);
            entry.frame_applied = true;
        }
        // Positive on the side the normal points to: nominal Z 10, normal (0, 0, 1) and measured Z
        // 10.02 give +0.02. Without a usable normal there is no direction to measure along, so the
        // deviation stays absent.
        if (entry.normal != Vec3{}) entry.deviation = dot(entry.measured - entry.nominal, entry.normal);
        matched.push_back(entry);
    }
    return matched;
}

// Each row keeps the deviation before the fit beside the shown one, which differs only when the
// fit is switched on and present.
std::vector<PointResult> apply_fit_to_results(const AppStateRes& state) {
    std::vector<PointResult> rows;
    if (!state.current_results) return rows;
    const bool after_fit = state.show_fit_deviations && state.best_fit.has_value();
    for (const MatchedPoint& m : match_results(state, *state.current_results)) {
        PointResult row{m, m.deviation};
        if (after_fit) row.shown_deviation = deviation_after_fit(m, *state.best_fit);
        rows.push_back(row);
    }
    return rows;
}

namespace {

std::map<std::uint64_t, ResultStatus> current_point_statuses(const AppStateRes& state) {
    const GeneralBand band = general_band(state);
    std::map<std::uint64_t, ResultStatus> statuses;
    for (const PointResult& row : apply_fit_to_results(state)) {
        // When a run names the same point more than once, its last line decides the status.
        statuses[row.point_id] = classify_deviation(row.shown_deviation, band);
    }
    return statuses;
}

// With no active machine, the kept inputs match only if they hold none either.
bool same_machine(const std::optional<Machine>& kept, const Machine* machine) {
    return machine ? kept == *machine : !kept.has_value();
}

// The small values are compared first, so that a changed setting is found before the long lists
// are walked. Whatever else comes to influence a status has to be added here and in inputs_of, or
// a refresh would keep an outdated map.
bool inputs_unchanged(const AppStateRes& state) {
    const ResultStatusInputs& kept = state.result_status_inputs;
    return kept.result_tolerance == state.result_tolerance && kept.result_warn_fraction == state.result_warn_fraction &&
           kept.show_fit_deviations == state.show_fit_deviations &&
           kept.show_operations_panel == state.show_operations_panel && kept.frame_mode == state.params.frame_mode &&
           kept.best_fit == state.best_fit && kept.run == state.current_results && kept.groups == state.groups &&
           kept.points == state.points && kept.operations == state.operations &&
           same_machine(kept.machine, state.active_machine_record());
}

ResultStatusInputs inputs_of(const AppStateRes& state) {
    const Machine* machine = state.active_machine_record();
    // Filled by position: the order must follow the fields of ResultStatusInputs.
    return {state.points,
            state.groups,
            state.operations,
            state.show_operations_panel,
            state.params.frame_mode,
            machine ? std::optional<Machine>(*machine) : std::nullopt,
            state.current_results,
            state.best_fit,
            state.show_fit_deviations,
            state.result_tolerance,
            state.result_warn_fraction};
}

}  // namespace

// Recomputes without a check and raises the revision even when the statuses come out the same;
// refresh_point_status_map is the variant that compares first.
void point_status_map(AppStateRes& state) {
    state.result_status = current_point_statuses(state);
    state.result_status_inputs = inputs_of(state);
    state.point_revision += 1;
}

bool refresh_point_status_map(AppStateRes& state) {
    if (inputs_unchanged(state)) return false;
    std::map<std::uint64_t, ResultStatus> statuses = current_point_statuses(state);
    // Stored before the comparison, so that inputs which changed without changing a status are not
    // worked through again on the next call.
    state.result_status_inputs = inputs_of(state);
    if (statuses == state.result_status) return false;
    state.result_status = std::move(statuses);
    state.point_revision += 1;
    return true;
}

PointStatusCounts count_point_statuses(const std::vector<PointResult>& rows, GeneralBand band) {
    PointStatusCounts counts;
    for (const PointResult& row : rows) {
        // Indexed by the enum's value, so by_status needs a slot for each ResultStatus. Rows
        // without a deviation are classified and counted here too.
        counts.by_status[std::size_t(classify_deviation(row.shown_deviation, band))] += 1;
        if (row.frame_applied) counts.framed_evaluated += 1;
        // Takes precedence, so that a framed point of a changed plan is not also counted as
        // framed_unevaluated.
        if (row.plan_changed) {
            counts.plan_changed += 1;
        } else if (row.framed && !row.frame_applied) {
            counts.framed_unevaluated += 1;
        }
    }
    return counts;
}
