/*
 * Turns two clicks on opposite walls of a slot or a web into a width feature with the same number
 * of probing points on both walls. The normal of a click tells which side its wall is on; the two
 * sides and the chosen kind give axis, centre and size, which the window shows and apply_width
 * turns into points. Clicks and normals are parallel lists in the state, matched by index, so they
 * must be cleared and shortened together. apply_width makes all its checks before push_undo, so a
 * refusal returns before any point or feature is added.
 */
#include "plan_ops/width_dialog.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "basics/number_text.h"
#include "plan/branch_order.h"
#include "plan/new_points.h"
#include "plan/plan_lookup.h"
#include "plan_ops/plan_edit.h"
#include "plan_ops/ring_geometry.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// Upper limit when points are made or counted; set_width_per_wall stops earlier, at 10.
constexpr std::uint64_t kMaxPointsPerWall = 20;

float horizontal_length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A wall leans at most 60° from vertical; a NaN normal counts as no wall.
bool is_wall_normal(Vec3 n) { return horizontal_length(n) >= 0.5f; }

// Without this, a centre of -0.0002 would be shown as "-0.000".
float shown_component(float value) { return std::fabs(value) < 0.0005f ? 0.0f : value; }

// Limits the count without changing the setting: 0 counts as 1 and 35 as 20. The total shown and
// apply_width both use it, so the number announced is the number created.
std::uint64_t points_per_wall(const AppStateRes& state) {
    return std::min(std::max<std::uint64_t>(state.width_per_wall, 1), kMaxPointsPerWall);
}

// The typed height belongs to the picked pair, so it goes with the clicks instead of carrying over
// to the next width.
void clear_width_picks(AppStateRes& state) {
    state.width_clicks.clear();
    state.width_normals.clear();
    state.width_height_override.reset();
}

struct PlannedPoint {
    Vec3 position;
    Vec3 normal;
};

// Wall 1 first, then wall 2, each along the wall in the order of the offsets, all at c.z.
std::vector<PlannedPoint> planned_points(const WidthMeasured& m, Vec3 c, float half, float spacing, std::uint64_t n,
                                         bool inner) {
    // Wall 1 lies on the negative side of the centre. In a slot it faces the centre (+1), on a web
    // it faces away (-1); wall 2 is the mirror image.
    const float side = inner ? 1.0f : -1.0f;
    std::vector<PlannedPoint> points;
    for (int wall = 0; wall < 2; ++wall) {
        const float across = wall == 0 ? -half : half;
        const float facing = wall == 0 ? side : -side;
        for (std::uint64_t k = 0; k < n; ++k) {
            // Centres the row on c: three points 10 mm apart lie at -10, 0 and 10, two at -5 and
            // 5, a single one at 0. n must be at least 1, because n - 1 is unsigned and would
            // wrap.
            const float along = (static_cast<float>(k) - static_cast<float>(n - 1) / 2.0f) * spacing;
            if (m.axis == U'X') {
                points.push_back({{c.x + across, c.y + along, c.z}, {facing, 0.0f, 0.0f}});
            } else {
                points.push_back({{c.x + along, c.y + across, c.z}, {0.0f, facing, 0.0f}});
            }
        }
    }
    return points;
}

// Both counters are copies, so this tries out one feature id and point_count point ids without
// using up the state's own. apply_width needs it first because it later increments the real
// counters without a check.
bool ids_available(std::uint64_t next_id, std::uint64_t next_feature_id, std::size_t point_count) {
    if (!take_next_id(next_feature_id)) return false;
    for (std::size_t i = 0; i < point_count; ++i) {
        if (!take_next_id(next_id)) return false;
    }
    return true;
}

// How deep the probe must reach into an inner width: the wall run along the exit side, at most the
// free distance found there; 0 without an exit.
float reach_depth(const AppStateRes& state, Vec3 c, const std::optional<HoleExit>& exit) {
    if (!exit) return 0.0f;
    // The search for the mouth goes up to three quarters of the model's largest extent, but at
    // least 1 mm; without a mesh the free distance is the limit.
    const float limit = state.mesh ? std::max(1.0f, 0.75f * model_largest_extent(*state.mesh)) : exit->free_distance;
    const MouthDistance run = distance_to_mouth(state, c, exit->direction, limit);
    return run.found ? std::min(run.distance, exit->free_distance) : exit->free_distance;
}

