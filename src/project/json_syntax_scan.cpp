/*
 * Checks a JSON text for syntax faults without building a tree, and returns the first fault with
 * its byte offset or nothing. Scanner is a recursive descent over one shared position, index_:
 * parse_value looks at the next byte and passes control to the routine for that kind of value,
 * which leaves index_ just past what it consumed. A fault is returned straight up through all
 * callers. Offsets are taken from index_ at the moment of the fault, so moving an advance before
 * or after a check changes the reported position.
 */
#include "project/json_syntax_scan.h"

#include "project/utf8.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace {

using Outcome = std::optional<JsonSyntaxFault>;

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

bool is_hex(unsigned char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether the decimal number (JSON syntax) is too large for a double. from_chars reports underflow
// and overflow alike, so the magnitude decides: overflow when the first significant digit stands at
// or above the units place after the exponent is applied.
bool overflows_double(std::string_view number) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Any other outcome means the number fits a double, so the magnitude needs no working out.
    if (error != std::errc::result_out_of_range) return false;
    const std::size_t exponent_at = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, exponent_at);
    long long exponent = 0;
    if (exponent_at != std::string_view::npos) {
        std::string_view digits = number.substr(exponent_at + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        for (char c : digits) {
            // The cap keeps a very long exponent from overflowing long long, and is still far
            // beyond the range of a double.
            exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);
        }
        if (negative) exponent = -exponent;
    }
    const std::size_t point = mantissa.find('.');
    const std::size_t integer_digits = point == std::string_view::npos ? mantissa.size() : point;
    const std::size_t first_significant = mantissa.find_first_of("123456789");
    // A mantissa of zeros stays zero under any exponent.
    if (first_significant == std::string_view::npos) return false;
    // place is the power of ten just above the mantissa: 3 for 123.4 and -2 for 0.005. With the
    // exponent added, 1e400 gives 401 and counts as overflow, while 1e-400 gives -399 and does
    // not. A leading minus shifts both positions by one and cancels out.
    const long long place = first_significant < integer_digits
                                ? static_cast<long long>(integer_digits - first_significant)
                                : -static_cast<long long>(first_significant - integer_digits - 1);
    return place + exponent > 0;
}

class Scanner {
public:
    Scanner(std::string_view text, std::size_t max_depth) : text_(text), max_depth_(max_depth) {}

    Outcome run() {
        if (Outcome fault = parse_value(0)) return fault;
        // Tests whether a byte is present, not its value, so a NUL byte after the value is a fault
        // too.
        if (parse_whitespace()) return peek_error("trailing characters");
        return std::nullopt;
    }

private:
    std::optional<unsigned char> peek() const {
        if (index_ < text_.size()) return static_cast<unsigned char>(text_[index_]);
        return std::nullopt;
    }

    // Returns the next byte without consuming it, so callers that refuse it report through
    // peek_error.
    std::optional<unsigned char> parse_whitespace() {
        while (index_ < text_.size()) {
            const char c = text_[index_];
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r') break;
            ++index_;
        }
        return peek();
    }

    // A fault reported where reading stopped, or one byte further when the fault lies in the next
    // byte that was only looked at.
    JsonSyntaxFault error(const char* message) const { return {message, index_}; }
    JsonSyntaxFault peek_error(const char* message) const {
        // At the end of the text there is no further byte, so the offset is held at the text's
        // length.
        return {message, std::min(text_.size(), index_ + 1)};
    }

    Outcome parse_value(std::size_t depth) {
        const std::optional<unsigned char> next = parse_whitespace();
        if (!next) return peek_error("EOF while parsing a value");
        switch (*next) {
        // The first letter is consumed here and parse_ident checks the rest.
        case 'n': ++index_; return parse_ident("ull");
        case 't': ++index_; return parse_ident("rue");
        case 'f': ++index_; return parse_ident("alse");
        // The start is set back by one so that the slice checked later includes the minus sign.
        case '-': ++index_; return parse_number(index_ - 1);
        case '"': ++index_; return parse_string();
        case '[':
            // Only arrays and objects add depth. With max_depth 2, [[1]] passes and a third nested
            // bracket is refused before it is consumed, which also bounds the recursion of this
            // scanner.
            if (depth + 1 > max_depth_) return peek_error("recursion limit exceeded");
            ++index_;
            return parse_array(depth + 1);
        case '{':
            if (depth + 1 > max_depth_) return peek_error("recursion limit exceeded");
            ++index_;
            return parse_object(depth + 1);
        default:
            if (is_digit(*next)) return parse_number(index_);
            return peek_error("expected value");
        }
    }

