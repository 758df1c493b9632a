/*
 * Turns a requested ring into a circle feature and its probe points. Both public generators go
 * through make_ring, which refuses bad input, works out the contact angles and has the ring placed
 * in a PlacedRing against the model and the active branch. For a hole it then looks for the way
 * out, and it reserves the ids on local copies of the counters. Only after the last check that can
 * refuse does it write counters, points and circle to the shared AppStateRes. Messages may be
 * logged on the way even when the ring is refused in the end.
 */
#include "plan_ops/ring_points.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "codegen/generation_checks.h"
#include "picking/pick_geometry.h"
#include "plan/branch_order.h"
#include "plan/new_points.h"
#include "plan/plan_lookup.h"
#include "plan/wcs_method_choice.h"
#include "plan_ops/plan_edit.h"
#include "plan_ops/ring_geometry.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace {

// One degree apart all round; more touches than this come only from a damaged file.
constexpr std::uint64_t kMaxRingPoints = 360;
// Two axes closer than this (cosine of the angle between them) count as one.
constexpr float kSameAxisCos = 0.9999f;

// Where the checks put the ring, before anything is written.
struct PlacedRing {
    Vec3 centre;          // after the mouth depth: every point's ring_center
    Vec3 feature_centre;  // the centre, or that of the real wall section the points were seated on
    // This is the placement radius, so the allowance is already in it, unless seat_on_wall
    // replaced it with the radius of the real section.
    float feature_radius = 0.0f;
    Vec3 axis;            // the measuring axis the ring lies across
    // Kept in step with the contact angles and the point ids: ring_probe_points reads ids[i] for
    // points[i], and a refused touch is reported with the angle at its own index.
    std::vector<RingPoint> points;
};

// Null both when no group is active and when the lookup finds no branch, so callers test the
// pointer before reading it.
const PointGroup* active_branch(const AppStateRes& state) {
    return state.active_group ? first_branch(state.groups, *state.active_group) : nullptr;
}

// The first input that is not a finite number, named as the ring window names it.
std::optional<std::string_view> non_finite_input(const RingDefinition& in) {
    const RingSettings& s = in.settings;
    if (!is_finite(in.centre)) return "Merkez";
    if (!std::isfinite(in.radius)) return "Çap";
    if (!std::isfinite(in.start_angle_deg)) return "Başlangıç açısı";
    if (s.angle_step && !std::isfinite(*s.angle_step)) return "Açı artışı";
    if (s.depth_from_edge && !std::isfinite(*s.depth_from_edge)) return "Derinlik";
    if (!std::isfinite(s.allowance)) return "Pay";
    // An empty list passes, because all_of holds for an empty range; elsewhere an empty list
    // counts as no custom angles at all.
    if (s.custom_angles && !std::all_of(s.custom_angles->begin(), s.custom_angles->end(), [](float a) { return std::isfinite(a); })) {
        return "Temas açıları";
    }
    return std::nullopt;
}

// The checks that need nothing of the model; the refusal text when one fails.
std::optional<std::string> input_refusal(const RingDefinition& in, float placement_radius, std::size_t angle_count) {
    // Finiteness is tested first, so the comparisons and the number formatting below work on real
    // numbers.
    if (const std::optional<std::string_view> field = non_finite_input(in)) {
        return fmt::format("✗ Halka oluşturulmadı: {} geçerli bir sayı değil.", *field);
    }
    // The allowance can use up the whole radius: a hole of radius 5 with an allowance of 5 is
    // placed on radius 0 and refused here.
    if (!(placement_radius > 0.0f)) {
        return fmt::format("✗ Halka oluşturulmadı: halka yarıçapı {:.3f} mm (pay dahil) — sıfırdan büyük olmalı.",
                           placement_radius);
    }
    // The lower limit also protects seat_on_wall, which reads the first three points without
    // checking how many there are.
    if (angle_count < 3 || angle_count > kMaxRingPoints) {
        return fmt::format("✗ Halka oluşturulmadı: {} nokta — çember için 3 ile 360 arası nokta gerekir.", angle_count);
    }
    return std::nullopt;
}

std::vector<std::pair<Vec3, Vec3>> as_pairs(const std::vector<RingPoint>& points) {
    std::vector<std::pair<Vec3, Vec3>> pairs;
    for (const RingPoint& p : points) pairs.emplace_back(p.position, p.normal);
    return pairs;
}

