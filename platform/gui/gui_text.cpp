/*
 * Turns text into a form that 16-bit characters can hold, in one left-to-right pass. At each
 * position gui_text() first tests for a presentation selector, then tries to decode a four-byte
 * sequence, and otherwise copies a single byte, so malformed input is neither lost nor able to
 * stall the loop. private_use_for() alone decides which code points move.
 */
#include "platform/gui/gui_text.h"

#include <array>
#include <cstdint>

namespace gui {

namespace {

constexpr std::array<char32_t, 12> program_emoji = {
    U'\U0001F4C2',  // 📂 open file folder
    U'\U0001F4BE',  // 💾 floppy disk
    U'\U0001F5D1',  // 🗑 wastebasket
    U'\U0001F4CF',  // 📏 straight ruler
    U'\U0001F504',  // 🔄 arrows
    U'\U0001F4CA',  // 📊 bar chart
    U'\U0001F50E',  // 🔎 magnifying glass
    U'\U0001F4CD',  // 📍 round pushpin
    U'\U0001F4CC',  // 📌 pushpin
    U'\U0001F4DD',  // 📝 memo
    U'\U0001F3A8',  // 🎨 palette
    U'\U0001F4F8',  // 📸 camera with flash
};

[[nodiscard]] bool is_continuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

// Decodes the four-byte sequence at `text[i]`; 0 when it is not a well-formed astral code point.
[[nodiscard]] char32_t decode_four_bytes(std::string_view text, std::size_t i) {
    if (i + 3 >= text.size()) return 0;
    const auto b0 = static_cast<unsigned char>(text[i]);
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    const auto b3 = static_cast<unsigned char>(text[i + 3]);
    if ((b0 & 0xF8u) != 0xF0u || !is_continuation(b1) || !is_continuation(b2) || !is_continuation(b3)) return 0;
    // F0 9F 93 82 gives 0x1F000 + 0x4C0 + 0x02 = U+1F4C2.
    const char32_t cp = (char32_t{b0 & 0x07u} << 18) | (char32_t{b1 & 0x3Fu} << 12) | (char32_t{b2 & 0x3Fu} << 6) |
                        char32_t{b3 & 0x3Fu};
    // Refuses overlong forms and the lead bytes F5 to F7, which pass the mask test above.
    return (cp >= 0x10000 && cp <= 0x10FFFF) ? cp : 0;
}

void append_three_bytes(std::string& out, char32_t cp) {
    out.push_back(static_cast<char>(0xE0u | (cp >> 12)));
    out.push_back(static_cast<char>(0x80u | ((cp >> 6) & 0x3Fu)));
    out.push_back(static_cast<char>(0x80u | (cp & 0x3Fu)));
}

// U+FE0E and U+FE0F: EF B8 8E / EF B8 8F.
[[nodiscard]] bool is_presentation_selector(std::string_view text, std::size_t i) {
    return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xEF &&
           static_cast<unsigned char>(text[i + 1]) == 0xB8 &&
           (static_cast<unsigned char>(text[i + 2]) == 0x8E || static_cast<unsigned char>(text[i + 2]) == 0x8F);
}

} // namespace

char32_t private_use_for(char32_t code_point) {
    if (code_point >= 0x1F300 && code_point <= 0x1F6FF) return 0xE000 + (code_point - 0x1F300);
    if (code_point >= 0x1F900 && code_point <= 0x1F9FF) return 0xE400 + (code_point - 0x1F900);
    return 0;
}

std::span<const char32_t> emoji_with_glyphs() { return program_emoji; }

std::string gui_text(std::string_view utf8) {
    std::string out;
    // The output is never longer than the input, so one allocation is enough.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (is_presentation_selector(utf8, i)) {
            i += 3;
            continue;
        }
        if (const char32_t cp = decode_four_bytes(utf8, i); cp != 0) {
            if (const char32_t stand_in = private_use_for(cp); stand_in != 0) {
                append_three_bytes(out, stand_in);
                i += 4;
                continue;
            }
        }
        out.push_back(utf8[i]);
        ++i;
    }
    return out;
}

} // namespace gui
