/*
 * Works out where the probe starts a touch, where it backs off to and how it climbs out, from one
 * point's fields, a default distance and a safe height. An end stored in the point goes first;
 * otherwise a direction and a distance are chosen, checked and added to the touched position. The
 * exit path starts at the retreat point, and transit lifts start from the ends of two exit paths,
 * so a refusal in an early step is handed up unchanged by the later ones. Nothing is kept between
 * calls.
 */
#include "plan/path_geometry.h"

#include "plan/feature_tilt.h"
#include "plan/plan_lookup.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

namespace {

// The index is the direction code, so the order must match kCodeOutward. Entry 0 is also the text
// given for codes out of range.
constexpr std::array<std::string_view, 7> kDirTexts = {"normal", "-Z", "+Z", "-Y", "+Y", "-X", "+X"};

// Outward vectors of the codes 1..6; index 0 is unused (code 0 takes the normal).
constexpr std::array<Vec3, 7> kCodeOutward = {
    Vec3{0, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}, Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{1, 0, 0}, Vec3{-1, 0, 0},
};

Failure refuse_position() { return fail("konumu geçersiz (sonsuz ya da sayı değil), yolu hesaplanmadı."); }
Failure refuse_normal() { return fail("yüzey normali sıfır ya da geçersiz, yaklaşma yönü belirlenemiyor."); }
Failure refuse_approach_distance(float distance) {
    return fail(fmt::format(
        "yaklaşma mesafesi ({}) sıfır, negatif ya da geçersiz; prob yüzeyde ya da malzemenin içinde kalırdı.", distance));
}
Failure refuse_retreat_distance(float distance) {
    return fail(fmt::format(
        "geri çekilme mesafesi ({}) sıfır, negatif ya da geçersiz; prob yüzeyde ya da malzemenin içinde kalırdı.",
        distance));
}

// The finite test is needed for infinity, which would pass the comparison; NaN fails either way.
bool is_usable_distance(float distance) { return std::isfinite(distance) && distance >= kMinPathDistance; }

// An approach or retreat end decided before any geometry: a refusal for a point without a usable
// position, or the point's own end, refused with `refusal` when it is not finite or lies on the
// touched point. Nothing when the end is to be computed.
std::optional<Result<Vec3>> settled_end(const ProbePoint& p, const std::optional<Float3>& own_end,
                                        std::string_view refusal) {
    const Vec3 pos = to_vec3(p.pos);
    // Checked before the own end, so a stored end cannot rescue a point whose position is
    // unusable.
    if (!is_finite(pos)) return Result<Vec3>(refuse_position());
    if (!own_end) return std::nullopt;
    const Vec3 end = to_vec3(*own_end);
    // The stored end obeys the same lower limit as a computed distance: one lying 0.0005 mm from
    // the touched point is refused.
    if (!is_finite(end) || length(end - pos) < kMinPathDistance) {
        return Result<Vec3>(fail(std::string(refusal)));
    }
    return Result<Vec3>(end);
}

// The default distance limited by a finite clearance; a NaN default takes the clearance.
float capped_default(const ProbePoint& p, float default_dist) {
    // With a default of 5 and a clearance of 2 the result is 2. A clearance of 0 gives 0, which
    // the position functions then refuse as too short.
    if (p.clearance && std::isfinite(*p.clearance)) return min_keep_number(default_dist, *p.clearance);
    return default_dist;
}

// Own distance, else the ring radius, else the fallback.
float path_distance(const ProbePoint& p, const std::optional<float>& own, float fallback) {
    // An own distance is returned as it stands, even negative or NaN; the position functions do
    // the refusing. Neither it nor the ring distance is capped by the clearance, because callers
    // cap only the fallback they pass in.
    if (own) return *own;
    if (p.ring_center) return length(to_vec3(p.pos) - to_vec3(*p.ring_center));
    return fallback;
}

Vec3 lifted_to(Vec3 v, float z) { return {v.x, v.y, z}; }

// The retreat point continued along `direction` until it reaches the safe height (never back down).
Vec3 continued_to_height(Vec3 start, Vec3 direction, float safe_z) {
    // Both callers pass a unit direction with z above 0.707, so the division is well away from
    // zero. From z 10 to a safe height of 50 along a direction with z 0.8, t is 50: the probe
    // travels 50 mm to rise 40.
    const float t = std::max((safe_z - start.z) / direction.z, 0.0f);
    return start + direction * t;
}

// Requires exit_axis and exit_dist to be set; exit_path_points tests both before the call.
Result<std::vector<Vec3>> exit_along_axis(const ProbePoint& p, Vec3 r, float safe_z) {
    const Vec3 a = normalized_or_zero(to_vec3(*p.exit_axis));
    if (a == Vec3{} || !std::isfinite(*p.exit_dist)) {
        return fail("çıkış ekseni ya da çıkış mesafesi geçersiz.");
    }
    // A negative exit distance counts as 0, so the path never runs backwards along the axis.
    float travel = std::max(*p.exit_dist, 0.0f);
    // Leaves before any use of the safe height: the path ends on the axis, and
    // branch_transit_points adds the lift where it is needed.
    if (p.axial_safe) return std::vector<Vec3>{r + a * travel};
    // Only a rising axis can be cut off at the safe height, and the small limit keeps the divisor
    // from zero. With r.z 20, safe height 50, a.z 0.6 and exit distance 80, the limit is 30 / 0.6
    // = 50, so the travel becomes 50 and ends at the safe height.
    if (a.z > 0.0001f) travel = std::min(travel, std::max((safe_z - r.z) / a.z, 0.0f));
    const Vec3 q = r + a * travel;
    // A second point here would be a move of almost no length, so the single end is set to exactly
    // the safe height, removing rounding from the multiplication.
    if (std::fabs(q.z - safe_z) < 0.001f) return std::vector<Vec3>{lifted_to(q, safe_z)};
    return std::vector<Vec3>{q, lifted_to(q, safe_z)};
}

}  // namespace

