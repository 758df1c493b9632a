// Reading numeric environment variables: unsigned decimals with an optional leading "+".
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The parsed value of `text`, or `fallback` when the text is absent, empty, a lone sign, holds any
// character other than digits after one optional "+", or exceeds 4294967295.
[[nodiscard]] std::uint32_t env_u32_or(std::optional<std::string> text, std::uint32_t fallback);
