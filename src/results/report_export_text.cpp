/*
 * Decodes UTF-8 by consuming the front of a string_view, at least one byte per call, so loops that
 * run until the text is empty come to an end.
 */
#include "results/report_export_text.h"

#include "project/utf8.h"

#include <cassert>

char32_t take_code_point(std::string_view& text) {
    assert(!text.empty() && "no code point in an empty text");
    const std::size_t length = utf8_sequence_length(text);
    if (length == 0) {
        text.remove_prefix(1);
        return U'\uFFFD';
    }
    // Going through unsigned char stops bytes from 0x80 up being sign-extended where char is
    // signed.
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
    char32_t code = 0;
    switch (length) {
    case 1: code = byte(0); break;
    // For "ç", bytes C3 A7, this gives 0x03 << 6 | 0x27 = 0xE7.
    case 2: code = (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F); break;
    case 3: code = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F); break;
    default: code = (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F); break;
    }
    text.remove_prefix(length);
    return code;
}

std::size_t code_point_count(std::string_view text) {
    std::size_t count = 0;
    while (!text.empty()) {
        (void)take_code_point(text);
        ++count;
    }
    return count;
}
