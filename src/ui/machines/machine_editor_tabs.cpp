/*
 * Draws the three sections of the machine editor as immediate-mode widgets that write straight
 * into the caller's Machine copy. Each public function draws its blocks from top to bottom, and
 * later blocks read what earlier ones have just written, so a changed control unit picks the
 * matching fields further down in the same frame. Rules, defaults and message texts come from
 * helpers in the library headers; the code here decides when they are called and where their
 * results appear. Values that a widget may change are saved before it is drawn where the old and
 * the new one must be compared.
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

constexpr ImU32 error_colour = IM_COL32(224, 90, 78, 255);
constexpr ImU32 warning_colour = IM_COL32(220, 160, 60, 255);
constexpr float drag_width = 80.0f;
constexpr float coordinate_width = 70.0f;
constexpr float grid_field_width = 300.0f;

using machine_editor_ui::Grid;
using machine_editor_ui::label;
using machine_editor_ui::note;
using machine_editor_ui::small_text;

void editor_note(const EditorNote& shown, ImU32 weak_text_colour) {
    small_text(shown.text, shown.is_error ? error_colour : weak_text_colour);
}

// A width of 0 leaves ImGui's default item width in force. SetNextItemWidth covers just the next
// widget, so it has to come directly before InputText. The std::string overload from imgui_stdlib
// resizes the string as the user types, so there is no fixed length limit here.
bool text_field(const char* id, std::string& text, float width = 0.0f) {
    if (width > 0.0f) ImGui::SetNextItemWidth(width);
    const bool changed = ImGui::InputText(id, &text);
    note(id);
    return changed;
}

// One row of text_grid. The text is held by pointer, so the edit lands in the machine itself and
// the string must outlive the call. The label and id are not copied either; the callers here pass
// literals.
struct TextRow {
    std::string_view turkish_label;
    const char* id;
    std::string* text;
    bool multi_line = false;  // NC lines (the Heidenhain probe command takes three)
};

// A field as tall as the lines of its text.
void lines_field(const char* id, std::string& text, float width) {
    // Counts line breaks plus one: an empty text gets 1 line, "A\nB" gets 2, and a trailing break
    // already opens room for the line to come. The count is taken before the field is drawn, so
    // the field grows in the frame after a new line is typed.
    const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    const float height = lines * ImGui::GetTextLineHeight() + ImGui::GetStyle().FramePadding.y * 2.0f;
    ImGui::InputTextMultiline(id, &text, {width, height});
    note(id);
}

// A grid of labelled single-line fields.
void text_grid(const char* id, std::initializer_list<TextRow> rows, ImU32 text_colour) {
    Grid grid(id);
    if (!grid.open()) return;
    for (const TextRow& row : rows) {
        grid.row(row.turkish_label, text_colour);
        if (row.multi_line) lines_field(row.id, *row.text, grid_field_width);
        else text_field(row.id, *row.text, grid_field_width);
    }
}

// The U64 data type must match the width of value, min and max, because DragScalar receives all
// three as untyped pointers. The speed is the change per pixel of mouse movement: at 0.25 the
// value moves by one for about 4 pixels. AlwaysClamp applies the limits to numbers typed into the
// field too, not just to dragging.
bool drag_u64(const char* id, std::uint64_t& value, std::uint64_t min, std::uint64_t max, float speed) {
    ImGui::SetNextItemWidth(drag_width);
    const bool changed = ImGui::DragScalar(id, ImGuiDataType_U64, &value, speed, &min, &max, "%llu",
                                           ImGuiSliderFlags_AlwaysClamp);
    note(id);
    return changed;
}

bool drag_f32(const char* id, float& value, float speed, const char* format, float min = 0.0f, float max = 0.0f,
              float width = drag_width) {
    ImGui::SetNextItemWidth(width);
    // The default range 0..0 means no limits, so clamping is asked for only when min is below max.
    // With 0..120 a typed 500 becomes 120; a coordinate drawn with 0..0 accepts values of either
    // sign.
    const ImGuiSliderFlags flags = min < max ? ImGuiSliderFlags_AlwaysClamp : ImGuiSliderFlags_None;
    const bool changed = ImGui::DragFloat(id, &value, speed, min, max, format, flags);
    note(id);
    return changed;
}

// Three drag values with the prefixes X, Y and Z (shown untranslated).
void drag_vec3(const char* id, Vec3& v, float speed) {
    // The three fields have the same "###x", "###y" and "###z" ids at each call. ImGui hashes the
    // part from "###" on together with the ID stack, so the pushed id is what keeps two vectors in
    // one window apart.
    ImGui::PushID(id);
    drag_f32("###x", v.x, speed, "X %.3f", 0.0f, 0.0f, coordinate_width + 20.0f);
    ImGui::SameLine();
    drag_f32("###y", v.y, speed, "Y %.3f", 0.0f, 0.0f, coordinate_width + 20.0f);
    ImGui::SameLine();
    drag_f32("###z", v.z, speed, "Z %.3f", 0.0f, 0.0f, coordinate_width + 20.0f);
    ImGui::PopID();
}

bool accent_choice(std::string_view turkish, const char* id, bool selected, std::string_view turkish_hover = {}) {
    const bool clicked = accent_button(turkish, id, selected);
    if (!turkish_hover.empty()) hover_text(turkish_hover);
    return clicked;
}

// --- Basics

void draw_control_choice(Machine& copy, AppStateRes& state, ImU32 text_colour) {
    label("Kontrol ünitesi:", text_colour);
    // Taken before the options are drawn, because a click below overwrites copy.control_unit and
    // the change step needs both the old and the new key.
    const std::string previous = copy.control_unit;
    struct Option {
        std::string_view key, shown, hover;
    };
    constexpr Option options[] = {{"siemens", "Siemens", ""},
                                  {"heidenhain", "Heidenhain", "Serbest metin şablonlarla kod üretir — aşağıda doldurun"},
                                  {"fanuc", "Fanuc", "Serbest metin şablonlarla kod üretir — aşağıda doldurun"}};
    bool first = true;
    for (const Option& option : options) {
        if (!first) ImGui::SameLine();
        first = false;
        const std::string shown = ui_text(option.shown);
        // The explicit width keeps the options side by side: a Selectable with width 0 would
        // stretch over the rest of the row. A caption 50 points wide gives an item 62 wide.
        const ImVec2 size{ImGui::CalcTextSize(shown.c_str()).x + 12.0f, ImGui::GetFrameHeight()};
        ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, {0.5f, 0.5f});
        // The part after "###" alone forms the widget's identity, so it stays the same whatever
        // caption ui_text returns. The key stored in the machine is the lower-case one, not the
        // caption.
        if (ImGui::Selectable((shown + "###machine_control_" + std::string(option.key)).c_str(),
                              copy.control_unit == option.key, 0, size)) {
            copy.control_unit = option.key;
        }
        ImGui::PopStyleVar();
        note(shown);
        if (!option.hover.empty()) hover_text(option.hover);
    }
    // Runs in each frame, also when nothing was clicked and both names are equal. It stands after
    // the loop so that the whole row has been drawn with one set of templates, and before the rest
    // of the section so that the fields below show what the change has put in. The warning is
    // logged only if control_change_message returns a text.
    const std::vector<std::string> replaced = apply_control_change(copy, previous);
    if (const std::optional<std::string> message = control_change_message(previous, copy.control_unit, replaced)) {
        log_message(state, *message, LogLevel::Warning);
    }
    if (copy.control_unit != "siemens") {
        small_text("Kod şablonları bu kontrolün varsayılanlarıyla dolu (3 · İLERİ). Kendi makinenize göre prob aç/kapa "
                   "M-kodlarını ve prob takım no'yu girin; ilk programı tezgâhta tek blokta deneyin.",
                   weak_text_color());
    }
}

// copy.var_base is edited under two labels. For "fanuc" it is the first macro of the result
// archive, with a range of 0..999; for other controls it is the general variable base, with a
// range of 0..9000. The two fields have different ids, so ImGui does not carry an active edit from
// one to the other.
void draw_variable_block(Machine& copy, std::uint64_t plan_point_count, ImU32 text_colour, ImU32 weak_text_colour) {
    if (copy.control_unit != "fanuc") {
        label("Değişken tabanı:", text_colour);
        ImGui::SameLine();
        drag_u64("###machine_var_base", copy.var_base, 0, 9000, 0.25f);
        ImGui::SameLine();
        label(variable_base_text(copy), weak_text_colour);
        return;
    }
    label("Geçici hesaplama makroları:", text_colour);
    hover_text("Anlık sonuç, nominal/fark ve çap/mesafe/WCS hesapları bu aralıkta; her özellik aynı bloğu yeniden "
               "kullanır. En az 26 slot gerekir. Fanuc standardı #100–#149.");
    ImGui::SameLine();
    label("#", text_colour);
    ImGui::SameLine();
    drag_u64("###machine_temp_start", copy.temp_var_start, 0, 999, 0.25f);
    ImGui::SameLine();
    label("–  #", text_colour);
    ImGui::SameLine();
    drag_u64("###machine_temp_end", copy.temp_var_end, 0, 999, 0.25f);
    ImGui::SameLine();
    // Computed after both drag fields, so the note already judges the range as changed in this
    // frame.
    editor_note(fanuc_slot_note(copy), weak_text_colour);

    label("Kayıt başlangıç makrosu:", text_colour);
    hover_text("Nokta sonuçlarının arşivi buradan başlayıp SIRAYLA gider: nokta 1 » #base, #base+1, #base+2; nokta 2 » "
               "#base+3… Geçici aralıkla çakışmamalı; kalıcı #500+ önerilir.");
    ImGui::SameLine();
    label("#", text_colour);
    ImGui::SameLine();
    drag_u64("###machine_archive_base", copy.var_base, 0, 999, 0.25f);
    ImGui::SameLine();
    // The number of points matters because the archive takes three macros per point, as the hover
    // text above lays out. With base 500, point 1 uses #500 to #502, and a plan of 12 points
    // reaches 500 + 3 * 12 - 1 = #535.
    editor_note(fanuc_archive_note(copy, plan_point_count), weak_text_colour);
}

void draw_program_format(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    // The "heidenhain" and "fanuc" branches end with a return, so the park note at the bottom is
    // reached by "siemens" and by a control name matching neither branch. Each pair of buttons
    // here edits a single bool: a click on the lit button writes the value it already has.
    if (copy.control_unit == "heidenhain") {
        label("Blok numaraları:", text_colour);
        ImGui::SameLine();
        if (accent_choice("AÇIK", "hh_blocks_on", copy.hh_block_numbers,
                          "0'dan 1'er, yorumlar dahil (0 BEGIN PGM …) — CAM Heidenhain postu gibi. CYCL DEF ~ devam "
                          "satırları numaralanmaz.")) {
            copy.hh_block_numbers = true;
        }
        ImGui::SameLine();
        if (accent_choice("KAPALI", "hh_blocks_off", !copy.hh_block_numbers)) copy.hh_block_numbers = false;
        label("Güvenli park:", text_colour);
        ImGui::SameLine();
        if (accent_choice("M140 MB MAX + XY M91", "hh_park_m140", copy.hh_park_m140,
                          "Z takım ekseni boyunca sona kadar (L M140 MB MAX), ardından XY makine koordinatında (M91).")) {
            copy.hh_park_m140 = true;
        }
        ImGui::SameLine();
        if (accent_choice("XYZ M91", "hh_park_m91", !copy.hh_park_m140)) copy.hh_park_m140 = false;
        return;
    }
    if (copy.control_unit == "fanuc") {
        label("Satır numaraları (N):", text_colour);
        ImGui::SameLine();
        // A seq_start of 0 stands for "no line numbers"; there is no separate switch in the
        // machine. The state is read once, so both buttons are drawn from the same value even if
        // the first one changes it.
        const bool numbered = copy.seq_start != 0;
        if (accent_choice("AÇIK", "fanuc_seq_on", numbered,
                          "Her blok N numarası alır; %, O-numarası, yorum ve DPRNT satırları numaralanmaz (CAM "
                          "Robodrill postu).")) {
            switch_fanuc_line_numbers(copy, true);
        }
        ImGui::SameLine();
        if (accent_choice("KAPALI", "fanuc_seq_off", !numbered)) switch_fanuc_line_numbers(copy, false);
        // Reads seq_start again instead of the saved bool, so the start and step fields appear or
        // vanish in the same frame as the click.
        if (copy.seq_start != 0) {
            label("başlangıç N", text_colour);
            ImGui::SameLine();
            // The lower limit is 1 because 0 would mean switched off: dragging to the far left
            // leaves numbering on, and the fields do not disappear under the mouse.
            drag_u64("###machine_seq_start", copy.seq_start, 1, 99999, 0.25f);
            ImGui::SameLine();
            label("artış", text_colour);
            ImGui::SameLine();
            drag_u64("###machine_seq_step", copy.seq_step, 1, 1000, 0.25f);
        }
        return;
    }
    small_text("Güvenli park: G0 SUPA X Y Z D0 (takım boyu kapalı), ardından D1 — CAM 840D postu gibi.", weak_text_colour);
}

void draw_fanuc_offsets(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    label("Takım ofset tipi:", text_colour);
    struct Letter {
        const char* letter;
        const char* hover;
    };
    constexpr Letter letters[] = {
        {"A", "Tek tablo: boy ve yarıçap aynı ofset numarasında, geometri/aşınma ayrımı yok."},
        {"B", "Geometri ve aşınma ayrı; boy ile yarıçap aynı tabloda."},
        {"C", "Boy (H) ve yarıçap (D) ayrı tablolarda, her birinde geometri/aşınma ayrı."}};
    for (const Letter& l : letters) {
        // The argument is the room the next button is expected to need, so the row can wrap in a
        // narrow window instead of running out of it.
        same_line_if_fits(40.0f);
        if (accent_choice(l.letter, (std::string("fanuc_offset_type_") + l.letter).c_str(),
                          copy.fanuc_offset_type == l.letter, l.hover)) {
            copy.fanuc_offset_type = l.letter;
        }
    }
    same_line_if_fits(ImGui::CalcTextSize(ui_text("Ofset aralığı:").c_str()).x + 8.0f);
    ImGui::Dummy({8.0f, 0.0f});
    ImGui::SameLine();
    label("Ofset aralığı:", text_colour);
    same_line_if_fits(60.0f);
    // The range is a plain number, but the editor offers two classes. A stored 150 lights the
    // first button and a stored 400 the second; the number itself stays as it is until a click
    // replaces it with 200 or 999.
    if (accent_choice("≤200", "fanuc_offset_small", copy.fanuc_offset_range <= 200,
                      "200'e kadar ofset (#2001.. değişken bloğu)")) {
        copy.fanuc_offset_range = 200;
    }
    same_line_if_fits(60.0f);
    if (accent_choice("200+", "fanuc_offset_large", copy.fanuc_offset_range > 200,
                      "200'den fazla ofset (#10001.. değişken bloğu)")) {
        copy.fanuc_offset_range = 999;
    }
    editor_note(fanuc_offset_note(copy), weak_text_colour);
}

void draw_radius_source(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    label("Styli yarıçapı:", text_colour);
    // Read once before the buttons, so all three are drawn from one state. A click changes the
    // copy but not this value: after choosing the custom expression, its text field appears in the
    // next frame.
    const RadiusSource source = radius_source_of(copy);
    same_line_if_fits(140.0f);
    if (accent_choice("Takım tablosundan", "radius_tool_table", source == RadiusSource::ToolTable,
                      "Sonuç, program çalışırken kontrolün aktif takım yarıçapıyla yüzeye çevrilir (radius salgısı "
                      "sıfır kabul): Siemens $P_TOOLR, Heidenhain Q108, Fanuc: ofset tipine göre (C: #13000+T, B: "
                      "#11000+T, A: #10000+T…).")) {
        choose_radius_source(copy, RadiusSource::ToolTable);
    }
    same_line_if_fits(70.0f);
    if (accent_choice("Kapalı", "radius_off", source == RadiusSource::Off,
                      "Kontrolün prob döngüsü yarıçapı zaten düzeltiyorsa seçin — yoksa düzeltme iki kez yapılır.")) {
        choose_radius_source(copy, RadiusSource::Off);
    }
    same_line_if_fits(90.0f);
    if (accent_choice("Özel ifade", "radius_custom", source == RadiusSource::Custom)) {
        choose_radius_source(copy, RadiusSource::Custom);
    }
    if (source == RadiusSource::Custom) {
        same_line_if_fits(140.0f);
        ImGui::SetNextItemWidth(140.0f);
        ImGui::InputTextWithHint("###machine_radius_expression", ui_text("{TOOL} kullanılabilir").c_str(),
                                 &copy.probe_radius_src);
        note("###machine_radius_expression");
    }
    // Derived from the copy after the buttons and the text field, so unlike the lit button it
    // already reflects a click or keystroke of this frame.
    small_text(radius_correction_note(copy), weak_text_colour);
}

// --- Machine data

void optional_position_row(std::string_view turkish_label, const char* id, std::optional<Vec3>& position,
                           ImU32 weak_text_colour) {
    // ImGui needs a plain bool to edit, while the machine stores presence as an optional. Ticking
    // the box creates a default Vec3; clearing it discards the coordinates, so ticking it again
    // does not bring the old ones back.
    bool present = position.has_value();
    if (ImGui::Checkbox(ui_label(turkish_label, id).c_str(), &present)) {
        if (present) position = Vec3{};
        else position.reset();
    }
    note(ui_text(turkish_label));
    ImGui::SameLine();
    // Tests the optional again after the checkbox may have changed it. This is what makes the
    // dereference valid in the frame in which the box is cleared, and shows the fields at once
    // when it is ticked.
    if (position) {
        drag_vec3(id, *position, 0.5f);
    } else {
        label("tanımsız", weak_text_colour);
    }
}

// Draws one axis and only reports a wish to delete it. The row works on a reference into the
// machine's axis vector, so erasing here would pull the element away from under the widgets still
// to be drawn; draw_rotary_axes erases after its loop.
void rotary_axis_row(RotaryAxis& axis, std::size_t index, std::optional<std::size_t>& delete_request) {
    const std::string suffix = std::to_string(index);
    // The field ids repeat in each row, so the index on the ID stack tells them apart. Identity
    // follows the position and not the axis: once axis 1 is removed, the former axis 2 takes over
    // the ids of row 1.
    ImGui::PushID(static_cast<int>(index));
    text_field("###axis_name", axis.name, 28.0f);
    ImGui::SameLine();
    drag_vec3("axis_direction", axis.axis, 0.1f);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(90.0f);
    const std::string sign_face = axis.sign.empty() ? std::string() : ui_text(axis.sign);
    // BeginCombo returns true only while the list is open, and EndCombo may be called only in that
    // case. The keys "positive" and "negative" are stored exactly as shown; an empty sign gives an
    // empty face and selects neither entry.
    if (ImGui::BeginCombo(("###axis_sign_" + suffix).c_str(), sign_face.c_str())) {
        for (const char* sign : {"positive", "negative"}) {
            if (ImGui::Selectable(sign, axis.sign == sign)) axis.sign = sign;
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
            // What is shown and what is stored differ here: attach_face supplies the text, while
            // the axis keeps the key "head" or "table". Comparisons have to use the key.
            if (ImGui::Selectable(ui_text(attach_face(attach)).c_str(), axis.attach == attach)) axis.attach = attach;
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (ImGui::Button(ui_text("🗑").c_str())) delete_request = index;
    // The icon is the same in each row, so the index is added to give every delete button its own
    // entry.
    note(ui_text("🗑") + "###axis_delete_" + suffix);
    hover_text("Ekseni sil");
    ImGui::PopID();
}

void draw_kinematics(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    section_title("KİNEMATİK");
    {
        Grid grid("###machine_kinematics_grid");
        if (grid.open()) {
            grid.row("Kontrol modeli:", text_colour);
            ImGui::SetNextItemWidth(240.0f);
            ImGui::InputTextWithHint("###machine_control_model",
                                     ui_text("örn. Fanuc 0i-MF, Sinumerik 840D sl, TNC 640").c_str(), &copy.control_model);
            note("###machine_control_model");
            grid.row("Kinematik:", text_colour);
            // Saved before the list can overwrite copy.kinematics, because apply_kinematics_change
            // compares the new choice with it. That call is made in each frame; the reminder
            // appears beside the combo only in a frame for which it returns true.
            const std::string previous = copy.kinematics;
            ImGui::SetNextItemWidth(170.0f);
            if (ImGui::BeginCombo("###machine_kinematics", ui_text(kinematics_display_name(copy.kinematics)).c_str())) {
                kinematics_choice_list(copy.kinematics);
                ImGui::EndCombo();
            }
            note("###machine_kinematics");
            if (apply_kinematics_change(copy, previous)) {
                ImGui::SameLine();
                small_text("döner eksenleri aşağıda kontrol edin", weak_text_colour);
            }
        }
    }
    // Stands after the grid so that it judges the kinematics and the axis list as they are after
    // this frame's choice. It only warns; the axes are left for the user to delete.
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
    // Asks the machine again instead of using the checkbox's bool, so the rows follow
    // set_travel_defined in the same frame. The lines below dereference travel_min and travel_max
    // without a further test, so travel_defined must answer true only when both hold a value.
    if (travel_defined(copy)) {
        float* mins[] = {&copy.travel_min->x, &copy.travel_min->y, &copy.travel_min->z};
        float* maxs[] = {&copy.travel_max->x, &copy.travel_max->y, &copy.travel_max->z};
        const char* letters[] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            // All three rows use the ids "###travel_min" and "###travel_max"; without the pushed
            // index, dragging the X limit would clash with Y and Z.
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
            // max_tools is 32 bits wide, so drag_u64 cannot be used: DragScalar would read and
            // write 8 bytes at its address. The limits must have that same 32-bit type, as they
            // are passed by untyped pointer as well.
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
    for (std::size_t i = 0; i < copy.axes.size(); ++i) rotary_axis_row(copy.axes[i], i, delete_request);
    // Erasing waits until all rows are drawn, because it shifts the later elements. Deleting index
    // 1 of 3 moves axis 2 to index 1; inside the loop that axis would have been skipped for this
    // frame. The comparison with size() keeps the iterator within the vector.
    if (delete_request && *delete_request < copy.axes.size()) {
        copy.axes.erase(copy.axes.begin() + static_cast<std::ptrdiff_t>(*delete_request));
    }
    // Adding also waits until after the loop: push_back may move the vector's storage, which would
    // leave a row's axis reference dangling. The new axis gets its row in the next frame.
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
    // The cursor position has to be read before the field is submitted, because submitting it
    // moves the cursor on. The grey text further down is placed from this saved corner plus the
    // frame padding, which puts it where typed text would begin.
    const ImVec2 hint_at = ImGui::GetCursorScreenPos();
    ImGui::InputTextMultiline("###machine_z_ref", &copy.z_ref_cmd, field);
    note("###machine_z_ref");
    // The grey lines are only painted: z_ref_cmd stays empty, so an empty field remains
    // distinguishable from one in which the same lines were typed. They depend on the control unit
    // and change together with it.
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

// The control choice comes before everything that depends on it. Variable fields, program format,
// probe tool hint and the offset block all read copy.control_unit afterwards, so a switch shows
// the right set in the same frame. Moving the choice further down would leave the blocks above it
// one frame behind.
void machine_basics_tab(Machine& copy, AppStateRes& state, os::Dialogs& dialogs, ImU32 text_colour,
                        ImU32 weak_text_colour) {
    section_title("TEMEL BİLGİLER");
    // The braces build temporary TextRow entries that live until the call ends, which is long
    // enough because text_grid uses them only while drawing.
    text_grid("###machine_identity_grid",
              {{"Ad:", "###machine_name", &copy.name, false},
               {"Üretici:", "###machine_manufacturer", &copy.manufacturer, false},
               {"Tip:", "###machine_type", &copy.machine_type, false}},
              text_colour);
    ImGui::Dummy({0.0f, 6.0f});
    draw_control_choice(copy, state, text_colour);
    ImGui::Dummy({0.0f, 6.0f});
    draw_variable_block(copy, state.points.size(), text_colour, weak_text_colour);

    ImGui::Dummy({0.0f, 8.0f});
    section_title("M-KODLARI");
    text_grid("###machine_mcodes_grid",
              {{"Prob aktif et:", "###machine_probe_on", &copy.probe_on_cmd, true},
               {"Prob pasif et:", "###machine_probe_off", &copy.probe_off_cmd, false},
               {"Döner eksen kilit:", "###machine_axis_lock", &copy.axis_lock_cmd, false},
               {"Döner eksen kilit aç:", "###machine_axis_unlock", &copy.axis_unlock_cmd, false}},
              text_colour);
    ImGui::Dummy({0.0f, 8.0f});
    section_title("PROGRAM BİÇİMİ");
    draw_program_format(copy, text_colour, weak_text_colour);
    ImGui::Dummy({0.0f, 8.0f});
    machine_probe_section(copy, state, dialogs, text_colour, weak_text_colour);

    ImGui::Dummy({0.0f, 4.0f});
    label("Prob takım no/adı:", text_colour);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120.0f);
    ImGui::InputTextWithHint("###machine_probe_tool", ui_text(probe_tool_hint(copy)).c_str(), &copy.probe_tool);
    note("###machine_probe_tool");
    hover_text("Şablonlardaki {TOOL} yer tutucusu buradan dolar (T.. M6 / G43 H..).                             "
               "Numarayı doğrudan şablona yazdıysanız bu alan kullanılmaz.");
    if (copy.control_unit == "fanuc") {
        ImGui::Dummy({0.0f, 4.0f});
        draw_fanuc_offsets(copy, text_colour, weak_text_colour);
    }
    ImGui::Dummy({0.0f, 4.0f});
    draw_radius_source(copy, text_colour, weak_text_colour);
    ImGui::Dummy({0.0f, 8.0f});
}

// Draws the kinematics choice ahead of the axis list, so whatever apply_kinematics_change does to
// the copy is already visible in the rows drawn after it. The four blocks share nothing but the
// copy.
void machine_kinematics_section(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    draw_kinematics(copy, text_colour, weak_text_colour);
    draw_limits(copy, text_colour, weak_text_colour);
    draw_rotary_axes(copy);
    draw_positions(copy, text_colour, weak_text_colour);
}

// --- Code templates

namespace {

constexpr ImU32 mode_warning_colour = IM_COL32(235, 160, 50, 255);

void gap(float points) { ImGui::Dummy({0.0f, points}); }

// A monospace multi-line field `rows` lines high; the hint is drawn over it while it is empty.
void template_editor(const char* id, std::string& text, int rows, std::string_view turkish_hint = {}) {
    // The font must be active before the height is computed, since GetTextLineHeight measures the
    // current font. With a line height of 16, a vertical padding of 4 and 2 rows, the field is 2 *
    // 16 + 2 * 4 = 40 high. Unlike lines_field, the height does not follow the text; longer
    // templates scroll inside the field.
    ShellFont font(gui::FontFace::Mono, ImGui::GetFontSize());
    const float height =
        static_cast<float>(rows) * ImGui::GetTextLineHeight() + ImGui::GetStyle().FramePadding.y * 2.0f;
    ImGui::InputTextMultiline(id, &text, {0.0f, height});
    note(id);
    // The hint is paint, not content, so an empty template stays empty. The test is for a string
    // of length 0: a single space or line break already counts as text and hides the hint.
    if (text.empty() && !turkish_hint.empty()) {
        // GetItemRectMin refers to the last submitted widget, so no other widget may be submitted
        // between the field and this line. The padding is added so that the hint starts where
        // typed text would.
        const ImVec2 at{ImGui::GetItemRectMin().x + ImGui::GetStyle().FramePadding.x,
                        ImGui::GetItemRectMin().y + ImGui::GetStyle().FramePadding.y};
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // Cuts the hint at the border of the field, as a hint may have more lines than the field:
        // the one for the touch block in free_text_templates has 9 lines in a field of 4 rows.
        // Passing true keeps the enclosing clip area in force as well, so the hint does not spill
        // out of the scroll area.
        draw->PushClipRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), true);
        draw->AddText(at, ImGui::GetColorU32(ImGuiCol_TextDisabled), ui_text(turkish_hint).c_str());
        draw->PopClipRect();
    }
}

void captioned_editor(std::string_view turkish_caption, float size, ImU32 colour, const char* id, std::string& text,
                      int rows, std::string_view turkish_hint = {}) {
    wrapped_text(turkish_caption, size, colour);
    template_editor(id, text, rows, turkish_hint);
}

// Both layouts draw this button above the tilt and TCP editors, so a click is visible in them in
// the same frame. It replaces the texts at once, without asking; until the editor is saved,
// cancelling still drops the change together with the copy.
void tilt_tcp_default_button(Machine& copy) {
    if (ImGui::Button(ui_label("Varsayılanları Yükle", "machine_tilt_defaults").c_str())) load_tilt_tcp_defaults(copy);
    note("machine_tilt_defaults");
    hover_text("Bu kontrol ünitesinin varsayılan 3+2/TCP şablonlarıyla üzerine yazar.");
}

// siemens_layout says which set of report templates to load and has to match the layout that draws
// the button: free_text_templates passes false and siemens_templates passes true.
void report_default_button(Machine& copy, bool siemens_layout) {
    if (ImGui::Button(ui_label("Varsayılanları Yükle", "machine_report_defaults").c_str())) {
        load_report_defaults(copy, siemens_layout);
    }
    note("machine_report_defaults");
    hover_text("Bu kontrol ünitesinin varsayılan rapor şablonlarıyla üzerine yazar.");
}

void rotation_order_feedback(const Machine& copy, ImU32 weak_text_colour) {
    // The note is worked out anew from the mode text in each frame, so it follows typing as well
    // as the order buttons. An error is shown in orange here, not in the red that editor_note
    // uses.
    const EditorNote shown = rotation_order_note(copy.cycle800_mode);
    small_text(shown.text, shown.is_error ? mode_warning_colour : weak_text_colour);
}

// The plane off, TCP on and TCP off editors both layouts share after the plane-on editor.
void tilt_tcp_editors(Machine& copy, ImU32 text_colour) {
    // These three strings have the same meaning in both layouts. The plane-on editor is left to
    // the callers because its list of placeholders differs between them.
    gap(4.0f);
    captioned_editor("Düzlemi kapat:", 11.5f, text_colour, "###tpl_tilt_exit", copy.cycle800_exit, 2);
    gap(6.0f);
    captioned_editor("Simultane 5 Eksen/TCP — modu aç (aynı yer tutucular):", 11.5f, text_colour, "###tpl_tcp_enter",
                     copy.tcp_enter, 2);
    gap(4.0f);
    captioned_editor("TCP modunu kapat:", 11.5f, text_colour, "###tpl_tcp_exit", copy.tcp_exit, 2);
}

// The layout for controls whose blocks are written entirely from templates. The editors follow the
// order of the finished program: header, tool call, moves and touches, footer, and then the tilt,
// report and work-offset texts. Each one edits a string of the copy directly, so there is nothing
// to collect or apply at the end.
void free_text_templates(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    section_title("ŞABLONLAR (SERBEST METİN)");
    small_text("Tam sözdizimini bu uygulama bilemez (Heidenhain Q-parametre/TCH PROBE döngüleri, Fanuc'ta genelde "
               "makineye özel bir prob makro paketi — tek bir standart yok). Hem \"3+2 Eğik Düzlem\" hem \"Simultane "
               "5 Eksen/TCP\" desteklenir (aşağıda kendi şablonları var); mesafe dalları bu yolda desteklenmez.",
               weak_text_colour);
    gap(4.0f);
    wrapped_text("Program başlığı — SADECE PROGRAMIN EN BAŞINDA, bir kez yazılır (örn. birim/başlangıç satırı).", 12.0f,
                 text_colour);
    small_text("yer tutucu: {N_POINTS} = kaç nokta ölçülecek, {SAFE_Z} = planın güvenli yüksekliği (Z)", weak_text_colour);
    template_editor("###tpl_header", copy.program_header, 2, "örn: BEGIN PGM PROBE MM");
    gap(6.0f);
    wrapped_text("Alet çağrısı — başlıktan hemen sonra, bir kez yazılır.", 12.0f, text_colour);
    small_text("yer tutucu: {TOOL} = Takım alanındaki alet numarası/adı, {SAFE_Z} = planın güvenli yüksekliği (Z)", weak_text_colour);
    template_editor("###tpl_tool_call", copy.tool_call_line, 1, "örn: TOOL CALL {TOOL} Z S1000");
    gap(6.0f);
    wrapped_text("Rapid (hızlı) geçiş satırı — noktalar ARASINDAKİ HER ara harekette (güvenli yüksekliğe çıkış, delik "
                 "ağzından geçiş vb.) tekrar tekrar kullanılır.",
                 12.0f, text_colour);
    small_text("yer tutucular: {X} {Y} {Z} = hedef koordinat, {F} = hız", weak_text_colour);
    template_editor("###tpl_rapid", copy.rapid_line, 1, "örn: L X{X} Y{Y} Z{Z} FMAX");
    gap(6.0f);
    wrapped_text("Dokunma bloğu — HER ÖLÇÜM NOKTASI için bir kez yazılır: yaklaşma + prob aç/kapa + dokunma + geri çekme + "
                 "sonuç kaydının HEPSİ birlikte, tek blokta.",
                 12.0f, text_colour);
    small_text("yer tutucular: {N} sıra no · {X}{Y}{Z} hedef · {APP_X}{APP_Y}{APP_Z} yaklaşma noktası · "
               "{RET_X}{RET_Y}{RET_Z} geri çekme noktası · {RAPID_F}/{PROBE_F} hızlar · {PROBE_ON}/{PROBE_OFF} "
               "yukarıdaki M-kodları · {RESX}{RESY}{RESZ} bu makinenin (Değişken tabanından hesaplanan) sonuç "
               "değişkenleri — RAPOR/WCS bunları okur, dokunuş sonucunuzu kendi döngünüzde buraya kopyalayın · "
               "{RA}/{RB} Simultane 5 Eksen/TCP modunda döner eksen sözcükleri (örn. \"B45.2\"), TCP dışında boş string",
               weak_text_colour);
    // The hint is an example for one control and is not stored. Its Z line subtracts the active
    // tool length from the raw trigger position: a raw 150.02 with a tool length of 150 gives
    // 0.02. Without the subtraction, a touch on the zero surface would report about 150.
    template_editor("###tpl_touch", copy.touch_block, 4,
                    "örn (Heidenhain TCH PROBE benzeri, kendi döngünüze göre düzenleyin):\n"
                    "L X{APP_X} Y{APP_Y} Z{APP_Z} FMAX\n"
                    "{PROBE_ON}\n"
                    "TCH PROBE 0.0 X{X} Y{Y} Z{Z} F{PROBE_F}\n"
                    "{RESX}=Q115\n"
                    "{RESY}=Q116\n"
                    "{RESZ}=Q117-Q114  ; tetikleme Z - aktif takım boyu\n"
                    "{PROBE_OFF}\n"
                    "L X{RET_X} Y{RET_Y} Z{RET_Z} FMAX");
    small_text("ÖNEMLİ: kontrolün ham tetikleme pozisyonu takım boyu telafisi İÇERMEZ — takım ekseni (Z) sonucundan "
               "AKTİF TAKIM BOYUNU düşün: Heidenhain {RESZ} = Q117 - Q114, Fanuc {RESZ}=#5063-#5083 (G43 H.. "
               "aktifken). Aksi halde yüzey sıfırındaki tüm dokunuşlar raporda aynı sabit değeri (takım boyunu) "
               "gösterir.",
               weak_text_colour);
    gap(6.0f);
    wrapped_text("Program altbilgisi — SADECE PROGRAMIN EN SONUNDA, bir kez yazılır (örn. bitiş satırı).", 12.0f,
                 text_colour);
    template_editor("###tpl_footer", copy.program_footer, 2, "örn: END PGM PROBE MM");

    gap(8.0f);
    section_title("3+2 EĞİK DÜZLEM / SİMULTANE 5 EKSEN (TCP) ŞABLONLARI");
    small_text("\"+ Yeni Dal\" sihirbazındaki (5 Eksen) DÜZLEM ÇEVİRME seçiciyle birlikte çalışır. \"3+2 Eğik Düzlem\" "
               "(statik swivel — Heidenhain: PLANE SPATIAL, Fanuc: G68.2+G53.1) ile \"Simultane 5 Eksen / TCP\" "
               "(Heidenhain: FUNCTION TCPM/M128, Fanuc: G43.4) AYRI kavramlardır — ikisinin de kendi Aç/Kapat "
               "şablonu var.",
               weak_text_colour);
    tilt_tcp_default_button(copy);
    gap(4.0f);
    // The cycle800 fields hold the plane-on and plane-off texts of whichever control is chosen, so
    // the same strings are edited here as in siemens_templates. The data record name and the mode
    // have no editor in this layout, and their placeholders are absent from the caption.
    captioned_editor("3+2 Eğik Düzlem — düzlemi aç (yer tutucular: {X}{Y}{Z}{A}{B}{C}):", 11.5f, text_colour,
                     "###tpl_tilt_enter", copy.cycle800_enter, 2);
    tilt_tcp_editors(copy, text_colour);

    gap(8.0f);
    section_title("RAPOR (\"ÖLÇME\" DALLARI)");
    // Switching the output off leaves the report texts below untouched and editable, so they are
    // still there when it is switched on again.
    report_output_row(copy.reports_enabled, text_colour);
    small_text("\"+ Yeni Dal\" » Ölçme dalları varsayılan olarak rapor üretir. {X}/{Y}/{Z} yukarıdaki "
               "{RESX}/{RESY}/{RESZ}'nin YAZDIĞI aynı sonuç değişkenlerini okur (Siemens'in _Xt/_Yt/_Zt'sinin bu "
               "kontrol ünitesindeki karşılığı) — Siemens'te kullanılan genel WRITE() sözdizimi DEĞİL, bu kontrole "
               "özel gerçek mekanizma (Heidenhain: TABOPEN/TABWRITE, Fanuc: POPEN/DPRNT/PCLOS).",
               weak_text_colour);
    small_text("Fanuc notu: DPRNT'de baştaki sıfırların boşluk mu sıfır mı basılacağı kontrolün kendi parametresidir "
               "(6001#1 PRT biti — 0: sıfırlar basılır, '.156' yerine '0000.156'). Tek sıfırlı '0.156' isteniyorsa "
               "maske basamağını düşürün: Z{Z}[23] (2 tam + 3 ondalık). Açıklamalar parantez içinde olmalı — ';' "
               "Fanuc'ta yorum değil, blok sonudur.",
               weak_text_colour);
    report_default_button(copy, false);
    gap(6.0f);
    wrapped_text("Dosya yolu ({PATH} yer tutucusuna geçer):", 12.5f, text_colour);
    text_field("###tpl_report_path", copy.report_path);
    gap(4.0f);
    captioned_editor("Başlık (rapor açma — Fanuc'ta TEK POPEN, Heidenhain'de TABOPEN):", 12.5f, text_colour,
                     "###tpl_report_header", copy.report_header, 2);
    gap(4.0f);
    captioned_editor("Nokta satırı (yer tutucular: {N} {X} {Y} {Z} — X/Y/Z GERÇEK dokunuş sonucu):", 12.5f,
                     text_colour, "###tpl_report_line", copy.report_line, 2);
    gap(4.0f);
    captioned_editor("Alt bilgi (rapor kapatma — Fanuc'ta TEK PCLOS, Heidenhain'de TABCLOSE):", 12.5f, text_colour,
                     "###tpl_report_footer", copy.report_footer, 2);

    gap(8.0f);
    section_title("DELİK ÇAPI RAPOR SATIRI");
    small_text("Rapor açık bir ölçme dalındaki her YATAY delik halkası (≥3 nokta) için: nominal çap + ilk 3 "
               "dokunuştan makinede hesaplanan ölçülen çap + fark. Boş = kapalı. Yer tutucular: {NO} {NOM} {NOMV} "
               "{REG} {DIFF} {PATH}. Heidenhain'de \".h Kaydet\" MASKC.A dosyasını da programın yanına yazar.",
               weak_text_colour);
    template_editor("###tpl_diameter", copy.diameter_report_line, 3,
                    "boş = çap raporu kapalı — \"Varsayılanları Yükle\" gerçek şablonu getirir");
    gap(8.0f);
    machine_wcs_addressing_section(copy, text_colour, weak_text_colour);
}

// The layout in which a template replaces a fixed built-in format. Empty is therefore a meaningful
// value for the header, footer, move and touch texts, and their hints say what applies in that
// case. Widget ids such as "###tpl_header" are the same as in free_text_templates; they do not
// collide because only one of the two layouts is drawn in a frame.
void siemens_templates(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    section_title("3+2 EĞİK DÜZLEM / SİMULTANE 5 EKSEN (TCP) ŞABLONLARI");
    small_text("\"+ Yeni Dal\" sihirbazındaki (5 Eksen) DÜZLEM ÇEVİRME seçiciyle birlikte çalışır. \"3+2 Eğik Düzlem\" "
               "(statik swivel, Siemens CYCLE800) ile \"Simultane 5 Eksen / TCP\" (Siemens TRAORI) AYRI kavramlardır "
               "— ikisinin de kendi Aç/Kapat şablonu var.",
               weak_text_colour);
    tilt_tcp_default_button(copy);
    gap(4.0f);
    // The text field and the buttons edit the same string, and the feedback comes last so that it
    // judges the result of both. A code typed by hand lights the button for which
    // rotation_order_selected reports a match.
    cycle800_mode_field_row(copy.cycle800_mode, text_colour);
    cycle800_mode_buttons(copy.cycle800_mode);
    rotation_order_feedback(copy, weak_text_colour);
    gap(6.0f);
    wrapped_text("3+2 Eğik Düzlem — swivel veri kaydı adı (Siemens _TC, diğerlerinde kullanılmaz):", 11.5f, text_colour);
    text_field("###tpl_cycle800_tc", copy.cycle800_tc);
    gap(4.0f);
    captioned_editor("Düzlemi aç (yer tutucular: {TC} {X} {Y} {Z} {A} {B} {C} {MODE}):", 11.5f, text_colour,
                     "###tpl_tilt_enter", copy.cycle800_enter, 2);
    tilt_tcp_editors(copy, text_colour);
    small_text("Not: TCP modunda döner eksen sözcükleri ({RA}/{RB}) için aşağıdaki \"Dokunma bloğu\" alanında kendi "
               "özel şablonunuzu yazmanız gerekir — eski sabit dokunma bloğu {RA}/{RB} desteklemez.",
               weak_text_colour);

    gap(8.0f);
    section_title("PROGRAM BAŞLIĞI / SONU (opsiyonel)");
    small_text("Kendi 840D post-processor yapınızı buraya yazabilirsiniz — dolu olduğu sürece aşağıdaki BAŞLIK, "
               "aşağıdaki SONU'nun TAMAMININ yerine geçer (eski sabit format değil). Ölçüm blokları BAŞLIK ile SONU "
               "arasına otomatik eklenir. Boş bırakılırsa eski sabit format kullanılır.",
               weak_text_colour);
    gap(4.0f);
    // Six rows instead of the two in the other layout; the row count sets only the height of the
    // field and does not limit the length of the text.
    captioned_editor("yer tutucu: {TOOL} = Takım alanındaki alet numarası/adı", 11.5f, text_colour, "###tpl_header",
                     copy.program_header, 6, "boş = eski sabit başlık");
    gap(6.0f);
    captioned_editor("Program sonu — kendi M30'unuzu (veya eşdeğerini) içermeli:", 11.5f, text_colour,
                     "###tpl_footer", copy.program_footer, 4, "boş = eski sabit sonu");

    gap(8.0f);
    section_title("RAPID GEÇİŞ / DOKUNMA ŞABLONLARI (opsiyonel)");
    small_text("Aynı mantık: doluysa noktalar arasındaki HER rapid geçişte / HER ölçüm noktasında eski sabit satırların "
               "yerine geçer. Boş bırakılırsa eski sabit sözdizimi kullanılır.",
               weak_text_colour);
    gap(4.0f);
    captioned_editor("Rapid geçiş — yer tutucular: {X}{Y}{Z} hedef koordinat, {F} hız:", 11.5f, text_colour,
                     "###tpl_rapid", copy.rapid_line, 1, "boş = eski sabit rapid satırı");
    gap(6.0f);
    // The placeholders differ from those of the other layout: {PROBE_CMD} and {ALARM} are listed
    // here, while {RESX}, {RESY} and {RESZ} are not. A touch block carried over from one layout to
    // the other needs its placeholders checked.
    captioned_editor("Dokunma bloğu — yaklaşma + prob aç/kapa + dokunma + geri çekme, HEPSİ TEK şablonda. Yer "
                     "tutucular: {N} sıra no · {X}{Y}{Z} hedef · {APP_X}{APP_Y}{APP_Z} yaklaşma noktası · "
                     "{RET_X}{RET_Y}{RET_Z} geri çekme noktası · {RAPID_F}/{PROBE_F} hızlar · {PROBE_ON}/{PROBE_OFF} "
                     "yukarıdaki M-kodları · {PROBE_CMD} ölçüm hareketi komutu · {ALARM} o nokta için alarm numarası "
                     "· {RA}/{RB} Simultane 5 Eksen/TCP modunda döner eksen sözcükleri (örn. \"B45.2\"), TCP dışında "
                     "boş string:",
                     11.5f, text_colour, "###tpl_touch", copy.touch_block, 6, "boş = eski sabit dokunma bloğu");

    gap(8.0f);
    machine_wcs_addressing_section(copy, text_colour, weak_text_colour);
    section_title("RAPOR (\"ÖLÇME\" DALLARI)");
    report_output_row(copy.reports_enabled, text_colour);
    small_text("\"+ Yeni Dal\" » Ölçme dalları varsayılan olarak rapor üretir; tam WRITE() sözdizimi makineye özeldir — "
               "aşağıdaki şablonlar varsayılan olarak YORUM SATIRIdır (\";\" ile başlar), düzenleyip yorumdan "
               "çıkarana kadar çıktıda hiçbir işlevsel fark yaratmaz.",
               weak_text_colour);
    // Stands above the report editors so that the loaded texts appear in them at once; true
    // selects the set that belongs to this layout.
    report_default_button(copy, true);
    gap(6.0f);
    wrapped_text("Dosya yolu ({PATH} yer tutucusuna geçer):", 12.5f, text_colour);
    text_field("###tpl_report_path", copy.report_path);
    gap(4.0f);
    captioned_editor("Başlık (dosya açma):", 12.5f, text_colour, "###tpl_report_header", copy.report_header, 2);
    gap(4.0f);
    captioned_editor("Nokta satırı (yer tutucular: {N} {X} {Y} {Z} — X/Y/Z GERÇEK dokunuş sonucu; {AXIS} ölçüm ekseni, "
                     "{NOM} nominal, {NOMV}/{DIFF} nominal/fark değişkenleri):",
                     12.5f, text_colour, "###tpl_report_line", copy.report_line, 2);
    gap(4.0f);
    captioned_editor("Alt bilgi (dosya kapatma):", 12.5f, text_colour, "###tpl_report_footer", copy.report_footer, 2);

    gap(8.0f);
    section_title("MESAFE (GERÇEK ÖLÇÜM) RAPOR SATIRI");
    small_text("\"+ Yeni Dal\" » Mesafe » iki DÜZ NOKTA seçildiğinde (özellik DEĞİL) mesafe gerçek dokunuşlardan "
               "makinede hesaplanır (R kaydı + SQRT); bu satır o hesaptan hemen sonra bir kez yazılır. Yukarıdaki "
               "RAPOR bölümünden AYRI — yer tutucuları farklı, tek bir noktanın değil İKİ noktanın hesaplanmış sonucu "
               "için. Varsayılan yorum satırı, aynı disiplin: doldurup yorumdan çıkarana kadar işlevsel fark "
               "yaratmaz.",
               weak_text_colour);
    gap(6.0f);
    // distance_report_line has an editor only in this layout. Its placeholders describe a result
    // computed from two points, so {A} and {B} are the names of the two references here and not
    // the rotary angles they stand for in the tilt templates.
    captioned_editor("yer tutucular: {REG} hesaplanan mesafenin R kaydı (örn. R150) · {A}/{B} seçilen iki referansın "
                     "adı:",
                     12.5f, text_colour, "###tpl_distance", copy.distance_report_line, 2);

    gap(8.0f);
    section_title("DELİK ÇAPI RAPOR SATIRI");
    small_text("Rapor açık bir ölçme dalındaki her YATAY delik halkası (≥3 nokta) için: nominal çap + ilk 3 "
               "dokunuştan makinede hesaplanan ölçülen çap + fark. Boş bırakılırsa özellik kapalı. Yer tutucular: "
               "{NO} sıra · {NOM} nominal çap (sabit sayı) · {NOMV} nominal değişkeni · {REG} ölçülen çap değişkeni · "
               "{DIFF} fark değişkeni · {PATH}.",
               weak_text_colour);
    template_editor("###tpl_diameter", copy.diameter_report_line, 2,
                    "boş = çap raporu kapalı — \"Varsayılanları Yükle\" gerçek şablonu getirir");
}

// A selectable label as wide as its text; true when clicked.
bool choice_label(std::string_view turkish, const std::string& id, bool selected, std::string_view turkish_hover) {
    // Measures the translated caption, not the Turkish source, so the item fits the language in
    // use. The explicit width, 128 for a caption of 120, is what lets the callers put a second
    // choice beside it with SameLine; a width of 0 would fill the row.
    const std::string shown = ui_text(turkish);
    const ImVec2 size{ImGui::CalcTextSize(shown.c_str()).x + 8.0f, ImGui::GetFrameHeight()};
    ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, {0.5f, 0.5f});
    const bool clicked = ImGui::Selectable((shown + "###" + id).c_str(), selected, 0, size);
    ImGui::PopStyleVar();
    note(id);
    hover_text(turkish_hover);
    return clicked;
}

void register_field_label(std::string_view turkish, ImU32 text_colour) { wrapped_text(turkish, 12.5f, text_colour); }

} // namespace

// Two buttons edit one bool. The second is drawn after the first has written to it, so after a
// click on the first one the second is already drawn unlit; a click on the second shows on the
// first in the next frame.
void report_output_row(bool& reports_enabled, ImU32 text_colour) {
    label("Rapor çıktısı:", text_colour);
    hover_text("KAPALI: makine programı rapor/print satırı içermez (Fanuc POPEN/DPRNT/PCLOS, Siemens WRITE, "
               "Heidenhain FN 16 — çap ve mesafe raporları dahil). Ölçüm yine yapılır.");
    ImGui::SameLine();
    if (accent_button("AÇIK", "machine_reports_on", reports_enabled)) reports_enabled = true;
    ImGui::SameLine();
    if (accent_button("KAPALI", "machine_reports_off", !reports_enabled)) reports_enabled = false;
}

// The field accepts any text, not just the codes offered by the buttons, because the string is put
// in as it stands for {MODE}. Checking it is left to the note that siemens_templates draws below
// the buttons.
void cycle800_mode_field_row(std::string& cycle800_mode, ImU32 text_colour) {
    label("_MODE ({MODE} yer tutucusu):", text_colour);
    ImGui::SameLine();
    text_field("###tpl_cycle800_mode", cycle800_mode, 60.0f);
}

void cycle800_mode_buttons(std::string& cycle800_mode) {
    bool first = true;
    for (const RotationOrderButton& button : rotation_order_buttons) {
        // The end pointer is passed because a string_view need not be zero-terminated. The room
        // asked for is the text plus the padding on both sides: a caption of 80 with a padding of
        // 4 needs 88. The first button is left out, since it starts its own row.
        if (!first) same_line_if_fits(ImGui::CalcTextSize(button.text.data(), button.text.data() + button.text.size()).x +
                                      ImGui::GetStyle().FramePadding.x * 2.0f);
        first = false;
        const std::string id = "cycle800_mode_" + std::string(button.code);
        if (accent_button(button.text, id, rotation_order_selected(cycle800_mode, button.code))) {
            cycle800_mode = button.code;
        }
    }
}

void machine_templates_tab(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    small_text("Program başı/sonu, dokunma bloğu, rapor ve WCS adresleri. Kontrol ünitesinin varsayılanlarıyla dolu "
               "gelir; yalnız makinenize özel bir fark varsa değiştirin.",
               weak_text_colour);
    // Exactly one layout is drawn in a frame, which is what allows both to use the same widget
    // ids. The choice is made anew each time, so changing the control unit swaps the layout
    // without any further step.
    if (siemens_template_layout(copy.control_unit)) siemens_templates(copy, text_colour, weak_text_colour);
    else free_text_templates(copy, text_colour, weak_text_colour);
}

// --- Work-offset addressing

void wcs_register_editor(WcsRegisterConfig& reg, std::size_t index, ImU32 text_colour) {
    // The ids inside are the same for each register, so the position in the list keeps the fields
    // of several open registers apart.
    ImGui::PushID(static_cast<int>(index));
    label("Yazma yöntemi:", text_colour);
    ImGui::SameLine();
    // choice_label both draws the item and reports the click, so it must remain the left operand.
    // With the comparison first, short-circuiting would leave out the option that is already
    // selected.
    if (choice_label("Adres ataması", "wcs_method_assign", reg.write_method == "assign",
                     "Her eksen için 'adres=değer' satırı (Siemens $P_UIFR, Fanuc #52xx)") &&
        reg.write_method != "assign") {
        reg.write_method = "assign";
    }
    ImGui::SameLine();
    if (choice_label("Fonksiyon çağrısı", "wcs_method_function", reg.write_method == "function",
                     "Her eksen için bir şablon çağrısı (Heidenhain FN 25 gibi)") &&
        reg.write_method != "function") {
        reg.write_method = "function";
    }
    // Tested after the choices, so the matching form appears in the same frame as the click. A
    // method text other than "function" gets the address form, although neither choice is lit
    // unless it is "assign". Switching clears nothing: the fields of the hidden form keep their
    // values.
    if (reg.write_method == "function") {
        register_field_label("Preset/Datum numarası ({PRESET}):", text_colour);
        text_field("###wcs_preset", reg.preset_number);
        register_field_label("Yazma fonksiyonu — seçili HER eksen için ayrı çağrılır (yer tutucular: {AXIS} {VALUE} "
                             "{PRESET}):",
                             text_colour);
        // The font lasts until the end of this branch and must come before lines_field, which
        // takes the height of a line from the current font.
        ShellFont mono(gui::FontFace::Mono, ImGui::GetFontSize());
        lines_field("###wcs_write_fn", reg.write_fn, 0.0f);
    } else {
        label("Yazma kipi:", text_colour);
        ImGui::SameLine();
        // A mode other than "set", an empty one included, is shown as update, and the text itself
        // changes only on a click. The difference in numbers: if the register holds 100 and 0.2
        // was measured, update leads to 100.2 and set to 0.2.
        if (choice_label("Düzelt (eski sıfır + ölçülen)", "wcs_mode_update", reg.write_mode != "set",
                         "addr = addr + ölçülen. Fanuc #5061.. / Siemens $AA_MW ölçümü iş parçası koordinatındadır "
                         "(aktif sıfıra göre sapma); yeni sıfır = eski + sapma. Aynı program ikinci kez çalışınca da "
                         "doğru kalır.")) {
            reg.write_mode = "update";
        }
        ImGui::SameLine();
        if (choice_label("Olduğu gibi yaz", "wcs_mode_set", reg.write_mode == "set",
                         "addr = ölçülen. Yalnız ölçüm sonucunuz MAKİNE koordinatındaysa (örn. Fanuc #5021.. ya da "
                         "kendi dönüşümünüz) doğrudur; iş parçası koordinatlı sonuçla hedef register sıfırken bir kez "
                         "çalışır, sonra kayar.")) {
            reg.write_mode = "set";
        }
        const std::string grid_id = "wcsreg_addr_" + std::to_string(index);
        ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {4.0f, 2.0f});
        // EndTable may be called only if BeginTable returned true, while the padding pushed before
        // it has to be popped in both cases; hence the pop stands outside the if.
        if (ImGui::BeginTable(grid_id.c_str(), 2, ImGuiTableFlags_SizingFixedFit)) {
            const struct {
                std::string_view turkish;
                const char* id;
                std::string* text;
            } rows[] = {{"X adresi:", "###wcs_x", &reg.x_addr},
                        {"Y adresi:", "###wcs_y", &reg.y_addr},
                        {"Z adresi:", "###wcs_z", &reg.z_addr}};
            for (const auto& row : rows) {
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                label(row.turkish, text_colour);
                ImGui::TableSetColumnIndex(1);
                text_field(row.id, *row.text);
            }
            ImGui::EndTable();
        }
        ImGui::PopStyleVar();
    }
    register_field_label("Aktif etme komutu (opsiyonel — tüm eksenler yazıldıktan sonra bir kez):", text_colour);
    {
        // The extra scope ends the monospace font right after this field, so the next label is
        // drawn in the normal font again.
        ShellFont mono(gui::FontFace::Mono, ImGui::GetFontSize());
        lines_field("###wcs_activate", reg.activate_cmd, 0.0f);
    }
    register_field_label("Okuma fonksiyonu (yalnız bilgi/not — kod üretimi kullanmaz):", text_colour);
    text_field("###wcs_read_fn", reg.read_fn);
    ImGui::PopID();
}

// Shared by both template layouts. It may replace the whole register list in two places, the
// defaults button and the button under the warning, and both stand before the loop that takes
// references to the registers. Code that replaces or resizes the list has to stay ahead of that
// loop.
void machine_wcs_addressing_section(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    section_title("WCS / DATUM ADRESLEME AYARLARI");
    small_text("Her makine sıfırının (G54..G59) GERÇEK yazma adresi/fonksiyonu — \"+ Yeni Dal\" » WCS ile ölçülen sonuç "
               "bu adreslere yazılır. Varsayılanlar kontrol ünitesine göre gelir (Siemens $P_UIFR, Fanuc #5221.., "
               "Heidenhain FN 25) ama aynı kontrol ailesinde bile üreticiye/versiyona göre değişebildiğinden tamamı "
               "düzenlenebilir.",
               weak_text_colour);
    if (ImGui::Button(ui_label("Varsayılanları Yükle", "wcs_defaults").c_str())) {
        copy.wcs_registers = default_wcs_registers(copy.control_unit);
    }
    note("wcs_defaults");
    hover_text("Bu kontrol ünitesinin varsayılan WCS adresleme kayıtlarıyla üzerine yazar.");

    // Computed after the defaults button, so loading the defaults is taken into account in the
    // same frame. The result is a separate list of texts, which stays valid when the registers are
    // replaced further down.
    const std::vector<std::string> foreign = foreign_register_messages(copy.control_unit, copy.wcs_registers);
    if (!foreign.empty()) {
        small_text(foreign_register_warning(foreign), error_colour);
        const gui::Color32 accent = current_accent_color();
        // Weights the channels by how bright they look, giving 0 to 255, to choose a readable text
        // colour on the accent fill. An accent of (255, 170, 0) gives about 176 and gets dark
        // text; (0, 90, 200) gives about 76 and gets white.
        const float luminance = 0.299f * accent.r + 0.587f * accent.g + 0.114f * accent.b;
        const ImU32 fill = IM_COL32(accent.r, accent.g, accent.b, accent.a);
        // The normal, hovered and pressed states all get the same fill, so the text colour chosen
        // for it suits each of them. With the text colour that makes four pushes, which the single
        // pop of 4 below must match.
        ImGui::PushStyleColor(ImGuiCol_Button, fill);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
        ImGui::PushStyleColor(ImGuiCol_Text, luminance > 140.0f ? IM_COL32(26, 18, 8, 255) : IM_COL32_WHITE);
        const bool replace = ImGui::Button(ui_label("Bu kontrolün adresleriyle değiştir", "wcs_replace_foreign").c_str());
        ImGui::PopStyleColor(4);
        note("wcs_replace_foreign");
        if (replace) copy.wcs_registers = default_wcs_registers(copy.control_unit);
    }
    // Reached also when a button above has just replaced the list, so it looks at the new one.
    // Returning here is harmless to the ID and style stacks, as nothing pushed in this function is
    // still open.
    if (copy.wcs_registers.empty()) {
        small_text("⚠ Henüz kayıt yok — WCS dallarının kodu üretilemez. \"Varsayılanları Yükle\" ile başlayın.",
                   warning_colour);
        return;
    }
    gap(4.0f);
    // The switch for the extended offsets belongs to the view, not to the machine: it is kept in
    // the window's state storage under an id, lasts from frame to frame and is not saved with the
    // copy. It is off until first set.
    ImGuiStorage* memory = ImGui::GetStateStorage();
    const ImGuiID shown_id = ImGui::GetID("wcs_show_extended_offsets");
    bool show_extended = memory->GetBool(shown_id, false);
    const std::size_t extended = extended_register_count(copy.wcs_registers);
    // The count is tested first, so no button is drawn when there is nothing to hide. The caption
    // and highlight use the state before the click; the loop below already uses the new one.
    if (extended > 0 && accent_button(extended_toggle_text(extended, show_extended), "wcs_extended_toggle",
                                      show_extended)) {
        show_extended = !show_extended;
        memory->SetBool(shown_id, show_extended);
    }
    for (std::size_t i = 0; i < copy.wcs_registers.size(); ++i) {
        WcsRegisterConfig& reg = copy.wcs_registers[i];
        // Hidden registers are skipped but still counted by i. The ids therefore follow the
        // position in the full list, and a header keeps its open state when the extended ones are
        // shown or hidden.
        if (extended_register(reg.label) && !show_extended) continue;
        const std::string id = "wcsreg_" + std::to_string(i);
        bool open = false;
        {
            ShellFont font(gui::FontFace::Proportional, 12.5f);
            ImGui::PushStyleColor(ImGuiCol_Text, text_colour);
            // DefaultOpen matters only when ImGui meets the header for the first time; after that
            // the user's own choice holds. It is tied to index 0 of the full list, so if that
            // register is hidden, no other one opens in its place.
            open = ImGui::CollapsingHeader(ui_label(wcs_register_header(copy.control_unit, reg), id).c_str(),
                                           i == 0 ? ImGuiTreeNodeFlags_DefaultOpen : 0);
            ImGui::PopStyleColor();
            note(id);
        }
        // Drawn outside the scope above, so the header's smaller font and text colour do not carry
        // over into the fields.
        if (open) wcs_register_editor(reg, i, text_colour);
    }
    gap(8.0f);
}
