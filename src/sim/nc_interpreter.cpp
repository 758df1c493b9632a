#include "sim/nc_interpreter.h"

#include "basics/number_text.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_template.h"
#include "sim/nc_line_code.h"
#include "sim/nc_program_shape.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <map>

namespace {

using Dialect = NcDialect;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// --- Numbers

// A plain decimal number: one optional sign, digits with an optional point (at least one digit),
// and, where allowed, an exponent. Checked here because std::from_chars reads a prefix, knows no
// "+" and reads "inf" and "nan", none of which an NC word may be.
bool is_number_text(std::string_view text, bool allow_exponent) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (allow_exponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    return i == text.size();
}

// The power of ten of the number's leading non-zero digit (exponent included, saturated); nothing
// when every digit is 0. Tells a number beyond the double range from one below it.
std::optional<long> leading_power_of_ten(std::string_view text) {
    const std::size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000L);
        if (negative) exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return std::nullopt;
    const long place = first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
    return place + exponent;
}

NcWord read_number(std::string_view text, bool allow_exponent) {
    if (!is_number_text(text, allow_exponent)) return {NcWordStatus::Unreadable};
    if (text.front() == '+') text.remove_prefix(1);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    double wide = 0.0;
    const auto [wide_end, wide_error] = std::from_chars(first, last, wide);
    if (wide_error == std::errc::result_out_of_range) {
        const std::optional<long> power = leading_power_of_ten(text);
        return power && *power >= 0 ? NcWord{NcWordStatus::TooLarge} : NcWord{NcWordStatus::Read, 0.0f};
    }
    if (wide_error != std::errc() || wide_end != last) return {NcWordStatus::Unreadable};
    if (!(std::fabs(wide) <= double(FLT_MAX))) return {NcWordStatus::TooLarge};
    float value = 0.0f;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) return {NcWordStatus::Read, static_cast<float>(wide)};  // below f32's smallest
    if (error != std::errc() || end != last) return {NcWordStatus::Unreadable};
    return {NcWordStatus::Read, value};
}

// --- Lines

bool has_token(const std::vector<std::string>& tokens, std::initializer_list<std::string_view> words) {
    return nc_has_token(tokens, words);
}

// --- What a line is

// Report output and file lines: they move nothing.
bool is_output_line(std::string_view upper) {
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
bool is_machine_coordinate_line(std::string_view upper, const std::vector<std::string>& tokens) {
    for (std::string_view word : {"G28", "G30", "G53", "M91", "M92"}) {
        if (contains(upper, word)) return true;
    }
    return starts_with(upper, "SUPA") || has_token(tokens, {"SUPA"});
}

// Every number after the cycle's own number is 0: "CYCL DEF 7.1 X+0" restores what "X+12" set.
bool cycle_values_all_zero(const std::vector<std::string>& tokens) {
    for (std::size_t i = 3; i < tokens.size(); ++i) {
        std::string_view value = tokens[i];
        while (!value.empty() && value.front() >= 'A' && value.front() <= 'Z') value.remove_prefix(1);
        const NcWord word = read_number(value, true);
        if (word.status != NcWordStatus::Read || word.value != 0.0f) return false;
    }
    return true;
}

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
        const NcWord w = read_number(arguments[i], true);
        if (w.status != NcWordStatus::Read || w.value != 0.0f) return false;
    }
    return true;
}

