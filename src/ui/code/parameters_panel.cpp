/*
 * Draws the parameters column beside the code view: the editable probing values, a diagram of the
 * probing move, the machine's tool and variable lines, and the regenerate button. Edits go
 * straight into the state's parameters, while the returned requests tell the caller what changed
 * and whether regeneration was asked for; no code is generated here. The column wraps the panel in
 * a child window, and the panel draws the rows first because they determine which dimension the
 * diagram emphasizes in the same frame.
 */
#include "ui/code/parameters_panel.h"

#include "app/app_state.h"
#include "codegen/code_panel_texts.h"
#include "i18n/translate.h"
#include "platform/gui/item_log.h"
#include "ui/code/code_widgets.h"
#include "ui/shell/help_image.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <optional>
#include <string>

namespace {

// Red marks the overtravel and the contact point, green the retract; the approach takes the
// current accent colour. The diagram's value texts switch to the same colours when their dimension
// is active.
constexpr ImU32 red = IM_COL32(224, 90, 78, 255);
constexpr ImU32 green = IM_COL32(95, 191, 122, 255);

// What one row reports for this frame: changed when its value was edited, active while the user
// points at or works in it.
struct RowResult {
    bool changed = false;
    bool active = false;
};

// One grid row: the label (with its help text as tooltip) and a drag value with two decimals.
RowResult parameter_row(const char* label, const char* id, float& value, const char* help,
                        std::optional<HelpImage> picture = std::nullopt) {
    RowResult row;
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    {
        ShellFont font(gui::FontFace::Proportional, 11.0f);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(ui_text(label).c_str());
    }
    // Must be read right after the label, because ImGui's item queries refer to the last submitted
    // item and the drag field becomes that item below.
    const bool label_hovered = ImGui::IsItemHovered();
    // A row without help text, such as the overtravel row, shows no tooltip; with a picture the
    // help becomes an illustrated tooltip instead of plain text.
    if (label_hovered && help) {
        if (picture) {
            ImGui::BeginTooltip();
            help_image(*picture, tr(help));
            ImGui::EndTooltip();
        } else {
            ImGui::SetTooltip("%s", ui_text(help).c_str());
        }
    }
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The "###" prefix keeps the label invisible and the widget's identity fixed to id. Equal
    // limits of 0 switch ImGui's clamping off, so the row imposes no range; dragging moves the
    // value by 0.1 per pixel.
    row.changed = ImGui::DragFloat((std::string("###") + id).c_str(), &value, 0.1f, 0.0f, 0.0f, "%.2f");
    gui::note_item(id);
    // Focus counts as well as hovering, so the diagram keeps its emphasis while a value is typed
    // and the mouse is elsewhere.
    row.active = label_hovered || ImGui::IsItemHovered() || ImGui::IsItemActive() || ImGui::IsItemFocused();
    return row;
}

ParameterRequests parameter_rows(AppStateRes& state) {
    ParameterRequests out;
    AppParams& p = state.params;
    // EndTable may only be called when BeginTable returned true, hence the early return before
    // anything is pushed.
    if (!ImGui::BeginTable("###parameter_grid", 2, ImGuiTableFlags_SizingStretchProp)) return out;
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {4.0f, 2.5f});
    const RowResult stylus = parameter_row("Stylus yarıçapı (mm)", "param_stylus_r", p.stylus_r,
                                           "Prob ucundaki stylinin yarıçapı (r). Makine kütüphanesindeki prob ucu seçiminden gelir.",
                                           HelpImage::Stylus);
    const RowResult approach = parameter_row("Yaklaşma mesafesi (mm)", "param_approach", p.approach,
                                             "Yaklaşma noktası ile temas arasındaki arama mesafesi; prob bu yolu ölçüm "
                                             "ilerlemesiyle gider.",
                                             HelpImage::SearchZ);
    const RowResult retract = parameter_row("Geri çekme (mm)", "param_retract", p.retract,
                                            "Temas alındıktan sonra probun geri çekildiği mesafe.", HelpImage::Retract);
    const RowResult overtravel = parameter_row("Aşırı gidiş (mm)", "param_overtravel", p.overtravel, nullptr);
    // The label cell of this row stays empty so that the automatic button sits under the
    // overtravel field.
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TableNextColumn();
    const float suggestion = auto_overtravel(state);
    bool auto_clicked = false;
    {
        // The label is rounded to one decimal but the click stores the full suggestion: 1.24 is
        // offered as 1.2 and then appears as 1.24 in the field.
        auto_clicked = ImGui::Button(ui_label(fmt::format("Oto: {:.1f} mm", suggestion), "param_auto_overtravel").c_str());
        gui::note_item("param_auto_overtravel");
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s", ui_text("Projedeki en büyük pay + 4×tolerans (en az 1, en çok 5 mm): yüzey beklenenden "
                                            "uzakta olsa da prob tetiklenir. Prob temasta durduğu için fazlası zararsızdır.")
                                        .c_str());
        }
    }
    // The overtravel field has already been drawn in this frame, so it shows the new value from
    // the next frame on; the diagram, drawn later, shows it at once.
    if (auto_clicked) p.overtravel = suggestion;
    const RowResult rapid = parameter_row("Hızlı F (mm/dk)", "param_rapid_f", p.rapid_f,
                                          "Güvenli Z ve yaklaşma noktasına kadar olan hızlı hareketlerin ilerlemesi.",
                                          HelpImage::FeedFast);
    const RowResult probe = parameter_row("Prob F (mm/dk)", "param_probe_f", p.probe_f,
                                          "Yaklaşma noktasından temasa kadar olan ölçüm hareketinin ilerlemesi (MEAS / G31 / "
                                          "TCH PROBE).",
                                          HelpImage::FeedSlow);
    ImGui::PopStyleVar();
    ImGui::EndTable();
    // A click on the automatic button counts as a change even when the value was already the
    // suggested one.
    out.changed = stylus.changed || approach.changed || retract.changed || overtravel.changed || auto_clicked ||
                  rapid.changed || probe.changed;
    // Several rows can be active at once, for example one focused and another hovered, and the
    // first in this order wins: focus in retract with the mouse over overtravel gives 2. The
    // stylus and feed rows have no line in the diagram and leave it at 0.
    out.active_dimension = approach.active ? 1 : retract.active ? 2 : overtravel.active ? 3 : 0;
    return out;
}

