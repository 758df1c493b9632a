// The branch settings window ("✏ Dal Düzenle — {}") while `editing_branch` names a branch: the
// branch's points, its tolerance alarm, one common Z, one approach and retract distance, one
// approach direction and the point order. Every apply is one undo step (plan_ops).
#include "ui/measure/measure_windows.h"

#include "app/app_state.h"
#include "codegen/wcs_section.h"
#include "nc_lang/nc_words.h"
#include "plan/plan_lookup.h"
#include "plan/point_numbers.h"
#include "plan_ops/branch_edits.h"
#include "plan_ops/branch_ordering.h"
#include "plan_ops/branch_settings.h"
#include "plan_ops/branch_wizard.h"
#include "plan_ops/edit_steps.h"
#include "plan_ops/plan_edit.h"
#include "plan_ops/tolerance_row.h"
#include "plan_ops/wcs_branch_write.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "render_mesh/mesh_handles.h"
#include "ui/measure/dialog_widgets.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Draws one labelled limit field and returns whether its value changed. Only the start pointer of
// `spec.format` is passed on, not its length, so the text behind it must end in a NUL. The drag is
// the last item drawn, which the release test in tolerance_limits_row relies on.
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
    // No view means that the branch has no tolerance alarm to show, and the section is left out
    // with its title.
    if (!view) return;
    section_title(kTolSectionTitle);
    // The checkbox toggles a local copy; the plan changes only through the setter, which gets the
    // branch ID and the new value.
    bool alarm = view->alarm_on;
    if (ImGui::Checkbox(ui_label(kTolAlarmCheckbox, "branch_tol_alarm").c_str(), &alarm)) {
        set_branch_tolerance_alarm(state, branch_id, alarm);
    }
    item_hover(kTolAlarmHover);
    // The view was taken before the checkbox was drawn, so switching the alarm on or off adds or
    // removes the limits row in the next frame.
    if (!view->limits) return;
    float lower = view->limits->lower;
    float upper = view->limits->upper;
    const ToleranceRowEdit edit = tolerance_limits_row(lower, upper);
    // Runs in each frame in which the values change, so the plan follows a drag live. It also runs
    // without a drag when the row had to pull a stored limit into its range.
    if (edit.changed) set_branch_tolerance_limits(state, branch_id, lower, upper);
    // Closes the running edit once the field is let go, which is what joins the many small changes
    // of a drag into one undo step. The order matters: the last change must be stored before the
    // edit ends.
    if (edit.released) end_edit(state);
}

constexpr std::size_t listed_points = 12;


// "{} nokta", the first twelve point lines and "… +{} nokta" for the rest.
void point_list(const AppStateRes& state, const std::vector<std::size_t>& indices) {
    dialog_text(fmt::format("{} nokta", indices.size()), weak_text_color());
    // The numbers are worked out once for the whole list and then looked up for each line.
    const PointNumbers numbers = plan_point_numbers(state);
    for (std::size_t k = 0; k < indices.size() && k < listed_points; ++k) {
        dialog_text(branch_point_line(numbers, state.points[indices[k]]), text_color(), 12.5f, gui::FontFace::Mono);
    }
    if (indices.size() > listed_points) {
        dialog_text(fmt::format("… +{} nokta", indices.size() - listed_points), weak_text_color());
    }
}

