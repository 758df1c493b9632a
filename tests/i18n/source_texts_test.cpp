// Every Turkish text the program shows or logs has its English and German rows: the test reads the
// sources, takes the string literals of the GUI and log calls (and every literal of the windows'
// own code) and translates each with both dictionaries.
#include "i18n/dictionaries.h"
#include "i18n/translate.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The calls whose string literals reach the user: the translator itself, the log, and the GUI
// helpers that take a Turkish text.
const std::set<std::string> shown_calls = {
    "tr",           "ui_text",       "ui_label",     "log_message",    "section_title", "hover_text",
    "dialog_text",  "dialog_hint",   "results_label", "colored_label", "label",         "hint_label",
    "row_label",    "sim_label",     "small_text",   "wrapped_text",   "accent_button", "confirm_button",
    "filled_button", "inert_button", "small_button", "text_button",    "item_hover",    "window_close_button",
    "same_line_if_room", "tooltip",  "cell",         "header_cells",
};

// Texts that stay Turkish by design, each with the reason.
const std::set<std::string> turkish_by_design = {
    // Report words the machine's report carries and the results import reads back.
    "CAP",
    "MESAFE",
};

struct Literal {
    std::string text;
    std::string where;
};

bool is_identifier_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// The source as tokens: identifiers, string literals (decoded, prefixed with '"'), single characters.
// Comments and character literals are dropped.
struct Token {
    std::string text;
    int line = 0;
    bool is_string = false;
};

std::vector<Token> tokenize(const std::string& source) {
    std::vector<Token> tokens;
    int line = 1;
    for (std::size_t i = 0; i < source.size();) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            while (i < source.size() && source[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            const std::size_t end = source.find("*/", i + 2);
            for (std::size_t k = i; k < std::min(end, source.size()); ++k) line += source[k] == '\n';
            i = end == std::string::npos ? source.size() : end + 2;
        } else if (c == 'R' && source.compare(i, 2, "R\"") == 0) {
            const std::size_t open = source.find('(', i);
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = source.find(close, open);
            std::string text = source.substr(open + 1, end - open - 1);
            tokens.push_back({text, line, true});
            line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
            i = end + close.size();
        } else if (c == '"') {
            std::string text;
            ++i;
            while (i < source.size() && source[i] != '"') {
                if (source[i] == '\\' && i + 1 < source.size()) {
                    const char e = source[i + 1];
                    text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    i += 2;
                    continue;
                }
                text += source[i++];
            }
            ++i;
            if (!tokens.empty() && tokens.back().is_string) tokens.back().text += text;  // adjacent literals join
            else tokens.push_back({text, line, true});
        } else if (c == '\'') {
            ++i;
            while (i < source.size() && source[i] != '\'') i += source[i] == '\\' ? 2 : 1;
            ++i;
        } else if (is_identifier_char(c)) {
            std::size_t end = i;
            while (end < source.size() && is_identifier_char(source[end])) ++end;
            tokens.push_back({source.substr(i, end - i), line, false});
            i = end;
        } else {
            if (c != ' ' && c != '\t' && c != '\r') tokens.push_back({std::string(1, c), line, false});
            ++i;
        }
    }
    return tokens;
}

bool has_turkish_letter(std::string_view text) {
    for (const char* letter : {"ç", "ğ", "ı", "ö", "ş", "ü", "Ç", "Ğ", "İ", "Ö", "Ş", "Ü"}) {
        if (text.find(letter) != std::string_view::npos) return true;
    }
    return false;
}

// Letters German never writes: a German text holding one is still Turkish.
bool has_turkish_only_letter(std::string_view text) {
    for (const char* letter : {"ç", "ğ", "ı", "ş", "Ç", "Ğ", "İ", "Ş"}) {
        if (text.find(letter) != std::string_view::npos) return true;
    }
    return false;
}

// The windows' own code (src/ui): its many small helpers (a section header, a row button, a captioned
// editor, a menu entry, a tab label …) each take a Turkish text, and a literal there is drawn
// wherever it stands, so every one with a Turkish letter counts, not only those in the calls above.
bool is_window_code(const fs::path& relative) {
    const auto first = relative.begin();
    return first != relative.end() && *first == "src" && std::next(first) != relative.end() && *std::next(first) == "ui";
}

