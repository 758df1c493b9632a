#include "i18n/dictionaries.h"
#include "i18n/translate.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <regex>

namespace {

int count_holes(const std::string& text) {
    int n = 0;
    for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at + 2)) ++n;
    return n;
}

} // namespace

// Every key must survive into a dictionary and every translation may only use captures its key has.
TEST(Dictionaries, AreObjectsOfStringsWhoseTranslationsFitTheirKeys) {
    for (std::string_view text : {english_dictionary_json(), german_dictionary_json()}) {
        const auto doc = nlohmann::json::parse(text);
        ASSERT_TRUE(doc.is_object());
        for (const auto& [key, value] : doc.items()) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(value.is_string());
            const std::string translation = value.get<std::string>();
            EXPECT_LE(count_holes(translation), count_holes(key)) << translation;
            EXPECT_FALSE(translation.empty());
        }
        const TranslationDictionary d = parse_translation_dictionary(text);
        EXPECT_FALSE(d.exact.empty());
        EXPECT_FALSE(d.patterns.empty());
    }
}

namespace {

// The Turkish nouns a number counts in the program's messages ("{} nokta", "{} satırda" …).
const std::regex& counted_noun() {
    static const std::regex noun(
        "^ (nokta|noktanın|noktada|noktaya|genişlik|daire|adım|dal|dokunuş|slot|kare|varlık|kökten|silindir|küre|düzlem|"
        "yüzey|yüzeyden|üçgen|makine|çap|satır|satırda|çizgi|seviye|prob|stylus|mesafe|ölçüm|ölçümde|örnek|delik|uyarı|"
        "özellik|kayıt|öğe|hata|blok|dosya)( |$|[.,;:)])");
    return noun;
}

// Rows whose hole before such a noun holds no count, each with what it holds.
bool holds_no_count(std::string_view key, std::size_t hole) {
    struct Exception {
        std::string_view key;
        std::size_t hole;  // from 0
    };
    static constexpr Exception exceptions[] = {
        {"{} genişlik:  {} mm", 0},                                         // the axis letter
        {"{} genişlik {}mm (iç)", 0},                                       // the axis letter
        {"{} genişlik {}mm (dış)", 0},                                      // the axis letter
        {"{} oluşturuldu — {} genişlik {} mm (iç) · Z {} · {} nokta", 1},  // the axis letter
        {"{} oluşturuldu — {} genişlik {} mm (dış) · Z {} · {} nokta", 1}, // the axis letter
        {"Yeni {} makine", 0},                                              // the control's name
    };
    for (const Exception& e : exceptions) {
        if (e.key == key && e.hole == hole) return true;
    }
    return false;
}

// The holes of a key that stand before a counted noun as a number of their own (not "#{}",
// "Ø{}", "{}–{}" or "{}/{}").
std::vector<std::size_t> counted_holes(const std::string& key) {
    std::vector<std::size_t> holes;
    std::size_t index = 0;
    for (std::size_t at = key.find("{}"); at != std::string::npos; at = key.find("{}", at + 2), ++index) {
        const bool own_number = at == 0 || key[at - 1] == ' ' || key[at - 1] == '(';
        if (own_number && std::regex_search(key.substr(at + 2), counted_noun()) && !holds_no_count(key, index)) {
            holes.push_back(index);
        }
    }
    return holes;
}

// The key with its holes filled: `count` in hole `counted`, 7 in every other.
std::string filled(const std::string& key, std::size_t counted, const std::string& count) {
    std::string out;
    std::size_t index = 0, from = 0;
    for (std::size_t at = key.find("{}"); at != std::string::npos; at = key.find("{}", at + 2), ++index) {
        out += key.substr(from, at - from) + (index == counted ? count : std::string("7"));
        from = at + 2;
    }
    return out + key.substr(from);
}

} // namespace

// Every row that counts something picks its singular and plural form by the count, in English and
// German (Turkish keeps its noun singular after any number), and the forms come out as written.
TEST(Dictionaries, EveryCountedRowRendersItsSingularAndPluralInEveryLanguage) {
    std::size_t counted_rows = 0;
    for (std::string_view text : {english_dictionary_json(), german_dictionary_json()}) {
        const auto doc = nlohmann::json::parse(text);
        const TranslationDictionary d = parse_translation_dictionary(text);
        for (const auto& [key, value] : doc.items()) {
            const std::string translation = value.get<std::string>();
            for (std::size_t hole : counted_holes(key)) {
                SCOPED_TRACE(key + " → " + translation);
                ++counted_rows;
                const std::string form_start = fmt::format("{{{}|", hole + 1);
                const std::size_t at = translation.find(form_start);
                if (at == std::string::npos) {
                    ADD_FAILURE() << "hole " << hole + 1 << " counts but no form follows its count";
                    continue;
                }
                const std::size_t bar = translation.find('|', at + form_start.size());
                const std::size_t end = translation.find('}', bar);
                const std::string one = translation.substr(at + form_start.size(), bar - at - form_start.size());
                const std::string other = translation.substr(bar + 1, end - bar - 1);
                // The form with the fixed words around it, up to the neighbouring holes.
                const std::size_t before = translation.rfind('}', at == 0 ? 0 : at - 1);
                const std::string lead = translation.substr(before == std::string::npos ? 0 : before + 1,
                                                            at - (before == std::string::npos ? 0 : before + 1));
                const std::string tail = translation.substr(end + 1, translation.find('{', end) - end - 1);
                const std::string single = translate_chain(d, filled(key, hole, "1"));
                const std::string plural = translate_chain(d, filled(key, hole, "2"));
                EXPECT_NE(single.find(lead + one + tail), std::string::npos) << single;
                EXPECT_NE(plural.find(lead + other + tail), std::string::npos) << plural;
            }
        }
    }
    EXPECT_GT(counted_rows, 100u);  // the walk found the program's counted rows
}
