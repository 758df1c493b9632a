// Damaging a model file's text in tests: a pattern's first matches replaced.
#pragma once
#include <regex>
#include <string>

// The text with the first `count` matches of `pattern` replaced by `replacement` ($1 … its groups).
inline std::string replace_some(const std::string& text, const std::string& pattern, const std::string& replacement,
                                int count) {
    const std::regex re(pattern);
    std::string out;
    std::string rest = text;
    std::smatch m;
    for (int i = 0; i < count && std::regex_search(rest, m, re); ++i) {
        out += m.prefix().str() + m.format(replacement);
        rest = m.suffix().str();
    }
    return out + rest;
}
