// The syntax check behind our JSON error messages: finds the first fault of a text and its byte
// offset, with the wording and place our readers have always reported (for instance "trailing
// comma" at the closing bracket, "EOF while parsing a list" at the end of the text).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct JsonSyntaxFault {
    std::string message;
    std::size_t offset = 0;  // byte offset the place is reported at
};

[[nodiscard]] std::optional<JsonSyntaxFault> scan_json_syntax(std::string_view text, std::size_t max_depth);
