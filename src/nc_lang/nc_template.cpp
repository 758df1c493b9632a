#include "nc_lang/nc_template.h"

#include <array>

std::string fill_placeholders(std::string_view text, std::span<const Placeholder> placeholders) {
    // Only positions holding the first character of some key can start a placeholder; the text
    // between them is copied in one piece, so a long template costs one pass, not one comparison
    // per key and character.
    std::array<bool, 256> starts_key{};
    for (const Placeholder& p : placeholders) {
        if (!p.key.empty()) starts_key[static_cast<unsigned char>(p.key.front())] = true;
    }
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t next = at;
        while (next < text.size() && !starts_key[static_cast<unsigned char>(text[next])]) ++next;
        out.append(text.substr(at, next - at));
        at = next;
        if (at == text.size()) break;
        const std::string_view rest = text.substr(at);
        const Placeholder* found = nullptr;
        for (const Placeholder& p : placeholders) {
            if (!p.key.empty() && rest.starts_with(p.key)) {
                found = &p;
                break;
            }
        }
        if (found) {
            out += found->value;
            at += found->key.size();
        } else {
            out += text[at];
            ++at;
        }
    }
    return out;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    const Placeholder only{from, std::string(to)};
    return fill_placeholders(text, std::span(&only, 1));
}

std::vector<std::string> split_nc_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}
