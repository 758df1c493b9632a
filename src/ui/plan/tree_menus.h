// What the user can do on one row of the plan tree besides clicking its name: the button strip at
// the right end of a branch or feature row and its context menu, and the tools and context menu of
// a point row. Every action only records a request; the left panel applies them after the tree.
#pragma once
#include "plan_ops/tree_requests.h"
#include "plan_ops/tree_rows.h"

#include <imgui.h>

#include <string>

// The strip of a branch or feature row, right-aligned: the active-branch dot (branches), then while
// the row is hovered "🗑", "v", "^" and "✏" from right to left.
void branch_row_buttons(const TreeItem& item, bool hovered, TreeRequests& requests);
// The items of the row's context menu (drawn inside the popup the name label opened).
void branch_context_menu(const TreeItem& item, TreeRequests& requests);
// The right end of a point row: the coordinates, or while hovered "✏" and "🗑".
void point_row_tools(const PointRow& row, bool hovered, TreeRequests& requests);
// The translated texts of a point row as last drawn, with what they were made from: translating and
// formatting them for every row in view in every frame cost more than the rest of the row. They are
// made again when the point shows another position (an edit, an undo, a moved work-offset zero),
// another name or direction, or the language changed; the coordinates' width when the font did.
struct PointRowTexts {
    Vec3 shown;
    unsigned language = 0;
    std::string label_source;
    std::string direction_source;
    std::string coordinates;  // point_coordinate_text, translated
    std::string label;
    std::string direction;    // point_direction_label, translated
    const ImFont* font = nullptr;
    float font_size = 0.0f;
    float coordinates_width = 0.0f;
};
[[nodiscard]] PointRowTexts& point_row_texts(const PointRow& row);
// "Düzenle…", "Yaklaşım yönünü değiştir", "Sil" on a point name.
void point_context_menu(const PointRow& row, TreeRequests& requests);

// The test identity of a row's widget: "tree_<what>_<kind letter>_<id>".
[[nodiscard]] std::string tree_widget_id(std::string_view what, char32_t kind, std::uint64_t id);
