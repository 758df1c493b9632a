/*
 * Works out the status hint's text and where hint and toolbar go, without drawing or changing the
 * state. status_hint_text takes its cases by precedence: no model, open simulation window, missing
 * branch, then the pick mode with its progress counts. viewport_overlay_layout places the toolbar
 * first and fits the hint into the room that is left.
 */
#include "ui/viewport/status_hint.h"

#include "app/app_state.h"
#include "plan_ops/distance_tool.h"
#include "plan_ops/ring_window.h"
#include "plan_ops/width_dialog.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// An active id that matches no group gives an empty suffix, the same as having no active branch,
// so the hint simply ends earlier.
std::string branch_suffix(const AppStateRes& s) {
    if (!s.active_group) return {};
    for (const PointGroup& g : s.groups) {
        if (g.id == *s.active_group) return fmt::format(" · dal: {}", g.name);
    }
    return {};
}

// Goes by the numeric values 1 to 7 of PickMode, so reordering the enum or inserting a mode
// changes which modes ask for a branch.
bool needs_branch(PickMode mode) {
    const auto code = static_cast<std::uint8_t>(mode);
    return code >= 1 && code <= 7;
}

} // namespace

std::optional<std::string> status_hint_text(const AppStateRes& s, bool simulation_window_open) {
    if (!s.mesh) return std::nullopt;
    if (simulation_window_open) {
        return "SİMÜLASYON açık · modelde seçim kapalı (döndür/kaydır/yakınlaştır çalışır) · seçim için simülasyonu kapatın";
    }
    // Comes before the switch so that a mode needing a branch asks for one first and shows no
    // click instructions until a branch is active.
    if (needs_branch(s.pick_mode) && !s.active_group) {
        return "Önce bir dal oluşturun: + Yeni Dal — ölçüm noktaları bir dala bağlanır.";
    }
    const std::string b = branch_suffix(s);
    switch (s.pick_mode) {
    case PickMode::Orbit:
        // As camera control acts: the left button follows the toolbar's drag mode (with the middle
        // button held too it pans), the right button always turns, the middle always pans.
        if (s.nav_drag_mode == 1) {
            return "KAYDIR · sol/orta tuş: kaydır, sağ: döndür, tekerlek: yakınlaştır — ölçmek için NOKTA / DAİRE-İÇ / "
                   "DAİRE-DIŞ / GENİŞLİK seçin";
        }
        if (s.nav_drag_mode == 2) {
            return "YAKINLAŞTIR · sol tuşla yukarı/aşağı: yakınlaştır, sağ: döndür, orta: kaydır — ölçmek için NOKTA / "
                   "DAİRE-İÇ / DAİRE-DIŞ / GENİŞLİK seçin";
        }
        // Drag mode 0 and any value other than 1 or 2 end here.
        return "ORBIT · sol/sağ tuş: döndür, orta: kaydır, tekerlek: yakınlaştır — ölçmek için NOKTA / DAİRE-İÇ / "
               "DAİRE-DIŞ / GENİŞLİK seçin";
    case PickMode::Point: return fmt::format("NOKTA · yüzeye tıklayın » ölçüm noktası (yaklaşım: yüzey normali){}", b);
    case PickMode::Line:
        if (s.line_picks.empty()) return fmt::format("ÇİZGİ · başlangıç noktasını tıklayın (0/2){}", b);
        if (s.line_picks.size() == 1) return fmt::format("ÇİZGİ · bitiş noktasını tıklayın (1/2) · Esc iptal{}", b);
        return "ÇİZGİ · pencerede nokta sayısını seçip Onayla";
    case PickMode::CircleInner:
    case PickMode::CircleOuter: {
        // From the third click on, the text comes from ring_picks_outcome, so the count in the
        // format below runs from 0/3 to 2/3.
        if (s.circle_picks.size() >= 3) return ring_picks_outcome(s).status_hint;
        const char* kind = s.pick_mode == PickMode::CircleInner ? "DAİRE-İÇ · delik duvarına" : "DAİRE-DIŞ · pim/dış yüzeye";
        return fmt::format("{} tıklayın ({}/3) · 🗑 ile tıklama kaldırılır · Esc iptal{}", kind, s.circle_picks.size(), b);
    }
    case PickMode::Width:
        // As with the circles, the outcome of the clicks replaces the instructions once both walls
        // have a point.
        if (s.width_clicks.size() >= 2) return width_clicks_outcome(width_view(s)).status_hint;
        return fmt::format("GENİŞLİK ({}) · karşılıklı iki duvara birer nokta ({}/2) · tür pencerede değişir · Esc iptal{}",
                           s.width_is_inner ? "İç" : "Dış", s.width_clicks.size(), b);
    case PickMode::Grid:
        if (s.grid_drag) return fmt::format("GRİD · sürükleyin, bırakınca {}×{} nokta yerleşir", s.grid_columns, s.grid_rows);
        return fmt::format("GRİD · yüzeyde basılı tutup sürükleyin (N×M sol panelden){}", b);
    case PickMode::AutoDetect:
        return fmt::format("OTO-TANI · bir yüzeye tıklayın — düzlem/silindir/küre tanınır, pencere açılır{}", b);
    case PickMode::Frame:
        return fmt::format("FRAME · düzlem üzerinde 3 nokta tıklayın ({}/3) — yerel Z = yüzey normali", s.pending_picks.size());
    case PickMode::Distance:
        // Checked ahead of the click count, so this notice replaces the usual instructions while
        // it applies.
        if (distance_points_off_surface(s)) {
            return "MESAFE · mesafe pencerede — nokta(lar) yüzeyde değil, dal oluşturulamaz (pencereye bakın)";
        }
        return fmt::format("MESAFE · iki nokta tıklayın ({}/2) — mesafe pencerede, isterseniz dal oluşturun", s.distance_points.size());
    case PickMode::EditPath: return "YOL DÜZENLE · takım yoluna/noktaya tıklayın » düzenleme penceresi";
    }
    // Reached only by a pick mode value without a case above, since each case returns.
    return std::nullopt;
}

