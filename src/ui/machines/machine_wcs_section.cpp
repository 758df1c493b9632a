/*
 * Lets the user edit how measured work offsets are written to the control, one collapsible block
 * per register of the machine copy. The section function first offers to replace the whole list
 * with the defaults of the control unit, then warns about foreign registers, and finally hands the
 * visible registers one by one to the register editor. Edits go straight into `copy.wcs_registers`
 * through references, with no apply step here. Replacements of the list happen before the loop
 * takes references into it, so those references stay valid while the blocks are drawn.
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

using namespace machine_editor_ui;

// A selectable label as wide as its text; true when clicked.
bool choice_label(std::string_view turkish, const std::string& id, bool selected, std::string_view turkish_hover) {
    // The text is measured after translation, so the width follows the wording that is really
    // drawn.
    const std::string shown = ui_text(turkish);
    const ImVec2 size{ImGui::CalcTextSize(shown.c_str()).x + 8.0f, ImGui::GetFrameHeight()};
    ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, {0.5f, 0.5f});
    // Text after "###" alone makes the widget ID, within the current ID stack, so the choice keeps
    // its identity when the translated wording changes. The click is kept in a local because the
    // note and the hover text come before the return.
    const bool clicked = ImGui::Selectable((shown + "###" + id).c_str(), selected, 0, size);
    ImGui::PopStyleVar();
    note(id);
    hover_text(turkish_hover);
    return clicked;
}

void register_field_label(std::string_view turkish, ImU32 text_colour) { wrapped_text(turkish, 12.5f, text_colour); }

} // namespace

// Edits one register in place. The fields shown depend on `write_method`: "function" gives the
// preset number and the call template, and whatever else is stored gives the write mode and the
// three axis addresses. Switching the method leaves the fields of the other one untouched, so
// switching back finds the earlier entries again.
void wcs_register_editor(WcsRegisterConfig& reg, std::size_t index, ImU32 text_colour) {
    // The fields below use the same fixed IDs for each register, such as "###wcs_x". The pushed
    // index keeps two open registers from sharing widget state, and it needs the PopID at the end.
    ImGui::PushID(static_cast<int>(index));
    label("Yazma yöntemi:", text_colour);
    ImGui::SameLine();
    // The extra comparison after the click skips the assignment when this method is already
    // chosen. A stored value that is neither "assign" nor "function" highlights neither label,
    // until a click settles it.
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
    // Tested after both labels, so a click switches the fields in the same frame.
    if (reg.write_method == "function") {
        register_field_label("Preset/Datum numarası ({PRESET}):", text_colour);
        text_field("###wcs_preset", reg.preset_number);
        register_field_label("Yazma fonksiyonu — seçili HER eksen için ayrı çağrılır (yer tutucular: {AXIS} {VALUE} "
                             "{PRESET}):",
                             text_colour);
        // The monospaced font lasts until the end of this block and therefore covers just the
        // template field.
        ShellFont mono(gui::FontFace::Mono, ImGui::GetFontSize());
        lines_field("###wcs_write_fn", reg.write_fn, 0.0f);
    } else {
        label("Yazma kipi:", text_colour);
        ImGui::SameLine();
        // "update" is the fallback: a `write_mode` other than "set", including an empty one, is
        // shown as selected here. It is stored as "update" only once the label is clicked.
        if (choice_label("Düzelt (eski sıfır + ölçülen)", "wcs_mode_update", reg.write_mode != "set",
                         "addr = addr + ölçülen. Fanuc #5061.. / Siemens $AA_MW ölçümü iş parçası koordinatındadır "
                         "(aktif sıfıra göre sapma); yeni sıfır = eski + sapma. Aynı program ikinci kez çalışınca da "
                         "doğru kalır.")) {
            reg.write_mode = "update";
        }
        ImGui::SameLine();
        if (choice_label("Olduğu gibi yaz", "wcs_mode_set", reg.write_mode == "set",
                         "addr = ölçülen + eski değer − nominal. Dal dokunuşlarını bu kayıt seçiliyken ölçer; yazılan "
                         "değer, sıfırın kaydın kendi tuttuğu koordinattaki yeridir. Düzelt kipiyle aynı sıfırı "
                         "verir.")) {
            reg.write_mode = "set";
        }
        const std::string grid_id = "wcsreg_addr_" + std::to_string(index);
        ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {4.0f, 2.0f});
        if (ImGui::BeginTable(grid_id.c_str(), 2, ImGuiTableFlags_SizingFixedFit)) {
            // Each row holds a pointer to the string inside `reg`, so typing in a table cell
            // changes the register directly.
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
            // EndTable may be called only when BeginTable returned true, whereas the cell padding
            // was pushed before the test and is popped after it in both cases.
            ImGui::EndTable();
        }
        ImGui::PopStyleVar();
    }
    register_field_label("Aktif etme komutu (opsiyonel — tüm eksenler yazıldıktan sonra bir kez):", text_colour);
    {
        // The inner block ends the monospaced font before the next label is drawn.
        ShellFont mono(gui::FontFace::Mono, ImGui::GetFontSize());
        lines_field("###wcs_activate", reg.activate_cmd, 0.0f);
    }
    register_field_label("Okuma fonksiyonu (yalnız bilgi/not — kod üretimi kullanmaz):", text_colour);
    given_text_field("###wcs_read_fn", reg.read_fn, shown_wcs_read_hint(reg.read_fn));
    ImGui::PopID();
}

// Draws the section for the working copy. The order matters: both buttons that replace the
// register list come before the test for an empty list and the loop, so the new registers are
// already listed in the frame of the click.
void machine_wcs_addressing_section(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    section_title("WCS / DATUM ADRESLEME AYARLARI");
    small_text("Her makine sıfırının (G54..G59) GERÇEK yazma adresi/fonksiyonu — \"+ Yeni Dal\" » WCS ile ölçülen sonuç "
               "bu adreslere yazılır. Varsayılanlar kontrol ünitesine göre gelir (Siemens $P_UIFR, Fanuc #5221.., "
               "Heidenhain FN 25) ama aynı kontrol ailesinde bile üreticiye/versiyona göre değişebildiğinden tamamı "
               "düzenlenebilir.",
               weak_text_colour);
    if (ImGui::Button(ui_label("Varsayılanları Yükle", "wcs_defaults").c_str())) {
        // Replaces the complete list, so manual changes to the registers are lost from the copy.
        copy.wcs_registers = default_wcs_registers(copy.control_unit);
    }
    note("wcs_defaults");
    hover_text("Bu kontrol ünitesinin varsayılan WCS adresleme kayıtlarıyla üzerine yazar.");

    // Worked out after the defaults button, so the check sees the list that the button may just
    // have loaded.
    const std::vector<std::string> foreign = foreign_register_messages(copy.control_unit, copy.wcs_registers);
    if (!foreign.empty()) {
        small_text(foreign_register_warning(foreign), error_colour);
        const gui::Color32 accent = current_accent_color();
        // Weighted brightness of the accent on a 0 to 255 scale, used to choose a readable text
        // colour. Pure blue gives 0.114 * 255, about 29, and gets white text; (255, 200, 0) gives
        // about 76 + 117 = 193, above 140, and gets the dark text.
        const float luminance = 0.299f * accent.r + 0.587f * accent.g + 0.114f * accent.b;
        const ImU32 fill = IM_COL32(accent.r, accent.g, accent.b, accent.a);
        // One fill for all three button states, so the button does not change colour under the
        // mouse and the text contrast chosen below holds for each of them.
        ImGui::PushStyleColor(ImGuiCol_Button, fill);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
        ImGui::PushStyleColor(ImGuiCol_Text, luminance > 140.0f ? IM_COL32(26, 18, 8, 255) : IM_COL32_WHITE);
        const bool replace = ImGui::Button(ui_label("Bu kontrolün adresleriyle değiştir", "wcs_replace_foreign").c_str());
        // Must match the four colours pushed above; a wrong count would leak colours into the
        // widgets that follow.
        ImGui::PopStyleColor(4);
        note("wcs_replace_foreign");
        if (replace) copy.wcs_registers = default_wcs_registers(copy.control_unit);
    }
    if (copy.wcs_registers.empty()) {
        constexpr std::string_view empty_warning =
            "⚠ Henüz kayıt yok — WCS dallarının kodu üretilemez. \"Varsayılanları Yükle\" ile başlayın.";
        small_text(empty_warning, warning_colour);
        note(std::string(empty_warning));
        // Nothing is left on the style stack here, so leaving early is balanced.
        return;
    }
    gap(4.0f);
    // The show or hide choice is kept in the window's ImGui storage under its own ID, not in the
    // machine, so toggling it does not alter the working copy. Without a stored value the extended
    // registers are hidden.
    ImGuiStorage* memory = ImGui::GetStateStorage();
    const ImGuiID shown_id = ImGui::GetID("wcs_show_extended_offsets");
    bool show_extended = memory->GetBool(shown_id, false);
    const std::size_t extended = extended_register_count(copy.wcs_registers);
    if (extended > 0) {
        const bool toggled =
            accent_button(extended_toggle_text(extended, show_extended), "wcs_extended_toggle", show_extended);
        note("wcs_extended_toggle");
        if (toggled) {
            // The local value is flipped together with the stored one, so the loop below follows
            // the click in this frame.
            show_extended = !show_extended;
            memory->SetBool(shown_id, show_extended);
        }
    }
    for (std::size_t i = 0; i < copy.wcs_registers.size(); ++i) {
        WcsRegisterConfig& reg = copy.wcs_registers[i];
        // Hidden registers are skipped but still use up their index. The ID "wcsreg_7" therefore
        // means the same list position whether or not the extended ones are shown, and open
        // headers stay open across the toggle.
        if (extended_register(reg.label) && !show_extended) continue;
        const std::string id = "wcsreg_" + std::to_string(i);
        bool open = false;
        {
            ShellFont font(gui::FontFace::Proportional, 12.5f);
            ImGui::PushStyleColor(ImGuiCol_Text, text_colour);
            open = ImGui::CollapsingHeader(ui_label(wcs_register_header(copy.control_unit, reg), id).c_str(),
                                           i == 0 ? ImGuiTreeNodeFlags_DefaultOpen : 0);
            ImGui::PopStyleColor();
            note(id);
        }
        // Called after the font block has closed, so the small header font does not reach the
        // editor's fields.
        if (open) wcs_register_editor(reg, i, text_colour);
    }
    gap(8.0f);
}
