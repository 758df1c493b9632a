/*
 * Turns the fitted primitive held in the wizard state into measuring points plus one feature
 * record. apply_feature_wizard takes the fit out of the state, and std::visit sends it to the
 * plane, cylinder or sphere path. Each path first validates the geometry, computes its points and
 * asks the active branch for refusals, and only then takes the undo step and the ids. Planes and
 * spheres share add_surface_points, while cylinders run the same order of steps themselves because
 * they also need exit and ring data. Refusals before the undo step leave the points, the feature
 * lists and the id counters as they were.
 */
#include "plan_ops/feature_wizard.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "bvh/model_queries.h"
#include "codegen/sim_path.h"
#include "plan/derived_data.h"
#include "plan/new_points.h"
#include "plan/plan_lookup.h"
#include "plan/wcs_method_choice.h"
#include "plan_ops/plan_edit.h"
#include "plan_ops/ring_geometry.h"
#include "plan_ops/sphere_points.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

constexpr float kFullWallSweep = 6.1131854f;  // 350.26°: anything wider is measured as a full ring

// A planned touch before it has an id: where the surface is touched and the surface normal there.
struct NewPoint {
    Vec3 position;
    Vec3 normal;
};

// Where new points will go. Both members stay empty without an active branch, and the points then
// get no branch id. The branch pointer is borrowed from the state's groups, so use it only while
// that list is unchanged.
struct Target {
    const PointGroup* branch = nullptr;        // the active branch, when it exists
    std::optional<Vec3> frame_axis;            // of a 5-axis branch with a frame
};

Target target_of(const AppStateRes& state) {
    Target target;
    if (state.active_group) target.branch = first_branch(state.groups, *state.active_group);
    // The frame axis counts only in a branch whose axis mode is "5" and that has a frame; in other
    // cases frame_axis stays empty and the points get no tool-axis exit.
    if (target.branch && target.branch->axis_mode == "5" && target.branch->frame_axis) {
        target.frame_axis = to_vec3(*target.branch->frame_axis);
    }
    return target;
}

void log_unusable(AppStateRes& state) {
    log_message(state, "✗ Algılanan özelliğin yönü ya da ölçüsü geçersiz; nokta eklenmedi.", LogLevel::Error);
}

// Ids for a feature and `count` points, taken only when all are available.
struct Ids {
    std::uint64_t feature = 0;
    std::vector<std::uint64_t> points;
};
std::optional<Ids> take_ids(AppStateRes& state, std::size_t count) {
    // The counting runs on copies of both counters, which are written back only at the end. With 4
    // points wanted and 3 ids left, the function fails and neither counter has moved.
    std::uint64_t next_point = state.next_id;
    std::uint64_t next_feature = state.next_feature_id;
    Ids ids;
    const std::optional<std::uint64_t> feature = take_next_id(next_feature);
    for (std::size_t i = 0; feature && i < count; ++i) {
        const std::optional<std::uint64_t> id = take_next_id(next_point);
        if (!id) break;
        ids.points.push_back(*id);
    }
    // This one test covers both failures: without a feature id the loop never ran, and with too
    // few point ids it stopped early.
    if (!feature || ids.points.size() != count) {
        log_message(state, "✗ Nokta eklenemedi: nokta numaraları tükendi.", LogLevel::Error);
        return std::nullopt;
    }
    ids.feature = *feature;
    state.next_id = next_point;
    state.next_feature_id = next_feature;
    return ids;
}

// Takes the undo step and the ids of a new feature with `count` points; nothing, and no step, when
// the ids have run out.
std::optional<Ids> begin_feature(AppStateRes& state, std::size_t count) {
    push_undo(state);
    std::optional<Ids> ids = take_ids(state, count);
    // Nothing was added, so the step just taken is withdrawn; otherwise the user would have an
    // undo that changes nothing.
    if (!ids) roll_back_push(state);
    return ids;
}

// Defaults shared by all three feature kinds: approach and retract both follow the normal, and the
// point is not part of a ring. The cylinder path sets hole_ring again afterwards.
ProbePoint new_point(std::uint64_t id, const NewPoint& at, std::uint64_t feature_id, const Target& target) {
    ProbePoint p;
    p.id = id;
    p.pos = to_xyz(at.position);
    p.normal = to_xyz(at.normal);
    p.dir_mode = "normal";
    p.retract_dir_mode = "normal";
    p.feature_id = feature_id;
    if (target.branch) p.branch_id = target.branch->id;
    p.hole_ring = false;
    return p;
}

