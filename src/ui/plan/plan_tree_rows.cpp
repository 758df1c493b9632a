/*
 * Draws the rows of the plan tree, point rows and the header rows of branches and features, and
 * turns clicks on them into entries of TreeRequests, leaving the plan itself alone. A point row
 * first looks up its ids and its look; if nothing about it changed, its kept drawing is put down
 * again and no widget is made. Otherwise the row is built from widgets while its shapes are
 * recorded, and the recording is kept for later frames. That needs a fixed order: the look is
 * taken before the cursor moves, recording begins before the first shape, and the drawing is kept
 * before anything follows the row. Header rows are built from widgets each time, with only their
 * small pictures going through stamps.
 */
#include "ui/plan/plan_tree_rows.h"

#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "plan_ops/tree_rows.h"
#include "ui/plan/shape_stamps.h"
#include "ui/plan/tree_menus.h"
#include "ui/plan/tree_rows_widgets.h"
#include "ui/shell/icons.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace plan_tree {

namespace {

constexpr ImU32 error_red = IM_COL32(224, 90, 78, 255);
constexpr ImU32 warning_orange = IM_COL32(235, 160, 50, 255);
constexpr ImU32 success_green = IM_COL32(95, 191, 122, 255);
constexpr ImU32 marker_red = IM_COL32(222, 56, 56, 255);
constexpr ImU32 marker_outline = IM_COL32(120, 30, 30, 255);

// The circle of `segments` points through angle 0 that ImDrawList's circles of that many segments
// go through, worked out once: the marker of every row in view is two such circles.
template <int segments>
const std::array<ImVec2, segments>& unit_circle() {
    // Filled on the first call for each segment count and then shared, so the returned reference
    // stays good for the rest of the program.
    static const std::array<ImVec2, segments> points = [] {
        std::array<ImVec2, segments> p;
        // The last point stops one step short of the full turn, because closing the path joins it
        // to the first. With 16 segments that is 337.5 degrees, reached in 15 steps of 22.5. At
        // least two segments are needed, or the division below is by zero.
        const float last = 2.0f * IM_PI * (static_cast<float>(segments) - 1.0f) / static_cast<float>(segments);
        for (int i = 0; i < segments; ++i) {
            const float a = (static_cast<float>(i) / static_cast<float>(segments - 1)) * last;
            p[static_cast<std::size_t>(i)] = {std::cos(a), std::sin(a)};
        }
        return p;
    }();
    return points;
}

// Only adds points to the painter's current path; nothing shows until a fill or stroke call, which
// also empties the path for the next circle.
template <std::size_t segments>
void circle_path(ImDrawList& painter, ImVec2 c, float radius, const std::array<ImVec2, segments>& unit) {
    for (const ImVec2& u : unit) painter.PathLineTo({c.x + u.x * radius, c.y + u.y * radius});
}

// Takes a 12 by 16 place in the row and draws the marker at its middle. The corner is read before
// the Dummy call, which moves the cursor on.
void point_marker(bool colliding) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy({12.0f, 16.0f});
    const ImVec2 c{min.x + 6.0f, min.y + 8.0f};
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    // The fill colour depends on the collision, so the two cases need different stamp keys.
    draw_stamped(painter, min, {stamp_point_marker + (colliding ? 1u : 0u), 0}, [&] {
        // As AddCircleFilled and AddCircle draw them with 16 segments (the outline half a point in).
        circle_path(painter, c, 3.6f, unit_circle<16>());
        painter.PathFillConvex(colliding ? error_red : marker_red);
        circle_path(painter, c, 3.6f - 0.5f, unit_circle<16>());
        painter.PathStroke(marker_outline, ImDrawFlags_Closed, 0.8f);
    });
}

// Where the clip rectangle cuts a row of `size` at `min`: none (zero) when the row lies wholly
// inside it, else the rectangle relative to the row, which decides what of the row is culled.
ImVec4 row_cut(const ImDrawList& painter, ImVec2 min, ImVec2 size) {
    // With a clip rectangle starting at y 200 and a row at y 190, the result's y is 10: the row's
    // top ten pixels are cut off. Being relative to the row, the cut stays equal when row and clip
    // rectangle move together.
    if (shape_stamps::within_clip(painter, min, size)) return {};
    const ImVec4& clip = painter._CmdHeader.ClipRect;
    return {clip.x - min.x, clip.y - min.y, clip.z - min.x, clip.w - min.y};
}

