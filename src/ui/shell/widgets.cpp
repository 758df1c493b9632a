/*
 * Supplies the shared drawing helpers of the shell windows on top of ImGui's immediate-mode state.
 * Turkish source texts pass through ui_text() or ui_label() on their way to a widget, and the
 * buttons push their colours, draw, and pop the same number again. Text colours are worked out
 * against the ground that current_ground_color() finds, which a living TextGround overrides. The
 * accent colour travels through the GUI memory: store_accent_color() writes it and accent_button()
 * reads it back through current_accent_color(). The helpers that ask about the last item or the
 * current window depend on being called right after that item or inside that window.
 */
#include "ui/shell/widgets.h"

#include "i18n/translate.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/gui_fonts.h"
#include "platform/gui/gui_text.h"
#include "ui/shell/popup_placement.h"
#include "ui/shell/theme.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

const gui::MemoryKey accent_key{"velmorandix.accent_color"};
constexpr gui::Color32 default_accent{5, 80, 167, 255};

// Clamped before the cast, since converting an out-of-range float to an 8-bit integer is
// undefined. The fraction is cut off: 0.5 gives 127, and 1.2 gives 255.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(v * 255.0f, 0.0f, 255.0f)); }

} // namespace

ShellFont::ShellFont(gui::FontFace face, float size) {
    if (gui::GuiContext* context = gui::current_context()) font_.emplace(context->fonts(), face, size);
}

std::string ui_text(std::string_view turkish) { return gui::gui_text(tr(turkish)); }

std::string ui_name(std::string_view name) { return gui::gui_text(given_name(name)); }

std::string ui_label(std::string_view turkish, std::string_view id) {
    // ImGui shows the part before "###" and hashes the id from there on, so a new translation
    // changes the caption but not the widget's identity.
    return ui_text(turkish) + "###" + std::string(id);
}

ImU32 text_color() { return ImGui::GetColorU32(ImGuiCol_Text); }
ImU32 weak_text_color() { return ImGui::GetColorU32(ImGuiCol_TextDisabled); }
ImU32 inactive_widget_color() { return ImGui::GetColorU32(ImGuiCol_Button); }

namespace {

// The grounds of the TextGround scopes alive, innermost last (GUI thread only).
std::vector<ImU32>& text_grounds() {
    static std::vector<ImU32> grounds;
    return grounds;
}

} // namespace

// Alpha is forced to opaque because the ground is compared and blended as a solid colour. The
// destructor drops the last entry whichever object it belongs to, so scopes must end in the
// reverse order of their creation.
TextGround::TextGround(ImU32 fill) { text_grounds().push_back(fill | IM_COL32_A_MASK); }
TextGround::~TextGround() { text_grounds().pop_back(); }

ImU32 current_ground_color() {
    if (!text_grounds().empty()) return text_grounds().back();
    const ImGuiWindow* window = ImGui::GetCurrentContext()->CurrentWindow;
    // Climbs from nested child windows to the window whose fill lies behind them. It stops at a
    // popup or tooltip even if that is flagged as a child, because such a window has its own fill.
    while (window && (window->Flags & ImGuiWindowFlags_ChildWindow) && !(window->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip)) &&
           window->ParentWindow) {
        window = window->ParentWindow;
    }
    const bool popup = window && (window->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip));
    return ImGui::GetColorU32(popup ? ImGuiCol_PopupBg : ImGuiCol_WindowBg) | IM_COL32_A_MASK;
}