// Plane and sphere points: leave along the branch's tool axis in a 5-axis branch with a frame.
std::vector<ProbePoint> surface_points(const AppStateRes& state, const Ids& ids, const std::vector<NewPoint>& at,
                                       const Target& target) {
    std::vector<ProbePoint> points;
    for (std::size_t i = 0; i < at.size(); ++i) {
        // ids.points and at run in parallel, so the caller must have taken exactly one id per
        // planned point.
        ProbePoint p = new_point(ids.points[i], at[i], ids.feature, target);
        if (target.frame_axis) {
            // When no exit can be derived for a point, it keeps the plain retract along its
            // normal, so points of one feature may differ in this.
            if (const std::optional<ExitAxis> exit = derive_exit_axis(state, at[i].position, at[i].normal, *target.frame_axis)) {
                p.exit_axis = to_xyz(exit->axis);
                p.exit_dist = exit->distance;
                p.axial_safe = true;
            }
        }
        points.push_back(std::move(p));
    }
    return points;
}

struct NewFeature {
    std::uint64_t id = 0;
    std::string name;  // the kind word and the raised feature counter: "Düzlem 1" for id 0
    std::vector<std::uint64_t> point_ids;
};

// Two points closer than this would touch the same spot twice.
constexpr float kSameSpot = 0.01f;

// The first pair of points that would touch one spot: a plane circle pulled in onto a face too small
// for it ends up with several points where the face is left.
bool has_shared_spot(const std::vector<NewPoint>& at) {
    for (std::size_t i = 0; i < at.size(); ++i) {
        for (std::size_t j = i + 1; j < at.size(); ++j) {
            const Vec3 d = at[i].position - at[j].position;
            // Squared lengths are compared to save the root: the limit is 0.01 × 0.01 = 0.0001
            // mm². Testing each pair is cheap here, as the wizard's 64 points at most give 2016
            // pairs.
            if (dot(d, d) < kSameSpot * kSameSpot) return true;
        }
    }
    return false;
}

// Appends the points of a new plane or sphere feature after its undo step. Like single points, the
// probing directions must suit the active branch (a work-offset branch measures each axis once).
std::optional<NewFeature> add_surface_points(AppStateRes& state, const std::vector<NewPoint>& at, std::string_view kind) {
    const Target target = target_of(state);
    if (target.branch) {
        // Both refusals are asked for before the undo step, so a refused feature leaves no step
        // behind. The method name is passed empty because planes and spheres are neither hole nor
        // boss.
        std::optional<std::string> refusal = chosen_method_refusal(state, target.branch->id, {});
        if (!refusal) refusal = check_feature_into_branch(state, target.branch->id);
        if (refusal) {
            log_message(state, std::move(*refusal), LogLevel::Warning);
            return std::nullopt;
        }
    }
    const std::optional<Ids> ids = begin_feature(state, at.size());
    if (!ids) return std::nullopt;
    const std::vector<ProbePoint> points = surface_points(state, *ids, at, target);
    // The old size marks where the new points begin, so it has to be read before the insert;
    // list_points_in_branches gets it as its start.
    const std::size_t first_new = state.points.size();
    state.points.insert(state.points.end(), points.begin(), points.end());
    list_points_in_branches(state, first_new);
    // The caller still has to append the feature record itself; that belongs to the undo step
    // taken here, so no second one is needed.
    return NewFeature{ids->feature, fmt::format("{} {}", kind, state.next_feature_id), ids->points};
}

Float3 float3(Vec3 v) { return {v.x, v.y, v.z}; }

// Within 1 mm of the model's surface (the tree's nearest-triangle query; every triangle when the
// tree was not built for this mesh).
bool near_model(const LoadedMesh& mesh, Vec3 point) {
    if (has_matching_bvh(mesh)) {
        // The query is given the same 1 mm limit, so an empty answer means that no triangle is
        // near enough.
        const std::optional<BvhClosestPoint> nearest = bvh_closest_point(*mesh.bvh, mesh.triangles, point, 1.0f);
        return nearest && nearest->distance * nearest->distance < 1.0f;
    }
    return std::any_of(mesh.triangles.begin(), mesh.triangles.end(), [&](const Triangle& t) {
        const Vec3 d = closest_point_on_triangle(point, t[0], t[1], t[2]) - point;
        return dot(d, d) < 1.0f;
    });
}