// Logs the text as a warning and returns the same text as the failure, so that the log and the
// caller agree.
Failure refuse(AppStateRes& state, std::string text) {
    log_message(state, text, LogLevel::Warning);
    return fail(std::move(text));
}

}  // namespace

// The larger horizontal component decides the axis, and a tie goes to X. A normal of (1, 0, 0) is
// "X+" on a web but "X-" in a slot, where the wall on the low side faces towards higher X.
std::optional<std::string_view> wall_side_label(Vec3 n, bool is_inner) {
    if (!is_wall_normal(n)) return std::nullopt;
    const bool along_x = std::fabs(n.x) >= std::fabs(n.y);
    float c = along_x ? n.x : n.y;
    if (is_inner) c = -c;  // slot walls face into the slot, away from their own side
    if (along_x) return c < 0.0f ? "X-" : "X+";
    return c < 0.0f ? "Y-" : "Y+";
}

WidthEvaluation evaluate_width_clicks(const std::vector<Vec3>& clicks, const std::vector<Vec3>& normals, bool is_inner) {
    // Too few clicks is not an error but an unfinished pick, so the result is empty.
    if (clicks.size() < 2) return {};
    const auto error = [](std::string text) { return WidthEvaluation{std::move(text), std::nullopt}; };
    if (normals.size() < 2) return error("İki duvar tıklaması gerekli.");
    const std::optional<std::string_view> l1 = wall_side_label(normals[0], is_inner);
    if (!l1) return error("1. tıklama duvara değil üst/alt yüze düşmüş — duvara tıklayın.");
    const std::optional<std::string_view> l2 = wall_side_label(normals[1], is_inner);
    if (!l2) return error("2. tıklama duvara değil üst/alt yüze düşmüş — duvara tıklayın.");
    const Vec3 p1 = clicks[0];
    const Vec3 p2 = clicks[1];
    float size = 0.0f;
    char32_t axis = U'X';
    // The order of the clicks does not matter: the size is the plus side minus the minus side.
    // "X+" clicked at 30 and then "X-" at 10 gives 20.
    if (*l1 == "X-" && *l2 == "X+") {
        size = p2.x - p1.x;
    } else if (*l1 == "X+" && *l2 == "X-") {
        size = p1.x - p2.x;
    } else if (*l1 == "Y-" && *l2 == "Y+") {
        size = p2.y - p1.y;
        axis = U'Y';
    } else if (*l1 == "Y+" && *l2 == "Y-") {
        size = p1.y - p2.y;
        axis = U'Y';
    } else {
        return error(fmt::format(
            "Tıklamalar karşılıklı duvarlar değil ({} ve {}) — aynı eksenin iki karşı duvarına tıklayın.", *l1, *l2));
    }
    // Written as a negation so that NaN fails too. A wrong kind also ends here: slot walls at X 0
    // and X 20 read as a web become "X+" at 0 and "X-" at 20, a size of -20.
    if (!(size > 0.001f)) {
        return error("Duvar konumları tutarsız (karşı duvarlar yer değiştirmiş) — türü (iç/dış) kontrol edin.");
    }
    // The centre is the midpoint of the clicks on all three axes, so its Z is their mean height,
    // used unless a height is typed.
    return {std::nullopt, WidthMeasured{axis, (p1 + p2) * 0.5f, size}};
}

// Finds the kind from the clicks alone, without the user's choice, so that width_view can compare
// the two.
WidthKind detect_width_kind(const std::vector<Vec3>& clicks, const std::vector<Vec3>& normals) {
    if (clicks.size() < 2 || normals.size() < 2) return WidthKind::Undetermined;
    const Vec3 d{clicks[1].x - clicks[0].x, clicks[1].y - clicks[0].y, 0.0f};
    // Clicks at nearly the same X and Y give no direction to compare with; the negated test also
    // catches NaN.
    if (!(horizontal_length(d) >= 0.0001f) || !is_wall_normal(normals[0]) || !is_wall_normal(normals[1])) {
        return WidthKind::Undetermined;
    }
    // Signs of the normals along the line from click 1 to click 2. Slot walls face each other: at
    // X 0 and X 20 with normals +1 and -1 the values are 20 and -20, so Inner. Web faces give the
    // opposite signs.
    const float s1 = normals[0].x * d.x + normals[0].y * d.y;
    const float s2 = normals[1].x * d.x + normals[1].y * d.y;
    if (s1 > 0.0f && s2 < 0.0f) return WidthKind::Inner;
    if (s1 < 0.0f && s2 > 0.0f) return WidthKind::Outer;
    return WidthKind::Undetermined;
}

