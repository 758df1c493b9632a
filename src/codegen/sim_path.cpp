/*
 * Turns a measuring plan into straight moves of the ball centre in two passes. The first works out
 * each point's approach, contact, retreat and way out, sets refused points aside, and joins the
 * rest into labelled steps, so neighbours are chosen among the points that survived. The second
 * walks the finished list and inserts reference moves where the tool orientation changes. It finds
 * a step's orientation through the point id the first pass stored in it, so the passes have to run
 * in that order, as prepare_plan_path does.
 */
#include "codegen/sim_path.h"

#include "app/app_state.h"
#include "basics/number_text.h"
#include "codegen/model_distance.h"
#include "codegen/touch_block.h"
#include "plan/derived_data.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/plan_order.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// Everything the path needs of one point, computed once so that a refused point can be left out
// before the neighbours decide how they join up.
struct PointPath {
    const ProbePoint* point = nullptr;
    std::uint64_t number = 0;  // 1-based plan number shown in labels
    Vec3 approach;
    Vec3 contact;  // ball centre at contact
    Vec3 retreat;
    std::vector<Vec3> exit;  // never empty; the last one is the top of the way out
};

// The first of the three positions that is refused ends the work on this point, and its error is
// wrapped with the plan number. The way out is computed from the point itself, before any aiming,
// so both returns below share it; aiming changes just the approach, contact and retreat.
Result<PointPath> point_path(const ProbePoint& p, std::uint64_t number, float approach_distance, float safe_z,
                             float ball_radius, bool untilted, bool bends_in_z) {
    Result<Vec3> approach = approach_position(p, approach_distance);
    if (!approach) return fail(path_refusal_text(number, approach.error()));
    Result<Vec3> retreat = retreat_position(p, approach_distance);
    if (!retreat) return fail(path_refusal_text(number, retreat.error()));
    Result<std::vector<Vec3>> exit = exit_path_points(p, approach_distance, safe_z);
    if (!exit) return fail(path_refusal_text(number, exit.error()));
    // An inclined or bent face outside a tilted plane is probed as the program probes it: the ball's
    // centre runs the aimed touch, so the ball meets the face at the point.
    const TouchPositions aimed = untilted ? aimed_at_face({to_vec3(p.pos), *approach, *retreat}, p, ball_radius, bends_in_z)
                                          : TouchPositions{};
    // A tilted point gets a default TouchPositions with no face normal, so it falls through to the
    // plain positions, as does an untilted face that aimed_at_face leaves without a normal.
    if (aimed.face_normal) {
        const TouchPositions centres = ball_centres(aimed, ball_radius);
        return PointPath{&p, number, centres.approach, centres.surface, centres.retract, std::move(*exit)};
    }
    return PointPath{&p, number, *approach, approach_clearance_point(p, ball_radius).point, *retreat, std::move(*exit)};
}

SimStep step(const PointPath& p, std::string label, Vec3 target, SimStepKind kind) {
    return SimStep{p.point->id, std::nullopt, std::move(label), target, kind};
}

// The exit list is stored in the order of leaving, so entering reads it backwards. With exits e0,
// e1, e2 the entry goes e2, e1, e0, approach, and the way out after the retract goes e0, e1, e2.
// The last element is the Position step and the others are Transit steps; a list of one has no
// transit at all.
void append_point_steps(std::vector<SimStep>& steps, const PointPath& p, bool enter_from_safe_height,
                        bool leave_to_safe_height) {
    const std::uint64_t n = p.number;
    // Unsigned subtraction: it relies on the exit list holding at least one element, otherwise the
    // count would wrap round to a huge number.
    const std::size_t mouth_passes = p.exit.size() - 1;
    if (enter_from_safe_height) {
        steps.push_back(step(p, fmt::format("#{} güvenli Z [{}]", n, p.point->dir_mode), p.exit.back(),
                             SimStepKind::Position));
        // The test happens before the decrement, so the unsigned index runs from mouth_passes - 1
        // down to 0 and stops without wrapping.
        for (std::size_t k = mouth_passes; k-- > 0;) {
            steps.push_back(step(p, fmt::format("#{} delik ağzından geçiş", n), p.exit[k], SimStepKind::Transit));
        }
    }
    steps.push_back(step(p, fmt::format("#{} yaklaşma", n), p.approach, SimStepKind::Approach));
    const Vec3 pos = to_vec3(p.point->pos);
    // The label shows the plan's surface point, while the target is the ball centre at contact, so
    // the two coordinates differ.
    steps.push_back(step(p,
                         fmt::format("#{} MEAS X{} Y{} Z{}", n, two_decimals_text(pos.x), two_decimals_text(pos.y),
                                     two_decimals_text(pos.z)),
                         p.contact, SimStepKind::Measure));
    steps.push_back(step(p, fmt::format("#{} geri çek", n), p.retreat, SimStepKind::Retract));
    if (leave_to_safe_height) {
        for (std::size_t k = 0; k < mouth_passes; ++k) {
            steps.push_back(step(p, fmt::format("#{} delik ağzından geçiş", n), p.exit[k], SimStepKind::Transit));
        }
        steps.push_back(step(p, fmt::format("#{} güvenli Z'ye çık", n), p.exit.back(), SimStepKind::Position));
    }
}

