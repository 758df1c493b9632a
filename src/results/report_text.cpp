/*
 * Turns the raw bytes of a machine report into the points, diameters and distances of a run. The
 * bytes are first made valid UTF-8, then cut into lines, and each line into tokens; the first
 * token picks a reader and the second is the entry's number. The readers share one run and append
 * to it only after their values have passed the checks. Decoding has to come first: a line that
 * does not decode as UTF-8 yields no tokens and is passed over.
 */
#include "results/report_text.h"

#include "project/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Changes ASCII letters only and so keeps the length, which report_key_value relies on when it
// cuts a key off the original token by the key's size.
std::string ascii_upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return ascii_upper(c); });
    return out;
}

// Includes the no-break spaces (0xA0, 0x202F), so a report that went through a text editor still
// splits. The byte-order mark U+FEFF is not in the set.
bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_upper(x) == ascii_upper(y);
           });
}

// Optional sign; digits with an optional point (".5" and "5." too); optional exponent with optional
// sign; or one of the words inf, infinity, nan. Nothing else may stand in the text.
bool is_decimal_number_text(std::string_view t) {
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    if (equals_ignoring_ascii_case(t, "inf") || equals_ignoring_ascii_case(t, "infinity") ||
        equals_ignoring_ascii_case(t, "nan")) {
        return true;
    }
    std::size_t i = 0;
    // Digits on both sides of the point go into one count, so "5." and ".5" pass while a lone "."
    // or an empty text fails.
    std::size_t digits = 0;
    while (i < t.size() && is_digit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && is_digit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const std::size_t exponent_start = i;
        while (i < t.size() && is_digit(t[i])) ++i;
        // An exponent mark needs at least one digit after it: "5e" and "5e+" are refused, "5e+1"
        // passes.
        if (i == exponent_start) return false;
    }
    return i == t.size();
}

// For an unsigned decimal text outside the f32 range: too large (rather than too small).
bool is_too_large_for_f32(std::string_view text) {
    double wide = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), wide);
    // Fits a double but not an f32: 1e39 is above 1 and so too large, 1e-60 is below 1 and so too
    // small.
    if (error == std::errc()) return std::abs(wide) >= 1.0;
    // Beyond even the double range: the exponent's sign tells the two apart (it has digits).
    const std::size_t exponent = text.find_first_of("eE");
    return exponent == std::string_view::npos || text[exponent + 1] != '-';
}

// The text as an f32 when it is a decimal number. Beyond the f32 range it reads as ±infinity and
// below it as ±0, so an overflowing value is refused as not finite rather than skipped as text.
std::optional<float> read_decimal_number(std::string_view text) {
    // Checked ahead of from_chars, which would stop at the first foreign character and accept
    // "12mm" as 12. It also rules out an empty text, so front() below is valid.
    if (!is_decimal_number_text(text)) return std::nullopt;
    const bool negative = text.front() == '-';
    // from_chars takes no leading "+", so the sign is removed here and a minus is put back at the
    // end; is_too_large_for_f32 counts on the unsigned text.
    if (text.front() == '+' || negative) text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On this error from_chars leaves `value` untouched, so it has to be set here.
    if (error == std::errc::result_out_of_range) {
        value = is_too_large_for_f32(text) ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// The point number: trailing ":" dropped, an optional "+", then decimal digits without overflow.
std::optional<std::uint64_t> read_point_number(std::string_view text) {
    while (!text.empty() && text.back() == ':') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Digits only, so "-3" and "3.5" are no point numbers, while "12:" and "+12" both read as 12.
    if (text.empty() || !std::all_of(text.begin(), text.end(), is_digit)) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A comma between two digits that is not a separator between two decimal-point numbers: "12,345"
// but not "12.5,3.25" or "2,25.4". The report blocks never write such a comma, so it comes from a
// control or a tool set to a decimal-comma locale, and reading it as a separator would turn
// 12,345 into 12.
bool has_decimal_comma(std::string_view line) {
    // Starts at 1 and stops before the last character, so both neighbours of the comma exist.
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        if (line[i] != ',' || !is_digit(line[i - 1]) || !is_digit(line[i + 1])) continue;
        std::size_t left = i;
        while (left > 0 && is_digit(line[left - 1])) --left;
        std::size_t right = i + 1;
        while (right < line.size() && is_digit(line[right])) ++right;
        const bool left_has_point = left > 0 && line[left - 1] == '.';
        const bool right_has_point = right < line.size() && line[right] == '.';
        // Looks at the whole digit runs around the comma. In "X=12,345" neither 12 has a point
        // before it nor 345 one after it, so the line is refused. In "12.5,3.25" the left run 5
        // follows a point, so that comma separates. Two whole numbers joined as "1,2" count as a
        // decimal comma too.
        if (!left_has_point && !right_has_point) return true;
    }
    return false;
}

// An absent value passes, which lets a point line go without NOM or FARK.
bool all_finite(std::initializer_list<std::optional<float>> values) {
    return std::all_of(values.begin(), values.end(), [](const std::optional<float>& v) { return !v || std::isfinite(*v); });
}

// Only NotFinite is counted for the user; a Skipped line lacks a value its reader needs and is
// dropped silently.
enum class LineOutcome { Skipped, Accepted, NotFinite };

// X, Y and Z are required, NOM and FARK optional: "NOKTA 3 X=1.5 Y=2 Z=-4 NOM=-4" gives point 3
// without a deviation. One value that is not finite refuses the whole line.
LineOutcome read_point_line(std::span<const std::string> tokens, std::uint64_t number, MeasurementRun& run) {
    const auto x = report_key_value(tokens, "X");
    const auto y = report_key_value(tokens, "Y");
    const auto z = report_key_value(tokens, "Z");
    if (!x || !y || !z) return LineOutcome::Skipped;
    const auto nominal = report_key_value(tokens, "NOM");
    const auto deviation = report_key_value(tokens, "FARK");
    if (!all_finite({x, y, z, nominal, deviation})) return LineOutcome::NotFinite;
    run.points.push_back({number, *x, *y, *z, nominal, deviation});
    return LineOutcome::Accepted;
}

// Unlike a point line, a diameter line needs all three values, as the stored entry has no optional
// fields to leave empty.
LineOutcome read_diameter_line(std::span<const std::string> tokens, std::uint64_t number, MeasurementRun& run) {
    const auto nominal = report_key_value(tokens, "NOM");
    const auto measured = report_key_value(tokens, "OLC");
    const auto deviation = report_key_value(tokens, "FARK");
    if (!nominal || !measured || !deviation) return LineOutcome::Skipped;
    if (!all_finite({nominal, measured, deviation})) return LineOutcome::NotFinite;
    run.diameters.push_back({number, *nominal, *measured, *deviation});
    return LineOutcome::Accepted;
}

// The distance has no key: the first token after the keyword and the number that reads as a number
// is taken. "MESAFE 2 = 14.25 mm" passes over "=" and stores 14.25.
LineOutcome read_distance_line(std::span<const std::string> tokens, std::uint64_t number, MeasurementRun& run) {
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        const auto value = read_decimal_number(tokens[i]);
        if (!value) continue;
        if (!std::isfinite(*value)) return LineOutcome::NotFinite;
        run.distances.push_back({number, *value});
        return LineOutcome::Accepted;
    }
    return LineOutcome::Skipped;
}

void read_line(std::string_view line, ReportParse& out) {
    const std::vector<std::string> tokens = report_line_tokens(line);
    if (tokens.size() < 2) return;
    const auto number = read_point_number(tokens[1]);
    if (!number) return;
    const std::string keyword = ascii_upper(tokens[0]);
    using Reader = LineOutcome (*)(std::span<const std::string>, std::uint64_t, MeasurementRun&);
    const Reader reader = keyword == "NOKTA"    ? read_point_line
                          : keyword == "CAP"    ? read_diameter_line
                          : keyword == "MESAFE" ? read_distance_line
                                                : nullptr;
    if (reader == nullptr) return;
    // Tested on the raw line, because the tokens have already been split at the comma. It comes
    // after the keyword test so that commas in unrelated text are not counted.
    if (has_decimal_comma(line)) {
        ++out.decimal_comma_lines;
        return;
    }
    if (reader(tokens, *number, out.run) == LineOutcome::NotFinite) ++out.non_finite_lines;
}

}  // namespace

