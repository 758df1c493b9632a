/*
 * Switches the interface language for each case, hands a fully composed Turkish sentence to tr and
 * compares the result with the whole translated sentence, so numbers, units and inflected words
 * are checked together. The chosen language is shared by the whole process and survives each call.
 */
#include "i18n/translate.h"

#include <gtest/gtest.h>

// The texts the results side logs and shows are composed first and translated whole.
TEST(ResultTexts, ComposedTextsTranslateWhole) {
    struct Case { const char* language; const char* turkish; const char* translated; };
    const Case cases[] = {
        {"en", "Sonuç dosyası: 2 nokta, 1 çap, 0 mesafe.", "Results file: 2 points, 1 diameter, 0 distances."},
        {"en", "⚠ Ölçümler şunları belirlemiyor (0 kabul edildi): X ötelemesi, Y ötelemesi",
         "⚠ The measurements do not determine (taken as 0): X translation, Y translation"},
        {"de", "İş ofseti sıfırının kayması: X +0.2000  Y -0.1000  Z +0.0500 mm",
         "Verschiebung des Werkstücknullpunkts: X +0.2000  Y -0.1000  Z +0.0500 mm"},
        {"de", "⚠ 3 satırda ondalık virgül var (ör. X=12,345); bu satırlar okunmadı. Raporu ondalık noktayla yazdırın.",
         "⚠ 3 Zeilen enthalten ein Dezimalkomma (z. B. X=12,345); diese Zeilen wurden nicht gelesen. Geben Sie den Bericht mit "
         "Dezimalpunkt aus."},
        {"en", "Geçmiş: 3 ölçüm", "History: 3 measurements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turkish);
        set_language(c.language);
        EXPECT_EQ(tr(c.turkish), c.translated);
    }
    // Turkish is set again because the language outlives this test, and a later test comparing
    // Turkish texts would otherwise fail.
    set_language("tr");
}
