#include "ui/plan/plan_tree.h"

#include "ui/plan/plan_tree_rows.h"

#include "app/app_state.h"
#include "codegen/generation_preconditions.h"
#include "plan/branch_order.h"
#include "plan/plan_revision.h"
#include "i18n/translate.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/gui_text.h"
#include "platform/gui/item_log.h"
#include "plan_ops/plan_items.h"
#include "plan_ops/point_editor.h"
#include "plan_ops/tree_rows.h"
#include "render_mesh/mesh_handles.h"
#include "ui/code/code_widgets.h"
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
#include <initializer_list>
#include <map>
#include <utility>

namespace {

constexpr double check_period_seconds = 0.5;

// The generation check for the badges, kept per GUI context with the GUI time it ran at; it runs
// again when half a second has passed or the stored time lies in the GUI's future.
std::optional<std::string> throttled_generation_error(const AppStateRes& state) {
    static std::map<const gui::GuiContext*, std::pair<double, std::optional<std::string>>> checks;
    const gui::GuiContext* context = gui::current_context();
    const double now = ImGui::GetTime();
    if (context) {
        const auto found = checks.find(context);
        if (found != checks.end() && found->second.first <= now && now - found->second.first < check_period_seconds) {
            return found->second.second;
        }
    }
    std::optional<std::string> error = validate_generation_inputs(state);
    if (context) checks[context] = {now, error};
    return error;
}

// The kinds of line the tree lays out; each kind keeps the height it took when last drawn.
enum class TreeLine : int { Header, Point, Note, FreeHeader };

// Lays the tree's lines out one under the other and lets only those in view be drawn (a line cut by
// an edge is in view). In view means inside the part of the tree's area that shows: the tree's own
// scrolling and the side panel's both hide lines, and the panel hides the tree's lower part while it
// is scrolled up. A line out of view only moves the cursor down by its kind's height, so a plan of
// any size costs the lines in view and no more.
class LineClipper {
public:
    LineClipper() : height_key_(ImGui::GetID("tree_line_height")) {
        const ImGuiWindow* tree = ImGui::GetCurrentWindowRead();
        // The clip rectangle of the tree's content, already cut to what its parents show; the
        // cursor's y counts from the window's top in scrolled content.
        const float origin = tree->Pos.y - tree->Scroll.y;
        top_ = tree->InnerClipRect.Min.y - origin;
        bottom_ = std::max(tree->InnerClipRect.Max.y, tree->InnerClipRect.Min.y) - origin;
        y_ = ImGui::GetCursorPosY();
        // Read once: every item out of view asks for them.
        const ImGuiStorage& storage = *ImGui::GetStateStorage();
        for (std::size_t k = 0; k < heights_.size(); ++k) {
            heights_[k] = storage.GetFloat(height_key(static_cast<TreeLine>(k)), ImGui::GetFrameHeightWithSpacing());
        }
    }
    [[nodiscard]] float height(TreeLine kind) const { return heights_[static_cast<std::size_t>(kind)]; }
    // Whether a block of this height starting at the next line lies in view.
    [[nodiscard]] bool in_view(float block_height) const { return y_ + block_height > top_ && y_ < bottom_; }
    // The next `count` lines of one kind that lie in view: [first, last).
    [[nodiscard]] std::pair<std::size_t, std::size_t> lines_in_view(TreeLine kind, std::size_t count) const {
        if (y_ >= bottom_) return {count, count};  // all of them below the view
        const float h = std::max(height(kind), 1.0f);
        const auto index = [&](float at) {
            return static_cast<std::size_t>(std::clamp(std::floor((at - y_) / h), 0.0f, static_cast<float>(count)));
        };
        const std::size_t first = index(top_);
        return {first, std::max(first, std::min(count, index(bottom_) + 1))};
    }
    // Passes over lines that are not drawn.
    void skip(float block_height) { y_ += block_height; }
    // Where the next line starts, in screen points.
    [[nodiscard]] ImVec2 screen_at() const {
        return {ImGui::GetCursorScreenPos().x, ImGui::GetWindowPos().y - ImGui::GetScrollY() + y_};
    }
    // Draws one line of this kind at the next line's place and keeps the height it took.
    template <typename Draw>
    void draw(TreeLine kind, Draw&& draw_line) {
        ImGui::SetCursorPosY(y_);
        draw_line();
        const float now = ImGui::GetCursorPosY();
        if (now > y_) {
            heights_[static_cast<std::size_t>(kind)] = now - y_;
            ImGui::GetStateStorage()->SetFloat(height_key(kind), now - y_);
        }
        y_ = now;
        ++lines_drawn_;
    }
    // Leaves the cursor below the last line, drawn or not.
    void finish() const { ImGui::SetCursorPosY(y_); }
    [[nodiscard]] std::size_t lines_drawn() const { return lines_drawn_; }

private:
    [[nodiscard]] ImGuiID height_key(TreeLine kind) const { return height_key_ + static_cast<ImGuiID>(kind); }
    ImGuiID height_key_;
    std::array<float, 4> heights_{};  // by TreeLine
    float top_ = 0.0f;
    float bottom_ = 0.0f;
    float y_ = 0.0f;
    std::size_t lines_drawn_ = 0;
};

// For the tests, which find rows by their widgets: the widgets of a row that was not drawn, noted
// where the row lies.
void note_undrawn_row(std::initializer_list<std::string> ids, ImVec2 at, float height) {
    const ImVec2 end{ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x, at.y + height};
    for (const std::string& id : ids) gui::note_item_at(id, at, end);
}

void note_undrawn_item(const TreeItem& item, ImVec2 at, float height) {
    if (item.kind == U'g') {
        note_undrawn_row({tree_widget_id("toggle", item.kind, item.id), tree_widget_id("eye", item.kind, item.id),
                          tree_widget_id("badge", item.kind, item.id), tree_widget_id("icon", item.kind, item.id),
                          tree_widget_id("name", item.kind, item.id)},
                         at, height);
    } else {
        note_undrawn_row({tree_widget_id("toggle", item.kind, item.id), tree_widget_id("badge", item.kind, item.id),
                          tree_widget_id("icon", item.kind, item.id), tree_widget_id("name", item.kind, item.id)},
                         at, height);
    }
}

void note_undrawn_point(const PointRow& row, ImVec2 at, float height) {
    note_undrawn_row({fmt::format("point_badge_{}", row.id), fmt::format("point_name_{}", row.id),
                      fmt::format("point_dir_{}", row.id)},
                     at, height);
}

// The point rows of an open item or section, those in view drawn; the others noted for the tests.
void point_lines(LineClipper& clipper, const std::vector<PointRow>& rows, const AppStateRes& state,
                 const std::optional<Selection>& selection, TreeRequests& requests) {
    const float h = clipper.height(TreeLine::Point);
    const auto [first, last] = clipper.lines_in_view(TreeLine::Point, rows.size());
    const bool noting = gui::is_noting_items();
    PlanTreeTexts& kept = plan_tree_texts(state);
    for (std::size_t i = 0; i < first; ++i) {
        if (noting) note_undrawn_point(rows[i], clipper.screen_at(), h);
        clipper.skip(h);
    }
    for (std::size_t i = first; i < last; ++i) {
        clipper.draw(TreeLine::Point, [&] { plan_tree::point_row(rows[i], kept, state.collision_point_ids, selection, requests); });
    }
    for (std::size_t i = last; i < rows.size(); ++i) {
        if (noting) note_undrawn_point(rows[i], clipper.screen_at(), h);
        clipper.skip(h);
    }
}

// The toggle's label: the item keeps its open state under it, and the ids of its row under the
// label without the "##".
plan_tree::IdText item_label(const TreeItem& item) { return plan_tree::IdText("##branch_", static_cast<char>(item.kind), "_", item.id); }

// The ids of an item's row in the current id scope, hashed again only in another scope.
void header_row_keys(HeaderRowTexts& texts, const TreeItem& item) {
    if (!plan_tree::scope_changed(texts.seed)) return;
    const plan_tree::IdText label = item_label(item);
    texts.node_key = ImGui::GetID(label.c_str());
    texts.hover_key = ImGui::GetID(plan_tree::IdText("tree_hover_", static_cast<char>(item.kind), "_", item.id).c_str());
    ImGui::PushID(label.c_str() + 2);
    texts.scope_key = ImGui::GetCurrentWindow()->IDStack.back();
    texts.eye_key = ImGui::GetID(texts.eye_id.c_str());
    texts.badge_key = ImGui::GetID(texts.badge_id.c_str());
    texts.icon_key = ImGui::GetID(texts.icon_id.c_str());
    texts.name_key = ImGui::GetID(texts.name_id.c_str());
    texts.dot_key = ImGui::GetID(texts.dot_id.c_str());
    ImGui::PopID();
}

// Whether the item is open, as TreeNodeEx keeps it under its toggle's id (open at first).
bool item_open(ImGuiID node_key) { return ImGui::GetStateStorage()->GetInt(node_key, 1) != 0; }

// The row of a branch or feature: its toggle, then the row itself. True when the item is open; then
// the tree is pushed one level, as for a tree node.
bool item_header(const TreeItem& item, PlanTreeTexts& kept, HeaderRowTexts& texts, const std::optional<Selection>& selection,
                 TreeRequests& requests) {
    const bool hovered = row_hovered_last_frame(texts.hover_key);
    // At rest and not pointed at since last frame, the row can do nothing but show itself; the row
    // being renamed has a text field to keep alive.
    const bool open_before = item_open(texts.node_key);
    const std::uint8_t status = header_row_status(kept, texts).status;
    const bool selected = selection == Selection{item.selection_kind, item.id};
    const std::uint32_t marks = status | (item.measure_off ? 4u : 0u) | (item.is_active ? 8u : 0u) | (open_before ? 16u : 0u) |
                                (selected ? 32u : 0u) | (static_cast<std::uint32_t>(item.icon) << 8);
    const RowLook look = plan_tree::row_look(kept, marks);
    const bool renaming = requests.rename_target == PlanEntryRef{item.kind, item.id};
    if (!renaming && plan_tree::draw_row_from_stamp(kept, texts.row_drawing, look, hovered)) {
        if (open_before) ImGui::TreePushOverrideID(texts.node_key);  // as the toggle does for an open item
        return open_before;
    }
    const ImVec2 row_min = ImGui::GetCursorScreenPos();
    const shape_stamps::Recording recording = shape_stamps::begin(*ImGui::GetWindowDrawList());
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0.0f, ImGui::GetStyle().ItemSpacing.y});
    // ImGui::TreeNodeEx with the kept id (its label shows nothing).
    ImGui::KeepAliveID(texts.node_key);
    const bool open = !ImGui::GetCurrentWindow()->SkipItems &&
                      ImGui::TreeNodeBehavior(texts.node_key, ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_AllowItemOverlap,
                                              item_label(item).c_str());
    plan_tree::note(texts.toggle_id);
    ImGui::PopStyleVar();
    // The toggle's arrow is drawn one frame padding right of its item: keep the row clear of it.
    ImGui::SameLine(0.0f, ImGui::GetStyle().FramePadding.x + 2.0f);
    ImGui::PushOverrideID(texts.scope_key);
    plan_tree::branch_row(item, kept, texts, hovered, selection, requests);
    ImGui::PopID();
    const ImVec2 row_max{ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x, ImGui::GetItemRectMax().y};
    // Kept only as it shows when its open state stayed as it was (a click on the toggle changed it).
    if (!renaming && open == open_before) plan_tree::keep_row_drawing(texts.row_drawing, look, hovered, row_min, recording);
    store_row_hover(texts.hover_key, row_min, row_max);
    return open;
}

