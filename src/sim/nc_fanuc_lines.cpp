/*
 * Classifies one Fanuc line from its words alone, keeping nothing between lines, so the modal
 * state these answers change stays with the interpreter.
 */
#include "sim/nc_control_lines.h"

#include "sim/nc_number_words.h"

#include <algorithm>

using namespace nc_lines;

bool fanuc_sets_frame(std::string_view code, const std::vector<std::string>& tokens) {
    for (const std::string& t : tokens) {
        if (starts_with(t, "G68") || t == "G51" || starts_with(t, "G51.") || t == "G92") return true;
    }
    if (!has_token(tokens, {"G52"})) return false;
    for (char axis : {'X', 'Y', 'Z'}) {
        const NcWord w = nc_axis_word(code, axis);
        // A value that is present but cannot be read counts as a shift, so moves after it are not
        // followed on a guess.
        if (w.status != NcWordStatus::Absent && !(w.status == NcWordStatus::Read && w.value == 0.0f)) return true;
    }
    return false;
}

bool fanuc_resets_frame(std::string_view upper, const std::vector<std::string>& tokens) {
    // G52 falls on one side only: "G52 X0 Y0" resets, "G52 X0 Z5." sets.
    return has_token(tokens, {"G69", "G50", "G92.1"}) || (has_token(tokens, {"G52"}) && !fanuc_sets_frame(upper, tokens));
}

bool fanuc_loops(const std::vector<std::string>& tokens) {
    // Needs at least one token; the shared loops() returns early on an empty list.
    const std::string& head = tokens.front();
    return starts_with(head, "WHILE") || (head.size() > 3 && starts_with(head, "END") && is_digit(head[3])) ||
           (head.size() > 2 && starts_with(head, "DO") && is_digit(head[2]));
}

bool fanuc_calls_elsewhere(std::string_view upper, const std::vector<std::string>& tokens, bool conditional, bool jumps) {
    return has_token(tokens, {"M98", "M198", "M99", "G65", "G66", "G66.1"}) || jumps ||
           (conditional && contains(upper, "THEN") &&
            (contains(upper, "G65") || contains(upper, "M98") || contains(upper, "G0") || contains(upper, "G1")));
}
