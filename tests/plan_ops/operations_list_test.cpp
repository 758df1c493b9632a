// The operations list: each request on a small list, what it leaves in the list and on the undo
// stack, and every refusal with its message; tolerance checks created, edited and judged.
#include "plan_ops/operations_list.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "plan_ops/edit_steps.h"
#include "plan_ops/results_import.h"
#include "platform/os/dialogs.h"
#include "tests/plan/plan_fixtures.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace plan_fixtures;

namespace {

// The revision starts at 1, so a test can count the edits an operation has taken: three edits
// leave it at 4.
Operation op(std::uint64_t id, std::string name, OperationKind kind, bool enabled = true) {
    return Operation{id, std::move(name), enabled, 1, std::move(kind)};
}

// The nominal is the middle of the limits, (9.98 + 10.02) / 2 = 10.0. The output key is fixed to
// the diameter, so the producer should be a report when the value matters.
Operation tolerance(std::uint64_t id, std::uint64_t producer, float lower, float upper, float warn) {
    return op(id, "tol", operation_kind::Tolerance{{producer, "diameter"}, (lower + upper) / 2, lower, upper, warn});
}

// Branch 1 measures a hole (circle 5) and reports it; branch 2 is a work-offset branch; branch 3 a
// distance branch with two points.
AppStateRes list_plan() {
    AppStateRes s;
    s.groups = {branch(1, "measure", "Dal 1"), branch(2, "wcs", "Dal 2"), branch(3, "distance", "Dal 3")};
    // The ring point is tied to feature 5, which is how branch 1 leads to the circle and its
    // diameter.
    ProbePoint ring = in_branch(point(10), 1);
    ring.feature_id = 5;
    // The two points of branch 3 lie 5 apart (a 3-4-5 triangle), the nominal expected when the
    // branch has no distance value of its own.
    s.points = {ring, in_branch(point(11, {0, 0, 0}), 3), in_branch(point(12, {3, 4, 0}), 3)};
    CircleFeature hole;
    hole.id = 5;
    hole.is_inner = true;
    hole.radius = 4.9f;  // touched at 4.9 with an allowance of 0.1: a Ø10 hole
    hole.allowance = 0.1f;
    s.circles = {hole};
    // Kept above the ids 1 to 5 in the list, so an added operation gets 10 and is easy to tell
    // apart.
    s.operations.next_operation_id = 10;
    // Ids run one ahead of list positions: operation 2 is row 1. The requests take rows, while a
    // check names its producer by id. Operation 5 measures the same branch as operation 1 but has
    // no points, which shows that a cascade does not spread by branch alone.
    s.operations.ops = {op(1, "Dal 1 — ölçüm", operation_kind::Measure{1, {10}}),
                        op(2, "Dal 1 — çap raporu", operation_kind::Report{1}),
                        op(3, "Dal 2 — WCS yaz (G54)", operation_kind::UpdateWcs{1}),
                        op(4, "Dal 3 — mesafe", operation_kind::Distance{3}),
                        op(5, "Dal 1 — ölçüm", operation_kind::Measure{1, {}})};
    return s;
}

// The ids come in list order, so one comparison covers both the order and which rows exist.
std::vector<std::uint64_t> op_ids(const AppStateRes& s) {
    std::vector<std::uint64_t> ids;
    for (const Operation& o : s.operations.ops) ids.push_back(o.id);
    return ids;
}

// The order rule of the fake check: a tolerance check must follow its producer.
std::vector<std::string> tolerance_after_producer(const std::vector<Operation>& ops, const std::vector<ProbePoint>&,
                                                  const std::vector<PointGroup>&) {
    // The texts are what move_operation puts behind "Taşınamadı: ", so the move test expects this
    // wording.
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        // get_if gives null for the other kinds, which have no order rule here.
        const auto* check = std::get_if<operation_kind::Tolerance>(&ops[i].kind);
        if (!check) continue;
        // The search covers the rows ahead of the check and not the check itself. A producer
        // missing from the list is reported in the same way as one that comes later.
        const bool before = std::none_of(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(i),
                                         [&](const Operation& o) { return o.id == check->source.producer_id; });
        if (before) texts.push_back(fmt::format("'{}' kaynağından önce", ops[i].name));
    }
    return texts;
}

}  // namespace