// Lines that move the coordinate system under the program (shift, rotation, tilted plane,
// scaling, mirroring); the interpreter reads the coordinates after them raw. Lines that only
// restore the plain system are not listed.
bool sets_frame(Dialect dialect, std::string_view code, std::string_view upper, const std::vector<std::string>& tokens) {
    switch (dialect) {
    case Dialect::Fanuc: {
        for (const std::string& t : tokens) {
            if (starts_with(t, "G68") || t == "G51" || starts_with(t, "G51.") || t == "G92") return true;
        }
        if (!has_token(tokens, {"G52"})) return false;
        for (char axis : {'X', 'Y', 'Z'}) {
            const NcWord w = nc_axis_word(code, axis);
            if (w.status != NcWordStatus::Absent && !(w.status == NcWordStatus::Read && w.value == 0.0f)) return true;
        }
        return false;
    }
    case Dialect::Siemens: {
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
    case Dialect::Heidenhain: {
        if (starts_with(upper, "PLANE ")) return !starts_with(upper, "PLANE RESET");
        if (starts_with(upper, "TRANS DATUM")) return !starts_with(upper, "TRANS DATUM RESET");
        if (!starts_with(upper, "CYCL DEF ") || tokens.size() < 3) return false;
        const std::string& number = tokens[2];  // "7.1", "19.1", …
        const std::size_t point = number.find('.');
        if (point == std::string::npos || number.substr(point + 1) == "0") return false;
        const std::string cycle = number.substr(0, point);
        const bool coordinate_cycle = cycle == "7" || cycle == "8" || cycle == "10" || cycle == "11" ||
                                      cycle == "19" || cycle == "26";
        return coordinate_cycle && !cycle_values_all_zero(tokens);
    }
    }
    return false;
}

// Lines that bring back the plain coordinate system after a shift or a tilted plane.
bool resets_frame(Dialect dialect, std::string_view upper, const std::vector<std::string>& tokens) {
    switch (dialect) {
    case Dialect::Fanuc:
        return has_token(tokens, {"G69", "G50", "G92.1"}) ||
               (has_token(tokens, {"G52"}) && !sets_frame(dialect, upper, upper, tokens));
    case Dialect::Siemens: {
        // A frame word standing alone clears that frame.
        if (!tokens.empty()) {
            const std::string& last = tokens.back();
            if (last == "TRANS" || last == "ROT" || last == "AROT" || last == "ATRANS" || last == "SCALE" ||
                last == "MIRROR") {
                return true;
            }
        }
        const std::size_t cycle = upper.find("CYCLE800");
        return cycle != std::string_view::npos && is_cycle800_reset(trim_white_space(upper.substr(cycle + 8)));
    }
    case Dialect::Heidenhain:
        if (starts_with(upper, "PLANE RESET") || starts_with(upper, "TRANS DATUM RESET")) return true;
        return starts_with(upper, "CYCL DEF ") && tokens.size() > 3 && cycle_values_all_zero(tokens);
    }
    return false;
}

// A line that moves the probe in a way the interpreter does not follow: arcs and polar moves.
bool is_unfollowed_motion(Dialect dialect, std::string_view upper, const std::vector<std::string>& tokens) {
    if (dialect == Dialect::Heidenhain) {
        for (std::string_view prefix : {"C ", "CR ", "CT ", "CP ", "LP "}) {
            if (starts_with(upper, prefix)) return true;
        }
        return false;
    }
    if (has_token(tokens, {"G2", "G02", "G3", "G03"})) return true;
    return dialect == Dialect::Siemens && has_token(tokens, {"CIP", "CT"});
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

// A line that repeats or loops: Siemens REPEAT, REPEATB, WHILE, FOR, LOOP, UNTIL and their ends;
// Fanuc WHILE[…]DOn and ENDn.
bool loops(Dialect dialect, const std::vector<std::string>& tokens) {
    if (tokens.empty()) return false;
    const std::string& head = tokens.front();
    switch (dialect) {
    case Dialect::Fanuc:
        return starts_with(head, "WHILE") || (head.size() > 3 && starts_with(head, "END") && is_digit(head[3])) ||
               (head.size() > 2 && starts_with(head, "DO") && is_digit(head[2]));
    case Dialect::Siemens:
        for (std::string_view word : {"REPEAT", "REPEATB", "WHILE", "ENDWHILE", "FOR", "ENDFOR", "LOOP", "ENDLOOP", "UNTIL"}) {
            if (head == word || starts_with(head, std::string(word) + "(")) return true;
        }
        return false;
    case Dialect::Heidenhain: return false;  // CALL LBL … REP is a call
    }
    return false;
}

// Subprogram, label and cycle calls, modal calls, loops and jumps taken every time: the interpreter
// follows none of them, and what they move is not known. Conditional jumps are placed by the
// program's shape: to a failure exit, over a conditional block, or back (a loop).
bool calls_elsewhere(Dialect dialect, std::string_view upper, const std::vector<std::string>& tokens) {
    const bool conditional = starts_with(upper, "IF") || starts_with(upper, "FN ");
    const auto jumps = [&] {
        return !conditional && std::any_of(tokens.begin(), tokens.end(),
                                           [](const std::string& t) { return starts_with(t, "GOTO"); });
    };
    if (loops(dialect, tokens)) return true;
    switch (dialect) {
    case Dialect::Fanuc:
        return has_token(tokens, {"M98", "M198", "M99", "G65", "G66", "G66.1"}) || jumps() ||
               (conditional && contains(upper, "THEN") &&
                (contains(upper, "G65") || contains(upper, "M98") || contains(upper, "G0") || contains(upper, "G1")));
    case Dialect::Siemens: {
        const auto is_call = [](const std::string& t) {
            const bool numbered = t.size() > 1 && t[0] == 'L' && std::all_of(t.begin() + 1, t.end(), is_digit);
            return numbered || t == "CALL" || t == "PCALL" || t == "EXTCALL" || starts_with(t, "CALL(") ||
                   starts_with(t, "PCALL(") || starts_with(t, "EXTCALL(");
        };
        // A bare MCALL ends a modal call; with a name every later move calls it.
        const bool modal_call = !tokens.empty() && tokens[0] == "MCALL" && tokens.size() > 1;
        return modal_call || std::any_of(tokens.begin(), tokens.end(), is_call) || jumps() || calls_by_name(upper, tokens);
    }
    case Dialect::Heidenhain: {
        // Probing and other touch-probe cycles besides the 3-D probing cycle 4 and the plain
        // probing lines with a target (TCH PROBE 0/1).
        const bool probe_cycle = starts_with(upper, "TCH PROBE") && !starts_with(upper, "TCH PROBE 4.") &&
                                 !contains(upper.substr(9), " X") && !contains(upper.substr(9), " Y") &&
                                 !contains(upper.substr(9), " Z");
        return probe_cycle || starts_with(upper, "CALL ") || starts_with(upper, "CYCL CALL") ||
               has_token(tokens, {"M99", "M89"}) || jumps();
    }
    }
    return false;
}

// What a line does to the work offset the program's coordinates are read in. G54 is the frame the
// plan's coordinates are written for; any other offset (G55–G59, G54.1 P…, Siemens G505–G599, a
// Heidenhain datum or preset cycle) moves the coordinates under the program by an amount the
// interpreter does not know, so every move made in it is listed as not followed.
enum class WorkOffset : std::uint8_t { Unchanged, Plan, Other };

WorkOffset work_offset_of(Dialect dialect, std::string_view upper, const std::vector<std::string>& tokens) {
    if (dialect == Dialect::Heidenhain) {
        // The row the datum cycle activates, on its continuation line: preset 1 is the plan's own.
        if (starts_with(upper, "Q339=")) {
            const std::string_view row = trim_white_space(upper.substr(5));
            return row == "+1" || row == "1" ? WorkOffset::Plan : WorkOffset::Other;
        }
        const bool datum_cycle = starts_with(upper, "CYCL DEF 247") || starts_with(upper, "CYCL DEF 248");
        return datum_cycle || starts_with(upper, "PRESET SELECT") ? WorkOffset::Other : WorkOffset::Unchanged;
    }
    if (has_token(tokens, {"G10"})) return WorkOffset::Unchanged;  // writes an offset, selects none
    for (const std::string& t : tokens) {
        if (t == "G54") {
            const bool numbered = std::any_of(tokens.begin(), tokens.end(),
                                              [](const std::string& w) { return w.size() > 1 && w[0] == 'P'; });
            return dialect == Dialect::Fanuc && numbered ? WorkOffset::Other : WorkOffset::Plan;
        }
        if (t.size() < 3 || t[0] != 'G' || !std::all_of(t.begin() + 1, t.end(), [](char c) { return is_digit(c) || c == '.'; })) {
            continue;
        }
        if (t == "G55" || t == "G56" || t == "G57" || t == "G58" || t == "G59") return WorkOffset::Other;
        if (starts_with(t, "G54.") || starts_with(t, "G59.")) return WorkOffset::Other;
        const bool siemens_offset = dialect == Dialect::Siemens && t.size() == 4 && t[1] == '5' && t != "G500" &&
                                    std::all_of(t.begin() + 1, t.end(), is_digit) && t >= "G505";
        if (siemens_offset) return WorkOffset::Other;
    }
    return WorkOffset::Unchanged;
}

// Words that take axis addresses as data, not as a target: dwell, offset writing, macro calls.
bool takes_axis_words_as_data(const std::vector<std::string>& tokens) {
    return has_token(tokens, {"G4", "G04", "G10", "G65", "G66"});
}

std::string move_label(std::string_view word, Vec3 p) {
    return fmt::format("{} X{} Y{} Z{}", word, two_decimals_text(p.x), two_decimals_text(p.y), two_decimals_text(p.z));
}

Failure number_too_large(std::uint64_t line) {
    return fail(fmt::format("✗ Düzenlenen kod, satır {}: sayı çok büyük — simülasyon hazırlanmadı.", line + 1));
}

// Heidenhain "X+Q1607": the axis words that name a Q parameter get the parameter's plain value,
// when the program gave it one ("Q1607 = 20"); others stay as written and are not read.
std::string with_parameter_values(std::string_view code, const std::map<std::string, float, std::less<>>& values) {
    std::string out;
    std::size_t i = 0;
    while (i < code.size()) {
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
        const auto found = values.find(code.substr(k, end - k));
        if (found == values.end()) {
            out += code[i++];
            continue;
        }
        const float value = negative ? -found->second : found->second;
        out += code[i];
        out += fmt::format("{}", value);
        i = end;
    }
    return out;
}

// "Q1607 = 20": a Q parameter given a plain number; nothing for any other line.
std::optional<std::pair<std::string, float>> plain_parameter_assignment(const std::vector<std::string>& tokens) {
    if (tokens.size() != 3 || tokens[1] != "=" || tokens[0].size() < 2 || tokens[0][0] != 'Q' ||
        !std::all_of(tokens[0].begin() + 1, tokens[0].end(), is_digit)) {
        return std::nullopt;
    }
    std::string_view value = tokens[2];
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    const NcWord word = read_number(value, false);
    if (word.status != NcWordStatus::Read) return std::nullopt;
    return std::pair{tokens[0], word.value};
}

// A line that may move an axis: axis words, a probing move, a call, a move in machine coordinates,
// a frame or a Heidenhain L block.
bool may_move(Dialect dialect, std::string_view code, std::string_view upper, const std::vector<std::string>& tokens) {
    for (char letter : {'X', 'Y', 'Z', 'A', 'B', 'C'}) {
        if (nc_axis_word(code, letter).status != NcWordStatus::Absent) return true;
    }
    if (dialect == Dialect::Heidenhain && upper.size() > 1 && upper[0] == 'L' && is_space_or_tab(upper[1])) return true;
    const NcLineCode line{std::string(code), std::string(upper), tokens, {}};
    return nc_is_probing_line(dialect, line) || calls_elsewhere(dialect, upper, tokens) ||
           is_machine_coordinate_line(upper, tokens) || has_token(tokens, {"M140"}) ||
           sets_frame(dialect, code, upper, tokens);
}

// The modal motion of Fanuc and Siemens: what a line with coordinates but no motion word does.
enum class Motion : std::uint8_t { Unknown, Rapid, Feed, Other };

class Interpreter {
public:
    Interpreter(Dialect dialect, const std::optional<NcStart>& start, const NcProgramShape* shape)
        : dialect_(dialect), shape_(shape) {
        if (start) {
            position_ = start->position;
            seen_ = {true, true, true};
            retract_z_ = start->retract_z;
            touch_end_ = start->touch_end;
        }
    }

    Result<void> read_line(std::string_view raw, std::uint64_t line_number);
    NcPath take() { return std::move(path_); }

    // A copy that plays the exit from where this reading stands now: its steps carry the exit's
    // flow, the first of them a jump to the position here.
    [[nodiscard]] Interpreter exit_from_here(const NcExit& exit, std::string label) {
        NcPath normal = std::move(path_);  // not copied into the fork
        path_ = {};
        Interpreter fork = *this;
        path_ = std::move(normal);
        fork.flow_ = exit.flow;
        fork.in_exit_ = true;
        fork.ended_ = false;
        if (position_known()) {
            fork.line_ = exit.jump_line;
            fork.path_.steps.push_back({std::nullopt, exit.jump_line, std::move(label), model(position_), SimStepKind::Position,
                                        exit.flow, true});
        }
        return fork;
    }
    // Where the exit of the plan's touch starts: at the contact, in the given plane, just after the touch.
    void start_exit_at(const NcExitStart& start, SimFlow flow) {
        frame_ = start.frame;
        tcp_axis_ = start.tool_axis;
        machine_z_ = normalized_or_zero(start.machine_z);
        retract_z_ = start.retract_z;
        position_ = local(start.contact);
        seen_ = {true, true, true};
        last_was_probe_ = true;
        flow_ = flow;
        in_exit_ = true;
    }
    // Reads only the plain parameter assignments of a line (the values an exit's moves may name).
    void read_assignment(std::string_view raw) {
        const std::optional<NcLineCode> line = nc_line_code(raw, dialect_);
        if (!line) return;
        if (std::optional<std::pair<std::string, float>> q = plain_parameter_assignment(line->tokens)) {
            parameters_[q->first] = q->second;
        }
    }
    void add_unread(std::uint64_t line) { path_.unread_lines.push_back(line); }

private:
    Result<void> read_code(const NcLineCode& line);
    Result<void> read_probing_cycle(std::string_view upper, const std::vector<std::string>& tokens);
    Result<void> read_move(std::string_view code, std::string_view upper, const std::vector<std::string>& tokens);
    Result<void> read_machine_move(std::string_view code, Vec3 direction);
    Result<void> read_intermediate_point(std::string_view code);
    [[nodiscard]] bool frame_unknown() const { return in_frame_ || other_offset_; }
    void update_motion(const std::vector<std::string>& tokens);
    void append_step(std::string label, SimStepKind kind) {
        path_.steps.push_back({std::nullopt, line_, std::move(label), model(position_), kind, flow_, false});
    }
    void unread() { path_.unread_lines.push_back(line_); }
    [[nodiscard]] bool position_known() const { return seen_[0] && seen_[1] && seen_[2]; }
    // Positions of the known tilted plane (the program's coordinates) and of the model.
    [[nodiscard]] Vec3 model(Vec3 p) const {
        if (!frame_) return p;
        return frame_->origin + frame_->x_axis * p.x + frame_->y_axis * p.y + frame_->z_axis * p.z;
    }
    [[nodiscard]] Vec3 local(Vec3 p) const {
        if (!frame_) return p;
        const Vec3 d = p - frame_->origin;
        return {dot(d, frame_->x_axis), dot(d, frame_->y_axis), dot(d, frame_->z_axis)};
    }
    // The end of a probing move from the current position to `target` (program coordinates).
    [[nodiscard]] Vec3 touch_end(Vec3 target) const {
        if (!touch_end_) return target;
        return local(touch_end_(model(position_), model(target)));
    }
    void leave_known_frame() {
        position_ = model(position_);
        frame_.reset();
    }

    Dialect dialect_;
    const NcProgramShape* shape_ = nullptr;  // none while an exit plays: its lines are read as they come
    NcPath path_;
    std::uint64_t line_ = 0;
    Vec3 position_;  // in the program's coordinates: those of the known plane while it is in force
    std::array<bool, 3> seen_{};
    bool last_was_probe_ = false;
    bool incremental_ = false;  // G91 in force (Fanuc, Siemens)
    float unit_mm_ = 1.0f;      // 25.4 while inch coordinates are in force (G20, G70, G700, Heidenhain INCH)
    Vec3 probe_direction_;
    bool direction_known_ = false;
    std::optional<float> retract_z_;  // set when the whole program is played from a start position
    NcTouchEnd touch_end_;
    std::optional<NcFrame> frame_;    // the tilted plane of an exit, known from the plan
    Vec3 machine_z_{0.0f, 0.0f, 1.0f};
    std::optional<Vec3> tcp_axis_;  // the tool's axis of an exit under tool centre point control
    std::map<std::string, float, std::less<>> parameters_;  // Heidenhain Q parameters with plain values
    SimFlow flow_ = SimFlow::Normal;
    bool in_exit_ = false;            // an exit plays: the program's shape does not apply
    bool in_frame_ = false;           // a shift or tilted plane is in force: moves are not followed
    bool other_offset_ = false;       // a work offset other than the plan's is in force: likewise
    bool ended_ = false;              // the main program has ended
    Motion motion_ = Motion::Unknown;
};

Result<void> Interpreter::read_line(std::string_view raw, std::uint64_t line_number) {
    line_ = line_number;
    if (ended_) return {};
    const std::optional<NcLineCode> line = nc_line_code(raw, dialect_);
    if (!line || line->code.front() == '#') return {};
    if (!in_exit_ && shape_ && line_number < shape_->roles.size()) {
        switch (shape_->roles[line_number]) {
        case NcLineRole::Normal: break;
        case NcLineRole::ExitBranch: return {};  // played as its exit
        case NcLineRole::Conditional:
            if (may_move(dialect_, line->code, line->upper, line->tokens)) unread();
            return {};
        case NcLineRole::Unfollowed: unread(); return {};
        }
    }
    return read_code(*line);
}

Result<void> Interpreter::read_code(const NcLineCode& line) {
    const std::string substituted =
        dialect_ == Dialect::Heidenhain && !parameters_.empty() ? with_parameter_values(line.code, parameters_) : line.code;
    const std::string_view code = substituted;
    const std::string_view upper = line.upper;
    const std::vector<std::string>& tokens = line.tokens;
    ended_ = nc_ends_program(dialect_, line);
    if (std::optional<std::pair<std::string, float>> q = plain_parameter_assignment(tokens)) {
        if (dialect_ == Dialect::Heidenhain) parameters_[q->first] = q->second;
        return {};
    }

    // The distance mode and the unit change even on a line that is skipped ("G91 G28 Z0." then "G90").
    if (dialect_ != Dialect::Heidenhain) {
        if (has_token(tokens, {"G91"})) incremental_ = true;
        if (has_token(tokens, {"G90"})) incremental_ = false;
        if (has_token(tokens, dialect_ == Dialect::Fanuc ? std::initializer_list<std::string_view>{"G20"}
                                                         : std::initializer_list<std::string_view>{"G70", "G700"})) {
            unit_mm_ = 25.4f;
        }
        if (has_token(tokens, dialect_ == Dialect::Fanuc ? std::initializer_list<std::string_view>{"G21"}
                                                         : std::initializer_list<std::string_view>{"G71", "G710"})) {
            unit_mm_ = 1.0f;
        }
    } else if (starts_with(upper, "BEGIN PGM")) {
        unit_mm_ = has_token(tokens, {"INCH"}) ? 25.4f : 1.0f;
    }
    if (is_output_line(upper)) return {};
    if (calls_elsewhere(dialect_, upper, tokens)) {
        unread();
        return {};
    }
    switch (work_offset_of(dialect_, upper, tokens)) {
    case WorkOffset::Unchanged: break;
    case WorkOffset::Plan: other_offset_ = false; break;
    case WorkOffset::Other: other_offset_ = true; break;  // the moves made in it are listed
    }
    // M140 MB MAX retracts along the tool axis: that of the known plane while it is in force.
    const bool tool_axis_retract = dialect_ == Dialect::Heidenhain && has_token(tokens, {"M140"}) &&
                                   contains(upper, "MB MAX");
    if (is_machine_coordinate_line(upper, tokens) || tool_axis_retract) {
        update_motion(tokens);
        if (!retract_z_) return {};
        if (in_frame_) {
            unread();
            return {};
        }
        if (dialect_ != Dialect::Heidenhain && has_token(tokens, {"G28", "G30"})) {
            if (Result<void> ok = read_intermediate_point(code); !ok) return ok;
        }
        const Vec3 up{0.0f, 0.0f, 1.0f};
        if (tool_axis_retract) return read_machine_move("Z0", frame_ ? frame_->z_axis : tcp_axis_.value_or(up));
        return read_machine_move(code, frame_ || tcp_axis_ ? machine_z_ : up);
    }
    if (resets_frame(dialect_, upper, tokens)) {
        in_frame_ = false;
        tcp_axis_.reset();
        if (frame_) leave_known_frame();
        return {};
    }
    if (sets_frame(dialect_, code, upper, tokens)) {
        unread();
        in_frame_ = true;
        return {};
    }
    if (dialect_ == Dialect::Heidenhain && starts_with(upper, "TCH PROBE 4.")) return read_probing_cycle(upper, tokens);
    return read_move(code, upper, tokens);
}

void Interpreter::update_motion(const std::vector<std::string>& tokens) {
    if (dialect_ == Dialect::Heidenhain) return;
    for (const std::string& t : tokens) {
        if (t == "G0" || t == "G00") motion_ = Motion::Rapid;
        else if (t == "G1" || t == "G01") motion_ = Motion::Feed;
        else if (t == "G2" || t == "G02" || t == "G3" || t == "G03" || t == "CIP" || t == "CT") motion_ = Motion::Other;
    }
}

// A retract in machine coordinates along Z climbs along `direction` (model coordinates) until the
// retract height measured along it; a machine-coordinate X or Y goes where the plan's coordinates
// cannot follow.
Result<void> Interpreter::read_machine_move(std::string_view code, Vec3 direction) {
    const NcWord x = nc_axis_word(code, 'X'), y = nc_axis_word(code, 'Y'), z = nc_axis_word(code, 'Z');
    if (x.status != NcWordStatus::Absent || y.status != NcWordStatus::Absent) {
        unread();
        return {};
    }
    if (z.status == NcWordStatus::Absent) return {};
    const Vec3 here = model(position_);
    const Vec3 up = length(direction) > 0.5f ? direction : Vec3{0.0f, 0.0f, 1.0f};
    position_ = local(here + up * (*retract_z_ - dot(here, up)));
    append_step(move_label("PARK", model(position_)), last_was_probe_ ? SimStepKind::Retract : SimStepKind::Position);
    last_was_probe_ = false;
    return {};
}

// G28 and G30 first rapid to their intermediate point, given by the axis words in the program's
// coordinates (absolute under G90, from the current position under G91), and only then return to
// the reference position: "G28 Z0." under G90 goes down to Z0 of the part first.
Result<void> Interpreter::read_intermediate_point(std::string_view code) {
    const std::array<NcWord, 3> words{nc_axis_word(code, 'X'), nc_axis_word(code, 'Y'), nc_axis_word(code, 'Z')};
    Vec3 target = position_;
    float* axes[] = {&target.x, &target.y, &target.z};
    bool any = false;
    for (std::size_t k = 0; k < 3; ++k) {
        if (words[k].status == NcWordStatus::TooLarge) return number_too_large(line_);
        if (words[k].status == NcWordStatus::Unreadable) {
            unread();
            return {};
        }
        if (words[k].status != NcWordStatus::Read) continue;
        const float value = words[k].value * unit_mm_;
        *axes[k] = incremental_ ? *axes[k] + value : value;
        any = true;
    }
    if (!any || target == position_) return {};
    if (other_offset_) {
        unread();
        return {};
    }
    if (!is_finite(target)) return number_too_large(line_);
    position_ = target;
    append_step(move_label("RAPID", model(position_)), last_was_probe_ ? SimStepKind::Retract : SimStepKind::Transit);
    last_was_probe_ = false;
    return {};
}

Result<void> Interpreter::read_probing_cycle(std::string_view upper, const std::vector<std::string>& tokens) {
    if (starts_with(upper, "TCH PROBE 4.2")) {
        Vec3 v;
        float* parts[] = {&v.x, &v.y, &v.z};
        const std::string_view prefixes[] = {"IX", "IY", "IZ"};
        for (std::size_t k = 0; k < 3; ++k) {
            const NcWord w = nc_prefixed_number(tokens, prefixes[k]);
            if (w.status == NcWordStatus::TooLarge) return number_too_large(line_);
            *parts[k] = w.status == NcWordStatus::Read ? w.value : 0.0f;
        }
        probe_direction_ = normalized_or_zero(v);
        direction_known_ = true;
        return {};
    }
    if (!starts_with(upper, "TCH PROBE 4.3")) return {};
    if (frame_unknown()) {
        unread();
        return {};
    }
    const NcWord distance = nc_probe_distance(tokens);
    if (distance.status == NcWordStatus::TooLarge) return number_too_large(line_);
    if (distance.status != NcWordStatus::Read || !direction_known_ || !position_known()) {
        unread();  // a probing move the path leaves out
        return {};
    }
    const Vec3 target = position_ + probe_direction_ * (distance.value * unit_mm_);
    if (!is_finite(target)) return number_too_large(line_);
    position_ = touch_end(target);
    append_step(move_label("DOKUN", model(target)), SimStepKind::Measure);
    last_was_probe_ = true;
    return {};
}

Result<void> Interpreter::read_move(std::string_view code, std::string_view upper, const std::vector<std::string>& tokens) {
    bool probing = false;
    bool move = false;
    bool modal = false;  // coordinates under the modal G0/G1, without a motion word of their own
    const bool has_axis = nc_axis_word(code, 'X').status != NcWordStatus::Absent ||
                          nc_axis_word(code, 'Y').status != NcWordStatus::Absent ||
                          nc_axis_word(code, 'Z').status != NcWordStatus::Absent;
    switch (dialect_) {
    case Dialect::Fanuc:
        probing = has_token(tokens, {"G31"});
        move = probing || has_token(tokens, {"G0", "G00", "G1", "G01"});
        break;
    case Dialect::Heidenhain:
        probing = starts_with(upper, "TCH PROBE");
        move = probing || (upper.size() > 1 && upper[0] == 'L' && is_space_or_tab(upper[1]));
        break;
    case Dialect::Siemens:
        probing = contains(upper, "MEAS") || contains(upper, "MEAW");
        move = probing || has_token(tokens, {"G0", "G00", "G1", "G01"});
        break;
    }
    if (dialect_ != Dialect::Heidenhain) {
        if (takes_axis_words_as_data(tokens)) {
            if (has_axis && has_token(tokens, {"G65", "G66"})) unread();  // a macro call may move anywhere
            return {};
        }
        update_motion(tokens);
        if (!move && has_axis && !is_unfollowed_motion(dialect_, upper, tokens)) {
            if (motion_ != Motion::Rapid && motion_ != Motion::Feed) {
                unread();  // coordinates whose motion is not known
                return {};
            }
            move = true;
            modal = true;
        }
    }
    if (is_unfollowed_motion(dialect_, upper, tokens)) {
        unread();
        return {};
    }
    if (!move) return {};
    if (frame_unknown()) {
        if (has_axis || probing) unread();
        return {};
    }
    const bool incremental_words = dialect_ == Dialect::Heidenhain &&
                                   std::any_of(tokens.begin(), tokens.end(), [](const std::string& t) {
                                       return t.size() > 2 && t[0] == 'I' && (t[1] == 'X' || t[1] == 'Y' || t[1] == 'Z');
                                   });
    if (incremental_ || incremental_words) {
        unread();
        return {};
    }

    std::array<NcWord, 3> words{nc_axis_word(code, 'X'), nc_axis_word(code, 'Y'), nc_axis_word(code, 'Z')};
    bool any = false;
    for (const NcWord& w : words) {
        if (w.status == NcWordStatus::TooLarge) return number_too_large(line_);
        if (w.status == NcWordStatus::Unreadable) {
            unread();
            return {};
        }
        any = any || w.status == NcWordStatus::Read;
    }
    for (char lower : {'x', 'y', 'z'}) {
        if (nc_axis_word(code, lower).status != NcWordStatus::Absent) {
            unread();  // the controls take upper-case addresses only
            return {};
        }
    }
    if (!any) return {};

    Vec3 target = position_;
    float* axes[] = {&target.x, &target.y, &target.z};
    for (std::size_t k = 0; k < 3; ++k) {
        if (words[k].status != NcWordStatus::Read) continue;
        *axes[k] = words[k].value * unit_mm_;
        seen_[k] = true;
    }
    if (!is_finite(target)) return number_too_large(line_);
    if (!position_known()) {
        position_ = target;
        return {};
    }
    const Vec3 labelled = target;
    position_ = probing ? touch_end(target) : target;

    const bool rapid =
        has_token(tokens, {"G0", "G00"}) || contains(upper, "FMAX") || (modal && motion_ == Motion::Rapid);
    const std::string_view word = probing ? "DOKUN" : rapid ? "RAPID" : "ILERLE";
    const SimStepKind kind = probing          ? SimStepKind::Measure
                             : last_was_probe_ ? SimStepKind::Retract
                             : rapid           ? SimStepKind::Transit
                                               : SimStepKind::Approach;
    // A touch is labelled with its programmed end, the step stands where the probe stops.
    append_step(move_label(word, model(probing ? labelled : position_)), kind);
    last_was_probe_ = probing;
    return {};
}

} // namespace

NcWord nc_axis_word(std::string_view line, char letter) {
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (is_space_or_tab(line[i]) && line[i + 1] == letter) {
            start = i + 1;
            break;
        }
    }
    if (start == std::string_view::npos) {
        if (line.empty() || line.front() != letter) return {};
        start = 0;
    }
    std::size_t i = start;
    while (i < line.size() && line[i] == letter) ++i;
    const std::size_t value_start = i;
    while (i < line.size() && (is_digit(line[i]) || line[i] == '-' || line[i] == '+' || line[i] == '.')) ++i;
    if (i == value_start) return {NcWordStatus::Unreadable};
    return read_number(line.substr(value_start, i - value_start), false);
}

