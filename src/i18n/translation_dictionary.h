// A translation dictionary: its exact entries and its patterns with "{}" holes, read from the JSON
// of the program's language files, and the matching of a pattern against a text. Which captures a
// pattern takes as names or counts is worked out here, from its translation's holes.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct TranslationPattern {
    std::vector<std::string> pieces;  // the key split at every "{}"; at least two
    std::string translation;          // template: "{}" next capture, "{N}" capture N (from 1)
    std::size_t literal_length = 0;   // characters of all pieces together
    // By capture: the translation puts it in as a name ("{=}", "{~}" holes). A name may hold the
    // pattern's own words (a file "Dal 3 — kopya.stl" in "{} — {} üçgen."), so when the pieces
    // can be found at more than one place the names take the longest share the other captures
    // leave them.
    std::vector<bool> name_captures;
    // By capture: a form is chosen by it ("{N|one|other}"), so the pattern matches only where it
    // reads as a count ("-4 nokta, -1 daire" is no count of "{} daire").
    std::vector<bool> counted_captures;
    bool multi_line = false;  // the key holds a line feed
    bool names_a_thing = false;  // the key is a naming word and a hole ("Dal {}"): it takes given names only
};

struct TranslationDictionary {
    std::unordered_map<std::string, std::string> exact;
    std::vector<TranslationPattern> patterns;  // longest literal first, then fewest pieces
};

// --- Dictionaries
// A dictionary from its JSON text (an object of strings); empty when the text is not that.
[[nodiscard]] TranslationDictionary parse_translation_dictionary(std::string_view json_text);
struct TranslationDictionaries {
    TranslationDictionary english;
    TranslationDictionary german;
};
// The program's two dictionaries, built on first use and kept for the run.
[[nodiscard]] const TranslationDictionaries& load_translation_dictionaries();

// --- Patterns
// The words the program names branches, features and points with ("Dal 3", "Nokta #4").
inline constexpr std::string_view naming_words[] = {"Dal", "Daire", "Genişlik", "Düzlem", "Küre", "Silindir", "Nokta"};
// The captures of `text` where the pattern matches it whole, by the rules of TranslationPattern;
// nothing where it does not.
[[nodiscard]] std::optional<std::vector<std::string_view>> match_pattern(const TranslationPattern& p, std::string_view text);

// --- Holes of a translation template
// A "{N}" reference at `i` (N ≥ 1, one optional "+"): the number and the index after "}".
[[nodiscard]] std::optional<std::pair<std::size_t, std::size_t>> numbered_reference(std::string_view tpl, std::size_t i);
// A plural choice "{N|one|other}" at `i`: the capture number, the two forms and the index after "}".
struct PluralChoice {
    std::size_t capture = 0;
    std::string_view one, other;
    std::size_t end = 0;
};
[[nodiscard]] std::optional<PluralChoice> plural_choice(std::string_view tpl, std::size_t i);