// Seats the nominal ring on the model: kept when it lies on the wall, else moved onto the real
// section, else laid into the hole's own plane where it must still fit the part.
std::optional<PlacedRing> seat_on_wall(AppStateRes& state, PlacedRing ring, Vec3 hole_axis, float r, bool is_inner,
                                       const std::vector<float>& angles) {
    // The ring came in by value, so what is changed below stays local until it is returned. The
    // cheapest outcome comes first: a ring already on the wall goes back untouched.
    if (ring_points_on_surface(state, ring.centre, ring.points, r, is_inner)) return ring;
    if (std::optional<std::vector<RingPoint>> fitted = fit_ring_to_section(state, ring.centre, ring.points, r, is_inner)) {
        ring.points = std::move(*fitted);
        // The first three fitted points define the circle the feature will report. If they define
        // none, the feature keeps the nominal centre and radius. ring.centre is not moved in
        // either case, so the points' ring_center stays where it was.
        if (const std::optional<PickCircle> section =
                circle_through_points(ring.points[0].position, ring.points[1].position, ring.points[2].position)) {
            ring.feature_centre = section->centre;
            ring.feature_radius = section->radius;
        }
        log_message(state,
                    "Yatay halka yüzeyin gerçek kesitine oturtuldu (yüzey silindir değil ya da eksen eğik — noktalar "
                    "mesh'ten ışınla bulundu).",
                    LogLevel::Info);
        return ring;
    }
    log_message(state,
                "⚠ Yatay (eşit Z) halka deliğin/pimin duvarına oturmuyor — noktalar yüzeyden taşıyor (merkez ağza çok "
                "yakın, eksen eğik ya da yüzey silindir değil). Halka fit düzlemine alındı; daha derinden 3 nokta seçin, 5 "
                "eksenli dal (frame) kullanın ya da küre için OTO-TANI'yı deneyin.",
                LogLevel::Warning);
    // A ring without a hole axis keeps its plane: there is no other to lay it into.
    if (hole_axis != Vec3{}) ring.axis = hole_axis;
    // The earlier points were laid out across the measuring axis, so the whole ring is built again
    // from the same angles once ring.axis has changed.
    ring.points = ring_points(ring.centre, r, hole_axis, ring.axis, is_inner, angles);
    const std::vector<std::pair<Vec3, Vec3>> pairs = as_pairs(ring.points);
    // The points now lie in another plane than the one asked for, so they must pass this check
    // before they are accepted; a refusal ends the placement.
    if (std::optional<std::string> refusal = check_ring_fits_part(state, r, pairs)) {
        log_message(state, std::move(*refusal), LogLevel::Warning);
        return std::nullopt;
    }
    return ring;
}

