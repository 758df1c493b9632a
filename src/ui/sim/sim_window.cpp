#include "ui/sim/sim_window.h"

#include "app/app_state.h"
#include "codegen/generation_preconditions.h"
#include "codegen/plan_digest.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "recorder/gif_recorder.h"
#include "sim/playback.h"
#include "sim/prepare.h"
#include "sim/simulation.h"
#include "ui/shell/widgets.h"
#include "ui/sim/sim_controls.h"
#include "ui/sim/sim_texts.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>

namespace {

const gui::MemoryKey digest_time_key{"velmorandix_throttle.sim_plan_digest", 0, 0};
const gui::MemoryKey digest_value_key{"velmorandix_throttle.sim_plan_digest", 0, 1};
const gui::MemoryKey step_list_shown_key{"velmorandix.sim_step_list_shown"};
constexpr double digest_period_seconds = 1.0;
constexpr float controls_gap = 3.0f;  // above and below the transport row

constexpr gui::Color32 finished_with_collisions{235, 90, 80, 255};
constexpr gui::Color32 blocker_text{220, 140, 60, 255};
constexpr gui::Color32 knob_fill{235, 238, 245, 255};
constexpr gui::Color32 knob_outline{40, 110, 210, 255};
constexpr gui::Color32 tooltip_fill{34, 40, 52, 255};

// The plan digest, computed at most once a second while the playback section is shown.
std::uint64_t throttled_plan_digest(const AppStateRes& state) {
    const double now = ImGui::GetTime();
    gui::GuiContext* context = gui::current_context();
    if (context) {
        const auto at = context->memory().get<double>(digest_time_key);
        const auto digest = context->memory().get<std::uint64_t>(digest_value_key);
        if (at && digest && now - *at >= 0.0 && now - *at < digest_period_seconds) return *digest;
    }
    const std::uint64_t digest = plan_digest(state);
    if (context) {
        context->memory().set(digest_time_key, now);
        context->memory().set(digest_value_key, digest);
    }
    return digest;
}

bool step_list_shown() {
    gui::GuiContext* context = gui::current_context();
    return context && context->memory().get<bool>(step_list_shown_key).value_or(false);
}

void set_step_list_shown(bool shown) {
    if (gui::GuiContext* context = gui::current_context()) context->memory().set(step_list_shown_key, shown);
}

void draw_preparation(AppStateRes& state, Simulation& sim, const SimPalette& palette) {
    draw_safe_distance_row(state.params.approach, palette);
    ImGui::Dummy({0.0f, 6.0f});
    const std::optional<std::string> invalid = validate_generation_inputs(state);
    const Result<void> validation = invalid ? Result<void>(fail(*invalid)) : Result<void>();
    const bool possible = can_prepare(state, validation);
    const gui::Color32 fill = possible ? palette.warning : palette.dark_fill;
    ImGui::PushStyleColor(ImGuiCol_Button, gui::to_packed(fill));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, gui::to_packed(fill));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, gui::to_packed(fill));
    ImGui::PushStyleColor(ImGuiCol_Text, gui::to_packed(palette.button_text));
    bool clicked = false;
    {
        ShellFont font(gui::FontFace::Bold, 13.0f);
        clicked = ImGui::Button(ui_label("▶  Simülasyonu Hazırla", "sim_prepare").c_str(),
                                {std::max(ImGui::GetContentRegionAvail().x, 1.0f), 32.0f});
    }
    gui::note_item("sim_prepare");
    ImGui::PopStyleColor(4);
    if (clicked && possible) prepare_simulation(state, sim);
    if (const std::optional<std::string> reason = preparation_blocker(state, validation)) {
        ImGui::PushTextWrapPos(0.0f);
        sim_label(*reason, 12.5f, blocker_text);
        ImGui::PopTextWrapPos();
    }
}

void draw_finished_summary(const Simulation& sim, const SimPalette& palette) {
    const FinishedSummary summary = finished_summary(sim);
    const bool collided = sim.collision_count != 0;
    ImGui::PushTextWrapPos(0.0f);
    sim_translated_label(translated_headline(summary), summary.headline, 12.5f,
                         collided ? finished_with_collisions : summary.clean ? palette.success : palette.warning, true);
    ImGui::PopTextWrapPos();
    for (const std::string& line : summary.event_lines) sim_label(line, 11.0f, palette.muted);
}

