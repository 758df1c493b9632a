#include "sim/nc_control_lines.h"

#include "sim/nc_number_words.h"

#include <algorithm>

using namespace nc_lines;

// Report output and file lines: they move nothing.
bool nc_is_output_line(std::string_view upper) {
    if (contains(upper, "DPRNT")) return true;
    // Siemens writes its report with WRITE(…) after emptying the file with DELETE(…) and declares its
    // variables with DEF: no motion.
    for (std::string_view prefix : {"POPEN", "PCLOS", "FN ", "TABOPEN", "TABWRITE", "WRITE(", "DELETE(", "DEF "}) {
        if (starts_with(upper, prefix)) return true;
    }
    return false;
}

// Reference returns and moves in machine coordinates: they park the spindle outside the program's
// coordinates.
bool nc_is_machine_coordinate_line(std::string_view upper, const std::vector<std::string>& tokens) {
    for (std::string_view word : {"G28", "G30", "G53", "M91", "M92"}) {
        if (contains(upper, word)) return true;
    }
    return starts_with(upper, "SUPA") || has_token(tokens, {"SUPA"});
}

// Lines that move the coordinate system under the program (shift, rotation, tilted plane,
// scaling, mirroring); the interpreter reads the coordinates after them raw. Lines that only
// restore the plain system are not listed.
bool nc_sets_frame(NcDialect dialect, std::string_view code, std::string_view upper, const std::vector<std::string>& tokens) {
    switch (dialect) {
    case NcDialect::Fanuc: return fanuc_sets_frame(code, tokens);
    case NcDialect::Siemens: return siemens_sets_frame(upper, tokens);
    case NcDialect::Heidenhain: return heidenhain_sets_frame(upper, tokens);
    }
    return false;
}

// Lines that bring back the plain coordinate system after a shift or a tilted plane.
bool nc_resets_frame(NcDialect dialect, std::string_view upper, const std::vector<std::string>& tokens) {
    switch (dialect) {
    case NcDialect::Fanuc: return fanuc_resets_frame(upper, tokens);
    case NcDialect::Siemens: return siemens_resets_frame(upper, tokens);
    case NcDialect::Heidenhain: return heidenhain_resets_frame(upper, tokens);
    }
    return false;
}

// A line that moves the probe in a way the interpreter does not follow: arcs and polar moves.
bool nc_is_unfollowed_motion(NcDialect dialect, std::string_view upper, const std::vector<std::string>& tokens) {
    if (dialect == NcDialect::Heidenhain) return heidenhain_is_unfollowed_motion(upper);
    if (has_token(tokens, {"G2", "G02", "G3", "G03"})) return true;
    return dialect == NcDialect::Siemens && has_token(tokens, {"CIP", "CT"});
}

namespace {

// A line that repeats or loops.
bool loops(NcDialect dialect, const std::vector<std::string>& tokens) {
    if (tokens.empty()) return false;
    switch (dialect) {
    case NcDialect::Fanuc: return fanuc_loops(tokens);
    case NcDialect::Siemens: return siemens_loops(tokens);
    case NcDialect::Heidenhain: return false;  // CALL LBL … REP is a call
    }
    return false;
}

}  // namespace

// Subprogram, label and cycle calls, modal calls, loops and jumps taken every time: the interpreter
// follows none of them, and what they move is not known. Conditional jumps are placed by the
// program's shape: to a failure exit, over a conditional block, or back (a loop).
bool nc_calls_elsewhere(NcDialect dialect, std::string_view upper, const std::vector<std::string>& tokens) {
    const bool conditional = starts_with(upper, "IF") || starts_with(upper, "FN ");
    const bool jumps = !conditional && std::any_of(tokens.begin(), tokens.end(),
                                                   [](const std::string& t) { return starts_with(t, "GOTO"); });
    if (loops(dialect, tokens)) return true;
    switch (dialect) {
    case NcDialect::Fanuc: return fanuc_calls_elsewhere(upper, tokens, conditional, jumps);
    case NcDialect::Siemens: return siemens_calls_elsewhere(upper, tokens, jumps);
    case NcDialect::Heidenhain: return heidenhain_calls_elsewhere(upper, tokens, jumps);
    }
    return false;
}

NcWorkOffset nc_work_offset_of(NcDialect dialect, std::string_view upper, const std::vector<std::string>& tokens) {
    if (dialect == NcDialect::Heidenhain) return heidenhain_work_offset(upper);
    if (has_token(tokens, {"G10"})) return NcWorkOffset::Unchanged;  // writes an offset, selects none
    for (const std::string& t : tokens) {
        if (t == "G54") {
            const bool numbered = std::any_of(tokens.begin(), tokens.end(),
                                              [](const std::string& w) { return w.size() > 1 && w[0] == 'P'; });
            return dialect == NcDialect::Fanuc && numbered ? NcWorkOffset::Other : NcWorkOffset::Plan;
        }
        if (t.size() < 3 || t[0] != 'G' || !std::all_of(t.begin() + 1, t.end(), [](char c) { return is_digit(c) || c == '.'; })) {
            continue;
        }
        if (t == "G55" || t == "G56" || t == "G57" || t == "G58" || t == "G59") return NcWorkOffset::Other;
        if (starts_with(t, "G54.") || starts_with(t, "G59.")) return NcWorkOffset::Other;
        const bool siemens_offset = dialect == NcDialect::Siemens && t.size() == 4 && t[1] == '5' && t != "G500" &&
                                    std::all_of(t.begin() + 1, t.end(), is_digit) && t >= "G505";
        if (siemens_offset) return NcWorkOffset::Other;
    }
    return NcWorkOffset::Unchanged;
}

// A line that may move an axis: axis words, a probing move, a call, a move in machine coordinates,
// a frame or a Heidenhain L block.
bool nc_may_move(NcDialect dialect, std::string_view code, std::string_view upper, const std::vector<std::string>& tokens) {
    for (char letter : {'X', 'Y', 'Z', 'A', 'B', 'C'}) {
        if (nc_axis_word(code, letter).status != NcWordStatus::Absent) return true;
    }
    if (dialect == NcDialect::Heidenhain && upper.size() > 1 && upper[0] == 'L' && is_space_or_tab(upper[1])) return true;
    const NcLineCode line{std::string(code), std::string(upper), tokens, {}};
    return nc_is_probing_line(dialect, line) || nc_calls_elsewhere(dialect, upper, tokens) ||
           nc_is_machine_coordinate_line(upper, tokens) || has_token(tokens, {"M140"}) ||
           nc_sets_frame(dialect, code, upper, tokens);
}
