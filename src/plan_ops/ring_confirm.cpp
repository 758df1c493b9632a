#include "plan_ops/ring_confirm.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "codegen/capability_checks.h"
#include "codegen/sim_path.h"
#include "plan/branch_order.h"
#include "plan/plan_lookup.h"
#include "plan_ops/contact_angles.h"
#include "plan_ops/plan_edit.h"
#include "plan_ops/ring_geometry.h"
#include "plan_ops/ring_points.h"
#include "plan_ops/text_input.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace {

bool finite_or_absent(const std::optional<float>& value) { return !value || std::isfinite(*value); }

// The first typed value that is not a finite number, by its row label.
std::optional<std::string_view> non_finite_field(const AppStateRes& state) {
    if (!std::isfinite(state.ring_start_angle)) return "Başlangıç açısı";
    if (!finite_or_absent(state.ring_z_override)) return "Ölçüm yüksekliği Z";
    if (!finite_or_absent(state.ring_radius_override)) return "Çap";
    if (!finite_or_absent(state.ring_angle_step)) return "Açı artışı";
    if (!std::isfinite(state.ring_allowance)) return "Pay";
    if (!finite_or_absent(state.ring_depth_from_edge)) return "Derinlik";
    const bool series = !state.ring_edit_id && state.ring_series_count >= 2;
    if (series && !(std::isfinite(state.ring_series_first) && std::isfinite(state.ring_series_last))) {
        return "Ağızdan ilk / son";
    }
    return std::nullopt;
}

// The typed contact angles: nothing for a blank field.
std::optional<std::vector<float>> typed_contact_angles(const AppStateRes& state) {
    const std::string_view text = trim_unicode_space(state.ring_contact_text);
    if (text.empty()) return std::nullopt;
    Result<std::vector<float>> angles = parse_contact_angles(text);
    if (!angles) return std::nullopt;
    return std::move(*angles);
}

// Two touches of the ring at one angle (modulo 360°): a step of 360° with 4 points, or 180° with 3.
// The contact angles the window would place, each reduced to [0, 360).
std::vector<float> window_angles_deg(const AppStateRes& state) {
    RingSettings settings;
    settings.custom_angles = typed_contact_angles(state);
    settings.angle_step = state.ring_angle_step;
    std::vector<float> reduced;
    for (const float a : ring_contact_angles(settings, state.ring_point_count == 0 ? 4 : state.ring_point_count,
                                             state.ring_start_angle)) {
        reduced.push_back(std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f));
    }
    return reduced;
}

// The smallest angle between two of the touches, degrees (360 with fewer than two).
float smallest_angle_gap_deg(const std::vector<float>& angles) {
    float smallest = 360.0f;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        for (std::size_t j = i + 1; j < angles.size(); ++j) {
            const float gap = std::fabs(angles[i] - angles[j]);
            smallest = std::min(smallest, std::min(gap, 360.0f - gap));
        }
    }
    return smallest;
}

bool touches_share_a_spot(const AppStateRes& state) { return smallest_angle_gap_deg(window_angles_deg(state)) < 1e-3f; }

// Two balls on the wall closer than their diameter would touch the same spot, or each other's
// flank: the angle whose chord on the placed circle equals the ball's diameter is the least step.
std::optional<std::string> touches_closer_than_the_ball(const AppStateRes& state, const RingCircle& circle) {
    const float nominal = state.ring_radius_override.value_or(circle.radius);
    const float radius = ring_placement_radius(nominal, state.ring_allowance, state.ring_is_inner);
    const float ball = effective_ball_radius(state);
    if (!(radius > 0.0f) || !(ball > 0.0f)) return std::nullopt;
    const float least_deg = ball >= radius ? 180.0f : 2.0f * std::asin(ball / radius) * 57.29578f;
    if (!(smallest_angle_gap_deg(window_angles_deg(state)) < least_deg - 1e-3f)) return std::nullopt;
    return fmt::format("Dokunmalar duvarda styli bilyesinin çapından (Ø{:.1f} mm) yakın: Ø{:.1f} mm halkada açı artışı "
                       "en az {:.1f}° olmalı — açı artışını ya da nokta sayısını düzeltin",
                       2.0f * ball, 2.0f * radius, least_deg);
}

