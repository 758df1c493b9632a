#include "occt_import/file_face_records.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    return word == "ADVANCED_FACE" || word == "FACE_SURFACE" || word == "FACE" || word == "SUBFACE";
}

// What a record's name makes of its references: a shell lists its faces, an oriented face names the
// face it turns.
enum class Lists { Nothing, ShellFaces, OrientedFace };

Lists lists_of(std::string_view name) {
    const std::string word = upper(name);
    if (word == "CLOSED_SHELL" || word == "OPEN_SHELL") return Lists::ShellFaces;
    if (word == "ORIENTED_FACE") return Lists::OrientedFace;
    return Lists::Nothing;
}

// Reads STEP exchange-file text record by record. Only what decides where a record starts, what
// its name is and which records a shell lists matters here; other parameters are skipped.
//
// A file damaged on the way must not hide faces from the count, so the scanner holds on to record
// boundaries: a ";" outside strings always ends a record (a missing ")" stays inside it), a "#n ="
// inside a record starts the next one (the record before was cut short), and a string or comment
// that runs on over "; #n =" or a line that begins with "#n =" (a stray apostrophe, a cut record)
// ends there. A face whose own name is
// damaged still counts when a shell lists it.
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
            } else if (c == '=' && depth_ == 0 && in_data_ && !in_instance_) {
                in_instance_ = true;
                instance_open_ = true;
                ++at_;
            } else if (c == '#') {
                reference();
            } else if (c == '.' && at_ + 1 < text_.size() && is_word_start(text_[at_ + 1])) {
                skip_enumeration();
            } else if (is_word_start(c)) {
                word(read_word());
            } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '$' || c == '*') {
                ++at_;
                while (at_ < text_.size() && (is_word_char(text_[at_]) || text_[at_] == '.' || text_[at_] == '+' ||
                                              text_[at_] == '-')) {
                    ++at_;
                }
                instance_open_ = false;
            } else {
                if (std::isspace(static_cast<unsigned char>(c)) == 0) instance_open_ = false;
                ++at_;
            }
        }
        end_statement();
        return total();
    }

