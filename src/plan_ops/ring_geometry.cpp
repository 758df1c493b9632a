/*
 * Turns a hole or pin axis into measuring points by casting rays at the model, and works out by
 * which side and how deep a probe enters a hole. place_ring drives the first half: it picks the
 * ring plane, computes angles and points, tests them against the wall, then keeps them, fits them
 * or falls back to another plane. An angle has meaning only in the basis ring_basis builds from a
 * given normal, so ring_angles and ring_points must receive the same one. For depth,
 * exit_direction_of_hole yields a HoleExit that hole_reach_depth shortens to the mouth. Queries
 * take the state read-only; place_ring needs it mutable to log.
 */
#include "plan_ops/ring_geometry.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "bvh/model_queries.h"
#include "picking/pick_geometry.h"
#include "plan/derived_data.h"
#include "plan/plan_lookup.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

// A component printed as 0 when it is below 0.005 in magnitude, so no "-0.00" appears.
float shown(float value) { return std::fabs(value) < 0.005f ? 0.0f : value; }

// Expects the absolute value of a cosine, so the result lies between 0 and 90 degrees and opposite
// axes count as parallel. The upper clamp matters because rounding can push the dot product of two
// unit vectors just over 1, where acos gives NaN.
float angle_between_deg(float abs_cos) { return std::acos(std::min(abs_cos, 1.0f)) * kDegreesPerRadian; }

const PointGroup* active_branch(const AppStateRes& state) {
    return state.active_group ? first_branch(state.groups, *state.active_group) : nullptr;
}

// The frame axis of the active branch when it is a 5-axis branch with a frame, normalised; nothing
// when that axis has no direction.
std::optional<Vec3> active_frame_axis(const AppStateRes& state) {
    // A frame on a branch in any other axis mode is ignored, and callers then fall back to +Z or
    // skip their check. A returned axis also guarantees that active_branch is not null, which
    // frame_axis_mismatch relies on when it prints the name.
    const PointGroup* branch = active_branch(state);
    if (branch == nullptr || branch->axis_mode != "5" || !branch->frame_axis) return std::nullopt;
    const Vec3 axis = normalized_or_zero(to_vec3(*branch->frame_axis));
    if (axis == Vec3{}) return std::nullopt;
    return axis;
}

// Directions passed here are unit vectors, so the hit's t can be compared directly with lengths in
// model units.
std::optional<MeshHit> ray(const LoadedMesh& mesh, Vec3 origin, Vec3 direction) {
    return mesh_ray_query(origin, direction, mesh);
}

// The hit distance along the unit direction when below `limit`.
bool hits_within(const LoadedMesh& mesh, Vec3 origin, Vec3 direction, float limit) {
    const std::optional<MeshHit> hit = ray(mesh, origin, direction);
    return hit && hit->t < limit;
}

// Along the ring direction d from the centre, where the wall is: the inner ray's hit and, for a pin,
// the hit of a ray coming in from outside; nothing outside [0.3, 3] radii. A hit on a CAD face with
// an analytic surface is laid onto that surface, so a ring seated on a model's cylinder keeps the
// model's radius, not the facets' chord.
std::optional<float> wall_distance(const LoadedMesh& mesh, Vec3 centre, Vec3 d, float current, float radius,
                                   bool is_hole, float far_distance) {
    // Measures along d from the centre, whichever end the ray started from, so inner and outer
    // hits are comparable. With a radius of 10, walls from 3 to 30 are accepted; this keeps a
    // neighbouring feature or the far side of the part from being taken for the ring's wall.
    const auto in_band = [&](std::optional<MeshHit> hit) -> std::optional<float> {
        if (!hit) return std::nullopt;
        const float s = dot(point_on_analytic_face(mesh, hit->triangle, hit->point) - centre, d);
        if (s < 0.3f * radius || s > 3.0f * radius) return std::nullopt;
        return s;
    };
    const std::optional<float> inner = in_band(ray(mesh, centre, d));
    if (is_hole) return inner;
    const std::optional<float> outer = in_band(ray(mesh, centre + d * far_distance, -d));
    // When both rays find a wall, the one nearer to the point's present distance wins, and a tie
    // keeps the inner one. With the point at 10, an inner hit at 7 and an outer hit at 10.4, the
    // outer is taken.
    if (inner && outer) return std::fabs(*outer - current) < std::fabs(*inner - current) ? outer : inner;
    return inner ? inner : outer;
}

}  // namespace