// How far from the plane point the circle point can go along d and stay on the face.
float distance_on_face(const AppStateRes& state, Vec3 centre, Vec3 d, float radius) {
    // Without a model there is no face to stay on, so the full radius stands. It also stands when
    // the outer point already lies near the surface, which saves the search.
    if (!state.mesh || near_model(*state.mesh, centre + d * radius)) return radius;
    // Bisection between a distance taken as on the face (0, the plane point itself) and one known
    // to be off it. Take a flat face ending 6 mm away with nothing beyond, and radius 10: 5 is on,
    // 7.5 off, 6.25 on, 6.875 on, 7.1875 off, closing in on 7 because near_model allows 1 mm of
    // overhang. Ten halvings narrow 10 mm to about 0.01 mm.
    float on = 0.0f;
    float off = radius;
    for (int step = 0; step < 10; ++step) {
        const float middle = 0.5f * (on + off);
        (near_model(*state.mesh, centre + d * middle) ? on : off) = middle;
    }
    // The inner end is returned, so the result is a distance that passed the test, or 0 when none
    // did.
    return on;
}

bool apply_plane(AppStateRes& state, const FitPlane& plane) {
    const Vec3 n = normalized_or_zero(plane.normal);
    // A normal without usable direction comes back as the zero vector, which would give no plane
    // to lay the circle in.
    if (n == Vec3{} || !is_finite(plane.point)) {
        log_unusable(state);
        return false;
    }
    const std::uint64_t count = wizard_points(state);
    const float radius = wizard_spread(state);
    const RingBasis basis = ring_basis(n);
    std::vector<NewPoint> at;
    for (std::uint64_t k = 0; k < count; ++k) {
        // Equal steps around the circle: 4 points lie at 0°, 90°, 180° and 270°. The count is at
        // least 3 here, so the division is sound.
        const float theta = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(count);
        const Vec3 d = basis.u * std::cos(theta) + basis.v * std::sin(theta);
        // Each point is pulled in on its own, so near an edge the circle becomes uneven while the
        // other points keep the full radius. All points share the plane's normal.
        at.push_back({plane.point + d * distance_on_face(state, plane.point, d, radius), n});
    }
    // This must come before add_surface_points, which changes the plan. Directions that were all
    // pulled in to 0 would put their points on the plane point itself.
    if (has_shared_spot(at)) {
        log_message(state,
                    fmt::format("⚠ Düzlem yüzeyi {} nokta için çok küçük: bazı noktalar aynı yere düşerdi. Yayılma "
                                "yarıçapını ya da nokta sayısını küçültün.",
                                count),
                    LogLevel::Warning);
        return false;
    }
    const std::optional<NewFeature> created = add_surface_points(state, at, "Düzlem");
    if (!created) return false;
    PlaneFeature feature;
    feature.id = created->id;
    feature.name = created->name;
    feature.point = float3(plane.point);
    feature.normal = float3(n);
    feature.point_count = count;
    feature.point_ids = created->point_ids;
    // The message needs the name, so it is written before the record is moved into the list.
    log_message(state, fmt::format("{} — {} nokta", feature.name, count), LogLevel::Success);
    state.planes.push_back(std::move(feature));
    return true;
}

bool apply_sphere(AppStateRes& state, const FitSphere& sphere) {
    // Written as a negated "greater than", the radius test also rejects a value that is not a
    // number.
    if (!is_finite(sphere.center) || !(sphere.radius > 0.0f && std::isfinite(sphere.radius))) {
        log_unusable(state);
        return false;
    }
    const std::uint64_t wanted = std::max<std::uint64_t>(3, wizard_points(state));
    // A null mesh tells sphere_touch_points that no model is loaded.
    const LoadedMesh* mesh = state.mesh ? &*state.mesh : nullptr;
    std::vector<NewPoint> at;
    for (const SphereTouch& t : sphere_touch_points(mesh, sphere.center, sphere.radius, wanted, effective_ball_radius(state))) {
        at.push_back({t.position, t.normal});
    }
    // The touch search may return fewer points than wanted. Three or more are accepted, fewer are
    // refused before the plan is changed.
    if (at.size() < 3) {
        log_message(state,
                    fmt::format("⚠ Küre oluşturulmadı: yüzeyinde yalnız {} nokta malzemenin dışından dokunulabilir (en "
                                "az 3) — noktalar modelin dışına ya da malzemeye düşerdi.",
                                at.size()),
                    LogLevel::Warning);
        return false;
    }
    // The record keeps the number of points really placed, not the number asked for: 8 wanted and
    // 5 reachable gives a count of 5.
    const std::uint64_t count = at.size();
    const std::optional<NewFeature> created = add_surface_points(state, at, "Küre");
    if (!created) return false;
    SphereFeature feature;
    feature.id = created->id;
    feature.name = created->name;
    feature.center = float3(sphere.center);
    feature.radius = sphere.radius;
    feature.point_count = count;
    feature.point_ids = created->point_ids;
    log_message(state, fmt::format("{} — Ø{:.2f}mm, {} nokta", feature.name, 2.0f * sphere.radius, count), LogLevel::Success);
    state.spheres.push_back(std::move(feature));
    return true;
}

