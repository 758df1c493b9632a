/*
 * Draws the rows for import, scan, tolerance, status counts and best fit in ImGui's immediate
 * mode, plus the label and status colour helpers the other sections use. Nothing is kept here
 * between frames: each row reads the application state, draws it and passes a click or edit to a
 * command function, while two checkboxes write straight into a state flag. The commands act during
 * drawing, so whatever is drawn later in the same frame sees their effect. The scan summary and
 * the fit result dereference optional data, so the caller must check that it exists first.
 */
#include "ui/results/results_sections.h"

#include "app/app_state.h"
#include "codegen/plan_digest.h"
#include "i18n/translate.h"
#include "platform/gui/item_log.h"
#include "platform/os/dialogs.h"
#include "plan_ops/results_import.h"
#include "results/best_fit.h"
#include "results/best_fit_command.h"
#include "results/results_window_rules.h"
#include "results/scan_summary.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <array>
#include <string>

namespace {

// A button under its translated text with a fixed id, noted for the tests under its shown text.
bool row_button(std::string_view turkish, std::string_view id) {
    const std::string label = ui_label(turkish, id);
    const bool clicked = ImGui::Button(label.c_str());
    gui::note_item(ui_text(turkish));
    return clicked;
}

// A checkbox under its translated text with a fixed id; true when toggled.
bool row_checkbox(std::string_view turkish, std::string_view id, bool& value) {
    const std::string label = ui_label(turkish, id);
    const bool toggled = ImGui::Checkbox(label.c_str(), &value);
    gui::note_item(ui_text(turkish));
    return toggled;
}

} // namespace

// With size 0 no font object is built and the current font stays, so a caller can set a font
// around the call. The optional keeps a built font alive until the function returns, past the
// drawing of the text.
void results_label(std::string_view turkish, ImU32 colour, float size, bool wrap) {
    std::optional<ShellFont> font;
    if (size > 0.0f) font.emplace(gui::FontFace::Proportional, size);
    ImGui::PushStyleColor(ImGuiCol_Text, readable_text_color(colour));
    const std::string text = ui_text(turkish);
    if (wrap) {
        // Wrap position 0 wraps at the right edge of the window's content region, so the text
        // follows the window's width.
        ImGui::PushTextWrapPos(0.0f);
        // Drawn unformatted, so a percent sign in the text is not read as a format specifier.
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
    } else {
        ImGui::TextUnformatted(text.c_str());
    }
    ImGui::PopStyleColor();
}

ImU32 status_colour(ResultStatus status) {
    const std::optional<Rgb> rgb = status_rgb(status);
    // A status without a colour of its own falls back to the weak text colour; the others are
    // fully opaque.
    return rgb ? IM_COL32((*rgb)[0], (*rgb)[1], (*rgb)[2], 255) : weak_text_color();
}

void load_result_file_ui(AppStateRes& state, os::Dialogs& dialogs) {
    if (row_button("📂 Sonuç dosyası yükle", "results_import")) {
        const auto path =
            dialogs.pick_file({{tr("Rapor"), {"txt", "dat", "prn", "a", "log", "csv", "*"}}}, ui_text("Makine raporunu aç"));
        // No path, as after a cancelled dialog, leaves the results untouched. The digest is taken
        // from the plan as it stands at the click.
        if (path) import_results_file(state, *path, plan_digest(state), dialogs);
    }
    // Above the button: a refused import's reason stands in red right under it.
    hover_text_above("Tezgâhtan gelen rapor metni (DPRNT / WRITE / FN 16 çıktısı)");
    if (state.current_results) {
        ImGui::SameLine();
        if (row_button("Temizle", "results_clear")) clear_results(state);
    }
    // A refused import leaves the window as it was: say why here, not only in the console.
    if (state.results_import_failure) {
        results_label(*state.results_import_failure, status_colour(ResultStatus::Fail), 0.0f, true);
    }
}

void load_ply(AppStateRes& state, os::Dialogs& dialogs) {
    // Read once, because BeginDisabled and EndDisabled must pair up and both depend on it.
    const bool has_model = state.mesh.has_value();
    if (!has_model) ImGui::BeginDisabled();
    const bool clicked = row_button("📂 PLY yükle", "scan_load");
    if (!has_model) ImGui::EndDisabled();
    hover_text("3B tarayıcı çıktısı (.ply). Her nokta için modele işaretli mesafe hesaplanır: + fazla malzeme, - eksik.",
               true);
    if (clicked && has_model) {
        if (const auto path = dialogs.pick_file({{tr("PLY nokta bulutu"), {"ply"}}}, tr("Tarama dosyasını aç"))) {
            (void)load_scan_file(state, *path);
        }
    }
    // Tested after the load above, so a scan that has just arrived gets its controls in the same
    // frame.
    if (!state.point_cloud) return;
    ImGui::SameLine();
    // The checkbox edits a copy; the state changes through show_scan, and only on a toggle.
    bool visible = state.cloud_visible;
    if (row_checkbox("3B'de göster", "scan_visible", visible)) show_scan(state, visible);
    ImGui::SameLine();
    if (row_button("Kaldır", "scan_remove")) remove_scan(state);
}