// The helper switches to Y when the axis is nearly along X, since a cross product of near-parallel
// vectors has no usable direction. For an axis of +Z this gives u = +Y and v = -X, so angle 0
// points to +Y and 90 to -X. Reversing the axis flips u but not v, which changes where a given
// angle lands.
RingBasis ring_basis(Vec3 axis) {
    const Vec3 n = normalized_or_zero(axis);
    const Vec3 helper = std::fabs(n.x) >= 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 u = normalized_or_zero(cross(n, helper));
    const Vec3 v = normalized_or_zero(cross(n, u));
    return {n, u, v};
}

// A full ring of 4 from 10 degrees gives 10, 100, 190 and 280; a count of 0 gives an empty list
// there, but one angle on an arc.
std::vector<float> ring_angles(const std::optional<CoverageArc>& arc, std::uint64_t count, float start_angle_deg,
                               Vec3 ring_normal) {
    std::vector<float> angles;
    if (!arc) {
        for (std::uint64_t i = 0; i < count; ++i) {
            angles.push_back(static_cast<float>(i) * 360.0f / static_cast<float>(count) + start_angle_deg);
        }
        return angles;
    }
    const std::uint64_t parts = std::max<std::uint64_t>(count, 1);
    const RingBasis basis = ring_basis(ring_normal);
    for (std::uint64_t i = 0; i < parts; ++i) {
        // The half step puts each angle in the middle of its part, so no touch falls on the arc's
        // edge where the wall ends. A start of 0 and a sweep of pi with 3 parts give 30, 90 and
        // 150 degrees, held in radians here.
        const float phi = (static_cast<float>(i) + 0.5f) * arc->sweep / static_cast<float>(parts) + arc->start_angle;
        const Vec3 d = arc->ref_u * std::cos(phi) + arc->ref_v * std::sin(phi);
        // The arc's reference vectors need not lie in the ring plane, so the part along the normal
        // is removed before the angle is read off against u and v. The result is in the range -180
        // to 180.
        const Vec3 in_plane = normalized_or_zero(d - basis.n * dot(d, basis.n));
        angles.push_back(std::atan2(dot(in_plane, basis.v), dot(in_plane, basis.u)) * kDegreesPerRadian);
    }
    return angles;
}

std::vector<RingPoint> ring_points(Vec3 centre, float radius, Vec3 cylinder_axis, Vec3 ring_normal, bool is_hole,
                                   const std::vector<float>& angles_deg) {
    const RingBasis basis = ring_basis(ring_normal);
    const Vec3 a = normalized_or_zero(cylinder_axis);
    std::vector<RingPoint> points;
    for (float angle : angles_deg) {
        const float alpha = angle * kRadiansPerDegree;
        const Vec3 d = normalized_or_zero(basis.u * std::cos(alpha) + basis.v * std::sin(alpha));
        const float across = dot(a, d);
        // A line leaving the axis at an angle meets the wall at radius / sin(angle), and the root
        // is that sine. With a 30 degree tilt and radius 10, the steepest direction has across =
        // 0.5 and r = 10 / 0.866 = 11.5. The inner max stops rounding from giving a negative root;
        // the outer one reaches its floor at 60 degrees, the same limit the axis checks use. This
        // holds only for a centre on the cylinder axis.
        const float r = radius / std::max(std::sqrt(std::max(1.0f - across * across, 0.0f)), 0.5f);
        // The normal follows the ring direction and so stays in the ring plane, even where a
        // tilted cylinder's true surface normal leaves it.
        points.push_back({centre + d * r, is_hole ? -d : d});
    }
    return points;
}