// Exact comparison on purpose: a partly clipped row that scrolled even slightly has another cut
// and is drawn afresh.
bool same_cut(const ImVec4& a, const ImVec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }


}  // namespace

void note(std::string_view id) {
    if (gui::current_context()) gui::note_item(id);
}

// --- Point rows

bool scope_changed(ImGuiID& seed) {
    // The top of the window's id stack stands for the scope. The call also stores it, so a second
    // call in the same scope returns false and the caller must renew everything that hangs on the
    // seed at once. Zero counts as changed, so an unset seed can't pass for a known scope.
    const ImGuiID current = ImGui::GetCurrentWindow()->IDStack.back();
    if (seed == current && current != 0) return false;
    seed = current;
    return true;
}

namespace {

// The ids of a point row in the current id scope, hashed again only in another scope.
void point_row_ids(PointRowTexts& texts, std::uint64_t id) {
    if (!scope_changed(texts.seed)) return;
    // Hashed in the surrounding scope, before the row's own id is pushed, because point_row uses
    // it after popping that scope again.
    texts.hover_id = ImGui::GetID(IdText("point_hover_", id).c_str());
    ImGui::PushID(IdText("point_", id).c_str());
    // Keeps the hashed scope itself, so that point_row can push it directly without building the
    // string again.
    texts.scope_id = ImGui::GetCurrentWindow()->IDStack.back();
    texts.badge_id = ImGui::GetID(IdText("point_badge_", id).c_str());
    texts.name_id = ImGui::GetID(IdText("point_name_", id).c_str());
    texts.direction_id = ImGui::GetID(IdText("point_dir_", id).c_str());
    ImGui::PopID();
}

// Counts up by one for each row drawn from its stamp; rows_from_stamps hands out a reference,
// through which a caller can also reset it.
std::size_t stamped_rows = 0;

}  // namespace

std::size_t& rows_from_stamps() { return stamped_rows; }

// Gathers what a kept drawing depends on. Only the fraction of the position counts: a row moved
// from y 100.25 to 120.25 still has the same look, while one moved to 120.5 has not. The width
// runs from the cursor to the right end of the content, whose limit is relative to the window and
// so needs the window's position added.
RowLook row_look(const PlanTreeTexts& kept, std::uint32_t marks) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    RowLook look = kept.row_look;
    look.marks = marks;
    look.width = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x - min.x;
    look.fraction = {min.x - std::floor(min.x), min.y - std::floor(min.y)};
    return look;
}

// the row was not pointed at last frame and the stamp was made with this look and this cut by the
// clip rectangle. False when the row must be drawn afresh.
bool draw_row_from_stamp(const PlanTreeTexts& kept, RowStamp& stamp, const RowLook& look, bool hovered) {
    // A false return has drawn nothing and moved nothing, so the caller can go on to build the row
    // at the same cursor.
    if (!kept.at_rest || hovered || !stamp.kept || !(stamp.look == look)) return false;
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    // The row has not been laid out this frame, so the cut is worked out with the size it had when
    // the stamp was made.
    if (!same_cut(row_cut(painter, min, stamp.size), stamp.cut) || !(stamp.settings == shape_stamps::settings(painter))) return false;
    shape_stamps::draw(painter, min, stamp.drawing, stamp.placed);
    // Moves the cursor on as the widgets would have done; without it the next row would land on
    // top of this one.
    ImGui::ItemSize(stamp.size);
    ++stamped_rows;
    return true;
}

// Must run straight after the row's last item, since the size is read from the window's line
// cursor. With the row at y 100, the cursor now at y 124 and a spacing of 4, the kept height is
// 20.
void keep_row_drawing(RowStamp& stamp, const RowLook& look, bool hovered, ImVec2 min, const shape_stamps::Recording& recording) {
    const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    // The right end of its last item, and the line's height without the spacing below it.
    const ImVec2 size{window->DC.CursorPosPrevLine.x - min.x, window->DC.CursorPos.y - min.y - ImGui::GetStyle().ItemSpacing.y};
    const ImDrawList& painter = *window->DrawList;
    // A row drawn under the pointer may show hover colours and is not kept. The earlier stamp
    // stays untouched and can serve again once the pointer has left.
    if (hovered) return;
    stamp.kept = shape_stamps::take(painter, min, recording, stamp.drawing);
    stamp.cut = row_cut(painter, min, size);
    // The placement went with the drawing that was just replaced.
    stamp.placed.kept = false;
    stamp.look = look;
    stamp.settings = shape_stamps::settings(painter);
    stamp.size = size;
}

