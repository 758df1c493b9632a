#include "ui/machines/editor_widgets.h"

#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/shell/widgets.h"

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

Grid::Grid(const char* id) {
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {4.0f, 2.0f});
    open_ = ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingFixedFit);
}

Grid::~Grid() {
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
