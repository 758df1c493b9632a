// The width window ("📏 Genişlik Ölçümü"): kind, the two wall clicks, the measured width and its
// parameters, and the confirm row.
#include "ui/measure/measure_windows.h"

#include "app/app_state.h"
#include "plan_ops/width_dialog.h"
#include "render_mesh/mesh_handles.h"
#include "ui/measure/dialog_widgets.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// Added to the row's starting x, so the per-wall count and the height field begin in the same
// column whatever the length of their labels.
constexpr float field_column = 150.0f;


// The highlight follows state.width_is_inner, and both buttons hand their choice to
// choose_width_kind. When the view reports a mismatch, an error line and a one-click correction
// are added below; otherwise the function returns early and the rows stay short.
void width_kind_rows(AppStateRes& state, const WidthView& view) {
    section_title("TÜR");
    if (accent_button("İç", "width_kind_inner", state.width_is_inner)) choose_width_kind(state, true);
    item_hover("Kanal/cep İÇİNDEN karşılıklı iki duvar — prob aradan yaklaşır");
    ImGui::SameLine();
    if (accent_button("Dış", "width_kind_outer", !state.width_is_inner)) choose_width_kind(state, false);
    item_hover("Kanat/blok DIŞINDAN karşılıklı iki yüz — prob dışarıdan yaklaşır");
    if (!view.kind_mismatch) return;
    dialog_text(width_mismatch_text(view.detected), dialog_color::error);
    const std::string fix = fmt::format("Türü düzelt » {}", width_kind_label(view.detected));
    // The comparison turns the detected kind into the flag that choose_width_kind takes: Inner
    // gives true, anything else false.
    if (text_button(fix, "width_kind_fix")) choose_width_kind(state, view.detected == WidthKind::Inner);
}

// The clicks with their side labels; removals are carried out after the list and its buttons.
void width_click_list(AppStateRes& state, MeshHandles& handles) {
    vertical_space(6.0f);
    section_title(fmt::format("SEÇİLEN DUVARLAR ({}/2)", state.width_clicks.size()));
    // The loop notes just the index, because the rows being drawn come from a list built before it
    // and have to keep matching state.width_clicks until the last one is out.
    std::optional<std::size_t> removal;
    const std::vector<WidthClickRow> rows = width_click_rows(state);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ShellFont font(gui::FontFace::Mono, 12.5f);
        ImGui::AlignTextToFramePadding();
        ImGui::PushStyleColor(ImGuiCol_Text, weak_text_color());
        ImGui::TextUnformatted(rows[i].number.c_str());
        ImGui::PopStyleColor();
        ImGui::SameLine();
        // The side label in the theme's readable variant of its colour: the bare cyan fades on light.
        ImGui::PushStyleColor(ImGuiCol_Text, readable_text_color(dialog_color::key_value));
        ImGui::TextUnformatted(ui_text(rows[i].side).c_str());
        ImGui::PopStyleColor();
        ImGui::SameLine();
        ImGui::TextUnformatted(rows[i].coordinates.c_str());
        ImGui::SameLine();
        // The row index is part of the id, so two rows with the same icon remain separate buttons.
        if (small_button("🗑", fmt::format("width_click_remove_{}", i),
                         "Bu tıklamayı kaldır — yerine modelde yeni bir duvar tıklayın")) {
            removal = i;
        }
    }
    if (const std::optional<std::string> hint = width_pick_hint(state)) dialog_hint(*hint);
    // The emptiness test comes first and short-circuits, so without clicks the undo button is not
    // drawn at all.
    const bool undo_last = !state.width_clicks.empty() &&
                           text_button("↩ Son tıklamayı geri al", "width_click_undo");
    // At most one click is removed per frame, and the indexed removal wins. Running both could
    // make the index stale: with two clicks and removal = 1, undoing the last one first would
    // leave index 1 pointing past the end.
    if (removal) remove_width_click(state, *removal);
    else if (undo_last) remove_last_width_click(state);
    // Removing clicks, cancelling, confirming and closing are each followed by rebuild_points in
    // this window; changing the kind or a parameter is not.
    if (removal || undo_last) rebuild_points(handles);
}

// Shared by the cancel buttons of all three dialog states. The state is changed before
// rebuild_points runs, so the rebuild comes after the cancellation.
void cancel_width_tool(AppStateRes& state, MeshHandles& handles) {
    cancel_width(state);
    rebuild_points(handles);
}