// A nearly axis-parallel cylinder is taken as exactly parallel, so its ring is exactly level.
Vec3 snapped_axis(Vec3 axis) {
    // A component of a unit vector is the cosine of the angle to that axis, so 0.966 means within
    // about 15°. For example (0.1, 0, -0.995) becomes (0, 0, -1), with the sign kept. Two
    // components can't both pass, so the order of the tests doesn't matter. A zero axis falls
    // through unchanged for the caller to reject.
    const Vec3 a = normalized_or_zero(axis);
    if (std::fabs(a.x) > 0.966f) return {std::copysign(1.0f, a.x), 0, 0};
    if (std::fabs(a.y) > 0.966f) return {0, std::copysign(1.0f, a.y), 0};
    if (std::fabs(a.z) > 0.966f) return {0, 0, std::copysign(1.0f, a.z)};
    return a;
}

// Works in a fixed order: validate, place the ring, ask the branch, look for the hole's exit, and
// only then take the undo step and ids. Keep new refusals above begin_feature, because a later
// return would leave a step and used ids without a feature.
bool apply_cylinder(AppStateRes& state, const FitCylinder& cylinder) {
    const Vec3 axis = snapped_axis(cylinder.axis_dir);
    if (axis == Vec3{} || !is_finite(cylinder.axis_point) || !(cylinder.radius > 0.0f && std::isfinite(cylinder.radius))) {
        log_unusable(state);
        return false;
    }
    const bool is_hole = state.wizard_hole;
    const std::uint64_t count = wizard_points(state);
    const std::optional<CoverageArc> arc = partial_arc(cylinder);
    // place_ring gets the snapped axis and, for a partial wall, the arc that limits where points
    // may lie. It can refuse; its error text goes to the user as it is.
    Result<RingPlacement> placed = place_ring(state, {cylinder.axis_point, axis, cylinder.radius, is_hole, count,
                                                      state.wizard_start_angle, state.wizard_height_offset, arc});
    if (!placed) {
        log_message(state, placed.error(), LogLevel::Error);
        return false;
    }
    const RingPlacement& ring = *placed;
    const Target target = target_of(state);
    if (target.branch) {
        // Unlike planes and spheres, a cylinder names its method, since the branch's chosen method
        // may suit a hole but not a pin.
        std::optional<std::string> refusal = chosen_method_refusal(state, target.branch->id, is_hole ? "hole" : "boss");
        if (!refusal) refusal = check_feature_into_branch(state, target.branch->id);
        if (refusal) {
            log_message(state, std::move(*refusal), LogLevel::Warning);
            return false;
        }
    }
    // Stays empty for a pin. An empty exit on a hole is no refusal: the points are then created
    // without an exit axis, and only a blocked entry stops the feature.
    std::optional<HoleExit> exit;
    if (is_hole) exit = exit_direction_of_hole(state, ring.centre, hole_exit_search_axis(state, ring.normal));
    if (exit && exit->entry_blocked) {
        log_message(state, hole_entry_refusal_text(), LogLevel::Error);
        return false;
    }
    const std::optional<Ids> ids = begin_feature(state, ring.points.size());
    if (!ids) return false;
    // The name reads the counter that begin_feature has just raised, so this line must stay below
    // it.
    const std::string name = fmt::format("Silindir {}", state.next_feature_id);
    if (arc) {
        log_message(state,
                    fmt::format("Kısmi silindir: yüz {:.0f}° yay kaplıyor — {} nokta yayın içine yerleştirildi (tam halka "
                                "yayın dışına nokta koyardı).",
                                arc->sweep * 180.0f / std::numbers::pi_v<float>, count),
                    LogLevel::Info);
    }
    const bool work_offset = target.branch && target.branch->purpose == "wcs";
    std::vector<ProbePoint> points;
    for (std::size_t i = 0; i < ring.points.size(); ++i) {
        ProbePoint p = new_point(ids->points[i], {ring.points[i].position, ring.points[i].normal}, ids->feature, target);
        // Points count as ring points, for pins as well as holes, except in a work-offset branch
        // whose method is "obstructed".
        p.hole_ring = !(work_offset && target.branch->wcs_method == "obstructed");
        if (is_hole) {
            p.ring_center = float3(ring.centre);
            if (exit) {
                p.exit_axis = to_xyz(exit->direction);
                p.exit_dist = exit->free_distance;
                // The exit axis is stored for holes in any branch, but marked axially safe only in
                // a 5-axis branch that has a frame.
                p.axial_safe = target.frame_axis.has_value();
            }
        }
        points.push_back(std::move(p));
    }
    CylinderFeature feature;
    feature.id = ids->feature;
    feature.name = name;
    // The axis point comes from the fit, while the direction is the snapped one and the radius
    // below is the one the ring was placed with.
    feature.axis_point = float3(cylinder.axis_point);
    feature.axis_dir = float3(axis);
    feature.radius = ring.radius;
    feature.is_inner = is_hole;
    feature.point_count = count;
    feature.point_ids = ids->points;
    // Radians to degrees: a half wall of 3.1416 is stored as 180. For a full wall the field keeps
    // its default.
    if (arc) feature.sweep_deg = arc->sweep * 180.0f / std::numbers::pi_v<float>;
    const std::size_t first_new = state.points.size();
    state.points.insert(state.points.end(), points.begin(), points.end());
    list_points_in_branches(state, first_new);
    state.cylinders.push_back(std::move(feature));
    log_message(state, fmt::format("{} — Ø{:.2f}mm, {} nokta, {}", name, 2.0f * ring.radius, count, is_hole ? "delik (iç)" : "pim (dış)"),
                LogLevel::Success);
    // The reach check only warns and runs after the feature exists, so a hole too deep for the
    // stylus is still created. It needs the model and is not made for pins.
    if (is_hole && state.mesh) {
        if (std::optional<std::string> reach = stylus_reach_warning(state, hole_reach_depth(state, ring.centre, exit), 2.0f * ring.radius)) {
            log_message(state, fmt::format("{}: {}", name, *reach), LogLevel::Warning);
        }
    }
    return true;
}

}  // namespace