// --- Z reference moves

struct StepFrame {
    // When this is false the remaining fields hold defaults and must not be compared; callers test
    // it before same_owner.
    bool tilted = false;
    std::uint64_t owner_id = 0;
    TiltOwner owner_kind = TiltOwner::Branch;
    Vec3 tool_axis;  // unit length, or zero
};

// A step without a point id, with an id not found among the state's points, or whose point has no
// tilt frame counts as untilted.
StepFrame frame_of(const SimStep& s, const AppStateRes& state) {
    if (state.points.empty() || !s.point_id) return {};
    const ProbePoint* point = first_point(state.points, *s.point_id);
    if (!point) return {};
    const std::optional<TiltFrame> frame = point_tilt_frame(state.params.frame_mode, *point, state.groups);
    if (!frame) return {};
    return {true, frame->owner_id, frame->owner_kind, normalized_or_zero(frame->axis)};
}

// Ids are compared together with the owner kind, so equal numbers of two different kinds do not
// merge into one frame. The axes are not compared.
bool same_owner(const StepFrame& a, const StepFrame& b) {
    return a.owner_id == b.owner_id && a.owner_kind == b.owner_kind;
}

SimStep z_reference(std::optional<std::uint64_t> point_id, const char* label, Vec3 target) {
    return SimStep{point_id, std::nullopt, label, target, SimStepKind::ZReference};
}

} // namespace

// Both feature ids must be present before they are compared, so two ring points without a feature
// do not count as one hole.
bool measured_in_one_pass(const ProbePoint& a, const ProbePoint& b) {
    return a.hole_ring && b.hole_ring && a.feature_id && b.feature_id && *a.feature_id == *b.feature_id &&
           a.exit_axis && b.exit_axis;
}

SimPath build_sim_path(const std::vector<ProbePoint>& points, float approach_distance, float safe_z, bool single_pass,
                       float ball_radius, const PlaneOutput& planes, const std::vector<std::uint64_t>& bent_side_touches) {
    // Stands in when the plane output carries no groups, which is the default, so the lookup below
    // has a list to read.
    static const std::vector<PointGroup> no_groups;
    SimPath path;
    std::vector<PointPath> included;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool untilted = !point_tilt_frame(planes.frame_mode, points[i], planes.groups ? *planes.groups : no_groups);
        // Numbers come from the position in the plan, not among the kept points: if the second of
        // three is refused, the labels read #1 and #3.
        Result<PointPath> p = point_path(points[i], i + 1, approach_distance, safe_z, ball_radius, untilted,
                                         is_bent_side_touch(bent_side_touches, points[i]));
        if (p) {
            included.push_back(std::move(*p));
        } else {
            path.refusals.push_back(p.error());
        }
    }
    // The front element is read next, so an empty list has to leave here; the collected refusals
    // still go back to the caller.
    if (included.empty()) return path;

    const PointPath& first = included.front();
    // The first point has no predecessor and is therefore entered from the safe height too, so the
    // path opens with two Position steps at the same place.
    path.steps.push_back(step(first, "Başlangıç güvenli konum", first.exit.back(), SimStepKind::Position));
    for (std::size_t i = 0; i < included.size(); ++i) {
        const PointPath& p = included[i];
        const PointPath* previous = i > 0 ? &included[i - 1] : nullptr;
        const PointPath* next = i + 1 < included.size() ? &included[i + 1] : nullptr;
        if (previous) {
            Result<std::vector<Vec3>> transit =
                branch_transit_points(*previous->point, *p.point, approach_distance, safe_z);
            // Both exit paths were computed above, so the transit cannot be refused here.
            for (const Vec3& t : transit ? *transit : std::vector<Vec3>{}) {
                path.steps.push_back(step(p, fmt::format("#{} dallar arası güvenli geçiş", p.number), t,
                                          SimStepKind::Transit));
            }
        }
        // In a single-pass run of ring points 1, 2 and 3, point 1 enters but does not leave, point
        // 2 does neither, and point 3 only leaves. Both flags use the same pair test, so a skipped
        // way out is matched by a skipped entry at the next point.
        const bool enter = !(single_pass && previous && measured_in_one_pass(*previous->point, *p.point));
        const bool leave = !(single_pass && next && measured_in_one_pass(*p.point, *next->point));
        append_point_steps(path.steps, p, enter, leave);
    }
    return path;
}

