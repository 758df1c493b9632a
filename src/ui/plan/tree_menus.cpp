/*
 * Draws the tools at the right end of the plan tree's rows and the entries of their context menus,
 * turning clicks into fields of TreeRequests. A strip's width is worked out before anything in it
 * is drawn, so that the cursor can be moved to make it end at the right edge. The row functions
 * continue the line of the item drawn just before them, and hover tests refer to the last item, so
 * the order of ImGui calls matters throughout. The dot and the coordinates go through
 * shape_stamps, which copies an earlier tessellation while it still fits.
 */
#include "ui/plan/tree_menus.h"

#include "i18n/translate.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/code/code_widgets.h"
#include "ui/plan/shape_stamps.h"
#include "ui/plan/tree_rows_widgets.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>
#include <imgui_internal.h>

#include <optional>

namespace {

constexpr ImU32 error_red = IM_COL32(224, 90, 78, 255);
// Width reserved for one button of a strip; active_dot's 18 by 18 button has to agree with it, or
// the strip misses the right edge.
constexpr float glyph_width = 18.0f;
constexpr float strip_spacing = 2.0f;

void note(std::string_view id) {
    if (gui::current_context()) gui::note_item(id);
}

// A menu entry noted under its translated text; true when chosen.
bool menu_entry(std::string_view turkish, bool enabled = true, std::optional<ImU32> color = std::nullopt) {
    // Push and pop test the same optional, which keeps ImGui's style stack balanced with or
    // without a colour.
    if (color) ImGui::PushStyleColor(ImGuiCol_Text, readable_text_color(*color));
    const bool chosen = ImGui::MenuItem(ui_text(turkish).c_str(), nullptr, false, enabled);
    if (color) ImGui::PopStyleColor();
    note(ui_text(turkish));
    return chosen;
}

// Moves the cursor so that `width` ends at the right edge of the content region.
void align_right(float width) {
    const float right = ImGui::GetWindowContentRegionMax().x;
    const float x = right - width;
    // Moves to the right only. With the edge at 300 and a width of 98 the strip starts at 202, but
    // if a long name has already brought the cursor to 230 it stays there, and the strip runs past
    // the edge rather than over the name.
    if (x > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(x);
}

void active_dot(const TreeItem& item, const HeaderRowTexts& texts, TreeRequests& requests) {
    // Read before the button, which moves the cursor on; the circle's centre and the stamp are
    // both placed from this corner.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    if (row_button(texts.dot_key, {18.0f, 18.0f})) requests.activate_request = item.id;
    note(texts.dot_id);
    const ImVec2 c{min.x + 9.0f, min.y + 9.0f};
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    // An active branch keeps the accent colour even while hovered.
    const ImU32 color = item.is_active        ? gui::to_packed(current_accent_color())
                        : ImGui::IsItemHovered() ? text_color()
                                                 : weak_text_color();
    // The added 1 keeps the filled dot (0x401) apart from the hollow one (0x400) even in the same
    // colour. The lambda runs only when no kept copy fits.
    draw_stamped(painter, min, {stamp_branch_dot + (item.is_active ? 1u : 0u), color}, [&] {
        painter.AddCircle(c, 6.5f, color, 24, 1.3f);
        if (item.is_active) painter.AddCircleFilled(c, 3.6f, color, 16);
    });
    hover_text(item.is_active ? "Aktif dal — yeni noktalar buraya eklenir" : "Aktif dal yap");
}

}  // namespace

void branch_row_buttons(const TreeItem& item, const HeaderRowTexts& texts, bool hovered, TreeRequests& requests) {
    const bool is_branch = item.kind == U'g';
    const bool down = hovered && item.position < item.last_position;
    const bool up = hovered && item.position > 0;
    const bool edit = hovered && (is_branch || item.kind == U'o');
    // Has to count exactly the buttons drawn below. A hovered branch in the middle of its list has
    // 5, so 5 * 18 + 4 * 2 = 98 wide; a branch not hovered has just its dot, 18 wide. Zero returns
    // before the style push and SameLine, leaving the row's layout untouched.
    const int buttons = (hovered ? 1 : 0) + (down ? 1 : 0) + (up ? 1 : 0) + (edit ? 1 : 0) + (is_branch ? 1 : 0);
    if (buttons == 0) return;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {strip_spacing, ImGui::GetStyle().ItemSpacing.y});
    ImGui::SameLine();
    align_right(static_cast<float>(buttons) * glyph_width + static_cast<float>(buttons - 1) * strip_spacing);
    // Laid out left to right here; read from the right end: dot, "🗑", "v", "^", "✏".
    bool first = true;
    // The first button gets no SameLine: that would put the cursor back behind the name and undo
    // align_right.
    const auto next = [&] {
        if (!first) ImGui::SameLine();
        first = false;
    };
    if (edit) {
        next();
        if (is_branch) {
            if (row_glyph_button("✏", texts.edit_id, weak_text_color(),
                                 "Dalı düzenle: ortak Z, yaklaşma/uzaklaşma yönü ve mesafesi")) {
                requests.branch_settings_request = item.id;
            }
        } else if (row_glyph_button("✏", texts.edit_id, weak_text_color(),
                                    "Daireyi düzenle (yükseklik, çap, nokta sayısı…)")) {
            requests.edit_circle_request = item.id;
        }
    }
    if (up) {
        next();
        if (row_glyph_button("^", texts.up_id, weak_text_color(), "Yukarı taşı")) {
            requests.move_request = TreeMoveRequest{{item.kind, item.id}, -1};
        }
    }
    if (down) {
        next();
        if (row_glyph_button("v", texts.down_id, weak_text_color(), "Aşağı taşı")) {
            requests.move_request = TreeMoveRequest{{item.kind, item.id}, +1};
        }
    }
    if (hovered) {
        next();
        if (row_glyph_button("🗑", texts.delete_id, error_red,
                             "Bu dalı ve tüm noktalarını sil")) {
            requests.delete_request = PlanEntryRef{item.kind, item.id};
        }
    }
    if (is_branch) {
        next();
        active_dot(item, texts, requests);
    }
    ImGui::PopStyleVar();
}

