/*
 * Draws the machine's kinematics, travel limits, rotary axes, probe direction and positions, and
 * writes edits straight into the machine it is given. Widgets that can change which fields exist
 * come first, and the fields after them test the machine again, so a ticked box shows its values
 * in the same frame. Removing a rotary axis is the exception: rows only record the request, and
 * the list is changed once all of them are drawn. Repeated field ids are kept apart by ImGui's id
 * stack.
 */
#include "ui/machines/machine_editor_tabs.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "library/machine_editor_rules.h"
#include "library/machine_library_edits.h"
#include "machine/machine.h"
#include "machine/wcs_registers.h"
#include "nc_lang/nc_words.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/machines/editor_widgets.h"
#include "ui/machines/machine_choice_lists.h"
#include "ui/machines/probe_section.h"
#include "ui/shell/widgets.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <initializer_list>
#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr float coordinate_width = 70.0f;

using namespace machine_editor_ui;

// A decimal drag field whose range is optional. With min below max, values are clamped, typed ones
// included; with the default 0 and 0, ImGui treats the field as unbounded. Coordinates use the
// unbounded form, since they may be negative, while rapid feed is held within 0 to 200000.
bool drag_f32(const char* id, float& value, float speed, const char* format, float min = 0.0f, float max = 0.0f,
              float width = drag_width) {
    ImGui::SetNextItemWidth(width);
    const ImGuiSliderFlags flags = min < max ? ImGuiSliderFlags_AlwaysClamp : ImGuiSliderFlags_None;
    const bool changed = ImGui::DragFloat(id, &value, speed, min, max, format, flags);
    note(id);
    return changed;
}

// Three drag values with the prefixes X, Y and Z (shown untranslated).
void drag_vec3(const char* id, Vec3& v, float speed) {
    // The three fields have the same ids wherever this is used, so the caller's id must be pushed
    // to keep two vectors in one window from reacting as one.
    ImGui::PushID(id);
    drag_f32("###x", v.x, speed, "X %.3f", 0.0f, 0.0f, coordinate_width + 20.0f);
    ImGui::SameLine();
    drag_f32("###y", v.y, speed, "Y %.3f", 0.0f, 0.0f, coordinate_width + 20.0f);
    ImGui::SameLine();
    drag_f32("###z", v.z, speed, "Z %.3f", 0.0f, 0.0f, coordinate_width + 20.0f);
    ImGui::PopID();
}

// A position that may be absent: the box decides whether it exists, and the coordinates can be
// edited only while it does. Unticking discards the numbers, so ticking again starts from a fresh
// Vec3 and not from the earlier position.
void optional_position_row(std::string_view turkish_label, const char* id, std::optional<Vec3>& position,
                           ImU32 weak_text_colour) {
    bool present = position.has_value();
    if (ImGui::Checkbox(ui_label(turkish_label, id).c_str(), &present)) {
        if (present) position = Vec3{};
        else position.reset();
    }
    note(ui_text(turkish_label));
    ImGui::SameLine();
    // Tests the position itself after the box was handled, which makes the dereference valid even
    // in the frame where it was just unticked.
    if (position) {
        drag_vec3(id, *position, 0.5f);
    } else {
        label("tanımsız", weak_text_colour);
    }
}

