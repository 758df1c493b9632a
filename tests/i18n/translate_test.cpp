#include "i18n/translate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <fstream>
#include <sstream>

namespace {

const TranslationDictionary& test_dictionary() {
    static const TranslationDictionary d = parse_translation_dictionary(R"json({
        "Kaydet": "Save", "İptal": "Cancel", "Dal {}": "Branch {}", "Nokta {}": "Point {}",
        "{} nokta için {} üretildi.": "{2} generated for {1} points.", "Kip: {}{}": "Mode: {}{}",
        " (model yok)": " (no model)", "{}:": "never", "Sıfır {}": "Zero {0} {} {x} {-1} {+1",
        "Eksen {} ve {}": "Axis {} and {} and {}", "Kırmızı": "Red", "Mavi": "Blue",
        "Renkler: {}": "Colours: {}", "{} — {} üçgen.": "{=} — {2} {2|triangle|triangles}.",
        "Kaydedildi: {}": "Saved: {=}", "{} nokta{}": "{1} {1|point|points}{2}",
        "Dosya okunamadı": "File could not be read", "Uyarı": "Warning", "Dosya '{}' açıldı": "File '{=1}' opened",
        "{} dal, {} nokta": "{1} {1|branch|branches}, {2} {2|point|points} {3|x|y}",
        "{} — ölçüm": "{~1} — measurement", "Aç: {}": "Open: {~}",
        "{} — {} nokta": "{~1} — {2} {2|point|points}", "{} nokta — {}": "{1} {1|point|points} — {=2}",
        "{} ile {} — {} çarpışma": "{=1} with {=2} — {3} {3|collision|collisions}",
        "{} dosyası okunamadı": "The {} file could not be read"
    })json");
    return d;
}

struct LanguageGuard {
    ~LanguageGuard() { set_language("tr"); }
};

struct Translated {
    const char* text;
    const char* expected;
};

void expect_translated(const TranslationDictionary& d, std::span<const Translated> cases) {
    for (const Translated& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(translate_chain(d, c.text), c.expected);
    }
}

} // namespace

TEST(TranslationChain, ExactTrimmedPatternsSegmentsAndLines) {
    const auto& d = test_dictionary();
    const Translated cases[] = {
        {"Kaydet", "Save"},
        {" Kaydet ", " Save "},
        {"Dal 7", "Branch 7"},
        {"12 nokta için NC üretildi.", "NC generated for 12 points."},
        {"Kip: ORBIT", "Mode: ORBIT"},
        {"Kaydet · İptal", "Save · Cancel"},
        {"Kaydet 3 · İptal", "Save 3 · Cancel"},
        {"Bilinmeyen · Başka", "Bilinmeyen · Başka"},
        {"Kaydet\nİptal", "Save\nCancel"},
        {"Kaydet\n", "Save\n"},
        {"x:", "x:"},                               // a pattern of one literal character never matches
        {"Sıfır a", "Zero {0} a {x} {-1} {+1"},     // "{0}", letters, signs and open braces stay
        {"Eksen X ve Y", "Axis X and Y and "},      // a reference past the captures gives nothing
        {"Renkler: Kırmızı, Mavi, Yeşil", "Colours: Red, Blue, Yeşil"},
        {"Renkler: Nokta 4", "Colours: Point 4"},
        {"", ""},
        // Names in "{=}" holes stand as they are, whatever they look like.
        {"Dal 3 — kopya.stl — 12 üçgen.", "Dal 3 — kopya.stl — 12 triangles."},
        {"Kaydedildi: /home/a/Dal 3.vxproj", "Saved: /home/a/Dal 3.vxproj"},
        {"Kaydedildi: Dal 3", "Saved: Dal 3"},
        {"Kaydedildi: Kaydet", "Saved: Kaydet"},
        {"Dosya 'Nokta 4' açıldı", "File 'Nokta 4' opened"},
        // Names in "{~}" holes: the program's own ("Dal 3", "Nokta #4") translate, typed ones stand.
        {"Dal 3 — ölçüm", "Branch 3 — measurement"},
        {"Kaydet — ölçüm", "Kaydet — measurement"},
        {"Dal 3 — kopya — ölçüm", "Dal 3 — kopya — measurement"},
        {"Aç: Nokta #4", "Open: Point #4"},
        {"Aç: Nokta 4b", "Open: Nokta 4b"},
        // One form for one, another for every other count.
        {"1 nokta (model yok)", "1 point (no model)"},
        {"2 nokta", "2 points"},
        {"0 nokta", "0 points"},
        {"11 nokta", "11 points"},
        {"1 üçgen — 1 üçgen.", "1 üçgen — 1 triangle."},
        {"1 dal, 1 nokta", "1 branch, 1 point y"},  // a choice on a capture that is not there takes the plural
        {"5 dal, -1 nokta", "5 branches, -1 point y"},
        // A sign or a "who: " in front: each part through its own row, the unknown head kept.
        {"✗ Dosya okunamadı", "✗ File could not be read"},
        {"⚠  Kaydedildi: a.stl", "⚠  Saved: a.stl"},
        {"✗ OCCT STEP: Dosya okunamadı", "✗ OCCT STEP: File could not be read"},
        {"Uyarı: Dosya okunamadı", "Warning: File could not be read"},
        {"✗ Bilinmeyen", "✗ Bilinmeyen"},
        // The sign is never taken into a hole in front of the message.
        {"✗ STEP dosyası okunamadı", "✗ The STEP file could not be read"},
        {"STEP dosyası okunamadı", "The STEP file could not be read"},
        {"OCCT: bilinmeyen", "OCCT: bilinmeyen"},
        {"✗ Kaydet\nİptal", "✗ Save\nCancel"},
    };
    expect_translated(d, cases);
}

