/*
 * Runs the results window for one frame: it places the window, draws the button row, then the
 * scrolling body, and last refreshes the point statuses. The body works from top to bottom, and
 * the order matters, since an import or a tolerance edit near the top is already in force for the
 * sections below it. One set of fitted rows and one band feed both the counts and the points
 * table. The maximised and restore flags in the state carry the window's size mode from one frame
 * to the next.
 */
#include "ui/results/results_window.h"

#include "app/app_state.h"
#include "platform/gui/item_log.h"
#include "results/results_window_rules.h"
#include "ui/results/report_export_ui.h"
#include "ui/results/results_sections.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace {

constexpr float weak_note_size = 12.5f;

void notes_under_counts(const PointStatusCounts& counts) {
    for (const ResultNote& note : result_notes(counts)) {
        results_label(note.text, note.is_warning ? results_warning_colour : weak_text_color(), weak_note_size, true);
    }
}

void draw_best_fit_section(AppStateRes& state) {
    section_title("BEST-FIT HİZALAMA");
    best_fit_panel(state);
    // Tested after the buttons, so a fit made by this frame's click is shown at once.
    if (state.best_fit) best_fit_result_view(state);
}

void draw_feature_section(AppStateRes& state) {
    // Needs current results; results_body returns before this point when there are none.
    const std::vector<FeatureResult> features = evaluate_features(state, *state.current_results);
    if (features.empty()) return;
    section_title("ÖZELLİKLER");
    results_label("Alt / üst tolerans özelliğe özeldir; dokunulmayan satır genel bandı kullanır. Form sınırı 0 = yok.",
                  weak_text_color(), weak_note_size, true);
    // The edits are collected while the table is drawn and applied once it is finished, so the
    // rows do not change halfway through the grid.
    const std::vector<FeatureTolEdit> edits = features_table(state, features);
    apply_feature_tol_edits(state, edits);
}

void draw_spc_section(AppStateRes& state) {
    section_title("İSTATİSTİK (SPC)");
    history_row(state);
    // Read after history_row, whose button can clear the history. With no run or a single one
    // there is no spread to show, so only the hint appears.
    if (state.run_history.size() < 2) {
        results_label("Aynı programın ardışık parçalarının sonuç dosyalarını yükledikçe burada ortalama, σ ve Cp/Cpk "
                      "birikir.",
                      weak_text_color(), weak_note_size, true);
        return;
    }
    const std::vector<SpcStats> stats = compute_spc_stats(state);
    // From two runs up to the minimum the table is still drawn; the note only explains why the
    // capability figures are not there yet.
    if (state.run_history.size() < spc_min_samples_for_capability) {
        results_label(fmt::format("Cp/Cpk en az {} ölçümde hesaplanır; şimdilik ortalama ve σ.", spc_min_samples_for_capability),
                      weak_text_color(), weak_note_size, true);
    }
    spc_table(stats);
}

// The viewport colours follow the results also while the window is closed: an edit of the plan
// can make a run stale, and its points must not keep the colours of a judgement that no longer
// holds. Run after the window, so its edits (tolerance, fit view) colour the points in this frame.
void refresh_point_statuses(AppStateRes& state) {
    // The second condition covers results that have just been cleared: the statuses left over from
    // them still need a refresh.
    if (state.current_results || !state.result_status.empty()) (void)refresh_point_status_map(state);
}

void draw_open_window(AppStateRes& state, os::Dialogs& dialogs, float free_top) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float top = constrained_window_top(free_top, screen.y);
    // The free area less the margins, but never under the minimum size set below. A display 1000
    // wide gives 984; one 300 wide still gives 360.
    const ImVec2 free_room{std::max(360.0f, screen.x - 16.0f), std::max(200.0f, screen.y - top - 16.0f)};
    if (state.results_window_maximised) {
        // Set in every frame while maximised, so the window follows a resized display and cannot
        // be dragged away.
        ImGui::SetNextWindowPos({8.0f, top + 8.0f}, ImGuiCond_Always);
        ImGui::SetNextWindowSize(free_room, ImGuiCond_Always);
    } else {
        // After a restore the normal place and size are forced for a single frame. Otherwise they
        // count only at first use, and the user's own moves and resizing stay.
        const ImGuiCond cond = state.results_window_restore ? ImGuiCond_Always : ImGuiCond_FirstUseEver;
        ImGui::SetNextWindowPos({8.0f, top + 8.0f}, cond);
        ImGui::SetNextWindowSize({620.0f, std::min(560.0f, free_room.y)}, cond);
        state.results_window_restore = false;
    }
    ImGui::SetNextWindowSizeConstraints({360.0f, 200.0f}, {FLT_MAX, FLT_MAX});
    bool open = true;
    bool close_requested = false;
    // A fixed identity: position and size stay when the language changes.
    if (ImGui::Begin((ui_text("📊 Ölçüm Sonuçları") + "###results_window").c_str(), &open,
                     ImGuiWindowFlags_NoSavedSettings)) {
        keep_window_inside_screen(free_top);
        results_panel(state, dialogs, close_requested);
    }
    // ImGui needs End even when Begin returned false, as for a collapsed window.
    ImGui::End();
    // The title bar's cross clears `open`, the close row sets `close_requested`. A window closed
    // while maximised opens again at its normal size, because the restore flag outlives the
    // closing.
    if (close_requested || !open) {
        state.show_results_window = false;
        state.results_window_restore = state.results_window_maximised;
        state.results_window_maximised = false;
    }
}