// The literals with a Turkish letter inside the argument lists of the shown calls, and every such
// literal of the windows' own code.
std::vector<Literal> shown_literals(const fs::path& root) {
    std::vector<Literal> found;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const fs::path& path = entry.path();
        if (path.extension() != ".cpp" && path.extension() != ".h") continue;
        if (path.parent_path().filename() == "i18n") continue;
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        const std::vector<Token> tokens = tokenize(content.str());
        const fs::path relative = fs::relative(path, root);
        if (is_window_code(relative)) {
            for (const Token& token : tokens) {
                if (token.is_string && has_turkish_letter(token.text)) {
                    found.push_back({token.text, relative.string() + ":" + std::to_string(token.line)});
                }
            }
            continue;
        }
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
            if (tokens[i].is_string || !shown_calls.contains(tokens[i].text) || tokens[i + 1].text != "(") continue;
            int depth = 0;
            for (std::size_t k = i + 1; k < tokens.size(); ++k) {
                if (!tokens[k].is_string && tokens[k].text == "(") ++depth;
                if (!tokens[k].is_string && tokens[k].text == ")" && --depth == 0) break;
                if (tokens[k].is_string && has_turkish_letter(tokens[k].text)) {
                    found.push_back({tokens[k].text, fs::relative(path, root).string() + ":" + std::to_string(tokens[k].line)});
                }
            }
        }
    }
    return found;
}

// "{:.3f}", "{0}", "{:>3}" → "{}": the key form of a format string.
std::string key_form(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 1 < text.size() && text[i + 1] != '{') {
            const std::size_t close = text.find('}', i);
            const std::string_view inside = text.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
            if (close != std::string_view::npos && inside.find_first_of(" {") == std::string_view::npos &&
                (inside.empty() || inside[0] == ':' || (inside[0] >= '0' && inside[0] <= '9'))) {
                out += "{}";
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string filled(std::string text) {
    for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at)) text.replace(at, 2, "7");
    return text;
}

} // namespace

TEST(SourceTexts, EveryShownTurkishTextHasEnglishAndGermanRows) {
#ifndef VX_SOURCE_DIR
    GTEST_SKIP() << "no source folder";
#else
    const std::vector<Literal> literals = shown_literals(VX_SOURCE_DIR);
    ASSERT_GT(literals.size(), 500u);  // the walk found the program's texts
    // It reaches the texts a window hands to its own helpers: the machine editor's tab labels, a
    // captioned template editor, a dialog's setting label.
    for (const char* text : {"2 · MAKİNE VERİSİ — kinematik, kurs, sınırlar, konumlar", "Düzlemi kapat:", "Temas açıları:"}) {
        EXPECT_TRUE(std::any_of(literals.begin(), literals.end(), [&](const Literal& l) { return l.text == text; })) << text;
    }
    const nlohmann::json english = nlohmann::json::parse(english_dictionary_json());
    const nlohmann::json german = nlohmann::json::parse(german_dictionary_json());
    const TranslationDictionaries& dictionaries = load_translation_dictionaries();
    std::set<std::string> missing;
    for (const Literal& literal : literals) {
        const std::string key = key_form(literal.text);
        if (turkish_by_design.contains(key)) continue;
        const std::string sample = filled(key);
        const bool in_english = english.contains(key) || !has_turkish_letter(translate_chain(dictionaries.english, sample));
        const std::string in_german_text = translate_chain(dictionaries.german, sample);
        const bool in_german = german.contains(key) || (in_german_text != sample && !has_turkish_only_letter(in_german_text));
        if (!in_english || !in_german) {
            missing.insert(literal.where + (in_english ? " [de] " : in_german ? " [en] " : " [en de] ") + nlohmann::json(key).dump());
        }
    }
    std::string report;
    for (const std::string& line : missing) report += line + "\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " texts without rows:\n" << report;
#endif
}
