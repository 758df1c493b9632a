/*
 * Compares a plan with what a machine can reach and hold, and words each conflict as a Turkish
 * text. For tilts, `frame_tilt` turns a point into a unit tool axis and an angle, and
 * `orientation_problem` picks the test that fits the machine's named axes; the warning list and
 * the blocking refusal share this pair, so they judge a given tilt alike. The warnings judge a
 * frame's owner once, while the refusal walks the points and stops at the first conflict. Rings in
 * holes without a tilted frame take another path, which needs no machine: plain geometry of a
 * stylus fed straight down.
 */
#include "codegen/capability_checks.h"

#include "app/app_state.h"
#include "codegen/probe_tool.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_number.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/point_numbers.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

constexpr float degrees_per_radian = 57.29578f;
// Travel limits are met to within a thousandth, the resolution the programs write.
constexpr float travel_slack = 0.001f;

// A travel of exactly 0..0 counts as not stated. Callers ask this before refusing an angle;
// otherwise such an axis would be held to 0° and refuse nearly every tilt.
bool travel_unknown(const RotaryAxis& axis) { return axis.min == 0.0f && axis.max == 0.0f; }

bool within_travel(const RotaryAxis& axis, float angle_deg) {
    return angle_deg >= axis.min - travel_slack && angle_deg <= axis.max + travel_slack;
}

// Index 0 is X and 1 is Y; any other index reads Z.
float component(Vec3 v, std::uint8_t index) { return index == 0 ? v.x : index == 1 ? v.y : v.z; }

std::string three_axis_problem(float tilt_deg) {
    return fmt::format("makine 3 eksenli — {:.1f}° eğik takım ekseni uygulanamaz", tilt_deg);
}

// One tilting axis: it alone tilts the tool, so without a turning axis the tool axis must lie in
// the plane it swings in.
std::optional<std::string> single_tilt_axis_problem(const RotaryAxis& tilt, std::uint8_t tilt_index, bool has_turning,
                                                    Vec3 tool_axis, float tilt_deg) {
    // An axis about X swings the tool in the YZ plane, so the tool axis may have almost no X part,
    // and likewise Y for an axis about Y. For a unit vector, 0.02 lets it lean about 1.1° out of
    // that plane. A turning axis lifts the condition because it can bring the plane round to the
    // wanted direction.
    if (!has_turning && std::fabs(component(tool_axis, tilt_index)) > 0.02f) {
        return fmt::format("{} ekseni tek başına bu yöne çeviremez (C ekseni yok)", tilt.name);
    }
    // The tilt carries no sign, so it is enough that one of the two senses lies in the travel:
    // with travel -120..30, a tilt of 40° passes as -40°.
    if (travel_unknown(tilt) || within_travel(tilt, tilt_deg) || within_travel(tilt, -tilt_deg)) return std::nullopt;
    return fmt::format("{} ekseni ±{:.1f}° gerekiyor, kurs {:.0f}..{:.0f}", tilt.name, tilt_deg, tilt.min, tilt.max);
}

// Two tilting axes: the one about X takes the angle about X, the one about Y the angle about Y.
std::optional<std::string> double_tilt_axes_problem(const std::vector<std::pair<const RotaryAxis*, std::uint8_t>>& tilts,
                                                    Vec3 tool_axis) {
    // Z turned about Y by b and then about X by a becomes (sin b, -cos b · sin a, cos b · cos a),
    // and these two lines solve that for a and b. A tool axis of (0, -0.5, 0.866) gives about_x =
    // 30 and about_y = 0. The clamp keeps a component that rounding pushed just past 1 from
    // turning the arcsine into NaN.
    const float about_x = std::atan2(-tool_axis.y, tool_axis.z) * degrees_per_radian;
    const float about_y = std::asin(std::clamp(tool_axis.x, -1.0f, 1.0f)) * degrees_per_radian;
    for (const auto& [axis, index] : tilts) {
        float angle = index == 0 ? about_x : about_y;
        // The travel is compared with the axis's own reading, so the angle is mirrored first: a
        // needed 30° becomes -30°, which a travel of 0..90 refuses. The text then shows the
        // mirrored angle too.
        if (axis->sign == "negative") angle = -angle;
        if (travel_unknown(*axis) || within_travel(*axis, angle)) continue;
        return fmt::format("{} ekseni {:.1f}° gerekiyor, kurs {:.0f}..{:.0f}", axis->name, angle, axis->min, axis->max);
    }
    return std::nullopt;
}

