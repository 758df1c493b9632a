/*
 * Draws three ImGui surfaces afresh on every call: a log list with a clear button, a notice that
 * fades out, and a hint box. Their wording arrives in Turkish and goes through ui_text or ui_label
 * just before it is shown. The two floating boxes are placed from a ViewportRect, take no input
 * and size themselves to their wrapped text. Colours and style values live on ImGui stacks shared
 * by the whole frame, so each function has to pop exactly what it pushed on every path.
 */
#include "ui/shell/message_surfaces.h"

#include "ui/viewport/status_hint.h"

#include "app/app_state.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/gui_fonts.h"
#include "platform/gui/item_log.h"
#include "ui/shell/widgets.h"
#include "ui/viewport/status_hint.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

int scaled(int channel, float f) { return static_cast<int>(std::lround(channel * f)); }

} // namespace

// console_panel casts a LogLevel to this number, so the cases depend on the numeric values of its
// enumerators. Numbers outside 1 to 3 fall back to the plain text colour.
ImU32 log_level_color(unsigned level) {
    switch (level) {
    case 1: return IM_COL32(95, 191, 122, 255);
    case 2: return IM_COL32(235, 160, 50, 255);
    case 3: return IM_COL32(224, 90, 78, 255);
    default: return console_text;
    }
}

void console_panel(AppStateRes& state) {
    {
        ShellFont header(gui::FontFace::MonoBold, 14.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, console_weak_text);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(ui_text("KONSOL").c_str());
        ImGui::PopStyleColor();
    }
    ImGui::SameLine();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {6, 2});
    // Clearing happens before the rows are drawn further down, so the list is already empty in the
    // same frame.
    if (ImGui::SmallButton(ui_label("Temizle", "console_clear").c_str())) state.log.clear();
    gui::note_item(ui_text("Temizle"));
    ImGui::PopStyleVar();
    ImGui::Dummy({0, 3});
    ImGui::Separator();
    ImGui::Dummy({0, 3});
    ImGui::BeginChild("###console_rows", {0, 0}, false);
    {
        ShellFont rows(gui::FontFace::Mono, 12.5f);
        for (const LogEntry& entry : state.log) {
            ImGui::PushStyleColor(ImGuiCol_Text, log_level_color(static_cast<unsigned>(entry.level)));
            const std::string shown = ui_text(entry.text);
            // The text goes in as an argument to "%s", so a percent sign inside a log entry is
            // printed and not read as a format.
            ImGui::TextWrapped("%s", shown.c_str());
            gui::note_item(shown);
            ImGui::PopStyleColor();
        }
    }
    // Stick to the end while the view is at the end, so new entries stay visible.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

