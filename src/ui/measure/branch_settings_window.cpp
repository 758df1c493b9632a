// The branch settings window ("✏ Dal Düzenle — {}") while `editing_branch` names a branch, and the
// limits row of its tolerance alarm.
#include "ui/measure/measure_windows.h"

#include "app/app_state.h"
#include "plan_ops/branch_settings.h"
#include "plan_ops/edit_steps.h"
#include "plan_ops/tolerance_row.h"
#include "ui/measure/dialog_widgets.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

bool tolerance_drag(const ToleranceDragSpec& spec, std::string_view id, float& value) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text(spec.label).c_str());
    ImGui::SameLine();
    return drag_float(id, value, {spec.speed, spec.min, spec.max, spec.format.data(), 80.0f});
}

// "TOLERANS ALARMI" of a measuring branch: the checkbox and, while it is on, the limits row. Each
// change is an undo step (one per drag).
void tolerance_alarm_section(AppStateRes& state, std::uint64_t branch_id) {
    const std::optional<ToleranceAlarmView> view = tolerance_alarm_view(state, branch_id);
    if (!view) return;
    section_title(kTolSectionTitle);
    bool alarm = view->alarm_on;
    if (ImGui::Checkbox(ui_label(kTolAlarmCheckbox, "branch_tol_alarm").c_str(), &alarm)) {
        set_branch_tolerance_alarm(state, branch_id, alarm);
    }
    item_hover(kTolAlarmHover);
    if (!view->limits) return;
    float lower = view->limits->lower;
    float upper = view->limits->upper;
    const ToleranceRowEdit edit = tolerance_limits_row(lower, upper);
    if (edit.changed) set_branch_tolerance_limits(state, branch_id, lower, upper);
    if (edit.released) end_edit(state);
}

}  // namespace

ToleranceRowEdit tolerance_limits_row(float& lower, float& upper) {
    const float held_lower = std::clamp(lower, kTolLowerDrag.min, kTolLowerDrag.max);
    const float held_upper = std::clamp(upper, kTolUpperDrag.min, kTolUpperDrag.max);
    ToleranceRowEdit edit;
    edit.changed = held_lower != lower || held_upper != upper;
    lower = held_lower;
    upper = held_upper;
    edit.changed |= tolerance_drag(kTolLowerDrag, "tol_lower", lower);
    edit.released = ImGui::IsItemDeactivated();
    ImGui::SameLine();
    edit.changed |= tolerance_drag(kTolUpperDrag, "tol_upper", upper);
    edit.released |= ImGui::IsItemDeactivated();
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text(kTolUnit).c_str());
    return edit;
}

void draw_branch_settings_window(AppStateRes& state, float free_top) {
    const PointGroup* branch = branch_settings_target(state);
    if (branch == nullptr) return;
    const std::uint64_t id = branch->id;
    const std::string title = ui_text(fmt::format("✏ Dal Düzenle — {}", branch->name)) + "###branch_settings";
    const bool closed = tool_window(title, free_top, [&] {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 360.0f);
        const bool close = window_close_button();
        tolerance_alarm_section(state, id);
        ImGui::PopTextWrapPos();
        return close;
    });
    if (closed) state.editing_branch.reset();
}
