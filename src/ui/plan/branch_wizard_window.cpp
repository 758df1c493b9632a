/*
 * Draws the wizard inside the new-branch window: the purpose cards first, then the axis count or
 * the work-offset choices, and the frame rows when five axes are set. The selections live in
 * AppStateRes; each section reads them while drawing and passes clicks to the choose and pick
 * functions, so nothing is remembered here between frames. Sections run from top to bottom on the
 * live state, which means a click in an upper one can already decide what is drawn below it.
 * Closing is merely reported through done, and confirming is left to the window around it.
 */
#include "app/app_state.h"
#include "nc_lang/nc_words.h"
#include "plan/wcs_branch_rules.h"
#include "plan/wcs_method_choice.h"
#include "plan_ops/branch_wizard.h"
#include "platform/gui/color32.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/plan/new_branch_window.h"
#include "ui/plan/purpose_icons.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

// Shared by the small labels, the card descriptions and the wrapped explanations, so secondary
// text has one size.
constexpr float kSmallText = 12.5f;

// Expects text that is already translated. Passing begin and end means the view need not be
// null-terminated.
void small_label(std::string_view text, ImU32 colour) {
    ShellFont font(gui::FontFace::Proportional, kSmallText);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

// Blends each channel linearly, alpha included: t = 0 gives a, t = 1 gives b. Channels of 0.2 and
// 1.0 at t = 0.12 give 0.296. t is not clamped here.
ImU32 mix(ImU32 a, ImU32 b, float t) {
    const ImVec4 x = ImGui::ColorConvertU32ToFloat4(a);
    const ImVec4 y = ImGui::ColorConvertU32ToFloat4(b);
    return ImGui::ColorConvertFloat4ToU32(
        {x.x + (y.x - x.x) * t, x.y + (y.y - x.y) * t, x.z + (y.z - x.z) * t, x.w + (y.w - x.w) * t});
}

// Halves the alpha and leaves the colour channels alone, so the background shows through.
ImU32 half_strength(ImU32 c) {
    ImVec4 v = ImGui::ColorConvertU32ToFloat4(c);
    v.w *= 0.5f;
    return ImGui::ColorConvertFloat4ToU32(v);
}

// Places the next button beside the last one when it fits in the row, else on a new line.
void wrap_after(bool first, float next_width) {
    // The first button has no neighbour in its row; without this test it would be measured against
    // whatever item came before, such as the heading.
    if (first) return;
    // Relies on the previous button still being ImGui's last item. If that ends at x = 300, with a
    // spacing of 8 and a next width of 60, the row has to reach 368; otherwise SameLine is skipped
    // and ImGui starts a new line.
    const float right = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + next_width;
    if (right <= ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x) ImGui::SameLine();
}

// Takes the untranslated label and measures its translation, since that is what the button shows.
// The padding counts once for each side.
float button_width(std::string_view turkish) {
    return ImGui::CalcTextSize(ui_text(turkish).c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

// The key is what the state stores and what selects the icon; title and description are Turkish
// source texts that are translated when drawn.
struct Purpose {
    std::string_view key;
    std::string_view title;
    std::string_view description;
};

// The array order is the order on screen. The key "wcs" is also compared literally in
// branch_wizard, so renaming it here alone would hide the work-offset section.
constexpr std::array<Purpose, 3> kPurposes{{
    {"measure", "Ölçme", "Noktalar ölçülür, sonuçlar makine değişkenlerine kaydedilir; istenirse rapor yazılır."},
    {"wcs", "WCS Belirleme", "Dokunuşlar parça sıfırını (G54..G59 / PN) yazar; kullanılan araç yöntemi belirler."},
    {"distance", "Mesafe Ölçümü", "İki nokta ya da özellik arasındaki mesafe; makinede gerçek dokunuştan hesaplanır."},
}};

// One purpose card: a clickable box with a header strip, the title and the description.
bool purpose_card(const Purpose& purpose, bool selected, ImU32 text_colour) {
    // An available width of 600 is cut to 420, and one of 200 is raised to 260. The height is
    // fixed, so a long description does not make the card grow.
    const float width = std::clamp(ImGui::GetContentRegionAvail().x, 260.0f, 420.0f);
    const ImVec2 size{width, 84.0f};
    // This one item takes the space and the clicks; the visible card is then painted over its
    // rectangle through the draw list, which does not move the layout cursor.
    const bool clicked = ImGui::InvisibleButton(("###purpose_" + std::string(purpose.key)).c_str(), size);
    if (gui::current_context()) gui::note_item(ui_text(purpose.title));
    // A card scrolled out of view skips the painting. Its item is already submitted by then, so
    // the scroll height does not change.
    if (!ImGui::IsItemVisible()) return clicked;
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 accent = gui::to_packed(current_accent_color());
    const ImU32 weak = weak_text_color();
    const ImU32 body = ImGui::GetColorU32(ImGuiCol_FrameBg);
    draw->AddRectFilled(a, b, body, 6.0f);
    // Just the top corners are rounded, so the strip meets the card body with a straight edge.
    // Unselected cards get the body colour shifted 12 percent towards the text colour.
    draw->AddRectFilled(a, {b.x, a.y + 22.0f}, selected ? accent : mix(body, text_colour, 0.12f), 6.0f,
                        ImDrawFlags_RoundCornersTop);
    // The border comes after both fills, or they would cover it. Selection shows as a thicker
    // accent line; hovering moves the thin line halfway to the accent.
    if (selected) draw->AddRect(a, b, accent, 6.0f, 0, 2.0f);
    else draw->AddRect(a, b, hovered ? mix(weak, accent, 0.5f) : half_strength(weak), 6.0f, 0, 1.0f);
    {
        ShellFont font(gui::FontFace::Bold, 13.0f);
        const ImU32 ink = selected ? gui::to_packed(label_on_accent(current_accent_color())) : text_colour;
        // Centres the title in the strip: at a font size of 13 it starts 4.5 below the top.
        const float y = a.y + (22.0f - ImGui::GetFontSize()) * 0.5f;
        draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), {a.x + 10.0f, y}, ink, ui_text(purpose.title).c_str());
    }
    paint_purpose_icon(*draw, purpose.key, a.x + 33.0f, a.y + 52.0f, selected ? accent : text_colour, weak);
    {
        ShellFont font(gui::FontFace::Proportional, kSmallText);
        // The text starts 66 from the left and stops 8 before the right edge, which leaves 346 on
        // a card 420 wide and 186 on one 260 wide. The lower limit matters because ImGui reads a
        // wrap width of 0 as no wrapping.
        const float wrap = std::max(b.x - 8.0f - (a.x + 66.0f), 1.0f);
        draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), {a.x + 66.0f, a.y + 28.0f}, text_colour,
                      ui_text(purpose.description).c_str(), nullptr, wrap);
    }
    return clicked;
}