// Shows one point and gathers its clicks: selecting, editing, the context menu, cycling the
// direction and the row's tools. The marks given to row_look hold the collision in bit 0 and the
// selection in bit 1, so a selected colliding point has 3 and never reuses the drawing of another
// state.
void point_row(const PointRow& row, PlanTreeTexts& kept, const std::vector<std::uint64_t>& colliding_ids,
               const std::optional<Selection>& selection, TreeRequests& requests) {
    const bool colliding = std::find(colliding_ids.begin(), colliding_ids.end(), row.id) != colliding_ids.end();
    // Kind 0 selects a point; the kind is compared too, so another kind of entry with the same
    // number does not light up this row.
    const bool selected = selection && selection->kind == 0 && selection->id == row.id;
    PointRowTexts& texts = point_row_texts(kept, row);
    point_row_ids(texts, row.id);
    const bool hovered = row_hovered_last_frame(texts.hover_id);
    // At rest and not pointed at since last frame, the row can do nothing but show itself.
    const RowLook look = row_look(kept, (colliding ? 1u : 0u) | (selected ? 2u : 0u));
    // Returning here submits no widget, so the row takes no clicks and writes no request this
    // frame.
    if (draw_row_from_stamp(kept, texts.row_drawing, look, hovered)) return;

    const ImVec2 row_min = ImGui::GetCursorScreenPos();
    const shape_stamps::Recording recording = shape_stamps::begin(*ImGui::GetWindowDrawList());

    // Ids are taken as already hashed, so the scope matches the one in which point_row_ids made
    // the badge, name and direction ids.
    ImGui::PushOverrideID(texts.scope_id);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {5.0f, ImGui::GetStyle().ItemSpacing.y});
    // The labels the tests find the widgets by, made only while they are noted.
    const bool noting = gui::is_noting_items();
    // The view points into a temporary IdText, which lives until the end of this call and no
    // longer.
    status_badge(colliding ? error_red : success_green, colliding ? 2 : 0, texts.badge_id,
                 noting ? std::string_view(IdText("point_badge_", row.id)) : std::string_view());
    hover_text(colliding ? "ÇARPIŞMA — prob bu noktaya giderken parçaya çarpıyor" : "Tamam");
    ImGui::SameLine();
    point_marker(colliding);
    ImGui::SameLine();
    const RowLabelClick click =
        tree_row_label(texts.label, selected ? kept.fonts.bold_name : kept.fonts.name, texts.label_size, texts.label_drawing,
                       texts.name_id, noting ? std::string_view(IdText("point_name_", row.id)) : std::string_view(), selected,
                       colliding ? error_red : kept.text_color);
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", ui_text(fmt::format("X {:.3f}  Y {:.3f}  Z {:.3f}\nYaklaşım: {}\nTek tık: seç · çift tık: düzenle",
                                                    row.shown.x, row.shown.y, row.shown.z,
                                                    point_direction_label(row.direction)))
                                    .c_str());
    }
    // The double click is tested first, so one frame never asks for both editing and selecting.
    if (click.double_clicked) requests.edit_point_request = row.id;
    else if (click.clicked) requests.select_request = TreeSelectRequest{Selection{0, row.id}};
    // The name label is still the last item (a tooltip's window gives it back): its popup.
    if (ImGui::BeginPopupContextItem(nullptr)) {
        point_context_menu(row, requests);
        ImGui::EndPopup();
    }
    ImGui::SameLine();
    {
        // The direction and the coordinates after it, in the row's small font.
        const TreeFontScope font(kept.fonts.small);
        const std::string& shown = texts.direction;
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 size = texts.direction_size.of(shown);
        // With a frame height of 19 the button is 15 high, and text 13 high then starts one pixel
        // below its top.
        const float height = ImGui::GetFrameHeight() - 4.0f;
        if (row_button(texts.direction_id, {size.x, height})) requests.cycle_direction_request = row.id;
        if (noting) note(IdText("point_dir_", row.id));
        draw_text_stamped(*ImGui::GetWindowDrawList(), {min.x, min.y + (height - size.y) * 0.5f}, kept.weak_text_color, shown,
                          size, texts.direction_drawing);
        hover_text("Yaklaşım yönü — tıkla: değiştir");
        point_row_tools(row, texts, kept.weak_text_color, hovered, requests);
    }
    // The hover area reaches to the right end of the content, not only to the last item, so
    // pointing at the empty part of the line counts as well.
    const ImVec2 row_max{ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x, ImGui::GetItemRectMax().y};
    ImGui::PopStyleVar();
    ImGui::PopID();
    // Comes after the style and id pops but before any further item, which would change the line
    // position the size is read from.
    keep_row_drawing(texts.row_drawing, look, hovered, row_min, recording);
    store_row_hover(texts.hover_id, row_min, row_max);
}

