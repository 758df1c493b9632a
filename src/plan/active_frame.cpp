/*
 * Resolves the selection to a tilted plane in two steps. The selection is first reduced to the id
 * of one anchor point, and the measuring plan is built to find the tilt of that point. Only when
 * the plan does not hold the anchor, or there is none, does a selected branch supply its own pivot
 * and axis. Both ways end in the same helper, which turns an angle pair into axes for the active
 * machine.
 */
#include "plan/active_frame.h"

#include "app/app_state.h"
#include "plan/plan_lookup.h"
#include "plan/plan_order.h"
#include "plan/tilt_rotation.h"

namespace {

// The numbers are compared with Selection::kind, so they must match what the code setting the
// selection stores there.
enum SelectionKind : std::uint8_t { Point = 0, Circle = 1, Cylinder = 2, Sphere = 3, Plane = 4, Width = 5, Branch = 6 };

// An unknown id and a feature without points both give nothing, so the caller cannot tell them
// apart.
template <typename Feature>
std::optional<std::uint64_t> first_point_of_feature(const std::vector<Feature>& features, std::uint64_t id) {
    for (const Feature& f : features) {
        if (f.id != id) continue;
        if (f.point_ids.empty()) return std::nullopt;
        return f.point_ids.front();
    }
    return std::nullopt;
}

std::optional<std::uint64_t> anchor_point_id(const AppStateRes& s, const Selection& selection) {
    switch (selection.kind) {
    // Returned unchecked; an id that no longer exists is caught later, when the plan is searched
    // for it.
    case Point: return selection.id;
    case Circle: return first_point_of_feature(s.circles, selection.id);
    case Cylinder: return first_point_of_feature(s.cylinders, selection.id);
    case Sphere: return first_point_of_feature(s.spheres, selection.id);
    case Plane: return first_point_of_feature(s.planes, selection.id);
    case Width: return first_point_of_feature(s.widths, selection.id);
    case Branch:
        // Takes the first match in the order of the stored points, which need not be the order of
        // the plan.
        for (const ProbePoint& p : s.points) {
            if (p.branch_id == selection.id) return p.id;
        }
        return std::nullopt;
    default: return std::nullopt;
    }
}

struct FrameMode {
    std::string mode;
    bool rotation_output = true;
};

// Without rotation output the frame is still shown, as the cycle800 plane it would be.
FrameMode effective_frame_mode(const AppParams& params) {
    // The replaced mode makes the tilt calculation yield angles, and the false flag travels beside
    // it to tell that they are not output.
    if (params.frame_mode == "none") return {"cycle800", false};
    return {params.frame_mode, true};
}

// Fills only the geometry; the three flags keep their false defaults until the caller sets them.
// The machine may be null and is passed on as it is.
ActiveFrame frame_of(const Machine* machine, Vec3 origin, float angle_a, float angle_b) {
    const TiltAxes axes = tilt_axes_for_control(machine, angle_a, angle_b);
    ActiveFrame frame;
    frame.origin = origin;
    frame.x_axis = axes.x_axis;
    frame.y_axis = axes.y_axis;
    frame.z_axis = axes.z_axis;
    frame.angle_a = angle_a;
    frame.angle_b = angle_b;
    return frame;
}

// The frame of a plan point: nullopt inside when the point is measured untilted; outer nullopt
// when the point is not in the plan at all.
std::optional<std::optional<ActiveFrame>> frame_of_plan_point(const AppStateRes& s, std::uint64_t anchor,
                                                              const FrameMode& mode, const Machine* machine) {
    const MeasuringPlan plan = build_plan_points(s);
    for (std::size_t i = 0; i < plan.points.size(); ++i) {
        if (plan.points[i].id != anchor) continue;
        // The result runs parallel to plan.points, hence the index i. It is computed for the whole
        // plan, but at most once, as the loop returns after this match.
        const std::optional<PointTilt> tilt = point_tilt_angles(mode.mode, plan.points, s.groups)[i];
        // The inner optional is spelled out because a plain std::nullopt would make the outer one
        // empty and wrongly say that the point is not in the plan.
        if (!tilt) return std::optional<ActiveFrame>{};
        ActiveFrame frame = frame_of(machine, tilt->pivot, tilt->angle_a, tilt->angle_b);
        const ProbePoint& point = plan.points[i];
        const PointGroup* branch = point.branch_id ? first_branch(s.groups, *point.branch_id) : nullptr;
        frame.branch_frame = branch && is_five_axis_frame_branch(*branch);
        frame.rotation_output = mode.rotation_output;
        frame.tcp = tilt->tcp;
        return std::optional<ActiveFrame>{frame};
    }
    return std::nullopt;
}

std::optional<ActiveFrame> frame_of_branch(const AppStateRes& s, std::uint64_t branch_id, const FrameMode& mode,
                                           const Machine* machine) {
    const PointGroup* branch = first_branch(s.groups, branch_id);
    // Has to precede the dereferences of frame_axis and frame_pivot below, which rely on this
    // check.
    if (!branch || branch->purpose == "wcs" || !is_five_axis_frame_branch(*branch)) return std::nullopt;
    const Vec3 axis = normalized_or_zero(to_vec3(*branch->frame_axis));
    // An axis of zero length has no direction to derive angles from; (0, 0, 5) passes as (0, 0,
    // 1).
    if (axis == Vec3{}) return std::nullopt;
    const TiltAngles angles = axis_tilt_angles(axis);
    ActiveFrame frame = frame_of(machine, to_vec3(*branch->frame_pivot), angles.angle_a, angles.angle_b);
    frame.branch_frame = true;
    frame.rotation_output = mode.rotation_output;
    frame.tcp = mode.mode == "tcp";
    return frame;
}

}  // namespace

// The pointer refers into state.machines and is valid only until that list changes. With two
// machines, index 2 already gives nullptr.
const Machine* active_machine_of(const AppStateRes& state) {
    if (!state.active_machine || *state.active_machine >= state.machines.size()) return nullptr;
    return &state.machines[*state.active_machine];
}

std::optional<ActiveFrame> resolve_active_frame(const AppStateRes& s) {
    if (!s.selection) return std::nullopt;
    const FrameMode mode = effective_frame_mode(s.params);
    const Machine* machine = active_machine_of(s);
    if (const std::optional<std::uint64_t> anchor = anchor_point_id(s, *s.selection)) {
        // Returns even an empty inner value: a point measured untilted ends the search, and the
        // branch's own frame is not tried.
        if (auto measured = frame_of_plan_point(s, *anchor, mode, machine)) return *measured;
    }
    if (s.selection->kind != Branch) return std::nullopt;
    return frame_of_branch(s, s.selection->id, mode, machine);
}