// Cases run from the least capable machine upwards, and the order matters: a machine declared
// "3axis" is refused even if it lists rotary axes. Callers pass only real tilts, since an untilted
// axis would be refused here as well.
std::optional<std::string> orientation_problem(const Machine& machine, Vec3 tool_axis, float tilt_deg) {
    if (machine.kinematics == "3axis") return three_axis_problem(tilt_deg);
    std::vector<std::pair<const RotaryAxis*, std::uint8_t>> tilts;
    bool has_named = false;
    bool has_turning = false;
    for (const RotaryAxis& axis : machine.axes) {
        // An axis without a name is treated as absent, even when it has a direction.
        if (is_blank(axis.name)) continue;
        has_named = true;
        const std::optional<std::uint8_t> index = rotary_axis_index(axis);
        // A named axis whose direction and name both say nothing still counts in `has_named`. Such
        // a machine ends at the text about the missing A/B axis instead of being taken for one
        // without rotary axes.
        if (!index) continue;
        if (*index == 2) {
            has_turning = true;
        } else {
            tilts.emplace_back(&axis, *index);
        }
    }
    if (!has_named) {
        // No named axis and no kinematics means nothing is known about the machine, so no verdict
        // is given. With any kinematics text present, the lack of axes is taken at its word and
        // the tilt is refused as on three axes.
        if (machine.kinematics.empty()) return std::nullopt;
        return three_axis_problem(tilt_deg);
    }
    if (tilts.empty()) return fmt::format("makinede eğen eksen (A/B) yok — {:.1f}° eğim uygulanamaz", tilt_deg);
    if (tilts.size() == 1) {
        return single_tilt_axis_problem(*tilts.front().first, tilts.front().second, has_turning, tool_axis, tilt_deg);
    }
    // Reached with two or more tilting axes; each is tested on its own against the angle about its
    // direction.
    return double_tilt_axes_problem(tilts, tool_axis);
}

// The unit tool axis and its tilt from Z of a point's frame; none for an untilted point.
struct FrameTilt {
    TiltFrame frame;
    Vec3 tool_axis;
    float tilt_deg = 0.0f;
};

std::optional<FrameTilt> frame_tilt(const AppStateRes& state, const ProbePoint& point) {
    const std::optional<TiltFrame> frame = point_tilt_frame(state.params.frame_mode, point, state.groups);
    if (!frame) return std::nullopt;
    const float axis_length = length(frame->axis);
    // The comparison is negated so that a NaN length is rejected along with a near-zero one,
    // before the division below.
    if (!(axis_length >= 1e-6f)) return std::nullopt;
    const Vec3 tool_axis = frame->axis * (1.0f / axis_length);
    const float tilt_deg = std::acos(std::clamp(tool_axis.z, -1.0f, 1.0f)) * degrees_per_radian;
    // Tilts under 0.05° count as upright; they would print as 0.0° in the texts. NaN leaves here
    // too.
    if (!(tilt_deg >= 0.05f)) return std::nullopt;
    return FrameTilt{*frame, tool_axis, tilt_deg};
}

