// The distance tool (MESAFE): two clicks A and B on the model, a live readout of how they and their
// surfaces relate, and a new "distance" branch whose two points are real touches, so the machine
// measures the distance itself. The window draws what these functions give and calls them; after
// every call that changes clicks or points the caller invalidates the viewport's point display.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;
struct LoadedMesh;

// --- What the window shows
// Shown while the pick mode is MESAFE or clicks are pending.
[[nodiscard]] bool distance_window_shown(const AppStateRes& state);
// "A:  X    0.000  Y    0.000  Z    0.000" per stored click.
[[nodiscard]] std::vector<std::string> distance_point_lines(const AppStateRes& state);
// "» Modelde ilk noktayı (A) tıklayın." / "… ikinci noktayı (B) …" while fewer than two clicks.
[[nodiscard]] std::optional<std::string> distance_pick_hint(const AppStateRes& state);

// The readout box of a pair: distance, per-axis differences, distance in the XY plane, then the
// analysis lines (how the surfaces meet, the CAD face under each point, how two cylinders' axes lie).
struct DistanceReadout {
    std::string distance;
    std::string delta;
    std::string plane;
    std::vector<std::string> analysis;
    bool operator==(const DistanceReadout&) const = default;
};
// `normals` are the clicks' surface normals (missing ones count as none); `mesh` is the loaded model
// or null.
[[nodiscard]] DistanceReadout distance_readout(Vec3 a, Vec3 b, const std::vector<Vec3>& normals, const LoadedMesh* mesh);

// The "Ortak Z" field: the mean Z of A and B to three decimals (halves away from zero).
[[nodiscard]] float distance_common_z(Vec3 a, Vec3 b);
// More than 0.1 µm apart in Z: "Z'leri eşitle" and the note are shown, else "eşit".
[[nodiscard]] bool distance_heights_differ(Vec3 a, Vec3 b);
// "A ve B farklı yükseklikte (ΔZ {:.3})."
[[nodiscard]] std::string distance_height_note(Vec3 a, Vec3 b);

// The "Yön:" row: value, button label, hover text and the dir_mode written (empty for "Oto").
struct DistanceDirection {
    std::uint8_t value = 0;
    std::string_view label;
    std::string_view hover;
    std::string_view dir_mode;
};
[[nodiscard]] const std::array<DistanceDirection, 7>& distance_direction_choices();

// --- Buttons and fields
void choose_distance_direction(AppStateRes& state, std::uint8_t value);  // beyond 6 ignored
// "↩ Son noktayı geri al": the last click and its normal go.
void undo_last_distance_point(AppStateRes& state);
// "Temizle": both lists emptied.
void clear_distance_points(AppStateRes& state);
// "× Kapat" and the title-bar close control: clicks gone, MESAFE falls back to ORBIT.
void close_distance_tool(AppStateRes& state);
// Esc with no widget focused: clicks gone (the window skips this frame); false when there were none.
bool escape_distance_tool(AppStateRes& state);
// Moves every click to height z and seats it again on its own surface (on a vertical wall only Z
// changes); without a model only Z changes. A non-finite z is refused with a logged warning and
// moves nothing.
[[nodiscard]] Result<void> equalize_distance_z(AppStateRes& state, float z);

// --- Creating the branch
// Why the branch cannot be made now: fewer than two clicks, a click off the model surface (a
// centre snapped into empty space) or no active machine; nothing when it can.
[[nodiscard]] std::optional<std::string> check_distance_branch(const AppStateRes& state);
// The refusal is the surface one: the window shows it in red above the button.
[[nodiscard]] bool distance_points_off_surface(const AppStateRes& state);
// The approach/retract field: empty (or blanks) = automatic; otherwise a finite number of at least
// 0.001 mm written with a decimal point. The refusal text otherwise.
[[nodiscard]] Result<std::optional<float>> parse_distance_approach(std::string_view text);
// "Mesafe dalı oluştur": checks everything first (the refusal, the typed distance, both clicks as
// points), then in one undo step makes the branch "Dal {}" (purpose "distance", 3 axes, naming its
// two points), adds A and B as its points with the chosen direction and distance, empties the
// clicks and logs the nominal distance. A refusal is logged as a warning and changes nothing.
// Returns the new branch's id.
[[nodiscard]] Result<std::uint64_t> create_distance_branch(AppStateRes& state);
