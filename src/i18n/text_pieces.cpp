/*
 * Walks UTF-8 text by scalar value through next_char, which counting, the letter test and trimming
 * share; splitting, joining and replacing work on bytes. The views that split_whitespace and split
 * return point into the caller's text, which must outlive them.
 */
#include "i18n/text_pieces.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace i18n_text {

UChar32 next_char(std::string_view text, std::size_t& i) {
    UChar32 c = 0;
    int32_t pos = static_cast<int32_t>(i);
    // Moves `pos` at least one byte even on ill-formed input, so loops running until the end of
    // the text finish.
    U8_NEXT_OR_FFFD(reinterpret_cast<const uint8_t*>(text.data()), pos, static_cast<int32_t>(text.size()), c);
    i = static_cast<std::size_t>(pos);
    return c;
}

std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        next_char(text, i);
        ++n;
    }
    return n;
}

bool has_alphabetic(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const UChar32 c = next_char(text, i);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    }
    return false;
}

Trimmed split_whitespace(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        if (!u_hasBinaryProperty(next_char(text, next), UCHAR_WHITE_SPACE)) break;
        start = next;
    }
    std::size_t end = text.size();
    // Stopping at `start` leaves text of white space alone wholly in `lead`, with `core` and
    // `trail` empty.
    while (end > start) {
        // Step back one scalar value.
        std::size_t prev = end - 1;
        while (prev > start && (static_cast<unsigned char>(text[prev]) & 0xC0) == 0x80) --prev;
        // Decoding advances its index, so a copy keeps `prev` on the character's first byte.
        std::size_t probe = prev;
        if (!u_hasBinaryProperty(next_char(text, probe), UCHAR_WHITE_SPACE)) break;
        end = prev;
    }
    return {text.substr(0, start), text.substr(start, end - start), text.substr(end)};
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            // The remainder is pushed even when empty: "a, " split at ", " gives "a" and "".
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Inserted text is not searched again: "{}{}{}" with "{}{}" replaced by "{}" becomes
        // "{}{}" after one call.
        at += to.size();
    }
    return text;
}

}  // namespace i18n_text