std::vector<SimStep> add_z_reference_steps(std::vector<SimStep> steps, const AppStateRes& state) {
    const std::string& mode = state.params.frame_mode;
    if ((mode != "tcp" && mode != "cycle800") || steps.empty()) return steps;

    // The stand-off d is 0.6 of the model's largest extent but at least 60: an extent of 200 gives
    // 120, an extent of 50 gives 60. Without a model the extent counts as 100.
    const float extent = state.mesh ? model_largest_extent(*state.mesh) : 100.0f;
    const float d = std::max(0.6f * extent, 60.0f);
    const float z_ref = plan_safe_height(state) + d;

    std::vector<SimStep> out;
    out.reserve(steps.size() + 8);
    // Points into the input list, which the loop does not change, so the growth of the output list
    // cannot invalidate it.
    const SimStep* previous = nullptr;
    StepFrame previous_frame;
    for (const SimStep& s : steps) {
        const StepFrame frame = frame_of(s, state);
        // Leaving a frame backs off by d along the old tool axis from the last target. Going from
        // one tilted frame to another gives this move and then the entry along the new axis.
        if (previous && previous_frame.tilted && (!frame.tilted || !same_owner(previous_frame, frame))) {
            out.push_back(z_reference(previous->point_id, "Z referans (döndürme sonrası)",
                                      previous->target + previous_frame.tool_axis * d));
        }
        // Entering a frame from an untilted step first rises straight above the last target, then
        // starts d away from the new target along the new axis. If the very first step is tilted,
        // just the second of these is written.
        if (frame.tilted && (!previous || !previous_frame.tilted || !same_owner(previous_frame, frame))) {
            if (previous && !previous_frame.tilted) {
                const Vec3 p = previous->target;
                out.push_back(z_reference(previous->point_id, "Z referans (döndürme öncesi)",
                                          {p.x, p.y, std::max(z_ref, p.z)}));
            }
            out.push_back(z_reference(s.point_id, "döndürme: Z referanstan giriş", s.target + frame.tool_axis * d));
        }
        // Back in three axes, the move goes above the coming target; the max keeps it from ending
        // below a target that is already higher than the reference height.
        if (!frame.tilted && previous && previous_frame.tilted) {
            out.push_back(z_reference(s.point_id, "Z referans (3 eksen)", {s.target.x, s.target.y, std::max(z_ref, s.target.z)}));
        }
        out.push_back(s);
        previous = &s;
        previous_frame = frame;
    }
    // A path that ends inside a frame has no following step to trigger the back-off, so it is
    // added here.
    if (previous && previous_frame.tilted) {
        out.push_back(z_reference(previous->point_id, "Z referans (döndürme sonrası)",
                                  previous->target + previous_frame.tool_axis * d));
    }
    return out;
}

float effective_ball_radius(const AppStateRes& state) {
    // The comparison is also false for NaN, so that gives 1.5 as well.
    return state.ball_radius > 0.01f ? state.ball_radius : 1.5f;
}

float plan_safe_height(const AppStateRes& state) {
    const float top = state.mesh ? state.mesh->aabb_max.z : 0.0f;
    // With the model's top at 40, an approach of 5 gives 50 and an approach of 25 gives 65.
    return max_keep_number(state.params.approach, 10.0f) + top;
}

std::vector<std::uint64_t> bent_side_touches(const AppStateRes& state, const std::vector<ProbePoint>& points) {
    std::vector<std::uint64_t> ids;
    if (!state.mesh || state.mesh->triangles.empty()) return ids;
    const float ball_radius = effective_ball_radius(state);
    for (const ProbePoint& p : points) {
        // The id test comes first, so a repeated id is listed once and the mesh is not examined
        // again for it.
        if (!is_bent_side_touch(ids, p) && side_face_bends_in_z(*state.mesh, p, ball_radius)) ids.push_back(p.id);
    }
    return ids;
}

bool is_bent_side_touch(const std::vector<std::uint64_t>& ids, const ProbePoint& point) {
    return std::find(ids.begin(), ids.end(), point.id) != ids.end();
}

SimPath prepare_plan_path(const AppStateRes& state) {
    const MeasuringPlan plan = build_plan_points(state);
    // The plane output borrows the mode text and the groups from the state, which outlives the
    // call.
    SimPath path = build_sim_path(plan.points, state.params.approach, plan_safe_height(state),
                                  state.params.hole_pass_mode == "single", effective_ball_radius(state),
                                  {state.params.frame_mode, &state.groups}, bent_side_touches(state, plan.points));
    path.steps = add_z_reference_steps(std::move(path.steps), state);
    return path;
}
