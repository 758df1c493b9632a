// Small widgets every window uses, so all windows look alike: the accent colour of this frame, the
// red close row, section titles, accent buttons and translated placeholders. Texts are given in
// Turkish and translated (and their emoji mapped) when drawn.
#pragma once
#include "platform/gui/color32.h"
#include "platform/gui/gui_fonts.h"
#include "ui/viewport/home_view.h"

#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>

// --- Texts
// The text as it is shown: translated with tr and passed through the GUI's emoji mapping.
[[nodiscard]] std::string ui_text(std::string_view turkish);
// A name as shown: one the program gave in the current language, one the user typed as it stands.
[[nodiscard]] std::string ui_name(std::string_view name);
// The same with a fixed widget id appended ("###id"), so a widget keeps its state across languages.
[[nodiscard]] std::string ui_label(std::string_view turkish, std::string_view id);

// The face and size for widget text for the scope; nothing changes without a GUI context of ours.
class ShellFont {
public:
    ShellFont(gui::FontFace face, float size);

private:
    std::optional<gui::ScopedFont> font_;
};

// --- Colours of the current style
[[nodiscard]] ImU32 text_color();
[[nodiscard]] ImU32 weak_text_color();
[[nodiscard]] ImU32 inactive_widget_color();
// The fill the current window draws its content on: the popup fill in a popup or tooltip, else the
// window fill (a child window shows its parent's).
[[nodiscard]] ImU32 current_ground_color();
// While it lives, texts made readable here lie on `fill`: a box the caller draws under them.
class TextGround {
public:
    explicit TextGround(ImU32 fill);
    ~TextGround();
    TextGround(const TextGround&) = delete;
    TextGround& operator=(const TextGround&) = delete;
};
// `colour` (a status, accent or label colour) as text on the current window's fill: itself where it
// reads, else darkened on a light fill or lightened on a dark one just enough (readable_on); in a
// table on its alternate rows too.
[[nodiscard]] ImU32 readable_text_color(ImU32 colour);
// The text colour `share` of the way toward the current window's fill: a heading or placeholder
// fainter than the text that still reads on the light themes, where the theme's weak colour is paler.
[[nodiscard]] ImU32 faded_text_color(float share = 0.35f);

// --- Accent
// Stores this frame's accent (components 0..1, ×255, clamped, truncated) in the GUI memory.
void store_accent_color(float r, float g, float b);
// The accent stored for this frame; opaque (5, 80, 167) when none is stored.
[[nodiscard]] gui::Color32 current_accent_color();

// --- Widgets
// The red "× Kapat" row at the top of a tool window; true in the frame it is clicked.
bool window_close_button(std::string_view turkish_hover = "Pencereyi kapat");
void section_title(std::string_view turkish);
// A text in `colour` at `size` points, wrapped to the area: notes, hints and captions.
void wrapped_text(std::string_view turkish, float size, ImU32 colour);
// A framed button showing a chosen state in the accent colour; true when clicked.
bool accent_button(std::string_view turkish, std::string_view id, bool selected, ImVec2 min_size = {0, 28});
// The translated hover text of the last item while the pointer is over it; over a disabled item
// too when `when_disabled` is set. Shown as themed_tooltip() shows it.
void hover_text(std::string_view turkish, bool when_disabled = false);
// The same tooltip standing above the item, for an item with a message under it that the
// tooltip must not cover.
void hover_text_above(std::string_view turkish);
// A tooltip with `shown` (already translated) in the theme's own text, fill and outline colours,
// whatever colours the window or widget it belongs to has pushed: a light label pushed for a red
// button must not become a light text on the light theme's tooltip.
void themed_tooltip(std::string_view shown);
// The theme's colour of `index` as the style had it before any window or widget pushed its own.
[[nodiscard]] ImU32 theme_color(ImGuiCol index);
// Keeps the next item, `width` wide, on the current row when it still fits in the window; otherwise
// it starts a new row (rows of choices wrap).
void same_line_if_fits(float width);
// A single-line text field with a translated placeholder; true when the text changed.
bool translated_hint_input(std::string_view id, std::string& text, std::string_view turkish_hint);

// A greyed button that does nothing when clicked: fill (55, 60, 72), text (178, 183, 196); its
// hover text, when given, says why.
void inert_button(std::string_view turkish, std::string_view id, ImVec2 size, std::string_view turkish_hover = {});
// "İptal" in dark red, at least `min_size`, with an optional hover text; true when clicked.
bool cancel_button(std::string_view id, std::string_view turkish_hover = {}, ImVec2 min_size = {80, 32});

// --- Window placement
// The top edge of the screen part a tool window may use: the free area's top, yet leaving at least
// 200 points below it (the screen's top on a screen smaller than that).
[[nodiscard]] float constrained_window_top(float free_top, float screen_height);
// Moves the current window back inside the screen below that edge (as far as its size allows).
void keep_window_inside_screen(float free_top);

// Places the popup `popup_id` (an id in the current window, as BeginPopup takes it) beside the item
// rectangle `item_min`–`item_max`, `above` or below it, inside the main window (popup_spot), by the
// size its content takes. Call right before BeginPopup, after any size constraints of the popup.
void place_next_popup(const char* popup_id, ImVec2 item_min, ImVec2 item_max, bool above);

// The label colour on an accent fill: dark above luminance 140, else white.
[[nodiscard]] gui::Color32 label_on_accent(gui::Color32 accent);