void draw_toast(const AppStateRes& state, const ViewportRect& viewport, float reserved_right) {
    // Written as a negated comparison, so a NaN timer hides the toast just as zero or a negative
    // one does.
    if (!state.toast_text || !(state.toast_timer > 0.0f)) return;
    // Full strength until the timer falls below 0.8, then linear: 0.4 left gives 0.5.
    const float fade = std::min(1.0f, state.toast_timer / 0.8f);
    // Accent and text stop fading at 0.35, while the background uses `fade` itself and goes on
    // towards zero.
    const float f = std::max(fade, 0.35f);
    const bool error = state.toast_level == LogLevel::Error;
    const int ar = error ? 224 : 235, ag = error ? 90 : 160, ab = error ? 78 : 50;
    // Alpha is scaled together with the colour. For an error at f = 0.5 this gives (112, 45, 39,
    // 128).
    const ImU32 accent = IM_COL32(scaled(ar, f), scaled(ag, f), scaled(ab, f), scaled(255, f));
    const ImU32 text = IM_COL32(scaled(240, f), scaled(242, f), scaled(246, f), scaled(255, f));
    // The toolkit's colours here are premultiplied; ImGui blends straight alpha, so divide back.
    const auto straight = [](ImU32 c) {
        ImVec4 v = ImGui::ColorConvertU32ToFloat4(c);
        // Undoes the scaling of the colour but keeps the alpha: red 112 over alpha 128 is 0.875,
        // which comes back as 223, close to the original 224. Zero alpha is left alone to avoid
        // dividing by it.
        if (v.w > 0.0f) v = {std::min(v.x / v.w, 1.0f), std::min(v.y / v.w, 1.0f), std::min(v.z / v.w, 1.0f), v.w};
        return ImGui::ColorConvertFloat4ToU32(v);
    };
    const ImU32 background = IM_COL32(22, 24, 30, static_cast<int>(std::lround(250.0f * fade)));

    // Left of the view cube, and never wider than the viewport leaves room for.
    const float right = viewport.right - reserved_right - 14.0f;
    // Takes off a 14-point margin on the left and the 12-point window padding on both sides. With
    // left = 0 and right = 236 that leaves 236 - 14 - 24 = 198, which becomes the content width;
    // from 420 upward the cap below applies. The 160 floor keeps the wrap width from shrinking to
    // nothing or turning negative.
    const float room = std::max(right - (viewport.left + 14.0f) - 2.0f * 12.0f, 160.0f);
    const float content_width = std::min(420.0f, room);
    // The pivot {1, 0} makes this point the window's top right corner, so automatic resizing grows
    // the toast to the left and downwards.
    ImGui::SetNextWindowPos({right, viewport.top + 14.0f}, ImGuiCond_Always, {1.0f, 0.0f});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, background);
    ImGui::PushStyleColor(ImGuiCol_Border, straight(accent));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.5f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 6.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {12, 9});
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                       ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("###velmorandix_toast", nullptr, flags)) {
        {
            // The inner block ends the icon's font before the body font is chosen.
            ShellFont icon(gui::FontFace::Proportional, 16.0f);
            ImGui::PushStyleColor(ImGuiCol_Text, straight(accent));
            ImGui::TextUnformatted(error ? "⛔" : "⚠");
            ImGui::PopStyleColor();
        }
        ImGui::SameLine();
        ShellFont body(gui::FontFace::Bold, 12.5f);
        ImGui::PushStyleColor(ImGuiCol_Text, straight(text));
        // The wrap position is measured from the window's left edge, hence the added padding. The
        // icon shares this width, so the message gets what remains to its right.
        ImGui::PushTextWrapPos(ImGui::GetStyle().WindowPadding.x + content_width);
        const std::string message = ui_text(*state.toast_text);
        const std::string_view shown = toast_message_body(message);
        // The end pointer is passed because a string_view need not end in a null character.
        // `message` stays a named local so that its characters outlive this call.
        ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    }
    // ImGui wants End even when Begin returned false, so it stands outside the if.
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
}

void hint_label(std::string_view turkish_hint, const ViewportRect& viewport, std::string_view turkish_second_line) {
    const ViewportOverlayLayout layout = viewport_overlay_layout(viewport.left, viewport.top, viewport.right, viewport.bottom);
    {
        // Left out where the viewport has no room for it: it would run under the top bar.
        ShellFont f(gui::FontFace::Proportional, 12.5f);
        const std::string first = ui_text(turkish_hint), second = ui_text(turkish_second_line);
        // Measures with the same font and wrap width as the drawing below; the two must stay in
        // step or the room check is wrong. The 10 is the vertical window padding, twice 5. Texts
        // 15 and 30 high with a spacing of 4 come to 10 + 15 + 4 + 30 = 59.
        float height = 10.0f + ImGui::CalcTextSize(first.c_str(), nullptr, false, layout.hint_max_width).y;
        if (!second.empty()) height += ImGui::GetStyle().ItemSpacing.y + ImGui::CalcTextSize(second.c_str(), nullptr, false, layout.hint_max_width).y;
        // Returns before anything is pushed or begun, so there is nothing to undo here.
        if (height > layout.hint_max_height) return;
    }
    // The pivot {0, 1} pins the bottom left corner, so a second line makes the box grow upwards.
    ImGui::SetNextWindowPos({layout.hint_left, layout.hint_bottom}, ImGuiCond_Always, {0.0f, 1.0f});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(18, 21, 29, 215));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 6.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {10, 5});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                       ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (ImGui::Begin("###velmorandix_hint", nullptr, flags)) {
        ShellFont f(gui::FontFace::Proportional, 12.5f);
        const float max_width = layout.hint_max_width;
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(225, 230, 240, 255));
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + max_width);
        ImGui::TextUnformatted(ui_text(turkish_hint).c_str());
        ImGui::PopStyleColor();
        if (!turkish_second_line.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(170, 180, 198, 255));
            ImGui::TextUnformatted(ui_text(turkish_second_line).c_str());
            ImGui::PopStyleColor();
        }
        ImGui::PopTextWrapPos();
    }
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
}
