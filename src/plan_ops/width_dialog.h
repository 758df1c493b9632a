// The width tool (GENİŞLİK): two clicks on opposite walls become a slot ("İç") or web ("Dış")
// measured along X or Y, and its confirmation adds one width feature with n points on each wall.
// The window only draws what these functions give and calls them; after every call that changes
// picks or points the caller invalidates the viewport's point display.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;

// --- Evaluating the clicks (pure)
// "X+", "X-", "Y+" or "Y-": the axis the wall faces and the side of the feature it lies on; nothing
// for a face within 30° of horizontal (a floor, a top face, a shallow chamfer).
[[nodiscard]] std::optional<std::string_view> wall_side_label(Vec3 normal, bool is_inner);

struct WidthMeasured {
    char32_t axis = U'X';  // 'X' or 'Y'
    Vec3 centre;           // mean of the two clicks
    float size = 0.0f;     // mm, above 0.001
    bool operator==(const WidthMeasured&) const = default;
};
// Nothing yet (fewer than two clicks), a refusal text shown in the window, or the measured width.
struct WidthEvaluation {
    std::optional<std::string> error;
    std::optional<WidthMeasured> measured;
    bool operator==(const WidthEvaluation&) const = default;
};
[[nodiscard]] WidthEvaluation evaluate_width_clicks(const std::vector<Vec3>& clicks, const std::vector<Vec3>& normals,
                                                    bool is_inner);

enum class WidthKind : std::uint8_t { Undetermined, Inner, Outer };
// Inner when the two walls face each other, outer when they face away; from the first two clicks.
[[nodiscard]] WidthKind detect_width_kind(const std::vector<Vec3>& clicks, const std::vector<Vec3>& normals);

// --- What the window shows
// Everything the shell computes before drawing the window, from the tool state of this frame.
struct WidthView {
    WidthEvaluation evaluation;
    WidthKind detected = WidthKind::Undetermined;
    bool kind_mismatch = false;  // detected and not the chosen kind: "Onayla" is disabled
    bool operator==(const WidthView&) const = default;
};
[[nodiscard]] WidthView width_view(const AppStateRes& state);
// What the status line and the console say once both walls are clicked, in agreement with the
// window: the window's refusal when it cannot measure, the kind to fix when it does not match,
// else that the parameters wait to be confirmed. `is_problem`: the console logs it as a warning.
struct WidthClicksOutcome {
    std::string status_hint;
    std::string console_line;
    bool is_problem = false;
};
[[nodiscard]] WidthClicksOutcome width_clicks_outcome(const WidthView& view);
// The window is shown while it was opened by a click or clicks are pending.
[[nodiscard]] bool width_window_shown(const AppStateRes& state);
// The shell's per-frame fix-ups: 0 points per wall becomes 1, a spacing of 0 becomes 10 mm.
void repair_width_settings(AppStateRes& state);

// "İç" or "Dış" for a determined kind (the label of its kind button).
[[nodiscard]] std::string_view width_kind_label(WidthKind kind);
// "⚠ Tıklamalar bir iç yüzeyinde — seçili tür uyuşmuyor." for the detected kind.
[[nodiscard]] std::string width_mismatch_text(WidthKind detected);
// One line of the click list: "1." and the side label ("⚠ üst/alt yüz" without one) and the
// coordinates "X   -5.000  Y    0.000  Z    2.000".
struct WidthClickRow {
    std::string number;
    std::string side;
    std::string coordinates;
    bool operator==(const WidthClickRow&) const = default;
};
[[nodiscard]] std::vector<WidthClickRow> width_click_rows(const AppStateRes& state);
// "» Modelde … tıklayın (…)." while fewer than two clicks are stored; nothing with two.
[[nodiscard]] std::optional<std::string> width_pick_hint(const AppStateRes& state);
// The summary box: "X genişlik:  10.000 mm" and "Orta: X 0.000  Y 0.000".
[[nodiscard]] std::vector<std::string> width_summary_lines(const WidthMeasured& measured);
// "Toplam {} nokta — iki duvara karşılıklı, aynı yükseklikte."
[[nodiscard]] std::string width_total_text(const AppStateRes& state);
// The measuring height the height row shows: the typed override, else the clicks' mean Z.
[[nodiscard]] float width_shown_height(const AppStateRes& state, const WidthMeasured& measured);

// --- Buttons and fields
void choose_width_kind(AppStateRes& state, bool is_inner);
// "🗑" on row i and "↩ Son tıklamayı geri al": the click and its normal go, the typed height too.
void remove_width_click(AppStateRes& state, std::size_t index);
void remove_last_width_click(AppStateRes& state);
// Drag fields, held to their ranges (1…10 points, 0.5…500 mm); a non-finite value is ignored.
void set_width_per_wall(AppStateRes& state, std::uint64_t per_wall);
void set_width_spacing(AppStateRes& state, float spacing_mm);
// The typed measuring height; refused when not a finite number (the field keeps the old value).
[[nodiscard]] Result<void> set_width_height(AppStateRes& state, float z);
// "↺": back to the clicks' mean Z.
void reset_width_height(AppStateRes& state);
// "İptal": clicks and typed height gone, the window closed; the pick mode stays GENİŞLİK.
void cancel_width(AppStateRes& state);
// "× Kapat" and the window's close control: as "İptal", and GENİŞLİK falls back to ORBIT.
void close_width_tool(AppStateRes& state);
// Esc with no text field focused: as closing, with a message. False (nothing done) when the window
// is not shown.
bool escape_width_tool(AppStateRes& state);

// "Onayla" with the values the window showed: one undo step adds the width feature and 2·n points
// (n = points per wall, at most 20) at the measuring height, lists the feature in the branch order
// and clears the tool. A zero width, a probing direction the active branch refuses, non-finite
// values or exhausted ids are refused with the logged warning, leaving plan, undo stack and clicks
// as they were. Returns the new feature's id.
[[nodiscard]] Result<std::uint64_t> apply_width(AppStateRes& state, const WidthMeasured& measured);
