/*
 * Draws the operation list and turns clicks and drags into changes of the plan. The rows read the
 * list as constant and only fill a shared request record; once the loop is over the section
 * applies that record in one call. Tolerance rows also report when a drag field is let go, which
 * closes the running edit after the last change has been applied.
 */
#include "ui/plan/operations_panel.h"

#include "app/app_state.h"
#include "codegen/operation_order.h"
#include "plan_ops/edit_steps.h"
#include "plan_ops/operations_list.h"
#include "platform/gui/item_log.h"
#include "render_mesh/mesh_handles.h"
#include "ui/code/code_widgets.h"
#include "ui/plan/results_import_row.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <variant>

namespace {

constexpr ImU32 kTeal = IM_COL32(77, 208, 199, 255);
constexpr ImU32 kGreen = IM_COL32(95, 191, 122, 255);
constexpr ImU32 kOrange = IM_COL32(235, 160, 50, 255);
constexpr ImU32 kRed = IM_COL32(224, 90, 78, 255);

// Kinds not tested here share green. The accent is read on each call, so that tag follows a change
// of accent colour.
ImU32 tag_color(const Operation& op) {
    if (std::holds_alternative<operation_kind::Measure>(op.kind)) return kTeal;
    if (std::holds_alternative<operation_kind::UpdateWcs>(op.kind)) return gui::to_packed(current_accent_color());
    if (std::holds_alternative<operation_kind::Tolerance>(op.kind)) return kOrange;
    return kGreen;
}

ImU32 status_color(ResultStatus status) {
    switch (status) {
    case ResultStatus::Pass: return kGreen;
    case ResultStatus::Warning: return kOrange;
    case ResultStatus::Fail: return kRed;
    // Unknown leaves the switch for the weak text colour below, which also serves any value
    // outside the four cases.
    case ResultStatus::Unknown: break;
    }
    return weak_text_color();
}

// The font holds until the function returns. The text is copied because a string_view need not end
// in a null character, and it goes through "%s" so that a percent sign in an operation's name is
// printed as it is.
void text_at(std::string_view text, float size, ImU32 color, gui::FontFace face = gui::FontFace::Proportional) {
    ShellFont font(face, size);
    ImGui::TextColored(ImColor(color), "%s", std::string(text).c_str());
}

void operation_label_row(const Operation& op, std::size_t index) {
    // Numbers go in tens from the position: index 0 shows 10 and index 11 shows 120. The
    // fixed-width font and the padding to three characters keep the tags aligned up to index 98;
    // index 99 shows 1000 and moves its row right by one character.
    text_at(fmt::format("{:>3}", (index + 1) * 10), 12.5f, weak_text_color(), gui::FontFace::Mono);
    ImGui::SameLine();
    text_at(ui_text(operation_tag(op)), 11.0f, tag_color(op));
    ImGui::SameLine();
    text_at(ui_text(op.name), 12.5f, op.enabled ? text_color() : weak_text_color());
    gui::note_item(fmt::format("op_name_{}", index));
    if (const auto* measure = std::get_if<operation_kind::Measure>(&op.kind)) {
        ImGui::SameLine();
        text_at(ui_text(fmt::format("{} nokta", measure->point_ids.size())), 11.0f, weak_text_color());
    }
}

bool small_button(const char* text, const std::string& id, bool enabled, std::string_view hover) {
    ImGui::BeginDisabled(!enabled);
    bool clicked = false;
    {
        // The small font ends with this block, so the hover text below is not drawn in it.
        ShellFont font(gui::FontFace::Proportional, 11.0f);
        clicked = ImGui::Button(ui_label(text, id).c_str(), {20.0f, 20.0f});
    }
    gui::note_item(id);
    hover_text(hover);
    ImGui::EndDisabled();
    return clicked;
}

void operation_buttons_row(const Operation& op, std::size_t index, std::size_t count, OperationRequests& requests) {
    ImGui::Dummy({30.0f, 0.0f});
    ImGui::SameLine();
    const std::string toggle_id = fmt::format("op_toggle_{}", index);
    if (accent_button(op.enabled ? "AÇIK" : "KAPALI", toggle_id, op.enabled, {58.0f, 20.0f})) {
        // The request carries the state wanted, not an order to flip: an enabled operation asks
        // for false.
        requests.toggle = OperationToggle{index, !op.enabled};
    }
    gui::note_item(toggle_id);
    ImGui::SameLine();
    // The first row cannot move up and the last cannot move down: of three rows, index 0 has only
    // "v" live and index 2 only "^".
    if (small_button("^", fmt::format("op_up_{}", index), index > 0, "Yukarı")) requests.move = OperationMove{index, -1};
    ImGui::SameLine();
    if (small_button("v", fmt::format("op_down_{}", index), index + 1 < count, "Aşağı")) requests.move = OperationMove{index, +1};
    ImGui::SameLine();
    if (small_button("🗑", fmt::format("op_remove_{}", index), true,
                     "İşlemi ağaçtan çıkar (noktalar/dallar silinmez; sync yeniden ekleyebilir — tolerans için kalıcı)")) {
        requests.remove = index;
    }
    // Only report and distance operations offer a tolerance check; the other kinds end their row
    // here.
    const bool produces = std::holds_alternative<operation_kind::Report>(op.kind) ||
                          std::holds_alternative<operation_kind::Distance>(op.kind);
    if (!produces) return;
    ImGui::SameLine();
    const std::string add_id = fmt::format("op_add_tol_{}", index);
    if (ImGui::SmallButton(ui_label("+ Tolerans", add_id).c_str())) requests.add_tolerance = index;
    gui::note_item(add_id);
    hover_text("Bu sonucu kabul aralığıyla değerlendir (içe alınan sonuç dosyasına göre)");
}

// Gathers what the four drag fields of one tolerance check report in a frame; a field sets its
// flag and none clears it.
struct DragOutcome {
    bool changed = false;
    bool released = false;
};

void tolerance_drag(const char* label, const std::string& id, float& value, float speed, DragOutcome& outcome) {
    text_at(ui_text(label), 11.0f, weak_text_color());
    ImGui::SameLine(0.0f, 3.0f);
    ImGui::SetNextItemWidth(62.0f);
    // Equal bounds of 0 mean no limits to ImGui, so negative values can be entered. At a speed of
    // 0.01, dragging 50 pixels changes the value by 0.5.
    if (ImGui::DragFloat(("##" + id).c_str(), &value, speed, 0.0f, 0.0f, "%.3f")) outcome.changed = true;
    // True in the frame the field stops being active, even if its value was not changed.
    if (ImGui::IsItemDeactivated()) outcome.released = true;
    gui::note_item(id);
}

void tolerance_rows(const std::vector<Operation>& ops, std::size_t index, const std::optional<MeasurementRun>& results,
                    OperationRequests& requests, bool& released) {
    // The caller must have checked the kind: std::get throws for an operation that is not a
    // tolerance.
    const auto& check = std::get<operation_kind::Tolerance>(ops[index].kind);
    // The fields edit this copy, and a change to one of them sends all four values, so the other
    // three must start from the stored ones.
    ToleranceEdit edit{index, check.nominal, check.lower, check.upper, check.warn};
    DragOutcome outcome;
    ImGui::Dummy({30.0f, 0.0f});
    ImGui::SameLine();
    tolerance_drag("nom", fmt::format("tol_nom_{}", index), edit.nominal, 0.01f, outcome);
    ImGui::SameLine();
    tolerance_drag("alt", fmt::format("tol_lower_{}", index), edit.lower, 0.01f, outcome);
    ImGui::SameLine();
    tolerance_drag("üst", fmt::format("tol_upper_{}", index), edit.upper, 0.01f, outcome);
    ImGui::Dummy({30.0f, 0.0f});
    ImGui::SameLine();
    tolerance_drag("uyarı bandı", fmt::format("tol_warn_{}", index), edit.warn, 0.001f, outcome);
    ImGui::SameLine();
    // The status is judged from the stored list, not from the copy being dragged, so it follows a
    // new value from the next frame on.
    const ToleranceStatusLabel status = tolerance_status_label(ops, index, results);
    text_at(ui_text(status.text), 12.5f, status_color(status.status));
    gui::note_item(fmt::format("tol_status_{}", index));
    gui::note_item(ui_text(status.text));
    if (outcome.changed) requests.tolerance_edit = edit;
    // Joined with the earlier value so that a later tolerance row does not erase a release seen in
    // this frame.
    released = released || outcome.released;
}

}  // namespace

