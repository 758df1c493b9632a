#include "sim/nc_interpreter.h"

#include "app/number_text.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_template.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cfloat>
#include <cmath>

namespace {

enum class Dialect : std::uint8_t { Fanuc, Heidenhain, Siemens };

Dialect dialect_of(std::string_view control_key) {
    if (control_key == "fanuc") return Dialect::Fanuc;
    if (control_key == "heidenhain") return Dialect::Heidenhain;
    return Dialect::Siemens;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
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

// "N120 G0 X1" and "120 G0 X1" lose their block number, once.
std::string_view without_block_number(std::string_view line) {
    const auto blank = std::find_if(line.begin(), line.end(), is_space_or_tab);
    if (blank == line.end()) return line;
    const std::string_view head = line.substr(0, static_cast<std::size_t>(blank - line.begin()));
    const std::string_view digits = (head.front() == 'N' || head.front() == 'n') ? head.substr(1) : head;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit)) return line;
    return trim_white_space(line.substr(head.size() + 1));
}

// The line without its comments: ";" to the end of the line on every control, and on Fanuc every
// parenthesised part (an unclosed "(" to the end). A keyword inside a comment is then never taken
// for a command.
std::string without_comments(std::string_view line, Dialect dialect) {
    line = line.substr(0, line.find(';'));
    if (dialect != Dialect::Fanuc) return std::string(line);
    std::string out;
    bool in_comment = false;
    for (char c : line) {
        if (in_comment) {
            in_comment = c != ')';
        } else if (c == '(') {
            in_comment = true;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

bool is_upper_letter(char c) { return c >= 'A' && c <= 'Z'; }

// A run of address words written without blanks, "G01X10.Y-20.5": upper-case letters each followed
// by a plain number. Keywords ("STOPRE", "MEAS=1") and expressions never match.
bool is_compact_words(std::string_view token) {
    std::size_t i = 0, words = 0;
    while (i < token.size()) {
        if (!is_upper_letter(token[i])) return false;
        ++i;
        const std::size_t start = i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        std::size_t digits = 0;
        while (i < token.size() && (is_digit(token[i]) || token[i] == '.')) digits += is_digit(token[i++]) ? 1 : 0;
        if (digits == 0 || i == start) return false;
        ++words;
    }
    return words > 1;
}

// The code with its compact word runs spread out, one blank before every address letter, so that
// "G01X10.Y20.Z-30." reads like "G01 X10. Y20. Z-30.".
std::string spread_compact_words(std::string_view code) {
    std::string out;
    std::size_t i = 0;
    while (i < code.size()) {
        const std::size_t start = i;
        while (i < code.size() && !is_ascii_space(code[i])) ++i;
        const std::string_view token = code.substr(start, i - start);
        if (is_compact_words(token)) {
            for (std::size_t k = 0; k < token.size(); ++k) {
                if (k > 0 && is_upper_letter(token[k])) out += ' ';
                out += token[k];
            }
        } else {
            out += token;
        }
        while (i < code.size() && is_ascii_space(code[i])) out += code[i++];
    }
    return out;
}

std::vector<std::string> split_tokens(std::string_view s) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && is_ascii_space(s[i])) ++i;
        const std::size_t start = i;
        while (i < s.size() && !is_ascii_space(s[i])) ++i;
        if (i > start) tokens.emplace_back(s.substr(start, i - start));
    }
    return tokens;
}

