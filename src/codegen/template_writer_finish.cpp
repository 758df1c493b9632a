#include "codegen/template_writer_finish.h"

#include "codegen/safe_stop.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_template.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view tolerance_label = "LBL \"TOLERANS\"";

// Each line of the text (cut at "\n", a "\r" before it dropped, no extra line for a final "\n")
// through `transform`, which appends the line's new text to the output; the lines are joined again
// with "\n", and a final "\n" of the input is kept. One output string, grown once: a long program
// makes no string per line.
template <typename Transform>
std::string per_line(std::string_view text, Transform&& transform) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::string_view rest = text;
    bool first = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (!first) out += '\n';
        transform(line, out);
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

// --- One line of each pass: the line's new text appended to `out`

struct HeidenhainNumbering {
    std::uint64_t k = 0;
    bool continued = false;

    void operator()(std::string_view line, std::string& out) {
        const std::string_view trimmed = trim_white_space(line);
        if (!continued && !is_number_word(first_word(trimmed))) {
            out += std::to_string(k);
            out += ' ';
            out.append(trimmed.empty() ? std::string_view(";") : trimmed);
            ++k;
        } else {
            out.append(line);
        }
        continued = !trimmed.empty() && trimmed.back() == '~';
    }
};

void simplified_fanuc_signs(std::string_view line, std::string& out) {
    if (is_fanuc_verbatim(line)) {
        out.append(line);
        return;
    }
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
}

void fanuc_decimal_points(std::string_view line, std::string& out) {
    if (is_fanuc_verbatim(line)) {
        out.append(line);
        return;
    }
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
}

struct FanucNumbering {
    std::uint64_t n = 0;
    std::uint64_t step = 1;

    void operator()(std::string_view line, std::string& out) {
        const std::string_view trimmed = trim_white_space(line);
        const bool numbered = trimmed.size() >= 2 && (trimmed[0] == 'O' || trimmed[0] == 'N') && is_digit(trimmed[1]);
        if (trimmed.empty() || trimmed.starts_with('%') || trimmed.starts_with('(') || trimmed.starts_with("DPRNT") ||
            numbered) {
            out.append(line);
            return;
        }
        out += 'N';
        out += std::to_string(n);
        out += ' ';
        out.append(trimmed);
        n += step;
    }
};

// The lines joined with "\n", in one string of the final size.
std::string joined_lines(const ProgramLines& lines) {
    std::size_t length = lines.size();
    for (const std::string& line : lines) length += line.size();
    std::string text;
    text.reserve(length);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) text += '\n';
        text += lines[k];
    }
    return text;
}

// The probe stands at the retract point of the touch that was out of tolerance: it climbs along the
// tool axis, the plane and the datum shift are reset, and only then does the program stop.
const std::vector<std::string>& tolerance_label_block() {
    static const std::vector<std::string> block = [] {
        std::vector<std::string> lines{"; --- olcum tolerans disi ise buraya atlanir ---", std::string(tolerance_label),
                                       "; OLCUM TOLERANS DISI - parcayi kontrol edin"};
        append_lines(lines, safe_stop_lines(ControlKind::Heidenhain));
        lines.insert(lines.end(), {"M0", "M30", "LBL 0"});
        return lines;
    }();
    return block;
}

bool jumps_to_tolerance_label(std::string_view line) { return line.find("GOTO LBL \"TOLERANS\"") != std::string_view::npos; }

// append_tolerance_label on lines that hold no line feed, `jumps` telling whether one of them jumps
// to the label.
void append_tolerance_label(ProgramLines& lines, bool jumps) {
    if (!jumps) return;
    if (lines.size() > 1 && std::any_of(lines.begin() + 1, lines.end(),
                                        [](const std::string& line) { return line.starts_with(tolerance_label); })) {
        return;
    }
    const std::vector<std::string>& block = tolerance_label_block();
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (without_leading_blanks(lines[i]).starts_with("END PGM")) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), block.begin(), block.end());
            return;
        }
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    lines.insert(lines.end(), block.begin(), block.end());
}

} // namespace