// Needs a finished measurement, which width_dialog checks before the call. The measurement was
// taken before drawing, so a parameter edited here leaves the summary box unchanged until the next
// frame.
void measured_rows(AppStateRes& state, MeshHandles& handles, const WidthMeasured& measured, bool mismatch) {
    // The box reads entries 0 and 1, so width_summary_lines has to return at least two lines.
    const std::vector<std::string> summary = width_summary_lines(measured);
    result_box("width_summary", [&] {
        dialog_text(summary[0], dialog_color::key_value, 13.0f);
        dialog_text(summary[1], dialog_color::box_text);
    });
    vertical_space(6.0f);
    section_title("ÖLÇÜM PARAMETRELERİ");
    // SameLine counts its offset from the window's edge, not from the label, so the row's start is
    // saved before the label moves the cursor. With a start of 8 the fields begin at 158.
    const float left = ImGui::GetCursorPosX();
    row_label("Duvar başına nokta:");
    ImGui::SameLine(left + field_column);
    // The field edits a local copy, and the state changes through the setter when the widget
    // reports an edit.
    std::uint64_t per_wall = state.width_per_wall;
    if (drag_count("width_per_wall", per_wall, 1, 10, 0.1f, "%llu", 70.0f)) set_width_per_wall(state, per_wall);
    // Spacing applies between points on one wall, so the field is hidden for a single point. The
    // count is read from the state again, after the setter above has run.
    if (state.width_per_wall >= 2) {
        ImGui::SameLine();
        row_label("aralık (mm):");
        ImGui::SameLine();
        float spacing = state.width_spacing;
        if (drag_float("width_spacing", spacing, {0.5f, 0.5f, 500.0f, "%.1f", 70.0f})) set_width_spacing(state, spacing);
    }
    row_label("Ölçüm yüksekliği Z:");
    ImGui::SameLine(left + field_column);
    float height = width_shown_height(state, measured);
    if (drag_float("width_height", height, {0.1f, 0.0f, 0.0f, "%.3f", 100.0f})) (void)set_width_height(state, height);
    // The reset is offered while an override exists; its tooltip shows the mean Z that would apply
    // again.
    if (state.width_height_override) {
        ImGui::SameLine();
        if (small_button("↺", "width_height_reset", fmt::format("Tıklamaların ortalama Z'sine dön ({:.3f})", measured.centre.z))) {
            reset_width_height(state);
        }
    }
    dialog_hint(width_total_text(state));
    vertical_space(8.0f);
    tool_window_footer();
    const std::optional<std::string> blocker =
        mismatch ? std::optional<std::string>("Seçilen tür yüzeyle uyuşmuyor — yukarıdan düzeltin") : std::nullopt;
    // Both buttons are drawn before either result is acted on, so the row is complete in the frame
    // of the click. Confirm is tested first.
    const bool confirmed = confirm_button("Onayla", "width_confirm", blocker);
    ImGui::SameLine();
    const bool cancelled = cancel_button("width_cancel");
    if (confirmed) {
        (void)apply_width(state, measured);  // a refusal is logged by it
        rebuild_points(handles);
    } else if (cancelled) {
        cancel_width_tool(state, handles);
    }
}

// The window's content.
void width_dialog(AppStateRes& state, MeshHandles& handles, const WidthView& view) {
    width_kind_rows(state, view);
    width_click_list(state, handles);
    vertical_space(6.0f);
    // One of three endings follows: a measurement brings the parameters and the confirm row, an
    // error brings its text and a clear button, and neither leaves a plain close button. The
    // branches exclude each other, so the id width_cancel is used once per frame. The kind and
    // click rows above appear in all three, which lets an error be corrected there.
    if (view.evaluation.measured) {
        measured_rows(state, handles, *view.evaluation.measured, view.kind_mismatch);
    } else if (view.evaluation.error) {
        dialog_text("⚠ " + *view.evaluation.error, dialog_color::error);
        dialog_hint("Hatalı tıklamayı 🗑 ile kaldırıp doğru duvarı tıklayın ya da türü değiştirin.");
        vertical_space(6.0f);
        tool_window_footer();
        if (cancel_button("width_cancel", "Seçimi temizle (Esc)")) cancel_width_tool(state, handles);
    } else {
        tool_window_footer();
        if (cancel_button("width_cancel", "Kapat (Esc)")) cancel_width_tool(state, handles);
    }
}

}  // namespace

// Does nothing while the window is not to be shown. The title is translated, but the part after
// ### stays fixed, so ImGui treats it as the same window in each language.
void draw_width_window(AppStateRes& state, MeshHandles& handles, float free_top) {
    if (!width_window_shown(state)) return;
    // The text-field test comes first, so Escape pressed while typing never reaches the tool. If
    // escape_width_tool returns false, the window is drawn as usual; if true, it is skipped for
    // this frame.
    if (escape_pressed_outside_text() && escape_width_tool(state)) {
        rebuild_points(handles);
        return;
    }
    // Worked out before drawing: what the window's buttons change shows from the next frame on.
    const WidthView view = width_view(state);
    const auto content = [&] {
        width_dialog(state, handles, view);
        return false;
    };
    // Wide enough for a wall row with its coordinates and its delete button in every language.
    if (tool_window(ui_text("📏 Genişlik Ölçümü") + "###width_window", free_top, {400.0f, 540.0f}, content)) {
        close_width_tool(state);
        rebuild_points(handles);
    }
}
