/*
 * Works out which circle the ring window shows, whether it can be confirmed, and how the window's
 * inputs change. The circle comes from the feature being edited when ring_edit_id is set,
 * otherwise from the first three picks, where a CAD cylinder is preferred to a circle through the
 * points. Picks, their normals, the overrides and the cylinder cache all live in AppStateRes;
 * ring_window_circle fills that cache and ring_picks_outcome only reads it. The remaining
 * functions remove or cancel picks, close the window, switch between absolute Z and depth from the
 * mouth, and build the preview and summary.
 */
#include "plan_ops/ring_window.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "picking/pick_geometry.h"
#include "plan/plan_lookup.h"
#include "plan_ops/contact_angles.h"
#include "plan_ops/ring_points.h"
#include "plan_ops/text_input.h"
#include "results/feature_evaluation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// The axis of the CAD cylinder the ring's points lie on, turned to the ring normal's side; nothing
// without face data, fewer than three points or no cylinder under them.
std::optional<Vec3> hole_axis_from_model(const AppStateRes& state, const CircleFeature& ring) {
    if (!state.mesh || state.mesh->faces.empty()) return std::nullopt;
    std::vector<Vec3> on_wall;
    for (const ProbePoint& p : state.points) {
        if (p.feature_id == ring.id) on_wall.push_back(to_vec3(p.pos));
    }
    if (on_wall.size() < 3) return std::nullopt;
    // Only the first three points in list order are used, even when the ring has more.
    const std::optional<PickCylinder> cylinder = cylinder_from_picks({on_wall[0], on_wall[1], on_wall[2]}, *state.mesh);
    if (!cylinder) return std::nullopt;
    const Vec3 axis = normalized_or_zero(cylinder->axis);
    if (axis == Vec3{}) return std::nullopt;
    return dot(axis, to_vec3(ring.normal)) < 0.0f ? -axis : axis;
}

// ring_edit_id must be set, as it is read without a test. If its feature is no longer in the list,
// the result holds no circle.
RingWindowCircle edited_ring_circle(const AppStateRes& state) {
    const auto found = std::find_if(state.circles.begin(), state.circles.end(),
                                    [&](const CircleFeature& c) { return c.id == *state.ring_edit_id; });
    if (found == state.circles.end()) return {};
    // A ring on a tilted frame goes round the hole's own axis again, not round the measuring axis. A
    // file written before the hole axis was stored lacks it: the model's cylinder under the ring says.
    Vec3 axis = found->hole_axis ? to_vec3(*found->hole_axis) : hole_axis_from_model(state, *found).value_or(Vec3{});
    // Last step of the fallback: stored hole axis, then the model's cylinder, then the feature's
    // normal. The zero vector from value_or above is what marks "nothing found" and leads here.
    if (!is_finite(axis) || normalized_or_zero(axis) == Vec3{}) axis = to_vec3(found->normal);
    // The nominal size is used because the feature's own radius was stored with the allowance
    // already applied.
    return {RingCircle{to_vec3(found->center), 0.5f * ring_nominal_diameter(*found), axis}, CylinderFit::None, 0.0f};
}

// The CAD cylinder under the three picks: from the cache while it holds exactly these picks, else
// looked for (nothing without a model with faces) and kept with them.
const std::optional<PickCylinder>& cached_cylinder(AppStateRes& state, const PickTriple& picks,
                                                   const CylinderFinder& find_cylinder) {
    // A search that found nothing is remembered too: the same picks then return the empty result
    // without searching again.
    if (state.circle_fit_cache && state.circle_fit_cache->picks == picks) return state.circle_fit_cache->cylinder;
    std::optional<PickCylinder> cylinder;
    if (state.mesh && !state.mesh->faces.empty()) cylinder = find_cylinder(picks, *state.mesh);
    state.circle_fit_cache = AppStateRes::CircleFitCache{picks, cylinder};
    // The returned reference points into the cache, so it holds only until the cache is replaced
    // or cleared.
    return state.circle_fit_cache->cylinder;
}

// The circle of the first three picks, on the CAD cylinder under them when there is one.
RingWindowCircle circle_of_picks(const AppStateRes& state, const PickTriple& picks,
                                 const std::optional<PickCylinder>& cylinder) {
    if (cylinder) {
        const CylinderFit fit = cylinder->all_on_face ? CylinderFit::AllPicks : CylinderFit::MostPicks;
        return {RingCircle{cylinder->axis_point, cylinder->radius, cylinder->axis}, fit, cylinder->radius};
    }
    std::optional<PickCircle> circle;
    // With a normal for each of the three picks the circle is sought in the plane they suggest;
    // with fewer, the three points alone decide.
    if (state.circle_pick_normals.size() >= 3) {
        const PickTriple normals{state.circle_pick_normals[0], state.circle_pick_normals[1], state.circle_pick_normals[2]};
        circle = circle_in_pick_plane(picks, normals);
    } else {
        circle = circle_through_points(picks[0], picks[1], picks[2]);
    }
    if (!circle) return {};
    return {RingCircle{circle->centre, circle->radius, circle->normal}, CylinderFit::None, 0.0f};
}