NcWord nc_prefixed_number(std::span<const std::string> tokens, std::string_view prefix) {
    for (const std::string& token : tokens) {
        if (token.size() < 2 || std::string_view(token).substr(0, 2) != prefix) continue;
        const NcWord w = read_number(std::string_view(token).substr(2), true);
        if (w.status == NcWordStatus::Read || w.status == NcWordStatus::TooLarge) return w;
    }
    return {};
}

NcWord nc_probe_distance(std::span<const std::string> tokens) {
    const auto abst = std::find_if(tokens.begin(), tokens.end(), [](const std::string& t) { return starts_with(t, "ABST"); });
    if (abst != tokens.end()) {
        std::string_view value = *abst;
        while (starts_with(value, "ABST")) value.remove_prefix(4);
        std::optional<std::string_view> text;
        if (!value.empty()) {
            text = value;
        } else if (abst + 1 != tokens.end()) {
            text = std::string_view(*(abst + 1));
        }
        if (text) {
            while (!text->empty() && text->front() == '+') text->remove_prefix(1);
            const NcWord w = read_number(*text, true);
            if (w.status == NcWordStatus::Read || w.status == NcWordStatus::TooLarge) return w;
        }
    }
    const auto up = std::find(tokens.begin(), tokens.end(), "UP");
    if (up == tokens.end() || up + 1 == tokens.end()) return {};
    const NcWord w = read_number(*(up + 1), true);
    if (w.status == NcWordStatus::Read || w.status == NcWordStatus::TooLarge) return w;
    return {};
}

