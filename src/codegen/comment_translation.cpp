/*
 * Rewrites the Turkish comment text of a finished NC program by running the pairs of a phrase
 * table, then those of a word table, over each comment. The program is split at line feeds, and
 * each line goes to the Fanuc or the semicolon handler, which cuts out the stretches that may
 * change and hands them to translate_comment_text. The pairs are prepared once for the four
 * combinations of language and comment form and kept in a function static, the only state shared
 * between calls. Patterns are searched as UTF-8 bytes, while word boundaries are judged on decoded
 * characters.
 */
#include "codegen/comment_translation.h"

#include "app/app_state.h"
#include "basics/numbers.h"
#include "nc_lang/nc_template.h"
#include "nc_lang/nc_words.h"
#include "project/utf8.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The match pairs of both tables for one language and one comment form, in the order they apply.
struct PreparedTables {
    // Longest Turkish text first, because each pair is applied to the whole comment in turn: a
    // short phrase applied early would break up a longer one that contains it.
    Pairs phrases;
    // In table order. These run after the phrases, so a word is replaced on its own only where no
    // phrase has consumed it.
    Pairs words;
};

// The root locale turns "i" into "I" and not "İ" whatever the system locale is, so the upper-case
// patterns are the same on every computer.
std::string unicode_upper(std::string_view text) {
    std::string upper;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toUpper(icu::Locale::getRoot())
        .toUTF8String(upper);
    return upper;
}

// The text with its first character in upper case and the rest unchanged.
std::string capitalised(std::string_view text) {
    // A reported length of 0 is raised to 1, so a malformed first byte still counts as one unit.
    // The min() calls below keep an empty text in range.
    const std::size_t first = std::max<std::size_t>(utf8_sequence_length(text), 1);
    return unicode_upper(text.substr(0, std::min(first, text.size()))) + std::string(text.substr(std::min(first, text.size())));
}

std::string_view rendering(const NcLangEntry& row, bool german) { return german ? row.german : row.english; }

void add_row_pairs(Pairs& pairs, const NcLangEntry& row, bool german, bool comment_safe) {
    const std::string_view to = rendering(row, german);
    const Pairs variants = comment_safe ? case_variants(nc_comment_text(row.turkish), nc_comment_text(to))
                                        : case_variants(row.turkish, to);
    for (const auto& pair : variants) {
        // replace_whole_words would find an empty pattern at the same position again and again and
        // never end, so such pairs must not reach it.
        if (!pair.first.empty()) pairs.push_back(pair);
    }
}

PreparedTables prepare(bool german, bool comment_safe) {
    std::vector<const NcLangEntry*> phrases;
    for (const NcLangEntry& row : nc_phrase_table()) phrases.push_back(&row);
    // Length is counted in UTF-8 bytes, not letters. The stable sort keeps phrases of equal length
    // in table order.
    std::stable_sort(phrases.begin(), phrases.end(), [](const NcLangEntry* a, const NcLangEntry* b) {
        return a->turkish.size() > b->turkish.size();
    });
    PreparedTables tables;
    for (const NcLangEntry* row : phrases) add_row_pairs(tables.phrases, *row, german, comment_safe);
    for (const NcLangEntry& row : nc_word_table()) add_row_pairs(tables.words, row, german, comment_safe);
    return tables;
}

// Built once; indexed by german * 2 + comment_safe.
const PreparedTables& prepared_tables(bool german, bool comment_safe) {
    // The order of the four entries must follow the index below: German (2) with the comment-safe
    // form (1) is entry 3, the last one. The first call builds all four.
    static const std::array<PreparedTables, 4> tables{prepare(false, false), prepare(false, true),
                                                      prepare(true, false), prepare(true, true)};
    return tables[(german ? 2 : 0) + (comment_safe ? 1 : 0)];
}

// --- Whole words

