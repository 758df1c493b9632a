/*
 * Draws a one-item floating bar just above the navigation toolbar and picks its content afresh
 * each frame from two recorder flags. Encoding wins over recording and shows plain text, so no
 * click here can start or stop a recording meanwhile. While recording, a red button shows the
 * frame count and requests the stop; otherwise a button starts a recording.
 */
#include "ui/viewport/gif_button.h"

#include "platform/gui/item_log.h"
#include "recorder/gif_recorder.h"
#include "ui/shell/message_surfaces.h"
#include "ui/shell/widgets.h"
#include "ui/viewport/nav_toolbar.h"
#include "ui/viewport/status_hint.h"

#include <fmt/format.h>
#include <imgui.h>

void draw_viewport_gif_button(GifRecorder& recorder, const ViewportRect& viewport) {
    // Over the toolbar's left end, clear of the status hint beside or above the toolbar.
    const ViewportOverlayLayout layout = viewport_overlay_layout(viewport.left, viewport.top, viewport.right, viewport.bottom);
    // Pivot (0, 1) pins the bar's bottom left corner, so it grows upward and stays 6 points above
    // the toolbar whatever its height.
    if (begin_viewport_bar("###velmorandix_gif_button", {layout.nav_left, layout.nav_top - 6.0f}, {0.0f, 1.0f})) {
        if (recorder.encoding) {
            ImGui::Dummy({0, 4});
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(92, 103, 121, 255));
            ImGui::TextUnformatted(ui_text("GIF kodlanıyor…").c_str());
            ImGui::PopStyleColor();
            gui::note_item("viewport_gif_encoding");
        } else if (recorder.recording) {
            ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(224, 90, 78, 255));
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(238, 110, 98, 255));
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
            const std::string text = fmt::format("■ Kaydı bitir ({} kare)", gif_frame_count(*recorder.frame_list));
            if (ImGui::Button(ui_label(text, "viewport_gif").c_str(), {0, 26})) request_gif_stop(recorder);
            // The three colours are popped before the tooltip is made, which would otherwise
            // inherit the button's white text.
            ImGui::PopStyleColor(3);
            gui::note_item("viewport_gif");
            hover_text("Kaydı durdurur ve GIF dosyasının yerini sorar.");
        } else {
            if (ImGui::Button(ui_label("● GIF", "viewport_gif").c_str(), {0, 26})) start_gif_recording(recorder);
            gui::note_item("viewport_gif");
            hover_text("Görünümü animasyonlu GIF olarak kaydet (pencerenin görüntüsü, ~20 kare/sn, en çok 30 sn); "
                       "'Kaydı bitir' dosyanın yerini sorar.");
        }
    }
    ImGui::End();
}