WidthView width_view(const AppStateRes& state) {
    WidthView view;
    view.evaluation = evaluate_width_clicks(state.width_clicks, state.width_normals, state.width_is_inner);
    view.detected = detect_width_kind(state.width_clicks, state.width_normals);
    // An undetermined kind never counts as a mismatch.
    view.kind_mismatch = view.detected != WidthKind::Undetermined &&
                         (view.detected == WidthKind::Inner) != state.width_is_inner;
    return view;
}

// The error comes before the mismatch, as its text is more specific. The last text presumes two
// clicks: fewer give neither error nor mismatch and would end there too.
WidthClicksOutcome width_clicks_outcome(const WidthView& view) {
    if (view.evaluation.error) {
        return {fmt::format("GENİŞLİK · ⚠ {} — hatalı tıklamayı pencerede 🗑 ile kaldırın", *view.evaluation.error),
                fmt::format("⚠ Genişlik ölçülemiyor: {}", *view.evaluation.error), true};
    }
    if (view.kind_mismatch) {
        return {"GENİŞLİK · ⚠ seçilen tür yüzeyle uyuşmuyor — pencerede türü düzeltin",
                "⚠ 2 duvar seçildi — seçilen tür yüzeyle uyuşmuyor; pencerede türü düzeltin", true};
    }
    return {"GENİŞLİK · pencerede Z ve nokta sayısını ayarlayıp Onayla", "2 duvar seçildi — genişlik parametrelerini onaylayın",
            false};
}

// Remaining clicks keep the window shown even when its flag is off, so closing it takes both steps
// of cancel_width.
bool width_window_shown(const AppStateRes& state) { return state.show_width_window || !state.width_clicks.empty(); }

// Only zeros are replaced. A negative spacing may stay, since apply_width uses its absolute value.
void repair_width_settings(AppStateRes& state) {
    if (state.width_per_wall == 0) state.width_per_wall = 1;
    if (state.width_spacing == 0.0f) state.width_spacing = 10.0f;
}

std::string_view width_kind_label(WidthKind kind) {
    switch (kind) {
    case WidthKind::Inner: return "İç";
    case WidthKind::Outer: return "Dış";
    case WidthKind::Undetermined: return "";
    }
    return "";
}

std::string width_mismatch_text(WidthKind detected) {
    return fmt::format("⚠ Tıklamalar bir {} yüzeyinde — seçili tür uyuşmuyor.",
                       detected == WidthKind::Inner ? "iç" : "dış");
}

std::vector<WidthClickRow> width_click_rows(const AppStateRes& state) {
    std::vector<WidthClickRow> rows;
    for (std::size_t i = 0; i < state.width_clicks.size(); ++i) {
        const Vec3 p = state.width_clicks[i];
        std::optional<std::string_view> side;
        // A click without a normal gets the same warning text as one on a top or bottom face.
        if (i < state.width_normals.size()) side = wall_side_label(state.width_normals[i], state.width_is_inner);
        rows.push_back({fmt::format("{}.", i + 1), side ? fmt::format("{:>3}", *side) : std::string("⚠ üst/alt yüz"),
                        fmt::format("X{:8.3f}  Y{:8.3f}  Z{:8.3f}", p.x, p.y, p.z)});
    }
    return rows;
}

std::optional<std::string> width_pick_hint(const AppStateRes& state) {
    if (state.width_clicks.size() >= 2) return std::nullopt;
    return fmt::format("» Modelde {} tıklayın ({}).",
                       state.width_clicks.empty() ? "karşılıklı iki duvara birer nokta" : "karşı duvara bir nokta",
                       state.width_is_inner ? "kanalın iç duvarları" : "kanadın dış yüzleri");
}