// The circle's centre moved to the typed height: along the 5-axis frame's axis to that local depth,
// else to that Z.
Vec3 ring_centre(const AppStateRes& state, Vec3 centre) {
    if (!state.ring_z_override) return centre;
    const float z = *state.ring_z_override;
    if (const std::optional<RingBranchFrame> frame = ring_branch_frame(state)) {
        return centre + frame->axis * (z - dot(centre - frame->pivot, frame->axis));
    }
    return {centre.x, centre.y, z};
}

// The first circle with the id (const or not, as the list is), nullptr when there is none.
template <typename Circles>
auto* circle_with_id(Circles& circles, std::uint64_t id) {
    const auto found = std::find_if(circles.begin(), circles.end(), [&](const CircleFeature& c) { return c.id == id; });
    return found == circles.end() ? nullptr : &*found;
}

RingDefinition ring_from_window(const AppStateRes& state, const RingCircle& circle, CylinderFit fit) {
    RingDefinition order;
    order.centre = ring_centre(state, circle.centre);
    order.radius = state.ring_radius_override.value_or(circle.radius);
    order.normal = circle.normal;
    order.is_inner = state.ring_is_inner;
    order.point_count = state.ring_point_count;
    order.start_angle_deg = state.ring_start_angle;
    order.settings.custom_angles = typed_contact_angles(state);
    order.settings.angle_step = state.ring_angle_step;
    order.settings.depth_from_edge = state.ring_depth_from_edge;
    order.settings.allowance = state.ring_allowance;
    if (state.ring_edit_id) {
        const CircleFeature* edited = circle_with_id(state.circles, *state.ring_edit_id);
        order.settings.cad_exact = edited != nullptr && edited->cad_exact;
    } else {
        order.settings.cad_exact = fit != CylinderFit::None;
    }
    return order;
}

RingOutcome generate(AppStateRes& state, const RingDefinition& order, const RingSettings& settings, bool with_undo) {
    return generate_ring_points(state, order.centre, order.radius, order.normal, order.is_inner, order.point_count,
                                order.start_angle_deg, settings, with_undo);
}