void draw_progress_bar(Simulation& sim) {
    const std::size_t count = sim.steps.size();
    const float fraction = std::min(static_cast<float>(sim.step_index) / static_cast<float>(count), 1.0f);
    const float width = std::max(ImGui::GetContentRegionAvail().x, 96.0f);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::ProgressBar(fraction, {width, 0.0f}, "");
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(origin);
    ImGui::InvisibleButton("###sim_progress", {max.x - min.x, max.y - min.y});
    gui::note_item("sim_progress");
    const bool hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
        ImGui::SetTooltip("%s", ui_text("Sürükleyin ya da tıklayın: simülasyonu o adıma götürür (duraklatır)").c_str());
    }
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    if ((ImGui::IsItemClicked(ImGuiMouseButton_Left) || (active && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0.0f))) &&
        ImGui::IsMousePosValid(&pointer)) {
        seek_progress(sim, (pointer.x - min.x) / std::max(max.x - min.x, 1.0f));
    }
    ImGui::SetCursorScreenPos(after);

    const float height = max.y - min.y;
    const float r = 0.62f * height;
    const float shown = std::min(static_cast<float>(sim.step_index) / static_cast<float>(count), 1.0f);
    const float x = std::clamp(min.x + (max.x - min.x) * shown, min.x + r, std::max(max.x - r, min.x + r));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 centre{x, (min.y + max.y) * 0.5f};
    draw->AddCircleFilled(centre, r, hovered || active ? IM_COL32_WHITE : gui::to_packed(knob_fill));
    draw->AddCircle(centre, r, gui::to_packed(knob_outline), 0, 2.0f);
}

void draw_step_list(Simulation& sim, const SimPalette& palette) {
    const float pitch = step_row_height + ImGui::GetStyle().ItemSpacing.y;
    const float height = std::min(190.0f, pitch * static_cast<float>(sim.steps.size()) + ImGui::GetStyle().WindowPadding.y);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, gui::to_packed(palette.dark_fill));
    std::optional<std::size_t> clicked;
    if (ImGui::BeginChild("###sim_step_list", {0.0f, height}, false)) {
        if (sim.state == SimState::Playing) {
            ImGui::SetScrollY(static_cast<float>(std::max<std::int64_t>(static_cast<std::int64_t>(sim.step_index) - 3, 0)) * pitch);
        }
        std::vector<std::uint64_t> collision_steps;
        for (const CollisionEvent& e : sim.collisions) collision_steps.push_back(e.step_index);
        clicked = draw_step_rows(sim.steps, sim.step_index, collision_steps, palette);
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    if (clicked) seek_step(sim, std::min(*clicked + 1, sim.steps.size()));
}

void draw_source_line(SimSource source, const SimPalette& palette) {
    switch (source) {
    case SimSource::Plan: sim_label("Kaynak: nokta planı · dünya koordinatlı yol", 12.5f, palette.muted); return;
    case SimSource::NcEdit:
        sim_label("Kaynak: kayıtlı NC düzenlemesi · yorumlayıcı sınırlı (G0/G1/G31/MEAS/TCH PROBE)", 12.5f, palette.warning);
        return;
    case SimSource::NcEditRawFrames:
        sim_label("Kaynak: kayıtlı NC düzenlemesi · DÖNDÜRME bölümleri doğrulanmadı (koordinatlar ham okunur)", 12.5f,
                  palette.error);
        return;
    case SimSource::None: return;
    }
}

void draw_phase_line(SimPhase phase, const SimPalette& palette) {
    switch (phase) {
    case SimPhase::Approaching: sim_label("→ Yaklaşıyor...", 11.0f, palette.muted, true); return;
    case SimPhase::Touch: sim_label("★ TEMAS!", 11.0f, palette.accent, true); return;
    case SimPhase::Retracting: sim_label("← Geri çekiyor...", 11.0f, palette.muted, true); return;
    case SimPhase::None: return;
    }
}

// The model's Z0 and the point count, on one line when both fit.
void draw_part_lines(const AppStateRes& state, const SimPalette& palette) {
    const std::string count = fmt::format("{} nokta seçili", state.points.size());
    if (!state.mesh) {
        sim_label(count, 12.5f, palette.muted);
        return;
    }
    sim_label(fmt::format("Parça Z0 = {:.2f} mm (alt yüzey)", state.mesh->aabb_min.z), 12.5f, palette.muted);
    ShellFont font(gui::FontFace::Proportional, 12.5f);
    same_line_if_fits(ImGui::CalcTextSize((" · " + ui_text(count)).c_str()).x);
    if (ImGui::GetCursorPosX() > ImGui::GetStyle().WindowPadding.x) {
        sim_label("·", 12.5f, palette.muted);
        ImGui::SameLine();
    }
    sim_label(count, 12.5f, palette.muted);
}