std::uint8_t parse_dir_code(std::string_view text) {
    // Starts at 1, so "normal" is not matched and gives 0 like any unknown text.
    for (std::uint8_t code = 1; code < kDirTexts.size(); ++code) {
        if (text == kDirTexts[code]) return code;
    }
    return 0;
}

std::string_view dir_code_text(std::uint8_t code) { return code < kDirTexts.size() ? kDirTexts[code] : kDirTexts[0]; }

Vec3 outward_vector_of_code(std::uint8_t code, Vec3 normal) {
    // Codes above 6 take the normal as well, which keeps the table access in range.
    if (code >= 1 && code < kCodeOutward.size()) return kCodeOutward[code];
    // Normalised, unlike the stored normal: a clearance measured along a unit ray must cap a
    // distance taken along a unit direction, or a long normal would carry the approach into the
    // material the clearance ray saw.
    return normalized_or_zero(normal);
}

Vec3 outward_vector(const ProbePoint& point) {
    return outward_vector_of_code(parse_dir_code(point.dir_mode), to_vec3(point.normal));
}

std::optional<Vec3> retreat_motion_vector(std::uint8_t code) {
    // Negated because the table holds the side the probe comes from, not the motion: code 2, "+Z",
    // is stored as (0, 0, -1) and gives (0, 0, 1) here.
    if (code >= 1 && code < kCodeOutward.size()) return -kCodeOutward[code];
    return std::nullopt;
}

float approach_distance(const ProbePoint& p, float default_dist) {
    return path_distance(p, p.approach_dist, capped_default(p, default_dist));
}

float retreat_distance(const ProbePoint& p, float default_dist) {
    // Only the way back along the approach line is limited by the free space measured on it.
    const bool along_outward = !retreat_motion_vector(parse_dir_code(p.retract_dir_mode));
    // With a default of 5 and a clearance of 2, a point without a retract code backs off by 2, one
    // with "+Z" by 5.
    return path_distance(p, p.retract_dist, along_outward ? capped_default(p, default_dist) : default_dist);
}

