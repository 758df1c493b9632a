/*
 * Draws the tables of the results window from rows that other functions have already turned into
 * texts and statuses. Each table follows one order: open the grid, stop if it is not shown, set up
 * the header, fill the rows, end the table and note it. The features table does not change the
 * state but returns its edits for the caller to apply. The history row is the exception and clears
 * the history itself.
 */
#include "ui/results/results_sections.h"

#include "app/app_state.h"
#include "platform/gui/item_log.h"
#include "results/report_import.h"
#include "results/result_tables.h"
#include "results/results_window_rules.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr ImGuiTableFlags grid_flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                       ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_ScrollX |
                                       ImGuiTableFlags_ScrollY;

// A grid as tall as its rows, at most `max_height`; the rows scroll beyond that.
bool begin_grid(const char* id, int columns, std::size_t rows, float row_height, float max_height) {
    // False means the table is not shown, and EndTable must not be called then.
    const ImGuiStyle& style = ImGui::GetStyle();
    // One line more than the rows, for the header, and room for the sideways scroll bar. With 5
    // rows of 16, a cell padding of 3 and a scroll bar of 14 this is 6 × 22 + 14 + 4 = 150.
    const float wanted = (static_cast<float>(rows) + 1.0f) * (row_height + 2.0f * style.CellPadding.y) +
                         style.ScrollbarSize + 4.0f;
    return ImGui::BeginTable(id, columns, grid_flags, {0.0f, std::min(wanted, max_height)});
}

// The header row in bold, with the toolkit's own header cells so the columns fit their titles. The
// first `frozen` columns stay in view while the rest scroll sideways: a table wider than the window
// keeps its names and statuses where they can be read and clicked. Each header cell drawn is noted
// as "###{table}_{Turkish title}".
void header_cells(std::string_view table, std::initializer_list<std::string_view> titles, int frozen = 0) {
    // The 1 keeps the header row in view while the rows scroll down. The freeze and the columns
    // have to be set up before the first row begins.
    ImGui::TableSetupScrollFreeze(frozen, 1);
    for (std::string_view title : titles) ImGui::TableSetupColumn(ui_text(title).c_str());
    ShellFont font(gui::FontFace::Bold, 13.0f);
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    int column = 0;
    for (std::string_view title : titles) {
        // Counted up before the skip below, so a hidden column does not shift the titles after it.
        const int index = column++;
        // False for a column that is scrolled out of view or hidden: its header is neither drawn
        // nor noted.
        if (!ImGui::TableSetColumnIndex(index)) continue;
        ImGui::PushID(index);
        ImGui::TableHeader(ImGui::TableGetColumnName(index));
        ImGui::PopID();
        gui::note_item(fmt::format("###{}_{}", table, title));
    }
}

void cell(std::string_view turkish, ImU32 colour) {
    ImGui::TableNextColumn();
    results_label(turkish, colour);
}

// A feature's name: typed by the user or given by the program, never looked up as a text.
void name_cell(std::string_view name) {
    ImGui::TableNextColumn();
    ImGui::PushStyleColor(ImGuiCol_Text, text_color());
    ImGui::TextUnformatted(ui_name(name).c_str());
    ImGui::PopStyleColor();
}

// The values of ImGui's printf formats: a value that would print as "-0.000" is drawn as zero.
float without_negative_zero(float value, float half_step) { return std::fabs(value) < half_step ? 0.0f : value; }

