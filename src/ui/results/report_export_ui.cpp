/*
 * Draws one export button per report format on a single line and runs the chosen export right
 * after its button.
 */
#include "ui/results/report_export_ui.h"

#include "app/app_state.h"
#include "i18n/translate.h"
#include "platform/gui/gui_text.h"
#include "platform/gui/item_log.h"
#include "results/report_export.h"

#include <imgui.h>

#include <string>

void export_report_ui(AppStateRes& state, os::Dialogs& dialogs) {
    ImGui::TextUnformatted(gui::gui_text(tr("Dışa aktar:")).c_str());
    // Read once for the whole row, so BeginDisabled and EndDisabled stay paired for every button
    // even if an export changes the state in between.
    const bool has_results = state.current_results.has_value();
    for (const ReportFormatRow& row : report_formats) {
        ImGui::SameLine();
        // The id stays fixed so the button keeps its identity when the language changes.
        const std::string label = tr(row.caption) + "###export_" + std::string(row.extension);
        if (!has_results) ImGui::BeginDisabled();
        const bool clicked = ImGui::Button(gui::gui_text(label).c_str());
        gui::note_item(label);
        if (!has_results) ImGui::EndDisabled();
        if (clicked && has_results) export_report(state, dialogs, row.format);
    }
}