TEST(OperationsList, ToleranceChecksTakeTheirNominalFromTheResult) {
    struct Case {
        const char* name;
        std::function<void(AppStateRes&)> prepare;
        // The row of the producer in the list, not its id.
        std::size_t producer;
        float nominal;
        std::string message;
    };
    // The nominal comes from the plan: twice the radius with its allowance, (4.9 + 0.1) × 2 = 10,
    // or 6 × 2 = 12 for the cylinder. A distance value set on the branch, 25 here, takes
    // precedence over the measured gap of its points. Without it the gap is used, and a single
    // point has none.
    const Case cases[] = {
        {"hole diameter with its allowance", [](AppStateRes&) {}, 1, 10.0f,
         "Tolerans işlemi eklendi (nominal 10.000, ±0.020)."},
        {"cylinder when no circle is measured", [](AppStateRes& s) {
             s.circles.clear();
             CylinderFeature c;
             c.id = 5;
             c.radius = 6.0f;
             s.cylinders = {c};
         }, 1, 12.0f, "Tolerans işlemi eklendi (nominal 12.000, ±0.020)."},
        {"branch distance value", [](AppStateRes& s) { s.groups[2].distance_value = 25.0f; }, 3, 25.0f,
         "Tolerans işlemi eklendi (nominal 25.000, ±0.020)."},
        {"distance of the first two points", [](AppStateRes&) {}, 3, 5.0f,
         "Tolerans işlemi eklendi (nominal 5.000, ±0.020)."},
        {"a single point gives 0", [](AppStateRes& s) { s.points.pop_back(); }, 3, 0.0f,
         "Tolerans işlemi eklendi (nominal 0.000, ±0.020)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = list_plan();
        c.prepare(s);
        ASSERT_TRUE(add_tolerance_operation(s, c.producer));
        // The check goes in directly behind its producer, so the row after it is the new one.
        const Operation& added = s.operations.ops[c.producer + 1];
        const auto& check = std::get<operation_kind::Tolerance>(added.kind);
        EXPECT_EQ(added.id, 10u);
        EXPECT_EQ(s.operations.next_operation_id, 11u);
        EXPECT_EQ(added.name, s.operations.ops[c.producer].name + " — tolerans");
        EXPECT_EQ(check.source.producer_id, s.operations.ops[c.producer].id);
        // Row 1 is the report, which gives a diameter; the other producer used here is the
        // distance operation in row 3.
        EXPECT_EQ(check.source.output_key, c.producer == 1 ? "diameter" : "distance");
        EXPECT_NEAR(check.nominal, c.nominal, 1e-5);
        // The limits are the nominal ± 0.02, with a warning band of 0.005 inside them.
        EXPECT_NEAR(check.lower, c.nominal - 0.02f, 1e-5);
        EXPECT_NEAR(check.upper, c.nominal + 0.02f, 1e-5);
        EXPECT_EQ(check.warn, 0.005f);
        EXPECT_EQ(s.log.back().text, c.message);
        EXPECT_EQ(s.undo_stack.size(), 1u);
    }
    AppStateRes s = list_plan();
    EXPECT_FALSE(add_tolerance_operation(s, 0));  // a Measure operation gives no result to check
    // The list has five rows, so row 9 does not exist.
    EXPECT_FALSE(add_tolerance_operation(s, 9));
    // The comparison takes in the id counter, so a refused request must not use up an id either.
    EXPECT_EQ(s.operations, list_plan().operations);
    EXPECT_TRUE(s.undo_stack.empty());

    s.operations.next_operation_id = 0;  // a tree never synchronised counts from 1
    ASSERT_TRUE(add_tolerance_operation(s, 1));
    ASSERT_TRUE(add_tolerance_operation(s, 1));  // the newest check sits right after its producer
    // Rows 2 and 3 are the new checks. The first add takes id 1 and the second id 2, and the
    // second pushes the first one down.
    EXPECT_EQ(op_ids(s), (std::vector<std::uint64_t>{1, 2, 2, 1, 3, 4, 5}));
}

TEST(OperationsList, ToleranceStatusAgainstTheCurrentReport) {
    struct Case {
        const char* name;
        float measured;
        float warn;
        ResultStatus status;
        std::string text;
    };
    // Limits are inclusive: 9.98 is still within tolerance. With a band of 0.005 it lies close
    // enough to the limit to warn, and with a band of 0 it passes.
    const Case cases[] = {
        {"inside", 10.0f, 0.005f, ResultStatus::Pass, "Uygun (10.000)"},
        {"on the lower limit warns", 9.98f, 0.005f, ResultStatus::Warning, "Uyarı (9.980)"},
        {"on the lower limit without a band", 9.98f, 0.0f, ResultStatus::Pass, "Uygun (9.980)"},
        {"above the upper limit", 10.03f, 0.005f, ResultStatus::Fail, "Uygun değil (10.030)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = list_plan();
        // The list becomes 7 (off), 1, 2, 3, 4, 5, so the check appended next lands in row 6, the
        // row asked about below.
        s.operations.ops.insert(s.operations.ops.begin(), op(7, "önceki rapor", operation_kind::Report{1}, false));
        s.operations.ops.push_back(tolerance(8, 2, 9.98f, 10.02f, c.warn));
        MeasurementRun run;
        // The second entry is a decoy. Its 55.0 would fail every case, so a wrong count of the
        // reports ahead shows up at once.
        run.diameters = {{1, 10.0f, c.measured, c.measured - 10.0f}, {2, 10.0f, 55.0f, 45.0f}};
        s.current_results = run;
        // The switched-off report ahead is not counted: the producer's result is entry 1.
        EXPECT_EQ(tolerance_status_label(s.operations.ops, 6, s.current_results), (ToleranceStatusLabel{c.status, c.text}));
    }
    const AppStateRes s = list_plan();
    // Without an imported run there is nothing to judge, and the status is unknown rather than
    // passed or failed.
    EXPECT_EQ(tolerance_status_label(s.operations.ops, 1, std::nullopt),
              (ToleranceStatusLabel{ResultStatus::Unknown, "Bilinmiyor"}));
}

TEST(OperationsList, MovesStandOnlyWhenTheOrderStaysSound) {
    // A step of -1 moves the row up and +1 moves it down. An empty message means the move is
    // expected to stand.
    struct Case {
        const char* name;
        std::size_t index;
        int step;
        std::vector<std::uint64_t> order_after;
        std::optional<std::string> message;
    };
    // 1 Measure, 2 Report, 9 its tolerance, 3 UpdateWcs, 4 Distance, 5 Measure.
    const Case cases[] = {
        {"independent operations pass each other", 3, 1, {1, 2, 9, 4, 3, 5}, std::nullopt},
        {"the first row cannot go up", 0, -1, {1, 2, 9, 3, 4, 5}, "Taşınamadı: Sınırda."},
        {"the last row cannot go down", 5, 1, {1, 2, 9, 3, 4, 5}, "Taşınamadı: Sınırda."},
        {"a check above its producer is undone", 2, -1, {1, 2, 9, 3, 4, 5}, "Taşınamadı: 'tol' kaynağından önce"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = list_plan();
        // Row 2 is directly behind the report it checks, so a single step up breaks the order
        // rule.
        s.operations.ops.insert(s.operations.ops.begin() + 2, tolerance(9, 2, 9.98f, 10.02f, 0.005f));
        s.log.clear();
        // The order rule is passed in, so the test can use a simple one of its own.
        const bool moved = move_operation(s, c.index, c.step, tolerance_after_producer);
        // A refused move must leave the list exactly as it was, even when the rows had to be
        // swapped to try the rule.
        EXPECT_EQ(op_ids(s), c.order_after);
        EXPECT_EQ(moved, !c.message.has_value());
        // A refusal takes no undo step, so undo still leads to the last real change.
        EXPECT_EQ(s.undo_stack.size(), moved ? 1u : 0u);
        if (c.message) {
            ASSERT_FALSE(s.log.empty());
            EXPECT_EQ(s.log.back().text, *c.message);
            EXPECT_EQ(s.log.back().level, LogLevel::Warning);
        } else {
            EXPECT_TRUE(s.log.empty());
        }
    }
    // A warning that was there before the move does not stop it.
    AppStateRes s = list_plan();
    // The check in row 0 names producer 4, which stands below it, so the rule complains before
    // anything moves. Swapping rows 1 and 2 adds no new complaint, and the move stands.
    s.operations.ops.insert(s.operations.ops.begin(), tolerance(9, 4, 0, 1, 0));
    EXPECT_TRUE(move_operation(s, 1, 1, tolerance_after_producer));
}

TEST(OperationsList, SwitchingOffTakesDependantsAlongButSwitchingOnDoesNot) {
    AppStateRes s = list_plan();
    // This check names operation 1 as its producer, so it depends on the Measure directly and not
    // through the report.
    s.operations.ops.push_back(tolerance(9, 1, 0, 1, 0));
    s.operations.ops.push_back(op(11, "başka dal raporu", operation_kind::Report{3}));
    ASSERT_TRUE(set_operation_enabled(s, 0, false));
    std::vector<bool> enabled;
    for (const Operation& o : s.operations.ops) enabled.push_back(o.enabled);
    // Measure 1 off: its report, its branch's work-offset write and its check follow; the distance
    // operation, the other Measure and another branch's report stay on.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true, true, false, true}));
    // An operation switched off by the cascade counts as edited, just like the one the user
    // switched; an untouched one keeps its revision.
    EXPECT_EQ(s.operations.ops[0].revision, 2u);
    EXPECT_EQ(s.operations.ops[1].revision, 2u);
    EXPECT_EQ(s.operations.ops[3].revision, 1u);
    // The row comes back alone, so each dependant has to be switched on by hand.
    ASSERT_TRUE(set_operation_enabled(s, 0, true));
    EXPECT_TRUE(s.operations.ops[0].enabled);
    EXPECT_FALSE(s.operations.ops[1].enabled);
    // The cascade belongs to the step of its toggle: two toggles make two steps, however many rows
    // they changed.
    EXPECT_EQ(s.undo_stack.size(), 2u);
    // Seven rows end at row 6. A missing row changes nothing and takes no step.
    EXPECT_FALSE(set_operation_enabled(s, 7, false));
    EXPECT_EQ(s.undo_stack.size(), 2u);

    AppStateRes report = list_plan();
    report.operations.ops.push_back(tolerance(9, 2, 0, 1, 0));
    // The cascade runs from a producer to what uses it and never back: the check goes off with its
    // report, while the Measure that feeds the report stays on.
    ASSERT_TRUE(set_operation_enabled(report, 1, false));
    EXPECT_FALSE(report.operations.ops.back().enabled);
    EXPECT_TRUE(report.operations.ops[0].enabled);
}

TEST(OperationsList, RemovalKeepsTheChecksAndRefusesAMissingRow) {
    AppStateRes s = list_plan();
    s.operations.ops.push_back(tolerance(9, 2, 0, 1, 0));
    ASSERT_TRUE(remove_operation(s, 1));
    // Check 9 still names the removed operation 2 as its producer. Removal leaves that reference
    // in place, so code that looks up a producer must cope with not finding one.
    EXPECT_EQ(op_ids(s), (std::vector<std::uint64_t>{1, 3, 4, 5, 9}));
    EXPECT_EQ(s.undo_stack.size(), 1u);
    // Five rows remain, so row 5 is one past the end. The message counts rows from 1 and calls it
    // the 6th.
    EXPECT_FALSE(remove_operation(s, 5));
    EXPECT_EQ(s.log.back().text, "✗ Çıkarılamadı: 6. sırada işlem yok.");
    EXPECT_EQ(s.log.back().level, LogLevel::Error);
    EXPECT_EQ(s.undo_stack.size(), 1u);
    ASSERT_TRUE(undo(s));
    // Undo brings the report back to its old place and not to the end of the list.
    EXPECT_EQ(op_ids(s), (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 9}));
}

TEST(OperationsList, ADraggedCheckIsOneUndoStepPerGesture) {
    AppStateRes s = list_plan();
    s.operations.ops.push_back(tolerance(9, 2, 9.98f, 10.02f, 0.005f));
    // The five operations of the plan take rows 0 to 4, so the appended check is row 5.
    const std::size_t at = 5;
    for (float nominal : {10.01f, 10.02f, 10.03f}) {
        // An edit carries all four values each time, including those the drag does not touch.
        ASSERT_TRUE(edit_tolerance(s, {at, nominal, 9.98f, 10.02f, 0.005f}));
    }
    EXPECT_EQ(s.undo_stack.size(), 1u);
    // Three edits raise the revision from 1 to 4, although they share one undo step.
    EXPECT_EQ(s.operations.ops[at].revision, 4u);
    const auto& check = std::get<operation_kind::Tolerance>(s.operations.ops[at].kind);
    EXPECT_EQ(check.nominal, 10.03f);
    EXPECT_EQ(check.lower, 9.98f);  // editing the nominal does not move the limits
    // Equal values are refused, so holding the mouse still does not raise the revision.
    EXPECT_FALSE(edit_tolerance(s, {at, 10.03f, 9.98f, 10.02f, 0.005f}));  // unchanged
    // Ends the gesture, as letting go of the mouse would. Without this call the next edit of the
    // same check would join the first step and the stack would stay at 1.
    end_edit(s);
    ASSERT_TRUE(edit_tolerance(s, {at, 10.03f, 9.9f, 10.02f, 0.005f}));
    EXPECT_EQ(s.undo_stack.size(), 2u);
    EXPECT_FALSE(edit_tolerance(s, {1, 1, 0, 2, 0}));  // not a check
    // A value that is not a number is refused, since no comparison with a limit would hold for it.
    EXPECT_FALSE(edit_tolerance(s, {at, std::nanf(""), 0, 2, 0}));
    ASSERT_TRUE(undo(s));
    // The undo goes back just to the end of the first gesture, where the lower limit was still
    // 9.98.
    EXPECT_EQ(std::get<operation_kind::Tolerance>(s.operations.ops[at].kind).lower, 9.98f);
    // After an undo the same drag takes a step of its own again.
    ASSERT_TRUE(edit_tolerance(s, {at, 10.0f, 9.98f, 10.02f, 0.005f}));
    EXPECT_EQ(s.undo_stack.size(), 2u);
}

TEST(OperationsList, RequestsAskForARebuildOnlyWhenTheMeasuringOrderChanged) {
    AppStateRes s = list_plan();
    OperationRequests tolerance_only;
    tolerance_only.add_tolerance = 1;
    // The return value says whether a rebuild is needed, not whether the request succeeded: this
    // check is added, yet the result is false.
    EXPECT_FALSE(apply_operation_requests(s, tolerance_only, tolerance_after_producer));
    OperationRequests refused_move;
    // Row 0 cannot go up, so the order stays the same and no rebuild is asked for.
    refused_move.move = OperationMove{0, -1};
    EXPECT_FALSE(apply_operation_requests(s, refused_move, tolerance_after_producer));
    OperationRequests missing_removal;
    missing_removal.remove = 40;
    // A removal asks for a rebuild even when its row does not exist.
    EXPECT_TRUE(apply_operation_requests(s, missing_removal, tolerance_after_producer));
    OperationRequests toggle;
    toggle.toggle = OperationToggle{3, false};
    // The order rule is empty here, so a toggle must be carried out without calling it.
    EXPECT_TRUE(apply_operation_requests(s, toggle, {}));
    EXPECT_FALSE(s.operations.ops[3].enabled);  // the work-offset write, behind the new check
}

TEST(ResultsImport, ImportAndClearRebuildThePointStatuses) {
    AppStateRes s;
    s.points = {point(1), point(2)};
    // Stands for the plan the current code was generated from. An import compares the digest it is
    // given with this one.
    s.generated_plan_digest = 77;
    // The report covers point 1 but not point 2, which makes it partial. The deviation of 0.2 at
    // point 1 is what fails it below.
    const std::string report = "NOKTA 1: X=0 Y=0 Z=0.2 NOM=0 FARK=0.2\nCAP 1: NOM=10 OLC=10.01 FARK=0.01\n";
    os::ScriptedDialogs dialogs;  // one point of two: imported after a yes each time
    // The two answers are used up by the two imports that succeed; the empty text and the missing
    // file have none left to use.
    dialogs.yes_no_answers = {true, true};
    ASSERT_TRUE(import_results_text(s, "rapor.txt", report, 77, dialogs));
    ASSERT_TRUE(s.current_results);
    EXPECT_EQ(s.current_results->source, "rapor.txt");
    EXPECT_TRUE(s.current_results->frame_digest);  // the code on screen was made from this plan
    EXPECT_EQ(s.result_status.at(1), ResultStatus::Fail);
    // Read after the first import, so the later comparison shows that the second import changed it
    // again.
    const std::uint32_t revision = s.point_revision;
    ASSERT_TRUE(import_results_text(s, "rapor.txt", report, 78, dialogs));  // the plan changed since generation
    EXPECT_FALSE(s.current_results->frame_digest);
    // Each accepted import is added to the history, even with the same name and text as the one
    // before.
    EXPECT_EQ(s.run_history.size(), 2u);
    EXPECT_NE(s.point_revision, revision);

    EXPECT_FALSE(import_results_text(s, "bos.txt", "", 78, dialogs));
    // A refused import leaves the earlier results current.
    EXPECT_EQ(s.current_results->source, "rapor.txt");
    EXPECT_FALSE(import_results_file(s, "/nonexistent/rapor.txt", 78, dialogs));
    EXPECT_EQ(s.log.back().level, LogLevel::Error);

    clear_results(s);
    // Clearing drops the current run and the point statuses together, since the statuses come from
    // that run. The history keeps both runs.
    EXPECT_FALSE(s.current_results);
    EXPECT_TRUE(s.result_status.empty());
    EXPECT_EQ(s.run_history.size(), 2u);
}
