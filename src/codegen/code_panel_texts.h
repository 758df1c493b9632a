// What the code window shows besides the program text, worked out without a GUI: the lines of the
// simulation's current step, the suggested overtravel, the machine lines of the parameters column,
// the cycle-time label and the edge scrolling of a drag selection.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct AppStateRes;
struct CycleEstimate;
struct GeneratedProgram;
struct Simulation;

// --- Highlighting the current simulation step
// Program lines [first, end) counted from 0.
struct LineRange {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    bool operator==(const LineRange&) const = default;
};
// None while the simulation is idle or past its last step. A step of a plan point gives that
// point's lines in the stored program (none without a program or an entry); a step read from NC
// text, and every step of a failure exit, gives its one line.
[[nodiscard]] std::optional<LineRange> code_highlight_range(const GeneratedProgram* program, const Simulation& sim);
// The bytes of `text` that lines [first, end) take, each with its line break: from just after the
// first-th "\n" (0 for line 0; the text's end when there are fewer breaks) to the same for end.
[[nodiscard]] std::pair<std::size_t, std::size_t> highlight_byte_range(std::string_view text, LineRange lines);

// --- Parameters column
// The overtravel "Oto" suggests: the largest allowance of the circle features (by size) plus
// max(4 × tolerance, 1) (1 when the tolerance is not positive), held between 1 and 5 mm.
[[nodiscard]] float auto_overtravel(const AppStateRes& state);
// "Prob takımı:" and "Değişken tabanı:" lines for the active machine (Turkish source texts).
[[nodiscard]] std::string probe_tool_line(const AppStateRes& state);
[[nodiscard]] std::string variable_base_line(const AppStateRes& state);

// --- Action bar
// The estimate as the bar shows it, translated: the label (up to the distances) and its hover text.
struct CycleLabel {
    std::string label;
    std::string hover;
    bool operator==(const CycleLabel&) const = default;
};
[[nodiscard]] CycleLabel cycle_estimate_label(const CycleEstimate& estimate);

// --- Drag selection near the code view's edges
// How far to scroll this frame while a selection is dragged with the pointer at (x, y) outside the
// view [left, right] × [top, bottom]: toward the pointer, 12 points per second per point outside
// (at least 150, at most 2000), times the frame time (at most 0.1 s). Positive moves the content
// right or down.
struct ScrollDelta {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const ScrollDelta&) const = default;
};
[[nodiscard]] ScrollDelta drag_scroll_delta(float x, float y, float left, float top, float right, float bottom,
                                            float delta_seconds);
