/*
 * Reads UTF-8 one sequence at a time and applies the white-space and control-character rules to
 * the decoded code points. Trimming works inward from both ends and the search runs forward, both
 * over the same decoder, which reports a malformed sequence as length 0. Trimming stops at such
 * bytes, while the search steps over them.
 */
#include "machine/nc_text.h"

#include <cstdint>

namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

struct Decoded {
    char32_t scalar = 0;
    std::size_t length = 0;  // 0: not a well-formed sequence
};

// The scalar value whose UTF-8 sequence starts at `at`.
Decoded decode_at(std::string_view text, std::size_t at) {
    // A plain char may be signed, so bytes from 0x80 up must be made unsigned before they are
    // compared.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t scalar = 0;
    if ((lead & 0xE0) == 0xC0) { length = 2; scalar = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; scalar = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; scalar = lead & 0x07; }
    else return {};
    if (at + length > text.size()) return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {};
        // Each following byte adds six bits: C2 A0 starts with 2, and (2 << 6) | 0x20 gives 0xA0,
        // the no-break space.
        scalar = (scalar << 6) | (byte(at + i) & 0x3F);
    }
    return {scalar, length};
}

// Start of the sequence that ends just before `end`, or `end` when none ends there.
std::size_t sequence_start_before(std::string_view text, std::size_t end) {
    std::size_t start = end;
    // Goes back over continuation bytes, at most four bytes in total, the longest sequence there
    // is.
    while (start > 0 && end - start < 4) {
        --start;
        if ((static_cast<std::uint8_t>(text[start]) & 0xC0) != 0x80) break;
    }
    return start;
}

} // namespace

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Decoded d = decode_at(text, begin);
        if (d.length == 0 || !is_white_space(d.scalar)) break;
        begin += d.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = sequence_start_before(text, end);
        const Decoded d = decode_at(text, start);
        // The sequence must fill the gap exactly. For a blank followed by a stray 0x80, `start`
        // lands on the blank, but its length 1 does not cover the 2 bytes, so both stay.
        if (d.length != end - start || !is_white_space(d.scalar)) break;
        end = start;
    }
    // The result points into the caller's text and is valid only as long as that text is.
    return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

std::optional<char32_t> find_line_breaking_character(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Decoded d = decode_at(text, at);
        if (d.length == 0) {
            // Moves on by one byte only, so a line feed right behind a broken lead byte is still
            // found.
            ++at;
            continue;
        }
        const char32_t c = d.scalar;
        // The second range ends at 0x9F, so the no-break space 0xA0 passes.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) return c;
        at += d.length;
    }
    return std::nullopt;
}