// Fits the colour to the plain ground first, and inside a table fits that result again to the
// alternate row's fill, so the second step starts from an already readable colour.
ImU32 readable_text_color(ImU32 colour) {
    const ImU32 ground = current_ground_color();
    const ImU32 readable = readable_on(colour, ground);
    if (ImGui::GetCurrentTable() == nullptr) return readable;
    // In a table the text may lie on an alternate row's fill too.
    const ImVec4 alt = ImGui::GetStyleColorVec4(ImGuiCol_TableRowBgAlt);
    const ImVec4 under = ImGui::ColorConvertU32ToFloat4(ground);
    // Lays the translucent row colour over the ground per component: ground 0.10 under a row of
    // 1.0 with alpha 0.06 gives 0.10 + 0.90 * 0.06 = 0.154.
    const ImVec4 row{under.x + (alt.x - under.x) * alt.w, under.y + (alt.y - under.y) * alt.w, under.z + (alt.z - under.z) * alt.w, 1.0f};
    return readable_on(readable, ImGui::ColorConvertFloat4ToU32(row));
}

ImU32 faded_text_color(float share) { return blend_color(text_color(), current_ground_color(), share); }

void store_accent_color(float r, float g, float b) {
    if (gui::GuiContext* context = gui::current_context()) {
        context->memory().set(accent_key, gui::Color32{channel(r), channel(g), channel(b), 255});
    }
}

// Falls back to the default both without a context and when nothing has been stored under the key,
// so callers need no check of their own.
gui::Color32 current_accent_color() {
    gui::GuiContext* context = gui::current_context();
    if (!context) return default_accent;
    return context->memory().get<gui::Color32>(accent_key).value_or(default_accent);
}

gui::Color32 label_on_accent(gui::Color32 accent) {
    // Weighted brightness on a 0 to 255 scale. The default accent (5, 80, 167) gives about 67 and
    // gets white; (255, 200, 0) gives about 194 and gets the dark ink.
    const float luminance = 0.299f * accent.r + 0.587f * accent.g + 0.114f * accent.b;
    return luminance > 140.0f ? gui::Color32{26, 18, 8, 255} : gui::Color32{255, 255, 255, 255};
}

bool window_close_button(std::string_view turkish_hover) {
    gui::GuiContext* context = gui::current_context();
    const float row_height = ImGui::GetFrameHeight();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 0.0f);
    const ImVec2 size{100.0f, 30.0f};
    const ImVec2 start = ImGui::GetCursorPos();
    // Right-aligns the button: with 400 points available it starts 300 further right, and with
    // fewer than 100 it stays at the left edge. A frame height above 30 centres it vertically; a
    // smaller one adds no offset.
    ImGui::SetCursorPos({start.x + std::max(width - size.x, 0.0f), start.y + std::max(row_height - size.y, 0.0f) * 0.5f});
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(160, 45, 45, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(180, 55, 55, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(140, 35, 35, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(250, 240, 240, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f);
    bool clicked = false;
    {
        ShellFont font(gui::FontFace::Bold, 13.0f);
        clicked = ImGui::Button(ui_label("× Kapat", "window_close").c_str(), size);
    }
    if (context) gui::note_item(ui_text("× Kapat"));
    // Tests the last item, so no other widget may come between the button and this call. The red
    // button's colours are still pushed here; themed_tooltip() replaces them for the tooltip.
    hover_text(turkish_hover);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);
    ImGui::Dummy({0.0f, 2.0f});
    return clicked;
}

void hover_text(std::string_view turkish, bool when_disabled) {
    // ImGui reports a disabled item as not hovered unless this flag is passed.
    const ImGuiHoveredFlags flags = when_disabled ? ImGuiHoveredFlags_AllowWhenDisabled : ImGuiHoveredFlags_None;
    if (ImGui::IsItemHovered(flags)) themed_tooltip(ui_text(turkish));
}

void hover_text_above(std::string_view turkish) {
    // Leaving here matters for the position set below: without a tooltip to use it up, it would
    // move whatever window begins next.
    if (!ImGui::IsItemHovered()) return;
    const ImVec2 top_left = ImGui::GetItemRectMin();
    // The pivot (0, 1) anchors the tooltip's bottom left corner, so it grows upward from one item
    // spacing above the item, however many lines it has.
    ImGui::SetNextWindowPos({top_left.x, top_left.y - ImGui::GetStyle().ItemSpacing.y}, ImGuiCond_Always, {0.0f, 1.0f});
    themed_tooltip(ui_text(turkish));
}

// Searches the colour stack from the oldest push. When a colour was pushed twice, the second
// backup already holds a widget's colour, so only the first match is the theme's. With no push at
// all, the style's current value is the theme's.
ImU32 theme_color(ImGuiCol index) {
    // The first push of a colour keeps the style's own value as its backup.
    for (const ImGuiColorMod& pushed : ImGui::GetCurrentContext()->ColorStack) {
        if (pushed.Col == index) return ImGui::ColorConvertFloat4ToU32(pushed.BackupValue);
    }
    return ImGui::ColorConvertFloat4ToU32(ImGui::GetStyle().Colors[index]);
}

void themed_tooltip(std::string_view shown) {
    // Pushed before BeginTooltip(), because the window's fill and border are drawn as it begins.
    ImGui::PushStyleColor(ImGuiCol_Text, theme_color(ImGuiCol_Text));
    ImGui::PushStyleColor(ImGuiCol_PopupBg, theme_color(ImGuiCol_PopupBg));
    ImGui::PushStyleColor(ImGuiCol_Border, theme_color(ImGuiCol_Border));
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32.0f);
    // The end pointer is needed because a string_view need not be null-terminated.
    ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
    ImGui::PopStyleColor(3);
}

