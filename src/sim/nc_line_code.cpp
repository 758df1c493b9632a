#include "sim/nc_line_code.h"

#include "machine/nc_text.h"

#include <algorithm>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The block number at the head of a line ("N120", "120"), empty when there is none.
std::string_view block_number_of(std::string_view line) {
    const auto blank = std::find_if(line.begin(), line.end(), is_space_or_tab);
    const std::string_view head = line.substr(0, static_cast<std::size_t>(blank - line.begin()));
    if (head.empty()) return {};
    const std::string_view digits = (head.front() == 'N' || head.front() == 'n') ? head.substr(1) : head;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit)) return {};
    return head;
}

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
std::string without_comments(std::string_view line, NcDialect dialect) {
    line = line.substr(0, line.find(';'));
    if (dialect != NcDialect::Fanuc) return std::string(line);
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


} // namespace

NcDialect nc_dialect_of(std::string_view control_key) {
    if (control_key == "fanuc") return NcDialect::Fanuc;
    if (control_key == "heidenhain") return NcDialect::Heidenhain;
    return NcDialect::Siemens;
}

std::optional<NcLineCode> nc_line_code(std::string_view raw, NcDialect dialect) {
    // Words written without blanks ("N10G01X10.Y20.") are spread out first, so the block number
    // and the addresses read as if the blanks were there.
    const std::string spread = dialect == NcDialect::Heidenhain ? std::string(raw) : spread_compact_words(raw);
    std::string_view line = trim_white_space(spread);
    if (line.empty()) return std::nullopt;
    NcLineCode out;
    out.block_number = ascii_upper(block_number_of(line));
    line = without_block_number(line);
    if (line.empty()) return std::nullopt;
    if (line.front() == '#' || line.front() == '%' || line.front() == '(' || line.front() == ';') {
        // A Fanuc macro line ("#3000=1(…)", "#101=#5061") is code; only "#" comments elsewhere are not.
        if (!(dialect == NcDialect::Fanuc && line.front() == '#')) return std::nullopt;
    }
    if (line.size() > 1 && line[0] == 'N' && is_digit(line[1]) && line.find(' ') == std::string_view::npos) {
        return std::nullopt;
    }
    out.code = std::string(trim_white_space(without_comments(line, dialect)));
    if (out.code.empty()) return std::nullopt;
    out.upper = ascii_upper(out.code);
    out.tokens = split_tokens(out.upper);
    return out;
}

bool nc_has_token(const std::vector<std::string>& tokens, std::initializer_list<std::string_view> words) {
    return std::any_of(tokens.begin(), tokens.end(), [&](const std::string& t) {
        return std::find(words.begin(), words.end(), t) != words.end();
    });
}

bool nc_stops_run(NcDialect dialect, const NcLineCode& line) {
    if (nc_has_token(line.tokens, {"M0", "M00", "M30", "M2", "M02"})) return true;
    switch (dialect) {
    case NcDialect::Fanuc: return starts_with(line.upper, "#3000");
    case NcDialect::Heidenhain:
        return line.upper == "STOP" || starts_with(line.upper, "STOP ") || starts_with(line.upper, "FN 14") ||
               starts_with(line.upper, "FN14") || starts_with(line.upper, "END PGM");
    case NcDialect::Siemens: return nc_has_token(line.tokens, {"M17", "RET"});
    }
    return false;
}

bool nc_is_probing_line(NcDialect dialect, const NcLineCode& line) {
    switch (dialect) {
    case NcDialect::Fanuc: return nc_has_token(line.tokens, {"G31"});
    case NcDialect::Heidenhain:
        if (starts_with(line.upper, "TCH PROBE 4.3")) return true;
        return starts_with(line.upper, "TCH PROBE") && line.upper.find_first_of("XYZ", 9) != std::string::npos &&
               (line.upper.find(" X") != std::string::npos || line.upper.find(" Y") != std::string::npos ||
                line.upper.find(" Z") != std::string::npos);
    case NcDialect::Siemens:
        return line.upper.find("MEAS") != std::string::npos || line.upper.find("MEAW") != std::string::npos;
    }
    return false;
}