// The height of an item's lines below its header: its point rows, or the note that it has none.
float item_body_height(const LineClipper& clipper, const TreeItem& item, bool open) {
    if (!open) return 0.0f;
    return item.rows.empty() ? clipper.height(TreeLine::Note) : clipper.height(TreeLine::Point) * static_cast<float>(item.rows.size());
}

// The items' toggle ids (item_label in the id scope of the item's position), hashed again only
// for rows worked out anew or another id scope of the tree: each item out of view needs its own
// to know how tall it is.
const std::vector<ImGuiID>& item_node_keys(PlanTreeTexts& kept, const TreeRows& rows, std::uint64_t rows_build) {
    ItemNodeKeys& nodes = kept.item_nodes;
    const ImGuiID scope = ImGui::GetCurrentWindow()->IDStack.back();
    if (nodes.rows_build == rows_build && nodes.scope == scope && nodes.keys.size() == rows.items.size()) return nodes.keys;
    nodes.keys.clear();
    for (const TreeItem& item : rows.items) {
        ImGui::PushID(static_cast<int>(item.position));
        nodes.keys.push_back(ImGui::GetID(item_label(item).c_str()));
        ImGui::PopID();
    }
    nodes.rows_build = rows_build;
    nodes.scope = scope;
    return nodes.keys;
}