private:
    [[nodiscard]] char peek(std::size_t ahead) const {
        return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
    }

    // Whether a new record or the section's end starts after white space from `from`: "#digits ="
    // or "ENDSEC".
    [[nodiscard]] bool record_starts(std::size_t from) const {
        std::size_t i = from;
        while (i < text_.size() && std::isspace(static_cast<unsigned char>(text_[i])) != 0) ++i;
        if (text_.substr(i, 6) == "ENDSEC") return true;
        if (i >= text_.size() || text_[i] != '#') return false;
        const std::size_t digits = ++i;
        while (i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i])) != 0) ++i;
        if (i == digits) return false;
        while (i < text_.size() && std::isspace(static_cast<unsigned char>(text_[i])) != 0) ++i;
        return i < text_.size() && text_[i] == '=';
    }
    // A string or comment that a record follows at `at` was cut short or opened by a stray quote:
    // after a ";", or at a line that begins with a record.
    [[nodiscard]] bool is_cut_at(std::size_t at) const {
        return (text_[at] == ';' || text_[at] == '\n') && record_starts(at + 1);
    }

    // Skips a string from its opening quote; stops where is_cut_at says it was cut. False when the
    // text ends inside it.
    bool skip_string(char quote) {
        ++at_;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == quote) {
                if (peek(1) == quote) {
                    at_ += 2;
                    continue;
                }
                ++at_;
                return true;
            }
            if (is_cut_at(at_)) return true;
            ++at_;
        }
        return false;
    }

    bool skip_comment() {
        at_ += 2;
        while (at_ < text_.size()) {
            if (text_[at_] == '*' && peek(1) == '/') {
                at_ += 2;
                return true;
            }
            if (is_cut_at(at_)) return true;
            ++at_;
        }
        return false;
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

    // "#digits": the instance's own name before its "=", a reference after it.
    void reference() {
        ++at_;
        std::uint64_t number = 0;
        bool any = false;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])) != 0) {
            if (number < (std::uint64_t{1} << 60)) number = number * 10 + static_cast<std::uint64_t>(text_[at_] - '0');
            any = true;
            ++at_;
        }
        instance_open_ = false;
        if (!any || !in_data_) return;
        if (in_instance_ && is_followed_by_equals()) {
            // No reference is followed by "=": the record before was cut short, and this is the
            // next record's own name.
            end_statement();
        }
        if (!in_instance_) {
            if (depth_ == 0) id_ = number;
            return;
        }
        if (lists_ != Lists::Nothing) references_.push_back(number);
    }

    [[nodiscard]] bool is_followed_by_equals() const {
        std::size_t i = at_;
        while (i < text_.size() && std::isspace(static_cast<unsigned char>(text_[i])) != 0) ++i;
        return i < text_.size() && text_[i] == '=';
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
        if (simple_name || complex_part) {
            if (is_face_record(name)) is_face_ = true;
            if (simple_name) lists_ = lists_of(name);
        }
        instance_open_ = false;
    }

    // A ";" outside strings ends the record whatever its parentheses say: a record missing its ")"
    // does not swallow the records after it.
    void end_statement() {
        if (in_instance_) {
            if (is_face_) {
                if (id_) {
                    named_faces_.push_back(*id_);
                } else {
                    ++faces_without_number_;
                }
            }
            if (lists_ == Lists::ShellFaces) {
                shell_faces_.insert(shell_faces_.end(), references_.begin(), references_.end());
            } else if (lists_ == Lists::OrientedFace && id_ && !references_.empty()) {
                oriented_.push_back({*id_, references_.front()});
            }
        }
        depth_ = 0;
        id_.reset();
        references_.clear();
        lists_ = Lists::Nothing;
        in_instance_ = instance_open_ = complex_ = is_face_ = false;
    }

    // Each face once: the records named as faces, and the faces the shells list (an oriented face
    // taken for the face it turns), whatever their own records hold.
    [[nodiscard]] std::uint32_t total() {
        std::sort(oriented_.begin(), oriented_.end());
        std::vector<std::uint64_t> faces = named_faces_;
        for (const std::uint64_t listed : shell_faces_) {
            const auto turned = std::lower_bound(oriented_.begin(), oriented_.end(), std::pair{listed, std::uint64_t{0}});
            faces.push_back(turned != oriented_.end() && turned->first == listed ? turned->second : listed);
        }
        std::sort(faces.begin(), faces.end());
        const auto distinct = static_cast<std::size_t>(std::unique(faces.begin(), faces.end()) - faces.begin());
        return static_cast<std::uint32_t>(distinct + faces_without_number_);
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int depth_ = 0;
    bool in_data_ = false;
    bool in_instance_ = false;   // between "#n =" and its ";"
    bool instance_open_ = false; // nothing but white space and "(" since the "="
    bool complex_ = false;
    bool is_face_ = false;
    Lists lists_ = Lists::Nothing;
    std::optional<std::uint64_t> id_;         // the instance's "#n"
    std::vector<std::uint64_t> references_;   // of a shell or an oriented face
    std::vector<std::uint64_t> named_faces_;
    std::vector<std::uint64_t> shell_faces_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> oriented_;  // oriented face, the face it turns
    std::size_t faces_without_number_ = 0;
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

namespace {

// The faces an IGES shell (514) lists, from its parameter data "514,n,face,orientation,…;": the
// directory sequence numbers of the faces.
void add_shell_faces(std::string_view parameters, std::vector<long>& faces) {
    std::vector<long> numbers;
    std::size_t at = 0;
    while (at < parameters.size() && parameters[at] != ';') {
        std::size_t end = parameters.find_first_of(",;", at);
        if (end == std::string_view::npos) end = parameters.size();
        const long n = field_number(parameters.substr(at, end - at), 0, end - at);
        numbers.push_back(n);
        at = end < parameters.size() && parameters[end] == ',' ? end + 1 : end;
    }
    if (numbers.size() < 2 || numbers[0] != 514 || numbers[1] < 0) return;
    for (std::size_t i = 2; i < numbers.size() && (i - 2) / 2 < static_cast<std::size_t>(numbers[1]); i += 2) {
        if (numbers[i] > 0) faces.push_back(numbers[i]);
    }
}

}  // namespace

std::uint32_t iges_face_record_count(std::string_view text) {
    // Each face once: the directory entries of faces, and the faces the shells list, whatever
    // their own entries hold (a face whose type was damaged still counts).
    std::vector<long> faces;
    std::size_t unnumbered = 0;
    std::size_t directory_line = 0;
    std::string parameters;      // of the entity being read
    long parameters_of = -1;     // its directory pointer
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() >= 73 && line[72] == 'P') {
            const long owner = field_number(line, 64, 8);
            if (owner != parameters_of) {
                add_shell_faces(parameters, faces);
                parameters.clear();
                parameters_of = owner;
            }
            parameters.append(line.substr(0, 64));
            continue;
        }
        if (line.size() < 73 || line[72] != 'D') continue;
        // The sequence number says which line of the entry this is; without one, the order does.
        const long sequence = field_number(line, 73, std::min<std::size_t>(7, line.size() - 73));
        const bool first_line = sequence > 0 ? sequence % 2 == 1 : directory_line % 2 == 0;
        ++directory_line;
        if (!first_line) continue;
        const long type = field_number(line, 0, 8);
        bool is_face = type == 510 || type == 144 || type == 143;
        if (is_independent_surface(static_cast<int>(type))) {
            // Status: blank (2), subordinate switch (2), use flag (2), hierarchy (2).
            const long status = field_number(line, 64, 8);
            is_face = status >= 0 && (status / 10000) % 100 == 0;
        }
        if (!is_face) continue;
        if (sequence > 0) {
            faces.push_back(sequence);
        } else {
            ++unnumbered;
        }
    }
    add_shell_faces(parameters, faces);
    std::sort(faces.begin(), faces.end());
    const auto distinct = static_cast<std::size_t>(std::unique(faces.begin(), faces.end()) - faces.begin());
    return static_cast<std::uint32_t>(distinct + unnumbered);
}
