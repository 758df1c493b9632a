#include "results/report_plan_check.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "plan_ops/results_import.h"
#include "platform/os/dialogs.h"
#include "results/report_text.h"
#include "tests/app/plan_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using plan_fixtures::in_branch;
using plan_fixtures::point;

constexpr std::uint64_t code_digest = 7;

// Three reported points on a face at Z 5 and one hole of diameter 12, with the program on screen
// made from this plan.
AppStateRes three_point_plan() {
    AppStateRes s;
    PointGroup reported = plan_fixtures::branch(1);
    reported.report_enabled = true;
    s.groups = {reported};
    s.points = {in_branch(point(11, {0, 0, 5}), 1), in_branch(point(12, {10, 0, 5}), 1),
                in_branch(point(13, {20, 0, 5}), 1)};
    s.generated_plan_digest = code_digest;
    s.generated_program = GeneratedProgram{};
    s.generated_program->diameter_nominals = {12.0f};
    return s;
}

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
    EXPECT_EQ(check_report_against_plan(s, run, true), ReportPlanCheck{});
    ASSERT_TRUE(import_results_text(s, "good.txt", fitting_report, code_digest, dialogs));
    EXPECT_EQ(s.run_history.size(), 1u);
    EXPECT_FALSE(s.results_import_failure);
}

TEST(ReportPlanCheck, MismatchingReportsAreWarnedOrRefusedAndJoinTheHistoryOnlyWhenConfirmed) {
    struct Case {
        const char* name;
        std::string report;
        std::vector<std::string> named;  // fragments the mismatches must name
        bool refused;
    };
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
        ASSERT_TRUE(import_results_text(s, "good.txt", fitting_report, code_digest, dialogs));
        const MeasurementRun shown = *s.current_results;
        const std::vector<MeasurementRun> history = s.run_history;

        const ReportPlanCheck check = check_report_against_plan(s, parse_machine_report(c.report).run, true);
        EXPECT_EQ(check.refused, c.refused);
        for (const std::string& fragment : c.named) EXPECT_TRUE(mentions(check.mismatches, fragment)) << fragment;

        // Declined (or refused without a question): nothing joins, the window says why.
        dialogs.yes_no_answers = {false};
        EXPECT_FALSE(import_results_text(s, "bad.txt", c.report, code_digest, dialogs));
        EXPECT_EQ(dialogs.yes_no_answers.empty(), !c.refused);  // asked only when not refused
        EXPECT_EQ(s.run_history, history);
        EXPECT_EQ(*s.current_results, shown);
        ASSERT_TRUE(s.results_import_failure);
        EXPECT_NE(s.results_import_failure->find(c.named.front()), std::string::npos) << *s.results_import_failure;
        if (c.refused) continue;

        // Confirmed: it joins the history and is shown; undo shows again what was shown before.
        dialogs.yes_no_answers = {true};
        ASSERT_TRUE(import_results_text(s, "bad.txt", c.report, code_digest, dialogs));
        EXPECT_EQ(s.run_history.size(), history.size() + 1);
        EXPECT_EQ(s.current_results->source, "bad.txt");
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
    push_undo(s);
    s.points[0].pos.z = 6.0f;
    ASSERT_TRUE(undo(s));
    ASSERT_TRUE(s.current_results);
    EXPECT_EQ(s.current_results->source, "good.txt");
}
