/*
 * Finds the probe's tool number in the machine settings or its NC templates, and turns a tool
 * number into the name of the variable that holds the stylus radius or the tool length. Callers
 * get the number as text first and pass it on to the variable functions, which parse it only where
 * a Fanuc offset table has to be indexed. Text that is no number, such as a tool name, is
 * therefore accepted, and each function has its own fallback for it.
 */
#include "codegen/probe_tool.h"

#include "machine/nc_text.h"
#include "nc_lang/nc_number.h"
#include "nc_lang/nc_template.h"
#include "nc_lang/nc_words.h"

#include <array>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view leading_digits(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && is_digit(text[n])) ++n;
    return text.substr(0, n);
}

// The code part of a template line: before the first ";", and of that before the first "(".
std::string_view code_part(std::string_view line) {
    // When the mark is absent, find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find(';'));
    return line.substr(0, line.find('('));
}

// The tool number one template line calls, or nothing.
std::string_view tool_number_in_line(std::string_view line) {
    const std::string_view code = code_part(line);
    const std::string_view tool_call = "TOOL CALL";
    // A line that starts with TOOL CALL is settled here, even without digits: "TOOL CALL 5 Z"
    // gives "5", while a quoted tool name gives nothing and the T search below is not tried.
    if (const std::string_view trimmed = trim_white_space(code); trimmed.starts_with(tool_call)) {
        return leading_digits(trim_white_space(trimmed.substr(tool_call.size())));
    }
    for (std::size_t at = 0; at < code.size(); ++at) {
        // In "N10 T5 M6" the T follows a space and gives "5". A T without digits right after it
        // does not end the search, so a later one in the line can still match.
        if (code[at] != 'T' || (at > 0 && is_ascii_letter_or_digit(code[at - 1]))) continue;
        if (const std::string_view digits = leading_digits(code.substr(at + 1)); !digits.empty()) return digits;
    }
    return {};
}

// The parse is limited to UINT32_MAX, so the narrowing cast below loses nothing.
std::optional<std::uint32_t> tool_number_value(std::string_view tool_number) {
    const auto number = parse_unsigned_decimal(trim_white_space(tool_number), UINT32_MAX);
    if (!number) return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

} // namespace

std::string without_double_quotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return std::string(text);
}

std::string probe_tool_number(std::string_view tool_text, const Machine* machine) {
    if (!machine) return without_double_quotes(tool_text);
    if (const std::string_view tool = trim_white_space(machine->probe_tool); !tool.empty()) return std::string(tool);
    for (const std::string* templ : {&machine->tool_call_line, &machine->program_header}) {
        for (const std::string& line : split_nc_lines(*templ)) {
            // The digits are a view into `line`, which dies with the loop, so they are copied into
            // a string before returning.
            if (const std::string_view digits = tool_number_in_line(line); !digits.empty()) return std::string(digits);
        }
    }
    return without_double_quotes(tool_text);
}

std::optional<std::string> stylus_radius_variable(const Machine& machine, std::string_view tool_number) {
    const std::string_view source = trim_white_space(machine.probe_radius_src);
    constexpr std::array<std::string_view, 5> switched_off{"", "0", "off", "kapali", "kapalı"};
    for (const std::string_view off : switched_off) {
        if (source == off) return std::nullopt;
    }
    // Text other than "auto" is taken as the variable itself: "#[2000+{TOOL}]" with tool 7 becomes
    // "#[2000+7]".
    if (source != "auto") return replace_all(source, "{TOOL}", trim_white_space(tool_number));
    if (machine.control_unit == "siemens") return "$P_TOOLR";
    if (machine.control_unit == "heidenhain") return "Q108";
    if (machine.control_unit == "fanuc") {
        const auto tool = tool_number_value(tool_number);
        if (!tool) return std::nullopt;
        return fanuc_radius_variable(machine, *tool);
    }
    return std::nullopt;
}

FanucOffsetVariables fanuc_offset_variables(std::string_view offset_type, std::uint32_t offset_range,
                                            std::uint32_t tool) {
    const std::string type = ascii_upper(trim_white_space(offset_type));
    const std::uint64_t t = tool;
    // Either value above 200 selects the large table. Tool 12 of type C with range 200 gives
    // length 2212 and radius 2612; with range 400 it gives 11012 and 13012.
    const bool small = tool <= 200 && offset_range <= 200;
    if (type == "A") return small ? FanucOffsetVariables{2000 + t, 2000 + t} : FanucOffsetVariables{10000 + t, 10000 + t};
    if (type == "B") return small ? FanucOffsetVariables{2000 + t, 2000 + t} : FanucOffsetVariables{11000 + t, 11000 + t};
    return small ? FanucOffsetVariables{2200 + t, 2600 + t} : FanucOffsetVariables{11000 + t, 13000 + t};
}

std::string fanuc_radius_variable(const Machine& machine, std::uint32_t tool) {
    const FanucOffsetVariables v =
        fanuc_offset_variables(machine.fanuc_offset_type, machine.fanuc_offset_range, tool);
    return "#" + std::to_string(v.radius);
}

std::string active_tool_length_var(const Machine& machine, std::string_view tool_number) {
    switch (control_kind(machine.control_unit)) {
    case ControlKind::Heidenhain: return "Q114";
    case ControlKind::Siemens: return "$P_TOOLL[1]";
    // Only Fanuc needs the tool number, so it leaves the switch and goes on to the offset table.
    case ControlKind::Fanuc: break;
    }
    const auto tool = tool_number_value(tool_number);
    // A tool name cannot index the table. The radius lookup returns nothing in that case, but this
    // function has to name a variable.
    if (!tool) return "#5083";
    const FanucOffsetVariables v = fanuc_offset_variables(machine.fanuc_offset_type, machine.fanuc_offset_range, *tool);
    return "#" + std::to_string(v.length);
}