Result<Vec3> approach_position(const ProbePoint& p, float default_dist) {
    if (std::optional<Result<Vec3>> settled = settled_end(
            p, p.approach_pos, "yaklaşma noktası geçersiz ya da dokunma noktasıyla çakışıyor.")) {
        return std::move(*settled);
    }
    const Vec3 pos = to_vec3(p.pos);
    const Vec3 outward = outward_vector(p);
    // An exact comparison is enough, since outward_vector gives precisely the zero vector when the
    // normal has no direction.
    if (outward == Vec3{}) return refuse_normal();
    const float distance = approach_distance(p, default_dist);
    // approach_distance does not check its result, so this is where zero, negative, NaN and
    // infinite distances are stopped.
    if (!is_usable_distance(distance)) return refuse_approach_distance(distance);
    return pos + outward * distance;
}

Result<Vec3> retreat_position(const ProbePoint& p, float default_dist) {
    if (std::optional<Result<Vec3>> settled = settled_end(
            p, p.retreat_pos, "geri çekilme noktası geçersiz ya da dokunma noktasıyla çakışıyor.")) {
        return std::move(*settled);
    }
    const Vec3 pos = to_vec3(p.pos);
    const std::optional<Vec3> motion = retreat_motion_vector(parse_dir_code(p.retract_dir_mode));
    // The normal is needed only without a retract code, so a point with a code can retreat even if
    // its normal is unusable.
    const Vec3 direction = motion ? *motion : outward_vector(p);
    if (direction == Vec3{}) return refuse_normal();
    const float distance = retreat_distance(p, default_dist);
    if (!is_usable_distance(distance)) return refuse_retreat_distance(distance);
    return pos + direction * distance;
}

ClearancePoint approach_clearance_point(const ProbePoint& p, float clearance) {
    const Vec3 outward = outward_vector(p);
    const Vec3 n = normalized_or_zero(to_vec3(p.normal));
    const bool normal_ok = n != Vec3{};
    float h = 1.0f;
    if (normal_ok) {
        const float cosine = dot(n, outward);
        // A step along a slanted direction gains only its cosine in height above the tangent
        // plane, hence the division below. A clearance of 2 at cosine 0.5 needs a step of 4; at
        // cosine 0.1 the floor of 0.2 holds the step to 10.
        h = cosine > 0.2f ? cosine : 0.2f;  // a NaN cosine falls to 0.2 as well
    }
    const float c = clearance > 0.0f ? clearance : 0.0f;  // NaN counts as 0
    return {to_vec3(p.pos) + outward * (c / h), normal_ok};
}

Result<std::vector<Vec3>> exit_path_points(const ProbePoint& p, float default_dist, float safe_z) {
    const Result<Vec3> retreat = retreat_position(p, default_dist);
    if (!retreat) return Failure{retreat.error()};
    // An infinite or NaN height would otherwise go straight into the z of the returned points.
    if (!std::isfinite(safe_z)) {
        return fail(fmt::format("güvenli yükseklik geçersiz ({}).", safe_z));
    }
    const Vec3 r = *retreat;
    // A retract code is looked at first, so it overrides an exit axis set on the same point.
    if (const std::optional<Vec3> motion = retreat_motion_vector(parse_dir_code(p.retract_dir_mode))) {
        // The z of a code's motion is 0, 1 or -1, so only "+Z" passes this test.
        if (motion->z > 0.707f) return std::vector<Vec3>{continued_to_height(r, *motion, safe_z)};
        return std::vector<Vec3>{lifted_to(r, safe_z)};
    }
    if (p.exit_axis && p.exit_dist) return exit_along_axis(p, r, safe_z);
    const Vec3 outward = outward_vector(p);
    // A stored retreat_pos skips the check of the normal, so the outward vector can be zero here;
    // its z of 0 then leads to the straight lift.
    if (outward.z > 0.707f) return std::vector<Vec3>{continued_to_height(r, outward, safe_z)};
    return std::vector<Vec3>{lifted_to(r, safe_z)};
}