void check_tool_orientations(const AppStateRes& state, const Machine& machine, std::vector<std::string>& texts) {
    std::set<std::pair<TiltOwner, std::uint64_t>> judged;
    for (const ProbePoint& point : state.points) {
        const std::optional<FrameTilt> tilt = frame_tilt(state, point);
        // Points sharing a frame owner would repeat the same warning, so the owner is entered in
        // the set before it is judged. Its later points are skipped even when the first tilted one
        // passed. Points without a tilt don't enter the set, so they don't use up their owner's
        // turn.
        if (!tilt || !judged.insert({tilt->frame.owner_kind, tilt->frame.owner_id}).second) continue;
        const std::optional<std::string> problem = orientation_problem(machine, tilt->tool_axis, tilt->tilt_deg);
        if (!problem) continue;
        // The branch is looked up only for its name; a point without one gives empty quotes in the
        // text.
        const PointGroup* branch = point.branch_id ? first_branch(state.groups, *point.branch_id) : nullptr;
        texts.push_back(fmt::format("'{}' dalının döndürme ekseni makineye uymuyor: {}.", branch ? branch->name : "",
                                    *problem));
    }
}

void check_positions(const Machine& machine, std::vector<std::string>& texts) {
    // Both corners of the travel are needed; with only one stated, no position is tested.
    if (!machine.travel_min || !machine.travel_max) return;
    const std::array<std::pair<const std::optional<Vec3>*, const char*>, 3> positions{{
        {&machine.safe_pos, "Güvenli/park pozisyonu"},
        {&machine.measure_start_pos, "Ölçüm başlangıç pozisyonu"},
        {&machine.measure_end_pos, "Ölçüm bitiş pozisyonu"},
    }};
    constexpr std::array<char, 3> letters{'X', 'Y', 'Z'};
    for (const auto& [position, label] : positions) {
        // The table holds pointers to optionals, so this asks whether the machine states the
        // position, not whether the pointer is null.
        if (!*position) continue;
        for (std::uint8_t k = 0; k < 3; ++k) {
            const float low = component(*machine.travel_min, k);
            const float high = component(*machine.travel_max, k);
            // Each linear axis can be left unstated on its own, again as 0..0, while the others
            // are still tested.
            if (low == 0.0f && high == 0.0f) continue;
            const float value = component(**position, k);
            // With an upper limit of 500, a position of 500.0005 is accepted and 500.01 is
            // reported.
            if (!(value < low - travel_slack || value > high + travel_slack)) continue;
            texts.push_back(fmt::format("{}: {}{:.3f} kurs dışında ({:.0f}..{:.0f}).", label, letters[k], value, low, high));
            // One text per position: the first axis outside, in the order X, Y, Z, is the one
            // named.
            break;
        }
    }
}

void check_tools_and_feeds(const AppStateRes& state, const Machine& machine, std::vector<std::string>& texts) {
    if (is_blank(machine.probe_tool)) {
        texts.push_back(fmt::format("Prob takımı makinede tanımlı değil — program '{}' takımını çağıracak; Makine "
                                    "Kütüphanesi'nde makinenin prob takımını girin.",
                                    probe_tool_number(state.params.tool_value, &machine)));
    }
    if (machine.max_tools != 0) {
        const std::string tool = probe_tool_number(state.params.tool_value, &machine);
        // The tool comes as text, since it may be a name. When no number can be read from it,
        // there is nothing to compare with the magazine size and the test is skipped.
        const std::optional<std::uint64_t> number = parse_unsigned_decimal(trim_white_space(tool), UINT32_MAX);
        if (number && *number > machine.max_tools) {
            texts.push_back(fmt::format("Prob takım no {}, magazin kapasitesini ({}) aşıyor.", *number, machine.max_tools));
        }
    }
    if (machine.max_tool_len > 0.0f && state.stylus_length > machine.max_tool_len) {
        texts.push_back(fmt::format("Stylus boyu {:.0f} mm, makinenin en büyük takım boyunu ({:.0f} mm) aşıyor.",
                                    state.stylus_length, machine.max_tool_len));
    }
    if (machine.rapid_mm_min > 0.0f && state.params.rapid_f > machine.rapid_mm_min) {
        texts.push_back(fmt::format("Hızlı ilerleme F{:.0f}, makinenin hızlı ilerlemesinden ({:.0f} mm/dk) yüksek.",
                                    state.params.rapid_f, machine.rapid_mm_min));
    }
}

} // namespace