// Compares screen coordinates: the last item's right edge plus spacing plus `width` against the
// content's right edge. An item ending at 300 with spacing 8 leaves room for a width of 90 when
// the edge is at 400, since 398 fits. Call it after one item and before the next.
void same_line_if_fits(float width) {
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width <= right) ImGui::SameLine();
}

void section_title(std::string_view turkish) {
    ImGui::Dummy({0.0f, 6.0f});
    ShellFont font(gui::FontFace::Bold, 14.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, weak_text_color());
    ImGui::TextUnformatted(ui_text(turkish).c_str());
    ImGui::PopStyleColor();
    ImGui::Dummy({0.0f, 4.0f});
}

void wrapped_text(std::string_view turkish, float size, ImU32 colour) {
    ShellFont font(gui::FontFace::Proportional, size);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    // A wrap position of 0 means the right end of the content region, so the text follows the
    // window's width.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(ui_text(turkish).c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

bool accent_button(std::string_view turkish, std::string_view id, bool selected, ImVec2 min_size) {
    gui::GuiContext* context = gui::current_context();
    const std::string label = ui_label(turkish, id);
    // Lives until the function returns, so a selected label is both measured and drawn in bold. An
    // unselected one keeps the caller's font.
    std::optional<ShellFont> font;
    if (selected) {
        const gui::Color32 accent = current_accent_color();
        const gui::Color32 ink = label_on_accent(accent);
        ImGui::PushStyleColor(ImGuiCol_Button, gui::to_packed(accent));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, gui::to_packed(accent));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, gui::to_packed(accent));
        ImGui::PushStyleColor(ImGuiCol_Text, gui::to_packed(ink));
        font.emplace(gui::FontFace::Bold, 12.5f);
    } else {
        // Pushes the style's own colours so that both branches push exactly four, which the single
        // pop below relies on.
        ImGui::PushStyleColor(ImGuiCol_Button, inactive_widget_color());
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImGui::GetColorU32(ImGuiCol_ButtonHovered));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImGui::GetColorU32(ImGuiCol_ButtonActive));
        ImGui::PushStyleColor(ImGuiCol_Text, text_color());
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f);
    // The last argument leaves the "###id" part out of the measured width.
    const ImVec2 text = ImGui::CalcTextSize(label.c_str(), nullptr, true);
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    // The minimum gives way to a longer translation: a 90 point text with padding 8 needs 106, so
    // a minimum of 100 is exceeded.
    const ImVec2 size{std::max(min_size.x, text.x + padding.x * 2), std::max(min_size.y, text.y + padding.y * 2)};
    const bool clicked = ImGui::Button(label.c_str(), size);
    if (context) gui::note_item(ui_text(turkish));
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);
    return clicked;
}