// "Adım listesi (göster)" / "(gizle)" at the right end of the state line.
void draw_step_list_toggle(const SimPalette& palette) {
    bool shown = step_list_shown();
    const char* text = shown ? "Adım listesi (gizle)" : "Adım listesi (göster)";
    const float width = ImGui::CalcTextSize(ui_text(text).c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    same_line_if_fits(width);
    if (ImGui::GetCursorPosX() > ImGui::GetStyle().WindowPadding.x) {
        ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetContentRegionMax().x - width));
    }
    ImGui::PushStyleColor(ImGuiCol_Button, gui::to_packed(palette.dark_fill));
    ImGui::PushStyleColor(ImGuiCol_Text, gui::to_packed(palette.light_text));
    if (ImGui::Button(ui_label(text, "sim_step_list_toggle").c_str())) set_step_list_shown(!shown);
    gui::note_item("sim_step_list_toggle");
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s",
                          ui_text("Bütün hareketler sırayla: tür ve hedef koordinat. Satıra tıklayın: prob o adıma gider.").c_str());
    }
    ImGui::PopStyleColor(2);
}

// What the playback shows above its controls: the state with the step-list switch, a stale plan,
// the collision list, the source (what the check covers in its hover text), the part's Z0 and the
// point count, and the step list. It scrolls on its
// own; the most urgent lines come first, so the first collision row and its "Git" stand in view at
// the window's default size.
void draw_playback_status(AppStateRes& state, Simulation& sim, const SimPalette& palette) {
    const bool playing = sim.state == SimState::Playing;
    ImGui::AlignTextToFramePadding();
    sim_label(playing ? "▶ OYNATILIYOR" : "⏸ DURAKLATILDI", 12.0f, playing ? palette.success : palette.warning, true);
    if (!sim.steps.empty()) draw_step_list_toggle(palette);
    draw_phase_line(sim.phase, palette);
    ImGui::PushTextWrapPos(0.0f);
    if (sim.prepared_digest && throttled_plan_digest(state) != *sim.prepared_digest) {
        sim_label("⚠ Plan değişti (nokta/dal/parametre/makine) — bu simülasyon ESKİ plana göre; yeniden Hazırla", 12.5f,
                  palette.error, true);
    }
    ImGui::PopTextWrapPos();

    if (sim.collision_count != 0) {
        sim_label(fmt::format("⚠ {} ÇARPIŞMA OLAYI", sim.collision_count), 0.0f, palette.error, true);
        const std::vector<CollisionEvent> events = sim.collisions;
        std::optional<CollisionEvent> chosen;
        // Room for each event's text to wrap to a second line beside its "Git" in a narrow window.
        const float event_height = ImGui::GetFrameHeightWithSpacing() + ImGui::GetTextLineHeight();
        if (ImGui::BeginChild("###sim_collision_list", {0.0f, std::min(120.0f, event_height * static_cast<float>(events.size()))})) {
            chosen = draw_collision_rows(events, palette);
        }
        ImGui::EndChild();
        if (chosen) seek_event(sim, *chosen);
    }

    ImGui::PushTextWrapPos(0.0f);
    draw_source_line(sim.source, palette);
    hover_text("Kontrol kapsamı: styli + stylus sapı + prob gövdesi / parça · fikstür ve iş mili dahil değil");
    ImGui::PopTextWrapPos();
    draw_part_lines(state, palette);
    if (!sim.steps.empty() && step_list_shown()) draw_step_list(sim, palette);
}