std::optional<std::uint8_t> rotary_axis_index(const RotaryAxis& axis) {
    // The sign of the direction is dropped, so (0, -1, 0) is an axis about Y just like (0, 1, 0).
    const std::array<float, 3> size{std::fabs(axis.axis.x), std::fabs(axis.axis.y), std::fabs(axis.axis.z)};
    const float largest = std::max({size[0], size[1], size[2]});
    if (largest > 1e-6f) {
        for (std::uint8_t k = 0; k < 3; ++k) {
            // Exact comparison of floats is sound here, because `largest` is a copy of one of
            // these three values.
            if (size[k] == largest) return k;
        }
    }
    const std::string name = ascii_upper(trim_white_space(axis.name));
    if (name == "A") return 0;
    if (name == "B") return 1;
    if (name == "C") return 2;
    return std::nullopt;
}

std::optional<std::string> unreachable_tilt_problem(const AppStateRes& state, const Machine& machine) {
    std::optional<std::unordered_map<std::uint64_t, std::uint64_t>> numbers;  // worked out for a refusal only
    for (const ProbePoint& point : state.points) {
        const std::optional<FrameTilt> tilt = frame_tilt(state, point);
        // Upright points need no rotary axis and cannot be refused here.
        if (!tilt) continue;
        const std::optional<std::string> problem = orientation_problem(machine, tilt->tool_axis, tilt->tilt_deg);
        if (!problem) continue;
        const PointGroup* branch = point.branch_id ? first_branch(state.groups, *point.branch_id) : nullptr;
        if (!numbers) numbers = plan_point_numbers(state);
        const std::string name = plan_number_text(*numbers, point.id);
        if (tilt->frame.owner_kind == TiltOwner::Feature) {
            // A tilted hole gets a plane of its own in any branch: the branch's axis count does not
            // decide whether the machine can swing to it.
            return fmt::format("'{}' dalındaki nokta {}: eğik deliğin düzlemi makinenin döner eksenlerinin erişemeyeceği "
                               "kadar döndürülmeli ({}) — program yazılmadı. Deliği döner eksenlerin erişebildiği bir "
                               "bağlamada ölçün ya da halkayı silin.",
                               branch ? branch->name : "", name, *problem);
        }
        return fmt::format("'{}' dalındaki nokta {}: düzlem makinenin döner eksenlerinin erişemeyeceği kadar "
                           "döndürülmeli ({}) — program yazılmadı. Noktayı parçanın serbest tarafından ölçün ya da "
                           "dalın takım eksenini değiştirin.",
                           branch ? branch->name : "", name, *problem);
    }
    return std::nullopt;
}

std::vector<std::string> check_machine_limits(const AppStateRes& state, const Machine& machine) {
    std::vector<std::string> texts;
    check_tool_orientations(state, machine, texts);
    check_positions(machine, texts);
    check_tools_and_feeds(state, machine, texts);
    return texts;
}