std::optional<std::string> frame_axis_mismatch(const AppStateRes& state, Vec3 hole_axis) {
    const std::optional<Vec3> frame = active_frame_axis(state);
    const Vec3 h = normalized_or_zero(hole_axis);
    if (!frame || h == Vec3{}) return std::nullopt;
    const float abs_cos = std::fabs(dot(*frame, h));
    // A cosine of 0.5 is 60 degrees. ring_plane_normal uses the same threshold, so once this check
    // has passed its tilt warning can arise only without a 5-axis frame, against +Z; change both
    // together.
    if (abs_cos >= 0.5f) return std::nullopt;
    return fmt::format("Halka oluşturulmadı: '{}' dalının frame'i bu deliğin eksenine uymuyor ({:.0f}° fark). Frame "
                       "ekseni X{:.2f} Y{:.2f} Z{:.2f}, delik ekseni X{:.2f} Y{:.2f} Z{:.2f}. Yeni bir 5 eksen dalı "
                       "açıp frame için 3 noktayı DELİĞİN AÇILDIĞI düz yüzeye tıklayın.",
                       active_branch(state)->name, angle_between_deg(abs_cos), shown(frame->x), shown(frame->y),
                       shown(frame->z), shown(h.x), shown(h.y), shown(h.z));
}

RingNormal ring_plane_normal(const AppStateRes& state, Vec3 hole_axis) {
    const Vec3 h = normalized_or_zero(hole_axis);
    Vec3 tool = active_frame_axis(state).value_or(Vec3{0, 0, 1});
    // The ring normal is turned to the side the hole axis points to, so reversing the hole axis
    // reverses the normal and with it the direction of angle 0.
    if (dot(tool, h) < 0.0f) tool = -tool;
    const float abs_cos = std::fabs(dot(tool, h));
    if (abs_cos >= 0.5f || h == Vec3{}) return {tool, std::nullopt};
    const PointGroup* branch = active_branch(state);
    const bool work_offset = branch != nullptr && branch->purpose == "wcs";
    return {h, fmt::format("⚠ Delik ekseni prob eksenine göre {:.0f}° eğik — eşit Z'de halka ölçülemez; halka deliğin "
                           "kendi düzleminde bırakıldı. Eğik delik için 5 eksenli dal (frame) kullanın.{}",
                           angle_between_deg(abs_cos),
                           work_offset ? " WCS merkez hesabı yatay halka ister — bu delik dikey probla ölçülemez." : "")};
}