// Draws one axis on a single line and edits it in place. The list must not change while a row is
// drawn, because `axis` refers to an element of it; a click on delete therefore only reports the
// index to the caller.
void rotary_axis_row(RotaryAxis& axis, std::size_t index, std::optional<std::size_t>& delete_request) {
    const std::string suffix = std::to_string(index);
    // Each row uses the same names for its fields, so the row's index is what separates them. The
    // matching PopID must be reached on every path.
    ImGui::PushID(static_cast<int>(index));
    text_field("###axis_name", axis.name, 28.0f);
    ImGui::SameLine();
    drag_vec3("axis_direction", axis.axis, 0.1f);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(90.0f);
    // The stored sense is a key of the machine file; the user reads it in the interface language.
    const std::string face = axis.sign.empty() ? std::string() : ui_text(sign_face(axis.sign));
    if (ImGui::BeginCombo(("###axis_sign_" + suffix).c_str(), face.c_str())) {
        for (const char* sign : {"positive", "negative"}) {
            // The entry shows the translated word, while the stored value remains the plain key
            // `positive` or `negative`.
            if (ImGui::Selectable(ui_label(sign_face(sign), sign).c_str(), axis.sign == sign)) axis.sign = sign;
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    drag_f32("###axis_min", axis.min, 0.5f, "min %.1f", 0.0f, 0.0f, coordinate_width);
    ImGui::SameLine();
    drag_f32("###axis_max", axis.max, 0.5f, "max %.1f", 0.0f, 0.0f, coordinate_width);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(70.0f);
    if (ImGui::BeginCombo(("###axis_attach_" + suffix).c_str(), ui_text(attach_face(axis.attach)).c_str())) {
        for (const char* attach : {"head", "table"}) {
            if (ImGui::Selectable(ui_text(attach_face(attach)).c_str(), axis.attach == attach)) axis.attach = attach;
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (ImGui::Button(ui_text("🗑").c_str())) delete_request = index;
    // The index goes into the noted name so that the delete buttons, which all show the same
    // symbol, can be told apart by row.
    note(ui_text("🗑") + "###axis_delete_" + suffix);
    hover_text("Ekseni sil");
    ImGui::PopID();
}

void draw_kinematics(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    section_title("KİNEMATİK");
    {
        // The inner scope ends the table before the warning below is drawn; otherwise that text
        // would land in the grid's second cell.
        Grid grid("###machine_kinematics_grid");
        if (grid.open()) {
            grid.row("Kontrol modeli:", text_colour);
            ImGui::SetNextItemWidth(240.0f);
            ImGui::InputTextWithHint("###machine_control_model",
                                     ui_text("örn. Fanuc 0i-MF, Sinumerik 840D sl, TNC 640").c_str(), &copy.control_model);
            note("###machine_control_model");
            grid.row("Kinematik:", text_colour);
            // A copy is needed because the list writes the new key into the machine before the two
            // are compared.
            const std::string previous = copy.kinematics;
            ImGui::SetNextItemWidth(170.0f);
            if (ImGui::BeginCombo("###machine_kinematics", ui_text(kinematics_display_name(copy.kinematics)).c_str())) {
                kinematics_choice_list(copy.kinematics);
                ImGui::EndCombo();
            }
            note("###machine_kinematics");
            // Called on every frame, whether or not the drop-down was used. The reminder to check
            // the rotary axes stands beside the field only in a frame where this returns true.
            if (apply_kinematics_change(copy, previous)) {
                ImGui::SameLine();
                small_text("döner eksenleri aşağıda kontrol edin", weak_text_colour);
            }
        }
    }
    // Checked apart from the change above, so the warning stays for as long as the contradiction
    // does, and not just for the frame of the choice.
    if (three_axis_with_rotary_axes(copy)) {
        small_text("3 eksen seçili ama döner eksen listesi dolu — eksenleri silin ya da kinematiği değiştirin.",
                   warning_colour);
    }
}

void draw_limits(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    ImGui::Dummy({0.0f, 6.0f});
    section_title("KURS VE SINIRLAR (0 = bilinmiyor)");
    bool defined = travel_defined(copy);
    if (ImGui::Checkbox(ui_label("Doğrusal eksen kursları tanımlı (makine koordinatı)", "machine_travel").c_str(),
                        &defined)) {
        set_travel_defined(copy, defined);
    }
    note(ui_text("Doğrusal eksen kursları tanımlı (makine koordinatı)"));
    // Asks the machine again instead of using `defined`, which holds the box's state from this
    // frame. The lines below dereference both travel limits, so this test must be true only when
    // both are present.
    if (travel_defined(copy)) {
        float* mins[] = {&copy.travel_min->x, &copy.travel_min->y, &copy.travel_min->z};
        float* maxs[] = {&copy.travel_max->x, &copy.travel_max->y, &copy.travel_max->z};
        const char* letters[] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            // The min and max ids are the same for X, Y and Z; the pushed index keeps the three
            // pairs separate.
            ImGui::PushID(i);
            label(std::string(letters[i]) + ":", text_colour);
            ImGui::SameLine();
            drag_f32("###travel_min", *mins[i], 1.0f, "min %.1f", 0.0f, 0.0f, 110.0f);
            ImGui::SameLine();
            drag_f32("###travel_max", *maxs[i], 1.0f, "max %.1f", 0.0f, 0.0f, 110.0f);
            ImGui::PopID();
        }
    }
    {
        Grid grid("###machine_limits_grid");
        if (grid.open()) {
            grid.row("Hızlı ilerleme (mm/dk):", text_colour);
            drag_f32("###machine_rapid", copy.rapid_mm_min, 100.0f, "%.0f", 0.0f, 200000.0f);
            grid.row("Takım değiştirme (s):", text_colour);
            drag_f32("###machine_tool_change", copy.tool_change_s, 0.1f, "%.1f", 0.0f, 120.0f);
            grid.row("Magazin (takım sayısı):", text_colour);
            // ImGui reads the limits through untyped pointers, so they must have the same 32-bit
            // unsigned type as the value.
            const std::uint32_t none = 0, most = 999;
            ImGui::SetNextItemWidth(drag_width);
            ImGui::DragScalar("###machine_max_tools", ImGuiDataType_U32, &copy.max_tools, 0.25f, &none, &most, "%u",
                              ImGuiSliderFlags_AlwaysClamp);
            note("###machine_max_tools");
            grid.row("En büyük takım boyu (mm):", text_colour);
            drag_f32("###machine_max_tool_len", copy.max_tool_len, 1.0f, "%.1f", 0.0f, 2000.0f);
            grid.row("En büyük takım çapı (mm):", text_colour);
            drag_f32("###machine_max_tool_dia", copy.max_tool_dia, 1.0f, "%.1f", 0.0f, 1000.0f);
        }
    }
    small_text("Bu değerler kod üretilirken kontrol edilir: döndürme açısı döner eksen kursunda mı, güvenli/park "
               "pozisyonu kursta mı, prob takım no magazine sığıyor mu, stylus boyu, hızlı ilerleme. Çevrim süresi "
               "tahmini makinenin hızlı ilerlemesini kullanır.",
               weak_text_colour);
}

void draw_rotary_axes(Machine& copy) {
    ImGui::Dummy({0.0f, 6.0f});
    section_title("DÖNER EKSENLER");
    std::optional<std::size_t> delete_request;
    // Erasing inside this loop would shift the later axes under the running index and leave the
    // row with a reference to a moved element. With three axes and a delete on index 1, all three
    // are still drawn, and the former index 2 becomes 1 in the next frame.
    for (std::size_t i = 0; i < copy.axes.size(); ++i) rotary_axis_row(copy.axes[i], i, delete_request);
    if (delete_request && *delete_request < copy.axes.size()) {
        copy.axes.erase(copy.axes.begin() + static_cast<std::ptrdiff_t>(*delete_request));
    }
    // Comes after the loop, so growing the vector cannot invalidate a reference held by a row. The
    // new axis gets its row in the next frame.
    if (ImGui::Button(ui_label("+ Eksen Ekle", "machine_add_axis").c_str())) copy.axes.push_back(RotaryAxis{});
    note(ui_text("+ Eksen Ekle"));
}

void draw_positions(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    ImGui::Dummy({0.0f, 8.0f});
    section_title("PROB YÖNÜ");
    drag_vec3("machine_sensor_dir", copy.sensor_dir, 0.1f);
    ImGui::Dummy({0.0f, 8.0f});
    section_title("POZİSYONLAR (makine koordinatı)");
    optional_position_row("Güvenli/park pozisyonu", "machine_safe_pos", copy.safe_pos, weak_text_colour);
    small_text("Güvenli/park: ölçüm bu noktada BAŞLAR, bu noktada BİTER ve her düzlem çevirmenin (CYCLE800/PLANE "
               "SPATIAL/G68.2, TCP) öncesi+sonrasında buraya dönülür — üç kontrolde de (Siemens SUPA, Heidenhain M91, "
               "Fanuc G53).",
               weak_text_colour);
    label("Z referans komutu:", text_colour);
    ImGui::SameLine();
    const ImVec2 field{260.0f, ImGui::GetTextLineHeight() * 2.0f + ImGui::GetStyle().FramePadding.y * 2.0f};
    // Taken before the field is drawn, because drawing it moves the cursor below it and the grey
    // text has to start at the field's top left corner.
    const ImVec2 hint_at = ImGui::GetCursorScreenPos();
    ImGui::InputTextMultiline("###machine_z_ref", &copy.z_ref_cmd, field);
    note("###machine_z_ref");
    // The grey lines are only painted and never written to the machine, so an empty command stays
    // empty in the data. They follow the control unit and disappear with the first character
    // typed.
    if (copy.z_ref_cmd.empty()) {
        // The toolkit's multi-line field has no hint of its own: the park lines are drawn in grey.
        const ImVec2 padding = ImGui::GetStyle().FramePadding;
        ImGui::GetWindowDrawList()->AddText({hint_at.x + padding.x, hint_at.y + padding.y},
                                            ImGui::GetColorU32(ImGuiCol_TextDisabled),
                                            ui_text(park_lines_for_control(copy.control_unit)).c_str());
    }
    small_text("Her düzlem çevirmenin (3+2 / TCP) hemen öncesinde ve sonrasında yazılır: döndürme her zaman Z "
               "referanstayken yapılır. Boş bırakılırsa gri yazılan varsayılan kullanılır.",
               weak_text_colour);
    optional_position_row("Ölçüm başlangıç pozisyonu", "machine_start_pos", copy.measure_start_pos, weak_text_colour);
    optional_position_row("Ölçüm bitiş pozisyonu", "machine_end_pos", copy.measure_end_pos, weak_text_colour);
}

} // namespace

// The kinematics choice comes before the axis list, so the list is drawn from the machine as it
// stands after that choice.
void machine_kinematics_section(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    draw_kinematics(copy, text_colour, weak_text_colour);
    draw_limits(copy, text_colour, weak_text_colour);
    draw_rotary_axes(copy);
    draw_positions(copy, text_colour, weak_text_colour);
}
