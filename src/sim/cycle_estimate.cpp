/*
 * Estimates how long a measuring cycle takes. A first pass computes the way in and out of each
 * plan point and leaves out points whose geometry fails; a second pass walks the rest in plan
 * order and adds up rapid and probing distances. These are divided by their feeds, and fixed times
 * for touches, rotations and the tool change are added. Moves count as straight lines at constant
 * feed, without acceleration.
 */
#include "sim/cycle_estimate.h"

#include "app/app_state.h"
#include "codegen/sim_path.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/plan_order.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace {

constexpr float seconds_per_touch = 1.0f;
constexpr float seconds_per_rotation = 5.0f;

// One plan point with the geometry of its way in and out.
struct TimedPoint {
    // Points into the plan's own list, so the plan must stay alive and unchanged while this is
    // used.
    const ProbePoint* point = nullptr;
    Vec3 approach;
    Vec3 retreat;
    std::vector<Vec3> exit;
    std::optional<TiltFrame> frame;
};

// The machine's own rapid rate counts only when it is positive and its rapid line has no {F}
// placeholder; otherwise the feed from the parameters applies. The floor of 1 keeps the later
// division away from zero.
float rapid_feed(const AppStateRes& state) {
    float feed = state.params.rapid_f;
    if (const Machine* m = state.active_machine_record();
        m && m->rapid_mm_min > 0.0f && std::string_view(m->rapid_line).find("{F}") == std::string_view::npos) {
        feed = m->rapid_mm_min;
    }
    return feed > 1.0f ? feed : 1.0f;  // NaN counts as 1 as well
}

float tool_change_seconds(const AppStateRes& state) {
    const Machine* m = state.active_machine_record();
    // No machine, a negative time and NaN all give 0.
    return m && m->tool_change_s > 0.0f ? m->tool_change_s : 0.0f;
}

float horizontal_distance(Vec3 a, Vec3 b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A missing frame matches nothing, not even another missing one.
bool same_owner(const std::optional<TiltFrame>& a, const std::optional<TiltFrame>& b) {
    return a && b && a->owner_id == b->owner_id && a->owner_kind == b->owner_kind;
}

} // namespace

std::optional<CycleEstimate> estimate_cycle_time(const AppStateRes& state) {
    const MeasuringPlan plan = build_plan_points(state);
    if (plan.points.empty()) return std::nullopt;

    const float approach = state.params.approach;
    const float safe_z = plan_safe_height(state);
    const bool single_pass = state.params.hole_pass_mode == "single";

    CycleEstimate estimate;
    std::vector<TimedPoint> timed;
    for (const ProbePoint& p : plan.points) {
        Result<Vec3> a = approach_position(p, approach);
        Result<Vec3> q = retreat_position(p, approach);
        Result<std::vector<Vec3>> exit = exit_path_points(p, approach, safe_z);
        if (!a || !q || !exit) {
            // The path then joins the neighbours of the dropped point directly. If every point
            // drops out, the caller still gets an estimate, with zero touches and this count.
            estimate.left_out_points += 1;
            continue;
        }
        timed.push_back({&p, *a, *q, std::move(*exit), point_tilt_frame(state.params.frame_mode, p, state.groups)});
    }

    float rapid = 0.0f;
    float probing = 0.0f;
    Vec3 end;  // where the previous point's path ended
    std::optional<TiltFrame> previous_frame;
    for (std::size_t k = 0; k < timed.size(); ++k) {
        const TimedPoint& p = timed[k];
        // Only a turn into a frame counts. For points with owners A, A, none, A the count is 2:
        // one at the first point and one at the last, since the point without a frame resets
        // previous_frame.
        if (p.frame && !same_owner(previous_frame, p.frame)) estimate.rotation_count += 1;
        previous_frame = p.frame;

        const Vec3 pos = to_vec3(p.point->pos);
        if (k == 0) {
            // No earlier position is known, so only the descent from the safe height is counted.
            rapid += std::fabs(safe_z - p.approach.z);
        } else if (single_pass && measured_in_one_pass(*timed[k - 1].point, *p.point)) {
            rapid += length(p.approach - end);
        } else {
            // Up, across and down: from z 5 to an approach at z 10, with safe height 50 and 30 mm
            // sideways, this adds 45 + 30 + 40 = 115 mm.
            rapid += std::fabs(safe_z - end.z) + horizontal_distance(end, p.approach) + std::fabs(p.approach.z - safe_z);
        }
        rapid += length(p.retreat - pos);

        // Must be the same test the next round uses for its direct move. When it holds, the exit
        // path is skipped and `end` stays at the retreat point, where that move starts.
        const bool stays_in_hole = k + 1 < timed.size() && single_pass && measured_in_one_pass(*p.point, *timed[k + 1].point);
        end = p.retreat;
        if (!stays_in_hole && !p.exit.empty()) {
            rapid += length(p.exit.front() - p.retreat);
            for (std::size_t i = 1; i < p.exit.size(); ++i) rapid += length(p.exit[i] - p.exit[i - 1]);
            end = p.exit.back();
        }
        probing += length(pos - p.approach);
    }

    const float probe_feed = state.params.probe_f > 1.0f ? state.params.probe_f : 1.0f;
    estimate.touch_count = timed.size();
    estimate.rapid_mm = rapid;
    estimate.probe_mm = probing;
    // Feeds are per minute, hence the factor 60: 300 mm at 600 mm/min takes 30 s.
    estimate.total_s = tool_change_seconds(state) + static_cast<float>(estimate.touch_count) * seconds_per_touch +
                       60.0f * probing / probe_feed + 60.0f * rapid / rapid_feed(state) +
                       static_cast<float>(estimate.rotation_count) * seconds_per_rotation;
    return estimate;
}
