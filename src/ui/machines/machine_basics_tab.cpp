/*
 * Draws the machine's basic data, NC commands, program format, probe settings and stylus radius
 * source, and writes edits straight into the machine it is given. The whole section is redrawn
 * each frame, so a click changes the machine first and the widgets below it already read the new
 * value. The control unit is drawn near the top because the variable block, the program format and
 * the Fanuc offsets all branch on its key. Explanatory notes are computed after the fields they
 * describe and so follow an edit at once.
 */
#include "ui/machines/machine_editor_tabs.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "library/machine_editor_rules.h"
#include "library/machine_library_edits.h"
#include "machine/machine.h"
#include "machine/sample_machines.h"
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

constexpr float grid_field_width = 300.0f;

using namespace machine_editor_ui;

void editor_note(const EditorNote& shown, ImU32 weak_text_colour) {
    small_text(shown.text, shown.is_error ? error_colour : weak_text_colour);
}

// One row of a text grid. The pointer refers to a string of the machine being edited, which must
// outlive the call since the field writes through it. A multi-line row ignores `shown`, because
// that case is tested first.
struct TextRow {
    std::string_view turkish_label;
    const char* id;
    std::string* text;
    bool multi_line = false;  // NC lines (the Heidenhain probe command takes three)
    // The text as shown, for a field the program may have filled in (names, maker, type).
    std::string (*shown)(std::string_view) = nullptr;
};

// A grid of labelled single-line fields.
void text_grid(const char* id, std::initializer_list<TextRow> rows, ImU32 text_colour) {
    Grid grid(id);
    // A table that is not open, for instance when it is clipped away, must receive no rows; the
    // grid's destructor still restores the style.
    if (!grid.open()) return;
    for (const TextRow& row : rows) {
        grid.row(row.turkish_label, text_colour);
        if (row.multi_line) lines_field(row.id, *row.text, grid_field_width);
        else if (row.shown) given_text_field(row.id, *row.text, row.shown(*row.text), grid_field_width);
        else text_field(row.id, *row.text, grid_field_width);
    }
}

// A whole-number drag field held within min and max. The clamp flag matters because ImGui
// otherwise lets a typed value leave the range. A speed of 0.25 means that four pixels of mouse
// travel change the value by one.
bool drag_u64(const char* id, std::uint64_t& value, std::uint64_t min, std::uint64_t max, float speed) {
    ImGui::SetNextItemWidth(drag_width);
    const bool changed = ImGui::DragScalar(id, ImGuiDataType_U64, &value, speed, &min, &max, "%llu",
                                           ImGuiSliderFlags_AlwaysClamp);
    note(id);
    return changed;
}

bool accent_choice(std::string_view turkish, const char* id, bool selected, std::string_view turkish_hover = {}) {
    // The hover text applies to the item drawn last, so it has to follow the button directly,
    // before anything else is drawn.
    const bool clicked = accent_button(turkish, id, selected);
    if (!turkish_hover.empty()) hover_text(turkish_hover);
    return clicked;
}

void draw_control_choice(Machine& copy, AppStateRes& state, ImU32 text_colour) {
    label("Kontrol ünitesi:", text_colour);
    // This is a copy, since the loop below may overwrite the key and the change is detected by
    // comparing the old key with the new one.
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
        // The entry is as wide as its translated text plus 12, which leaves 6 on each side once
        // the text is centred.
        const ImVec2 size{ImGui::CalcTextSize(shown.c_str()).x + 12.0f, ImGui::GetFrameHeight()};
        ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, {0.5f, 0.5f});
        // ImGui takes the id from the part after ###, so an entry keeps its identity when the
        // interface language changes its visible word. The key makes the three ids differ.
        if (ImGui::Selectable((shown + "###machine_control_" + std::string(option.key)).c_str(),
                              copy.control_unit == option.key, 0, size)) {
            copy.control_unit = option.key;
        }
        ImGui::PopStyleVar();
        // The note must come before the hover text, while the entry is still the item drawn last.
        note(shown);
        if (!option.hover.empty()) hover_text(option.hover);
    }
    // Runs on every frame, not only after a click, with the key from before the loop and the
    // machine as it now stands. The names it returns go into the message, which is logged as a
    // warning only when there is one to give.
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

