/*
 * Draws the machine editor's translated labels and its text fields through ImGui and notes each
 * field under its id. Fields edit the caller's string in place, except the one for given texts,
 * which edits a copy and stores it only after a change. The grid opens its table on construction
 * and closes it on destruction, so its rows belong inside its scope.
 */
#include "ui/machines/editor_widgets.h"

#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/shell/widgets.h"

#include <imgui_stdlib.h>

#include <algorithm>

namespace machine_editor_ui {

void note(const std::string& label) {
    if (gui::current_context()) gui::note_item(label);
}

void label(std::string_view turkish, ImU32 colour) {
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(ui_text(turkish).c_str());
    ImGui::PopStyleColor();
}

void small_text(std::string_view turkish, ImU32 colour) { wrapped_text(turkish, 12.5f, colour); }

void gap(float points) { ImGui::Dummy({0.0f, points}); }

bool text_field(const char* id, std::string& text, float width) {
    if (width > 0.0f) ImGui::SetNextItemWidth(width);
    const bool changed = ImGui::InputText(id, &text);
    note(id);
    return changed;
}

bool given_text_field(const char* id, std::string& stored, const std::string& shown, float width) {
    std::string edited = shown;
    if (!text_field(id, edited, width)) return false;
    stored = std::move(edited);
    return true;
}

void lines_field(const char* id, std::string& text, float width) {
    // Two newlines make three lines and an empty text makes one, so the field never shrinks below
    // one line.
    const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    const float height = lines * ImGui::GetTextLineHeight() + ImGui::GetStyle().FramePadding.y * 2.0f;
    ImGui::InputTextMultiline(id, &text, {width, height});
    note(id);
}

Grid::Grid(const char* id) {
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {4.0f, 2.0f});
    open_ = ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingFixedFit);
}

Grid::~Grid() {
    // ImGui allows EndTable only after a BeginTable that returned true, while the style was pushed
    // either way and must be popped.
    if (open_) ImGui::EndTable();
    ImGui::PopStyleVar();
}

void Grid::row(std::string_view turkish_label, ImU32 colour) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    label(turkish_label, colour);
    ImGui::TableSetColumnIndex(1);
}

} // namespace machine_editor_ui
