/*
 * Supplies the retract and reset lines of each control and splices them into program lines that
 * are already written. The Siemens pass works from a given line onwards and recognises stops by
 * their exact text, while the Fanuc passes scan the whole program for resets after M30 and for
 * jumps to the tolerance label. They edit the vector in place while indexing it, so the position
 * has to follow each insertion.
 */
#include "codegen/safe_stop.h"

#include "codegen/tilted_plane.h"
#include "machine/nc_text.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

ProgramLines safe_stop_lines(ControlKind control) {
    switch (control) {
    case ControlKind::Fanuc: return {"G91 G28 Z0.", "G90", "G69", "G49"};
    case ControlKind::Heidenhain:
        return {"L M140 MB MAX",
                "FUNCTION RESET TCPM",
                "PLANE RESET TURN FMAX",
                "CYCL DEF 7.0 DATUM SHIFT",
                "CYCL DEF 7.1 X+0",
                "CYCL DEF 7.2 Y+0",
                "CYCL DEF 7.3 Z+0",
                "L Z+250 R0 FMAX M91"};
    // complete_siemens_failure_stops compares against the literal texts of the retract and
    // TRAFOOF, so a change of wording here has to be made there too.
    case ControlKind::Siemens: return {"G0 SUPA Z-0 D0", "CYCLE800()", "TRAFOOF", "TRANS"};
    }
    return {};
}

std::optional<std::string> rotary_zero_line(const Machine& machine) {
    const std::vector<std::string> names = rotary_axis_names(machine.axes);
    if (names.empty()) return std::nullopt;
    if (control_kind(machine.control_unit) != ControlKind::Heidenhain) {
        return fmt::format("G0 {}", fmt::join(rotary_zero_words(names), " "));
    }
    std::string line = "L";
    for (const std::string& name : names) line += fmt::format(" {}+0", name);
    return line + " R0 FMAX";
}

void complete_siemens_failure_stops(ProgramLines& lines, std::size_t from, const Machine* machine,
                                    const ProgramLines& exit_moves) {
    const std::optional<std::string> rotary = machine ? rotary_zero_line(*machine) : std::nullopt;
    // The two leading spaces restrict matches to the indented lines of an IF block. An index past
    // the end gives false, so callers may ask about i + 1 on the last line.
    const auto is = [&](std::size_t i, std::string_view code) {
        return i < lines.size() && lines[i].starts_with("  ") && trim_white_space(lines[i]) == code;
    };
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (is(i, "G0 SUPA Z-0 D0") && !exit_moves.empty()) {
            ProgramLines indented;
            for (const std::string& move : exit_moves) indented.push_back("  " + move);
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), indented.begin(), indented.end());
            // Moves on to the retract itself, now behind the inserted moves: with the retract at
            // 10 and three moves, i becomes 13. Otherwise the same retract would be met again and
            // receive the moves endlessly.
            i += indented.size();
        } else if (is(i, "TRAFOOF")) {
            // The resulting order is TRAFOOF, TRANS, rotary move; stepping i onto TRANS makes the
            // next check look behind it. Lines already in place are not doubled.
            if (!is(i + 1, "TRANS")) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i + 1), "  TRANS");
            ++i;
            if (rotary && !is(i + 1, *rotary)) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i + 1), "  " + *rotary);
        } else if (is(i, "M0") && !is(i + 1, "M30")) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i + 1), "  M30");
        }
    }
}

void reset_rotary_axes_at_fanuc_stops(ProgramLines& lines, const Machine& machine) {
    const std::optional<std::string> rotary = rotary_zero_line(machine);
    if (!rotary) return;
    bool after_end = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view code = trim_white_space(lines[i]);
        if (code.starts_with("M30")) after_end = true;
        if (!after_end || (code != "G69" && !code.ends_with(" G69"))) continue;
        if (i + 1 < lines.size() && trim_white_space(lines[i + 1]).starts_with(*rotary)) continue;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i + 1), *rotary);
    }
}

std::string fanuc_point_var(const Machine* machine) {
    return "#" + std::to_string(machine ? machine->temp_var_start : 100);
}

void append_fanuc_tolerance_label(ProgramLines& lines, const Machine* machine) {
    const std::string jump = fmt::format("GOTO{}", fanuc_tolerance_label);
    const std::string label = fmt::format("N{}", fanuc_tolerance_label);
    const auto jumps = [&](const std::string& line) { return line.find(jump) != std::string::npos; };
    const auto labels = [&](const std::string& line) {
        const std::string_view code = trim_white_space(line);
        // Requires a space or the end after the label, so that N99981 is not taken for N9998.
        return code.starts_with(label) && (code.size() == label.size() || code[label.size()] == ' ');
    };
    if (std::none_of(lines.begin(), lines.end(), jumps) || std::any_of(lines.begin(), lines.end(), labels)) return;

    ProgramLines block{"(OLCUM TOLERANS DISI ISE BURAYA ATLANIR)"};
    const ProgramLines safe = safe_stop_lines(ControlKind::Fanuc);
    block.push_back(label + " " + safe.front());
    block.insert(block.end(), safe.begin() + 1, safe.end());
    // With temp_var_start 100 the alarm text reads "NOKTA #100 TOLERANS DISI": the operator looks
    // up the point number in that variable.
    block.push_back(fmt::format("#3000=2(NOKTA {} TOLERANS DISI)", fanuc_point_var(machine)));

    // Steps back over trailing blank lines and then a closing "%", because the block has to stand
    // before the end mark of the program.
    auto end = lines.end();
    while (end != lines.begin() && trim_white_space(*(end - 1)).empty()) --end;
    if (end != lines.begin() && trim_white_space(*(end - 1)) == "%") --end;
    lines.insert(end, block.begin(), block.end());
}
