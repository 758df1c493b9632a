#include "i18n/translation_dictionary.h"

#include "i18n/dictionaries.h"
#include "i18n/text_pieces.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>

using namespace i18n_text;

namespace {

// What a translation template does with the captures: which it puts in as they stood or as names
// ("{=}", "{~}", "{=N}", "{~N}") and which choose a form ("{N|one|other}").
void mark_capture_roles(TranslationPattern& p) {
    const std::size_t captures = p.pieces.size() - 1;
    p.name_captures.assign(captures, false);
    p.counted_captures.assign(captures, false);
    const auto mark = [](std::vector<bool>& roles, std::size_t index) {
        if (index < roles.size()) roles[index] = true;
    };
    const std::string_view tpl = p.translation;
    std::size_t next_part = 0;
    for (std::size_t i = 0; i < tpl.size();) {
        if (tpl.substr(i, 2) == "{}") {
            ++next_part;
            i += 2;
        } else if (tpl.substr(i, 3) == "{=}" || tpl.substr(i, 3) == "{~}") {
            mark(p.name_captures, next_part++);
            i += 3;
        } else if (tpl[i] == '{' && i + 1 < tpl.size() && (tpl[i + 1] == '=' || tpl[i + 1] == '~')) {
            const auto ref = numbered_reference(tpl.substr(i + 1), 0);
            if (ref) mark(p.name_captures, ref->first - 1);
            i += ref ? 1 + ref->second : 1;
        } else if (const auto choice = tpl[i] == '{' ? plural_choice(tpl, i) : std::nullopt) {
            mark(p.counted_captures, choice->capture - 1);
            i = choice->end;
        } else {
            ++i;
        }
    }
}

// A count as a text shows it: digits, with a sign and a decimal part, white space around them.
bool reads_as_count(std::string_view text) {
    std::string_view core = split_whitespace(text).core;
    if (!core.empty() && (core.front() == '+' || core.front() == '-')) core.remove_prefix(1);
    bool digit = false, mark = false;
    for (const char c : core) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if ((c == '.' || c == ',') && digit && !mark) {
            mark = true;
        } else {
            return false;
        }
    }
    return digit && core.back() >= '0' && core.back() <= '9';
}

// The ways the middle pieces of a pattern can be found in `middle`, each as the captures between
// them, tried from the leftmost places on; at most `budget` of them.
class PatternSplits {
public:
    PatternSplits(const TranslationPattern& p, std::string_view middle) : pattern_(p), middle_(middle) {}

    // Of the splits whose counted captures read as counts, the one whose captures that are not
    // names are shortest together: a name keeps every piece it holds. Among equals the leftmost,
    // which is the only one tried for a pattern without names or counts. Nothing when there is none.
    std::optional<std::vector<std::string_view>> best() {
        search(1, 0);
        return best_;
    }

private:
    static constexpr std::size_t budget = 4096;

    // Without names the first split that reads right is as good as any other.
    bool done() const { return tried_ >= budget || (best_ && (best_score_ == 0 || !has_names())); }

    void search(std::size_t k, std::size_t from) {
        if (done()) return;
        if (k + 1 == pattern_.pieces.size()) {
            ++tried_;
            current_.push_back(middle_.substr(from));
            const std::size_t s = score();
            if (counts_read_right() && (!best_ || s < best_score_)) {
                best_ = current_;
                best_score_ = s;
            }
            current_.pop_back();
            return;
        }
        const std::string& piece = pattern_.pieces[k];
        if (piece.empty()) return;
        for (std::size_t at = middle_.find(piece, from); at != std::string_view::npos; at = middle_.find(piece, at + 1)) {
            current_.push_back(middle_.substr(from, at - from));
            search(k + 1, at + piece.size());
            current_.pop_back();
            if (done()) return;
            // Without names or counts every split is as good as the leftmost.
            if (!has_roles()) return;
        }
    }

    bool has_names() const {
        return std::find(pattern_.name_captures.begin(), pattern_.name_captures.end(), true) != pattern_.name_captures.end();
    }

    bool has_roles() const {
        const auto any = [](const std::vector<bool>& roles) { return std::find(roles.begin(), roles.end(), true) != roles.end(); };
        return any(pattern_.name_captures) || any(pattern_.counted_captures);
    }

    bool counts_read_right() const {
        for (std::size_t i = 0; i < current_.size() && i < pattern_.counted_captures.size(); ++i) {
            if (pattern_.counted_captures[i] && !reads_as_count(current_[i])) return false;
        }
        return true;
    }