std::string decode_report_text(std::string_view bytes) {
    // A mark left in place would stick to the first token, and a first line starting with a
    // keyword would not be recognised.
    if (bytes.starts_with(byte_order_mark)) bytes.remove_prefix(byte_order_mark.size());
    return utf8_lossy(bytes);
}

std::string utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = utf8_sequence_length(bytes);
        // Only one byte is dropped, so decoding picks up again at the next well-formed sequence.
        // Each pass consumes at least one byte, which ends the loop.
        if (length == 0) {
            text += replacement_character;
            bytes.remove_prefix(1);
        } else {
            text += bytes.substr(0, length);
            bytes.remove_prefix(length);
        }
    }
    return text;
}

std::vector<std::string> report_line_tokens(std::string_view line) {
    std::vector<std::string> tokens;
    const std::optional<std::u32string> scalars = decode_utf8(line);
    if (!scalars) return tokens;
    std::string current;
    for (const char32_t c : *scalars) {
        if (c == U'*' || c == U',' || c == U';' || is_unicode_white_space(c)) {
            if (!current.empty()) tokens.push_back(std::move(current));
            // A moved-from string has an unspecified content, so it must be cleared before the
            // next token is collected.
            current.clear();
        } else {
            append_utf8(current, c);
        }
    }
    if (!current.empty()) tokens.push_back(std::move(current));
    return tokens;
}

// Tries each token that starts with the key until one gives a number. For "X", a token "XYZ"
// leaves "YZ", which is no number, so the search goes on.
std::optional<float> report_key_value(std::span<const std::string> tokens, std::string_view key) {
    const std::string upper_key = ascii_upper(key);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!ascii_upper(tokens[i]).starts_with(upper_key)) continue;
        // Colons are stripped before equals signs, so "X:=1.5" leaves "1.5".
        std::string_view rest = std::string_view(tokens[i]).substr(upper_key.size());
        while (rest.starts_with(':')) rest.remove_prefix(1);
        while (rest.starts_with('=')) rest.remove_prefix(1);
        // The key stands alone, as in "X= 12.5": the value is the next token. A key at the end of
        // the line has none.
        if (rest.empty()) {
            if (i + 1 >= tokens.size()) return std::nullopt;
            rest = tokens[i + 1];
            while (rest.starts_with(':')) rest.remove_prefix(1);
        }
        if (const auto value = read_decimal_number(rest)) return value;
    }
    return std::nullopt;
}

ReportParse parse_machine_report(std::string_view text) {
    ReportParse out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline. Without the npos case, end + 1 would wrap to 0,
        // nothing would be removed and the loop would not end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        read_line(line, out);
    }
    return out;
}