bool is_word_character(char32_t c) {
    // An underscore joins words, so a table word inside a name such as "A_B" is not taken for a
    // whole word.
    if (c == U'_') return true;
    const auto type = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) || type == U_DECIMAL_DIGIT_NUMBER ||
           type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Returns none at a malformed sequence, which is_word_boundary then treats like the end of the
// text.
std::optional<char32_t> scalar_at(std::string_view text, std::size_t at) {
    const std::size_t length = utf8_sequence_length(text.substr(at));
    if (length == 0) return std::nullopt;
    const std::optional<std::u32string> decoded = decode_utf8(text.substr(at, length));
    return decoded && decoded->size() == 1 ? std::optional<char32_t>((*decoded)[0]) : std::nullopt;
}

// Steps back over continuation bytes to the lead byte, at most four bytes, the longest UTF-8
// sequence. For "ş" (C5 9F) it passes 9F and stops at C5.
std::optional<char32_t> scalar_before(std::string_view text, std::size_t at) {
    std::size_t start = at;
    while (start > 0 && at - start < 4) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
    }
    if (start == at) return std::nullopt;
    const std::optional<char32_t> c = scalar_at(text, start);
    // The character must end exactly at the given position; otherwise stray continuation bytes
    // would be credited to a shorter character before them.
    return c && utf8_sequence_length(text.substr(start)) == at - start ? c : std::nullopt;
}

bool is_word_boundary(std::optional<char32_t> c) { return !c || !is_word_character(*c); }

// Boundaries are read from the input and not from the output built so far. Replacing "nokta" with
// "point" in "nokta noktalar" gives "point noktalar", since an "l" follows the second match.
std::string replace_whole_words(std::string_view text, std::string_view word, std::string_view replacement) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t found = text.find(word); found != std::string_view::npos; found = text.find(word, at)) {
        const std::size_t end = found + word.size();
        const bool whole = is_word_boundary(scalar_before(text, found)) &&
                           (end == text.size() || is_word_boundary(scalar_at(text, end)));
        out.append(text.substr(at, found - at));
        out.append(whole ? replacement : text.substr(found, word.size()));
        // The search goes on behind the match whether it was replaced or copied, so inserted text
        // is not scanned again for the same word.
        at = end;
    }
    out.append(text.substr(at));
    return out;
}

// --- Line forms

// Nested or unbalanced parentheses leave no comment that a translation could keep closed.
bool has_simple_parentheses(std::string_view line) {
    int depth = 0;
    for (const char c : line) {
        if (c == '(') {
            if (depth > 0) return false;
            ++depth;
        } else if (c == ')') {
            if (depth == 0) return false;
            --depth;
        }
    }
    return depth == 0;
}

bool is_dprnt_line(std::string_view line) {
    // Drops a leading block number, so "N120 DPRNT[...]" is recognised as well as a bare DPRNT.
    std::string_view rest = trim_ascii_white_space(line);
    while (!rest.empty() && ((rest.front() >= '0' && rest.front() <= '9') || rest.front() == 'N')) rest.remove_prefix(1);
    return trim_ascii_white_space(rest).starts_with("DPRNT");
}

std::string translate_fanuc_line(std::string_view line, std::string_view language) {
    if (is_dprnt_line(line) || line.find('(') == std::string_view::npos || !has_simple_parentheses(line)) {
        return std::string(line);
    }
    std::string out;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t open = line.find('(', at);
        // The parentheses were checked above, so the next ")" is the one that closes this "(".
        const std::size_t close = open == std::string_view::npos ? open : line.find(')', open + 1);
        if (close == std::string_view::npos) break;
        out.append(line.substr(at, open + 1 - at));
        const std::string_view comment = line.substr(open + 1, close - open - 1);
        const std::string translated = translate_comment_text(comment, language, true);
        // A comment no table entry touched is copied as it stands; only a changed one is put
        // through nc_comment_text, so that its new wording fits between parentheses.
        out += translated == comment ? translated : nc_comment_text(translated);
        out += ')';
        at = close + 1;
    }
    out.append(line.substr(std::min(at, line.size())));
    return out;
}

