// The line window ("📏 Çizgi Ölçümü"): the two picks, the number of points and the confirm row.
#include "ui/measure/measure_windows.h"

#include "app/app_state.h"
#include "plan_ops/line_dialog.h"
#include "render_mesh/mesh_handles.h"
#include "ui/measure/dialog_widgets.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

namespace {

// Draws the window once both picks exist. The summary must hold at least one line, since the first
// is read without a check and set apart as the headline.
void line_pair_rows(AppStateRes& state, MeshHandles& handles, const LinePair& pair) {
    const std::vector<std::string> summary = line_summary_lines(pair);
    result_box("line_summary", [&] {
        dialog_text(summary[0], dialog_color::key_value, 13.0f);
        for (std::size_t i = 1; i < summary.size(); ++i) {
            dialog_text(summary[i], dialog_color::row_label, 12.5f, gui::FontFace::Mono);
        }
    });
    vertical_space(10.0f);
    section_title("ÖLÇÜM NOKTALARI");
    row_label("Nokta sayısı (uçlar dahil):");
    ImGui::SameLine();
    // The control edits a copy, and a change goes through set_line_point_count instead of being
    // written into the state directly.
    std::uint64_t count = state.line_point_count;
    if (drag_count("line_point_count", count, 2, 100, 0.1f, "%llu", 70.0f)) set_line_point_count(state, count);
    vertical_space(8.0f);
    dialog_text(line_count_text(state), dialog_color::summary);
    vertical_space(12.0f);
    tool_window_footer();
    const bool confirmed = confirm_button("Onayla", "line_confirm", std::nullopt);
    ImGui::SameLine();
    // Both buttons are drawn before either press is acted on, so the row stays whole in the frame
    // where confirm is pressed.
    const bool cancelled = cancel_button("line_cancel");
    if (confirmed) {
        (void)apply_line(state, pair);  // refusals are logged by it
        // All bits set is a count no real list of points reaches, so the remembered key stops
        // matching and the point display is rebuilt. This happens after a refused line too, as the
        // result is not looked at.
        handles.points_key_count = ~std::uint64_t{0};
    } else if (cancelled) {
        cancel_line(state);
    }
}

// The window's content.
void line_dialog(AppStateRes& state, MeshHandles& handles, const std::optional<LinePair>& pair) {
    if (pair) {
        line_pair_rows(state, handles, *pair);
    } else {
        dialog_text("⚠ 2 nokta seçilmedi.", IM_COL32(200, 100, 80, 255));
        if (cancel_button("line_cancel")) cancel_line(state);
    }
}

}  // namespace

void draw_line_window(AppStateRes& state, MeshHandles& handles, float free_top) {
    if (!line_window_shown(state)) return;
    // The pair is looked up once per frame, and the content works on that one value even if a
    // button changes the picks while it runs.
    const std::optional<LinePair> pair = line_pick_pair(state);
    const auto content = [&] {
        line_dialog(state, handles, pair);
        // The buttons inside act on the state themselves, so the content has no closing of its own
        // to report.
        return false;
    };
    if (tool_window(ui_text("📏 Çizgi Ölçümü"), free_top, {320.0f, 300.0f}, content)) {
        cancel_line(state);
    }
}
