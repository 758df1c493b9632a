/*
 * Checks the short label that tells the user what an undo step changed, worked out by comparing an
 * older and a newer project state. Differing element counts win and are listed with signs; with
 * equal counts the label names a kind of content that differs, and a general word remains when
 * nothing does. The tests build a base project, copy it and edit the copy, so that each pair
 * differs only where intended. The last test takes finished labels and checks their translations.
 */
#include "ui/plan/undo_history.h"

#include "project/saved_project.h"
#include "tests/i18n/translated_texts.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace plan_fixtures;

namespace {

// Points are made the same way for every `n`, so a shorter list is the beginning of a longer one
// and two such projects differ in their count alone.
SavedProject with_points(std::size_t n) {
    SavedProject p;
    for (std::size_t i = 0; i < n; ++i) p.points.push_back(point(i + 1, {float(i), 0, 0}));
    return p;
}

} // namespace

TEST(UndoHistory, CountsNameTheStepFirst) {
    EXPECT_EQ(undo_step_label(with_points(1), with_points(4)), "+3 nokta");
    SavedProject older = with_points(5);
    older.circles.resize(1);
    SavedProject newer = with_points(1);
    newer.groups.push_back(branch(1));
    newer.points[0].pos.x = 99.0f;  // not looked at while counts differ
    // Points go from 5 to 1, circles from 1 to 0 and branches from 0 to 1, newer minus older in
    // each case.
    EXPECT_EQ(undo_step_label(older, newer), "-4 nokta, -1 daire, +1 dal");
}

TEST(UndoHistory, WithEqualCountsTheFirstDifferenceNamesIt) {
    const SavedProject base = with_points(3);
    SavedProject moved = base;
    moved.points[1].pos.y = 2.0f;
    EXPECT_EQ(undo_step_label(base, moved), "1 nokta düzenlendi");

    SavedProject a = base;
    // Both sides get the branch, so the counts stay equal and only its name differs.
    a.groups.push_back(branch(1, "measure", "A"));
    SavedProject b = a;
    b.groups[0].name = "B";
    EXPECT_EQ(undo_step_label(a, b), "dal ayarı değişti");

    SavedProject params = base;
    params.params.stylus_r = 2.0f;
    EXPECT_EQ(undo_step_label(base, params), "parametre değişti");

    SavedProject shifted = base;
    shifted.wcs_origin[2] = 5.0f;
    EXPECT_EQ(undo_step_label(base, shifted), "WCS değişti");
    SavedProject not_a_number = base;
    not_a_number.wcs_origin[0] = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal to itself, so even a state compared with itself reads as a changed origin.
    EXPECT_EQ(undo_step_label(not_a_number, not_a_number), "WCS değişti");

    SavedProject rotated = base;
    rotated.wcs_rx = 10.0f;
    EXPECT_EQ(undo_step_label(base, rotated), "WCS değişti");
    EXPECT_EQ(undo_step_label(base, base), "değişiklik");
}

// Every kind of step the program can undo has a name of its own: an undone report import does not
// read "change".
TEST(UndoHistory, NamesResultsTolerancesCodeOrderBranchAndModelSteps) {
    const SavedProject base = with_points(2);
    struct Case {
        const char* expected;
        void (*edit)(SavedProject&);
    };
    // Adding a tolerance changes a list's length too, yet is named as a change and not as "+1";
    // only the first case expects a count.
    const Case cases[] = {
        {"+1 ölçüm", [](SavedProject& p) { p.run_history.emplace_back(); }},
        {"ölçüm sonuçları değişti", [](SavedProject& p) { p.run_history = {MeasurementRun{}}; }},
        {"özellik toleransı değişti", [](SavedProject& p) { p.feature_tols.emplace_back(); }},
        {"NC kodu düzenlendi", [](SavedProject& p) { p.saved_code = "G0 X0"; }},
        {"aktif dal değişti", [](SavedProject& p) { p.active_group = 7; }},
        {"model değişti", [](SavedProject& p) { p.model_name = "kapak.step"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SavedProject older = base;
        // Both sides need one run here: from an empty history the edit would go from 0 to 1 and
        // read "+1 ölçüm".
        if (std::string_view(c.expected) == "ölçüm sonuçları değişti") older.run_history = {MeasurementRun{.source = "a.txt"}};
        SavedProject newer = older;
        c.edit(newer);
        EXPECT_EQ(undo_step_label(older, newer), c.expected);
    }
}

TEST(UndoHistory, LabelsAndTheirHoverTextsAreTranslated) {
    // These texts are written out by hand, so a new kind of label is covered only once it is added
    // here.
    expect_every_text_translated({"Geri al: +3 nokta, -1 daire  (Ctrl+Z)", "Yinele: 2 nokta düzenlendi  (Ctrl+Y)",
                                  "Geri alındı: dal ayarı değişti", "Yeniden yapıldı: parametre değişti",
                                  "Geri alındı: -1 düzlem, +2 küre, +1 genişlik, -1 silindir", "Geri alındı: WCS değişti",
                                  "Yeniden yapıldı: değişiklik"});
}
