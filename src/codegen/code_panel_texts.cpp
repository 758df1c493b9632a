/*
 * Turns simulation, machine and estimate data into the line ranges, texts and scroll steps of the
 * code window, keeping nothing between calls. Highlighting takes two calls: `code_highlight_range`
 * finds the lines of the current step, and `highlight_byte_range` turns them into byte offsets, so
 * its text must be the one those line numbers count in. The remaining functions stand alone, each
 * working from its arguments through the small helpers at the top.
 */
#include "codegen/code_panel_texts.h"

#include "app/app_state.h"
#include "codegen/generated_program.h"
#include "i18n/translate.h"
#include "sim/cycle_estimate.h"
#include "sim/simulation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Just after the n-th line break, or the text's end when there are fewer.
std::size_t line_start(std::string_view text, std::uint64_t n) {
    // For "a\nb\nc", n = 0 gives 0, n = 1 gives 2 and n = 5 gives 5, the text's length.
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::size_t brk = text.find('\n', at);
        if (brk == std::string_view::npos) return text.size();
        at = brk + 1;
    }
    return at;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Whole seconds, half away from zero; negative gives 0, beyond u32 its largest value.
std::uint64_t whole_seconds(float seconds) {
    // The negated comparison also sends NaN to 0, which must not reach the integer cast.
    if (!(seconds > 0.0f)) return 0;
    // Done in double because float cannot hold the largest u32 exactly and would round it up past
    // the range.
    const double rounded = std::round(static_cast<double>(seconds));
    constexpr double most = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint64_t>(std::min(rounded, most));
}

// Being 5 points outside gives the minimum of 150, 50 points give 600, and 200 points are held at
// 2000.
float scroll_speed(float outside) { return std::min(std::max(12.0f * std::abs(outside), 150.0f), 2000.0f); }

float axis_delta(float p, float low, float high, float dt) {
    float d = 0.0f;
    if (p < low) d = low - p;
    else if (p > high) d = high - p;
    // Inside the view the step must be 0; without this return the minimum speed would scroll it
    // anyway.
    if (d == 0.0f) return 0.0f;
    return std::copysign(scroll_speed(d) * dt, d);
}

} // namespace

std::optional<LineRange> code_highlight_range(const GeneratedProgram* program, const Simulation& sim) {
    // The index is checked against the current step list before it is used below.
    if (sim.state == SimState::Idle || sim.step_index >= sim.steps.size()) return std::nullopt;
    const SimStep& step = sim.steps[sim.step_index];
    // An exit's step stands on its own line of the program, which may lie past the point's block.
    if (step.flow != SimFlow::Normal && step.source_line) return LineRange{*step.source_line, *step.source_line + 1};
    if (step.point_id) {
        // A step tied to a point does not fall back to its source line: without a program or a
        // matching entry, nothing is highlighted.
        if (!program) return std::nullopt;
        for (const PointLineRange& span : program->point_lines) {
            if (span.point_id == *step.point_id) return LineRange{span.first_line, span.end_line};
        }
        return std::nullopt;
    }
    if (step.source_line) return LineRange{*step.source_line, *step.source_line + 1};
    return std::nullopt;
}

std::pair<std::size_t, std::size_t> highlight_byte_range(std::string_view text, LineRange lines) {
    const std::size_t start = line_start(text, lines.first);
    // The end is never placed before the start, so a reversed line range gives an empty span.
    return {start, std::max(start, line_start(text, lines.end))};
}

float auto_overtravel(const AppStateRes& state) {
    float largest = 0.0f;
    for (const CircleFeature& c : state.circles) largest = std::max(largest, std::abs(c.allowance));
    const float tolerance = state.result_tolerance;
    // A tolerance of 0.5 gives a margin of 2, while 0.1 would give 0.4 and is raised to 1. With a
    // largest allowance of 0.5 the results are 2.5 and 1.5.
    const float margin = tolerance > 0.0f ? std::max(4.0f * tolerance, 1.0f) : 1.0f;
    return std::min(std::max(largest + margin, 1.0f), 5.0f);
}

std::string probe_tool_line(const AppStateRes& state) {
    const Machine* machine = state.active_machine_record();
    if (!machine) return "makine seçilmedi";
    const std::string tool = trimmed(machine->probe_tool);
    // A probe tool of blanks only counts as undefined; the tool value from the parameters is shown
    // in its place.
    if (tool.empty()) {
        return fmt::format("{} (makinede tanımsız — Makine Kütüphanesi'nden girin)", state.params.tool_value);
    }
    return fmt::format("{}  (Makine Kütüphanesi'nden düzenlenir)", tool);
}

std::string variable_base_line(const AppStateRes& state) {
    const Machine* machine = state.active_machine_record();
    if (!machine) return "makine seçilmedi";
    if (machine->control_unit == "fanuc") {
        return fmt::format("geçici #{}–#{}, kayıt #{}… (Makine Kütüphanesi'nden düzenlenir)", machine->temp_var_start,
                           machine->temp_var_end, machine->var_base);
    }
    // Any control other than Fanuc and Heidenhain, including an empty one, is shown with R
    // variables.
    const char* letter = machine->control_unit == "heidenhain" ? "Q" : "R";
    return fmt::format("{}{}  (Makine Kütüphanesi'nden düzenlenir)", letter, machine->var_base);
}

CycleLabel cycle_estimate_label(const CycleEstimate& estimate) {
    const std::uint64_t s = whole_seconds(estimate.total_s);
    // Rounding comes before the split into minutes, so 59.6 s reads "~1 dk 0 s" and never "~60 s".
    const std::string time = s < 60 ? fmt::format("~{} s", s) : tr(fmt::format("~{} dk {} s", s / 60, s % 60));
    const std::string points = tr(fmt::format("{} nokta", estimate.touch_count));
    // This piece brings its own separator, so a program without rotations leaves no gap in the
    // line.
    const std::string rotations =
        estimate.rotation_count > 0 ? " · " + tr(fmt::format("{} döndürme", estimate.rotation_count)) : std::string();
    const std::string distances = tr(fmt::format("hızlı {:.0f} mm / ölçüm {:.0f} mm", estimate.rapid_mm, estimate.probe_mm));
    const std::string line = time + " · " + points + rotations + " · " + distances;
    const std::size_t cut = line.find(" · hızlı");
    CycleLabel label;
    label.label = tr(cut == std::string::npos ? line : line.substr(0, cut));
    label.hover = tr(fmt::format("{}\n\nTahmin: hızlı F ve prob F ile yol uzunluklarından; dokunuş başına 1 s, döndürme "
                                 "başına 5 s eklenir. İvmelenme ve park hareketleri dahil değil.",
                                 line));
    return label;
}

ScrollDelta drag_scroll_delta(float x, float y, float left, float top, float right, float bottom, float delta_seconds) {
    // After a stall of half a second, a speed of 600 moves the view by 60 points instead of 300.
    const float dt = std::min(delta_seconds, 0.1f);
    // For a view from 0 to 400 and a pointer at x = 450, the distance is -50; at 600 points per
    // second a frame of 0.016 s gives about -9.6, moving the content left.
    return {axis_delta(x, left, right, dt), axis_delta(y, top, bottom, dt)};
}