// Edits where the program keeps its variables. Fanuc gets a scratch range and a separate archive
// start, while the other controls get a single base. Both branches store the base in `var_base`,
// but with different upper limits: 999 for Fanuc and 9000 otherwise.
void draw_variable_block(Machine& copy, std::uint64_t plan_point_count, ImU32 text_colour, ImU32 weak_text_colour) {
    if (copy.control_unit != "fanuc") {
        label("Değişken tabanı:", text_colour);
        ImGui::SameLine();
        drag_u64("###machine_var_base", copy.var_base, 0, 9000, 0.25f);
        ImGui::SameLine();
        // Built after the drag field, so the text already describes the number the user has just
        // set.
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
    // Judges the range after both ends were drawn, so that moving either end updates the note in
    // the same frame.
    editor_note(fanuc_slot_note(copy), weak_text_colour);

    label("Kayıt başlangıç makrosu:", text_colour);
    hover_text("Nokta sonuçlarının arşivi buradan başlayıp SIRAYLA gider: nokta 1 » #base, #base+1, #base+2; nokta 2 » "
               "#base+3… Geçici aralıkla çakışmamalı; kalıcı #500+ önerilir.");
    ImGui::SameLine();
    label("#", text_colour);
    ImGui::SameLine();
    drag_u64("###machine_archive_base", copy.var_base, 0, 999, 0.25f);
    ImGui::SameLine();
    // The plan's point count is passed because the archive grows with it. In the layout the hover
    // text describes, each point takes three variables: from base 500, point 1 uses #500 to #502,
    // point 2 starts at #503, and ten points reach #529.
    editor_note(fanuc_archive_note(copy, plan_point_count), weak_text_colour);
}

// Chooses the format options by control key. Heidenhain and Fanuc return early, so the closing
// park note is what every other key gets, Siemens among them.
void draw_program_format(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    if (copy.control_unit == "heidenhain") {
        label("Blok numaraları:", text_colour);
        ImGui::SameLine();
        if (accent_choice("AÇIK", "hh_blocks_on", copy.hh_block_numbers,
                          "0'dan 1'er, yorumlar dahil (0 BEGIN PGM …) — CAM Heidenhain postu gibi. CYCL DEF ~ devam "
                          "satırları numaralanmaz.")) {
            copy.hh_block_numbers = true;
        }
        ImGui::SameLine();
        // Both buttons show one flag, lit in opposite cases. Clicking the button that is already
        // lit just stores the same value again.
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
        // A start number of 0 means that line numbers are off; there is no separate flag. The
        // state is read once, before the buttons, so both show the same answer in this frame.
        const bool numbered = copy.seq_start != 0;
        if (accent_choice("AÇIK", "fanuc_seq_on", numbered,
                          "Her blok N numarası alır; %, O-numarası, yorum ve DPRNT satırları numaralanmaz (CAM "
                          "Robodrill postu).")) {
            switch_fanuc_line_numbers(copy, true);
        }
        ImGui::SameLine();
        if (accent_choice("KAPALI", "fanuc_seq_off", !numbered)) switch_fanuc_line_numbers(copy, false);
        // Reads the start number again instead of using `numbered`, because a click above may just
        // have switched numbering on or off; the two fields then appear or vanish without a
        // frame's delay.
        if (copy.seq_start != 0) {
            label("başlangıç N", text_colour);
            ImGui::SameLine();
            // The lower limit is 1 because 0 would turn numbering off and make this field
            // disappear while it is being dragged.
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
        same_line_if_fits(40.0f);
        // The letter is both the button's face and the end of its id, and it is also the value
        // stored in the machine.
        if (accent_choice(l.letter, (std::string("fanuc_offset_type_") + l.letter).c_str(),
                          copy.fanuc_offset_type == l.letter, l.hover)) {
            copy.fanuc_offset_type = l.letter;
        }
    }
    // The width asked for covers the translated label and the 8-wide spacer drawn in front of it,
    // so that the two stay together on one line.
    same_line_if_fits(ImGui::CalcTextSize(ui_text("Ofset aralığı:").c_str()).x + 8.0f);
    ImGui::Dummy({8.0f, 0.0f});
    ImGui::SameLine();
    label("Ofset aralığı:", text_colour);
    same_line_if_fits(60.0f);
    // Only the side of 200 on which the stored number lies decides which button is lit. A stored
    // 64 lights the first one and stays 64 until a button is clicked, which writes 200 or 999.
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
    // The source is derived from the machine once, before the buttons. After a click on the custom
    // choice the machine changes at once, but the buttons and the expression field follow in the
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
    // Computed from the machine itself, not from `source`, so the note already reflects a choice
    // made in this frame.
    small_text(radius_correction_note(copy), weak_text_colour);
}

} // namespace

void machine_basics_tab(Machine& copy, AppStateRes& state, os::Dialogs& dialogs, ImU32 text_colour,
                        ImU32 weak_text_colour) {
    section_title("TEMEL BİLGİLER");
    // Name, maker and type are shown through a translating function, and the stored text is
    // replaced only when the user types. Opening the editor in another language therefore leaves
    // the machine's data as it was.
    text_grid("###machine_identity_grid",
              {{"Ad:", "###machine_name", &copy.name, false, shown_machine_name},
               {"Üretici:", "###machine_manufacturer", &copy.manufacturer, false, shown_machine_maker},
               {"Tip:", "###machine_type", &copy.machine_type, false, shown_machine_type}},
              text_colour);
    ImGui::Dummy({0.0f, 6.0f});
    // Has to precede everything that depends on the control, so that a switch from Siemens to
    // Fanuc brings up the Fanuc fields in the same frame.
    draw_control_choice(copy, state, text_colour);
    ImGui::Dummy({0.0f, 6.0f});
    draw_variable_block(copy, state.points.size(), text_colour, weak_text_colour);

    ImGui::Dummy({0.0f, 8.0f});
    section_title("M-KODLARI");
    // Only the command that switches the probe on may span several lines; its field grows with its
    // text. The other three are single-line fields.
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
    // The hint depends on the machine and shows only while the field is empty; it is never stored.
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
