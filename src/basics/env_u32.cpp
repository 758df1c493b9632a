/*
 * Parses strictly: one bad character rejects the whole text in favour of the fallback.
 */
#include "basics/env_u32.h"

#include <string_view>

std::uint32_t env_u32_or(std::optional<std::string> text, std::uint32_t fallback) {
    if (!text) return fallback;
    std::string_view digits = *text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return fallback;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return fallback;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value cannot wrap however long the text is.
        if (value > 0xFFFFFFFFull) return fallback;
    }
    return static_cast<std::uint32_t>(value);
}