// --- Branch and feature rows

namespace {

// Draws the eye that switches the measuring of a branch. The colour is chosen after the button,
// because only then is it known whether the pointer is on it.
void measuring_eye(const TreeItem& item, const HeaderRowTexts& texts, TreeRequests& requests) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    if (row_button(texts.eye_key, {18.0f, 15.0f})) requests.toggle_measure_request = item.id;
    note(texts.eye_id);
    const ImU32 color = ImGui::IsItemHovered() ? text_color() : weak_text_color();
    const ImVec2 c{min.x + 9.0f, min.y + 7.5f};
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    // One eyelid as an arc of radius 9.5 in ten steps, its centre shifted up or down from the
    // eye's. Screen y grows downwards, so the arc centred 5.5 below, from -2.48 to -0.66, is the
    // upper lid: it spans about 7.5 to each side and peaks 4 above the middle.
    const auto lid = [&](float centre_dy, float from, float to) {
        std::array<ImVec2, 11> points;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const float a = from + (to - from) * static_cast<float>(i) / 10.0f;
            points[i] = {c.x + 9.5f * std::cos(a), c.y + centre_dy + 9.5f * std::sin(a)};
        }
        painter.AddPolyline(points.data(), static_cast<int>(points.size()), color, ImDrawFlags_None, 1.3f);
    };
    // Both the state and the colour are in the key, as each changes the picture: a ring with a
    // stroke through it when off, a filled pupil when on.
    draw_stamped(painter, min, {stamp_measuring_eye + (item.measure_off ? 1u : 0u), color}, [&] {
        lid(5.5f, -2.48f, -0.66f);
        lid(-5.5f, 0.66f, 2.48f);
        if (item.measure_off) {
            painter.AddCircle(c, 2.2f, color, 12, 1.3f);
            painter.AddLine({c.x - 6.5f, c.y + 5.0f}, {c.x + 6.5f, c.y - 5.0f}, color, 1.4f);
        } else {
            painter.AddCircleFilled(c, 2.4f, color, 12);
        }
    });
    hover_text(item.measure_off ? "Ölçülmüyor — tıkla: yeniden ölç" : "Ölçülüyor — tıkla: bu dalı programdan çıkar (silmeden)");
}

// Edits requests.rename_text in place, so the typed text has to survive from frame to frame in the
// requests.
void rename_field(const TreeItem& item, TreeRequests& requests) {
    const std::string id = tree_widget_id("rename", item.kind, item.id);
    // The focus call acts on the next widget, so it must stand before the InputText. The pending
    // flag is only read here; the taken flag reports that the focus was asked for.
    if (requests.rename_focus_pending) {
        ImGui::SetKeyboardFocusHere();
        requests.rename_focus_taken = true;
    }
    ImGui::SetNextItemWidth(150.0f);
    // The ## keeps the id out of sight and leaves the field without a label.
    ImGui::InputText(("##" + id).c_str(), &requests.rename_text);
    note(id);
    // Enter, Escape or a click elsewhere take the focus away: that ends the renaming.
    const bool left = ImGui::IsItemDeactivated() ||
                      (!requests.rename_focus_pending && !ImGui::IsItemActive() && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                       !ImGui::IsItemHovered());
    // The request is also made after Escape, when ImGui has put the old text back, so it then
    // carries the unchanged name. The click test covers a field that is not active, and waits
    // while the focus is pending so that the field is not closed before it could be typed in.
    if (left) requests.rename_commit_request = TreeRenameRequest{{item.kind, item.id}, requests.rename_text};
}

}  // namespace

