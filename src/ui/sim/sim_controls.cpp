/*
 * Draws the rows of the simulation window with Dear ImGui. Most controls apply a click at once, to
 * the caller's flag, the recorder or the Simulation; the two list functions return what was
 * clicked instead, and the caller does the seek. Filled buttons and labels go through shared
 * helpers that show translated text but note an id or the Turkish text for the test harness. The
 * width functions repeat the fonts, texts and branches of the controls they measure, because the
 * window plans its layout with them, so each pair must change together.
 */
#include "ui/sim/sim_controls.h"

#include "app/app_state.h"
#include "i18n/translate.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "recorder/gif_recorder.h"
#include "sim/playback.h"
#include "ui/shell/theme.h"
#include "ui/shell/widgets.h"
#include "ui/sim/sim_texts.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <string>

namespace {

ImU32 packed(gui::Color32 c) { return gui::to_packed(c); }

// The sum is made in int and capped before it narrows to a byte, so a bright channel stays at 255
// instead of wrapping: 235 + 40 gives 255. Alpha is kept.
gui::Color32 lighter(gui::Color32 c, int by) {
    const auto up = [by](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255, v + by)); };
    return {up(c.r), up(c.g), up(c.b), c.a};
}

// A filled button with strong text; true when clicked. Noted for the test harness under its text.
bool filled_button(const std::string& turkish, const char* id, gui::Color32 fill, gui::Color32 ink, ImVec2 min_size,
                   const char* turkish_hover = nullptr) {
    ImGui::PushStyleColor(ImGuiCol_Button, packed(fill));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, packed(lighter(fill, 24)));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, packed(lighter(fill, 40)));
    ImGui::PushStyleColor(ImGuiCol_Text, readable_on(packed(ink), packed(fill)));
    bool clicked = false;
    {
        // The font's scope covers both the measuring and the button, so the size fits the bold
        // text; it ends before the hover text is handled.
        ShellFont font(gui::FontFace::Bold, 13.0f);
        const std::string label = ui_label(turkish, id);
        const ImVec2 text = ImGui::CalcTextSize(label.c_str(), nullptr, true);
        const ImVec2 pad = ImGui::GetStyle().FramePadding;
        // min_size is a floor, not a fixed size: {0, 0} gives the text plus padding, and a longer
        // translation widens the button instead of being clipped.
        clicked = ImGui::Button(label.c_str(), {std::max(min_size.x, text.x + 2 * pad.x), std::max(min_size.y, text.y + 2 * pad.y)});
    }
    gui::note_item(id);
    if (turkish_hover) hover_text(turkish_hover);
    ImGui::PopStyleColor(4);
    return clicked;
}

} // namespace

void sim_label(const std::string& turkish, float size, gui::Color32 color, bool strong) {
    sim_translated_label(ui_text(turkish), turkish, size, color, strong);
}

void sim_translated_label(const std::string& shown, const std::string& note, float size, gui::Color32 color,
                          bool strong) {
    // The font is set only when a size or bold is asked for and stays until the function returns;
    // bold with size 0 keeps the current size.
    std::optional<ShellFont> font;
    if (size > 0.0f || strong) font.emplace(strong ? gui::FontFace::Bold : gui::FontFace::Proportional,
                                            size > 0.0f ? size : ImGui::GetFontSize());
    ImGui::PushStyleColor(ImGuiCol_Text, packed(color));
    ImGui::TextUnformatted(shown.c_str());
    ImGui::PopStyleColor();
    gui::note_item(note);
}

void draw_sim_title_row(bool& window_open) {
    ImGui::AlignTextToFramePadding();
    sim_label("⚙ Simülasyon", 14.0f, {225, 230, 240, 255}, true);
    ImGui::SameLine();
    // Only the flag is cleared here; manage_probe sees the closed window and returns the prepared
    // run to Idle.
    if (window_close_button("Simülasyon penceresini kapat — prob kaldırılır, simülasyon sıfırlanır")) window_open = false;
}

void draw_safe_distance_row(float& approach, const SimPalette& palette) {
    ImGui::AlignTextToFramePadding();
    sim_label("Güvenli mesafe:", 0.0f, palette.muted);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(110.0f);
    // The widget edits a copy, so approach is written only when the user changes it, and then
    // within 1 to 200.
    float value = approach;
    if (ImGui::DragFloat("###sim_safe_distance", &value, 0.5f, 1.0f, 200.0f, "%.1f mm", ImGuiSliderFlags_AlwaysClamp)) {
        approach = std::clamp(value, 1.0f, 200.0f);
    }
    gui::note_item("sim_safe_distance");
}

