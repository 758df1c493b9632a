// What a line means in each control's own dialect, for the interpreter's shared walk: the frames it
// sets or resets, the calls, loops and jumps it does not follow, Heidenhain's work offsets and Q
// parameters. Lines come as their upper-case code and its tokens (NcLineCode). Internal to src/sim.
#pragma once
#include "sim/nc_line_code.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// --- Small text tests the readers share
namespace nc_lines {
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
inline bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
inline bool has_token(const std::vector<std::string>& tokens, std::initializer_list<std::string_view> words) {
    return nc_has_token(tokens, words);
}
}  // namespace nc_lines

// What a line does to the work offset the program's coordinates are read in. G54 is the frame the
// plan's coordinates are written for; any other offset (G55–G59, G54.1 P…, Siemens G505–G599, a
// Heidenhain datum or preset cycle) moves the coordinates under the program by an amount the
// interpreter does not know, so every move made in it is listed as not followed.
enum class NcWorkOffset : std::uint8_t { Unchanged, Plan, Other };

// --- Any control (nc_control_lines.cpp): each asks the control's own reader below
// Report output and file lines: they move nothing.
[[nodiscard]] bool nc_is_output_line(std::string_view upper);
// Reference returns and moves in machine coordinates (G28, G30, G53, M91, M92, SUPA).
[[nodiscard]] bool nc_is_machine_coordinate_line(std::string_view upper, const std::vector<std::string>& tokens);
// Lines that move the coordinate system under the program (shift, rotation, tilted plane,
// scaling, mirroring). Lines that only restore the plain system are not listed.
[[nodiscard]] bool nc_sets_frame(NcDialect dialect, std::string_view code, std::string_view upper,
                                 const std::vector<std::string>& tokens);
// Lines that bring back the plain coordinate system after a shift or a tilted plane.
[[nodiscard]] bool nc_resets_frame(NcDialect dialect, std::string_view upper, const std::vector<std::string>& tokens);
// A line that moves the probe in a way the interpreter does not follow: arcs and polar moves.
[[nodiscard]] bool nc_is_unfollowed_motion(NcDialect dialect, std::string_view upper, const std::vector<std::string>& tokens);
// Subprogram, label and cycle calls, modal calls, loops and jumps taken every time.
[[nodiscard]] bool nc_calls_elsewhere(NcDialect dialect, std::string_view upper, const std::vector<std::string>& tokens);
[[nodiscard]] NcWorkOffset nc_work_offset_of(NcDialect dialect, std::string_view upper, const std::vector<std::string>& tokens);
// A line that may move an axis: axis words, a probing move, a call, a move in machine coordinates,
// a frame or a Heidenhain L block.
[[nodiscard]] bool nc_may_move(NcDialect dialect, std::string_view code, std::string_view upper,
                               const std::vector<std::string>& tokens);

// --- Fanuc (nc_fanuc_lines.cpp)
// A shift, rotation, scaling or G92 preset; G52 only with a non-zero axis word.
[[nodiscard]] bool fanuc_sets_frame(std::string_view code, const std::vector<std::string>& tokens);
[[nodiscard]] bool fanuc_resets_frame(std::string_view upper, const std::vector<std::string>& tokens);
// WHILE[…]DOn, DOn and ENDn.
[[nodiscard]] bool fanuc_loops(const std::vector<std::string>& tokens);
// Subprogram and macro calls, returns, a jump taken every time (`jumps`), a condition that calls or moves.
[[nodiscard]] bool fanuc_calls_elsewhere(std::string_view upper, const std::vector<std::string>& tokens,
                                         bool conditional, bool jumps);

// --- Siemens (nc_siemens_lines.cpp)
// A frame word with a value, or a CYCLE800 call that tilts.
[[nodiscard]] bool siemens_sets_frame(std::string_view upper, const std::vector<std::string>& tokens);
// A frame word standing alone, or a CYCLE800 call back to the plain plane.
[[nodiscard]] bool siemens_resets_frame(std::string_view upper, const std::vector<std::string>& tokens);
// REPEAT, REPEATB, WHILE, FOR, LOOP, UNTIL and their ends.
[[nodiscard]] bool siemens_loops(const std::vector<std::string>& tokens);
// Calls by number or name, CALL/PCALL/EXTCALL, a modal call with a name, a jump taken every time.
[[nodiscard]] bool siemens_calls_elsewhere(std::string_view upper, const std::vector<std::string>& tokens, bool jumps);

// --- Heidenhain (nc_heidenhain_lines.cpp)
// PLANE, TRANS DATUM and the coordinate cycles (7, 8, 10, 11, 19, 26) with values that are not all 0.
[[nodiscard]] bool heidenhain_sets_frame(std::string_view upper, const std::vector<std::string>& tokens);
[[nodiscard]] bool heidenhain_resets_frame(std::string_view upper, const std::vector<std::string>& tokens);
// Arcs and polar moves: C, CR, CT, CP, LP blocks.
[[nodiscard]] bool heidenhain_is_unfollowed_motion(std::string_view upper);
// Touch-probe cycles other than 4 and the plain probing lines, label and cycle calls, M99/M89, jumps.
[[nodiscard]] bool heidenhain_calls_elsewhere(std::string_view upper, const std::vector<std::string>& tokens, bool jumps);
// The datum and preset cycles, and the row the datum cycle activates (Q339, preset 1 the plan's).
[[nodiscard]] NcWorkOffset heidenhain_work_offset(std::string_view upper);
// Heidenhain "X+Q1607": the axis words that name a Q parameter get the parameter's plain value,
// when the program gave it one ("Q1607 = 20"); others stay as written and are not read.
[[nodiscard]] std::string heidenhain_with_parameter_values(std::string_view code,
                                                           const std::map<std::string, float, std::less<>>& values);
// "Q1607 = 20": a Q parameter given a plain number; nothing for any other line.
[[nodiscard]] std::optional<std::pair<std::string, float>> plain_parameter_assignment(const std::vector<std::string>& tokens);