std::optional<std::string> status_hint_mouse_text(const AppStateRes& s, bool simulation_window_open) {
    if (!s.mesh || simulation_window_open || s.pick_mode == PickMode::Orbit) return std::nullopt;
    return "Sağ tuş: döndür · orta tuş: kaydır · tekerlek: yakınlaştır";
}

// The result is a view into the caller's text, which has to outlive it. At most one sign is
// removed, and a message without a sign keeps its leading spaces.
std::string_view toast_message_body(std::string_view message) {
    // The sign with the emoji variation selector has to come before the bare one: the bare sign is
    // its prefix, and matching that first would leave the selector's bytes in front and stop the
    // spaces from being removed.
    for (const std::string_view sign : {std::string_view("⚠️"), std::string_view("⚠"), std::string_view("⛔"), std::string_view("✗")}) {
        if (message.starts_with(sign)) {
            message.remove_prefix(sign.size());
            while (message.starts_with(' ')) message.remove_prefix(1);
            return message;
        }
    }
    return message;
}

ViewportOverlayLayout viewport_overlay_layout(float left, float top, float right, float bottom) {
    constexpr float margin = 8.0f, hint_padding = 20.0f, gap = 6.0f, least_hint_text = 160.0f;
    constexpr float gif_button_room = 36.0f;  // the recorder's button sits on the toolbar's left end
    ViewportOverlayLayout layout;
    // The limit is 330 + 16 + 36 = 382 points; a viewport narrower than that gets two rows.
    layout.nav_two_rows = right - left < nav_one_row_width + 2.0f * margin + 36.0f;
    const float nav_width = layout.nav_two_rows ? nav_two_row_width : nav_one_row_width;
    const float nav_height = layout.nav_two_rows ? 2.0f * nav_row_height : nav_row_height;
    // For a viewport from (0, 0) to (1000, 700) this gives 626, with the top at 654.
    layout.nav_left = std::max(left + margin, right - 374.0f);
    if (layout.nav_two_rows) layout.nav_left = std::max(left + margin, right - nav_width - margin);
    // The second row grows upwards: its extra 34 points come off the top, so a viewport 700 high
    // puts two rows at 620 and the lower row stays where a single one would be.
    layout.nav_top = std::max(top, bottom - 46.0f - (nav_height - nav_row_height));
    layout.hint_left = left + 10.0f;
    // In the 1000 wide viewport 626 - 6 - 10 - 20 = 590 points remain, so the hint goes beside the
    // toolbar. At a width of 300 the toolbar starts at 87 and only 51 remain, so the hint moves
    // above it.
    const float beside = layout.nav_left - gap - layout.hint_left - hint_padding;
    if (beside >= least_hint_text) {
        layout.hint_bottom = bottom - 8.0f;
        layout.hint_max_width = beside;
    } else {
        layout.hint_bottom = layout.nav_top - gap - gif_button_room;
        layout.hint_max_width = std::max(right - left - 20.0f - hint_padding, 40.0f);
    }
    // Becomes 0 instead of negative when nothing is left above the hint's bottom edge.
    layout.hint_max_height = std::max(layout.hint_bottom - top - gap, 0.0f);
    return layout;
}