// Entries that do not apply to the kind are left out, while a move that is impossible at either
// end of the list is shown disabled, unlike in the strip, which drops its button.
void branch_context_menu(const TreeItem& item, TreeRequests& requests) {
    const PlanEntryRef entry{item.kind, item.id};
    if (item.kind == U'g') {
        if (menu_entry("Aktif dal yap")) requests.activate_request = item.id;
        if (menu_entry("Düzenle (ortak Z, yön, mesafe)…")) requests.branch_settings_request = item.id;
    }
    // The kind is tested first because menu_entry draws the entry as it is evaluated; swapped, the
    // entry would appear on every row.
    if (item.kind == U'o' && menu_entry("Daireyi düzenle…")) requests.edit_circle_request = item.id;
    if (menu_entry("Yeniden adlandır")) requests.rename_start_request = TreeRenameRequest{entry, item.name};
    // Both labels send the same toggle request; measure_off only chooses the wording.
    if (item.kind == U'g' && menu_entry(item.measure_off ? "Yeniden ölç" : "Ölçme (programdan çıkar)")) {
        requests.toggle_measure_request = item.id;
    }
    ImGui::Separator();
    if (menu_entry("Yukarı taşı", item.position > 0)) requests.move_request = TreeMoveRequest{entry, -1};
    if (menu_entry("Aşağı taşı", item.position < item.last_position)) requests.move_request = TreeMoveRequest{entry, +1};
    ImGui::Separator();
    if (menu_entry("Sil", true, error_red)) requests.delete_request = entry;
}

// The buttons replace the coordinates while the row is hovered, so the two never compete for the
// right end.
void point_row_tools(const PointRow& row, PointRowTexts& texts, ImU32 weak, bool hovered, TreeRequests& requests) {
    ImGui::SameLine();
    if (hovered) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {strip_spacing, ImGui::GetStyle().ItemSpacing.y});
        // Two buttons and one gap: 2 * 18 + 2 = 38.
        align_right(2.0f * glyph_width + strip_spacing);
        if (row_glyph_button("✏", fmt::format("point_edit_{}", row.id), weak_text_color(), "Bu noktayı düzenle")) {
            requests.edit_point_request = row.id;
        }
        ImGui::SameLine();
        if (row_glyph_button("🗑", fmt::format("point_delete_{}", row.id), error_red, "Bu noktayı sil")) {
            requests.delete_point_request = row.id;
        }
        ImGui::PopStyleVar();
        return;
    }
    // In the row's small font. Laid out as ImGui::TextUnformatted does, with the width kept.
    const ImVec2 size = texts.coordinates_size.of(texts.coordinates);
    align_right(size.x);
    ImGui::AlignTextToFramePadding();
    const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    // Taken after AlignTextToFramePadding, which sets the baseline offset, and before ItemSize,
    // which advances the cursor past the text.
    const ImVec2 at{window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset};
    ImGui::ItemSize(size, 0.0f);
    // ItemAdd is false when the text is clipped away, and then nothing is drawn; ItemSize has
    // already reserved its place, so the layout is the same either way. Id 0 makes it an item
    // without interaction, like plain text.
    if (ImGui::ItemAdd({at, {at.x + size.x, at.y + size.y}}, 0)) {
        draw_text_stamped(*ImGui::GetWindowDrawList(), at, weak, texts.coordinates, size,
                          texts.coordinates_drawing);
    }
    // Tested first to avoid building the string when nothing is noted. The id after "##" tells
    // apart points with equal coordinates.
    if (gui::is_noting_items()) gui::note_item(texts.coordinates + "##point_coordinates_" + std::to_string(row.id));
}

void point_context_menu(const PointRow& row, TreeRequests& requests) {
    if (menu_entry("Düzenle…")) requests.edit_point_request = row.id;
    if (menu_entry("Yaklaşım yönünü değiştir")) requests.cycle_direction_request = row.id;
    ImGui::Dummy({0.0f, 1.0f});
    ImGui::Separator();
    ImGui::Dummy({0.0f, 1.0f});
    if (menu_entry("Sil", true, error_red)) requests.delete_point_request = row.id;
}