void tree_item(LineClipper& clipper, const AppStateRes& state, const TreeItem& item, const std::optional<Selection>& selection,
               TreeRequests& requests) {
    PlanTreeTexts& kept = plan_tree_texts(state);
    HeaderRowTexts& texts = header_row_texts(kept, item);
    header_row_keys(texts, item);
    const ImGuiID node_id = texts.node_key;
    // The row being renamed is always drawn: its text field must stay alive to end the renaming.
    const bool renaming = requests.rename_target == PlanEntryRef{item.kind, item.id};
    const float header_height = clipper.height(TreeLine::Header);
    bool open = item_open(node_id);
    const float body_height = item_body_height(clipper, item, open);
    if (!renaming && !clipper.in_view(header_height + body_height)) {
        // Only while the widgets are noted: the tests find the rows out of view by them.
        note_undrawn_item(item, clipper.screen_at(), header_height);
        clipper.skip(header_height);
        if (open && item.rows.empty()) clipper.skip(body_height);
        if (open && !item.rows.empty()) {
            ImGui::TreePushOverrideID(node_id);
            point_lines(clipper, item.rows, state, selection, requests);
            ImGui::TreePop();
        }
        return;
    }
    if (renaming || clipper.in_view(header_height)) {
        clipper.draw(TreeLine::Header, [&] { open = item_header(item, kept, texts, selection, requests); });
    } else {
        if (gui::is_noting_items()) note_undrawn_item(item, clipper.screen_at(), header_height);
        clipper.skip(header_height);
        if (open) ImGui::TreePushOverrideID(node_id);
    }
    if (!open) return;
    if (item.rows.empty()) {
        if (clipper.in_view(clipper.height(TreeLine::Note))) {
            clipper.draw(TreeLine::Note, [] { colored_label("nokta yok", 11.0f, weak_text_color()); });
        } else {
            clipper.skip(clipper.height(TreeLine::Note));
        }
    }
    point_lines(clipper, item.rows, state, selection, requests);
    ImGui::TreePop();
}