namespace {

// The first point whose wall, looked for from its own side, is missing, or lies beyond the point
// by more than the tolerance; with `both_sides` also one whose wall lies before it by more.
std::optional<std::size_t> first_point_off_wall(const AppStateRes& state, Vec3 centre,
                                                const std::vector<RingPoint>& points, float tolerance,
                                                float outside, bool is_hole, bool both_sides) {
    // No model means no point is reported, so ring_points_on_surface answers true and place_ring
    // keeps the computed points untouched.
    if (!state.mesh) return std::nullopt;
    const LoadedMesh& mesh = *state.mesh;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float dist = length(points[i].position - centre);
        // A point on the centre has no direction to look in and is reported as off the wall. The
        // negated comparison catches NaN as well, as do those on the tolerance below.
        if (!(dist >= 1e-6f)) return i;
        const Vec3 d = (points[i].position - centre) * (1.0f / dist);
        const std::optional<MeshHit> hit =
            is_hole ? ray(mesh, centre, d) : ray(mesh, centre + d * (dist + outside), -d);
        if (!hit) return i;
        // A pin's ray starts `outside` beyond the point and travels inwards, so it passes the
        // point at t = outside. With a point at 10 and outside = 2.5, a hit at t = 2.9 means the
        // wall is at 9.6, which is 0.4 beyond.
        const float beyond = hit->t - (is_hole ? dist : outside);  // how far past the point the wall is
        if (!(beyond <= tolerance) || (both_sides && !(beyond >= -tolerance))) return i;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> first_touch_in_the_air(const AppStateRes& state, Vec3 centre,
                                                  const std::vector<RingPoint>& points, float radius, bool is_hole,
                                                  float slack) {
    // The probe goes on past the point by the overtravel before it gives up: a wall within it is met.
    const float overtravel = std::isfinite(state.params.overtravel) ? std::max(state.params.overtravel, 0.0f) : 0.0f;
    // For a radius of 10, a slack of 0.1 and an overtravel of 3, a wall up to 0.2 + 0.2 + 0.1 + 3
    // = 3.5 past the point still counts as reached. A negative or non-finite overtravel adds
    // nothing.
    const float tolerance = 0.02f * radius + 0.2f + std::fabs(slack) + overtravel;
    return first_point_off_wall(state, centre, points, tolerance, std::max(0.25f * radius, 2.0f) + std::fabs(slack),
                                is_hole, false);
}

bool ring_points_on_surface(const AppStateRes& state, Vec3 centre, const std::vector<RingPoint>& points, float radius,
                            bool is_hole) {
    // Unlike the touch test, this grants no overtravel and also rejects a wall that comes too
    // early, because it decides whether the nominal points describe the real surface.
    return !first_point_off_wall(state, centre, points, 0.02f * radius + 0.2f, std::max(0.25f * radius, 2.0f),
                                 is_hole, true);
}

std::optional<std::vector<RingPoint>> fit_ring_to_section(const AppStateRes& state, Vec3 centre,
                                                          const std::vector<RingPoint>& points, float radius,
                                                          bool is_hole) {
    if (!state.mesh) return std::nullopt;
    const LoadedMesh& mesh = *state.mesh;
    // The pin's outer ray must start outside the part and beyond the 3-radius band; four radii
    // ensures the second even on a small model.
    const float far_distance = std::max(model_largest_extent(mesh), 4.0f * radius);
    std::vector<RingPoint> fitted;
    for (const RingPoint& p : points) {
        const float dist = length(p.position - centre);
        const Vec3 d = normalized_or_zero(p.position - centre);
        if (d == Vec3{}) return std::nullopt;
        const std::optional<float> s = wall_distance(mesh, centre, d, dist, radius, is_hole, far_distance);
        // One missing wall discards the whole fit, so the caller never gets a ring with some
        // points moved and others nominal.
        if (!s) return std::nullopt;
        fitted.push_back({centre + d * *s, p.normal});
    }
    return fitted;
}

std::optional<HoleExit> exit_direction_of_hole(const AppStateRes& state, Vec3 centre, Vec3 direction) {
    const Vec3 a = normalized_or_zero(direction);
    if (!state.mesh || a == Vec3{}) return std::nullopt;
    const LoadedMesh& mesh = *state.mesh;
    // Free distances are capped here so that an open direction has a finite value. The hole counts
    // as through when both directions reach this cap, within 0.1 percent.
    const float limit = std::max(0.75f * model_largest_extent(mesh), 1.0f);
    const auto free_along = [&](Vec3 d) {
        const std::optional<MeshHit> hit = ray(mesh, centre, d);
        return hit ? std::min(hit->t, limit) : limit;
    };
    const float up = free_along(a);
    const float down = free_along(-a);
    const bool through = up >= 0.999f * limit && down >= 0.999f * limit;
    const auto leave_by = [&](Vec3 d, float free) {
        const MouthDistance mouth = through ? distance_to_mouth(state, centre, d, limit) : MouthDistance{};
        // Past the mouth of a through hole the ray would run on to the cap. With a cap of 75 and a
        // mouth at 12, the free distance becomes 17.
        return HoleExit{d, mouth.found ? std::min(free, mouth.distance + 5.0f) : free};
    };
    // Only the mouth on the tool's side is an entry: the other one faces the table. It is closed
    // when the line out along the axis meets a face turned back against it (a blind hole's bottom,
    // material overhanging the mouth) rather than a wall along it. A hole across the tool axis has
    // no such side, and leaves by the side whose wall ends sooner, or else the freer one.
    const Vec3 tool = active_frame_axis(state).value_or(Vec3{0, 0, 1});
    const float facing = dot(a, tool);
    constexpr float across = 1e-3f;
    if (facing > across || facing < -across) {
        const Vec3 entry = facing > 0.0f ? a : -a;
        const std::optional<MeshHit> hit = ray(mesh, centre, entry);
        constexpr float capping_cos = 0.87f;  // walls of holes up to 60° off the tool axis never cap
        // A face caps the way out when its normal points back along the line within about 30
        // degrees. A wall parallel to the axis has a dot product near 0 and does not count. The
        // index check covers meshes with fewer normals than triangles.
        if (hit && hit->triangle < mesh.face_normals.size() && dot(mesh.face_normals[hit->triangle], entry) < -capping_cos) {
            return HoleExit{entry, 0.0f, true};
        }
        return leave_by(entry, facing > 0.0f ? up : down);
    }
    if (through) {
        const HoleExit plus = leave_by(a, up);
        const HoleExit minus = leave_by(-a, down);
        // For a through hole the shorter way out wins, a tie going to the given direction; for a
        // blind one below, the longer free way does, since the short one ends at material.
        return minus.free_distance < plus.free_distance ? minus : plus;
    }
    if (up < down) return HoleExit{-a, down};
    return HoleExit{a, up};
}

std::string hole_entry_refusal_text() {
    return "Halka oluşturulmadı: deliğe takım tarafındaki ağzından girilemiyor — o ağzın üstünde malzeme var ya da "
           "delik yalnız tablaya bakan tarafa açık. Prob gövdesi parçaya girerdi; deliği parça çevrilmiş bir "
           "bağlamada ya da bu ağza bakan bir 5 eksen dalında ölçün.";
}

Vec3 hole_exit_search_axis(const AppStateRes& state, Vec3 ring_normal) {
    const PointGroup* branch = active_branch(state);
    // The work-offset test comes first, so such a branch is searched along +Z even when it has a
    // 5-axis frame. The frame axis is returned unnormalised, which exit_direction_of_hole accepts
    // because it normalises its input.
    if (branch != nullptr && branch->purpose == "wcs") return {0, 0, 1};
    if (branch != nullptr && branch->axis_mode == "5" && branch->frame_axis) return to_vec3(*branch->frame_axis);
    return ring_normal;
}

MouthDistance distance_to_mouth(const AppStateRes& state, Vec3 origin, Vec3 direction, float limit) {
    const Vec3 a = normalized_or_zero(direction);
    if (!state.mesh || a == Vec3{} || !std::isfinite(limit)) return {false, limit};
    const LoadedMesh& mesh = *state.mesh;
    // Builds two unit vectors perpendicular to the axis without a helper vector. Giving s the sign
    // of a.z keeps the magnitude of s + a.z at 1 or more, so the division is sound for every
    // direction, straight down included.
    const float s = std::copysign(1.0f, a.z);
    const float k = -1.0f / (s + a.z);
    const Vec3 b{a.x * a.y * k, s + a.y * a.y * k, -a.y};
    const Vec3 c = cross(a, b);
    const std::array<Vec3, 4> radial{b, -b, c, -c};

    std::optional<float> nearest;
    for (const Vec3& r : radial) {
        if (const std::optional<MeshHit> hit = ray(mesh, origin, r)) nearest = std::min(nearest.value_or(hit->t), hit->t);
    }
    if (!nearest) return {false, limit};
    // Hits farther than three times the nearest wall are not counted as this hole's wall, so
    // distant material seen after leaving the mouth does not prolong the walk.
    const float wall_reach = 3.0f * *nearest;
    const auto walls_around = [&](Vec3 from) {
        return std::count_if(radial.begin(), radial.end(), [&](Vec3 r) { return hits_within(mesh, from, r, wall_reach); });
    };
    // The walk ends at the first step where fewer of the four rays find a wall than at the origin,
    // so a slot open on one side can still be followed. The minimum of 1 keeps that end reachable,
    // as a count can never be below 0.
    const std::ptrdiff_t need = std::max<std::ptrdiff_t>(walls_around(origin), 1);
    // Steps are counted, not summed, so a long walk cannot stall on rounding; a huge limit takes
    // longer steps rather than millions of rays.
    const float step = std::max({0.5f * *nearest, 0.2f, limit / 100000.0f});
    for (std::uint64_t i = 1;; ++i) {
        const float along = static_cast<float>(i) * step;
        if (!(along < limit)) break;
        // The result is a whole number of steps, so it can overshoot the real edge by up to one.
        // With the wall at 5 the step is 2.5, and a mouth at 11 is reported as 12.5.
        if (walls_around(origin + a * along) < need) return {true, along};
    }
    // Walls still surround the axis at the limit; this counts as found, with the limit as the
    // distance.
    return {true, limit};
}

float hole_reach_depth(const AppStateRes& state, Vec3 centre, const std::optional<HoleExit>& exit) {
    if (!exit) return 0.0f;
    if (!state.mesh) return exit->free_distance;
    // The same limit as in exit_direction_of_hole, so both walks agree. Taking the shorter value
    // drops the 5 mm added past a mouth: a free distance of 17 with the mouth at 12 gives 12. A
    // blocked entry has a free distance of 0 and stays 0.
    const float limit = std::max(0.75f * model_largest_extent(*state.mesh), 1.0f);
    const MouthDistance mouth = distance_to_mouth(state, centre, exit->direction, limit);
    return mouth.found ? std::min(exit->free_distance, mouth.distance) : exit->free_distance;
}

std::optional<std::string> stylus_reach_warning(const AppStateRes& state, float depth, float diameter) {
    if (!(depth > 0.0f) || !(state.stylus_length > 0.1f)) return std::nullopt;
    const float ball = std::max(state.ball_radius, 0.0f);
    // A depth of 20 with a ball radius of 1.5 needs 23.5 mm. A length of 0.1 or less counts as not
    // set, and a NaN depth gives no warning.
    const float need = depth + ball + 2.0f;
    if (state.stylus_length >= need) return std::nullopt;
    std::string texts = fmt::format("stylus boyu yetersiz: gerekli ≥ {:.1f} mm (derinlik {:.1f} + styli {:.1f} + pay "
                                    "{:.0f}), seçili {:.1f} mm",
                                    need, depth, ball, 2.0f, state.stylus_length);
    const auto& sensors = state.probe_library.sensors;
    const auto sensor = std::find_if(sensors.begin(), sensors.end(),
                                     [&](const ProbeLibraryItem& item) { return item.name == state.selected_sensor_name; });
    if (sensor != sensors.end()) {
        float widest = 0.0f;
        for (const LibraryCylinder& part : sensor->cylinders) widest = std::max(widest, part.radius);
        for (const LibraryCone& part : sensor->cones) widest = std::max({widest, part.radius1, part.radius2});
        const float body = 2.0f * widest;
        // The body needs 2 mm of room on each side: in a 20 mm hole, a body of 16 mm or more is
        // named. The widest part of the sensor decides, wherever it sits along its length.
        if (body > 0.1f && body >= diameter - 4.0f) {
            texts += fmt::format("; prob gövdesi Ø{:.1f} mm deliğe (Ø{:.1f} mm) giremez — daha uzun stylus gerekir", body,
                                 diameter);
        }
    }
    return fmt::format("⚠ Erişim: {}", texts);
}

Result<RingPlacement> place_ring(AppStateRes& state, const RingRequest& request) {
    if (std::optional<std::string> refusal = frame_axis_mismatch(state, request.axis)) return fail(std::move(*refusal));
    RingNormal ring_normal = ring_plane_normal(state, request.axis);
    if (ring_normal.warning) log_message(state, std::move(*ring_normal.warning), LogLevel::Warning);
    RingPlacement placement;
    // The offset runs along the hole axis, not the ring normal, so the centre stays on the axis as
    // ring_points requires.
    placement.centre = request.axis_point + request.axis * request.height_offset;
    placement.normal = ring_normal.normal;
    placement.radius = request.radius;
    // Reads placement.normal at each call, so the normal must be set first; the fallback below
    // changes it and calls again to get matching angles and points.
    const auto place = [&] {
        const std::vector<float> angles = ring_angles(request.arc, request.count, request.start_angle_deg, placement.normal);
        placement.points = ring_points(placement.centre, request.radius, request.axis, placement.normal, request.is_hole, angles);
    };
    place();
    if (ring_points_on_surface(state, placement.centre, placement.points, request.radius, request.is_hole)) return placement;
    if (std::optional<std::vector<RingPoint>> fitted =
            fit_ring_to_section(state, placement.centre, placement.points, request.radius, request.is_hole)) {
        placement.points = std::move(*fitted);
        // The reported radius comes from the first three fitted points. With fewer points, or when
        // no circle passes through them, the requested radius stays.
        if (placement.points.size() > 2) {
            if (const std::optional<PickCircle> section = circle_through_points(
                    placement.points[0].position, placement.points[1].position, placement.points[2].position)) {
                placement.radius = section->radius;
            }
        }
        log_message(state, "Yatay halka yüzeyin gerçek kesitine oturtuldu (§77).", LogLevel::Info);
        return placement;
    }
    log_message(state,
                "⚠ Yatay (eşit Z) halka deliğin/pimin duvarına oturmuyor — halka silindirin kendi düzlemine alındı; 5 "
                "eksenli dal (frame) kullanın.",
                LogLevel::Warning);
    // With the normal along the axis the section is a true circle, so each point lies exactly one
    // radius from the centre. These points are not tested against the model again.
    placement.normal = normalized_or_zero(request.axis);
    place();
    return placement;
}