// Needs at least three picks, which both callers check first.
PickTriple first_three_picks(const AppStateRes& state) {
    return {state.circle_picks[0], state.circle_picks[1], state.circle_picks[2]};
}

}  // namespace

RingWindowCircle ring_window_circle(AppStateRes& state, const CylinderFinder& find_cylinder) {
    if (state.ring_edit_id) return edited_ring_circle(state);
    if (state.circle_picks.size() < 3) return {};
    const PickTriple picks = first_three_picks(state);
    return circle_of_picks(state, picks, cached_cylinder(state, picks, find_cylinder));
}

// The checks run from most to least serious, and the first that applies gives the answer: no
// circle, wrong kind, another blocker, a circle only estimated from the points, and finally ready.
// The kind and the estimate are not questioned while an existing ring is being edited.
RingPicksOutcome ring_picks_outcome(const AppStateRes& state) {
    RingWindowCircle view;
    if (state.ring_edit_id) {
        view = edited_ring_circle(state);
    } else if (state.circle_picks.size() >= 3) {
        const PickTriple picks = first_three_picks(state);
        std::optional<PickCylinder> cylinder;
        // The state is const here, so a cylinder found by the search below cannot be cached; a
        // matching cache entry saves the search.
        if (state.circle_fit_cache && state.circle_fit_cache->picks == picks) cylinder = state.circle_fit_cache->cylinder;
        else if (state.mesh && !state.mesh->faces.empty()) cylinder = cylinder_from_picks(picks, *state.mesh);
        view = circle_of_picks(state, picks, cylinder);
    }
    if (!view.circle) {
        return {"DAİRE · 3 nokta bir çember tanımlamıyor — pencerede 🗑 ile birini kaldırıp yeniden tıklayın · Esc iptal",
                std::string(ring_no_circle_text), true};
    }
    if (!state.ring_edit_id) {
        if (const std::optional<PickedKind> picked = picked_ring_kind(state, view.circle->centre);
            picked && (*picked == PickedKind::Hole) != state.ring_is_inner) {
            return {"DAİRE · seçilen tür yüzeyle uyuşmuyor — pencerede türü düzeltin",
                    ring_kind_mismatch_text(*picked, state.ring_is_inner), true};
        }
    }
    if (std::optional<std::string> blocker = ring_confirm_blocker(state, *view.circle, false)) {
        // Braced initialisers are evaluated left to right, so the text is formatted before it is
        // moved away. The order of these two must stay.
        return {fmt::format("DAİRE · {}", *blocker), std::move(*blocker), true};
    }
    // The missing cylinder is mentioned only when the model has faces, since without them none
    // could have been found.
    if (!state.ring_edit_id && view.fit == CylinderFit::None && state.mesh && !state.mesh->faces.empty()) {
        return {"DAİRE · daire 3 noktadan tahmin edildi (CAD silindiri yok) — pencerede kontrol edip Onayla",
                std::string(ring_no_cylinder_text), true};
    }
    return {"DAİRE · pencerede nokta sayısı / Z / çapı ayarlayıp Onayla", "3 nokta seçildi — daire tanımlama penceresi açıldı",
            false};
}

std::optional<PickedKind> picked_ring_kind(const AppStateRes& state, Vec3 centre) {
    if (state.circle_picks.size() < 3 || state.circle_pick_normals.size() < 3) return std::nullopt;
    int facing_centre = 0;
    int facing_away = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const Vec3 v = state.circle_picks[i] - centre;
        const float g = length(v);
        // Written as a negated comparison so that NaN is rejected as well. A pick on the centre
        // itself has no direction to compare.
        if (!(g >= 1e-6f)) return std::nullopt;
        // The cosine between the outward direction and the surface normal: a pick at (10, 0, 0)
        // around the origin with normal (-1, 0, 0) gives -1, so it faces the centre.
        const float s = dot(v, normalized_or_zero(state.circle_pick_normals[i])) / g;
        // Below 0.3 the normal is within about 17° of being square to the radius, too close to
        // tell inside from outside, and one such pick leaves the kind open.
        if (!(std::fabs(s) >= 0.3f)) return std::nullopt;
        (s < 0.0f ? facing_centre : facing_away) += 1;
    }
    // All three must agree; two against one gives no kind.
    if (facing_centre == 3) return PickedKind::Hole;
    if (facing_away == 3) return PickedKind::Pin;
    return std::nullopt;
}

bool ring_kind_mismatch(const AppStateRes& state, Vec3 centre) {
    if (state.ring_edit_id) return false;
    const std::optional<PickedKind> picked = picked_ring_kind(state, centre);
    // An undecided kind is not a mismatch, so the user's own choice then stands.
    return picked && (*picked == PickedKind::Hole) != state.ring_is_inner;
}