    std::size_t score() const {
        std::size_t total = 0;
        for (std::size_t i = 0; i < current_.size(); ++i) {
            const bool name = i < pattern_.name_captures.size() && pattern_.name_captures[i];
            if (!name) total += current_[i].size();
        }
        return total;
    }

    const TranslationPattern& pattern_;
    std::string_view middle_;
    std::vector<std::string_view> current_;
    std::optional<std::vector<std::string_view>> best_;
    std::size_t best_score_ = 0;
    std::size_t tried_ = 0;
};

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> numbered_reference(std::string_view tpl, std::size_t i) {
    std::size_t j = i + 1;
    if (j < tpl.size() && tpl[j] == '+') ++j;
    const std::size_t digits_start = j;
    std::size_t value = 0;
    while (j < tpl.size() && tpl[j] >= '0' && tpl[j] <= '9') {
        value = std::min<std::size_t>(value * 10 + static_cast<std::size_t>(tpl[j] - '0'), 1'000'000);
        ++j;
    }
    if (j == digits_start || j >= tpl.size() || tpl[j] != '}' || value < 1) return std::nullopt;
    return std::make_pair(value, j + 1);
}

std::optional<PluralChoice> plural_choice(std::string_view tpl, std::size_t i) {
    std::size_t j = i + 1;
    std::size_t value = 0;
    while (j < tpl.size() && tpl[j] >= '0' && tpl[j] <= '9') {
        value = std::min<std::size_t>(value * 10 + static_cast<std::size_t>(tpl[j] - '0'), 1'000'000);
        ++j;
    }
    if (j == i + 1 || value < 1 || j >= tpl.size() || tpl[j] != '|') return std::nullopt;
    const std::size_t close = tpl.find('}', j);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view forms = tpl.substr(j + 1, close - j - 1);
    const std::size_t bar = forms.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    return PluralChoice{value, forms.substr(0, bar), forms.substr(bar + 1), close + 1};
}

std::optional<std::vector<std::string_view>> match_pattern(const TranslationPattern& p, std::string_view text) {
    // A pattern of one line matches one line: the lines of a longer text go one by one, so that no
    // capture runs from one line into the next ("Dal {}" taking a file name and the line after it).
    if (!p.multi_line && text.find('\n') != std::string_view::npos) return std::nullopt;
    const std::string& first = p.pieces.front();
    const std::string& last = p.pieces.back();
    if (text.size() < first.size() + last.size()) return std::nullopt;
    if (text.substr(0, first.size()) != first || text.substr(text.size() - last.size()) != last) return std::nullopt;
    const std::string_view middle = text.substr(first.size(), text.size() - first.size() - last.size());
    return PatternSplits(p, middle).best();
}

TranslationDictionary parse_translation_dictionary(std::string_view json_text) {
    TranslationDictionary dictionary;
    nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, false);
    if (!doc.is_object()) return dictionary;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) return TranslationDictionary{};
    }
    for (const auto& [raw_key, value] : doc.items()) {
        std::string key = raw_key;
        std::string translation = value.get<std::string>();
        while (key.find("{}{}") != std::string::npos && translation.find("{}{}") != std::string::npos) {
            key = replace_all(key, "{}{}", "{}");
            translation = replace_all(translation, "{}{}", "{}");
        }
        if (key.find("{}") == std::string::npos) {
            dictionary.exact.insert_or_assign(key, translation);
            continue;
        }
        TranslationPattern pattern;
        for (std::string_view piece : split(key, "{}")) {
            pattern.pieces.emplace_back(piece);
            pattern.literal_length += char_count(piece);
        }
        pattern.translation = std::move(translation);
        mark_capture_roles(pattern);
        pattern.names_a_thing = pattern.pieces.size() == 2 && pattern.pieces[1].empty() && pattern.pieces[0].ends_with(' ') &&
                                std::find(std::begin(naming_words), std::end(naming_words),
                                          std::string_view(pattern.pieces[0]).substr(0, pattern.pieces[0].size() - 1)) !=
                                    std::end(naming_words);
        pattern.multi_line = key.find('\n') != std::string::npos;
        if (pattern.literal_length > 1) dictionary.patterns.push_back(std::move(pattern));
    }
    std::stable_sort(dictionary.patterns.begin(), dictionary.patterns.end(), [](const auto& a, const auto& b) {
        if (a.literal_length != b.literal_length) return a.literal_length > b.literal_length;
        return a.pieces.size() < b.pieces.size();
    });
    return dictionary;
}

const TranslationDictionaries& load_translation_dictionaries() {
    static const TranslationDictionaries dictionaries{parse_translation_dictionary(english_dictionary_json()),
                                                      parse_translation_dictionary(german_dictionary_json())};
    return dictionaries;
}