Result<std::vector<Vec3>> branch_transit_points(const ProbePoint& previous, const ProbePoint& next, float default_dist,
                                                float safe_z) {
    // Two points without a branch compare equal and need no lift. Both early returns come before
    // any path is computed, so they cannot refuse.
    if (previous.branch_id == next.branch_id) return std::vector<Vec3>{};
    if (!previous.axial_safe && !next.axial_safe) return std::vector<Vec3>{};
    const Result<std::vector<Vec3>> first = exit_path_points(previous, default_dist, safe_z);
    if (!first) return Failure{first.error()};
    const Result<std::vector<Vec3>> second = exit_path_points(next, default_dist, safe_z);
    if (!second) return Failure{second.error()};
    // Each successful exit path holds at least one point, so back() is valid.
    const Vec3 e1 = first->back();
    const Vec3 e2 = second->back();
    // With a safe height of 50 and ends at 50 and 80 the height is 80: the first end gets a lift,
    // the second is already there.
    const float height = max_keep_number(max_keep_number(safe_z, e1.z), e2.z);
    std::vector<Vec3> lifts;
    if (e1.z < height - 0.0001f) lifts.push_back(lifted_to(e1, height));
    if (e2.z < height - 0.0001f) lifts.push_back(lifted_to(e2, height));
    return lifts;
}

std::string path_refusal_text(std::string_view number, std::string_view reason) {
    return fmt::format("✗ Nokta {}: {}", number, reason);
}

std::string path_refusal_text(std::uint64_t number, std::string_view reason) {
    return path_refusal_text(std::to_string(number), reason);
}

Result<void> check_point_path(const ProbePoint& point, float default_dist, float safe_z) {
    if (const Result<Vec3> approach = approach_position(point, default_dist); !approach) {
        return Failure{approach.error()};
    }
    // The retreat needs no call of its own, because exit_path_points computes it first and passes
    // on its refusal.
    if (const Result<std::vector<Vec3>> exit = exit_path_points(point, default_dist, safe_z); !exit) {
        return Failure{exit.error()};
    }
    return {};
}

bool has_own_tilted_plane(const ProbePoint& point) {
    // For an axis of unit length the limit treats a tilt of up to about 0.8 degrees as vertical.
    return point.exit_axis && point.feature_id && !(point.exit_axis->z > 0.9999f);
}

std::optional<TiltFrame> point_tilt_frame(std::string_view frame_mode, const ProbePoint& point,
                                          const std::vector<PointGroup>& groups) {
    if (frame_mode == "none") return std::nullopt;
    if (point.branch_id) {
        // A branch id without a record falls through to the point's own plane below.
        if (const PointGroup* branch = first_branch(groups, *point.branch_id)) {
            if (branch->purpose == "wcs") return std::nullopt;
            if (is_five_axis_frame_branch(*branch)) {
                const Vec3 axis = to_vec3(*branch->frame_axis);
                // Which side of the tilted plane the tool comes from is a question of sign only, so
                // both sides are compared as unit vectors and the 0.05 means the same for any length.
                const Vec3 unit_axis = normalized_or_zero(axis);
                float side = dot(normalized_or_zero(to_vec3(point.normal)), unit_axis);
                // Written as a negation so that a NaN side also goes on to the exit axis.
                if (!(std::fabs(side) > 0.05f)) {
                    side = point.exit_axis ? dot(normalized_or_zero(to_vec3(*point.exit_axis)), unit_axis) : 0.0f;
                }
                // A side of 0, as when there is no exit axis either, keeps the stored direction.
                // With the axis (0, 0.6, 0.8) and a side of -0.7 the frame gets (0, -0.6, -0.8).
                return TiltFrame{branch->id, TiltOwner::Branch, to_vec3(*branch->frame_pivot),
                                 side < 0.0f ? -axis : axis};
            }
        }
    }
    if (has_own_tilted_plane(point)) {
        return TiltFrame{*point.feature_id, TiltOwner::Feature, to_vec3(point.pos), to_vec3(*point.exit_axis)};
    }
    return std::nullopt;
}