// The height of the playback controls under the status: the collision switch with the GIF control
// (on a row of its own when it does not fit beside), the progress bar with its position line, the
// transport row and the speed row, with their gaps. Taken from the style alone, never measured, so
// the controls stand at one place from the first frame of a run and nothing in the status above
// them (the step list, a collision) moves them.
float playback_controls_height(const Simulation& sim, GifRecorder* recorder) {
    const ImGuiStyle& style = ImGui::GetStyle();
    float rows = 0.0f;
    float height = 0.0f;
    {
        ShellFont font(gui::FontFace::Bold, 13.0f);
        height += ImGui::GetFrameHeight();  // the collision switch
    }
    ++rows;
    const float beside = stop_on_collision_width(sim.stop_on_collision) + style.ItemSpacing.x;
    if (recorder && beside + gif_control_width(*recorder) > ImGui::GetContentRegionAvail().x) {
        ShellFont font(gui::FontFace::Bold, 13.0f);
        height += ImGui::GetFrameHeight();  // the GIF control on a row of its own
        ++rows;
    }
    if (!sim.steps.empty()) {
        ShellFont font(gui::FontFace::Proportional, 12.5f);
        height += ImGui::GetFrameHeight() + ImGui::GetTextLineHeight();
        rows += 2.0f;
    }
    height += controls_gap + std::max(30.0f, ImGui::GetFrameHeight()) + controls_gap + ImGui::GetFrameHeight();
    rows += 4.0f;
    return height + rows * style.ItemSpacing.y;
}

void draw_playback(AppStateRes& state, Simulation& sim, GifRecorder* recorder, const SimPalette& palette) {
    const float controls = playback_controls_height(sim, recorder);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    // The controls take their band at the bottom, with one item gap above it.
    const float band = std::max(controls, 1.0f) + ImGui::GetStyle().ItemSpacing.y;
    if (ImGui::BeginChild("###sim_playback_status", {0.0f, -band}, false)) {
        draw_playback_status(state, sim, palette);
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    if (ImGui::BeginChild("###sim_playback_controls", {0.0f, controls}, false,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        draw_stop_on_collision_row(sim.stop_on_collision, palette);
        if (recorder) {
            // Beside the switch when it fits, else on a row of its own: never cut off at the edge.
            same_line_if_fits(gif_control_width(*recorder));
            draw_gif_control(*recorder, palette);
        }
        if (!sim.steps.empty()) {
            draw_progress_bar(sim);
            sim_label(step_position_text(sim), 12.5f, palette.muted);
        }
        ImGui::Dummy({0.0f, controls_gap});
        draw_transport_row(sim, state, palette);
        ImGui::Dummy({0.0f, controls_gap});
        draw_speed_row(sim, palette);
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

} // namespace

void sim_panel(AppStateRes& state, Simulation& sim, GifRecorder* recorder) {
    const SimPalette palette;
    draw_sim_title_row(sim.window_open);
    ImGui::Separator();
    switch (sim.state) {
    case SimState::Playing:
    case SimState::Paused: draw_playback(state, sim, recorder, palette); return;  // the part lines in its status
    case SimState::Finished:
    case SimState::Idle: break;
    }
    draw_part_lines(state, palette);
    ImGui::Separator();
    switch (sim.state) {
    case SimState::Playing:
    case SimState::Paused: return;
    case SimState::Finished:
        draw_finished_summary(sim, palette);
        ImGui::Separator();
        break;
    case SimState::Idle: break;
    }
    // A recording outlives the playback: its stop control stays reachable.
    if (recorder && (recorder->recording || recorder->encoding)) draw_gif_control(*recorder, palette);
    draw_preparation(state, sim, palette);
}

void draw_simulation_window(AppStateRes& state, Simulation& sim, float top_limit, GifRecorder* recorder) {
    if (!sim.window_open) return;
    const SimPalette palette;
    ImGui::SetNextWindowPos({20.0f, std::max(80.0f, top_limit)}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({320.0f, 420.0f}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints({280.0f, 200.0f}, {FLT_MAX, FLT_MAX});
    // A dark tool window whatever the theme: the panel's colours are made for a dark ground. Its
    // hover texts take the light text with them, so they get a dark ground of their own too. The
    // panel draws its own title row with the close button: the window has no title bar.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(18, 22, 28, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, gui::to_packed(palette.light_text));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, gui::to_packed(palette.dark_fill));
    ImGui::PushStyleColor(ImGuiCol_Separator, IM_COL32(52, 60, 74, 255));
    ImGui::PushStyleColor(ImGuiCol_PopupBg, gui::to_packed(tooltip_fill));
    ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(70, 80, 98, 255));
    ImGui::PushStyleColor(ImGuiCol_Button, gui::to_packed(palette.dark_fill));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(40, 48, 60, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(52, 60, 74, 255));
    if (ImGui::Begin(ui_label("⚙ Simülasyon", "velmorandix_sim_window").c_str(), nullptr, ImGuiWindowFlags_NoTitleBar)) {
        sim_panel(state, sim, recorder);
    }
    ImGui::End();
    ImGui::PopStyleColor(9);
}
