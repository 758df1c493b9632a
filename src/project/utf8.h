// UTF-8 helpers of the JSON layer: validation, encoding of one scalar value, decoding for messages.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Length of the well-formed UTF-8 sequence at the start of `bytes` (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when there is none.
[[nodiscard]] std::size_t utf8_sequence_length(std::string_view bytes);

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// Appends the UTF-8 bytes of a Unicode scalar value.
void append_utf8(std::string& out, char32_t scalar);

// The scalar values of valid UTF-8 text; absent when `bytes` is not valid UTF-8.
[[nodiscard]] std::optional<std::u32string> decode_utf8(std::string_view bytes);