std::uint64_t wizard_points(const AppStateRes& state) {
    // Zero is tested before the clamp, as clamping alone would turn it into 3 instead of 4. A
    // stored 1 becomes 3 and a stored 90 becomes 64.
    return state.wizard_point_count == 0 ? 4 : std::clamp<std::uint64_t>(state.wizard_point_count, 3, 64);
}

float wizard_spread(const AppStateRes& state) {
    const float r = state.wizard_spread_radius;
    // A radius that is not a number fails the comparison and also gives 10; a small 0.2 is raised
    // to 0.5.
    return r > 0.0f ? std::clamp(r, 0.5f, 500.0f) : 10.0f;
}

std::optional<CoverageArc> partial_arc(const FitCylinder& cylinder) {
    const auto* arc = std::get_if<CoverageArc>(&cylinder.coverage);
    // The negated test treats a sweep that is not a number as a full wall. An arc of 180° (3.14)
    // is partial, one of 355° (6.20) is not.
    if (arc == nullptr || !(arc->sweep < kFullWallSweep)) return std::nullopt;
    return *arc;
}

bool apply_feature_wizard(AppStateRes& state) {
    std::optional<FitPrimitive> primitive;
    // The primitive is copied out first because the reset below destroys the fit. Clearing before
    // applying closes the window on every outcome, including a refusal.
    if (state.wizard_fit) primitive = state.wizard_fit->primitive;
    state.wizard_fit.reset();
    state.feature_wizard_open = false;
    if (!primitive) return false;
    // One overload for each primitive kind; std::visit won't compile if a kind is added to the
    // variant without a matching overload.
    struct Apply {
        AppStateRes& state;
        bool operator()(const FitPlane& plane) const { return apply_plane(state, plane); }
        bool operator()(const FitCylinder& cylinder) const { return apply_cylinder(state, cylinder); }
        bool operator()(const FitSphere& sphere) const { return apply_sphere(state, sphere); }
    };
    return std::visit(Apply{state}, *primitive);
}

void cancel_feature_wizard(AppStateRes& state) {
    state.wizard_fit.reset();
    state.feature_wizard_open = false;
}
