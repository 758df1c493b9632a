#include "codegen/safe_stop.h"

#include "machine/nc_text.h"

#include <fmt/format.h>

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
    case ControlKind::Siemens: return {"G0 SUPA Z-0 D0", "CYCLE800()", "TRAFOOF"};
    }
    return {};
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
        return code.starts_with(label) && (code.size() == label.size() || code[label.size()] == ' ');
    };
    if (std::none_of(lines.begin(), lines.end(), jumps) || std::any_of(lines.begin(), lines.end(), labels)) return;

    ProgramLines block{"(OLCUM TOLERANS DISI ISE BURAYA ATLANIR)"};
    const ProgramLines safe = safe_stop_lines(ControlKind::Fanuc);
    block.push_back(label + " " + safe.front());
    block.insert(block.end(), safe.begin() + 1, safe.end());
    block.push_back(fmt::format("#3000=2(NOKTA {} TOLERANS DISI)", fanuc_point_var(machine)));

    auto end = lines.end();
    while (end != lines.begin() && trim_white_space(*(end - 1)).empty()) --end;
    if (end != lines.begin() && trim_white_space(*(end - 1)) == "%") --end;
    lines.insert(end, block.begin(), block.end());
}
