#include "sim/nc_control_lines.h"

#include "machine/nc_text.h"
#include "sim/nc_number_words.h"

#include <algorithm>
#include <iterator>

using namespace nc_lines;

namespace {

// A CYCLE800 call that turns back to the plain plane: no arguments, or every shift and angle
// (_X0, _Y0, _Z0, _A, _B, _C, _X1, _Y1, _Z1: the 5th to the 13th argument) written as 0.
bool is_cycle800_reset(std::string_view call) {
    if (call.empty() || call.front() != '(') return false;
    const std::size_t close = call.find(')');
    if (close == std::string_view::npos) return false;
    const std::string_view inside = call.substr(1, close - 1);
    if (trim_white_space(inside).empty()) return true;
    std::vector<std::string_view> arguments;
    for (std::size_t start = 0;;) {
        const std::size_t comma = inside.find(',', start);
        arguments.push_back(trim_white_space(inside.substr(start, comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (arguments.size() < 13) return false;
    for (std::size_t i = 4; i < 13; ++i) {
        const NcWord w = nc_number(arguments[i], true);
        if (w.status != NcWordStatus::Read || w.value != 0.0f) return false;
    }
    return true;
}


// Siemens words that start a line and call nothing: modes, frames, messages, declarations, the
// block structure. Any other name at the head of a line ("PROBE_SUB", "PROBE_SUB(1,2)", "CYCLE977(…)")
// calls a subprogram or cycle.
bool is_siemens_keyword(std::string_view name) {
    static constexpr std::string_view words[] = {
        "STOPRE", "TRAFOOF", "TRAORI", "TRAFOON", "TRACYL", "TRANSMIT", "TRANS", "ATRANS", "ROT", "AROT", "SCALE",
        "ASCALE", "MIRROR", "AMIRROR", "SUPA", "MCALL", "DEF", "DEFINE", "WRITE", "DELETE", "MSG", "SETAL", "CLEARM",
        "IF", "ELSE", "ENDIF", "GOTO", "GOTOF", "GOTOB", "GOTOC", "CYCLE800", "ORIWKS", "ORIMKS", "ORIAXES", "ORIVECT",
        "ORIRESET", "CUT2D", "CUT2DF", "CUT3DC", "CFTCP", "CFC", "CFIN", "BRISK", "SOFT", "FFWON", "FFWOF", "WAITM",
        "SAVE", "DISPLOF", "DISPLON", "PROC", "FGROUP", "STOPFIFO", "STARTFIFO", "PTP", "CP", "SBLOF", "SBLON",
        "MEAS", "MEAW", "CALL", "PCALL", "EXTCALL", "RET", "G0", "G1", "G00", "G01", "TRAFOOF", "COMPON", "COMPOF",
        "COMPCAD", "OFFN", "TOFFON", "TOFFOF", "PATHCTRL", "SPOS", "SPOSA", "FRAME", "INT", "REAL", "BOOL", "CHAR",
        "STRING", "AXIS", "MEAC", "POSA", "WAITP", "G4", "G04", "ENDPROC", "LIMS"};
    return std::find(std::begin(words), std::end(words), name) != std::end(words);
}

// An address word ("G17", "M43", "T30", "D1", "R104", "L100"): one letter and a number.
bool is_address_word(std::string_view name) {
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'Z') return false;
    return std::all_of(name.begin() + 1, name.end(), [](char c) { return is_digit(c) || c == '.'; });
}

// A Siemens line that calls a subprogram or cycle by its name, with or without arguments, also
// after other words ("G0 X10 PROBE_SUB"). CYCLE800 is the tilted plane, read as a frame.
bool calls_by_name(std::string_view upper, const std::vector<std::string>& tokens) {
    for (const std::string& token : tokens) {
        const std::string_view name = std::string_view(token).substr(0, token.find('('));
        if (name.empty() || token.find('=') < token.find('(')) continue;  // an assignment or MEAS=1
        const bool identifier = (name[0] == '_' || (name[0] >= 'A' && name[0] <= 'Z')) &&
                                std::all_of(name.begin(), name.end(), [](char c) {
                                    return c == '_' || is_digit(c) || (c >= 'A' && c <= 'Z');
                                });
        if (!identifier || name.back() == ':' || is_address_word(name) || is_siemens_keyword(name)) continue;
        if (name.size() < 2) continue;
        // A name standing after address words is a call too; words of a condition or a frame are not.
        if (&token != &tokens.front() && !(token.find('(') != std::string::npos || starts_with(name, "CYCLE") ||
                                           starts_with(name, "L_"))) {
            continue;
        }
        return true;
    }
    (void)upper;
    return false;
}


}  // namespace

bool siemens_sets_frame(std::string_view upper, const std::vector<std::string>& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        const bool frame_word = t == "TRANS" || t == "ATRANS" || t == "ROT" || t == "AROT" || t == "SCALE" ||
                                t == "ASCALE" || t == "MIRROR" || t == "AMIRROR";
        if (frame_word && i + 1 < tokens.size()) return true;
    }
    const std::size_t cycle = upper.find("CYCLE800");
    if (cycle == std::string_view::npos) return false;
    return !is_cycle800_reset(trim_white_space(upper.substr(cycle + 8)));
}

bool siemens_resets_frame(std::string_view upper, const std::vector<std::string>& tokens) {
    // A frame word standing alone clears that frame.
    if (!tokens.empty()) {
        const std::string& last = tokens.back();
        if (last == "TRANS" || last == "ROT" || last == "AROT" || last == "ATRANS" || last == "SCALE" || last == "MIRROR") {
            return true;
        }
    }
    const std::size_t cycle = upper.find("CYCLE800");
    return cycle != std::string_view::npos && is_cycle800_reset(trim_white_space(upper.substr(cycle + 8)));
}

bool siemens_loops(const std::vector<std::string>& tokens) {
    const std::string& head = tokens.front();
    for (std::string_view word : {"REPEAT", "REPEATB", "WHILE", "ENDWHILE", "FOR", "ENDFOR", "LOOP", "ENDLOOP", "UNTIL"}) {
        if (head == word || starts_with(head, std::string(word) + "(")) return true;
    }
    return false;
}

bool siemens_calls_elsewhere(std::string_view upper, const std::vector<std::string>& tokens, bool jumps) {
    const auto is_call = [](const std::string& t) {
        const bool numbered = t.size() > 1 && t[0] == 'L' && std::all_of(t.begin() + 1, t.end(), is_digit);
        return numbered || t == "CALL" || t == "PCALL" || t == "EXTCALL" || starts_with(t, "CALL(") ||
               starts_with(t, "PCALL(") || starts_with(t, "EXTCALL(");
    };
    // A bare MCALL ends a modal call; with a name every later move calls it.
    const bool modal_call = !tokens.empty() && tokens[0] == "MCALL" && tokens.size() > 1;
    return modal_call || std::any_of(tokens.begin(), tokens.end(), is_call) || jumps || calls_by_name(upper, tokens);
}