bool has_token(const std::vector<std::string>& tokens, std::initializer_list<std::string_view> words) {
    return std::any_of(tokens.begin(), tokens.end(), [&](const std::string& t) {
        return std::find(words.begin(), words.end(), t) != words.end();
    });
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

// The end of the main program: nothing after it runs unless jumped to.
bool ends_program(Dialect dialect, std::string_view upper, const std::vector<std::string>& tokens) {
    if (dialect == Dialect::Heidenhain && starts_with(upper, "END PGM")) return true;
    return has_token(tokens, {"M30", "M2", "M02"});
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

// Subprogram, label and cycle calls, and jumps taken every time: the interpreter follows none of
// them, and what they move is not known. Conditional jumps (Fanuc "IF[…]GOTO", Heidenhain "FN 9–12",
// Siemens "IF … GOTOF") lead to the programs' alarm branches and are not the path.
bool calls_elsewhere(Dialect dialect, std::string_view upper, const std::vector<std::string>& tokens) {
    const bool conditional = starts_with(upper, "IF");
    const auto jumps = [&] {
        return !conditional && std::any_of(tokens.begin(), tokens.end(),
                                           [](const std::string& t) { return starts_with(t, "GOTO"); });
    };
    switch (dialect) {
    case Dialect::Fanuc: return has_token(tokens, {"M98", "M198", "M99", "G65", "G66", "G66.1"}) || jumps();
    case Dialect::Siemens: {
        const auto is_call = [](const std::string& t) {
            const bool numbered = t.size() > 1 && t[0] == 'L' && std::all_of(t.begin() + 1, t.end(), is_digit);
            return numbered || t == "CALL" || t == "PCALL" || t == "EXTCALL" || starts_with(t, "CALL(") ||
                   starts_with(t, "PCALL(") || starts_with(t, "EXTCALL(");
        };
        return std::any_of(tokens.begin(), tokens.end(), is_call) || jumps();
    }
    case Dialect::Heidenhain:
        return starts_with(upper, "CALL ") || starts_with(upper, "CYCL CALL") || has_token(tokens, {"M99", "M89"});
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

// The modal motion of Fanuc and Siemens: what a line with coordinates but no motion word does.
enum class Motion : std::uint8_t { Unknown, Rapid, Feed, Other };

class Interpreter {
public:
    Interpreter(Dialect dialect, const std::optional<NcStart>& start) : dialect_(dialect) {
        if (start) {
            position_ = start->position;
            seen_ = {true, true, true};
            retract_z_ = start->retract_z;
        }
    }

    Result<void> read_line(std::string_view raw, std::uint64_t line_number);
    NcPath take() { return std::move(path_); }

private:
    Result<void> read_probing_cycle(std::string_view upper, const std::vector<std::string>& tokens);
    Result<void> read_move(std::string_view code, std::string_view upper, const std::vector<std::string>& tokens);
    Result<void> read_machine_move(std::string_view code);
    Result<void> read_intermediate_point(std::string_view code);
    [[nodiscard]] bool frame_unknown() const { return in_frame_ || other_offset_; }
    void update_motion(const std::vector<std::string>& tokens);
    void append_step(std::string label, SimStepKind kind) {
        path_.steps.push_back({std::nullopt, line_, std::move(label), position_, kind});
    }
    void unread() { path_.unread_lines.push_back(line_); }
    [[nodiscard]] bool position_known() const { return seen_[0] && seen_[1] && seen_[2]; }

    Dialect dialect_;
    NcPath path_;
    std::uint64_t line_ = 0;
    Vec3 position_;
    std::array<bool, 3> seen_{};
    bool last_was_probe_ = false;
    bool incremental_ = false;  // G91 in force (Fanuc, Siemens)
    Vec3 probe_direction_;
    bool direction_known_ = false;
    std::optional<float> retract_z_;  // set when the whole program is played from a start position
    bool in_frame_ = false;           // a shift or tilted plane is in force: moves are not followed
    bool other_offset_ = false;       // a work offset other than the plan's is in force: likewise
    bool ended_ = false;              // the main program has ended
    std::uint32_t skipped_if_depth_ = 0;  // inside a Siemens IF block
    Motion motion_ = Motion::Unknown;
};

Result<void> Interpreter::read_line(std::string_view raw, std::uint64_t line_number) {
    line_ = line_number;
    if (ended_) return {};
    // Words written without blanks ("N10G01X10.Y20.") are spread out first, so the block number
    // and the addresses read as if the blanks were there.
    const std::string spread = dialect_ == Dialect::Heidenhain ? std::string(raw) : spread_compact_words(raw);
    std::string_view line = trim_white_space(spread);
    if (line.empty()) return {};
    line = without_block_number(line);
    if (line.empty()) return {};
    if (line.front() == '#' || line.front() == '%' || line.front() == '(' || line.front() == ';') return {};
    if (line.size() > 1 && line[0] == 'N' && is_digit(line[1]) && !contains(line, " ")) return {};

    const std::string code_text = without_comments(line, dialect_);
    const std::string_view code = trim_white_space(code_text);
    if (code.empty()) return {};
    const std::string upper = ascii_upper(code);
    const std::vector<std::string> tokens = split_tokens(upper);
    // A Siemens IF block runs only when its condition holds: the touch blocks' branches for a probe
    // that did not trigger are not the program's path.
    if (dialect_ == Dialect::Siemens) {
        const bool opens = !tokens.empty() && (tokens[0] == "IF" || starts_with(tokens[0], "IF(")) &&
                           !contains(upper, "GOTO");
        if (opens) {
            ++skipped_if_depth_;
            return {};
        }
        if (skipped_if_depth_ > 0) {
            if (!tokens.empty() && tokens[0] == "ENDIF") --skipped_if_depth_;
            return {};
        }
    }
    ended_ = ends_program(dialect_, upper, tokens);

    // The distance mode changes even on a line that is skipped ("G91 G28 Z0." then "G90").
    if (dialect_ != Dialect::Heidenhain) {
        if (has_token(tokens, {"G91"})) incremental_ = true;
        if (has_token(tokens, {"G90"})) incremental_ = false;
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
        return tool_axis_retract ? read_machine_move("Z0") : read_machine_move(code);
    }
    if (resets_frame(dialect_, upper, tokens)) {
        in_frame_ = false;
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

// A retract in machine coordinates along Z climbs to the retract height at the current X and Y;
// a machine-coordinate X or Y goes where the plan's coordinates cannot follow.
Result<void> Interpreter::read_machine_move(std::string_view code) {
    const NcWord x = nc_axis_word(code, 'X'), y = nc_axis_word(code, 'Y'), z = nc_axis_word(code, 'Z');
    if (x.status != NcWordStatus::Absent || y.status != NcWordStatus::Absent) {
        unread();
        return {};
    }
    if (z.status == NcWordStatus::Absent) return {};
    position_.z = *retract_z_;
    append_step(move_label("PARK", position_), last_was_probe_ ? SimStepKind::Retract : SimStepKind::Position);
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
        *axes[k] = incremental_ ? *axes[k] + words[k].value : words[k].value;
        any = true;
    }
    if (!any || target == position_) return {};
    if (other_offset_) {
        unread();
        return {};
    }
    if (!is_finite(target)) return number_too_large(line_);
    position_ = target;
    append_step(move_label("RAPID", position_), last_was_probe_ ? SimStepKind::Retract : SimStepKind::Transit);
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
    const Vec3 target = position_ + probe_direction_ * distance.value;
    if (!is_finite(target)) return number_too_large(line_);
    position_ = target;
    append_step(move_label("DOKUN", position_), SimStepKind::Measure);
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

    float* axes[] = {&position_.x, &position_.y, &position_.z};
    for (std::size_t k = 0; k < 3; ++k) {
        if (words[k].status != NcWordStatus::Read) continue;
        *axes[k] = words[k].value;
        seen_[k] = true;
    }
    if (!position_known()) return {};

    const bool rapid =
        has_token(tokens, {"G0", "G00"}) || contains(upper, "FMAX") || (modal && motion_ == Motion::Rapid);
    const std::string_view word = probing ? "DOKUN" : rapid ? "RAPID" : "ILERLE";
    const SimStepKind kind = probing          ? SimStepKind::Measure
                             : last_was_probe_ ? SimStepKind::Retract
                             : rapid           ? SimStepKind::Transit
                                               : SimStepKind::Approach;
    append_step(move_label(word, position_), kind);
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

Result<NcPath> steps_from_nc_text(std::string_view text, std::string_view control_key,
                                  const std::optional<NcStart>& start) {
    Interpreter interpreter(dialect_of(control_key), start);
    const std::vector<std::string> lines = split_nc_lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Result<void> read = interpreter.read_line(lines[i], i);
        if (!read) return fail(read.error());
    }
    return interpreter.take();
}