// "ORTAK Z": the height field, "Uygula" and whether the points already share one height.
void common_z_section(AppStateRes& state, MeshHandles& handles, std::uint64_t branch_id,
                      const std::vector<std::size_t>& indices) {
    vertical_space(6.0f);
    section_title("ORTAK Z");
    ImGui::AlignTextToFramePadding();
    row_label("Z:", "Dalın bütün noktalarını bu Z'ye alır; her nokta kendi yüzeyine yeniden oturtulur.");
    ImGui::SameLine();
    // The field edits a pending value in the state; the points move only when the button is
    // pressed. The equal minimum and maximum are ImGui's way of giving a drag no limits.
    drag_float("branch_common_z", state.branch_common_z, {0.1f, 0.0f, 0.0f, "%.3f mm", 110.0f});
    ImGui::SameLine();
    const bool apply_z = accent_button("Uygula", "branch_common_z_apply", true);
    // Notes the item just drawn, so it has to come before the next widget.
    note_item_id("branch_common_z_apply");
    if (apply_z) {
        set_branch_common_z(state, branch_id, state.branch_common_z);
        // Rebuilds the point meshes after the plan has changed; before that call they would be
        // built from the old heights.
        rebuild_points(handles);
    }
    // Read after the apply, so the text describes the points as they stand now. It turns to the
    // valid colour only when the heights are reported as the same.
    if (const std::optional<BranchHeights> heights = branch_heights(state.points, indices)) {
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        dialog_text(heights->text, heights->same ? dialog_color::valid : weak_text_color());
    }
}

// "YAKLAŞMA / UZAKLAŞMA": the distance field and the seven direction buttons.
void approach_section(AppStateRes& state, MeshHandles& handles, std::uint64_t branch_id,
                      const std::vector<std::size_t>& indices) {
    vertical_space(6.0f);
    section_title("YAKLAŞMA / UZAKLAŞMA");
    ImGui::AlignTextToFramePadding();
    row_label("Mesafe (mm):", "Boş = Oto (global güvenli mesafe; delik halkasında merkez). Uygula ile dalın bütün "
                              "noktalarının yaklaşma VE uzaklaşma mesafesi olur.");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(70.0f);
    translated_hint_input("branch_distance", state.branch_distance_text, "Oto");
    same_line_if_room("Uygula");
    const bool apply_distance = accent_button("Uygula", "branch_distance_apply", true);
    note_item_id("branch_distance_apply");
    if (apply_distance) {
        // The field is passed on as text and not as a number, because an empty field has a meaning
        // of its own, the automatic distance.
        apply_branch_distance_text(state, branch_id, state.branch_distance_text);
        rebuild_points(handles);
    }

    ImGui::AlignTextToFramePadding();
    row_label("Yön:", "Tıklayınca dalın bütün noktalarına uygulanır");
    // Taken once before the buttons, so after a click the highlight moves in the next frame. When
    // the optional is empty it equals no button code, and no direction is highlighted.
    const std::optional<std::uint8_t> common = common_direction_code(state.points, indices);
    for (const DirectionButton& button : direction_buttons()) {
        ImGui::SameLine();
        const std::string id = fmt::format("branch_dir_{}", button.code);
        const bool clicked = accent_button(button.label, id, common == button.code);
        // The item is noted before the click is acted on, and the hover text below still refers to
        // this same button.
        note_item_id(id);
        if (clicked) {
            set_branch_direction(state, branch_id, button.code);
            rebuild_points(handles);
        }
        item_hover(button.hover);
    }
}

// "SIRA": the three ordering strategies.
void order_section(AppStateRes& state, MeshHandles& handles, std::uint64_t branch_id) {
    section_title("SIRA");
    bool first = true;
    for (const PointOrderChoice& choice : point_order_choices()) {
        // The first button starts the row under the title; the later ones join it while they fit.
        if (!first) same_line_if_room(choice.label);
        first = false;
        // The ID is built from the key and not from the label, so it does not depend on the
        // wording.
        if (text_button(choice.label, fmt::format("branch_order_{}", choice.key))) {
            order_branch_points(state, branch_id, choice.order);
            rebuild_points(handles);
        }
        item_hover(choice.hover);
    }
    dialog_text("Halka noktaları birlikte taşınır; sıra değişirse bir \"Geri\" adımıdır.", weak_text_color());
    vertical_space(4.0f);
    dialog_text("Her uygulama bir \"Geri\" adımıdır. Tek tek ince ayar için noktanın kendi ✏ düğmesi.",
                weak_text_color());
}

