// Which tool number the program calls the probe by, and in which NC variables the control keeps the
// stylus radius and the active tool length. Read from the machine and the tool text of the probing
// parameters (`tool_value`); never fail.
#pragma once
#include "machine/machine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// --- Probe tool
// The text without all its leading and trailing double-quote characters.
[[nodiscard]] std::string without_double_quotes(std::string_view text);
// Without a machine: `tool_text` without its leading and trailing double quotes. Otherwise the
// machine's `probe_tool` trimmed when it is not blank; else the first tool number found line by line
// in `tool_call_line`, then `program_header` (text after ";" or "(" ignored): the digits after a
// leading "TOOL CALL", or the digits right after a "T" that starts the line or follows a character
// that is no ASCII letter or digit ("M6T1" does not count); else `tool_text` without its quotes.
[[nodiscard]] std::string probe_tool_number(std::string_view tool_text, const Machine* machine);

// --- Stylus radius
// The variable that holds the stylus radius, by the machine's `probe_radius_src` trimmed: "", "0",
// "off", "kapali", "kapalı": none; "auto": "$P_TOOLR" on "siemens", "Q108" on "heidenhain", the Fanuc
// radius variable of the tool number on "fanuc" (none when the trimmed tool text is no unsigned
// 32-bit number), none on any other key; any other text: that text with every "{TOOL}" replaced by
// the trimmed tool text. None means no stylus-radius correction is written.
[[nodiscard]] std::optional<std::string> stylus_radius_variable(const Machine& machine, std::string_view tool_number);

// --- Fanuc tool-offset memory
struct FanucOffsetVariables {
    std::uint64_t length = 0;
    std::uint64_t radius = 0;
    bool operator==(const FanucOffsetVariables&) const = default;
};
// The macro system variables of tool `tool` for the offset memory type ("A", "B", anything else C;
// trimmed, case ignored). Small table while tool and range are both at most 200: A and B 2000 + T
// for both, C 2200 + T and 2600 + T; large table: A 10000 + T, B 11000 + T, C 11000 + T and
// 13000 + T. Computed in 64 bits, so a huge tool number never wraps onto another tool's variable.
[[nodiscard]] FanucOffsetVariables fanuc_offset_variables(std::string_view offset_type, std::uint32_t offset_range,
                                                          std::uint32_t tool);
// "#" and the radius variable for the machine's `fanuc_offset_type` and `fanuc_offset_range`.
[[nodiscard]] std::string fanuc_radius_variable(const Machine& machine, std::uint32_t tool);

// --- Active tool length
// Heidenhain "Q114"; Siemens and other keys "$P_TOOLL[1]"; Fanuc "#" and the length variable of the
// tool number (the trimmed text as an unsigned 32-bit number), or "#5083" when it is none.
[[nodiscard]] std::string active_tool_length_var(const Machine& machine, std::string_view tool_number);