// A drag value whose edits tell whether they continue a drag that already made an edit, so that a
// drag is one undo step. The flag lives in the window's storage under the widget's id.
bool tolerance_drag(const std::string& id, float& value, float low, float high, bool& continues_drag) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID key = ImGui::GetID(id.c_str());
    // A copy, so tidying the zero for display does not count as an edit; `value` is written only
    // when the field changed.
    float shown = without_negative_zero(value, 0.0005f);
    ImGui::SetNextItemWidth(72.0f);
    const bool changed = ImGui::DragFloat(id.c_str(), &shown, 0.001f, low, high, "%.3f");
    gui::note_item(id);
    // Read before it is updated below. In a drag the first changed frame gives false and sets the
    // flag, and later changed frames give true. Holding the pointer still keeps the flag, and
    // letting go clears it.
    continues_drag = storage->GetBool(key, false);
    if (changed) {
        value = shown;
        // An edit that also ends the field's activity, such as a confirmed typed value, leaves no
        // flag behind, so the next edit starts a step of its own.
        storage->SetBool(key, ImGui::IsItemActive());
    } else if (!ImGui::IsItemActive()) {
        storage->SetBool(key, false);
    }
    return changed;
}

} // namespace

void points_table(const std::vector<PointResult>& rows, GeneralBand band) {
    if (!begin_grid("###results_points", 7, rows.size(), ImGui::GetTextLineHeight(), 260.0f)) return;
    header_cells("results_points", {"No", "Nokta", "Durum", "Nominal (X Y Z)", "Ölçülen (X Y Z)", "Sapma (normal yönünde)", "Tol. dışı"},
                 3);
    // Only the rows in view are formatted and drawn. The clipper works from one common row height,
    // so each row must stay a single line of text.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const PointTableRow row = point_table_row(rows[static_cast<std::size_t>(i)], band);
            const ImU32 colour = status_colour(row.status);
            ImGui::TableNextRow();
            cell(row.number, text_color());
            cell(row.point, text_color());
            cell(result_status_label(row.status), colour);
            cell(row.nominal, text_color());
            cell(row.measured, text_color());
            cell(row.deviation, colour);
            cell(row.beyond, colour);
        }
    }
    ImGui::EndTable();
    gui::note_item("###results_points");
}

std::vector<FeatureTolEdit> features_table(const AppStateRes& state, const std::vector<FeatureResult>& rows) {
    std::vector<FeatureTolEdit> edits;
    const GeneralBand general = general_band(state);
    // Rows are measured by the frame height because the drag fields are taller than plain text.
    // The very large limit in effect lets the table grow with its rows. A table that is not shown
    // returns no edits.
    if (!begin_grid("###results_features", 10, rows.size(), ImGui::GetFrameHeight(), 10000.0f)) return edits;
    header_cells("results_features", {"Özellik", "Durum", "Tür", "Nominal", "Ölçülen (nokta fiti)", "Sapma", "Alt tol", "Üst tol",
                                      "Form / konum", "Form sınırı"},
                 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A working copy of the row: the drag fields write into its band, and the state keeps its
        // old values until the caller applies the edits.
        FeatureTableRow row = feature_table_row(state, rows[i]);
        ImGui::TableNextRow();
        ImGui::PushID(static_cast<int>(i));
        name_cell(row.name);
        ImGui::TableNextColumn();
        results_label(result_status_label(row.status), status_colour(row.status));
        // Only a feature with a band of its own gets the button that returns it to the general
        // one.
        if (row.band.has_override) {
            ImGui::SameLine();
            const std::string label = ui_label("genel", fmt::format("ftol_general_{}", i));
            if (ImGui::SmallButton(label.c_str())) edits.push_back(general_band_edit(row.key, general));
            gui::note_item(label);
            hover_text("Bu özelliği genel tolerans bandına döndür");
        }
        cell(row.kind, text_color());
        cell(row.nominal, text_color());
        cell(row.measured, text_color());
        cell(row.deviation, status_colour(row.status));
        // No form limit is shown as 0, and dragging back to 0 switches the limit off again.
        float form_limit = row.band.form_limit.value_or(0.0f);
        bool changed = false;
        bool continues = false;
        // Overwritten by each drag field and gathered into `continues` after each. Passing
        // `continues` itself would let an idle field reset what an earlier one reported.
        bool continues_one = false;
        ImGui::TableNextColumn();
        if (row.limits_editable) {
            // `|=` does not short-circuit, so every field is drawn even after an earlier one
            // changed. The equal limits leave the tolerance unbounded, while the form limit below
            // drags between 0 and 10.
            changed |= tolerance_drag(fmt::format("###ftol_lower_{}", i), row.band.lower, 0.0f, 0.0f, continues_one);
            continues |= continues_one;
        } else {
            results_label(dash_cell, text_color());
        }
        ImGui::TableNextColumn();
        if (row.limits_editable) {
            changed |= tolerance_drag(fmt::format("###ftol_upper_{}", i), row.band.upper, 0.0f, 0.0f, continues_one);
            continues |= continues_one;
        } else {
            results_label(dash_cell, text_color());
        }
        cell(row.form_and_position, text_color());
        ImGui::TableNextColumn();
        if (row.form_limit_editable) {
            changed |= tolerance_drag(fmt::format("###ftol_form_{}", i), form_limit, 0.0f, 10.0f, continues_one);
            continues |= continues_one;
        } else {
            results_label(dash_cell, text_color());
        }
        if (changed) {
            // Carries the whole band, not just the changed field, so the untouched values go along
            // as they were shown. A form limit of 0.02 is sent as set, one of 0 as not set.
            edits.push_back({row.key, row.band.lower, row.band.upper, form_limit > 0.0f, form_limit, continues});
        }
        ImGui::PopID();
    }
    ImGui::EndTable();
    gui::note_item("###results_features");
    return edits;
}