// Shows a branch or feature: the eye for branches only, then badge, icon and name or rename field,
// and last the row's buttons.
void branch_row(const TreeItem& item, const PlanTreeTexts& kept, HeaderRowTexts& texts, bool hovered,
                const std::optional<Selection>& selection, TreeRequests& requests) {
    const bool is_branch = item.kind == U'g';
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {5.0f, ImGui::GetStyle().ItemSpacing.y});
    if (is_branch) {
        measuring_eye(item, texts, requests);
        ImGui::SameLine();
    }
    const BranchStatus& status = header_row_status(kept, texts);
    // Switched-off measuring outranks the status: such a row gets the weak colour even with status
    // 2, though the status itself still goes to the badge.
    const ImU32 badge_color = item.measure_off      ? weak_text_color()
                              : status.status == 2 ? error_red
                              : status.status == 1 ? warning_orange
                                                   : success_green;
    status_badge(badge_color, status.status, texts.badge_key, texts.badge_id);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", ui_text(status.message ? *status.message : "Üretilebilir").c_str());
    ImGui::SameLine();

    // Two keys name the same entry: this one uses selection_kind for selecting, while renaming
    // uses item.kind. They must not be swapped.
    const Selection key{item.selection_kind, item.id};
    {
        const ImVec2 min = ImGui::GetCursorScreenPos();
        if (row_button(texts.icon_key, {18.0f, 18.0f})) requests.select_request = TreeSelectRequest{key};
        note(texts.icon_id);
        ImDrawList& painter = *ImGui::GetWindowDrawList();
        draw_stamped(painter, min, {stamp_item_icon + item.icon, 0},
                     [&] { paint_icon(painter, item.icon, min.x + 9.0f, min.y + 10.0f, 7.5f); });
        hover_text("Seç (özellik panelinde göster)");
    }
    ImGui::SameLine();

    // While this entry is being renamed, the field replaces the label, and with it the tooltip,
    // the context menu and the title line.
    const bool renaming = requests.rename_target == PlanEntryRef{item.kind, item.id};
    if (renaming) {
        rename_field(item, requests);
    } else {
        const std::string& id = texts.name_id;
        const RowLabelClick click = tree_row_label(texts.name, kept.fonts.name, texts.name_size, texts.name_drawing, texts.name_key, id,
                                                   selection == key, item.measure_off ? weak_text_color() : text_color());
        if (gui::is_noting_items()) gui::note_item(texts.name + "##" + texts.name_id + "_shown");
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", texts.name_tip.c_str());
        // Renaming starts from the entry's own name, not from the label text drawn in the row.
        if (click.double_clicked) requests.rename_start_request = TreeRenameRequest{{item.kind, item.id}, item.name};
        else if (click.clicked) requests.select_request = TreeSelectRequest{key};
        if (ImGui::BeginPopupContextItem(nullptr)) {  // the name label's, still the last item
            branch_context_menu(item, requests);
            ImGui::EndPopup();
        }
        if (!item.title.empty() || !item.owner.empty()) {
            ImGui::SameLine();
            const TreeFontScope font(kept.fonts.small);
            ImGui::PushStyleColor(ImGuiCol_Text, weak_text_color());
            ImGui::AlignTextToFramePadding();
            // Passing both ends draws the text as it is, so a percent sign in a title is not read
            // as a format.
            ImGui::TextUnformatted(texts.title_line.data(), texts.title_line.data() + texts.title_line.size());
            if (gui::is_noting_items()) gui::note_item(texts.title_line + "##" + texts.name_id + "_title");
            ImGui::PopStyleColor();
        }
    }
    // The narrow spacing ends here, so the buttons that follow are laid out with the surrounding
    // one.
    ImGui::PopStyleVar();
    branch_row_buttons(item, texts, hovered, requests);
}

}  // namespace plan_tree