std::vector<std::string> width_summary_lines(const WidthMeasured& m) {
    return {fmt::format("{} genişlik:  {:.3f} mm", m.axis == U'Y' ? 'Y' : 'X', m.size),
            fmt::format("Orta: X {:.3f}  Y {:.3f}", shown_component(m.centre.x), shown_component(m.centre.y))};
}

std::string width_total_text(const AppStateRes& state) {
    return fmt::format("Toplam {} nokta — iki duvara karşılıklı, aynı yükseklikte.", 2 * points_per_wall(state));
}

// apply_width applies the same override, so the height shown is the height the points get.
float width_shown_height(const AppStateRes& state, const WidthMeasured& measured) {
    return state.width_height_override.value_or(measured.centre.z);
}

void choose_width_kind(AppStateRes& state, bool is_inner) { state.width_is_inner = is_inner; }

// Each list has its own bounds check, and later entries move up in both, which keeps clicks and
// normals paired. The typed height is dropped because the mean height changes with the pair.
void remove_width_click(AppStateRes& state, std::size_t index) {
    if (index < state.width_clicks.size()) state.width_clicks.erase(state.width_clicks.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < state.width_normals.size()) state.width_normals.erase(state.width_normals.begin() + static_cast<std::ptrdiff_t>(index));
    state.width_height_override.reset();
}

void remove_last_width_click(AppStateRes& state) {
    if (!state.width_clicks.empty()) remove_width_click(state, state.width_clicks.size() - 1);
}

void set_width_per_wall(AppStateRes& state, std::uint64_t per_wall) {
    state.width_per_wall = std::clamp<std::uint64_t>(per_wall, 1, 10);
}

void set_width_spacing(AppStateRes& state, float spacing_mm) {
    // clamp would let NaN through, so a non-finite value is ignored and the old spacing stays.
    if (std::isfinite(spacing_mm)) state.width_spacing = std::clamp(spacing_mm, 0.5f, 500.0f);
}

Result<void> set_width_height(AppStateRes& state, float z) {
    if (!std::isfinite(z)) return fail("Yükseklik geçersiz — sonlu bir sayı girin.");
    state.width_height_override = z;
    return {};
}

void reset_width_height(AppStateRes& state) { state.width_height_override.reset(); }

void cancel_width(AppStateRes& state) {
    clear_width_picks(state);
    state.show_width_window = false;
}

void close_width_tool(AppStateRes& state) {
    cancel_width(state);
    // Only the width mode is left; any other pick mode stays as it is.
    if (state.pick_mode == PickMode::Width) state.pick_mode = PickMode::Orbit;
}

bool escape_width_tool(AppStateRes& state) {
    // False tells the caller that Esc had nothing to close here.
    if (!width_window_shown(state)) return false;
    close_width_tool(state);
    log_message(state, "Genişlik ölçümü iptal edildi (Esc).", LogLevel::Info);
    return true;
}