    Outcome parse_ident(std::string_view rest) {
        for (char expected : rest) {
            if (index_ >= text_.size()) return error("EOF while parsing a value");
            // The byte is consumed before it is compared, so the offset lies just past the
            // mismatch: nulx fails at 4. Letters after a complete word, as in truex, are left for
            // the caller to refuse.
            if (text_[index_++] != expected) return error("expected ident");
        }
        return std::nullopt;
    }

    Outcome parse_number(std::size_t start) {
        if (index_ >= text_.size()) return error("EOF while parsing a value");
        const auto first = static_cast<unsigned char>(text_[index_++]);
        if (first == '0') {
            // JSON allows no digits after a leading zero, so 01 fails here while 0, 0.5 and 0e1 go
            // on.
            if (peek() && is_digit(*peek())) return peek_error("invalid number");
        } else if (is_digit(first)) {
            while (peek() && is_digit(*peek())) ++index_;
        } else {
            return error("invalid number");
        }
        // An empty optional is unequal to every character, so the end of the text needs no
        // separate test here.
        if (peek() == '.') {
            ++index_;
            if (!peek()) return peek_error("EOF while parsing a value");
            if (!is_digit(*peek())) return peek_error("invalid number");
            while (peek() && is_digit(*peek())) ++index_;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++index_;
            if (peek() == '+' || peek() == '-') ++index_;
            if (index_ >= text_.size()) return error("EOF while parsing a value");
            const auto lead = static_cast<unsigned char>(text_[index_++]);
            if (!is_digit(lead)) return error("invalid number");
            // An exponent beyond 32 bits is refused at the digit that overflows when it makes the
            // number infinite (a non-zero mantissa and a positive exponent); otherwise it gives zero.
            const std::string_view mantissa = text_.substr(start, index_ - start);
            const bool positive_exponent = mantissa.find("e-") == std::string_view::npos &&
                                           mantissa.find("E-") == std::string_view::npos;
            const bool zero_mantissa =
                mantissa.substr(0, mantissa.find_first_of("eE")).find_first_of("123456789") == std::string_view::npos;
            long long exponent = lead - '0';
            bool overflowed = false;
            while (peek() && is_digit(*peek())) {
                const int digit = text_[index_++] - '0';
                // 2147483647 is the largest signed 32-bit value, so 1e2147483648 is refused at its
                // last digit. With a zero mantissa or a negative exponent the remaining digits are
                // still consumed, but exponent is frozen so that it cannot overflow in turn.
                if (!overflowed && exponent * 10 + digit > 2147483647LL) {
                    if (!zero_mantissa && positive_exponent) return error("number out of range");
                    overflowed = true;
                }
                if (!overflowed) exponent = exponent * 10 + digit;
            }
        }
        // Catches exponents that fit 32 bits but not a double, such as 1e400; the fault then
        // stands at the end of the whole number.
        if (overflows_double(text_.substr(start, index_ - start))) return error("number out of range");
        return std::nullopt;
    }

    // Expects the opening quote to be consumed already, and serves both string values and object
    // keys.
    Outcome parse_string() {
        const std::size_t start = index_;
        for (;;) {
            while (index_ < text_.size()) {
                const auto c = static_cast<unsigned char>(text_[index_]);
                // Bytes from 0x80 up pass here unchecked; the closing quote triggers one UTF-8
                // check over the whole string.
                if (c == '"' || c == '\\' || c < 0x20) break;
                ++index_;
            }
            if (index_ == text_.size()) return error("EOF while parsing a string");
            const char c = text_[index_++];
            if (c == '"') {
                // Escapes are ASCII, so checking the raw bytes checks the decoded text.
                if (!is_valid_utf8(text_.substr(start, index_ - 1 - start))) return error("invalid unicode code point");
                return std::nullopt;
            }
            // The loop above stops at a quote, a backslash or a byte below 0x20, so whatever is
            // neither of the first two is a control character.
            if (c != '\\') return error("control character (\\u0000-\\u001F) found while parsing a string");
            if (Outcome fault = parse_escape()) return fault;
        }
    }