void operations_section(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs) {
    if (!state.show_operations_panel) return;
    // This refers to the live list, so nothing may change the list while the rows below are being
    // drawn.
    const std::vector<Operation>& ops = state.operations.ops;
    const std::string title = fmt::format("İŞLEM SIRASI — {} işlem", ops.size());
    section_title(title);
    gui::note_item(ui_text(title));
    results_import_row(state, handles, dialogs);
    for (const std::string& warning : check_operation_order(ops, state.points, state.groups)) {
        ImGui::PushTextWrapPos(0.0f);
        colored_label(fmt::format("⚠ {}", warning), 12.5f, kRed);
        ImGui::PopTextWrapPos();
    }
    OperationRequests requests;
    bool released = false;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        operation_label_row(ops[i], i);
        operation_buttons_row(ops[i], i, ops.size(), requests);
        if (std::holds_alternative<operation_kind::Tolerance>(ops[i].kind)) {
            tolerance_rows(ops, i, state.current_results, requests, released);
        }
        ImGui::Dummy({0.0f, 2.0f});
        ImGui::PopID();
    }
    // Applied only after the loop, since removing or moving an entry inside it would shift the
    // indexes of the rows still to come. On success the key count is set to the largest 64-bit
    // value, which no real count reaches.
    if (apply_operation_requests(state, requests, check_operation_order)) handles.points_key_count = ~std::uint64_t{0};
    // Comes after the requests so that a change made in the frame of release still belongs to the
    // edit being closed.
    if (released) end_edit(state);
    ImGui::Dummy({0.0f, 6.0f});
}