// Checks the values, the branch's probing direction, the ids and the slot's entry in that order,
// then adds the points and the feature as one undo step. Returns the new feature's id.
Result<std::uint64_t> apply_width(AppStateRes& state, const WidthMeasured& measured) {
    const std::uint64_t n = points_per_wall(state);
    Vec3 c = measured.centre;
    if (state.width_height_override) c.z = *state.width_height_override;
    const float spacing = std::fabs(state.width_spacing);
    const bool inner = state.width_is_inner;
    const float size = std::fabs(measured.size);
    // Spacing matters only with more than one point on a wall, so a bad value does not block a
    // single pair.
    if (!is_finite(c) || !std::isfinite(size) || (n > 1 && !std::isfinite(spacing))) {
        return refuse(state, "Genişlik oluşturulmadı: ölçüm değerleri geçersiz (sonsuz ya da sayı değil).");
    }
    const float half = size / 2.0f;
    if (half < 0.001f) return refuse(state, "Genişlik: duvarlar arası mesafe sıfır — tıklamaları kontrol edin.");
    // Spacing is passed as 0 for a single point per wall, because an infinite one times the offset
    // 0 would give NaN positions.
    const std::vector<PlannedPoint> planned = planned_points(measured, c, half, n > 1 ? spacing : 0.0f, n, inner);

    const PointGroup* branch = state.active_group ? first_branch(state.groups, *state.active_group) : nullptr;
    if (branch) {
        std::vector<Vec3> probing;
        // The probe moves against the wall's normal, so the direction checked is its negative.
        for (const PlannedPoint& p : planned) probing.push_back(-p.normal);
        if (std::optional<std::string> refusal = check_point_direction(state, branch->id, probing)) {
            return refuse(state, std::move(*refusal));
        }
    }
    if (!ids_available(state.next_id, state.next_feature_id, planned.size())) {
        return refuse(state, "✗ Nokta eklenemedi: nokta numaraları tükendi.");
    }
    // The id is copied here, and the branch pointer is not used after this, so the later changes
    // to the state cannot leave it dangling.
    const std::optional<std::uint64_t> branch_id = branch ? std::optional(branch->id) : std::nullopt;
    // A slot is entered from the tool's side, like a hole: one open only towards the table (or
    // covered above) would take the probe body through the part.
    const std::optional<HoleExit> exit = inner ? exit_direction_of_hole(state, c, {0, 0, 1}) : std::nullopt;
    if (exit && exit->entry_blocked) {
        return refuse(state, "Genişlik oluşturulmadı: kanala takım tarafından girilemiyor — kanal yalnız tablaya "
                             "bakan tarafa açık ya da üstünde malzeme var. Prob gövdesi parçaya girerdi; kanalı parça "
                             "çevrilmiş bir bağlamada ölçün.");
    }

    push_undo(state);
    // Has to run before the first new id is taken from the counters below.
    ensure_unique_ids(state);
    WidthFeature feature;
    feature.id = state.next_feature_id++;
    // Ids are shown one higher: feature id 0 is named "Genişlik 1".
    feature.name = fmt::format("Genişlik {}", feature.id + 1);
    feature.center = {c.x, c.y, c.z};
    feature.axis = measured.axis;
    feature.size = size;
    feature.is_inner = inner;
    feature.per_wall = n;
    feature.spacing = spacing;
    for (const PlannedPoint& planned_point : planned) {
        ProbePoint p;
        p.id = state.next_id++;
        p.pos = to_xyz(planned_point.position);
        p.normal = to_xyz(planned_point.normal);
        p.dir_mode = "normal";
        p.retract_dir_mode = "normal";
        p.feature_id = feature.id;
        p.branch_id = branch_id;
        p.hole_ring = false;
        if (inner) {
            const Vec3 at = planned_point.position;
            // The point's partner on the slot's middle plane, straight across from it: with the
            // centre at X 10, a point at (0, 5, -3) gets (10, 5, -3). One shared centre would make
            // the outer points of a row look slanted.
            p.ring_center = measured.axis == U'X' ? Float3{c.x, at.y, at.z} : Float3{at.x, c.y, at.z};
            if (exit) {
                p.exit_axis = to_xyz(exit->direction);
                p.exit_dist = exit->free_distance;
            }
        }
        feature.point_ids.push_back(p.id);
        state.points.push_back(std::move(p));
    }
    // The second argument is the index of the first new point: with 10 points in the plan, 4 of
    // them new, it is 6.
    list_points_in_branches(state, state.points.size() - feature.point_ids.size());
    // Copied now, because the feature is moved into the plan on the next line and the messages
    // still need its name.
    const std::string name = feature.name;
    state.widths.push_back(std::move(feature));
    sync_branch_order(state);
    // The picks are cleared only on success; after a refusal they stay, so the user can correct
    // them.
    clear_width_picks(state);
    state.show_width_window = false;

    const char axis = measured.axis == U'Y' ? 'Y' : 'X';
    log_message(state,
                inner ? fmt::format("{} oluşturuldu — {} genişlik {:.3f} mm (iç) · Z {} · {} nokta", name, axis, size,
                                    two_decimals_text(c.z), planned.size())
                      : fmt::format("{} oluşturuldu — {} genişlik {:.3f} mm (dış) · Z {} · {} nokta", name, axis, size,
                                    two_decimals_text(c.z), planned.size()),
                LogLevel::Success);
    if (inner) {
        // Too short a reach only warns: the width is already in the plan and stays there.
        if (std::optional<std::string> warning = stylus_reach_warning(state, reach_depth(state, c, exit), size)) {
            log_message(state, fmt::format("{}: {}", name, *warning), LogLevel::Warning);
        }
    }
    return state.widths.back().id;
}