// The ring placed and checked against the model and the active branch; nothing (logged) when refused.
std::optional<PlacedRing> place_checked_ring(AppStateRes& state, const RingDefinition& in, float r,
                                             const std::vector<float>& angles) {
    PlacedRing ring;
    ring.centre = in.centre;
    // Only Z is replaced: with the mouth at 20 and a depth of 5 the ring lies at Z 15. Without a
    // mouth the given Z stays and a warning is logged, but the ring is still made. This has to
    // come before the feature centre is copied and the points are laid out, as both start from the
    // corrected centre.
    if (in.settings.depth_from_edge) {
        const LoadedMesh* mesh = state.mesh ? &*state.mesh : nullptr;
        if (const std::optional<float> mouth = ring_mouth_height(mesh, in.centre, r)) {
            ring.centre.z = *mouth - *in.settings.depth_from_edge;
        } else {
            log_message(state, "Ağızdan derinlik: model yok, mutlak Z kullanıldı.", LogLevel::Warning);
        }
    }
    ring.feature_centre = ring.centre;
    ring.feature_radius = r;
    const Vec3 hole_axis = normalized_or_zero(in.normal);
    if (std::optional<std::string> refusal = frame_axis_mismatch(state, hole_axis)) {
        log_message(state, std::move(*refusal), LogLevel::Error);
        return std::nullopt;
    }
    // The measuring axis may differ from the hole axis. Both go into ring_points, and the
    // comparison further down decides how strictly the result is checked.
    RingNormal measuring = ring_plane_normal(state, hole_axis);
    if (measuring.warning) log_message(state, std::move(*measuring.warning), LogLevel::Warning);
    ring.axis = measuring.normal;
    ring.points = ring_points(ring.centre, r, hole_axis, ring.axis, in.is_inner, angles);

    // fabs makes opposite directions count as the same axis, and the limit lies at about 0.8°. A
    // zero hole axis gives a dot product of 0, so it counts as tilted and does not escape the wall
    // check through cad_exact.
    const bool tilted = std::fabs(dot(hole_axis, ring.axis)) <= kSameAxisCos;
    // With an allowance the points are meant to stand off the wall: a hole of radius 10 with 0.5
    // of stock is probed on 9.5. Such a ring would fail a test for lying on the surface, so it
    // goes to first_touch_in_the_air instead, which is given the allowance. An untilted CAD circle
    // takes that path too.
    const bool check_wall = std::fabs(in.settings.allowance) < 1e-6f && (!in.settings.cad_exact || tilted);
    if (check_wall) {
        std::optional<PlacedRing> seated = seat_on_wall(state, std::move(ring), hole_axis, r, in.is_inner, angles);
        if (!seated) return std::nullopt;
        ring = std::move(*seated);
    }
    // A CAD circle is trusted to be round, not to be whole: every touch must still meet the wall.
    const std::optional<std::size_t> off =
        check_wall ? std::nullopt : first_touch_in_the_air(state, ring.centre, ring.points, r,
                                                                        in.is_inner, in.settings.allowance);
    // The value is an index from 0, so the message adds 1: index 0 is reported as touch 1.
    if (off) {
        log_message(state,
                    fmt::format("✗ Halka oluşturulmadı: {}. dokunuş ({:.1f}°) model duvarına ulaşmıyor — yüz tam bir "
                                "delik ya da pim değil (kısmi silindir, kanal ucu ya da köşe yuvarlatması).",
                                *off + 1, *off < angles.size() ? angles[*off] : 0.0f),
                    LogLevel::Error);
        return std::nullopt;
    }
    // Without an active group there is no branch to ask, and the ring passes on its geometry
    // alone.
    if (state.active_group) {
        // A ring is one measurement of a work-offset branch, however many directions its touches take.
        std::optional<std::string> refusal =
            chosen_method_refusal(state, *state.active_group, in.is_inner ? "hole" : "boss");
        // Runs only when the method check had no objection, so a single reason is logged and the
        // first refusal is not overwritten.
        if (!refusal) refusal = check_feature_into_branch(state, *state.active_group);
        if (refusal) {
            log_message(state, std::move(*refusal), LogLevel::Warning);
            return std::nullopt;
        }
    }
    return ring;
}

// `count` point ids: those the identity keeps when it has exactly as many, else fresh ones taken
// from `next`; nothing when the ids have run out.
std::optional<std::vector<std::uint64_t>> ring_point_ids(std::uint64_t& next, std::size_t count, const RingIdentity* keep) {
    // All or nothing: a ring of 8 that comes back with 8 points keeps its ids and leaves the
    // counter alone, while one that comes back with 6 gets 6 fresh ids and reuses none.
    if (keep != nullptr && keep->point_ids.size() == count) return keep->point_ids;
    std::vector<std::uint64_t> ids;
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<std::uint64_t> id = take_next_id(next);
        // Ids taken before the failure are not lost, because `next` is the caller's local copy,
        // which is then thrown away.
        if (!id) return std::nullopt;
        ids.push_back(*id);
    }
    return ids;
}

std::vector<ProbePoint> ring_probe_points(const AppStateRes& state, const PlacedRing& ring, bool is_inner,
                                          const std::optional<HoleExit>& exit, std::uint64_t feature_id,
                                          const std::vector<std::uint64_t>& ids) {
    const PointGroup* branch = active_branch(state);
    const bool obstructed_wcs = branch != nullptr && branch->purpose == "wcs" && branch->wcs_method == "obstructed";
    // Both conditions are needed: a branch in mode "5" without a frame axis is not treated as
    // five-axis here.
    const bool five_axis = branch != nullptr && branch->axis_mode == "5" && branch->frame_axis.has_value();
    std::vector<ProbePoint> points;
    for (std::size_t i = 0; i < ring.points.size(); ++i) {
        ProbePoint p;
        p.id = ids[i];
        p.pos = to_xyz(ring.points[i].position);
        p.normal = to_xyz(ring.points[i].normal);
        p.dir_mode = "normal";
        p.retract_dir_mode = "normal";
        p.feature_id = feature_id;
        p.branch_id = state.active_group;
        p.hole_ring = !obstructed_wcs;
        if (is_inner) {
            // Uses the centre after the mouth depth, not feature_centre, which may have moved to
            // the fitted section. Every point of a hole gets it, and warn_about_reach relies on
            // that.
            p.ring_center = Float3{ring.centre.x, ring.centre.y, ring.centre.z};
            // Without an exit these three fields keep their defaults, so a reader must test
            // exit_axis and exit_dist before using them.
            if (exit) {
                p.exit_axis = to_xyz(exit->direction);
                p.exit_dist = exit->free_distance;
                p.axial_safe = five_axis;
            }
        }
        points.push_back(std::move(p));
    }
    return points;
}

