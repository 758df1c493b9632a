/*
 * Checks that a NaN or infinite value never reaches NC text: the formatter gives back an empty
 * string, remembers the failure and reports it when asked for its outcome. Further checks take
 * refusals from a touch block, a wrapped point failure and a circle check, and send them through
 * the translation dictionaries. These texts are built from parts, so the complete sentence has to
 * be found, not just its pieces.
 */
#include "codegen/block_numbers.h"

#include "codegen/three_point_circle.h"
#include "codegen/touch_block.h"
#include "i18n/translate.h"
#include "tests/codegen/test_records.h"

#include <gtest/gtest.h>

#include <limits>

// One object serves all the calls because the failure is state: the order of the calls decides
// which value is reported.
TEST(BlockNumbers, KeepsTheFirstNonFiniteValueAndNamesThePointWhenKnown) {
    Machine fanuc;
    fanuc.control_unit = "fanuc";
    BlockNumbers numbers(&fanuc);
    // On this control an address word keeps its decimal point (30.) while a bare value drops it
    // (30).
    EXPECT_EQ(numbers.address(30.0f, "a"), "30.");
    EXPECT_EQ(numbers.value(30.0f, "b"), "30");
    EXPECT_TRUE(numbers.outcome());
    // Y is NaN and Z is minus infinity; components are taken in order, so Y is the one reported.
    // The finite X is still formatted.
    EXPECT_EQ(numbers.address(Vec3{1.0f, nan_value, -std::numeric_limits<float>::infinity()}, "yaklaşma noktası")[0], "1.");
    EXPECT_EQ(numbers.value(nan_value, "later"), "");
    EXPECT_EQ(numbers.outcome().error(), "yaklaşma noktası Y sonlu bir sayı değil (NaN) — NC kodu yazılamaz.");
    EXPECT_EQ(numbers.outcome(9).error(), "Nokta 9: yaklaşma noktası Y sonlu bir sayı değil (NaN) — NC kodu yazılamaz.");
}

// The refusal texts of the blocks are composed, so they must translate whole, captures included.
TEST(BlockNumbers, RefusalTextsTranslateIntoEnglishAndGerman) {
    const TranslationDictionaries& dictionaries = load_translation_dictionaries();

    ProgramLines lines;
    AppParams params;
    // Only the second position is bad, and only in Z, so the refusal must name the approach point
    // and Z.
    const TouchPositions touch{{0, 0, 0}, {0, 0, nan_value}, {0, 0, 12}};
    const std::string touch_failure = expand_touch_block(lines, params, nullptr, touch, 4, 3, "", "").error();
    EXPECT_EQ(translate_chain(dictionaries.english, touch_failure),
              "Point 4: approach point Z is not a finite number (NaN) — no NC code can be written.");
    EXPECT_EQ(translate_chain(dictionaries.german, touch_failure),
              "Punkt 4: Anfahrpunkt Z ist keine endliche Zahl (NaN) — es kann kein NC-Code geschrieben werden.");

    const std::string wrapped = point_failure_text(2, "tolerans alt sınırı sonlu bir sayı değil (inf) — NC kodu yazılamaz.");
    EXPECT_EQ(translate_chain(dictionaries.english, wrapped),
              "Point 2: lower tolerance limit is not a finite number (inf) — no NC code can be written.");

    // The touches (1,1), (2,2), (3,3) lie on one line, so no circle passes through them.
    const std::array<CircleTouch, 3> line_up{{{{}, {1, 1, 0}}, {{}, {2, 2, 0}}, {{}, {3, 3, 0}}}};
    const std::string circle_failure = check_circle_touches(line_up, "Delik 1").error();
    EXPECT_EQ(translate_chain(dictionaries.english, circle_failure),
              "'Delik 1': the three nominal touches lie on one line (or two at the same spot) — the circle centre "
              "would be computed by dividing by zero and the machine would stop with an alarm after it has moved. "
              "Spread the touches around the circumference.");
    EXPECT_NE(translate_chain(dictionaries.german, circle_failure), circle_failure);
}