// Must use the font, texts and padding of draw_stop_on_collision_row, since
// playback_controls_height decides from this width whether the GIF control fits beside the switch.
float stop_on_collision_width(bool stop_on_collision) {
    ShellFont font(gui::FontFace::Bold, 13.0f);
    const char* text = stop_on_collision ? "Çarpışmada dur: AÇIK" : "Çarpışmada dur: KAPALI";
    return ImGui::CalcTextSize(ui_text(text).c_str(), nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x;
}

void draw_stop_on_collision_row(bool& stop_on_collision, const SimPalette& palette) {
    const char* text = stop_on_collision ? "Çarpışmada dur: AÇIK" : "Çarpışmada dur: KAPALI";
    if (filled_button(text, "sim_stop_on_collision", stop_on_collision ? palette.error : palette.dark_fill,
                      palette.button_text, {0, 0},
                      "Açıkken her yeni çarpışma olayında oynatma duraklar; prob olay konumunda kalır.")) {
        stop_on_collision = !stop_on_collision;
    }
}

namespace {

// Shared by measuring and drawing, so the growing frame count is in both. It dereferences
// frame_list, which must be set; both callers come here only while recording.
std::string gif_stop_text(GifRecorder& recorder) {
    return fmt::format("■ Kaydı bitir ({} kare)", gif_frame_count(*recorder.frame_list));
}

} // namespace

// Encoding is tested before recording, in the order of draw_gif_control, so the width belongs to
// the control that is drawn. Each state has its own font, and the encoding text gets no frame
// padding because it is not a button.
float gif_control_width(GifRecorder& recorder) {
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    if (recorder.encoding) {
        ShellFont font(gui::FontFace::Proportional, 12.5f);
        return ImGui::CalcTextSize(ui_text("GIF kodlanıyor…").c_str()).x;
    }
    if (recorder.recording) {
        ShellFont font(gui::FontFace::Bold, 13.0f);
        return ImGui::CalcTextSize(ui_text(gif_stop_text(recorder)).c_str(), nullptr, true).x + 2 * pad.x;
    }
    return ImGui::CalcTextSize(ui_text("GIF kaydet").c_str(), nullptr, true).x + 2 * pad.x;
}

void draw_gif_control(GifRecorder& recorder, const SimPalette& palette) {
    if (recorder.encoding) {
        ImGui::AlignTextToFramePadding();
        sim_label("GIF kodlanıyor…", 12.5f, {170, 180, 195, 255});
        return;
    }
    if (recorder.recording) {
        if (filled_button(gif_stop_text(recorder), "sim_gif_stop", palette.error, palette.button_text, {0, 0},
                          "Kaydı durdurur ve GIF dosyasının yerini sorar.")) {
            request_gif_stop(recorder);
        }
        return;
    }
    const bool clicked = ImGui::Button(ui_label("GIF kaydet", "sim_gif_start").c_str());
    gui::note_item("sim_gif_start");
    hover_text("Simülasyonu animasyonlu GIF olarak kaydet (pencerenin görüntüsü, ~20 kare/sn, en çok 30 sn). Oynatmayı "
               "başlatın; bitince 'Kaydı bitir'.");
    if (clicked) start_gif_recording(recorder);
}

std::optional<CollisionEvent> draw_collision_rows(std::span<const CollisionEvent> events, const SimPalette& palette) {
    // Holds a copy of the event, so the caller can seek after the list is closed without a
    // reference into it.
    std::optional<CollisionEvent> chosen;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const CollisionEvent& e = events[i];
        ImGui::PushID(static_cast<int>(i));
        ImGui::AlignTextToFramePadding();
        sim_label(fmt::format("{}.", i + 1), 12.5f, palette.error);
        // "Git" leads the row, so a narrow window wraps the text and never pushes the button away.
        ImGui::SameLine();
        const std::string id = fmt::format("sim_event_go_{}", i);
        if (filled_button("Git", id.c_str(), palette.dark_fill, palette.button_text, {0, 0},
                          "Probu bu olayın konumuna getir (duraklatılmış)")) {
            chosen = e;
        }
        ImGui::SameLine();
        ImGui::PushTextWrapPos(0.0f);
        const std::string turkish = fmt::format("{} · {} · X{:.2f} Y{:.2f} Z{:.2f}", step_kind_name(e.kind),
                                                event_reference(e), e.contact.x, e.contact.y, e.contact.z);
        sim_translated_label(collision_row_text(e), turkish, 12.5f, palette.light_text);
        ImGui::PopTextWrapPos();
        ImGui::PopID();
    }
    return chosen;
}