// A name the user typed may hold the very words a composed line puts around it ("Dal 3 — kopya" in
// "{} — {} nokta"): wherever it stands in the line, it comes out whole and as typed, and the count
// beside it still picks its form.
TEST(TranslationChain, TypedNamesHoldingTheLinesOwnWordsAreNeitherCutNorTranslated) {
    const auto& d = test_dictionary();
    const Translated cases[] = {
        // The name first, more text after it.
        {"Dal 3 — kopya.stl — 1 üçgen.", "Dal 3 — kopya.stl — 1 triangle."},
        {"Dal 3 — kopya — 1 nokta", "Dal 3 — kopya — 1 point"},
        {"Dal 3 — kopya — 2 — 5 nokta", "Dal 3 — kopya — 2 — 5 points"},
        {"Dal 3 — 2 nokta", "Branch 3 — 2 points"},  // a name the program gave still translates
        {"Dal 3 — kopya", "Dal 3 — kopya"},         // alone, where a given name's row could take it
        {"Renkler: Dal 3 — kopya", "Colours: Dal 3 — kopya"},
        // The name last.
        {"1 nokta — Dal 3 — kopya", "1 point — Dal 3 — kopya"},
        {"2 nokta — Dal 3 — kopya.stl", "2 points — Dal 3 — kopya.stl"},
        // Two names, the count after them.
        {"a — b.stl ile Dal 3 — kopya — 1 çarpışma", "a — b.stl with Dal 3 — kopya — 1 collision"},
        // Behind a sign, in a segment, on a line of several.
        {"✓ Dal 3 — kopya.stl — 1 üçgen.", "✓ Dal 3 — kopya.stl — 1 triangle."},
        {"Dal 3 — kopya.stl — 1 üçgen.\nKaydet", "Dal 3 — kopya.stl — 1 triangle.\nSave"},
    };
    expect_translated(d, cases);
}

TEST(TranslationDictionaryParse, CollapsesDoubleHolesSortsPatternsAndRejectsNonStrings) {
    const auto& d = test_dictionary();
    ASSERT_FALSE(d.patterns.empty());
    for (std::size_t i = 1; i < d.patterns.size(); ++i) {
        const auto& a = d.patterns[i - 1];
        const auto& b = d.patterns[i];
        EXPECT_TRUE(a.literal_length > b.literal_length ||
                    (a.literal_length == b.literal_length && a.pieces.size() <= b.pieces.size()));
    }
    EXPECT_EQ(d.exact.count("{}:"), 0u);
    EXPECT_TRUE(parse_translation_dictionary(R"({"a": 1})").exact.empty());
    EXPECT_TRUE(parse_translation_dictionary("[1, 2]").exact.empty());
    EXPECT_TRUE(parse_translation_dictionary("{broken").exact.empty());
}

