#include "codegen/template_writer_finish.h"

#include "machine/nc_text.h"

#include <functional>
#include <vector>

namespace {

constexpr std::string_view tolerance_label = "LBL \"TOLERANS\"";

// Each line of the text (cut at "\n", a "\r" before it dropped, no extra line for a final "\n")
// through `transform`, joined again with "\n"; a final "\n" of the input is kept.
std::string per_line(std::string_view text, const std::function<std::string(std::string_view)>& transform) {
    std::string out;
    std::string_view rest = text;
    bool first = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (!first) out += '\n';
        out += transform(line);
        first = false;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    if (text.ends_with('\n')) out += '\n';
    return out;
}

std::string_view without_leading_blanks(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

// Lines the Fanuc passes never touch: tape marks, whole-line comments and report output.
bool is_fanuc_verbatim(std::string_view line) {
    const std::string_view rest = without_leading_blanks(line);
    return rest.starts_with('%') || rest.starts_with('(') || rest.starts_with("DPRNT");
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_axis_address(char c) { return std::string_view("ABCIJKRUVWXYZ").find(c) != std::string_view::npos; }

std::string_view first_word(std::string_view trimmed) {
    const std::size_t end = trimmed.find_first_of(" \t");
    return trimmed.substr(0, end);
}

bool is_number_word(std::string_view word) {
    if (word.empty()) return false;
    for (const char c : word) {
        if (!is_digit(c)) return false;
    }
    return true;
}

} // namespace

std::string finish_program_text(std::string_view text, const Machine& machine) {
    switch (control_kind(machine.control_unit)) {
    case ControlKind::Heidenhain: {
        std::string out = append_tolerance_label(text);
        return machine.hh_block_numbers ? number_heidenhain_blocks(out) : out;
    }
    case ControlKind::Fanuc: {
        std::string out = add_fanuc_decimal_points(simplify_fanuc_signs(text));
        return machine.seq_start != 0 ? number_fanuc_blocks(out, machine.seq_start, machine.seq_step) : out;
    }
    case ControlKind::Siemens: return std::string(text);
    }
    return std::string(text);
}

std::string append_tolerance_label(std::string_view text) {
    if (text.find("GOTO LBL \"TOLERANS\"") == std::string_view::npos) return std::string(text);
    if (text.find("\n" + std::string(tolerance_label)) != std::string_view::npos) return std::string(text);
    const std::vector<std::string> block{"; --- olcum tolerans disi ise buraya atlanir ---", std::string(tolerance_label),
                                         "; OLCUM TOLERANS DISI - parcayi kontrol edin", "M0", "LBL 0"};
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::size_t end_pgm = lines.size();
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (without_leading_blanks(lines[i]).starts_with("END PGM")) {
            end_pgm = i;
            break;
        }
    }
    std::string out;
    if (end_pgm < lines.size()) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end_pgm), block.begin(), block.end());
    } else {
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        lines.insert(lines.end(), block.begin(), block.end());
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

std::string number_heidenhain_blocks(std::string_view text) {
    std::uint64_t k = 0;
    bool continued = false;
    return per_line(text, [&](std::string_view line) {
        const std::string_view trimmed = trim_white_space(line);
        std::string out(line);
        if (!continued && !is_number_word(first_word(trimmed))) {
            out = std::to_string(k) + " " + (trimmed.empty() ? std::string(";") : std::string(trimmed));
            ++k;
        }
        continued = !trimmed.empty() && trimmed.back() == '~';
        return out;
    });
}

std::string simplify_fanuc_signs(std::string_view text) {
    return per_line(text, [](std::string_view line) {
        if (is_fanuc_verbatim(line)) return std::string(line);
        std::string out;
        int depth = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '(') ++depth;
            if (c == ')' && depth > 0) --depth;
            const bool sign = c == '+' || c == '-';
            if (depth == 0 && sign && i + 1 < line.size() && line[i + 1] == '-') {
                out += c == '+' ? '-' : '+';
                ++i;
                continue;
            }
            out += c;
        }
        return out;
    });
}

std::string add_fanuc_decimal_points(std::string_view text) {
    return per_line(text, [](std::string_view line) {
        if (is_fanuc_verbatim(line)) return std::string(line);
        std::string out;
        int depth = 0;
        for (std::size_t i = 0; i < line.size();) {
            const char c = line[i];
            if (c == '(' || c == '[') ++depth;
            if ((c == ')' || c == ']') && depth > 0) --depth;
            const bool candidate = depth == 0 && is_axis_address(c) &&
                                   (i == 0 || !(is_letter(line[i - 1]) || is_digit(line[i - 1]) || line[i - 1] == '#'));
            out += c;
            ++i;
            if (!candidate) continue;
            std::size_t end = i;
            if (end < line.size() && (line[end] == '+' || line[end] == '-')) ++end;
            const std::size_t digits = end;
            while (end < line.size() && is_digit(line[end])) ++end;
            if (end == digits) continue;
            const bool whole = end == line.size() ||
                               !(is_letter(line[end]) || line[end] == '#' || line[end] == '.' || line[end] == '[');
            if (!whole) continue;
            out.append(line.substr(i, end - i));
            out += '.';
            i = end;
        }
        return out;
    });
}

std::string number_fanuc_blocks(std::string_view text, std::uint64_t seq_start, std::uint64_t seq_step) {
    const std::uint64_t step = seq_step == 0 ? 1 : seq_step;
    std::uint64_t n = seq_start;
    return per_line(text, [&](std::string_view line) {
        const std::string_view trimmed = trim_white_space(line);
        const bool numbered = trimmed.size() >= 2 && (trimmed[0] == 'O' || trimmed[0] == 'N') && is_digit(trimmed[1]);
        if (trimmed.empty() || trimmed.starts_with('%') || trimmed.starts_with('(') || trimmed.starts_with("DPRNT") ||
            numbered) {
            return std::string(line);
        }
        std::string out = "N" + std::to_string(n) + " " + std::string(trimmed);
        n += step;
        return out;
    });
}