std::optional<std::size_t> draw_step_rows(std::span<const SimStep> steps, std::uint64_t step_index,
                                          std::span<const std::uint64_t> collision_steps, const SimPalette& palette) {
    std::optional<std::size_t> clicked;
    ImGuiListClipper clipper;
    // The clipper places rows by this height without measuring them, so each row must take exactly
    // this much; draw_step_list scrolls by the same sum.
    clipper.Begin(static_cast<int>(steps.size()), step_row_height + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const auto i = static_cast<std::size_t>(row);
            const SimStep& s = steps[i];
            const bool current = i == step_index;
            const bool collided = std::find(collision_steps.begin(), collision_steps.end(), i) != collision_steps.end();
            const bool exit = s.flow != SimFlow::Normal;
            // The first match wins: a collision outranks the current step, which then shows only
            // by its bold font. When step_index equals the step count no row is current, and all
            // but the collided ones are muted.
            const gui::Color32 color = collided ? palette.error
                                       : current ? palette.accent
                                       : i < step_index ? palette.muted
                                       : exit ? palette.warning
                                              : palette.light_text;
            // The kind is translated before the columns are padded, so the row stays aligned in every
            // language. An exit's first row names the exit, the probe is put there without a move.
            const std::string kind = s.jump ? tr(exit_name(s.flow)) : tr(step_kind_name(s.kind));
            // The field widths are minimums and cut nothing, so a translated kind longer than 13
            // characters moves the coordinates of its row to the right.
            const std::string text = fmt::format("{:>3}{}{:<13} X{:>8.2f} Y{:>8.2f} Z{:>8.2f}", i + 1, exit ? "!" : " ",
                                                 kind, s.target.x, s.target.y, s.target.z);
            ShellFont font(current ? gui::FontFace::MonoBold : gui::FontFace::Mono, 11.0f);
            ImGui::PushStyleColor(ImGuiCol_Text, packed(color));
            // The id comes from the part after ###, so it stays the same when the text changes
            // with the language.
            const std::string label = text + fmt::format("###sim_step_{}", i);
            if (ImGui::Selectable(label.c_str(), false, 0, {0, step_row_height})) clicked = i;
            gui::note_item(fmt::format("sim_step_{}", i));
            ImGui::PopStyleColor();
        }
    }
    return clicked;
}

// The button height of 30 matches the minimum that playback_controls_height reserves for this row.
// The playing flag is read once, so label and colour agree, and a click changes the Simulation
// before the later rows are drawn.
void draw_transport_row(Simulation& sim, AppStateRes& state, const SimPalette& palette) {
    const bool playing = sim.state == SimState::Playing;
    if (filled_button(playing ? "⏸ Durdur" : "▶ Oynat", "sim_play", playing ? palette.warning : palette.success,
                      palette.button_text, {90, 30})) {
        toggle_play(sim);
    }
    ImGui::SameLine();
    if (filled_button(">", "sim_step_forward", palette.dark_fill, palette.light_text, {34, 30}, "Adım ileri")) {
        step_forward(sim);
    }
    ImGui::SameLine();
    if (filled_button("<", "sim_step_back", palette.dark_fill, palette.light_text, {34, 30}, "Adım geri")) {
        step_back(sim);
    }
    ImGui::SameLine();
    if (filled_button("⟲", "sim_reset", palette.dark_fill, palette.light_text, {34, 30}, "Sıfırla")) {
        reset_playback(sim, state);
    }
}

void draw_speed_row(Simulation& sim, const SimPalette& palette) {
    ImGui::AlignTextToFramePadding();
    sim_label("Hız:", 0.0f, palette.muted);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x, 80.0f));
    // The slider works on a copy and rounds to one decimal by its format; the value goes through
    // set_speed instead of straight into sim.speed.
    float speed = sim.speed;
    if (ImGui::SliderFloat("###sim_speed", &speed, 0.5f, 10.0f, "%.1fx", ImGuiSliderFlags_AlwaysClamp)) {
        set_speed(sim, speed);
    }
    gui::note_item("sim_speed");
}