// Each double quote toggles the state. After an unclosed quote the rest of the line counts as
// quoted, no comment start is found and the line stays unchanged.
std::size_t first_comment_semicolon(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ';' && !quoted) return i;
    }
    return std::string_view::npos;
}

std::string translate_semicolon_line(std::string_view line, std::string_view language) {
    const std::size_t start = first_comment_semicolon(line);
    if (start == std::string_view::npos) return std::string(line);
    // This must come before the split at the quotes, because the loop below copies quoted
    // stretches as they are.
    const std::string comment =
        replace_all(line.substr(start), nc_quoted_phrase().turkish, rendering(nc_quoted_phrase(), language == "de"));

    std::string out(line.substr(0, start));
    std::size_t at = 0;
    while (at < comment.size()) {
        const std::size_t quote = comment.find('"', at);
        // In `; A "B" C` the stretches `; A ` and ` C` are translated and `"B"` is copied. After
        // the last quote the count is oversized and substr cuts it to the rest.
        out += translate_comment_text(std::string_view(comment).substr(at, quote - at), language, false);
        if (quote == std::string::npos) return out;
        const std::size_t closing = comment.find('"', quote + 1);
        if (closing == std::string::npos) {
            // A quote without a partner protects everything up to the end of the line.
            out.append(comment, quote);
            return out;
        }
        out.append(comment, quote, closing + 1 - quote);
        at = closing + 1;
    }
    return out;
}

} // namespace

std::vector<std::pair<std::string, std::string>> case_variants(std::string_view turkish, std::string_view replacement) {
    Pairs pairs{{std::string(turkish), std::string(replacement)}};
    const std::string upper = unicode_upper(turkish);
    if (upper != turkish) pairs.emplace_back(upper, unicode_upper(replacement));
    if (!turkish.empty()) {
        const std::string first_upper = capitalised(turkish);
        // For "nokta" the pairs start with "nokta", "NOKTA" and "Nokta". A single letter has the
        // same upper-case and capitalised form, so the third pair is left out.
        if (first_upper != turkish && first_upper != upper) pairs.emplace_back(first_upper, capitalised(replacement));
    }
    return pairs;
}

std::string translate_comment_text(std::string_view text, std::string_view language, bool comment_safe) {
    const PreparedTables& tables = prepared_tables(language == "de", comment_safe);
    std::string out(text);
    // Each pair works on the result of the pairs before it, so the order of the tables affects the
    // outcome.
    for (const auto& [pattern, replacement] : tables.phrases) out = replace_whole_words(out, pattern, replacement);
    for (const auto& [word, replacement] : tables.words) out = replace_whole_words(out, word, replacement);
    return out;
}

void translate_nc_comments(std::string_view language, std::string_view control_key, std::string& program) {
    if (language != "en" && language != "de") return;
    const bool fanuc = control_key == "fanuc";
    std::string out;
    out.reserve(program.size() + program.size() / 8);
    std::size_t at = 0;
    while (true) {
        const std::size_t end = program.find('\n', at);
        std::string_view line = std::string_view(program).substr(at, end == std::string::npos ? end : end - at);
        const bool carriage_return = line.ends_with('\r');
        // The carriage return is set aside and put back after translation, so CRLF and LF line
        // ends both survive.
        if (carriage_return) line.remove_suffix(1);
        out += fanuc ? translate_fanuc_line(line, language) : translate_semicolon_line(line, language);
        if (carriage_return) out += '\r';
        if (end == std::string::npos) break;
        out += '\n';
        at = end + 1;
    }
    // Each `line` is a view into the program, so the text may be replaced only after the loop.
    program = std::move(out);
}

void translate_nc_comments(const AppStateRes& state, std::string& program) {
    const Machine* machine = state.active_machine_record();
    translate_nc_comments(state.language, machine ? std::string_view(machine->control_unit) : "siemens", program);
}