// Read-only lines; their texts are built from the state again on each draw, so they follow a
// change of machine without any refresh.
void machine_lines(const AppStateRes& state) {
    ImGui::Dummy({0.0f, 6.0f});
    colored_label("Prob takımı:", 11.0f, text_color());
    ImGui::PushStyleColor(ImGuiCol_Text, weak_text_color());
    ImGui::TextWrapped("%s", ui_text(probe_tool_line(state)).c_str());
    ImGui::PopStyleColor();
    ImGui::Dummy({0.0f, 4.0f});
    colored_label("Değişken tabanı:", 11.0f, text_color());
    ImGui::PushStyleColor(ImGuiCol_Text, weak_text_color());
    ImGui::TextWrapped("%s", ui_text(variable_base_line(state)).c_str());
    ImGui::PopStyleColor();
}

// The font is held by a scoped object and ends with the function, while the pushed colour has to
// be popped by hand.
void wrapped_weak(const char* turkish) {
    ShellFont font(gui::FontFace::Proportional, 12.5f);
    ImGui::PushStyleColor(ImGuiCol_Text, weak_text_color());
    ImGui::TextWrapped("%s", ui_text(turkish).c_str());
    ImGui::PopStyleColor();
}

void spaced_separator(float before, float after) {
    ImGui::Dummy({0.0f, before});
    ImGui::Separator();
    ImGui::Dummy({0.0f, after});
}

} // namespace