Float3 float3(Vec3 v) { return {v.x, v.y, v.z}; }

// Stores the settings as they were asked for next to the circle as it was placed, so that the ring
// can be edited and generated again later.
CircleFeature ring_feature(const RingDefinition& in, const PlacedRing& ring, std::uint64_t id, std::string name,
                           std::vector<std::uint64_t> point_ids) {
    const RingSettings& s = in.settings;
    CircleFeature f;
    f.id = id;
    f.name = std::move(name);
    f.center = float3(ring.feature_centre);
    f.radius = ring.feature_radius;
    f.normal = float3(ring.axis);
    f.is_inner = in.is_inner;
    // The count is read before the ids are moved out two lines below; swapping the two would store
    // 0.
    f.point_count = point_ids.size();
    f.start_angle = in.start_angle_deg;
    f.point_ids = std::move(point_ids);
    f.angle_step = s.angle_step;
    f.allowance = s.allowance;
    f.depth_from_edge = s.depth_from_edge;
    f.cad_exact = s.cad_exact;
    if (s.custom_angles && !s.custom_angles->empty()) f.custom_angles = s.custom_angles;
    const Vec3 hole_axis = normalized_or_zero(in.normal);
    // Stored only when it differs from the measuring axis. When the two agree, `normal` already
    // gives the direction and the field stays empty.
    if (hole_axis != Vec3{} && std::fabs(dot(hole_axis, ring.axis)) <= kSameAxisCos) f.hole_axis = float3(hole_axis);
    return f;
}

void warn_about_reach(AppStateRes& state, const CircleFeature& feature, const std::vector<ProbePoint>& points) {
    if (!feature.is_inner || points.empty()) return;
    std::optional<HoleExit> exit;
    // The exit is rebuilt from the first point, which stands for the whole ring because
    // ring_probe_points gives every point the same exit.
    if (points.front().exit_axis && points.front().exit_dist) {
        exit = HoleExit{to_vec3(*points.front().exit_axis), *points.front().exit_dist};
    }
    const Vec3 centre = to_vec3(*points.front().ring_center);
    if (std::optional<std::string> reach = stylus_reach_warning(state, hole_reach_depth(state, centre, exit), 2.0f * feature.radius)) {
        log_message(state, fmt::format("{}: {}", feature.name, *reach), LogLevel::Warning);
    }
}

// Counts the angles before they are built. The cap is one above the limit on purpose: a request
// for 5000 gives 361 and is refused, whereas ring_contact_angles would quietly cut it to 360. A
// custom list is counted in full.
std::size_t angle_count(const RingSettings& settings, std::uint64_t point_count) {
    if (settings.custom_angles && !settings.custom_angles->empty()) return settings.custom_angles->size();
    return static_cast<std::size_t>(std::min<std::uint64_t>(point_count, kMaxRingPoints + 1));
}