std::string exit_jump_label(SimFlow flow) {
    switch (flow) {
    case SimFlow::Normal: break;
    case SimFlow::NoTriggerExit: return "ÇIKIŞ: temas yok";
    case SimFlow::ToleranceExit: return "ÇIKIŞ: tolerans dışı";
    }
    return "ÇIKIŞ";
}

std::vector<NcExit> nc_failure_exits(std::string_view text, std::string_view control_key) {
    return nc_program_shape(split_nc_lines(text), nc_dialect_of(control_key)).exits;
}

Result<NcPath> steps_from_nc_text(std::string_view text, std::string_view control_key,
                                  const std::optional<NcStart>& start) {
    const Dialect dialect = nc_dialect_of(control_key);
    const std::vector<std::string> lines = split_nc_lines(text);
    const NcProgramShape shape = nc_program_shape(lines, dialect);
    Interpreter interpreter(dialect, start, &shape);
    // Each exit plays from where the program stands when it jumps.
    std::vector<Interpreter> exits;
    std::vector<const NcExit*> played;
    std::size_t next_exit = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        while (next_exit < shape.exits.size() && shape.exits[next_exit].jump_line == i) {
            const NcExit& exit = shape.exits[next_exit++];
            exits.push_back(interpreter.exit_from_here(exit, exit_jump_label(exit.flow)));
            played.push_back(&exit);
        }
        Result<void> read = interpreter.read_line(lines[i], i);
        if (!read) return fail(read.error());
    }
    NcPath path = interpreter.take();
    for (std::size_t k = 0; k < exits.size(); ++k) {
        for (std::uint64_t line : played[k]->branch) {
            Result<void> read = exits[k].read_line(lines[line], line);
            if (!read) return fail(read.error());
        }
        NcPath exit_path = exits[k].take();
        if (exit_path.steps.empty() || !exit_path.steps.front().jump) {
            // The program's position at the jump is not known: the branch's moves are not followed.
            for (std::uint64_t line : played[k]->branch) {
                const std::optional<NcLineCode> code = nc_line_code(lines[line], dialect);
                if (code && may_move(dialect, code->code, code->upper, code->tokens)) path.unread_lines.push_back(line);
            }
            continue;
        }
        path.steps.insert(path.steps.end(), exit_path.steps.begin(), exit_path.steps.end());
        path.unread_lines.insert(path.unread_lines.end(), exit_path.unread_lines.begin(), exit_path.unread_lines.end());
    }
    std::sort(path.unread_lines.begin(), path.unread_lines.end());
    path.unread_lines.erase(std::unique(path.unread_lines.begin(), path.unread_lines.end()), path.unread_lines.end());
    return path;
}