void results_body(AppStateRes& state, os::Dialogs& dialogs) {
    // Comes before the test for results, so a report imported in this frame is shown in this
    // frame.
    load_result_file_ui(state, dialogs);
    section_title("TARAMA (NOKTA BULUTU)");
    load_ply(state, dialogs);
    if (state.point_cloud) scan_summary_labels(state);
    if (!state.current_results) {
        results_label("Henüz sonuç yok. Programı tezgâhta çalıştırıp çıkan rapor dosyasını yükleyin.", weak_text_color(),
                      weak_note_size, true);
        return;
    }
    results_label(state.current_results->source, weak_text_color(), 11.0f, true);
    // Must stay above the reading of the band, so a changed tolerance already judges the counts
    // and tables below.
    result_tolerance_row(state);
    export_report_ui(state, dialogs);

    const GeneralBand band = general_band(state);
    // Computed once for the counts and the points table, so the two agree. A fit clicked further
    // down reaches these rows in the next frame.
    const std::vector<PointResult> rows = apply_fit_to_results(state);
    const PointStatusCounts counts = count_point_statuses(rows, band);
    status_summary_row(counts);
    notes_under_counts(counts);

    draw_best_fit_section(state);
    draw_feature_section(state);
    if (!state.current_results->diameters.empty() || !state.current_results->distances.empty()) {
        section_title("TEZGÂHIN RAPORLADIĞI ÇAPLAR VE MESAFELER");
        measured_sizes_table(*state.current_results, band);
    }
    draw_spc_section(state);
    section_title("NOKTALAR");
    points_table(rows, band);
}

} // namespace

// Beside the close button: the window takes the whole free area, and back again. The tables follow
// the window's width.
void maximise_button(AppStateRes& state) {
    const ImVec2 start = ImGui::GetCursorPos();
    const std::string label = state.results_window_maximised ? "Normal boyut" : "Büyüt";
    const float width = ImGui::CalcTextSize(ui_text(label).c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    // Pushes the button right and leaves 108 pixels beside it: with 600 available and a width of
    // 70 it moves by 600 - 108 - 70 = 422. In a narrow window the shift stops at 0 instead of
    // going left.
    ImGui::SetCursorPos({start.x + std::max(ImGui::GetContentRegionAvail().x - 100.0f - 8.0f - width, 0.0f), start.y});
    if (ImGui::Button(ui_label(label, "results_maximise").c_str())) {
        // Takes the old value, so it must come before the flip: leaving the maximised state asks
        // for the normal size, entering it asks for nothing.
        state.results_window_restore = state.results_window_maximised;
        state.results_window_maximised = !state.results_window_maximised;
    }
    gui::note_item("results_maximise");
    ImGui::SameLine();
    // Back to the start of the same row, so the close button is laid out from there and not from
    // behind this one.
    ImGui::SetCursorPosX(start.x);
}

void results_panel(AppStateRes& state, os::Dialogs& dialogs, bool& close_requested) {
    maximise_button(state);
    if (window_close_button()) close_requested = true;
    // Below the close row the results scroll in their own region: the close button stays in view.
    if (ImGui::BeginChild("###results_body", {0.0f, 0.0f}, false, ImGuiWindowFlags_HorizontalScrollbar)) results_body(state, dialogs);
    ImGui::EndChild();
}

void draw_results_window(AppStateRes& state, os::Dialogs& dialogs, float free_top) {
    if (state.show_results_window) draw_open_window(state, dialogs, free_top);
    refresh_point_statuses(state);
}
