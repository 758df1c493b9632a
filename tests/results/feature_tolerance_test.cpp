/*
 * Checks how a measured feature gets its tolerance band and status, and how edits of those bands
 * enter the undo history. The helper rows have a nominal of 0, so a measured value is also its
 * deviation. One test judges rows against given bands and another looks a band up by the row's
 * key. The last carries a single state through a chain of edits, so its later steps depend on the
 * overrides and the undo count left by the earlier ones.
 */
#include "results/feature_tolerance.h"

#include "app/app_state.h"
#include "app/snapshots.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

FeatureResult hole(std::optional<float> measured, std::optional<FeatureForm> form = std::nullopt) {
    return {"D1", "Delik çapı", 0.0f, measured, std::nullopt, form, 3};
}

// The closing true marks a band taken from an override; the general band carries false there.
FeatureBand band(float lower, float upper, std::optional<float> form_limit = std::nullopt) {
    return {lower, upper, form_limit, true};
}

}  // namespace

TEST(FeatureTolerance, StatusOfSizeAndFormInTheRowsBand) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* name; FeatureResult row; FeatureBand band; ResultStatus expected; };
    // For limits -0.02 and 0.08 the middle is 0.03 and the half width 0.05, so with the ratio 0.7
    // the pass zone ends 0.035 from the middle, at 0.065: 0.06 passes and 0.075 warns. Form is
    // judged as a share of its limit (0.012 of 0.015 is 80 %), and the worse of size and form
    // decides.
    const Case cases[] = {
        {"warning zone around the middle of an asymmetric band", hole(0.075f), band(-0.02f, 0.08f), ResultStatus::Warning},
        {"inside the pass zone", hole(0.06f), band(-0.02f, 0.08f), ResultStatus::Pass},
        {"beyond the upper limit", hole(0.0811f), band(-0.02f, 0.08f), ResultStatus::Fail},
        {"on the upper limit", hole(0.080f), band(-0.02f, 0.08f), ResultStatus::Warning},
        {"limits given the wrong way round", hole(0.06f), band(0.08f, -0.02f), ResultStatus::Pass},
        {"form warns though the size passes", hole(0.0f, FeatureForm{"Yuvarlaklık", 0.012f}), band(-0.05f, 0.05f, 0.015f),
         ResultStatus::Warning},
        {"form beyond its limit", hole(0.0f, FeatureForm{"Yuvarlaklık", 0.0151f}), band(-0.05f, 0.05f, 0.015f),
         ResultStatus::Fail},
        {"form without a limit is not judged", hole(0.0f, FeatureForm{"Yuvarlaklık", 9.0f}), band(-0.05f, 0.05f),
         ResultStatus::Pass},
        {"a measured NaN never passes", hole(nan), band(-0.05f, 0.05f), ResultStatus::Fail},
        {"a NaN form value never passes", hole(0.0f, FeatureForm{"Yuvarlaklık", nan}), band(-0.05f, 0.05f, 0.01f),
         ResultStatus::Fail},
        {"a plane without a form limit", {"F", "Düzlem", std::nullopt, std::nullopt, std::nullopt, FeatureForm{"Düzlük", 0.01f}, 4},
         band(-0.05f, 0.05f), ResultStatus::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(feature_status(c.row, c.band, 0.7f), c.expected);
    }
}

TEST(FeatureTolerance, BandComesFromTheFirstOverrideOfTheKey) {
    const FeatureResult row = hole(0.01f);
    EXPECT_EQ(feature_tol_key(row), "Delik çapı|D1");
    // List order matters: the second entry wins over the third, which has the same key.
    const std::vector<FeatureTol> tolerances{{"Pim çapı|D1", -1, 1, std::nullopt},
                                             {"Delik çapı|D1", -0.01f, 0.03f, 0.02f},
                                             {"Delik çapı|D1", -9, 9, std::nullopt}};
    EXPECT_EQ(feature_band(tolerances, row, {0.05f, 0.7f}), (FeatureBand{-0.01f, 0.03f, 0.02f, true}));
    EXPECT_EQ(feature_band({}, row, {0.1f, 0.7f}), (FeatureBand{-0.1f, 0.1f, std::nullopt, false}));
}

TEST(FeatureTolerance, EditsReplaceOverridesAsOneUndoStep) {
    AppStateRes state;
    state.feature_tols = {{"Delik çapı|D1", -1, 1, std::nullopt}, {"Düzlem|F", 0, 0, 0.02f}, {"Delik çapı|D1", -2, 2, std::nullopt}};

    // Limits given the wrong way round are swapped; the edited key moves to the end, once; a form
    // limit of 0 is no form limit.
    ASSERT_TRUE(apply_feature_tol_edits(state, {{"Delik çapı|D1", 0.03f, -0.01f, true, 0.0f, false}}));
    EXPECT_EQ(state.feature_tols, (std::vector<FeatureTol>{{"Düzlem|F", 0, 0, 0.02f}, {"Delik çapı|D1", -0.01f, 0.03f, std::nullopt}}));
    EXPECT_EQ(state.undo_stack.size(), 1u);

    // A drag: the first frame takes the snapshot, the frames that continue it do not.
    ASSERT_TRUE(apply_feature_tol_edits(state, {{"Düzlem|F", 0, 0, true, 0.021f, false}}));
    ASSERT_TRUE(apply_feature_tol_edits(state, {{"Düzlem|F", 0, 0, true, 0.022f, true}}));
    EXPECT_EQ(state.undo_stack.size(), 2u);
    EXPECT_FALSE(apply_feature_tol_edits(state, {{"Düzlem|F", 0, 0, true, 0.022f, false}}));  // nothing changes
    EXPECT_EQ(state.undo_stack.size(), 2u);

    // "genel": back on ±t without a form limit removes the override.
    ASSERT_TRUE(apply_feature_tol_edits(state, {general_band_edit("Delik çapı|D1", general_band(state))}));
    EXPECT_EQ(state.feature_tols, (std::vector<FeatureTol>{{"Düzlem|F", 0, 0, 0.022f}}));
    // Removing the override took a third snapshot, so the first undo brings it back and the second
    // reverts both drag frames together.
    ASSERT_TRUE(undo(state));
    ASSERT_TRUE(undo(state));
    EXPECT_EQ(state.feature_tols.front(), (FeatureTol{"Düzlem|F", 0, 0, 0.02f}));  // before the drag
}
