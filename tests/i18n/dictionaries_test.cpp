#include "i18n/dictionaries.h"
#include "i18n/translate.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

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
