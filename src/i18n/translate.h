// Translation of the program's Turkish source texts into English or German at display time.
// Texts are composed before they are translated, so besides exact entries the dictionaries hold
// patterns with "{}" holes, " · "-separated segments are translated one by one (with a rule for
// trailing numbers), a sign or a "who: " in front of a message is kept apart from the message, and
// multi-line texts go line by line (a pattern of one line never matches across lines). A captured
// list ("+1 genişlik, -1 düzlem") goes item by item when every item has its row. Where a pattern's
// words can be found at more than one place, names take the longest share (a name may hold the
// words around it) and a capture that chooses a form must read as a count. Results are cached per
// language.
//
// In a translation, "{}" and "{N}" put in a captured part translated, "{=}" and "{=N}" the part as
// it stood (file names, paths, names the user typed: never translated), "{~}" and "{~N}" a name of a
// branch, feature or point (translated when the program gave it, as it stood when the user typed it),
// and "{N|one|other}" the form that fits the count in capture N ("{1} {1|point|points}").
#pragma once
#include "i18n/translation_dictionary.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// --- Language
// "tr", "en" or "de" (exact, case-sensitive); anything else selects Turkish. Empties the cache
// when the language changes.
void set_language(std::string_view code);
// 0 Turkish, 1 English, 2 German.
[[nodiscard]] unsigned current_language();

// --- Translating
// The text in the current language (always a new string).
[[nodiscard]] std::string tr(std::string_view text);
// A name as shown: one the program gave ("Dal 3", "Daire 2", "Genişlik 1/2", "Nokta #4": its naming
// word, a space and a number) in the current language; any other name, one the user typed, as it stands.
[[nodiscard]] std::string given_name(std::string_view name);
[[nodiscard]] std::string translate_chain(const TranslationDictionary& dictionary, std::string_view text);
[[nodiscard]] std::optional<std::string> lookup_translation(const TranslationDictionary& dictionary, std::string_view text);
[[nodiscard]] std::optional<std::string> translate_segments(const TranslationDictionary& dictionary, std::string_view text);
// A message behind a sign ("✗ …") or a "who: " head, the two parts translated each on its own; nothing
// when the message has no translation.
[[nodiscard]] std::optional<std::string> translate_composed(const TranslationDictionary& dictionary, std::string_view text);
[[nodiscard]] std::string translate_capture(const TranslationDictionary& dictionary, std::string_view part);

// --- Cache and missing texts
// Empties the translation cache (takes the cache lock itself).
void clear_translation_cache();
[[nodiscard]] std::size_t translation_cache_size();
// Appends the text once per run to the file named by VX_I18N_MISSING when it holds a Turkish letter.
void report_missing_translation(std::string_view text);
