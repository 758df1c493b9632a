/*
 * Compares measurement reports with the plan on screen and checks what an import then does. The
 * tests build a small plan, ask check_report_against_plan for the mismatches and the refused flag,
 * and where the import matters pass the same text through import_results_text with scripted
 * answers. The import works on one AppStateRes, where it may touch run_history, current_results
 * and results_import_failure; undo and redo have to carry the first two along. A report number
 * means a position in the plan counted from 1, not a point id.
 */
#include "results/report_plan_check.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "plan/tilt_rotation.h"
#include "i18n/translate.h"
#include "machine/control_conversion.h"
#include "plan_ops/results_import.h"
#include "platform/os/dialogs.h"
#include "results/report_text.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace {

using plan_fixtures::in_branch;
using plan_fixtures::point;

// three_point_plan stores this number as the digest of the generated plan and the import calls
// below pass the same one, so state and import agree on which plan the program came from.
constexpr std::uint64_t code_digest = 7;

// Three reported points on a face at Z 5 and one hole of diameter 12, with the program on screen
// made from this plan.
AppStateRes three_point_plan() {
    AppStateRes s;
    PointGroup reported = plan_fixtures::branch(1);
    reported.report_enabled = true;
    s.groups = {reported};
    // The ids 11 to 13 differ on purpose from the report numbers 1 to 3: a check that looked
    // points up by id would find none of them.
    s.points = {in_branch(point(11, {0, 0, 5}), 1), in_branch(point(12, {10, 0, 5}), 1),
                in_branch(point(13, {20, 0, 5}), 1)};
    s.generated_plan_digest = code_digest;
    s.generated_program = GeneratedProgram{};
    // "CAP 1" in a report is held against the first entry here, "CAP 2" against a second one,
    // which this program does not have.
    s.generated_program->diameter_nominals = {12.0f};
    return s;
}

// NOM=5 is the Z of the three plan points and NOM=12 the program's diameter. FARK is the measured
// value minus NOM, e.g. 4.99 - 5 = -0.01.
const std::string fitting_report = "NOKTA 1: X=0 Y=0 Z=5.01 NOM=5 FARK=0.01\n"
                                   "NOKTA 2: X=10 Y=0 Z=4.99 NOM=5 FARK=-0.01\n"
                                   "NOKTA 3: X=20 Y=0 Z=5.002 NOM=5 FARK=0.002\n"
                                   "CAP 1: NOM=12 OLC=12.01 FARK=0.01\n";

bool mentions(const std::vector<std::string>& texts, std::string_view fragment) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(fragment) != std::string::npos; });
}

} // namespace

TEST(ReportPlanCheck, AFittingReportImportsWithoutAQuestion) {
    AppStateRes s = three_point_plan();
    os::ScriptedDialogs dialogs;
    const MeasurementRun run = parse_machine_report(fitting_report).run;
    // Equality with a default ReportPlanCheck demands both an empty mismatch list and refused
    // being false.
    EXPECT_EQ(check_report_against_plan(s, run, true), ReportPlanCheck{});
    ASSERT_TRUE(import_results_text(s, "good.txt", fitting_report, code_digest, dialogs));
    EXPECT_EQ(s.run_history.size(), 1u);
    EXPECT_FALSE(s.results_import_failure);
}

