// The point approach editor ("Nokta … — Düzenle") without its drawing: opening it on a point,
// what the window shows each frame and what its buttons do. The editor follows its point by id, so
// an undo, a deletion or a reordering while it is open never turns "Uygula" or "🗑 Sil" on another
// point; the window works on texts in the state and nothing reaches the point before "Uygula".
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct AppStateRes;

// --- Reading an edited coordinate triple
// The outcome of reading the approach or retreat point's three texts against the texts they were
// opened with. White space at the ends is ignored on both sides; the opened texts are never read as
// numbers, so one changed axis makes an untouched one that holds no number invalid.
struct EditedXyz {
    enum class Kind : std::uint8_t { Unchanged, Parsed, Invalid };
    Kind kind = Kind::Unchanged;
    Vec3 value;  // meaningful for Parsed only
    bool operator==(const EditedXyz&) const = default;
};
[[nodiscard]] EditedXyz parse_edited_xyz(const std::array<std::string, 3>& edited,
                                         const std::array<std::string, 3>& initial);

// --- Opening and closing
// Opens the editor on the point at this list position (the callers' plan rows and viewport picks
// know positions) and selects it; the editor then holds the point's id. A position beyond the list
// does nothing. Every text and both direction buttons are filled anew from the stored point.
void open_point_editor(AppStateRes& state, std::size_t point_index);
// "İptal", "× Kapat" or the title bar's close control: the plan is not touched.
void close_point_editor(AppStateRes& state);

// --- One frame of the window
// What the window shows besides the texts it edits. The automatic points follow the point as
// stored (not the directions being edited); they are a refusal when the stored point has no
// path outside the material (the text says why), and "↺ Oto" is then disabled.
struct PointEditorView {
    std::uint64_t point_id = 0;
    std::string title;  // "Nokta {} — Düzenle" with the plan number, translated whole
    Result<std::pair<Vec3, Vec3>> automatic = fail("");  // approach, retreat
    bool approach_is_manual = false;  // "elle" beside the group's label
    bool retreat_is_manual = false;
};
// Run first in every frame the editor is open. Closes the editor, with a warning, when its point
// is no longer in the plan; refills the texts from the point when the stored point changed under
// the window, for example by an undo. When only its automatic points moved (the global safe
// distance changed), only the texts the user has not typed in are refilled: a group of texts the
// user changed, such as the three of a point, keeps what was typed. Nothing while closed.
[[nodiscard]] std::optional<PointEditorView> point_editor_frame(AppStateRes& state);
// "Otomatik: X… Y… Z…", the hover text of a group's "↺ Oto" button (three decimals).
[[nodiscard]] std::string automatic_point_hover(Vec3 automatic);

enum class EditedEnd : std::uint8_t { Approach, Retreat };
// "↺ Oto": puts the stored point's automatic approach or retreat point into that group's texts
// ("{:.4}" each). Nothing when there is no automatic point.
void reset_to_automatic(AppStateRes& state, EditedEnd end);

// --- The buttons
// "Uygula": reads every text, refuses (logs the reason, changes nothing, stays open) a text that is
// not a number, a non-finite coordinate, a distance below 0.001 mm and a result whose approach or
// retreat cannot be computed; otherwise writes the point as one undo step, logs it and closes. Texts
// left as they were opened keep the stored values exactly. An apply that changes nothing closes
// without an undo step or a message. Returns true when the point changed (rebuild the points).
bool apply_point_editor(AppStateRes& state);
// "🗑 Sil": removes the edited point (by its id, with every reference to it, as one undo step) and
// closes the editor. Returns true when a point went.
bool delete_edited_point(AppStateRes& state);

// What the user pressed in one frame; the window sets them while it is drawn.
struct PointEditorRequests {
    bool apply = false;
    bool cancel = false;  // "İptal", "× Kapat" or the title bar's close control
    bool remove = false;  // "🗑 Sil"
};
// Carries out the frame's requests in the window's order: a deletion alone, else an apply, then a
// close. Returns true when the viewport must rebuild the points, arrows and toolpath.
bool finish_point_editor_frame(AppStateRes& state, PointEditorRequests requests);

// --- The window's texts (Turkish sources, translated where shown)
namespace point_editor_text {
inline constexpr std::string_view kPositionLabels[3] = {"X (mm):", "Y (mm):", "Z (mm):"};
inline constexpr std::string_view kApproachDirection = "Yaklaşım yönü:";
inline constexpr std::string_view kRetractDirection = "Uzaklaşma yönü:";
inline constexpr std::string_view kApproachDistance = "Yaklaşma mesafesi (mm):";
inline constexpr std::string_view kApproachDistanceHover =
    "Boş = Oto: delik noktasında delik MERKEZİNDEN, diğerlerinde global \"Güvenli mesafe\" (sağ panel)";
inline constexpr std::string_view kRetractDistance = "Uzaklaşma mesafesi (mm):";
inline constexpr std::string_view kRetractDistanceHover =
    "Boş = Oto: delik noktasında delik MERKEZİNE, diğerlerinde global \"Güvenli mesafe\" (sağ panel)";
inline constexpr std::string_view kDistanceHint = "Oto";
inline constexpr std::string_view kApproachPoint = "Yaklaşma noktası (koordinat):";
inline constexpr std::string_view kRetreatPoint = "Uzaklaşma noktası (koordinat):";
inline constexpr std::string_view kPointHover =
    "Probun bu noktaya gelmeden önce durduğu / dokunduktan sonra ilk çekildiği nokta. Değiştirince yön ve mesafe "
    "kuralları yerine BU koordinat kullanılır.";
inline constexpr std::string_view kManual = "elle";
inline constexpr std::string_view kResetToAutomatic = "↺ Oto";
inline constexpr std::string_view kApply = "Uygula";
inline constexpr std::string_view kCancel = "İptal";
inline constexpr std::string_view kDelete = "🗑 Sil";
}  // namespace point_editor_text