    Outcome next_escape_byte(char& out) {
        if (index_ >= text_.size()) return error("EOF while parsing a string");
        out = text_[index_++];
        return std::nullopt;
    }

    Outcome parse_escape() {
        char c = 0;
        if (Outcome fault = next_escape_byte(c)) return fault;
        switch (c) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': return std::nullopt;
        case 'u': break;
        default: return error("invalid escape");
        }
        unsigned first = 0;
        if (Outcome fault = decode_hex_escape(first)) return fault;
        // A low surrogate is valid only as the second half of a pair, so it cannot come first.
        if (first >= 0xDC00 && first <= 0xDFFF) return error("lone leading surrogate in hex escape");
        if (first < 0xD800 || first > 0xDBFF) return std::nullopt;
        for (char expected : {'\\', 'u'}) {
            if (Outcome fault = next_escape_byte(c)) return fault;
            if (c != expected) return error("unexpected end of hex escape");
        }
        unsigned second = 0;
        if (Outcome fault = decode_hex_escape(second)) return fault;
        if (second < 0xDC00 || second > 0xDFFF) return error("lone leading surrogate in hex escape");
        return std::nullopt;
    }

    Outcome decode_hex_escape(unsigned& value) {
        if (index_ + 4 > text_.size()) {
            // Moves to the end so that the offset is the text's length, however many of the four
            // digits were there.
            index_ = text_.size();
            return error("EOF while parsing a string");
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto c = static_cast<unsigned char>(text_[index_++]);
            if (!is_hex(c)) return error("invalid escape");
            // Setting bit 0x20 turns an upper-case letter into lower case, so B and b both give
            // 11.
            const unsigned digit = is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
            value = value * 16 + digit;
        }
        return std::nullopt;
    }

    // Expects the opening bracket to be consumed; depth is this array's own level, and its
    // elements are parsed from there.
    Outcome parse_array(std::size_t depth) {
        for (bool first = true;; first = false) {
            std::optional<unsigned char> next = parse_whitespace();
            if (!next) return peek_error("EOF while parsing a list");
            if (*next == ']') {
                ++index_;
                return std::nullopt;
            }
            if (!first) {
                if (*next != ',') return peek_error("expected `,` or `]`");
                ++index_;
                next = parse_whitespace();
                if (!next) return peek_error("EOF while parsing a value");
                // Checked before parse_value, which would call the bracket in [1,] an unexpected
                // value instead of a trailing comma.
                if (*next == ']') return peek_error("trailing comma");
            }
            if (Outcome fault = parse_value(depth)) return fault;
        }
    }

    Outcome parse_object(std::size_t depth) {
        for (bool first = true;; first = false) {
            std::optional<unsigned char> next = parse_whitespace();
            if (!next) return peek_error("EOF while parsing an object");
            if (*next == '}') {
                ++index_;
                return std::nullopt;
            }
            if (!first) {
                if (*next != ',') return peek_error("expected `,` or `}`");
                ++index_;
                next = parse_whitespace();
                if (!next) return peek_error("EOF while parsing a value");
            }
            // In the first round a closing brace has already returned above, so this one can only
            // follow a comma.
            if (*next == '}') return peek_error("trailing comma");
            if (*next != '"') return peek_error("key must be a string");
            ++index_;
            // The key's text is not kept, so a key that occurs twice in one object passes this
            // scan.
            if (Outcome fault = parse_string()) return fault;
            next = parse_whitespace();
            if (!next) return peek_error("EOF while parsing an object");
            if (*next != ':') return peek_error("expected `:`");
            ++index_;
            if (Outcome fault = parse_value(depth)) return fault;
        }
    }

    // A view, not a copy: the caller's text must stay alive while the scanner runs.
    std::string_view text_;
    std::size_t max_depth_;
    // Stays at or below text_.size(), because each advance follows a check that a byte is there;
    // parse_string relies on this when it tests for the end by equality.
    std::size_t index_ = 0;
};

}  // namespace

std::optional<JsonSyntaxFault> scan_json_syntax(std::string_view text, std::size_t max_depth) {
    return Scanner(text, max_depth).run();
}