void free_points_section(LineClipper& clipper, const AppStateRes& state, const std::vector<PointRow>& rows,
                         const std::optional<Selection>& selection, TreeRequests& requests) {
    bool open = true;
    if (clipper.in_view(clipper.height(TreeLine::FreeHeader))) {
        clipper.draw(TreeLine::FreeHeader, [&] {
            open = ImGui::TreeNodeEx("##free_points", ImGuiTreeNodeFlags_DefaultOpen);
            plan_tree::note("tree_free_points");
            ImGui::SameLine(0.0f, ImGui::GetStyle().FramePadding.x + 2.0f);
            colored_label("📍", 13.0f, weak_text_color());
            ImGui::SameLine();
            colored_label(fmt::format("Serbest Noktalar ({})", rows.size()), 12.5f, text_color(), true);
        });
    } else {
        const ImGuiID node_id = ImGui::GetID("##free_points");
        open = ImGui::GetStateStorage()->GetInt(node_id, 1) != 0;
        if (gui::is_noting_items()) note_undrawn_row({"tree_free_points"}, clipper.screen_at(), clipper.height(TreeLine::FreeHeader));
        clipper.skip(clipper.height(TreeLine::FreeHeader));
        if (open) ImGui::TreePushOverrideID(node_id);
    }
    if (!open) return;
    point_lines(clipper, rows, state, selection, requests);
    ImGui::TreePop();
}

// What every row's look shares in this frame.
RowLook shared_row_look(const PlanTreeTexts& kept) {
    RowLook look;
    look.font = ImGui::GetFont();
    look.font_size = ImGui::GetFontSize();
    look.fonts = kept.fonts;
    look.text_color = kept.text_color;
    look.weak_text_color = kept.weak_text_color;
    look.accent = gui::to_packed(current_accent_color());
    look.inactive = inactive_widget_color();
    look.frame_padding = ImGui::GetStyle().FramePadding;
    look.item_spacing = ImGui::GetStyle().ItemSpacing;
    return look;
}

// Whether nothing in the tree (the current window) can be pointed at, pressed, focused or have its
// menu open in this frame, and no widget is noted.
bool tree_at_rest() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiWindow* tree = g.CurrentWindow;
    return !gui::is_noting_items() && g.HoveredWindow != tree && (g.ActiveId == 0 || g.ActiveIdWindow != tree) &&
           g.NavWindow != tree && g.OpenPopupStack.Size == 0 && !g.DragDropActive;
}

TreeRowsCache& tree_rows_cache() {
    static TreeRowsCache cache;
    return cache;
}

std::size_t tree_lines_drawn = 0;

}  // namespace

TreeRequests begin_plan_tree(AppStateRes& state) {
    ImGui::Dummy({0.0f, 4.0f});
    section_title(fmt::format("PROJE AĞACI — {} nokta", state.points.size()));
    TreeRequests requests = start_tree_requests(state);
    requests.generation_error = throttled_generation_error(state);
    if (state.generated_program) requests.writer_warnings = state.generated_program->warnings;
    sync_branch_order_for_frame(state);
    return requests;
}