// Shared by new and regenerated rings. `keep` is null for a new ring; otherwise it supplies the
// feature id, the name and, if the count matches, the point ids.
RingOutcome make_ring(AppStateRes& state, const RingDefinition& in, bool with_undo, const RingIdentity* keep) {
    const float r = ring_placement_radius(in.radius, in.settings.allowance, in.is_inner);
    if (std::optional<std::string> refusal = input_refusal(in, r, angle_count(in.settings, in.point_count))) {
        log_message(state, std::move(*refusal), LogLevel::Error);
        return {};
    }
    const std::vector<float> angles = ring_contact_angles(in.settings, in.point_count, in.start_angle_deg);
    const std::optional<PlacedRing> ring = place_checked_ring(state, in, r, angles);
    if (!ring) return {};
    std::optional<HoleExit> exit;
    // Searched only for holes, since a pin is probed from outside. A blocked entry refuses the
    // ring, while finding no exit just leaves the points without one.
    if (in.is_inner) exit = exit_direction_of_hole(state, ring->centre, hole_exit_search_axis(state, ring->axis));
    if (exit && exit->entry_blocked) {
        log_message(state, hole_entry_refusal_text(), LogLevel::Error);
        return {};
    }

    // Ids are drawn from copies, so a failure halfway leaves the counters in the state unchanged.
    // They are written back once every id is in hand.
    std::uint64_t next_feature = state.next_feature_id;
    std::uint64_t next_point = state.next_id;
    const std::optional<std::uint64_t> feature_id = keep ? std::optional(keep->feature_id) : take_next_id(next_feature);
    std::optional<std::vector<std::uint64_t>> ids;
    // Skipped when no feature id was left, so `ids` stays empty and the test below covers both
    // ways of running out.
    if (feature_id) ids = ring_point_ids(next_point, angles.size(), keep);
    if (!ids) {
        log_message(state, "✗ Nokta eklenemedi: nokta numaraları tükendi.", LogLevel::Error);
        return {};
    }
    // Taken after the last refusal and before the first write, so a refused ring adds no undo step
    // and an accepted one can be undone as a whole.
    if (with_undo) push_undo(state);
    state.next_feature_id = next_feature;
    state.next_id = next_point;
    // The shown number is one above the id: feature 0 becomes "Daire 1".
    std::string name = keep ? keep->name : fmt::format("Daire {}", *feature_id + 1);
    // The points must be built first, because the next line moves the ids into the feature.
    std::vector<ProbePoint> points = ring_probe_points(state, *ring, in.is_inner, exit, *feature_id, *ids);
    CircleFeature feature = ring_feature(in, *ring, *feature_id, std::move(name), std::move(*ids));
    // Remembers where the new points begin, so that only those from this index on are handed over
    // for listing.
    const std::size_t first_new = state.points.size();
    state.points.insert(state.points.end(), points.begin(), points.end());
    list_points_in_branches(state, first_new);
    log_message(state,
                fmt::format("{} — Ø{:.2f}mm, {} nokta, {}", feature.name, 2.0f * feature.radius, points.size(),
                            in.is_inner ? "delik (iç)" : "pim (dış)"),
                LogLevel::Success);
    // Must come before the feature is moved into state.circles, as it still reads the name and the
    // radius.
    warn_about_reach(state, feature, points);
    state.circles.push_back(std::move(feature));
    sync_branch_order(state);  // the tree lists the new ring at once, not after the next save
    return {true, *feature_id};
}

}  // namespace

// With a nominal radius of 10 and an allowance of 0.5 a hole is placed on 9.5 and a pin on 10.5,
// both on the probe's side of the finished surface.
float ring_placement_radius(float nominal_radius, float allowance, bool is_inner) {
    return is_inner ? nominal_radius - allowance : nominal_radius + allowance;
}

std::optional<float> ring_mouth_height(const LoadedMesh* mesh, Vec3 centre, float radius) {
    if (mesh == nullptr) return std::nullopt;
    // A radius of 10 searches out to 13, so rim vertices a little outside the circle still count.
    const float reach = std::fabs(radius) * 1.25f + 0.5f;
    std::optional<float> top;
    for (const Triangle& triangle : mesh->triangles) {
        for (const Vec3& v : triangle) {
            const float dx = v.x - centre.x;
            const float dy = v.y - centre.y;
            // Compares squares to spare a root for each vertex. Only corners are looked at, so a
            // large triangle whose corners all lie beyond the reach adds nothing, even if it
            // passes over the centre.
            if (dx * dx + dy * dy <= reach * reach) top = std::max(top.value_or(v.z), v.z);
        }
    }
    return top;
}

// Angles are not wrapped at 360: 4 points from 300° with no step set give 300, 390, 480 and 570.
std::vector<float> ring_contact_angles(const RingSettings& settings, std::uint64_t count, float start_angle_deg) {
    if (settings.custom_angles && !settings.custom_angles->empty()) return *settings.custom_angles;
    count = std::min<std::uint64_t>(count, kMaxRingPoints);
    // The fallback is worked out even when a step is set, so the count is raised to at least 1 to
    // avoid dividing by zero. For a count of 0 the loop then adds nothing.
    const float step = settings.angle_step.value_or(360.0f / static_cast<float>(std::max<std::uint64_t>(count, 1)));
    std::vector<float> angles;
    for (std::uint64_t i = 0; i < count; ++i) angles.push_back(static_cast<float>(i) * step + start_angle_deg);
    return angles;
}

RingOutcome generate_ring_points(AppStateRes& state, Vec3 centre, float radius, Vec3 normal, bool is_inner,
                                 std::uint64_t point_count, float start_angle_deg, const RingSettings& settings,
                                 bool with_undo) {
    // The values fill RingDefinition by position, so their order must follow the order of its
    // members.
    return make_ring(state, {centre, radius, normal, is_inner, point_count, start_angle_deg, settings}, with_undo, nullptr);
}

RingOutcome regenerate_ring_points(AppStateRes& state, const RingDefinition& ring, const RingIdentity& identity) {
    return make_ring(state, ring, false, &identity);
}
