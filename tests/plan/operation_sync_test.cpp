/*
 * Checks how the operation list is brought into line with branches and points. sync_operations
 * prunes point ids and operations whose target is gone, adds the missing operations and stores the
 * counts it saw. operation_sync_needed compares the current state with those counts to tell
 * whether a sync is due, and operation_target_exists is the rule for keeping a single operation.
 * Ids come from next_operation_id, while the list order is the order of work, so the two may
 * differ.
 */
#include "plan/operation_sync.h"

#include "app/app_state.h"
#include "plan_fixtures.h"
#include "project/json_read.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plan_fixtures;
using namespace operation_kind;

namespace {

Operation op(std::uint64_t id, OperationKind kind, std::string name = "") {
    Operation o;
    o.id = id;
    o.name = std::move(name);
    o.kind = std::move(kind);
    return o;
}

const Measure& measure_of(const Operation& o) { return std::get<Measure>(o.kind); }

std::vector<std::uint64_t> op_ids(const AppStateRes& s) {
    std::vector<std::uint64_t> ids;
    for (const Operation& o : s.operations.ops) ids.push_back(o.id);
    return ids;
}

}  // namespace

TEST(OperationSync, NewBranchesGetTheirOperationsNamedAfterThem) {
    AppStateRes s;
    s.groups = {branch(1, "measure", "Delikler"), branch(2, "wcs", "Sıfır"), branch(3, "distance", "Boy"),
                branch(4, "measure", "")};
    s.groups[0].report_enabled = true;
    s.groups[1].wcs_register = "G55";
    // Point 13 has no branch and point 14 names a branch that does not exist, so neither may
    // appear in an operation.
    s.points = {in_branch(point(10), 1), in_branch(point(11), 1), in_branch(point(12), 4), point(13),
                in_branch(point(14), 99), in_branch(point(15), 1)};
    s.next_id = 16;
    sync_operations(s);

    EXPECT_EQ(s.operations.schema_version, 1u);
    // Ids follow the kind first: both Measure operations, then Distance, UpdateWcs and Report,
    // although the WCS branch comes second in the list. Branch 2 has no points yet and still gets
    // its UpdateWcs.
    const std::vector<Operation> expected = {
        op(1, Measure{1, {10, 11}}, "Delikler — ölçüm"), op(2, Measure{4, {12}}, " — ölçüm"),
        op(3, Distance{3}, "Boy — mesafe"), op(4, UpdateWcs{2}, "Sıfır — WCS yaz (G55)"),
        op(5, Report{1}, "Delikler — çap raporu")};
    // Point 15 joins the branch's Measure operation instead of opening a second one.
    std::vector<Operation> with_15 = expected;
    std::get<Measure>(with_15[0].kind).point_ids.push_back(15);
    // Points 10 and 11 are there when the operation is made; 15 follows after a point of branch 4
    // and is added later, which raises the revision.
    with_15[0].revision = 2;
    EXPECT_EQ(s.operations.ops, with_15);
    EXPECT_EQ(s.operations.next_operation_id, 6u);
    // The counts are 6 points, 4 branches, next_id 16, the untouched next_feature_id 0 and 1
    // branch with a report.
    EXPECT_EQ(s.operation_sync_counts, (std::array<std::uint64_t, 5>{6, 4, 16, 0, 1}));
    EXPECT_FALSE(operation_sync_needed(s));

    // A second sync changes nothing.
    const OperationTree before = s.operations;
    sync_operations(s);
    EXPECT_EQ(s.operations, before);
}

TEST(OperationSync, FirstPointsOfAWcsBranchAreMeasuredBeforeItsUpdate) {
    AppStateRes s;
    s.groups = {branch(1, "measure", "A"), branch(2, "wcs", "W")};
    s.points = {in_branch(point(10), 1)};
    s.operations.next_operation_id = 0;
    sync_operations(s);
    ASSERT_EQ(op_ids(s), (std::vector<std::uint64_t>{1, 2}));  // 0 counts as 1
    EXPECT_TRUE(std::holds_alternative<UpdateWcs>(s.operations.ops[1].kind));
    EXPECT_EQ(s.operations.next_operation_id, 3u);

    s.points.push_back(in_branch(point(11), 2));
    s.points.push_back(in_branch(point(12), 2));
    sync_operations(s);
    // The new Measure gets id 3 but is inserted before the UpdateWcs with id 2: the WCS must not
    // be written before its points are measured.
    ASSERT_EQ(op_ids(s), (std::vector<std::uint64_t>{1, 3, 2}));
    EXPECT_EQ(measure_of(s.operations.ops[1]), (Measure{2, {11, 12}}));
}