void branch_tree(const AppStateRes& state, TreeRequests& requests) {
    const std::optional<Selection> selection = state.selection;
    const TreeRows& rows = tree_rows_cache().rows(state);
    PlanTreeTexts& kept = plan_tree_texts(state);
    note_generation_inputs(kept, requests.generation_error, requests.writer_warnings);
    kept.fonts = tree_fonts();
    kept.text_color = text_color();
    kept.weak_text_color = weak_text_color();
    kept.rows_build = tree_rows_cache().builds();
    kept.row_look = shared_row_look(kept);
    kept.at_rest = tree_at_rest();
    plan_tree::rows_from_stamps() = 0;
    LineClipper clipper;
    const bool noting = gui::is_noting_items();
    const std::vector<ImGuiID>& node_keys = item_node_keys(kept, rows, tree_rows_cache().builds());
    for (std::size_t i = 0; i < rows.items.size(); ++i) {
        const TreeItem& item = rows.items[i];
        // An item out of view only moves the lines below it down, unless its widgets are noted. The
        // row being renamed is always drawn: its text field must stay alive to end the renaming.
        const float height = clipper.height(TreeLine::Header) + item_body_height(clipper, item, item_open(node_keys[i]));
        if (!noting && !clipper.in_view(height) && requests.rename_target != PlanEntryRef{item.kind, item.id}) {
            clipper.skip(height);
            continue;
        }
        ImGui::PushID(static_cast<int>(item.position));
        tree_item(clipper, state, item, selection, requests);
        ImGui::PopID();
    }
    if (!rows.free_rows.empty()) free_points_section(clipper, state, rows.free_rows, selection, requests);
    clipper.finish();
    tree_lines_drawn = clipper.lines_drawn();
    if (state.points.empty() && state.circles.empty()) colored_label("Henüz nokta yok", 12.5f, weak_text_color());
}

PlanTreeWork plan_tree_work() { return {tree_lines_drawn, tree_rows_cache().builds(), plan_tree::rows_from_stamps()}; }

namespace {

// While the panel hides part of the tree and can scroll to it, the wheel over the tree scrolls the
// panel: the tree may be nearly as tall as the panel, and scrolled to its end on its own it would
// keep its last rows below the panel's edge. With all of it in view the tree takes the wheel.
ImGuiWindowFlags tree_wheel_flags(float height) {
    const ImGuiWindow* panel = ImGui::GetCurrentWindowRead();
    const float top = ImGui::GetCursorScreenPos().y;
    const bool below = top + height > panel->InnerClipRect.Max.y + 0.5f && panel->Scroll.y < panel->ScrollMax.y;
    const bool above = top < panel->InnerClipRect.Min.y - 0.5f && panel->Scroll.y > 0.0f;
    return below || above ? ImGuiWindowFlags_NoScrollWithMouse : ImGuiWindowFlags_None;
}

}  // namespace

float plan_tree_body(AppStateRes& state, MeshHandles& handles, TreeRequests& requests, float max_height) {
    ImGui::Dummy({0.0f, 4.0f});
    // A child window that shrinks to the tree: its height is what the tree took last frame, kept
    // in the window's storage, within 160 … max_height.
    const float limit = std::max(160.0f, max_height);
    const ImGuiID height_key = ImGui::GetID("plan_tree_height");
    const float last = ImGui::GetStateStorage()->GetFloat(height_key, limit);
    const float height = std::clamp(last, 1.0f, limit);
    // Scrolled out of the panel's view the child lays nothing out: its height is kept until it is seen again.
    const bool laid_out = ImGui::BeginChild("plan_tree", {0.0f, height}, false,
                                            ImGuiWindowFlags_HorizontalScrollbar | tree_wheel_flags(height));
    branch_tree(state, requests);
    const float content = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y;
    ImGui::EndChild();
    if (laid_out) ImGui::GetStateStorage()->SetFloat(height_key, content);
    const OpenPointEditor editor = [](AppStateRes& s, std::size_t index) { open_point_editor(s, index); };
    if (apply_tree_requests(state, requests, editor)) handles.points_key_count = ~std::uint64_t{0};
    return height;
}

void clear_all_button(AppStateRes& state, MeshHandles& handles) {
    ImGui::Dummy({0.0f, 10.0f});
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f);
    bool clicked = false;
    {
        ShellFont font(gui::FontFace::Proportional, 12.5f);
        clicked = ImGui::Button(ui_label("Tüm Noktaları Temizle", "clear_all").c_str(), {ImGui::GetContentRegionAvail().x, 28.0f});
    }
    plan_tree::note("clear_all");
    ImGui::PopStyleVar();
    if (!clicked) return;
    clear_all_points(state);
    handles.points_key_count = ~std::uint64_t{0};
}