// The ids of the ring's points, in the order they were placed where the feature still says so, so a
// kept id keeps its place around the ring; points the feature does not list follow in list order.
std::vector<std::uint64_t> ring_point_ids_in_placement_order(const AppStateRes& state, const CircleFeature& ring) {
    std::vector<std::uint64_t> ids;
    const auto owns = [&](std::uint64_t id) {
        const ProbePoint* p = first_point(state.points, id);
        return p != nullptr && p->feature_id == ring.id;
    };
    const auto listed = [&](std::uint64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    for (std::uint64_t id : ring.point_ids) {
        if (owns(id) && !listed(id)) ids.push_back(id);
    }
    for (const ProbePoint& p : state.points) {
        if (p.feature_id == ring.id && !listed(p.id)) ids.push_back(p.id);
    }
    return ids;
}

// The approach and retract directions and distances of the old points, given again to the new
// points of the ring that carry their ids.
void keep_point_edits(AppStateRes& state, const std::vector<ProbePoint>& old_points, std::uint64_t ring_id) {
    for (ProbePoint& p : state.points) {
        if (p.feature_id != ring_id) continue;
        const auto old = std::find_if(old_points.begin(), old_points.end(),
                                      [&](const ProbePoint& o) { return o.id == p.id; });
        if (old == old_points.end()) continue;
        p.dir_mode = old->dir_mode;
        p.retract_dir_mode = old->retract_dir_mode;
        p.approach_dist = old->approach_dist;
        p.retract_dist = old->retract_dist;
    }
}

// Replaces the ring `edit_id` in one undo step, in its own branch and at its own place in the
// circle list; a refusal brings the old ring back and leaves no step.
void regenerate_edited_ring(AppStateRes& state, std::uint64_t edit_id, const RingDefinition& order) {
    const auto found = std::find_if(state.circles.begin(), state.circles.end(),
                                    [&](const CircleFeature& c) { return c.id == edit_id; });
    if (found == state.circles.end()) return;
    const CircleFeature old = *found;
    const auto place = found - state.circles.begin();
    const auto owned = [&](const ProbePoint& p) { return p.feature_id == edit_id; };
    const auto first_owned = std::find_if(state.points.begin(), state.points.end(), owned);
    const std::optional<std::uint64_t> ring_branch =
        first_owned == state.points.end() ? std::nullopt : first_owned->branch_id;
    const RingIdentity identity{old.id, old.name, ring_point_ids_in_placement_order(state, old)};
    const std::size_t new_count = ring_contact_angles(order.settings, order.point_count, order.start_angle_deg).size();

    // What the branch-wide edits gave the ring's points (direction, distances) lives on in the points
    // that keep their ids.
    std::vector<ProbePoint> old_points;
    std::copy_if(state.points.begin(), state.points.end(), std::back_inserter(old_points), owned);
    push_undo(state);
    if (identity.point_ids.size() == new_count) {
        // The ids live on in the new points, so every reference to them stays.
        std::erase_if(state.points, owned);
    } else {
        remove_points_where(state, owned);
    }
    state.circles.erase(state.circles.begin() + place);
    const std::optional<std::uint64_t> active = state.active_group;
    if (ring_branch) state.active_group = ring_branch;
    const RingOutcome outcome = regenerate_ring_points(state, order, identity);
    state.active_group = active;
    if (!outcome.created) {
        roll_back_push(state);
        log_message(state, fmt::format("'{}' değiştirilemedi — eski halka korundu.", old.name), LogLevel::Warning);
        return;
    }
    std::rotate(state.circles.begin() + place, state.circles.end() - 1, state.circles.end());
    keep_point_edits(state, old_points, edit_id);
    sync_branch_order(state);
    log_message(state, fmt::format("✏ '{}' yeniden üretildi.", old.name), LogLevel::Success);
}

// Rings at `count` depths from the first to the last below the mouth, as one undo step named
// base/1, base/2, … in the order made; no step when none could be made.
void make_depth_series(AppStateRes& state, const RingDefinition& order, std::uint64_t count, float first, float last) {
    push_undo(state);
    std::vector<std::uint64_t> created;
    for (std::uint64_t i = 0; i < count; ++i) {
        RingSettings settings = order.settings;
        settings.depth_from_edge = first + static_cast<float>(i) / static_cast<float>(count - 1) * (last - first);
        const RingOutcome outcome = generate(state, order, settings, false);
        if (outcome.created) created.push_back(outcome.feature_id);
    }
    if (created.empty()) {
        roll_back_push(state);
        return;
    }
    if (created.size() < 2) return;
    const std::string base = circle_with_id(state.circles, created.front())->name;
    for (std::size_t j = 0; j < created.size(); ++j) {
        circle_with_id(state.circles, created[j])->name = fmt::format("{}/{}", base, j + 1);
    }
    log_message(state,
                fmt::format("{}: {} halkalı derinlik serisi ({:.1f}..{:.1f} mm ağızdan).", base, created.size(), first, last),
                LogLevel::Success);
}

}  // namespace

std::optional<RingBranchFrame> ring_branch_frame(const AppStateRes& state) {
    std::optional<std::uint64_t> branch_id = state.active_group;
    std::optional<Vec3> exit_axis;
    if (state.ring_edit_id) {
        bool first = true;
        for (const ProbePoint& p : state.points) {
            if (p.feature_id != state.ring_edit_id) continue;
            if (first && p.branch_id) branch_id = p.branch_id;
            first = false;
            if (p.exit_axis && !exit_axis) exit_axis = to_vec3(*p.exit_axis);
        }
    }
    const PointGroup* branch = branch_id ? first_branch(state.groups, *branch_id) : nullptr;
    if (branch == nullptr || !is_five_axis_frame_branch(*branch)) return std::nullopt;
    Vec3 axis = normalized_or_zero(to_vec3(*branch->frame_axis));
    if (axis == Vec3{}) return std::nullopt;
    const bool reversed = exit_axis ? dot(axis, *exit_axis) < 0.0f : axis.z < 0.0f;
    if (reversed) axis = -axis;
    return RingBranchFrame{to_vec3(*branch->frame_pivot), axis};
}

