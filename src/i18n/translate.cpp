#include "i18n/translate.h"

#include "i18n/text_pieces.h"
#include "platform/os/process.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <unordered_set>

using namespace i18n_text;

namespace {

constexpr std::size_t max_cache_entries = 6000;
constexpr std::string_view segment_separator = " \xC2\xB7 ";  // " · "

std::atomic<unsigned char> language{0};
std::mutex cache_mutex;
std::unordered_map<std::string, std::string> cache;  // the translation cache: one of the two allowed globals

// "1" (with or without a sign, white space around it) takes the singular; every other count the plural.
bool counts_one(std::string_view count) {
    std::string_view core = split_whitespace(count).core;
    if (!core.empty() && (core.front() == '+' || core.front() == '-')) core.remove_prefix(1);
    return core == "1";
}

// A name the program gave: its naming word, a space and a number ("Dal 3", "Daire 2", "Genişlik 1/2",
// "Nokta #4"). Any other name was typed by the user.
bool is_given_name(std::string_view name) {
    const std::size_t space = name.rfind(' ');
    if (space == std::string_view::npos || space + 1 == name.size()) return false;
    const std::string_view word = name.substr(0, space);
    std::string_view number = name.substr(space + 1);
    if (number.size() > 1 && number.front() == '#') number.remove_prefix(1);
    const bool numbered = number.find_first_not_of("0123456789/") == std::string_view::npos && number.front() != '/' &&
                          number.back() != '/';
    return numbered && std::find(std::begin(naming_words), std::end(naming_words), word) != std::end(naming_words);
}

// Fills a translation template. `raw` holds the captures as they stood in the text: "{=}" and
// "{=N}" take those (file names, paths, names only the user gives), "{~}" and "{~N}" a name that is
// either given by the program (translated) or typed by the user (as it stood), "{}" and "{N}" the
// translated captures, and "{N|one|other}" picks a form by whether capture N counts one.
std::string fill_template(const TranslationDictionary& d, std::string_view tpl, const std::vector<std::string>& parts,
                          const std::vector<std::string>& raw) {
    const auto name_as_shown = [&](std::size_t index) {
        if (index >= raw.size()) return std::string();
        return is_given_name(raw[index]) ? translate_chain(d, raw[index]) : raw[index];
    };
    std::string out;
    std::size_t next_part = 0;
    for (std::size_t i = 0; i < tpl.size();) {
        if (tpl[i] == '{' && i + 1 < tpl.size() && tpl[i + 1] == '}') {
            if (next_part < parts.size()) out += parts[next_part];
            ++next_part;
            i += 2;
            continue;
        }
        if (tpl.substr(i, 3) == "{=}") {
            if (next_part < raw.size()) out += raw[next_part];
            ++next_part;
            i += 3;
            continue;
        }
        if (tpl.substr(i, 3) == "{~}") {
            out += name_as_shown(next_part);
            ++next_part;
            i += 3;
            continue;
        }
        if (tpl[i] == '{' && i + 1 < tpl.size() && tpl[i + 1] == '=') {
            if (auto ref = numbered_reference(tpl.substr(i + 1), 0)) {
                if (ref->first <= raw.size()) out += raw[ref->first - 1];
                i += 1 + ref->second;
                continue;
            }
        }
        if (tpl[i] == '{' && i + 1 < tpl.size() && tpl[i + 1] == '~') {
            if (auto ref = numbered_reference(tpl.substr(i + 1), 0)) {
                out += name_as_shown(ref->first - 1);
                i += 1 + ref->second;
                continue;
            }
        }
        if (tpl[i] == '{') {
            if (auto ref = numbered_reference(tpl, i)) {
                if (ref->first <= parts.size()) out += parts[ref->first - 1];
                i = ref->second;
                continue;
            }
            if (auto choice = plural_choice(tpl, i)) {
                const bool one = choice->capture <= raw.size() && counts_one(raw[choice->capture - 1]);
                out += one ? choice->one : choice->other;
                i = choice->end;
                continue;
            }
        }
        out += tpl[i];
        ++i;
    }
    return out;
}

// The bytes of a sign in front of a message ("✗", "⚠ " …: symbols, not letters, digits or white
// space, then a space); 0 when the text has none.
std::size_t sign_length(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = i;
        const UChar32 c = next_char(text, next);
        if (c < 0x80 || u_isalnum(c) || u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
        i = next;
    }
    return i > 0 && i < text.size() && text[i] == ' ' ? i : 0;
}

std::optional<std::string> lookup_in_segment(const TranslationDictionary& d, std::string_view core) {
    if (auto found = lookup_translation(d, core)) return found;
    // Number-suffix rule: "Nokta sayısı 12" → translation of "Nokta sayısı" + " 12".
    const std::size_t space = core.rfind(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view tail = split_whitespace(core.substr(space + 1)).core;
    if (tail.empty() || !(tail[0] == '+' || tail[0] == '-' || (tail[0] >= '0' && tail[0] <= '9'))) return std::nullopt;
    if (auto head = lookup_translation(d, core.substr(0, space))) return *head + std::string(core.substr(space));
    return std::nullopt;
}

// Read at each report (only texts without a translation get here), so the variable may be set
// after the first translation was asked for.
std::optional<std::string> missing_file_path() { return os::env_var("VX_I18N_MISSING"); }

bool has_turkish_letter(std::string_view text) {
    static constexpr std::string_view letters[] = {"ç", "ğ", "ı", "ö", "ş", "ü", "Ç", "Ğ", "İ", "Ö", "Ş", "Ü"};
    return std::any_of(std::begin(letters), std::end(letters), [&](std::string_view l) { return text.find(l) != std::string_view::npos; });
}

std::string json_string_literal(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

} // namespace

void set_language(std::string_view code) {
    unsigned char value = 0;
    if (code == "en") value = 1;
    else if (code == "de") value = 2;
    if (language.exchange(value) != value) clear_translation_cache();
}

unsigned current_language() { return language.load(); }

void clear_translation_cache() {
    std::lock_guard lock(cache_mutex);
    cache.clear();
}

std::size_t translation_cache_size() {
    std::lock_guard lock(cache_mutex);
    return cache.size();
}

std::string tr(std::string_view text) {
    std::string copy(text);
    if (copy.empty()) return copy;
    const unsigned lang = language.load();
    if (lang != 1 && lang != 2) return copy;
    if (!has_alphabetic(copy)) return copy;
    {
        std::lock_guard lock(cache_mutex);
        if (auto it = cache.find(copy); it != cache.end()) return it->second;
    }
    const auto& dictionaries = load_translation_dictionaries();
    const auto& dictionary = lang == 1 ? dictionaries.english : dictionaries.german;
    std::string result = translate_chain(dictionary, copy);
    // A row may hold the text unchanged (a language's own name): only a text without a row is missing.
    if (result == copy && !dictionary.exact.contains(copy)) report_missing_translation(copy);
    std::lock_guard lock(cache_mutex);
    if (cache.size() >= max_cache_entries) cache.clear();
    cache.insert_or_assign(std::move(copy), result);
    return result;
}

std::string given_name(std::string_view name) { return is_given_name(name) ? tr(name) : std::string(name); }

std::string translate_chain(const TranslationDictionary& d, std::string_view text) {
    if (auto found = lookup_translation(d, text)) return *found;
    if (auto segments = translate_segments(d, text)) return *segments;
    if (auto numbered = lookup_in_segment(d, split_whitespace(text).core)) {
        const Trimmed t = split_whitespace(text);
        return std::string(t.lead) + *numbered + std::string(t.trail);
    }
    if (text.find('\n') != std::string_view::npos) {
        std::vector<std::string> lines;
        for (std::string_view line : split(text, "\n")) lines.push_back(translate_chain(d, line));
        return join(lines, "\n");
    }
    if (auto composed = translate_composed(d, text)) return *composed;
    return std::string(text);
}

namespace {

// The exact row of the text, or of the text without the white space around it (kept around the row).
std::optional<std::string> exact_translation(const TranslationDictionary& d, std::string_view text) {
    if (auto it = d.exact.find(std::string(text)); it != d.exact.end()) return it->second;
    const Trimmed t = split_whitespace(text);
    if (!t.core.empty() && t.core.size() < text.size()) {
        if (auto it = d.exact.find(std::string(t.core)); it != d.exact.end()) {
            return std::string(t.lead) + it->second + std::string(t.trail);
        }
    }
    return std::nullopt;
}

// A list ("+1 genişlik, -1 düzlem") item by item, when every item has its row; nothing otherwise.
// Tried before the patterns: a pattern with a hole in front ("{} düzlem") would take the whole list
// as its capture and give the last item's form to all of it.
std::optional<std::string> translate_list(const TranslationDictionary& d, std::string_view text) {
    if (text.find(", ") == std::string_view::npos) return std::nullopt;
    std::vector<std::string> items;
    for (std::string_view item : split(text, ", ")) {
        std::optional<std::string> found = lookup_translation(d, item);
        if (!found) return std::nullopt;
        items.push_back(std::move(*found));
    }
    return join(items, ", ");
}

} // namespace

std::optional<std::string> lookup_translation(const TranslationDictionary& d, std::string_view text) {
    if (auto found = exact_translation(d, text)) return found;
    // A sign in front belongs to the line, never to a capture: "✗ STEP dosyası …" is not "{} dosyası …"
    // with "✗ STEP" as its file kind. Such a line goes sign and message apart (translate_composed).
    const bool signed_line = sign_length(text) > 0;
    for (const auto& pattern : d.patterns) {
        if (signed_line && pattern.pieces.front().empty()) continue;
        // The pattern of a given name ("Dal {}") takes a given name or an unnumbered point ("Nokta —"),
        // never a name typed after the same word ("Dal 3 — kopya").
        if (pattern.names_a_thing && !is_given_name(text) && text != pattern.pieces.front() + "—") continue;
        auto captures = match_pattern(pattern, text);
        if (!captures) continue;
        std::vector<std::string> parts, raw;
        for (std::string_view c : *captures) {
            parts.push_back(translate_capture(d, c));
            raw.emplace_back(c);
        }
        return fill_template(d, pattern.translation, parts, raw);
    }
    return std::nullopt;
}

std::optional<std::string> translate_composed(const TranslationDictionary& d, std::string_view text) {
    // A sign in front ("✗ ", "⚠ ", "✓ ", "↩ " …): the sign stays, the message behind it is translated.
    const std::size_t i = sign_length(text);
    if (i > 0) {
        std::size_t body = i;
        while (body < text.size() && text[body] == ' ') ++body;
        const std::string_view message = text.substr(body);
        std::string translated = translate_chain(d, message);
        if (translated == message) return std::nullopt;
        return std::string(text.substr(0, body)) + translated;
    }
    // "Who: what" ("OCCT STEP: …", "Dal 2: …"): the head through its own row when it has one, the
    // message behind it on its own.
    const std::size_t colon = text.find(": ");
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view head = text.substr(0, colon), message = text.substr(colon + 2);
    if (split_whitespace(message).core.empty()) return std::nullopt;
    std::string translated = translate_chain(d, message);
    if (translated == message) return std::nullopt;
    return lookup_translation(d, head).value_or(std::string(head)) + ": " + translated;
}

std::optional<std::string> translate_segments(const TranslationDictionary& d, std::string_view text) {
    if (text.find(segment_separator) == std::string_view::npos) return std::nullopt;
    std::vector<std::string> segments;
    bool any = false;
    for (std::string_view segment : split(text, segment_separator)) {
        const Trimmed t = split_whitespace(segment);
        if (auto found = lookup_in_segment(d, t.core)) {
            segments.push_back(std::string(t.lead) + *found + std::string(t.trail));
            any = true;
        } else {
            segments.emplace_back(segment);
        }
    }
    if (!any) return std::nullopt;
    return join(segments, segment_separator);
}

std::string translate_capture(const TranslationDictionary& d, std::string_view part) {
    if (auto found = exact_translation(d, part)) return *found;
    if (auto items = translate_list(d, part)) return *items;
    if (auto found = lookup_translation(d, part)) return *found;
    if (auto segments = translate_segments(d, part)) return *segments;
    if (part.find(", ") != std::string_view::npos) {
        std::vector<std::string> items;
        bool any = false;
        for (std::string_view item : split(part, ", ")) {
            if (auto found = lookup_translation(d, item)) {
                items.push_back(*found);
                any = true;
            } else {
                items.emplace_back(item);
            }
        }
        if (any) return join(items, ", ");
    }
    return std::string(part);
}

void report_missing_translation(std::string_view text) {
    static std::mutex reported_mutex;
    static std::unordered_set<std::string> reported;
    const auto path = missing_file_path();
    if (!path || !has_turkish_letter(text)) return;
    std::lock_guard lock(reported_mutex);
    if (!reported.insert(std::string(text)).second) return;
    if (std::FILE* f = std::fopen(path->c_str(), "ab")) {
        const std::string line = json_string_literal(text) + "\n";
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
}