void spc_table(const std::vector<SpcStats>& rows) {
    if (!begin_grid("###results_spc", 6, rows.size(), ImGui::GetTextLineHeight(), 160.0f)) return;
    header_cells("results_spc", {"Özellik / nokta", "n", "Ortalama", "σ", "Cp", "Cpk"}, 1);
    for (const SpcStats& stats : rows) {
        const SpcTableRow row = spc_table_row(stats);
        ImGui::TableNextRow();
        cell(row.key, text_color());
        cell(row.n, text_color());
        cell(row.mean, text_color());
        cell(row.sigma, text_color());
        cell(row.cp, text_color());
        // The capability colour is optional; a row without one gets the weak text colour.
        cell(row.cpk, row.cpk_color ? IM_COL32((*row.cpk_color)[0], (*row.cpk_color)[1], (*row.cpk_color)[2], 255)
                                    : weak_text_color());
    }
    ImGui::EndTable();
    gui::note_item("###results_spc");
}

void history_row(AppStateRes& state) {
    ImGui::AlignTextToFramePadding();
    results_label(history_label(state.run_history.size()), text_color());
    if (state.run_history.empty()) return;
    ImGui::SameLine();
    const std::string label = ui_label("Geçmişi temizle", "results_history_clear");
    // The result is dropped on purpose: the label and the button follow the history's size in the
    // next frame.
    if (ImGui::Button(label.c_str())) (void)clear_run_history(state);
    gui::note_item(ui_text("Geçmişi temizle"));
}

void measured_sizes_table(const MeasurementRun& run, GeneralBand band) {
    // Built before the grid is opened, because the grid's height depends on their number.
    const std::vector<MeasuredSizeRow> rows = measured_size_rows(run, band);
    if (!begin_grid("###results_sizes", 6, rows.size(), ImGui::GetTextLineHeight(), 160.0f)) return;
    header_cells("results_sizes", {"Tür", "No", "Durum", "Nominal", "Ölçülen (tezgâh, ilk 3 dokunuş)", "Fark"}, 3);
    for (const MeasuredSizeRow& row : rows) {
        const ImU32 colour = status_colour(row.status);
        ImGui::TableNextRow();
        cell(row.kind, text_color());
        cell(row.number, text_color());
        // Only diameter rows show a status word. The other kinds show a dash, although it and the
        // difference still take the status colour.
        cell(row.kind == "Çap" ? result_status_label(row.status) : dash_cell, colour);
        cell(row.nominal, text_color());
        cell(row.measured, text_color());
        cell(row.deviation, colour);
    }
    ImGui::EndTable();
    gui::note_item("###results_sizes");
}
