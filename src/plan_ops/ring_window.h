// What the ring window decides besides its confirm row: the circle it shows, the kind the picked
// surface points to, the picks list, closing and Esc, the depth and series rows and the summary
// line. The window only draws these and passes the clicks on.
#pragma once
#include "picking/pick_geometry.h"
#include "plan_ops/ring_confirm.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct AppStateRes;

// --- The circle
struct RingWindowCircle {
    std::optional<RingCircle> circle;  // none with fewer than three picks or a degenerate circle
    CylinderFit fit = CylinderFit::None;
    float fitted_radius = 0.0f;  // of the CAD cylinder used
};
// Editing: the ring's centre, nominal radius and the hole's own axis (its normal when it keeps
// none). Creating, from the first three picks: the CAD cylinder most picks lie on, else the circle
// through the picks across their common wall axis, else the circle through the three points.
// The cylinder is looked for once per set of three picks (`find_cylinder`, kept in the state's
// circle fit cache); the window asks for the circle every frame.
using CylinderFinder = std::function<std::optional<PickCylinder>(const PickTriple&, const LoadedMesh&)>;
[[nodiscard]] RingWindowCircle ring_window_circle(AppStateRes& state,
                                                  const CylinderFinder& find_cylinder = cylinder_from_picks);

// What the status hint and the console say of the picks, in agreement with the window: that three
// picks make no circle, that the chosen kind contradicts the surface, what else blocks "Onayla",
// that no CAD cylinder lies under the picks, or else that the ring waits to be confirmed.
// `is_problem`: the console logs it as a warning.
struct RingPicksOutcome {
    std::string status_hint;
    std::string console_line;
    bool is_problem = false;
};
[[nodiscard]] RingPicksOutcome ring_picks_outcome(const AppStateRes& state);
// The window's red lines for three picks that make no circle and for picks on no CAD cylinder.
inline constexpr std::string_view ring_no_circle_text =
    "⚠ 3 nokta bir çember tanımlamıyor (bir doğru üzerinde ya da çakışık) — 🗑 ile birini kaldırıp yeniden tıklayın.";
inline constexpr std::string_view ring_no_cylinder_text =
    "⚠ Tıklamalar silindirik bir yüzeye düşmedi — daire 3 noktadan tahmin edildi. Delik/pim DUVARINA tıklayın (yüzey "
    "vurgusu duvarı gösterir).";

// --- Kind check (creating only)
// What the picked surface is, from the picks' normals against the circle's centre: a hole when all
// three face the centre, a pin when all face away; nothing when undecided (a normal nearly along
// the wall, a pick on the centre, fewer than three normals, mixed sides).
enum class PickedKind : std::uint8_t { Hole, Pin };
[[nodiscard]] std::optional<PickedKind> picked_ring_kind(const AppStateRes& state, Vec3 centre);
// The chosen kind contradicts the picked surface (never while editing).
[[nodiscard]] bool ring_kind_mismatch(const AppStateRes& state, Vec3 centre);
// The red warning of a mismatch, and the kind its correction button chooses.
[[nodiscard]] std::string ring_kind_mismatch_text(PickedKind picked, bool hole_selected);

// --- Picks and closing (each returns whether the point display must be rebuilt)
// Removes one pick and the per-ring overrides; the window closes when at most two picks remain.
bool remove_circle_pick(AppStateRes& state, std::size_t index);
// "× Kapat" or the title bar: the window closed, the per-ring overrides and the edit target cleared,
// and outside editing the picks emptied, so the next click of the circle tool starts a new ring.
bool close_ring_window(AppStateRes& state);
// Esc while one or two picks are pending (creating): the picks emptied and logged.
bool cancel_circle_picks(AppStateRes& state);

// --- Rows
// "Mutlak Z" and "Ağızdan": the depth mode; "Ağızdan" starts at 5 mm, keeps a typed depth and drops a
// typed Z (the window no longer offers the Z row then).
void choose_ring_absolute_z(AppStateRes& state);
void choose_ring_depth_from_mouth(AppStateRes& state);
// The series count as dragged; a first series without a last depth starts at 2 … 10 mm.
void set_ring_series_count(AppStateRes& state, std::uint64_t count);
// The mouth height and the ring height below it ("ağız Z… » Z…"), while the depth is measured from
// the mouth and the model shows the mouth.
[[nodiscard]] std::optional<std::pair<float, float>> ring_mouth_preview(const AppStateRes& state, const RingCircle& circle);
// The summary above the confirm row: the contact angles, or count, start, step and arc, and the
// allowance when there is one.
[[nodiscard]] std::string ring_summary_line(const AppStateRes& state);
