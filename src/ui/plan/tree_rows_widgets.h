// The small widgets of the plan tree's rows: the round status badge, the name label with its
// selection frame, and the hover flag a row keeps for the next frame.
#pragma once
#include "platform/gui/color32.h"
#include "platform/gui/gui_fonts.h"
#include "ui/plan/tree_row_texts.h"

#include <imgui.h>

#include <cstdint>
#include <string>
#include <string_view>

// An invisible button of `size` at the cursor under a ready id (ImGui::InvisibleButton hashes its
// label every frame; a row keeps its ids). True when pressed.
bool row_button(ImGuiID id, ImVec2 size, ImGuiButtonFlags flags = ImGuiButtonFlags_None);

// A 15 × 15 circle with a check mark (mark 0 or 1) or an exclamation mark (mark 2). Senses the
// pointer only, for a hover text. Noted for the tests under `label`.
void status_badge(ImU32 color, std::uint8_t mark, ImGuiID id, std::string_view label);

// A font of the shell as ShellFont pushes it, looked up once a frame (TreeFont, tree_row_texts.h):
// the lookup searches the baked fonts, and every row in view pushes two.
[[nodiscard]] TreeFont tree_font(gui::FontFace face, float size);
// Pushes the font for its lifetime, as ShellFont does.
class TreeFontScope {
public:
    explicit TreeFontScope(const TreeFont& font);
    ~TreeFontScope();
    TreeFontScope(const TreeFontScope&) = delete;
    TreeFontScope& operator=(const TreeFontScope&) = delete;

private:
    ImFont* font_;
    float previous_scale_ = 1.0f;
};
[[nodiscard]] TreeFonts tree_fonts();

// What happened to a name label in this frame.
struct RowLabelClick {
    bool clicked = false;         // a primary click that is not the second of a double click
    bool double_clicked = false;  // the second primary click of a double click
};
// The already translated `text` in a frame (margins 4 × 1, corners 3); selected: a fill moved 18 %
// towards the accent and a 1 px accent stroke. Noted for the tests under `label`. A secondary click
// opens the label's popup (the caller draws it with BeginPopupContextItem). The text's size is
// measured into `text_size`, again only when the font changed since; the text is drawn from `drawing`
// when it holds it (shape_stamps.h).
RowLabelClick tree_row_label(const std::string& text, const TreeFont& font, KeptTextSize& text_size, TextStamp& drawing,
                             ImGuiID id, std::string_view label, bool selected, ImU32 color);
// The selected fill: every channel of `base` moved 18 % towards `accent`, rounded.
[[nodiscard]] gui::Color32 selected_row_fill(gui::Color32 base, gui::Color32 accent);

// The flag a row stored for `id` in the previous frame (false when none).
[[nodiscard]] bool row_hovered_last_frame(ImGuiID id);
// Stores whether the pointer is over the rectangle (within the visible clip area, over this window
// and no window above it), for the next frame.
void store_row_hover(ImGuiID id, ImVec2 min, ImVec2 max);

// A frameless glyph button of at least 18 × 18 whose glyph is drawn at 12.5 in `color`; noted
// under `id`. True when clicked.
bool row_glyph_button(std::string_view glyph, std::string_view id, ImU32 color, std::string_view turkish_hover);
