// What the user can do on one row of the plan tree besides clicking its name: the button strip at
// the right end of a branch or feature row and its context menu, and the tools and context menu of
// a point row. Every action only records a request; the left panel applies them after the tree.
#pragma once
#include "plan_ops/tree_requests.h"
#include "plan_ops/tree_rows.h"
#include "ui/plan/tree_row_texts.h"

#include <imgui.h>

#include <string>

// The strip of a branch or feature row, right-aligned: the active-branch dot (branches), then while
// the row is hovered "🗑", "v", "^" and "✏" from right to left.
void branch_row_buttons(const TreeItem& item, const HeaderRowTexts& texts, bool hovered, TreeRequests& requests);
// The items of the row's context menu (drawn inside the popup the name label opened).
void branch_context_menu(const TreeItem& item, TreeRequests& requests);
// The right end of a point row: the coordinates in the current font (the row's small one) and the
// weak text colour `weak`, or while hovered "✏" and "🗑".
void point_row_tools(const PointRow& row, PointRowTexts& texts, ImU32 weak, bool hovered, TreeRequests& requests);
// "Düzenle…", "Yaklaşım yönünü değiştir", "Sil" on a point name.
void point_context_menu(const PointRow& row, TreeRequests& requests);

