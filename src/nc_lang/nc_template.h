// Filling the machine's NC templates and cutting texts into program lines.
//
// Templates are scanned once, left to right: where a placeholder stands, its value is written and
// scanning goes on after the placeholder, so a value is never scanned again. A probe command or a
// tool name that happens to hold "{X}" is written as it is, not filled a second time.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

// --- Placeholders
struct Placeholder {
    std::string_view key;  // "{X}", "{PROBE_ON}", ...
    std::string value;
};

// `text` with every placeholder of the table replaced by its value in one pass. Where two keys
// would match at the same place, the earlier entry of the table wins. Unknown placeholders stay.
[[nodiscard]] std::string fill_placeholders(std::string_view text, std::span<const Placeholder> placeholders);

// Every occurrence of `from` replaced by `to`, the replacements not scanned again.
[[nodiscard]] std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// --- Lines
// The text cut at each "\n"; a "\r" just before a "\n" is dropped; a final "\n" gives no empty last
// line, an empty text no line at all; empty lines inside stay.
[[nodiscard]] std::vector<std::string> split_nc_lines(std::string_view text);