bool translated_hint_input(std::string_view id, std::string& text, std::string_view turkish_hint) {
    // The label holds nothing but the id, so no caption appears beside the field and the
    // placeholder's language does not affect its state.
    const std::string label = "###" + std::string(id);
    return ImGui::InputTextWithHint(label.c_str(), ui_text(turkish_hint).c_str(), &text);
}

// Looks inactive because all three button states share one fill and the click result is dropped.
// It is not disabled for ImGui, so the plain hover_text() call still works on it.
void inert_button(std::string_view turkish, std::string_view id, ImVec2 size, std::string_view turkish_hover) {
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(55, 60, 72, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(55, 60, 72, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(55, 60, 72, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(178, 183, 196, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f);
    {
        ShellFont font(gui::FontFace::Bold, 12.5f);
        (void)ImGui::Button(ui_label(turkish, id).c_str(), size);
        if (gui::current_context()) gui::note_item(ui_text(turkish));
    }
    if (!turkish_hover.empty()) hover_text(turkish_hover);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);
}

bool cancel_button(std::string_view id, std::string_view turkish_hover, ImVec2 min_size) {
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(90, 40, 40, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(110, 50, 50, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(75, 32, 32, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(250, 225, 225, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f);
    const std::string label = ui_label("İptal", id);
    const ImVec2 text = ImGui::CalcTextSize(label.c_str(), nullptr, true);
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const bool clicked = ImGui::Button(
        label.c_str(), {std::max(min_size.x, text.x + padding.x * 2), std::max(min_size.y, text.y + padding.y * 2)});
    if (gui::current_context()) gui::note_item(ui_text("İptal"));
    if (!turkish_hover.empty()) hover_text(turkish_hover);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);
    return clicked;
}

// With a screen height of 800, a free top of 60 stays 60 and one of 700 becomes 600. A height of
// 150 would give -50 and is raised to 0.
float constrained_window_top(float free_top, float screen_height) {
    return std::max(0.0f, std::min(free_top, screen_height - 200.0f));
}

void keep_window_inside_screen(float free_top) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const float top = constrained_window_top(free_top, screen.y);
    // The inner max keeps each upper bound from falling below its lower one, which std::clamp
    // requires. A window 900 wide on an 800 wide screen gets the range 0 to 0, so its left edge
    // stays visible and the right side overhangs.
    const ImVec2 kept{std::clamp(pos.x, 0.0f, std::max(0.0f, screen.x - size.x)),
                      std::clamp(pos.y, top, std::max(top, screen.y - size.y))};
    if (kept.x != pos.x || kept.y != pos.y) ImGui::SetWindowPos(kept);
}

void place_next_popup(const char* popup_id, ImVec2 item_min, ImVec2 item_max, bool above) {
    // ImGui names a popup's window after its id (BeginPopupEx).
    char name[32];
    // GetID() hashes with the current window's id stack, so this must run at the same stack level
    // as the matching BeginPopup() or it finds another popup or none.
    ImFormatString(name, IM_ARRAYSIZE(name), "##Popup_%08x", ImGui::GetID(popup_id));
    ImGuiWindow* popup = ImGui::FindWindowByName(name);
    // The size it takes this frame (a popup fits its content), not the one it was drawn at: the
    // first frame it shows already has its place, not one frame later.
    const ImVec2 size = popup ? ImGui::CalcWindowNextAutoFitSize(popup) : ImVec2{0, 0};
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const PopupSpot spot = popup_spot(size.x, size.y, {item_min.x, item_min.y, item_max.x, item_max.y}, above, screen.x, screen.y);
    ImGui::SetNextWindowPos({spot.x, spot.y}, ImGuiCond_Always);
}