namespace {

// The hole's axis and how deep below its mouth the ring lies (its way out's length when the feature
// does not say; its radius when neither does).
struct RingHole {
    Vec3 axis;
    float depth = 0.0f;
};

// The caller must have checked that the point has a feature id, as it is dereferenced without a
// test. Circles are searched before cylinders, so a circle wins if both carry the id. Outer
// features are passed over, and none is returned when no inner one matches.
std::optional<RingHole> ring_hole(const AppStateRes& state, const ProbePoint& point) {
    for (const CircleFeature& c : state.circles) {
        if (c.id != *point.feature_id || !c.is_inner) continue;
        const Float3 axis = c.hole_axis.value_or(c.normal);
        // The fallbacks run from the most to the least direct measure of depth: the distance from
        // the edge, then the point's way out, then the radius. For a circle with no stated depth,
        // a way out of 8 and a radius of 5, the depth is 8.
        const float depth = c.depth_from_edge.value_or(point.exit_dist.value_or(c.radius));
        return RingHole{normalized_or_zero(Vec3{axis[0], axis[1], axis[2]}), depth};
    }
    for (const CylinderFeature& c : state.cylinders) {
        if (c.id != *point.feature_id || !c.is_inner) continue;
        return RingHole{normalized_or_zero(Vec3{c.axis_dir[0], c.axis_dir[1], c.axis_dir[2]}),
                        point.exit_dist.value_or(c.radius)};
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> three_axis_ring_problem(const AppStateRes& state) {
    std::optional<std::unordered_map<std::uint64_t, std::uint64_t>> numbers;
    for (const ProbePoint& point : state.points) {
        if (!point.hole_ring || !point.feature_id) continue;
        // Points with a tilted frame are approached along that frame rather than straight down, so
        // this rule does not apply to them.
        if (point_tilt_frame(state.params.frame_mode, point, state.groups)) continue;
        const std::optional<RingHole> hole = ring_hole(state, point);
        // A zero vector stands for a direction that could not be normalised; without an axis there
        // is no tilt to judge.
        if (!hole || hole->axis == Vec3{}) continue;
        // The ball radius of the state wins when it is positive; otherwise the parameter's stylus
        // radius is used, with negatives raised to 0. A radius of 0 leaves no room for drift, so
        // any real tilt at a positive depth is then refused.
        const float ball = state.ball_radius > 0.0f ? state.ball_radius : std::max(state.params.stylus_r, 0.0f);
        const std::optional<float> tilt_deg = vertical_stylus_misses_ring(hole->axis, hole->depth, ball);
        if (!tilt_deg) continue;
        const PointGroup* branch = point.branch_id ? first_branch(state.groups, *point.branch_id) : nullptr;
        if (!numbers) numbers = plan_point_numbers(state);
        return fmt::format("'{}' dalındaki nokta {}: deliğin ekseni takım ekseninden {}° sapıyor — dik inen "
                           "stylus bu deliğin halkasına ulaşamaz, gövdesi parçaya girer. Deliği 5 eksen dalında ölçün.",
                           branch ? branch->name : "", plan_number_text(*numbers, point.id), fmt::format("{:.1f}", *tilt_deg));
    }
    return std::nullopt;
}

std::optional<float> vertical_stylus_misses_ring(Vec3 hole_axis, float depth, float ball_radius) {
    const Vec3 axis = normalized_or_zero(hole_axis);
    if (axis == Vec3{}) return std::nullopt;
    // The absolute value makes the result independent of whether the hole axis points up or down,
    // which keeps the tilt between 0 and 90°.
    const float tilt_deg = std::acos(std::clamp(std::fabs(axis.z), 0.0f, 1.0f)) * degrees_per_radian;
    if (!(tilt_deg >= 0.05f)) return std::nullopt;
    // Fed straight down, the ball touching the wall stands the hole's radius less its own off the
    // axis; climbing to the mouth the shank (taken as half the ball) drifts off the axis by
    // depth · tan(tilt) and must stay inside: the drift may not pass half the ball radius.
    const float drift = std::max(depth, 0.0f) * std::tan(tilt_deg / degrees_per_radian);
    // With a depth of 10 and a ball radius of 3, up to 1.5 of drift is allowed: 5° drifts 0.87 and
    // passes, 10° drifts 1.76 and is refused. Near 90° the tangent is no longer usable and a depth
    // of 0 would hide the problem, so a practically horizontal hole is refused whatever its depth.
    if (tilt_deg < 89.95f && drift <= 0.5f * std::max(ball_radius, 0.0f)) return std::nullopt;
    return tilt_deg;
}

std::string three_axis_ring_window_text(float tilt_deg) {
    return fmt::format("Halka oluşturulamaz: deliğin ekseni takım ekseninden {}° sapıyor — 3 eksen dalında dik inen "
                       "stylus halkaya ulaşamaz. Deliği 5 eksen dalında ölçün.",
                       fmt::format("{:.1f}", tilt_deg));
}
