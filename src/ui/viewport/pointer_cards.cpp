/*
 * Draws two ImGui cards next to the mouse pointer from the hover data in the state, which it only
 * reads. Each draw function returns early when its data or a valid pointer position is missing,
 * then describes the look in a CardFrame, opens the window with begin_card, writes its text rows
 * and closes with end_card. The wording comes from the pointer_texts functions and passes through
 * ui_text before noted_text draws it and notes it for the test harness.
 */
#include "ui/viewport/pointer_cards.h"

#include "app/app_state.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/shell/popup_placement.h"
#include "ui/shell/widgets.h"
#include "ui/viewport/pointer_texts.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace {

// A borderless card beside the pointer, above windows and palette, never hovered or focused.
constexpr ImGuiWindowFlags card_flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                        ImGuiWindowFlags_Tooltip;

struct CardFrame {
    ImVec2 offset;  // of the top-left corner from the pointer
    ImVec2 padding;
    ImU32 fill;
    ImU32 outline;
    float outline_width;
};

// Begins the card's window; the caller draws the content and calls end_card.
bool begin_card(const char* id, const CardFrame& frame) {
    // Right of and below the pointer, turned to its other side where the window ends, by the size
    // the card had in the last frame.
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    // Null until the window has been begun once, so a card's first frame is placed as if it had no
    // size.
    const ImGuiWindow* shown = ImGui::FindWindowByName(id);
    const ImVec2 size = shown ? shown->Size : ImVec2{0, 0};
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // With the pointer at (400, 300) and an offset of (18, 14) the four values are 418, 286, 382
    // and 314, so popup_spot gets coordinates on both sides of the pointer.
    const PopupAnchor anchor{pointer.x + frame.offset.x, pointer.y - frame.offset.y, pointer.x - frame.offset.x,
                             pointer.y + frame.offset.y};
    const PopupSpot spot = popup_spot(size.x, size.y, anchor, false, screen.x, screen.y);
    ImGui::SetNextWindowPos({spot.x, spot.y}, ImGuiCond_Always);
    // The two colours and three style variables pushed from here on stay on ImGui's stacks until
    // end_card pops them, so a push added here needs its count raised there.
    ImGui::PushStyleColor(ImGuiCol_PopupBg, frame.fill);  // what the tooltip layer fills with
    ImGui::PushStyleColor(ImGuiCol_Border, frame.outline);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 4.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, frame.padding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, frame.outline_width);
    return ImGui::Begin(id, nullptr, card_flags);
}

// Needed after each begin_card, even one that returned false, because ImGui wants an End for each
// Begin and the style pushes happen either way.
void end_card() {
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
}

// A label the test harness can find by its shown text.
void noted_text(const std::string& shown) {
    ImGui::TextUnformatted(shown.c_str());
    // The text is drawn in any case; only the note depends on a current gui context.
    if (gui::current_context()) gui::note_item(shown);
}

ImU32 axis_color(char axis) {
    switch (axis) {
    case 'X': return IM_COL32(230, 90, 90, 255);
    case 'Y': return IM_COL32(90, 210, 110, 255);
    default: return IM_COL32(100, 150, 235, 255);
    }
}

} // namespace

void coordinate_row(float value_mm, char axis) {
    ShellFont font(gui::FontFace::Bold, 12.5f);
    ImGui::PushStyleColor(ImGuiCol_Text, axis_color(axis));
    noted_text(ui_text(coordinate_text(axis, value_mm)));
    ImGui::PopStyleColor();
}

void coordinate_readout(std::string_view label, Vec3 point) {
    {
        // The braces end this font object's lifetime before the rows below create their own bold
        // one.
        ShellFont font(gui::FontFace::Proportional, 12.5f);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(170, 170, 170, 255));
        noted_text(ui_text(label));
        ImGui::PopStyleColor();
    }
    coordinate_row(point.x, 'X');
    coordinate_row(point.y, 'Y');
    coordinate_row(point.z, 'Z');
}

void surface_kind_tag(const FitPrimitive& primitive) {
    ShellFont font(gui::FontFace::Bold, 11.5f);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(77, 208, 199, 255));
    noted_text(ui_text(primitive_shape_name(primitive)));
    ImGui::PopStyleColor();
}

void draw_coordinate_readout(const AppStateRes& state) {
    if (!state.show_coordinates || !state.hover_point || !ImGui::IsMousePosValid()) return;
    // The outline is fully transparent and 0 wide, so only the dark fill shows.
    const CardFrame frame{{18, 14}, {8, 6}, IM_COL32(0, 0, 0, 205), IM_COL32(0, 0, 0, 0), 0.0f};
    if (begin_card("###velmorandix_coordinate_readout", frame)) coordinate_readout(coordinate_label(state), *state.hover_point);
    end_card();
}

void draw_pointer_card(const AppStateRes& state) {
    if (!state.hover_fit || !ImGui::IsMousePosValid()) return;
    // The negative y offset swaps the anchor's vertical values compared with the readout: for a
    // pointer at y 300 they are 334 and 266, not 286 and 314.
    const CardFrame frame{{18, -34}, {9, 6}, IM_COL32(18, 27, 41, 220), IM_COL32(77, 208, 199, 255), 1.0f};
    if (begin_card("###velmorandix_pointer_card", frame)) {
        surface_kind_tag(*state.hover_fit);
        ImGui::SameLine();
        // Lives until the end of this block, so it is gone before end_card closes the window.
        ShellFont font(gui::FontFace::Proportional, 12.5f);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(190, 200, 215, 255));
        noted_text(ui_text(pointer_card_text(*state.hover_fit)));
        ImGui::PopStyleColor();
    }
    end_card();
}