void purpose_section(AppStateRes& state, ImU32 text_colour) {
    section_title("NE YAPMAK İSTİYORSUN?");
    for (const Purpose& purpose : kPurposes) {
        // The selection is compared anew for each card, so after a click the cards already drawn
        // keep their old look until the next frame.
        if (purpose_card(purpose, state.new_branch_purpose == purpose.key, text_colour))
            choose_branch_purpose(state, purpose.key);
    }
    ImGui::Dummy({0.0f, 10.0f});
}

// The mode is stored as text, "3" or "5"; with any other value neither button is highlighted.
void axis_count_row(AppStateRes& state) {
    section_title("KAÇ EKSEN?");
    if (accent_button("3 Eksen", "axis_3", state.new_branch_axis_mode == "3")) choose_axis_mode(state, "3");
    hover_text("Standart — bugünkü gibi çalışır, frame gerekmez.");
    ImGui::SameLine();
    if (accent_button("5 Eksen", "axis_5", state.new_branch_axis_mode == "5")) choose_axis_mode(state, "5");
    hover_text("Elle bir frame (düzlem) işaretlenir; bu dalda dokunulan HER nokta o frame'e göre prob edilir.");
    ImGui::Dummy({0.0f, 10.0f});
}

void frame_mode_row(AppStateRes& state, ImU32 text_colour) {
    section_title("DÜZLEM ÇEVİRME (KOD ÇIKIŞI)");
    bool first = true;
    // The choices depend on the active control. The result goes to state.params rather than to a
    // new_branch field, so it is not limited to the branch being created.
    for (const FrameModeChoice& choice : frame_mode_choices(active_control(state))) {
        wrap_after(first, button_width(choice.label));
        first = false;
        const std::string id = "frame_mode_" + std::string(choice.value);
        if (accent_button(choice.label, id, state.params.frame_mode == choice.value))
            choose_frame_mode(state, choice.value);
        hover_text(choice.hover);
    }
    small_label(ui_text("Bu seçim proje geneli kod çıkışını belirler (OTO-TANI ile algılanan eğik delikler dahil)."),
                text_colour);
}

