// The simulation window's controls: each draws one row of the panel from the current values and
// changes them at once when clicked. Texts are Turkish and translated when drawn.
#pragma once
#include "platform/gui/color32.h"
#include "sim/simulation.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

struct AppStateRes;
struct GifRecorder;

// The window's colours; every control of the window uses the same values.
struct SimPalette {
    gui::Color32 muted{128, 138, 156, 255};
    gui::Color32 success{95, 191, 122, 255};
    gui::Color32 warning{232, 163, 61, 255};
    gui::Color32 dark_fill{24, 29, 37, 255};
    gui::Color32 accent{77, 208, 199, 255};
    gui::Color32 error{224, 90, 78, 255};
    gui::Color32 light_text{215, 220, 235, 255};
    gui::Color32 button_text{235, 238, 245, 255};
};

// A label at `size` points (the current size when 0) in `color`, bold when `strong`; noted for the
// test harness under its Turkish text.
void sim_label(const std::string& turkish, float size, gui::Color32 color, bool strong = false);

// A text already in the current language, noted for the test harness under `note` (its Turkish).
void sim_translated_label(const std::string& shown, const std::string& note, float size, gui::Color32 color,
                          bool strong = false);

// "⚙ Simülasyon" with "× Kapat" at the right; the button clears `window_open`.
void draw_sim_title_row(bool& window_open);
// "Güvenli mesafe:" and a drag value on the approach distance, 1 to 200 mm.
void draw_safe_distance_row(float& approach, const SimPalette& palette);
// The switch of `stop_on_collision`, and the width it takes now in the current language.
void draw_stop_on_collision_row(bool& stop_on_collision, const SimPalette& palette);
[[nodiscard]] float stop_on_collision_width(bool stop_on_collision);
// Beside the switch: "GIF kaydet", "■ Kaydı bitir (n kare)" while recording, or "GIF kodlanıyor…"
// while a file is being written.
void draw_gif_control(GifRecorder& recorder, const SimPalette& palette);
// The width draw_gif_control takes now, in the current language.
[[nodiscard]] float gif_control_width(GifRecorder& recorder);
// One row per event with its "Git" button; the event whose button was clicked, if any.
[[nodiscard]] std::optional<CollisionEvent> draw_collision_rows(std::span<const CollisionEvent> events,
                                                                const SimPalette& palette);
// Height of one step-list row without the item spacing, in points.
inline constexpr float step_row_height = 18.0f;
// The step-list rows that are in view (a list clipper over fixed-height rows); the clicked row, if any.
[[nodiscard]] std::optional<std::size_t> draw_step_rows(std::span<const SimStep> steps, std::uint64_t step_index,
                                                        std::span<const std::uint64_t> collision_steps,
                                                        const SimPalette& palette);
// "▶ Oynat" / "⏸ Durdur", ">", "<" and "⟲".
void draw_transport_row(Simulation& sim, AppStateRes& state, const SimPalette& palette);
// "Hız:" and the speed slider, 0.5 to 10 in steps of 0.5.
void draw_speed_row(Simulation& sim, const SimPalette& palette);