Result<NcPath> steps_of_nc_exit(const std::vector<std::string>& lines, std::string_view control_key, const NcExit& exit,
                                const NcExitStart& start) {
    const Dialect dialect = nc_dialect_of(control_key);
    Interpreter interpreter(dialect, NcStart{start.contact, start.retract_z, {}}, nullptr);
    const std::uint64_t touch = exit.touch_line.value_or(exit.jump_line);
    for (std::uint64_t i = start.first_line; i < touch && i < lines.size(); ++i) interpreter.read_assignment(lines[i]);
    interpreter.start_exit_at(start, exit.flow);
    NcPath path;
    path.steps.push_back({std::nullopt, touch, exit_jump_label(exit.flow), start.contact, SimStepKind::Position, exit.flow, true});
    std::vector<std::uint64_t> run = exit.after_touch;
    run.insert(run.end(), exit.branch.begin(), exit.branch.end());
    for (std::uint64_t line : run) {
        if (line >= lines.size()) continue;
        Result<void> read = interpreter.read_line(lines[line], line);
        if (!read) return fail(read.error());
    }
    NcPath played = interpreter.take();
    path.steps.insert(path.steps.end(), played.steps.begin(), played.steps.end());
    path.unread_lines = std::move(played.unread_lines);
    return path;
}