// The picked frame in a dark box: the content goes on the front channel, the box behind it once its
// size is known.
void frame_summary(const PickFrame& frame) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The split must be closed by ChannelsMerge below, and nothing drawn in between may split the
    // same list again.
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({top.x + 10.0f, top.y + 8.0f});
    // Grouping makes the title and both lines one item, so GetItemRectMax afterwards covers them
    // all. With top at (100, 100) and content of 200 by 50, the group ends at (310, 158) and the
    // padded box at (320, 166).
    ImGui::BeginGroup();
    {
        ShellFont font(gui::FontFace::Bold, 12.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(77, 208, 199, 255));
        ImGui::TextUnformatted(ui_text("Frame hazır").c_str());
        ImGui::PopStyleColor();
    }
    const ImU32 grey = IM_COL32(150, 165, 190, 255);
    const Vec3& p = frame.origin;
    const Vec3& n = frame.axis;
    small_label(ui_text(fmt::format("Pivot:  X{:.3f}  Y{:.3f}  Z{:.3f}", p.x, p.y, p.z)), grey);
    small_label(ui_text(fmt::format("Eksen:  X{:.3f}  Y{:.3f}  Z{:.3f}", n.x, n.y, n.z)), grey);
    ImGui::EndGroup();
    const ImVec2 bottom{ImGui::GetItemRectMax().x + 10.0f, ImGui::GetItemRectMax().y + 8.0f};
    draw->ChannelsSetCurrent(0);
    draw->AddRectFilled(top, bottom, IM_COL32(20, 35, 50, 255), 6.0f);
    draw->ChannelsMerge();
    // Moving the cursor by itself does not reserve space, so the Dummy submits the box's full
    // width and adds half a spacing below it.
    ImGui::SetCursorScreenPos({top.x, bottom.y});
    ImGui::Dummy({bottom.x - top.x, ImGui::GetStyle().ItemSpacing.y * 0.5f});
}

void frame_section(AppStateRes& state, ImU32 text_colour) {
    ImGui::Dummy({0.0f, 10.0f});
    section_title("FRAME (MODELDE 3 NOKTA)");
    // A stored frame is shown with the option to pick again; without one, the pick button and the
    // count of pending points appear. The button is highlighted while the frame pick mode is
    // active.
    if (state.new_branch_frame) {
        frame_summary(*state.new_branch_frame);
        const bool again = ImGui::Button(ui_label("↺ Yeniden Seç", "frame_again").c_str());
        if (gui::current_context()) gui::note_item(ui_text("↺ Yeniden Seç"));
        // Acted on after the summary is drawn, because restarting the pick may change the frame
        // that the summary reads by reference.
        if (again) restart_frame_pick(state);
    } else {
        if (accent_button("📍 Modelde 3 nokta tıkla", "frame_pick", state.pick_mode == PickMode::Frame))
            start_frame_pick(state);
        small_label(ui_text(fmt::format("{}/3 nokta seçildi", state.pending_picks.size())), text_colour);
    }
    ImGui::Dummy({0.0f, 10.0f});
}

void extended_offset_row(AppStateRes& state) {
    // Splits the stored register text into a flag and a P number, so the button and the field both
    // start from the same value.
    const ExtendedOffset current = extended_offset_of(state.new_branch_wcs_register);
    if (accent_button("G54.1 P", "wcs_extended", current.extended)) choose_extended_offset(state, current.number);
    hover_text("Genişletilmiş iş sıfırı G54.1 P1..P300 (P1-48 #7001.., üstü #14001.. makro bloğu); P numarasını "
               "yandan seçin");
    ImGui::SameLine();
    int number = static_cast<int>(current.number);
    ImGui::SetNextItemWidth(90.0f);
    // A changed number is stored only while the extended offset is selected; until then the field
    // is refilled from the state each frame. The clamp runs before the cast, so a negative number
    // could not wrap into a huge unsigned one.
    if (ImGui::DragInt("###wcs_extended_number", &number, 0.25f, 1, 300, "%d", ImGuiSliderFlags_AlwaysClamp) &&
        current.extended)
        choose_extended_offset(state, static_cast<std::uint32_t>(std::clamp(number, 1, 300)));
}

// The method the branch finds its zero with: left to what is measured until one is chosen.
void method_row(AppStateRes& state, ImU32 text_colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour);
    ImGui::TextUnformatted(ui_text("Yöntem:").c_str());
    ImGui::PopStyleColor();
    const bool chosen = is_chosen_wcs_method(state.new_branch_wcs_method);
    if (!chosen) {
        wrapped_text("(seçilmezse ölçülene göre: yukarıdaki ölçümler yöntemi belirler)", kSmallText, weak_text_color());
    }
    // An empty optional stands for no explicit method, and the button is lit in exactly that case.
    if (accent_button("Ölçülene göre", "wcs_method_auto", !chosen))
        choose_wcs_method(state, std::nullopt);
    hover_text("Yöntemi dalın ölçümü belirler; ölçüm değişince yöntem de değişir.");
    for (std::string_view method : chosen_wcs_methods) {
        const std::string_view label = wcs_method_label(method);
        // No flag for the first button is needed as in wrap_after, because the automatic button
        // always precedes this loop.
        same_line_if_fits(button_width(label));
        const bool selected = state.new_branch_wcs_method == method;
        if (accent_button(label, "wcs_method_" + std::string(method), selected)) choose_wcs_method(state, method);
    }
}