// Keeps the next button of a row on this line while it fits, else starts a new line.
void same_line_if_room(std::string_view label) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float width = ImGui::CalcTextSize(label.data(), label.data() + label.size()).x + 2.0f * style.FramePadding.x;
    // The content region is relative to the window while item rectangles are in screen
    // coordinates, so the window position is added before the two are compared.
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + width <= right) ImGui::SameLine();
}

// A line of the section, noted for the headless tests.
void section_line(const std::string& text, ImU32 colour) {
    dialog_text(text, colour);
    // Notes the translated text, and only while a GUI context exists to take it.
    if (gui::current_context()) gui::note_item(ui_text(text));
}

// "WCS YAZIMI" of a work-offset branch: what the program will change, and the register and axes
// choices. Shown from the first opening, before the branch is measured.
void wcs_write_section(AppStateRes& state, std::uint64_t branch_id) {
    const PointGroup* branch = first_branch(state.groups, branch_id);
    // The section belongs to work-offset branches alone; other purposes and a branch that no
    // longer exists draw nothing.
    if (branch == nullptr || branch->purpose != "wcs") return;
    // A snapshot from before the buttons, so the summary lines show the effect of a click in the
    // next frame.
    const WcsBranchWrite write = wcs_branch_write(state, *branch);
    section_title("WCS YAZIMI");
    section_line(fmt::format("{} {}", ui_text("Yazılacak:"), wcs_branch_write_text(write)), text_color());
    // With nothing measured one neutral line is enough. The warning is kept for the case where
    // some axes were measured but the axes to write and those actually written differ.
    if (write.measured_axes.empty()) {
        section_line("Ölçüm yok: eksenler ilk dokunuşlardan belirlenir.", weak_text_color());
    } else if (write.written_axes != write.axes) {
        std::string unmeasured;
        // Collects the chosen axes that will not be written, in the order of `axes`: "XYZ" with
        // "XY" written leaves "Z".
        for (char axis : write.axes) {
            if (write.written_axes.find(axis) == std::string::npos) unmeasured += axis;
        }
        section_line(fmt::format("{} {}", ui_text("Ölçülmeyen eksen yazılmaz:"), unmeasured), dialog_color::warning);
    }

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text("Kayıt:").c_str());
    const std::string_view control = active_control(state);
    for (std::string_view wcs_register : {"G54", "G55", "G56", "G57", "G58", "G59"}) {
        same_line_if_room(wcs_register_label(control, wcs_register));
        if (accent_button(wcs_register_label(control, wcs_register), "branch_wcs_register_" + std::string(wcs_register),
                          branch->wcs_register == wcs_register, {0, 24}))
            set_branch_wcs_register(state, branch_id, wcs_register);
        // The setter edits the plan that `branch` points into, so the pointer is looked up again
        // before the next button or the lines below read it.
        branch = first_branch(state.groups, branch_id);
    }
    if (const Machine* machine = state.active_machine_record()) {
        // The line about the register is always shown for an active machine; a selection problem
        // changes its colour to the warning one.
        const bool selectable = !wcs_selection_problem(*machine, *branch);
        section_line(wcs_register_mode_text(*machine, *branch), selectable ? weak_text_color() : dialog_color::warning);
    }

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text("Eksenler:").c_str());
    same_line_if_room(ui_text("Ölçülene göre"));
    // An empty optional asks for axes that follow the measurement, while the buttons below pass a
    // fixed set.
    if (accent_button("Ölçülene göre", "branch_wcs_axes_auto", branch->wcs_axes_auto, {0, 24}))
        set_branch_wcs_axes(state, branch_id, std::nullopt);
    item_hover("Eksenler ölçülene göre: her dokunuş yalnız kendi eksenini yazar.");
    for (std::string_view axes : {"X", "Y", "Z", "XY", "XZ", "YZ", "XYZ"}) {
        // Looked up at the start of the round, which covers a change by the automatic button as
        // well as by the axis button before this one.
        branch = first_branch(state.groups, branch_id);
        same_line_if_room(axes);
        // A fixed set is highlighted only while the automatic choice is off, so a stored axis text
        // does not light a second button.
        if (accent_button(axes, "branch_wcs_axes_" + std::string(axes), !branch->wcs_axes_auto && branch->wcs_axes == axes,
                          {0, 24}))
            set_branch_wcs_axes(state, branch_id, axes);
    }
    ImGui::Dummy({0.0f, 6.0f});
}