std::string ring_kind_mismatch_text(PickedKind picked, bool hole_selected) {
    return fmt::format("⚠ Seçilen yüzey {} — '{}' seçili. Bu halka oluşturulamaz.",
                       picked == PickedKind::Hole ? "bir DELİK duvarı (normaller merkeze bakıyor)"
                                                  : "bir PİM/KÜRE dış yüzeyi (normaller dışa bakıyor)",
                       hole_selected ? "Delik (İç)" : "Pim (Dış)");
}

// Picks and normals are guarded separately because the normals list may be shorter. An index past
// the end removes nothing, yet the overrides are still cleared and the result is still true.
bool remove_circle_pick(AppStateRes& state, std::size_t index) {
    if (index < state.circle_picks.size()) state.circle_picks.erase(state.circle_picks.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < state.circle_pick_normals.size()) {
        state.circle_pick_normals.erase(state.circle_pick_normals.begin() + static_cast<std::ptrdiff_t>(index));
    }
    clear_ring_overrides(state);
    // Three picks are needed for a circle, so the window goes once fewer remain.
    if (state.circle_picks.size() <= 2) state.show_ring_window = false;
    return true;
}

bool close_ring_window(AppStateRes& state) {
    // Ending an edit returns false, as no picks were being placed, and skips clear_ring_tool.
    if (state.ring_edit_id) {
        state.ring_edit_id.reset();
        state.show_ring_window = false;
        clear_ring_overrides(state);
        return false;
    }
    // Has to be read before the tool is cleared, or the answer would be lost.
    const bool had_picks = !state.circle_picks.empty();
    clear_ring_tool(state);
    return had_picks;
}

bool cancel_circle_picks(AppStateRes& state) {
    const std::size_t picks = state.circle_picks.size();
    // Applies only to a selection still under way, with one or two picks. From the third pick on,
    // or during an edit, it does nothing and returns false.
    if (state.ring_edit_id || picks == 0 || picks > 2) return false;
    state.circle_picks.clear();
    state.circle_pick_normals.clear();
    log_message(state, "Daire seçimi iptal edildi (Esc).", LogLevel::Info);
    return true;
}

void choose_ring_absolute_z(AppStateRes& state) { state.ring_depth_from_edge.reset(); }

void choose_ring_depth_from_mouth(AppStateRes& state) {
    // A depth already set is kept; 5 mm is only the starting value.
    if (!state.ring_depth_from_edge) state.ring_depth_from_edge = 5.0f;
    // The height now comes from the mouth: a typed Z would be silently outvoted.
    state.ring_z_override.reset();
}

void set_ring_series_count(AppStateRes& state, std::uint64_t count) {
    state.ring_series_count = count;
    // The range is filled in only while no positive end has been set, so changing the count from 3
    // to 4 later keeps the chosen depths.
    if (count >= 2 && state.ring_series_last <= 0.0f) {
        state.ring_series_first = 2.0f;
        state.ring_series_last = 10.0f;
    }
}

std::optional<std::pair<float, float>> ring_mouth_preview(const AppStateRes& state, const RingCircle& circle) {
    if (!state.ring_depth_from_edge || !state.mesh) return std::nullopt;
    const std::optional<float> mouth = ring_mouth_height(&*state.mesh, circle.centre, circle.radius);
    if (!mouth) return std::nullopt;
    // First the mouth, then the resulting height: a mouth at 20 and a depth of 5 give 20 and 15.
    return std::pair{*mouth, *mouth - *state.ring_depth_from_edge};
}

std::string ring_summary_line(const AppStateRes& state) {
    const float allowance = state.ring_allowance;
    const std::string allowance_text = std::fabs(allowance) > 1e-6f ? fmt::format(" · pay {:+.2f}", allowance) : "";
    // Contact angles that parse take precedence, and the point count, start angle and step are
    // then left out of the line.
    if (const Result<std::vector<float>> angles = parse_contact_angles(state.ring_contact_text)) {
        std::string listed;
        for (float a : *angles) listed += fmt::format("{}{:.0f}°", listed.empty() ? "" : " / ", a);
        return fmt::format("» {} nokta · temas açıları {}{}", angles->size(), listed, allowance_text);
    }
    // At least 1, which avoids a division by zero and keeps n - 1 below from wrapping round, as
    // the count is unsigned.
    const std::uint64_t n = std::max<std::uint64_t>(state.ring_point_count, 1);
    const float step = state.ring_angle_step.value_or(360.0f / static_cast<float>(n));
    // The arc runs from the first touch to the last, not back to the start: 4 points 90° apart
    // span 270°.
    return fmt::format("» {} nokta · {:.1f}° başlangıç · {:.1f}° artış (yay {:.0f}°){}", n, state.ring_start_angle, step,
                       static_cast<float>(n - 1) * step, allowance_text);
}