void scan_summary_labels(const AppStateRes& state) {
    // The point cloud must be present: it is dereferenced without a test.
    const std::vector<std::string> lines = scan_summary_lines(*state.point_cloud, general_band(state).tolerance);
    // The number of lines is the signal: a single line is shown as an error, two or more as an
    // ordinary summary. A summary shortened to one line would turn red.
    if (lines.size() == 1) {
        results_label(lines[0], results_error_colour, 0.0f, true);
        return;
    }
    for (const std::string& line : lines) results_label(line, text_color(), 0.0f, true);
}

void result_tolerance_row(AppStateRes& state) {
    ImGui::AlignTextToFramePadding();
    results_label("Tolerans ±", text_color());
    ImGui::SameLine();
    float tolerance = shown_result_tolerance(state);
    ImGui::SetNextItemWidth(90.0f);
    // The value moves 0.001 mm per pixel of drag. AlwaysClamp also holds typed values, so entering
    // 0 gives 0.001 and the tolerance never becomes zero or negative from here.
    if (ImGui::DragFloat("###results_tolerance", &tolerance, 0.001f, 0.001f, 10.0f, "%.3f mm",
                         ImGuiSliderFlags_AlwaysClamp)) {
        set_result_tolerance(state, tolerance);
    }
    gui::note_item("###results_tolerance");
    ImGui::SameLine();
    results_label("uyarı", text_color());
    ImGui::SameLine();
    float percent = shown_warn_percent(state);
    ImGui::SetNextItemWidth(70.0f);
    // Held to 10 to 100 percent in the same way: typing 5 gives 10.
    if (ImGui::DragFloat("###results_warn", &percent, 1.0f, 10.0f, 100.0f, "%.0f %%", ImGuiSliderFlags_AlwaysClamp)) {
        set_warn_percent(state, percent);
    }
    ImGui::SameLine();
    row_checkbox("3B'de renklendir", "results_colour", state.show_result_colors);
}

void status_summary_row(const PointStatusCounts& counts) {
    static constexpr std::array<std::pair<ResultStatus, std::string_view>, 4> words{{
        {ResultStatus::Pass, "Uygun {}"},
        {ResultStatus::Warning, "Uyarı {}"},
        {ResultStatus::Fail, "Uygun değil {}"},
        {ResultStatus::Unknown, "Bilinmiyor {}"},
    }};
    ImGui::Dummy({0.0f, 2.0f});
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) ImGui::SameLine(0.0f, 16.0f);
        const auto& [status, word] = words[i];
        ShellFont font(gui::FontFace::Bold, 13.0f);
        // The enum's value is the index into by_status, so the two must stay in step. The format
        // string is only known at run time, hence fmt::runtime. The count goes in before the
        // translation: seven passes hand "Uygun 7" to results_label, which draws it in the bold
        // font set above.
        const std::string text = fmt::format(fmt::runtime(word), counts.by_status[static_cast<std::size_t>(status)]);
        results_label(text, status_colour(status));
        gui::note_item(text);
    }
}

void best_fit_panel(AppStateRes& state) {
    static constexpr std::array<BestFitMode, 4> modes{BestFitMode::Translation, BestFitMode::XyAndC, BestFitMode::Full,
                                                      BestFitMode::ThreeTwoOne};
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const BestFitMode mode = modes[i];
        const std::string_view label = best_fit_mode_label(mode);
        // A button is as wide as its text plus the frame padding on both sides: text of 80 pixels
        // with padding 4 needs 88. Without that much room the button starts a new line.
        if (i > 0) same_line_if_fits(ImGui::CalcTextSize(ui_text(label).c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x);
        const bool selected = state.best_fit_mode == mode;
        // The id comes from the position in the array, so Translation is best_fit_0 and
        // ThreeTwoOne is best_fit_3; reordering the modes changes the ids.
        if (accent_button(label, fmt::format("best_fit_{}", i), selected)) {
            // Runs on each click, also on the mode already selected, which fits again.
            run_best_fit(state, mode);
        }
        hover_text(best_fit_mode_hint(mode));
    }
}

void best_fit_result_view(AppStateRes& state) {
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetColorU32(ImGuiCol_FrameBg));
    // A stored fit must exist here; draw_best_fit_section checks that before the call.
    const std::vector<std::string> lines = best_fit_result_lines(*state.best_fit);
    // One row for each line, one more for the checkbox, and 12 pixels to spare: four lines at 20
    // pixels a row give 5 * 20 + 12 = 112. A line that wraps needs more, and then the child
    // scrolls.
    const float height = (static_cast<float>(lines.size()) + 1.0f) * ImGui::GetFrameHeightWithSpacing() + 12.0f;
    ImGui::BeginChild("###best_fit_result", {0.0f, height}, true);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Relies on the order of best_fit_result_lines: the fourth line is the one in the warning
        // colour. With three lines or fewer none is coloured.
        const bool undetermined = i == 3;
        results_label(lines[i], undetermined ? results_warning_colour : text_color(), 0.0f, true);
    }
    row_checkbox("Sapmaları fit sonrasına göre göster", "best_fit_view", state.show_fit_deviations);
    ImGui::EndChild();
    ImGui::PopStyleColor();
}
