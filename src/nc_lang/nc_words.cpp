/*
 * Writes variables, assignments, comments, offset labels and park lines in the form each control
 * reads. The machine or its control key is reduced to a dialect, and that picks the wording.
 * Comment text takes one of two ways: for Fanuc it is rebuilt from a small set of characters, for
 * the others it is kept except for what could end the line. The functions share only constant
 * tables, so they can be called in any order.
 */
#include "nc_lang/nc_words.h"

#include "project/utf8.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::size_t fanuc_comment_limit = 78;

// The letter is held as text because it takes two bytes in UTF-8, while its replacement is a
// single char.
struct Transliteration {
    std::string_view letter;
    char ascii;
};
constexpr std::array<Transliteration, 12> turkish_letters{{
    {"Ç", 'C'}, {"ç", 'c'}, {"Ğ", 'G'}, {"ğ", 'g'}, {"İ", 'I'}, {"ı", 'i'},
    {"Ö", 'O'}, {"ö", 'o'}, {"Ş", 'S'}, {"ş", 's'}, {"Ü", 'U'}, {"ü", 'u'},
}};

// Lower case is left out because the caller raises letters first. Parentheses are left out so that
// a text cannot close the comment it stands in.
bool is_fanuc_comment_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.' || c == '=' ||
           c == '_';
}

bool is_operator(char c) { return c == '*' || c == '+' || c == '-' || c == '/'; }

bool is_line_breaking(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

void trim_trailing_blanks(std::string& text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
}

// The Turkish letter at the start of `rest`, as its ASCII stand-in.
std::optional<char> transliterated(std::string_view rest) {
    for (const Transliteration& t : turkish_letters) {
        if (rest.starts_with(t.letter)) return t.ascii;
    }
    return std::nullopt;
}

} // namespace

ControlKind nc_dialect(const Machine* machine) {
    return machine ? control_kind(machine->control_unit) : ControlKind::Siemens;
}

std::string nc_var(const Machine* machine, std::uint64_t number) {
    switch (nc_dialect(machine)) {
    case ControlKind::Fanuc: return "#" + std::to_string(number);
    case ControlKind::Heidenhain: return "Q" + std::to_string(number);
    case ControlKind::Siemens: return "R" + std::to_string(number);
    }
    return {};
}

std::string heidenhain_spaced_expression(std::string_view expression) {
    std::string out;
    for (std::size_t i = 0; i < expression.size(); ++i) {
        const char c = expression[i];
        if (!is_operator(c)) {
            out += c;
            continue;
        }
        // Looks past blanks already written, so the test below sees the last real character; for a
        // binary operator the resize then drops those blanks.
        std::size_t kept = out.size();
        while (kept > 0 && (out[kept - 1] == ' ' || out[kept - 1] == '\t')) --kept;
        // An operator is binary when an operand ends just before it. In "Q5*-1" the "*" follows
        // "5" and gets its blanks, while the "-" follows "*" and is copied as a sign.
        const bool binary = kept > 0 && (is_ascii_letter_or_digit(out[kept - 1]) || out[kept - 1] == ')' ||
                                         out[kept - 1] == '.');
        if (!binary) {
            out += c;
            continue;
        }
        out.resize(kept);
        out += ' ';
        out += c;
        const bool last = i + 1 == expression.size();
        // A blank that follows in the input is copied by the next pass, so adding one here would
        // double it. An operator at the very end gets none.
        if (!last && expression[i + 1] != ' ') out += ' ';
    }
    return out;
}

std::string nc_assign(const Machine* machine, std::string_view variable, std::string_view expression) {
    if (nc_dialect(machine) == ControlKind::Heidenhain) {
        return std::string(variable) + " = " + heidenhain_spaced_expression(expression);
    }
    return std::string(variable) + "=" + std::string(expression);
}

std::string nc_comment_text(std::string_view text) {
    std::string out;
    bool pending_blank = false;
    for (std::size_t at = 0; at < text.size();) {
        char c = text[at];
        std::size_t step = 1;
        // Must come before the upper-casing, which handles single ASCII bytes only: "ş" becomes
        // "s" here and "S" below.
        if (const std::optional<char> ascii = transliterated(text.substr(at))) {
            c = *ascii;
            step = 2;  // every Turkish letter of the table is two bytes long
        }
        at += step;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // A macro variable named in the text ("#100") is kept whole: it is the number the operator reads.
        const bool variable = c == '#' && at < text.size() && text[at] >= '0' && text[at] <= '9' &&
                              (out.empty() || pending_blank || out.back() == '=');
        if (!is_fanuc_comment_character(c) && !variable) {
            // A dropped character only leaves this mark, and the blank is written when the next
            // kept character comes. "(çap) 10" thus gives "CAP 10", with no blank for the opening
            // parenthesis and one for the run ") ".
            pending_blank = !out.empty();
            continue;
        }
        if (pending_blank) out += ' ';
        pending_blank = false;
        out += c;
    }
    // Too long a text loses its last words, never part of one.
    if (out.size() > fanuc_comment_limit) {
        // A blank at index 78 means that the first 78 characters end with a whole word, so all of
        // them stay. Otherwise the cut falls at the last blank before it, and a text without one
        // is cut at 78 characters.
        const std::size_t blank = out[fanuc_comment_limit] == ' ' ? fanuc_comment_limit : out.rfind(' ', fanuc_comment_limit);
        out.resize(blank == std::string::npos ? fanuc_comment_limit : blank);
    }
    trim_trailing_blanks(out);
    return out;
}

std::string blank_control_characters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_sequence_length(text.substr(at));
        // Only one byte is blanked before scanning goes on, so valid text right after a bad byte
        // is kept and the loop still advances.
        if (length == 0) {
            out += ' ';
            ++at;
            continue;
        }
        const std::optional<std::u32string> scalar = decode_utf8(text.substr(at, length));
        // The test needs the decoded character, because C1 controls, U+2028 and U+2029 take
        // several bytes in UTF-8. The whole sequence becomes one blank.
        if (scalar && scalar->size() == 1 && is_line_breaking((*scalar)[0])) {
            out += ' ';
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

std::string nc_comment(const Machine* machine, std::string_view text) {
    if (nc_dialect(machine) == ControlKind::Fanuc) return "(" + nc_comment_text(text) + ")";
    return "; " + blank_control_characters(text);
}

std::string wcs_register_label(std::string_view control_key, std::string_view label) {
    constexpr std::array<std::string_view, 6> g_codes{"G54", "G55", "G56", "G57", "G58", "G59"};
    if (control_key == "heidenhain") {
        for (std::size_t i = 0; i < g_codes.size(); ++i) {
            // The position in the table gives the number, so "G56" at index 2 becomes "PN3", in
            // step with the preset numbers of the default registers.
            if (label == g_codes[i]) return "PN" + std::to_string(i + 1);
        }
    }
    return std::string(label);
}

std::string park_lines_for_control(std::string_view control_key) {
    switch (control_kind(control_key)) {
    // Under G91 the Z0. is a zero-length intermediate move, so the axis goes straight to its
    // reference point; G90 then restores absolute positioning.
    case ControlKind::Fanuc: return "G91 G28 Z0.\nG90";
    case ControlKind::Heidenhain: return "L M140 MB MAX";
    // D0 takes the tool offset out for the move in machine coordinates, and D1 on the next line
    // selects an offset again.
    case ControlKind::Siemens: return "G0 SUPA Z0 D0\nD1";
    }
    return {};
}
