#include "occt_import/file_face_records.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace {

bool is_word_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string upper(std::string_view word) {
    std::string out(word);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool is_face_record(std::string_view name) {
    const std::string word = upper(name);
    return word == "ADVANCED_FACE" || word == "FACE_SURFACE" || word == "FACE";
}

// Reads STEP exchange-file text record by record. Only what decides where a record starts and
// what its name is matters here; parameters are skipped.
class StepScanner {
public:
    explicit StepScanner(std::string_view text) : text_(text) {}

    std::uint32_t count_faces() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\'' || c == '"') {
                if (!skip_string(c)) break;
            } else if (c == '/' && peek(1) == '*') {
                if (!skip_comment()) break;
            } else if (c == '(') {
                // "= (" opens a complex instance: its parts' names stand one level down.
                if (instance_open_ && depth_ == 0) complex_ = true;
                instance_open_ = false;
                ++depth_;
                ++at_;
            } else if (c == ')') {
                if (depth_ > 0) --depth_;
                ++at_;
            } else if (c == ';') {
                end_statement();
                ++at_;
            } else if (c == '=' && depth_ == 0 && in_data_) {
                in_instance_ = true;
                instance_open_ = true;
                ++at_;
            } else if (c == '.' && at_ + 1 < text_.size() && is_word_start(text_[at_ + 1])) {
                skip_enumeration();
            } else if (is_word_start(c)) {
                word(read_word());
            } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '#' || c == '$' || c == '*') {
                ++at_;
                while (at_ < text_.size() && (is_word_char(text_[at_]) || text_[at_] == '.' || text_[at_] == '+' ||
                                              text_[at_] == '-')) {
                    ++at_;
                }
            } else {
                if (std::isspace(static_cast<unsigned char>(c)) == 0) instance_open_ = false;
                ++at_;
            }
        }
        return faces_;
    }

private:
    [[nodiscard]] char peek(std::size_t ahead) const {
        return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
    }

    bool skip_string(char quote) {
        ++at_;
        while (at_ < text_.size()) {
            if (text_[at_] == quote) {
                if (peek(1) == quote) {
                    at_ += 2;
                    continue;
                }
                ++at_;
                return true;
            }
            ++at_;
        }
        return false;
    }

    bool skip_comment() {
        const std::size_t end = text_.find("*/", at_ + 2);
        if (end == std::string_view::npos) return false;
        at_ = end + 2;
        return true;
    }

    void skip_enumeration() {
        ++at_;
        while (at_ < text_.size() && is_word_char(text_[at_])) ++at_;
        if (at_ < text_.size() && text_[at_] == '.') ++at_;
    }

    std::string_view read_word() {
        const std::size_t start = at_;
        while (at_ < text_.size() && is_word_char(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }

    void word(std::string_view name) {
        if (!in_instance_) {
            // Section keywords stand outside any instance, at the top level.
            if (depth_ != 0) return;
            const std::string keyword = upper(name);
            if (keyword == "DATA") in_data_ = true;
            if (keyword == "ENDSEC") in_data_ = false;
            return;
        }
        // The record name follows "=" directly; in a complex instance "= (A(...) B(...))" each
        // part's name stands one level down, its parameters deeper.
        const bool simple_name = depth_ == 0 && instance_open_;
        const bool complex_part = depth_ == 1 && complex_;
        if ((simple_name || complex_part) && is_face_record(name)) is_face_ = true;
        instance_open_ = false;
    }

    void end_statement() {
        if (depth_ != 0) return;  // a ";" inside parentheses is damage; the statement goes on
        if (in_instance_ && is_face_) ++faces_;
        in_instance_ = instance_open_ = complex_ = is_face_ = false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int depth_ = 0;
    bool in_data_ = false;
    bool in_instance_ = false;   // between "#n =" and its ";"
    bool instance_open_ = false; // nothing but white space and "(" since the "="
    bool complex_ = false;
    bool is_face_ = false;
    std::uint32_t faces_ = 0;
};

bool is_independent_surface(int type) {
    constexpr std::array<int, 6> surfaces = {114, 118, 120, 122, 128, 140};
    for (const int s : surfaces) {
        if (s == type) return true;
    }
    return false;
}

// A fixed-column number field; -1 when it holds no number.
long field_number(std::string_view line, std::size_t first, std::size_t width) {
    if (line.size() < first + width) return -1;
    const std::string field(line.substr(first, width));
    long value = 0;
    bool any = false;
    for (const char c : field) {
        if (c == ' ') continue;
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) return -1;
        value = value * 10 + (c - '0');
        any = true;
        if (value > 100000000) return -1;
    }
    return any ? value : -1;
}

}  // namespace

std::uint32_t step_face_record_count(std::string_view text) { return StepScanner(text).count_faces(); }

std::uint32_t iges_face_record_count(std::string_view text) {
    std::uint32_t faces = 0;
    std::size_t directory_line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() < 73 || line[72] != 'D') continue;
        // The sequence number says which line of the entry this is; without one, the order does.
        const long sequence = field_number(line, 73, std::min<std::size_t>(7, line.size() - 73));
        const bool first_line = sequence > 0 ? sequence % 2 == 1 : directory_line % 2 == 0;
        ++directory_line;
        if (!first_line) continue;
        const long type = field_number(line, 0, 8);
        if (type == 510 || type == 144 || type == 143) {
            ++faces;
        } else if (is_independent_surface(static_cast<int>(type))) {
            // Status: blank (2), subordinate switch (2), use flag (2), hierarchy (2).
            const long status = field_number(line, 64, 8);
            if (status >= 0 && (status / 10000) % 100 == 0) ++faces;
        }
    }
    return faces;
}
