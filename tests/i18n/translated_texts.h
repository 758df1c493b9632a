// Checking that texts a module logs or shows reach the user translated: the English text keeps no
// Turkish letter and the German one differs from the source.
#pragma once
#include "i18n/translate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline bool has_turkish_letter(const std::string& text) {
    for (const char* letter : {"ç", "ğ", "ı", "ş", "İ", "Ç", "Ğ", "Ş", "ü", "ö", "Ö", "Ü"}) {
        if (text.find(letter) != std::string::npos) return true;
    }
    return false;
}

inline void expect_every_text_translated(const std::vector<std::string>& texts) {
    const TranslationDictionaries& dictionaries = load_translation_dictionaries();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string english = translate_chain(dictionaries.english, text);
        EXPECT_FALSE(has_turkish_letter(english)) << english;
        EXPECT_NE(translate_chain(dictionaries.german, text), text);
    }
}