namespace {

// A new ring in a hole, in a branch without a 5-axis plane, that gets no tilted plane either (no
// frames, or a ring plane kept horizontal): the vertical stylus must reach the ring, as generation
// will ask. A ring being edited stays editable; generation refuses it all the same.
std::optional<std::string> vertical_stylus_blocker(const AppStateRes& state, const RingCircle& circle) {
    if (state.ring_edit_id) return std::nullopt;
    const PointGroup* branch = state.active_group ? first_branch(state.groups, *state.active_group) : nullptr;
    const bool five_axis_plane = branch && branch->axis_mode == "5" && branch->frame_axis;
    if (!state.ring_is_inner || five_axis_plane) return std::nullopt;
    const Vec3 ring_normal = ring_plane_normal(state, circle.normal).normal;
    const bool own_plane = state.params.frame_mode != "none" && !(ring_normal.z > 0.9999f);
    if (own_plane) return std::nullopt;
    const float ball = state.ball_radius > 0.0f ? state.ball_radius : std::max(state.params.stylus_r, 0.0f);
    const std::optional<float> tilt =
        vertical_stylus_misses_ring(circle.normal, state.ring_depth_from_edge.value_or(circle.radius), ball);
    if (!tilt) return std::nullopt;
    return three_axis_ring_window_text(*tilt);
}

}  // namespace

std::optional<std::string> ring_confirm_blocker(const AppStateRes& state, const RingCircle& circle, bool kind_mismatch) {
    const std::string_view text = trim_unicode_space(state.ring_contact_text);
    if (!text.empty() && !parse_contact_angles(text)) return "Temas açıları listesi geçersiz — düzeltin ya da boşaltın";
    if (kind_mismatch) return "Seçilen tür yüzeyle uyuşmuyor — yukarıdan düzeltin";
    if (const std::optional<std::string_view> field = non_finite_field(state)) {
        return fmt::format("{}: geçerli bir sayı değil — düzeltin", *field);
    }
    if (touches_share_a_spot(state)) return "İki dokunma aynı açıya düşüyor — açı artışını ya da nokta sayısını düzeltin";
    if (std::optional<std::string> unreachable = vertical_stylus_blocker(state, circle)) return unreachable;
    return touches_closer_than_the_ball(state, circle);
}

bool confirm_ring(AppStateRes& state, const RingCircle& circle, CylinderFit fit, bool kind_mismatch) {
    if (std::optional<std::string> blocker = ring_confirm_blocker(state, circle, kind_mismatch)) {
        log_message(state, std::move(*blocker), LogLevel::Warning);
        return false;
    }
    const RingDefinition order = ring_from_window(state, circle, fit);
    const std::optional<std::uint64_t> edit_id = state.ring_edit_id;
    const std::uint64_t series = edit_id ? 1 : std::max<std::uint64_t>(state.ring_series_count, 1);
    if (series >= 2) {
        const LoadedMesh* mesh = state.mesh ? &*state.mesh : nullptr;
        const float r = ring_placement_radius(order.radius, order.settings.allowance, order.is_inner);
        if (!ring_mouth_height(mesh, order.centre, r)) {
            log_message(state,
                        "Derinlik serisi oluşturulmadı: deliğin ağzı modelde bulunamadı (model yok ya da eksen çevresinde "
                        "yüzey yok) — bütün halkalar aynı yüksekliğe düşerdi.",
                        LogLevel::Warning);
            return false;
        }
    }
    const float first = state.ring_series_first;
    const float last = state.ring_series_last;
    clear_ring_tool(state);
    state.ring_series_count = 1;
    if (edit_id) {
        regenerate_edited_ring(state, *edit_id, order);
    } else if (series < 2) {
        generate(state, order, order.settings, true);
    } else {
        make_depth_series(state, order, series, first, last);
    }
    return true;
}

void clear_ring_tool(AppStateRes& state) {
    state.circle_picks.clear();
    state.circle_pick_normals.clear();
    clear_ring_overrides(state);
    state.ring_edit_id.reset();
    state.show_ring_window = false;
}

void clear_ring_overrides(AppStateRes& state) {
    state.ring_z_override.reset();
    state.ring_radius_override.reset();
    state.ring_angle_step.reset();
    state.ring_contact_text.clear();
    state.ring_depth_from_edge.reset();
}