TEST(OperationSync, StaleIdsAndOperationsWithoutTargetsAreRemoved) {
    AppStateRes s;
    s.groups = {branch(1, "measure", "A"), branch(2, "measure", "B")};
    s.groups[0].report_enabled = true;
    s.points = {in_branch(point(10), 1), in_branch(point(11), 2)};
    // Starting at 20 keeps new ids apart from the seven listed ones; the Measure created for point
    // 11 becomes 20.
    s.operations.next_operation_id = 20;
    s.operations.ops = {op(1, Measure{1, {10, 11, 77}}), op(2, Report{1}), op(3, Tolerance{{2, "diameter"}}),
                        op(4, Measure{2, {}}), op(5, UpdateWcs{1}), op(6, Distance{2}), op(7, Measure{9, {10}})};
    sync_operations(s);
    // 11 moved to branch 2 and 77 is gone; the empty Measure of branch 2, the UpdateWcs and
    // Distance of non-matching branches and the Measure of a missing branch go; 11 gets a new one.
    EXPECT_EQ(op_ids(s), (std::vector<std::uint64_t>{1, 2, 3, 20}));
    EXPECT_EQ(measure_of(s.operations.ops[0]).point_ids, (std::vector<std::uint64_t>{10}));
    EXPECT_EQ(measure_of(s.operations.ops[3]), (Measure{2, {11}}));

    // Deleting the branch's last point removes its Measure and, in the same pass, its Report; the
    // Tolerance on that Report outlives this pass by one.
    s.points.erase(s.points.begin());
    sync_operations(s);
    EXPECT_EQ(op_ids(s), (std::vector<std::uint64_t>{3, 20}));
    // The first pass tested the Tolerance against a list that still held Report 2; this one no
    // longer finds it.
    sync_operations(s);
    EXPECT_EQ(op_ids(s), (std::vector<std::uint64_t>{20}));
}

TEST(OperationSync, TargetRulesPerKind) {
    const std::vector<PointGroup> groups = {branch(1, "measure"), branch(2, "wcs"), branch(3, "distance"),
                                            [] { PointGroup g = branch(4); g.report_enabled = true; return g; }()};
    // A Tolerance needs just a listed producer id: operation 2 is an empty Measure and still
    // counts. A Report needs its branch's flag and measured points, which operation 1 supplies for
    // branch 4.
    const std::vector<Operation> before = {op(1, Measure{4, {5}}), op(2, Measure{1, {}})};
    struct Case { const char* name; Operation operation; bool exists; };
    const Case cases[] = {
        {"measure with points", op(9, Measure{1, {5}}), true},
        {"measure without points", op(9, Measure{1, {}}), false},
        {"measure of a missing branch", op(9, Measure{8, {5}}), false},
        {"wcs update", op(9, UpdateWcs{2}), true},
        {"wcs update of a measure branch", op(9, UpdateWcs{1}), false},
        {"distance", op(9, Distance{3}), true},
        {"distance of a wcs branch", op(9, Distance{2}), false},
        {"report with measured points", op(9, Report{4}), true},
        {"report without report flag", op(9, Report{1}), false},
        {"report of a missing branch", op(9, Report{8}), false},
        {"tolerance of a listed producer", op(9, Tolerance{{2, "diameter"}}), true},
        {"tolerance of a missing producer", op(9, Tolerance{{3, "distance"}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(operation_target_exists(groups, before, c.operation), c.exists);
    }
}

TEST(OperationSync, NeededWhenCountsChangeOrPointsHaveNoOperations) {
    AppStateRes s;
    EXPECT_FALSE(operation_sync_needed(s));
    s.points = {point(1)};
    EXPECT_TRUE(operation_sync_needed(s));
    sync_operations(s);  // a point without branch gets no operation
    EXPECT_TRUE(s.operations.ops.empty());
    EXPECT_TRUE(operation_sync_needed(s));  // counts unchanged, but points and no operations

    s.points.clear();
    sync_operations(s);
    EXPECT_FALSE(operation_sync_needed(s));
    const auto changes = std::vector<std::function<void(AppStateRes&)>>{
        [](AppStateRes& t) { t.groups.push_back(branch(1)); },
        [](AppStateRes& t) { t.next_id = 5; },
        [](AppStateRes& t) { t.next_feature_id = 5; },
    };
    for (const auto& change : changes) {
        // Each change is applied to a fresh copy of the synced state, so it has to make the sync
        // due by itself.
        AppStateRes t = s;
        change(t);
        EXPECT_TRUE(operation_sync_needed(t));
    }
    s.groups = {branch(1)};
    sync_operations(s);
    // The branch has no points, so the flag alone has to make the sync due.
    s.groups[0].report_enabled = true;
    EXPECT_TRUE(operation_sync_needed(s));
}

TEST(OperationSync, AnExhaustedIdCounterCreatesNothingAndNeverWraps) {
    AppStateRes s;
    s.groups = {branch(1, "wcs")};
    s.points = {in_branch(point(1), 1)};
    // The branch needs a Measure and an UpdateWcs, but the last value before the limit is not
    // handed out; the list stays empty and the counter does not move.
    s.operations.next_operation_id = kIdLimit - 1;
    sync_operations(s);
    EXPECT_TRUE(s.operations.ops.empty());
    EXPECT_EQ(s.operations.next_operation_id, kIdLimit - 1);
}