// A fixed sketch, not to scale: the approach line is 36 pixels long (y 26 to 62), the retract 22
// and the overtravel 12, whatever the parameters are. Only the numbers beside them and the
// emphasis change; active_dimension is 1 for approach, 2 for retract, 3 for overtravel and 0 for
// none.
void probing_diagram(const AppStateRes& state, std::uint8_t active_dimension) {
    const ImVec2 size{236.0f, 100.0f};
    const ImVec2 o = ImGui::GetCursorScreenPos();
    // Reserves the drawing's area in the layout, since draw list calls do not move the cursor. The
    // origin is taken before it because the cursor then moves below the area.
    ImGui::InvisibleButton("###probing_diagram", size);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(o, {o.x + size.x, o.y + size.y}, true);
    const ImU32 w = weak_text_color();
    const ImU32 a = gui::to_packed(current_accent_color());
    const auto at = [&](float x, float y) { return ImVec2{o.x + x, o.y + y}; };
    const auto thick = [&](std::uint8_t dim) { return dim == active_dimension ? 3.5f : 1.5f; };
    draw->AddLine(at(8, 62), at(104, 62), w, 1.5f);
    // Twelve slanted strokes hatch the material under the surface line; the last runs from x 96 to
    // 102 and so stays within the line's end at 104.
    for (int k = 0; k < 12; ++k) draw->AddLine(at(8.0f + 8.0f * k, 62), at(14.0f + 8.0f * k, 69), w, 1.0f);
    draw->AddLine(at(46, 6), at(46, 26), w, 1.0f);
    draw->AddCircle(at(46, 26), 3.0f, a, 0, 1.5f);
    draw->AddLine(at(46, 26), at(46, 62), a, thick(1));
    draw->AddLine(at(46, 62), at(46, 74), red, thick(3));
    draw->AddCircleFilled(at(46, 62), 3.0f, red);
    // The retract is drawn 14 pixels to the right of the approach, as both run along the same axis
    // and would otherwise cover each other.
    draw->AddLine(at(46, 62), at(60, 62), green, 1.0f);
    draw->AddLine(at(60, 62), at(60, 40), green, thick(2));
    draw->AddCircle(at(60, 40), 3.0f, green, 0, 1.5f);
    ShellFont font(gui::FontFace::Proportional, 10.0f);
    const auto text = [&](float x, float y, const std::string& turkish, ImU32 colour) {
        const std::string shown = ui_text(turkish);
        // y is the middle of the text line, so half the text height is subtracted to centre each
        // value on its height in the sketch.
        const float half = ImGui::CalcTextSize(shown.c_str()).y * 0.5f;
        draw->AddText(at(x, y - half), colour, shown.c_str());
    };
    const AppParams& p = state.params;
    text(116, 26, fmt::format("yaklaşma {:.1f}", p.approach), active_dimension == 1 ? a : w);
    text(116, 40, fmt::format("geri çekme {:.1f}", p.retract), active_dimension == 2 ? green : w);
    text(116, 70, fmt::format("aşırı gidiş {:.1f}", p.overtravel), active_dimension == 3 ? red : w);
    // Has to end before the caption, which lies below the clipped area in the same window and
    // would be cut off.
    draw->PopClipRect();
    // The caption wraps under the drawing: in English and German it is longer than the drawing is wide.
    ImGui::PushStyleColor(ImGuiCol_Text, w);
    // The wrap position is taken before the indent, so the caption ends at the drawing's right
    // edge and has 228 of its 236 pixels to use.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + size.x);
    ImGui::Indent(8.0f);
    ImGui::TextWrapped("%s", ui_text("temas = nominal yüzey (prob temasta durur)").c_str());
    ImGui::Unindent(8.0f);
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

ParameterRequests parameters_panel(AppStateRes& state) {
    section_title("PARAMETRELER");
    ParameterRequests out = parameter_rows(state);
    probing_diagram(state, out.active_dimension);
    machine_lines(state);
    spaced_separator(10.0f, 6.0f);
    wrapped_weak("Düzlem çevirme » \"+ Yeni Dal\" (5 Eksen); rapor/şablonlar » Makine Kütüphanesi");
    spaced_separator(12.0f, 6.0f);
    // The flag is only read here; edits in the rows are reported through the result, and the
    // program text stays as it is until regeneration is requested.
    if (state.params_changed) {
        ShellFont font(gui::FontFace::Bold, 12.5f);
        ImGui::PushStyleColor(ImGuiCol_Text, readable_text_color(gui::to_packed(current_accent_color())));
        ImGui::TextWrapped("%s", ui_text("⚠ Parametreler değişti — kod henüz güncellenmedi").c_str());
        ImGui::PopStyleColor();
        ImGui::Dummy({0.0f, 4.0f});
    }
    // The button only sets the request for this frame. Dropping the saved edit and storing the new
    // program is left to whoever acts on it.
    out.regenerate = filled_button("🔄  Kodu Yeniden Üret", "regenerate_code",
                                   accent_fill({ImGui::GetContentRegionAvail().x, 32.0f}, 12.0f),
                                   "Parametreleri uygulayıp programı baştan üretir — elle yaptığınız düzenlemeler kaybolur");
    ImGui::Dummy({0.0f, 4.0f});
    wrapped_weak("Elle yaptığınız düzenlemeler korunur;\nsadece bu butona basınca kod baştan\nüretilir.");
    return out;
}

ParameterRequests parameters_column(AppStateRes& state, float body_height) {
    ParameterRequests out;
    // The height keeps 10 pixels free but never falls below 40: a body of 500 gives 490, one of 30
    // gives 40. The lower bound matters because ImGui reads zero or negative child sizes as
    // relative to the remaining space.
    if (ImGui::BeginChild("###code_parameters", {250.0f, std::max(body_height - 10.0f, 40.0f)}, false)) {
        out = parameters_panel(state);
    }
    // Unlike EndTable, EndChild is required even when BeginChild returned false; in that case the
    // untouched default requests are returned.
    ImGui::EndChild();
    return out;
}