void work_offset_section(AppStateRes& state, ImU32 text_colour) {
    section_title("WCS BELİRLEME");
    const ImU32 weak = weak_text_color();
    // The explanations wrap at the window's width: the translations run longer than the Turkish.
    wrapped_text("Onayla'dan sonra araç çubuğundan ölçün — yöntem seçilmezse ölçülene göre belirlenir:", kSmallText,
                 text_colour);
    // Each bullet is wrapped by its own call, so a long one continues on a new line without
    // running into the next.
    for (std::string_view line : {
             "• NOKTA ×1: tek nokta;  ×2 (X ve Y yüzeyi): köşe 2 eksen;  ×3 (X, Y, Z): köşe 3 eksen",
             "• NOKTA karşılıklı ×2 (X-/X+): o eksenin ortası;  ×4 (X-/X+/Y-/Y+): X ve Y merkezi",
             "• DAİRE-İÇ / DAİRE-DIŞ: delik / pim merkezi (3 dokunuştan)",
             "• GENİŞLİK (İç / Dış): karşılıklı iki duvarın ortası",
         })
        wrapped_text(line, kSmallText, weak);
    ImGui::Dummy({0.0f, 6.0f});
    method_row(state, text_colour);
    ImGui::Dummy({0.0f, 6.0f});

    // Which axes the branch writes; none is highlighted while they are left to the method.
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour);
    ImGui::TextUnformatted(ui_text("Hangi eksenler yazılsın:").c_str());
    ImGui::PopStyleColor();
    if (!state.new_branch_axes_chosen) {
        wrapped_text("(seçilmezse ölçülene göre: tek nokta = dokunduğu eksen, delik/pim/köşe = XY, genişlik = o eksen)", kSmallText, weak);
    }
    bool first = true;
    for (std::string_view axes : {"X", "Y", "Z", "XY", "XZ", "YZ", "XYZ"}) {
        wrap_after(first, button_width(axes));
        first = false;
        // Both tests are needed: new_branch_wcs_axes may hold a value that was not picked by hand,
        // and it must not light a button then.
        const bool selected = state.new_branch_axes_chosen && state.new_branch_wcs_axes == axes;
        if (accent_button(axes, "wcs_axes_" + std::string(axes), selected)) choose_written_axes(state, axes);
    }
    ImGui::Dummy({0.0f, 6.0f});

    ImGui::PushStyleColor(ImGuiCol_Text, text_colour);
    ImGui::TextUnformatted(ui_text("Makine sıfırı:").c_str());
    ImGui::PopStyleColor();
    const std::string_view control = active_control(state);
    // Reset for the second row of buttons; otherwise G54 could be placed beside the heading text.
    first = true;
    for (std::string_view wcs_register : {"G54", "G55", "G56", "G57", "G58", "G59"}) {
        // The caption varies with the control, while the id and the stored value keep the G name,
        // so comparisons do not depend on the caption.
        const std::string label = wcs_register_label(control, wcs_register);
        wrap_after(first, button_width(label));
        first = false;
        if (accent_button(label, "wcs_register_" + std::string(wcs_register),
                          state.new_branch_wcs_register == wcs_register))
            choose_wcs_register(state, wcs_register);
    }
    // Drawn after the register buttons and for this control alone.
    if (control == "fanuc") extended_offset_row(state);
    ImGui::Dummy({0.0f, 10.0f});
}

} // namespace

void branch_wizard(AppStateRes& state, bool& done, ImU32 text_colour) {
    if (window_close_button()) done = true;
    purpose_section(state, text_colour);
    // Tested after the purpose cards have handled their clicks, so choosing another purpose can
    // swap this row for the work-offset section in the same frame.
    if (state.new_branch_purpose != "wcs") axis_count_row(state);
    // Likewise read after the axis buttons, so the frame rows can appear as soon as five axes are
    // clicked.
    if (state.new_branch_axis_mode == "5") {
        frame_mode_row(state, text_colour);
        frame_section(state, text_colour);
    }
    if (state.new_branch_purpose == "wcs") work_offset_section(state, text_colour);
}