// Draws the sections from top to bottom. The offset, point list and tolerance parts also appear
// for a branch without points, since they can be set up before measuring; the rest edits existing
// points and is skipped.
void branch_settings(AppStateRes& state, MeshHandles& handles, std::uint64_t branch_id) {
    // Taken once per frame and shared by the sections below. The order section comes last and does
    // not receive the list, which a new point order could make outdated.
    const std::vector<std::size_t> indices = branch_point_indices(state.points, branch_id);
    wcs_write_section(state, branch_id);
    point_list(state, indices);
    tolerance_alarm_section(state, branch_id);
    if (indices.empty()) {
        dialog_text("Bu dalda henüz nokta yok.", weak_text_color());
        return;
    }
    common_z_section(state, handles, branch_id, indices);
    approach_section(state, handles, branch_id, indices);
    order_section(state, handles, branch_id);
}

}  // namespace

// Draws the lower and upper limit fields on one line and writes the values back through the
// references. `changed` asks the caller to store them, `released` to end the edit; a field that is
// clicked and let go without moving can report only the second.
ToleranceRowEdit tolerance_limits_row(float& lower, float& upper) {
    // Limits outside the drag range are pulled in before they are shown. If the range were -1 to 0
    // and the stored value -1.5, the field would start at -1 and `changed` would be true without a
    // drag, so that the caller stores the corrected value.
    const float held_lower = std::clamp(lower, kTolLowerDrag.min, kTolLowerDrag.max);
    const float held_upper = std::clamp(upper, kTolUpperDrag.min, kTolUpperDrag.max);
    ToleranceRowEdit edit;
    edit.changed = held_lower != lower || held_upper != upper;
    lower = held_lower;
    upper = held_upper;
    // `|=` calls the drag function even if `changed` is already true; a short-circuiting `||`
    // would leave the field undrawn in that frame.
    edit.changed |= tolerance_drag(kTolLowerDrag, "tol_lower", lower);
    // Asks about the last item, so the lower field must be tested before the upper one is drawn.
    // The second test then adds its result instead of replacing this one.
    edit.released = ImGui::IsItemDeactivated();
    ImGui::SameLine();
    edit.changed |= tolerance_drag(kTolUpperDrag, "tol_upper", upper);
    edit.released |= ImGui::IsItemDeactivated();
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text(kTolUnit).c_str());
    return edit;
}

void draw_branch_settings_window(AppStateRes& state, MeshHandles& handles, float free_top) {
    const PointGroup* branch = branch_settings_target(state);
    if (branch == nullptr) return;
    // The ID is copied because the edits made inside the window can change the list that `branch`
    // points into. The sections look the branch up again by this ID.
    const std::uint64_t id = branch->id;
    // The fixed part after "###" is the window's identity, so renaming the branch or opening
    // another one keeps its position and size.
    const std::string title = ui_text(fmt::format("✏ Dal Düzenle — {}", branch->name)) + "###branch_settings";
    const bool closed = tool_window(title, free_top, {380.0f, 300.0f}, [&] {
        branch_settings(state, handles, id);
        return false;
    });
    // Forgetting the branch is what closes the window, and it happens after the content has been
    // drawn.
    if (closed) state.editing_branch.reset();
}