TEST(Tr, LanguageSelectionAndCacheRules) {
    LanguageGuard guard;
    set_language("tr");
    EXPECT_EQ(tr("Kaydet"), "Kaydet");
    EXPECT_EQ(translation_cache_size(), 0u);

    for (const char* code : {"EN", "english", "", "fr"}) {
        set_language(code);
        EXPECT_EQ(current_language(), 0u) << code;
    }
    set_language("en");
    EXPECT_EQ(tr("Kaydet"), "Save");
    EXPECT_EQ(tr("Nokta 5"), "Point 5");
    EXPECT_EQ(tr("12 nokta için NC üretildi."), "NC generated for 12 points.");
    EXPECT_EQ(translation_cache_size(), 3u);
    EXPECT_EQ(tr("-12.5 · 3"), "-12.5 · 3");  // no letters: not cached
    EXPECT_EQ(translation_cache_size(), 3u);
    set_language("en");  // unchanged: cache kept
    EXPECT_EQ(translation_cache_size(), 3u);
    set_language("de");
    EXPECT_EQ(translation_cache_size(), 0u);
    EXPECT_EQ(tr("Dal 7"), "Zweig 7");
    EXPECT_EQ(tr("İptal"), "Abbrechen");
}

TEST(Tr, CacheEmptiesWhenFullAndKeepsTheNewText) {
    LanguageGuard guard;
    set_language("en");
    for (int i = 0; i < 6000; ++i) (void)tr("metin" + std::to_string(i));
    EXPECT_EQ(translation_cache_size(), 6000u);
    EXPECT_EQ(tr("Kaydet"), "Save");
    EXPECT_EQ(translation_cache_size(), 1u);
}

TEST(Tr, MissingTurkishTextIsReportedOnceAsJsonLine) {
    LanguageGuard guard;
    const auto path = std::filesystem::temp_directory_path() / ("vx_missing_" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(path);
    ::setenv("VX_I18N_MISSING", path.c_str(), 1);
    set_language("en");
    for (int frame = 0; frame < 3; ++frame) {
        (void)tr("Ölçüm \"özel\"\tsonu");
        (void)tr("Plain ascii text");
        clear_translation_cache();
    }
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "\"Ölçüm \\\"özel\\\"\\tsonu\"\n");
    std::filesystem::remove(path);
    ::unsetenv("VX_I18N_MISSING");
}

// A reason or a list of names the program put into a message is translated with the message, with
// the program's own dictionaries; names and file names the user gave stay.
TEST(TranslationChain, ReasonsAndListsInsideAMessageAreTranslatedToo) {
    const TranslationDictionaries& d = load_translation_dictionaries();
    struct Case {
        const char* turkish;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"Okunamadı: Normal bir dosya değil (klasör, aygıt ya da FIFO).",
         "Could not be read: Not a regular file (folder, device or FIFO).",
         "Konnte nicht gelesen werden: Keine gewöhnliche Datei (Ordner, Gerät oder FIFO)."},
        {"⚠ Kontrol değişti (fanuc → siemens); başka kontrolün komutlarını içeren şu şablonlar yeni kontrolün "
         "varsayılanıyla değiştirildi: Program başı, Düzlem çevirme, TCP",
         "⚠ Control changed (fanuc → siemens); these templates held another control's commands and were replaced by the "
         "new control's defaults: Program header, Plane tilting, TCP",
         "⚠ Steuerung geändert (fanuc → siemens); diese Vorlagen enthielten Befehle einer anderen Steuerung und wurden durch "
         "die Standardwerte der neuen Steuerung ersetzt: Programmkopf, Ebene schwenken, TCP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turkish);
        EXPECT_EQ(translate_chain(d.english, c.turkish), c.english);
        EXPECT_EQ(translate_chain(d.german, c.turkish), c.german);
    }
}