TEST(ReportPlanCheck, MismatchingReportsAreWarnedOrRefusedAndJoinTheHistoryOnlyWhenConfirmed) {
    struct Case {
        const char* name;
        std::string report;
        // The first fragment has a second use: it must also appear in the failure text that a
        // declined or refused import leaves behind.
        std::vector<std::string> named;  // fragments the mismatches must name
        bool refused;
    };
    // A printed nominal is compared with the plan, so -180 fails against a point at (0, 0, 5).
    // Without NOM the measured position counts instead: Z=-180 is 5 - (-180) = 185 mm from its
    // nominal. A report that still shares some numbers with the plan leaves the decision to the
    // user; numbers 41 and 42 match none of the three points, so that report is refused outright.
    const Case cases[] = {
        {"other part",
         "NOKTA 1: X=55 Y=20 Z=-180 NOM=-180 FARK=-185\nNOKTA 2: X=65 Y=20 Z=-180 NOM=-180 FARK=-185\n"
         "NOKTA 3: X=75 Y=20 Z=-175 NOM=-180 FARK=5.02\nCAP 1: NOM=35 OLC=35.001 FARK=0.001\n",
         {"Nokta 1: rapordaki nominal -180.0000", "Nokta 3: rapordaki nominal", "Çap 1: rapordaki nominal 35.0000, programdaki 12.0000"},
         false},
        {"fewer points", "NOKTA 1: X=0 Y=0 Z=5.01 NOM=5 FARK=0.01\nNOKTA 2: X=10 Y=0 Z=4.99 NOM=5 FARK=-0.01\n",
         {"Raporda 2 nokta var, plan 3 nokta bekliyor; eksik: 3"}, false},
        {"other diameter nominal",
         "NOKTA 1: X=0 Y=0 Z=5 NOM=5\nNOKTA 2: X=10 Y=0 Z=5 NOM=5\nNOKTA 3: X=20 Y=0 Z=5 NOM=5\n"
         "CAP 1: NOM=12.5 OLC=12.49 FARK=-0.01\nCAP 2: NOM=8 OLC=8 FARK=0\n",
         {"Çap 1: rapordaki nominal 12.5000, programdaki 12.0000", "Çap 2: program böyle bir çap raporu yazmıyor"},
         false},
        {"positions far off, no NOM", "NOKTA 1: X=0 Y=0 Z=-180\nNOKTA 2: X=10 Y=0 Z=5\nNOKTA 3: X=20 Y=0 Z=5\n",
         {"Nokta 1: ölçülen konum nominalden 185.000 mm uzakta"}, false},
        {"numbers outside the plan", "NOKTA 41: X=0 Y=0 Z=5\nNOKTA 42: X=1 Y=0 Z=5\n",
         {"Planda olmayan nokta numaraları: 41, 42 (planda 3 nokta var)"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = three_point_plan();
        os::ScriptedDialogs dialogs;
        // A good run comes first so that history and shown results are not empty; otherwise a bad
        // import that wiped or replaced them could go unnoticed.
        ASSERT_TRUE(import_results_text(s, "good.txt", fitting_report, code_digest, dialogs));
        // Copies, because the imports below change the state these are compared with.
        const MeasurementRun shown = *s.current_results;
        const std::vector<MeasurementRun> history = s.run_history;

        const ReportPlanCheck check = check_report_against_plan(s, parse_machine_report(c.report).run, true);
        EXPECT_EQ(check.refused, c.refused);
        for (const std::string& fragment : c.named) EXPECT_TRUE(mentions(check.mismatches, fragment)) << fragment;

        // Declined (or refused without a question): nothing joins, the window says why.
        dialogs.yes_no_answers = {false};
        EXPECT_FALSE(import_results_text(s, "bad.txt", c.report, code_digest, dialogs));
        // A question uses up its scripted answer. An empty list therefore proves that the user was
        // asked, and a leftover "false" that the refusal came without asking.
        EXPECT_EQ(dialogs.yes_no_answers.empty(), !c.refused);  // asked only when not refused
        EXPECT_EQ(s.run_history, history);
        EXPECT_EQ(*s.current_results, shown);
        ASSERT_TRUE(s.results_import_failure);
        EXPECT_NE(s.results_import_failure->find(c.named.front()), std::string::npos) << *s.results_import_failure;
        // A refused report offers no question to say yes to, so the confirmed half cannot apply to
        // it.
        if (c.refused) continue;

        // Confirmed: it joins the history and is shown; undo shows again what was shown before.
        dialogs.yes_no_answers = {true};
        ASSERT_TRUE(import_results_text(s, "bad.txt", c.report, code_digest, dialogs));
        EXPECT_EQ(s.run_history.size(), history.size() + 1);
        EXPECT_EQ(s.current_results->source, "bad.txt");
        // The text left by the declined attempt has to go once the same report is accepted.
        EXPECT_FALSE(s.results_import_failure);
        ASSERT_TRUE(undo(s));
        EXPECT_EQ(s.run_history, history);
        ASSERT_TRUE(s.current_results);
        EXPECT_EQ(*s.current_results, shown);
        ASSERT_TRUE(redo(s));
        EXPECT_EQ(s.current_results->source, "bad.txt");
    }
}

TEST(ReportPlanCheck, UndoOfTheFirstImportShowsNoResultsAgain) {
    AppStateRes s = three_point_plan();
    os::ScriptedDialogs dialogs;
    ASSERT_TRUE(import_results_text(s, "good.txt", fitting_report, code_digest, dialogs));
    ASSERT_TRUE(undo(s));
    EXPECT_TRUE(s.run_history.empty());
    EXPECT_FALSE(s.current_results);
    // An edit of the plan taken back leaves the shown results alone.
    ASSERT_TRUE(redo(s));
    // The snapshot has to be taken before the edit, since undo returns to the state it holds.
    push_undo(s);
    s.points[0].pos.z = 6.0f;
    ASSERT_TRUE(undo(s));
    ASSERT_TRUE(s.current_results);
    EXPECT_EQ(s.current_results->source, "good.txt");
}

TEST(ReportPlanCheck, EveryNominalTheProgramPrintsFitsAndAnotherStillDoesNot) {
    // A point on a face inclined 30° about Y: an axis touch prints one of its coordinates, an aimed
    // touch its position along the unit normal, turned either way to the probed axis.
    const Vec3 n{0.5f, 0.0f, 0.8660254f};
    const Vec3 p{110.0f, 15.0f, 14.2265f};
    // Here 0.5 · 110 + 0.8660254 · 14.2265 = 67.3205, the point's distance from the origin along
    // its normal.
    const float along = dot(n, p);
    struct Case {
        const char* name;
        float nominal;
        bool fits;
    };
    // The cases bracket the allowed difference: rounding 67.3205 to 67.321 shifts it by about
    // 0.0005 and must fit, while 67.3305, only 0.01 off, must not. Both signs of the distance are
    // accepted because the probed axis may point either way.
    const Case cases[] = {
        {"X", p.x, true},
        {"Y", p.y, true},
        {"Z", p.z, true},
        {"along the normal", along, true},
        {"along the normal turned", -along, true},
        {"three decimals (Fanuc)", std::round(along * 1000.0f) / 1000.0f, true},
        {"another part", along + 0.01f, false},
        {"another coordinate", p.z + 30.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = three_point_plan();
        s.points = {in_branch(point(11, p, n), 1)};
        MeasurementRun run;
        // The measured position is exactly the plan point, which leaves the nominal as the only
        // possible cause of a mismatch.
        run.points = {MeasuredPoint{1, p.x, p.y, p.z, c.nominal, 0.0f}};
        // The program still expects a diameter of 12 that this run lacks; with false as the last
        // argument that must not count as a mismatch.
        const ReportPlanCheck check = check_report_against_plan(s, run, false);
        EXPECT_EQ(check.mismatches.empty(), c.fits) << (check.mismatches.empty() ? "" : check.mismatches[0]);
        if (!c.fits) EXPECT_TRUE(mentions(check.mismatches, "Nokta 1: rapordaki nominal"));
    }

    // A point of a 3+2 plane prints its nominal in that plane's coordinates, as the control turns it.
    AppStateRes tilted = three_point_plan();
    tilted.machines = {machine_for_control("siemens")};
    tilted.active_machine = 0;
    tilted.params.frame_mode = "cycle800";
    PointGroup five = plan_fixtures::branch(1);
    five.report_enabled = true;
    five.axis_mode = "5";
    // Seen from this pivot the point lies at (10, 0, -5.7735), and 0.5 · 10 - 0.8660254 · 5.7735 =
    // 0: it is in the tilted plane itself, far from the 67.3205 it has along the normal from the
    // model origin.
    five.frame_pivot = Float3{100, 15, 20};
    five.frame_axis = Float3{n.x, n.y, n.z};
    tilted.groups = {five};
    tilted.points = {in_branch(point(11, p, n), 1)};
    const std::optional<PointTilt> tilt =
        point_tilt_angles(tilted.params.frame_mode, tilted.points, tilted.groups).front();
    ASSERT_TRUE(tilt);
    // The expected numbers come from the transform for the active machine, with the pivot and
    // angles that the plan yields for this point.
    const Vec3 local = tilt_transform_for_control(tilted.active_machine_record(), p, tilt->pivot, tilt->angle_a,
                                                  tilt->angle_b);
    MeasurementRun framed;
    framed.points = {MeasuredPoint{1, local.x, local.y, local.z, local.z, 0.0f}};
    EXPECT_EQ(check_report_against_plan(tilted, framed, false), ReportPlanCheck{});
    // Only the nominal moves, so the position, which still fits, cannot hide the wrong value.
    framed.points[0].nominal = local.z + 0.5f;
    EXPECT_FALSE(check_report_against_plan(tilted, framed, false).mismatches.empty());
}

TEST(ReportPlanCheck, AReportOfAnotherPartListsAFewMismatchesAndCountsTheRest) {
    AppStateRes s = three_point_plan();
    s.points.clear();
    MeasurementRun run;
    for (std::uint64_t k = 1; k <= 200; ++k) {
        // Point k of the plan gets report number k, so the 200 lines all find their point and each
        // fails on its nominal: -180 is neither k, 0 nor 5.
        s.points.push_back(in_branch(point(100 + k, {float(k), 0, 5}), 1));
        run.points.push_back(MeasuredPoint{k, float(k), 0, -175, -180, 5});
    }
    const ReportPlanCheck check = check_report_against_plan(s, run, false);
    // The extra entry is the closing line that counts what was left out; the assertion also guards
    // the back() call below.
    ASSERT_EQ(check.mismatches.size(), report_mismatches_listed + 1);
    EXPECT_TRUE(mentions(check.mismatches, "Nokta 1: rapordaki nominal -180.0000"));
    EXPECT_EQ(check.mismatches.back(), fmt::format("… ve {} uyuşmazlık daha", 200 - report_mismatches_listed));
    // The question shows what the check lists, in every language.
    const std::string question = report_mismatch_question(check.mismatches);
    EXPECT_NE(question.find("uyuşmazlık daha"), std::string::npos);
    for (const char* language : {"en", "de"}) {
        set_language(language);
        // The closing line carries a number filled in at run time, so the translation must
        // recognise the sentence around it and keep the number.
        const std::string shown = tr(check.mismatches.back());
        EXPECT_EQ(shown.find("uyuşmazlık"), std::string::npos) << language << ": " << shown;
        EXPECT_NE(shown.find(std::to_string(200 - report_mismatches_listed)), std::string::npos) << shown;
    }
    // The language outlives this test, and other expectations compare Turkish text. The loop uses
    // EXPECT, not ASSERT, so a failed check still gets here.
    set_language("tr");
}
