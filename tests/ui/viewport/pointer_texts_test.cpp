// The texts of the cards beside the pointer: readout label and rows, surface card.
#include "ui/viewport/pointer_texts.h"

#include "app/app_state.h"
#include "basics/number_text.h"
#include "i18n/translate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(PointerTexts, CoordinateRowsHaveExactlyThreeDecimalsAndNoNegativeZero) {
    struct Case {
        char axis;
        float value;
        const char* text;
    };
    // A value that rounds to zero loses its minus sign: -0.0004 shows as 0.000, while -0.0006
    // rounds to -0.001 and keeps it. Large values stay plain digits, with no exponent or grouping.
    const Case cases[] = {
        {'X', 12.5f, "X12.500"},     {'Y', -3.0f, "Y-3.000"},   {'Z', 40.0f, "Z40.000"},
        {'X', -0.0004f, "X0.000"},   {'Y', -0.0006f, "Y-0.001"}, {'Z', 1234.56789f, "Z1234.568"},
        {'X', 1.0e6f, "X1000000.000"},
    };
    for (const Case& c : cases) EXPECT_EQ(coordinate_text(c.axis, c.value), c.text);
    EXPECT_EQ(two_decimals_text(-0.004f), "0.00");
    EXPECT_EQ(two_decimals_text(-0.006f), "-0.01");
}

TEST(PointerTexts, LabelFollowsTheWorkOffsetZeroPointNotItsRotation) {
    AppStateRes state;
    // A rotation alone must not switch the label; below, only wcs_zero_set does.
    state.wcs_rz = 90.0f;
    EXPECT_EQ(coordinate_label(state), "Model");
    state.wcs_origin = {0.0f, 0.0f, 0.001f};
    EXPECT_EQ(coordinate_label(state), "Model");  // an origin without the flag is no zero
    state.wcs_zero_set = true;
    EXPECT_EQ(coordinate_label(state), "WCS");
    state.wcs_origin = {0.0f, 0.0f, 0.0f};  // a zero at the model's origin is a zero too
    EXPECT_EQ(coordinate_label(state), "WCS");
}

TEST(PointerTexts, CardNamesTheSizeAndTheSweepOfAPartialArc) {
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    struct Case {
        FitPrimitive primitive;
        const char* text;
    };
    // The diameter is twice the radius with two fixed decimals, but the sweep, converted from
    // radians, keeps its own digits: 2.5 gives 143.23946°, a quarter turn plain 90°. At 6.2
    // radians, about 355°, the arc part is gone from the text.
    const Case cases[] = {
        {FitPlane{}, "tıkla ve ölç"},
        {FitCylinder{CoverageFull{}, {}, {0, 0, 1}, 6.0f}, "Ø12.00mm — tıkla ve ölç"},
        {FitCylinder{CoverageArc{{1, 0, 0}, {0, 1, 0}, 0.0f, quarter}, {}, {0, 0, 1}, 5.0f},
         "Ø10.00mm · 90° yay (kısmi) — tıkla ve ölç"},
        {FitCylinder{CoverageArc{{1, 0, 0}, {0, 1, 0}, 0.0f, 2.5f}, {}, {0, 0, 1}, 2.0f},
         "Ø4.00mm · 143.23946° yay (kısmi) — tıkla ve ölç"},
        // An arc that nearly closes is measured as a full ring, so the card calls it one.
        {FitCylinder{CoverageArc{{1, 0, 0}, {0, 1, 0}, 0.0f, 6.2f}, {}, {0, 0, 1}, 5.0f}, "Ø10.00mm — tıkla ve ölç"},
        {FitSphere{{}, 2.5f}, "Ø5.00mm — tıkla ve ölç"},
    };
    for (const Case& c : cases) EXPECT_EQ(pointer_card_text(c.primitive), c.text);
}

TEST(PointerTexts, CardAndReadoutTextsTranslate) {
    // The card texts are Turkish with the numbers already inside, so tr has to translate the words
    // around a number and carry the number over unchanged.
    set_language("en");
    EXPECT_EQ(tr("Ø10.00mm · 90° yay (kısmi) — tıkla ve ölç"), "Ø10.00mm · 90° arc (partial) — click and measure");
    EXPECT_EQ(tr("Ø5.00mm — tıkla ve ölç"), "Ø5.00mm — click and measure");
    EXPECT_EQ(tr("tıkla ve ölç"), "click and measure");
    set_language("de");
    EXPECT_EQ(tr("Model"), "Modell");
    EXPECT_EQ(tr("Ø12.00mm — tıkla ve ölç"), "Ø12.00mm — klicken und messen");
    // A row with no words to translate comes back as it was.
    EXPECT_EQ(tr("X12.500"), "X12.500");
    // The chosen language outlives this test, so Turkish is put back for the tests that run after
    // it in the same process.
    set_language("tr");
}
