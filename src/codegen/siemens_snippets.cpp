/*
 * Turns machine settings and plan values into NC text, either appended to the caller's line list
 * or returned as filled template text. A missing machine or a blank setting selects a built-in
 * default or leaves the output out. Numbers pass through BlockNumbers, whose outcome is checked
 * before the text is used, so a failed number leaves no half-written block. Header and footer
 * templates are filled in stages: tool first where there is one, then rotary zero, then safe
 * height.
 */
#include "codegen/siemens_snippets.h"

#include "codegen/safe_stop.h"

#include "codegen/block_numbers.h"
#include "codegen/moves.h"
#include "codegen/plan_predicates.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_template.h"
#include "nc_lang/nc_words.h"

#include <fmt/format.h>

#include <array>

void emit_probe_on(ProgramLines& lines, const Machine* machine) {
    const std::string_view command = machine ? std::string_view(machine->probe_on_cmd) : std::string_view("M43");
    if (is_blank(command)) return;
    std::vector<std::string> command_lines = split_nc_lines(command);
    if (command_lines.empty()) return;
    // Only the last line of a multi-line command carries the comment; back() needs the empty check
    // above.
    command_lines.back() += "  " + nc_comment(machine, "prob aktif et (program boyunca acik)");
    append_lines(lines, command_lines);
    // The dwell and the preprocessing stop are Siemens words; Fanuc and Heidenhain get neither.
    if (nc_dialect(machine) == ControlKind::Siemens) {
        lines.push_back("G4 F0.5");
        lines.push_back("STOPRE");
    }
    lines.push_back("");
}

// The Siemens writer calls this after the closing safe-position move and before the footer, so the
// probe stays on through all measuring moves.
void emit_probe_off(ProgramLines& lines, const Machine* machine) {
    const std::string_view command = machine ? std::string_view(machine->probe_off_cmd) : std::string_view("M44");
    if (is_blank(command)) return;
    lines.push_back(std::string(command) + "  " + nc_comment(machine, "prob pasif et"));
}

Result<void> emit_rapid_move(ProgramLines& lines, const Machine* machine, float feed, Vec3 position,
                             std::string_view comment) {
    if (machine && !is_blank(machine->rapid_line)) {
        return push_move_template_lines(lines, machine, machine->rapid_line, position, feed);
    }
    BlockNumbers numbers(machine);
    const auto [x, y, z] = numbers.address(position, "hareket hedefi");
    const std::string f = numbers.address(feed, "hızlı ilerleme");
    // Both conversions report through this one check, which must come before the push so that a
    // failure leaves the list untouched.
    if (Result<void> ok = numbers.outcome(); !ok) return ok;
    lines.push_back(fmt::format("G0 X{} Y{} Z{} F{}  {}", x, y, z, f, nc_comment(machine, comment)));
    return {};
}

std::string fill_tool_placeholder(std::string_view text, std::string_view tool) {
    std::string filled(text);
    if (!tool.empty() && !contains_non_digit(tool)) {
        // This must run before the bare-quote replacement, which would also match here and leave
        // the equals sign: tool 5 would give T=5 instead of T5. A name such as PROBE skips both
        // steps and keeps its quotes, giving T="PROBE".
        filled = replace_all(filled, "T=\"{TOOL}\"", "T{TOOL}");
        filled = replace_all(filled, "\"{TOOL}\"", "{TOOL}");
    }
    return replace_all(filled, "{TOOL}", tool);
}

std::string fill_rotary_zero(std::string_view text, const Machine* machine) {
    if (text.find(rotary_zero_placeholder) == std::string_view::npos) return std::string(text);
    const std::optional<std::string> move = machine ? rotary_zero_line(*machine) : std::nullopt;
    std::string out;
    // The bound includes text.size() so that text ending in a newline yields a final empty line
    // and keeps that newline.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        const bool placeholder_line = line.find(rotary_zero_placeholder) != std::string_view::npos;
        if (!placeholder_line || move) {
            if (!out.empty()) out += '\n';
            // Dereferencing move is valid here: a placeholder line gets this far only when move
            // holds a value.
            out += placeholder_line ? replace_all(line, rotary_zero_placeholder, *move) : std::string(line);
        }
        at = end + 1;
    }
    return out;
}

Result<std::string> fill_safe_height(std::string_view text_with_rotary, const Machine* machine, float safe_z) {
    const std::string text = fill_rotary_zero(text_with_rotary, machine);
    // Text without the placeholder returns before the height is converted, so a height that is not
    // finite fails only the templates that use it.
    if (text.find("{SAFE_Z}") == std::string_view::npos) return text;
    BlockNumbers numbers(machine);
    const std::string z = numbers.address(safe_z, "güvenli yükseklik Z");
    if (Result<void> ok = numbers.outcome(); !ok) return fail(ok.error());
    return replace_all(text, "{SAFE_Z}", z);
}

// The Siemens writer also searches for this name in quotes to find the first WRITE to the report,
// so templates and search must share one result.
std::string report_file_name(const Machine* machine) {
    const std::string_view path = machine ? trim_white_space(machine->report_path) : std::string_view();
    return path.empty() ? "RAPOR.TXT" : std::string(path);
}

std::vector<std::string> fill_report_template(std::string_view report_template, std::string_view file,
                                              std::uint64_t number, const PointVars& measured,
                                              const ReportWords& words) {
    const std::array<Placeholder, 9> placeholders{{
        {"{PATH}", std::string(file)},
        {"{N}", std::to_string(number)},
        {"{X}", measured.x},
        {"{Y}", measured.y},
        {"{Z}", measured.z},
        {"{AXIS}", words.axis},
        {"{NOM}", words.nominal},
        {"{NOMV}", words.nominal_var},
        {"{DIFF}", words.deviation_var},
    }};
    return split_nc_lines(fill_placeholders(report_template, placeholders));
}
