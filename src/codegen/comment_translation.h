// Translation of the Turkish comments of a finished NC program into English or German, with three
// fixed tables of comment phrases. Only comment text changes: NC words, numbers, variables, quoted
// texts and the report output the results import reads (Fanuc DPRNT lines, quoted report texts) stay
// as written, and no line is added or removed, so the line ranges of a `GeneratedProgram` stay valid.
//
// Fanuc comments run from "(" to ")"; a Fanuc line whose parentheses are nested or unbalanced is left
// byte for byte as it is, since no translation of it could keep the control's reading of the line.
// The other controls' comments start at the first ";" outside double quotes.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct AppStateRes;

// --- Tables
// One row: the Turkish source text and its English and German renderings (plain ASCII; German
// writes ae, oe, ue and ss).
struct NcLangEntry {
    std::string_view turkish;
    std::string_view english;
    std::string_view german;
};
// 99 phrases, longest Turkish text first, each a whole sentence or a part of one that reads on its
// own. A phrase matches only where it begins and ends at a word boundary, so no phrase is taken out
// of a longer Turkish word. Renderings are worded to keep a Fanuc comment within its length.
[[nodiscard]] const std::array<NcLangEntry, 100>& nc_phrase_table();
// 12 words, matched only as whole words.
[[nodiscard]] const std::array<NcLangEntry, 12>& nc_word_table();
// The one quoted text that is translated: the name of the save button inside a Heidenhain comment.
[[nodiscard]] const NcLangEntry& nc_quoted_phrase();

// --- Translating
// Rewrites the comments of `program` in place when the state's UI language is exactly "en" or "de";
// otherwise leaves it byte for byte. The line form follows the active machine's control: Fanuc form
// exactly for "fanuc", the semicolon form for every other control and without a machine.
void translate_nc_comments(const AppStateRes& state, std::string& program);

// The same for a given language code and control key, for callers without a state.
void translate_nc_comments(std::string_view language, std::string_view control_key, std::string& program);

// One comment text through the phrase table and then the word table; `comment_safe` (Fanuc) matches
// the tables' comment-safe forms. English unless `language` is "de".
[[nodiscard]] std::string translate_comment_text(std::string_view text, std::string_view language, bool comment_safe);

// The (pattern, replacement) pairs a table row matches with: its own pair, then the upper-case pair
// (Unicode upper case without locale rules) when it differs, then the capitalised pair when it
// differs from both.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> case_variants(std::string_view turkish,
                                                                             std::string_view replacement);
