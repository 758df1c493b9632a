/*
 * Reads Heidenhain lines for the shared walk: whether a line sets or clears a frame, selects
 * another datum, or moves in a way that is not followed. The two parameter functions work as a
 * pair across lines: one extracts a Q value from an assignment, the interpreter stores it, and the
 * other writes it into later axis words before they are read. Nothing is kept here between calls.
 */
#include "sim/nc_control_lines.h"

#include "machine/nc_text.h"
#include "sim/nc_number_words.h"

#include <algorithm>

#include <fmt/format.h>

using namespace nc_lines;

namespace {

// Every number after the cycle's own number is 0: "CYCL DEF 7.1 X+0" restores what "X+12" set.
bool cycle_values_all_zero(const std::vector<std::string>& tokens) {
    // Tokens 0 to 2 are "CYCL", "DEF" and the number such as "7.1". With no values after them the
    // result is true, so callers that need a real value check the token count themselves.
    for (std::size_t i = 3; i < tokens.size(); ++i) {
        std::string_view value = tokens[i];
        while (!value.empty() && value.front() >= 'A' && value.front() <= 'Z') value.remove_prefix(1);
        // The address letters are gone by now, so "X+0" is tested as "+0"; a value that cannot be
        // read makes the line count as not zero.
        const NcWord word = nc_number(value, true);
        if (word.status != NcWordStatus::Read || word.value != 0.0f) return false;
    }
    return true;
}


}  // namespace

bool heidenhain_sets_frame(std::string_view upper, const std::vector<std::string>& tokens) {
    if (starts_with(upper, "PLANE ")) return !starts_with(upper, "PLANE RESET");
    if (starts_with(upper, "TRANS DATUM")) return !starts_with(upper, "TRANS DATUM RESET");
    if (!starts_with(upper, "CYCL DEF ") || tokens.size() < 3) return false;
    const std::string& number = tokens[2];  // "7.1", "19.1", …
    const std::size_t point = number.find('.');
    // The ".0" line only opens the cycle and carries no values; "7.1" and later lines do. Numbers
    // without a point, such as 247, are left to heidenhain_work_offset.
    if (point == std::string::npos || number.substr(point + 1) == "0") return false;
    const std::string cycle = number.substr(0, point);
    const bool coordinate_cycle = cycle == "7" || cycle == "8" || cycle == "10" || cycle == "11" || cycle == "19" ||
                                  cycle == "26";
    return coordinate_cycle && !cycle_values_all_zero(tokens);
}

bool heidenhain_resets_frame(std::string_view upper, const std::vector<std::string>& tokens) {
    if (starts_with(upper, "PLANE RESET") || starts_with(upper, "TRANS DATUM RESET")) return true;
    // More than three tokens are required, because a line without values would otherwise pass as
    // all zero and drop the frame.
    return starts_with(upper, "CYCL DEF ") && tokens.size() > 3 && cycle_values_all_zero(tokens);
}

bool heidenhain_is_unfollowed_motion(std::string_view upper) {
    // The trailing blank keeps "CALL", "CYCL" and "CC" lines from matching the "C" arc.
    for (std::string_view prefix : {"C ", "CR ", "CT ", "CP ", "LP "}) {
        if (starts_with(upper, prefix)) return true;
    }
    return false;
}

bool heidenhain_calls_elsewhere(std::string_view upper, const std::vector<std::string>& tokens, bool jumps) {
    // Probing and other touch-probe cycles besides the 3-D probing cycle 4 and the plain
    // probing lines with a target (TCH PROBE 0/1).
    const bool probe_cycle = starts_with(upper, "TCH PROBE") && !starts_with(upper, "TCH PROBE 4.") &&
                             !contains(upper.substr(9), " X") && !contains(upper.substr(9), " Y") &&
                             !contains(upper.substr(9), " Z");
    // Cycle 4 is excluded above because the interpreter plays it itself.
    return probe_cycle || starts_with(upper, "CALL ") || starts_with(upper, "CYCL CALL") ||
           has_token(tokens, {"M99", "M89"}) || jumps;
}

NcWorkOffset heidenhain_work_offset(std::string_view upper) {
    // The row the datum cycle activates, on its continuation line: preset 1 is the plan's own.
    if (starts_with(upper, "Q339=")) {
        // This line follows the cycle's own line, which has already answered Other, so row 1
        // switches back to the plan's offset.
        const std::string_view row = trim_white_space(upper.substr(5));
        return row == "+1" || row == "1" ? NcWorkOffset::Plan : NcWorkOffset::Other;
    }
    const bool datum_cycle = starts_with(upper, "CYCL DEF 247") || starts_with(upper, "CYCL DEF 248");
    return datum_cycle || starts_with(upper, "PRESET SELECT") ? NcWorkOffset::Other : NcWorkOffset::Unchanged;
}

std::string heidenhain_with_parameter_values(std::string_view code, const std::map<std::string, float, std::less<>>& values) {
    std::string out;
    std::size_t i = 0;
    while (i < code.size()) {
        // An axis letter counts only at the start or after a blank, so the X inside "IX+Q5" stays
        // untouched.
        const bool axis = (code[i] == 'X' || code[i] == 'Y' || code[i] == 'Z') && (i == 0 || is_space_or_tab(code[i - 1]));
        std::size_t k = i + 1;
        const bool negative = axis && k < code.size() && code[k] == '-';
        if (axis && k < code.size() && (code[k] == '+' || code[k] == '-')) ++k;
        if (!axis || k >= code.size() || code[k] != 'Q' || k + 1 >= code.size() || !is_digit(code[k + 1])) {
            out += code[i++];
            continue;
        }
        std::size_t end = k + 1;
        while (end < code.size() && is_digit(code[end])) ++end;
        // The whole run of digits is taken first, so Q16 is never found inside Q1607.
        const auto found = values.find(code.substr(k, end - k));
        if (found == values.end()) {
            out += code[i++];
            continue;
        }
        // The sign in the text is folded into the value: with Q1607 = 20, "X-Q1607" becomes
        // "X-20"; with -20 it becomes "X20".
        const float value = negative ? -found->second : found->second;
        out += code[i];
        out += fmt::format("{}", value);
        i = end;
    }
    return out;
}

std::optional<std::pair<std::string, float>> plain_parameter_assignment(const std::vector<std::string>& tokens) {
    // Exactly three tokens are accepted, so a formula such as "Q5 = Q1 + 2" is not taken as a
    // plain value.
    if (tokens.size() != 3 || tokens[1] != "=" || tokens[0].size() < 2 || tokens[0][0] != 'Q' ||
        !std::all_of(tokens[0].begin() + 1, tokens[0].end(), is_digit)) {
        return std::nullopt;
    }
    std::string_view value = tokens[2];
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    const NcWord word = nc_number(value, false);
    if (word.status != NcWordStatus::Read) return std::nullopt;
    return std::pair{tokens[0], word.value};
}

