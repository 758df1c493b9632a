// Reading UTF-8 texts leniently for the report writers: a report must come out even when a name or
// path holds bytes that are not UTF-8, so every ill-formed byte reads as one U+FFFD.
#pragma once
#include <cstddef>
#include <string_view>

// The code point at the start of `text`, which then starts after it; U+FFFD for an ill-formed byte
// (one byte is consumed). `text` must not be empty.
[[nodiscard]] char32_t take_code_point(std::string_view& text);

// The number of code points, an ill-formed byte counting as one.
[[nodiscard]] std::size_t code_point_count(std::string_view text);