std::string finish_program_text(std::string_view text, const Machine& machine) {
    switch (control_kind(machine.control_unit)) {
    case ControlKind::Heidenhain: {
        std::string out = append_tolerance_label(text);
        return machine.hh_block_numbers ? number_heidenhain_blocks(out) : out;
    }
    case ControlKind::Fanuc: {
        std::string labelled(text);
        if (text.find(fmt::format("GOTO{}", fanuc_tolerance_label)) != std::string_view::npos) {
            ProgramLines lines = split_nc_lines(text);
            append_fanuc_tolerance_label(lines, &machine);
            labelled = joined_lines(lines) + (text.ends_with('\n') ? "\n" : "");
        }
        std::string out = add_fanuc_decimal_points(simplify_fanuc_signs(labelled));
        return machine.seq_start != 0 ? number_fanuc_blocks(out, machine.seq_start, machine.seq_step) : out;
    }
    case ControlKind::Siemens: return std::string(text);
    }
    return std::string(text);
}

std::string append_tolerance_label(std::string_view text) {
    if (!jumps_to_tolerance_label(text)) return std::string(text);
    if (text.find("\n" + std::string(tolerance_label)) != std::string_view::npos) return std::string(text);
    const std::string block = joined_lines(tolerance_label_block());
    // The block goes before the last "END PGM" line; without one, after the last line that is not
    // empty. One pass over the text and one copy of it: a long program is not cut into lines.
    std::size_t end_pgm = std::string_view::npos;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        if (without_leading_blanks(text.substr(start, end == std::string_view::npos ? end : end - start))
                .starts_with("END PGM")) {
            end_pgm = start;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::string out;
    if (end_pgm != std::string_view::npos) {
        out.reserve(text.size() + block.size() + 1);
        out.append(text.substr(0, end_pgm));
        out += block;
        out += '\n';
        out.append(text.substr(end_pgm));
        return out;
    }
    const std::string_view kept = text.substr(0, text.find_last_not_of('\n') + 1);
    out.reserve(kept.size() + block.size() + 1);
    out.append(kept);
    if (!kept.empty()) out += '\n';
    out += block;
    return out;
}

std::string number_heidenhain_blocks(std::string_view text) { return per_line(text, HeidenhainNumbering{}); }

std::string simplify_fanuc_signs(std::string_view text) { return per_line(text, simplified_fanuc_signs); }

std::string add_fanuc_decimal_points(std::string_view text) { return per_line(text, fanuc_decimal_points); }

std::string number_fanuc_blocks(std::string_view text, std::uint64_t seq_start, std::uint64_t seq_step) {
    return per_line(text, FanucNumbering{seq_start, seq_step == 0 ? 1 : seq_step});
}

std::string finish_program_lines(ProgramLines& lines, const Machine& machine) {
    const ControlKind control = control_kind(machine.control_unit);
    // One look at every line before the passes: its length, a line end inside it, a jump to the
    // Heidenhain tolerance label. A long program's lines are read once here, not once per question.
    bool one_line_each = true;
    bool jumps = false;
    std::size_t length = 0;
    for (const std::string& line : lines) {
        length += line.size() + 1;
        one_line_each = one_line_each && line.find('\n') == std::string::npos && line.find('\r') == std::string::npos;
        jumps = jumps || (control == ControlKind::Heidenhain && jumps_to_tolerance_label(line));
    }
    if (!one_line_each || control == ControlKind::Siemens) return finish_program_text(joined_lines(lines), machine);

    if (control == ControlKind::Heidenhain) append_tolerance_label(lines, jumps);
    if (control == ControlKind::Fanuc) {
        append_fanuc_tolerance_label(lines, &machine);
        reset_rotary_axes_at_fanuc_stops(lines, machine);
    }
    // Each line goes through the passes straight into the program text: no string per line or pass.
    // A final empty line stands for the text's final line feed, which the passes leave as it is.
    // The label block adds a few lines that the room of a quarter more easily holds.
    const std::size_t passed = !lines.empty() && lines.back().empty() ? lines.size() - 1 : lines.size();
    std::string text;
    text.reserve(length + length / 4);
    const auto each_line = [&](const auto& pass) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) text += '\n';
            if (i < passed) pass(lines[i]);
            else text += lines[i];
        }
    };
    if (control == ControlKind::Heidenhain) {
        if (!machine.hh_block_numbers) return joined_lines(lines);
        HeidenhainNumbering number;
        each_line([&](std::string_view line) { number(line, text); });
        return text;
    }
    std::optional<FanucNumbering> number;
    if (machine.seq_start != 0) number = FanucNumbering{machine.seq_start, machine.seq_step == 0 ? 1 : machine.seq_step};
    std::string signs;
    std::string points;
    each_line([&](std::string_view line) {
        signs.clear();
        simplified_fanuc_signs(line, signs);
        if (!number) {
            fanuc_decimal_points(signs, text);
            return;
        }
        points.clear();
        fanuc_decimal_points(signs, points);
        (*number)(points, text);
    });
    return text;
}
