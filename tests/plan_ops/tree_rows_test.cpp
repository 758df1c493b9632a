// What the plan tree lists: its items with their titles and details, the point rows and the free
// points, the branch badges; and the plan faults the tree made visible (points that no branch list
// named, collision marks of deleted points, repeated default names, a ring missing from the tree).
#include "plan_ops/tree_rows.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "plan/plan_revision.h"
#include "plan_ops/branch_creation.h"
#include "plan_ops/feature_wizard.h"
#include "plan_ops/plan_edit.h"
#include "plan_ops/plan_items.h"
#include "plan_ops/ring_points.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace plan_fixtures;

namespace {

std::vector<std::uint64_t> row_ids(const std::vector<PointRow>& rows) {
    std::vector<std::uint64_t> ids;
    for (const PointRow& r : rows) ids.push_back(r.id);
    return ids;
}

// Branch 10 "A" (points 1, 2), branch 11 "B" (point 3), hole 20 measured in A then in B, a width
// 21 without points, a stale order entry for circle 99, and the free point 6.
AppStateRes tree_plan() {
    AppStateRes s;
    s.groups = {branch(10, "measure", "A"), branch(11, "wcs", "B")};
    s.groups[0].point_ids = {1, 2, 4};
    s.groups[1].point_ids = {3, 5};
    s.groups[1].wcs_register = "G55";
    s.groups[1].axis_mode = "5";
    s.points = {owned(point(1, {1, 2, 3}), 10, 10), owned(point(4), 20, 10), owned(point(2), 10, 10),
                owned(point(5), 20, 11),           owned(point(3), 11, 11),   point(6)};
    CircleFeature hole;
    hole.id = 20;
    hole.name = "Circle 21";
    hole.radius = 5.0f;
    hole.is_inner = true;
    hole.center = {0, 0, -8};
    hole.allowance = -0.02f;
    hole.depth_from_edge = 4.0f;
    hole.angle_step = 90.0f;
    s.circles = {hole};
    WidthFeature width;
    width.id = 21;
    width.name = "Width 22";
    width.axis = U'X';
    width.size = 12.5f;
    width.center = {0, 0, 2};
    s.widths = {width};
    s.branch_order = {{U'g', 10}, {U'o', 99}, {U'o', 20}, {U'g', 11}, {U'w', 21}};
    s.active_group = 10;
    return s;
}

}  // namespace

TEST(TreeRows, ItemsFollowTheBranchOrderWithTheirTitlesDetailsAndRows) {
    const AppStateRes s = tree_plan();
    const std::vector<TreeItem> items = tree_items(s);
    ASSERT_EQ(items.size(), 4u);  // the stale circle entry is skipped but keeps its position
    struct Expect {
        char32_t kind;
        std::uint64_t id;
        std::size_t position;
        std::uint8_t icon;
        std::string title;
        std::string detail;
        std::vector<std::uint64_t> rows;
        std::uint8_t selection_kind;
    };
    const std::vector<Expect> expected = {
        {U'g', 10, 0, 13, "", "▪ aktif · 2 nokta", {1, 2}, 6},
        {U'o', 20, 2, 3, "Ø10.00", "Ø10.00mm delik · Z -8.00 (ağızdan 4.0) · pay -0.02 · 90° artış · 2 nokta", {4, 5}, 1},
        {U'g', 11, 3, 17, "G55 · 5 eksen", "WCS G55 · Tek Nokta · XYZ · 1 nokta", {3}, 6},
        {U'w', 21, 4, 5, "X 12.50", "X genişlik 12.50mm (dış) · Z 2.00 · 0 nokta", {}, 5},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const TreeItem& item = items[i];
        EXPECT_EQ(item.kind, expected[i].kind);
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(item.position, expected[i].position);
        EXPECT_EQ(item.last_position, 4u);
        EXPECT_EQ(item.icon, expected[i].icon);
        EXPECT_EQ(item.title, expected[i].title);
        EXPECT_EQ(item.detail, expected[i].detail);
        EXPECT_EQ(row_ids(item.rows), expected[i].rows);
        EXPECT_EQ(item.selection_kind, expected[i].selection_kind);
    }
    EXPECT_TRUE(items[0].is_active);
    EXPECT_FALSE(items[2].is_active);
    EXPECT_EQ(items[1].owner, "B");  // the branch's name, kept apart from the translated title
    EXPECT_EQ(items[3].owner, "");
}

TEST(TreeRows, BranchTitlesAndDetailsByPurposeAndMeasuring) {
    struct Case {
        std::string purpose, axis_mode;
        bool measure_off;
        bool with_point;
        std::string title, detail;
        const char* chosen_method = nullptr;
    };
    const std::vector<Case> cases = {
        {"measure", "5", false, true, "5 eksen", "1 nokta"},
        // A work-offset branch names its register and axes before it is measured, and its method
        // too when the user chose it.
        {"wcs", "3", false, false, "G54", "WCS G54 · XYZ · 0 nokta"},
        {"wcs", "3", false, false, "G54", "WCS G54 · Yüzeyden Z · XYZ · 0 nokta", "surface_z"},
        {"distance", "3", true, true, "", "ölçülmüyor · 1 nokta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        AppStateRes s;
        s.groups = {branch(1, c.purpose, "D")};
        if (c.chosen_method) s.groups[0].wcs_method = c.chosen_method;
        s.groups[0].axis_mode = c.axis_mode;
        s.groups[0].measure_off = c.measure_off;
        if (c.with_point) s.points = {owned(point(1), 1, 1)};
        s.branch_order = {{U'g', 1}};
        const std::vector<TreeItem> items = tree_items(s);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].title, c.title);
        EXPECT_EQ(items[0].detail, c.detail);
        EXPECT_EQ(items[0].measure_off, c.measure_off);
    }
}

TEST(TreeRows, FreePointsIncludePointsWhoseOwnerIsGone) {
    AppStateRes s = tree_plan();
    EXPECT_EQ(row_ids(free_point_rows(s)), (std::vector<std::uint64_t>{6}));
    // Branch 11 removed by hand (a file written by an older version): its point shows as free.
    s.groups.pop_back();
    EXPECT_EQ(row_ids(free_point_rows(s)), (std::vector<std::uint64_t>{3, 6}));
}

TEST(TreeRows, RowsShowWorkOffsetCoordinatesOnlyWhenAZeroIsSet) {
    AppStateRes s = tree_plan();
    s.wcs_rz = 90.0f;
    EXPECT_EQ(collect_point_rows(s, 10).front().shown, (Vec3{1, 2, 3}));
    s.wcs_origin = {1, 0, 0};
    EXPECT_EQ(collect_point_rows(s, 10).front().shown, (Vec3{1, 2, 3}));  // an origin alone is no zero
    s.wcs_zero_set = true;
    const Vec3 shown = collect_point_rows(s, 10).front().shown;
    EXPECT_NEAR(shown.x, 2.0f, 1e-5f);  // (0, 2, 3) turned back by 90° about Z
    EXPECT_NEAR(shown.y, 0.0f, 1e-5f);
    EXPECT_NEAR(shown.z, 3.0f, 1e-5f);
}

TEST(TreeRows, CoordinateAndDirectionTexts) {
    EXPECT_EQ(point_coordinate_text({0.004f, -0.004f, 12.3456f}), "0.00  0.00  12.35");
    EXPECT_EQ(point_coordinate_text({-1.5f, 0.0f, -0.006f}), "-1.50  0.00  -0.01");
    EXPECT_EQ(point_direction_label("normal"), "Oto");
    EXPECT_EQ(point_direction_label("+X"), "+X");
    EXPECT_EQ(point_direction_label("sideways"), "sideways");
}

TEST(TreeRows, ABranchBadgeFollowsTheErrorThenTheFirstWarningNamingItInQuotes) {
    const std::vector<std::string> warnings = {"x 'B' y", "first 'A'", "second 'A'"};
    EXPECT_EQ(branch_generation_status("A", "error 'A' here", warnings).status, 2);
    const BranchStatus warned = branch_generation_status("A", "error A unquoted", warnings);
    EXPECT_EQ(warned.status, 1);
    EXPECT_EQ(warned.message, "first 'A'");
    const BranchStatus fine = branch_generation_status("C", std::nullopt, warnings);
    EXPECT_EQ(fine.status, 0);
    EXPECT_FALSE(fine.message);
}

TEST(PlanFaults, RingAndWizardPointsAreListedInTheirBranchAndGoWithIt) {
    // A ring made in branch 5: the branch lists its points, the tree has the ring at once, and
    // deleting the branch removes the ring's points too.
    AppStateRes s;
    s.groups = {branch(5, "measure", "Dal 1")};
    s.branch_order = {{U'g', 5}};
    s.active_group = 5;
    s.next_feature_id = 7;
    s.next_id = 1;
    ASSERT_TRUE(generate_ring_points(s, {0, 0, -8}, 10.0f, {0, 0, 1}, true, 4, 0.0f, {}, true).created);
    EXPECT_EQ(s.groups[0].point_ids, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(s.branch_order, (std::vector<BranchOrderEntry>{{U'g', 5}, {U'o', 7}}));
    ASSERT_EQ(tree_items(s).size(), 2u);
    delete_branch(s, 5);
    EXPECT_TRUE(s.points.empty());

    // The feature wizard's plane in branch 50.
    AppStateRes w;
    w.groups = {branch(50, "measure", "Dal 1")};
    w.groups[0].point_ids = {9};
    w.points = {owned(point(9), 50, 50)};
    w.active_group = 50;
    w.next_id = 10;
    w.wizard_point_count = 4;
    w.wizard_fit = SurfaceFit{FitPlane{std::nullopt, {1, 2, 3}, {0, 0, 2}}, "CAD"};
    w.feature_wizard_open = true;
    ASSERT_TRUE(apply_feature_wizard(w));
    EXPECT_EQ(w.groups[0].point_ids, (std::vector<std::uint64_t>{9, 10, 11, 12, 13}));
    delete_branch(w, 50);
    EXPECT_TRUE(w.points.empty());
    ASSERT_TRUE(undo(w));
    EXPECT_EQ(w.points.size(), 5u);
}

TEST(PlanFaults, DeletedPointsLeaveTheCollisionLists) {
    AppStateRes s = tree_plan();
    s.collision_point_ids = {1, 3, 5};
    s.sim_collision_point_ids = {5, 6};
    delete_point(s, 5);
    EXPECT_EQ(s.collision_point_ids, (std::vector<std::uint64_t>{1, 3}));
    EXPECT_EQ(s.sim_collision_point_ids, (std::vector<std::uint64_t>{6}));
    delete_branch(s, 10);  // points 1 and 2
    EXPECT_EQ(s.collision_point_ids, (std::vector<std::uint64_t>{3}));
    ASSERT_TRUE(undo(s));
    ASSERT_TRUE(undo(s));
    EXPECT_EQ(s.points.size(), 6u);
}

TEST(PlanFaults, DefaultBranchNamesCountUpPastNamesInUse) {
    struct Case {
        std::vector<std::string> names;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{}, "Dal 1"},
        {{"Dal 1"}, "Dal 2"},
        {{"Dal 2"}, "Dal 3"},            // "Dal 1" was deleted: the next default is not a copy of Dal 2
        {{"Dal 3", "Dal 2"}, "Dal 4"},
        {{"Kapak", "Dal 9"}, "Dal 3"},
    };
    for (const Case& c : cases) {
        std::vector<PointGroup> groups;
        for (const std::string& n : c.names) groups.push_back(branch(groups.size() + 1, "measure", n));
        EXPECT_EQ(new_branch_name(groups), c.expected);
    }
    AppStateRes s;
    s.groups = {branch(1, "measure", "Dal 2")};
    s.next_feature_id = 2;
    create_branch(s);
    EXPECT_EQ(s.groups.back().name, "Dal 3");
}

// A point is named by its place in the measuring plan, the number the program's comments and the
// machine's report give it, not by its id.
TEST(TreeRows, PointsCarryTheNumberOfTheirPlaceInTheMeasuringPlan) {
    AppStateRes s;
    s.points = {point(0), point(7), point(3)};
    std::vector<std::string> labels;
    for (const PointRow& r : free_point_rows(s)) labels.push_back(r.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Nokta 1", "Nokta 2", "Nokta 3"}));
}

// The cached rows are the rows worked out afresh after every kind of change the tree shows, and
// are not worked out again while nothing changed.
TEST(TreeRowsCache, FollowsEveryChangeTheTreeShowsAndNothingElse) {
    const auto same = [](const TreeRows& a, const std::vector<TreeItem>& items, const std::vector<PointRow>& free) {
        if (a.items.size() != items.size() || a.free_rows.size() != free.size()) return false;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const TreeItem& x = a.items[i];
            const TreeItem& y = items[i];
            if (x.id != y.id || x.name != y.name || x.title != y.title || x.detail != y.detail || x.owner != y.owner ||
                x.measure_off != y.measure_off || x.rows.size() != y.rows.size()) {
                return false;
            }
            for (std::size_t k = 0; k < x.rows.size(); ++k) {
                if (x.rows[k].id != y.rows[k].id || !(x.rows[k].shown == y.rows[k].shown) ||
                    x.rows[k].label != y.rows[k].label || x.rows[k].direction != y.rows[k].direction) {
                    return false;
                }
            }
        }
        for (std::size_t k = 0; k < free.size(); ++k) {
            if (a.free_rows[k].id != free[k].id || a.free_rows[k].label != free[k].label) return false;
        }
        return true;
    };
    AppStateRes s = tree_plan();
    start_new_plan(s);
    TreeRowsCache cache;
    EXPECT_TRUE(same(cache.rows(s), tree_items(s), free_point_rows(s)));
    (void)cache.rows(s);
    EXPECT_EQ(cache.builds(), 1u);
    s.log.clear();  // nothing the tree shows
    (void)cache.rows(s);
    EXPECT_EQ(cache.builds(), 1u);

    // Changes of the plan come with a new plan revision, as every edit gives one; the view fields
    // after them are compared as they stand.
    const std::vector<std::function<void(AppStateRes&)>> changes = {
        [](AppStateRes& t) { note_plan_change(t); t.points[0].pos.x += 1.0f; },
        [](AppStateRes& t) { note_plan_change(t); t.points[0].dir_mode = "-Z"; },
        [](AppStateRes& t) { note_plan_change(t); t.points[5].feature_id = 10; },
        [](AppStateRes& t) { note_plan_change(t); t.groups[0].name = "Kapak"; },
        [](AppStateRes& t) { note_plan_change(t); t.groups[0].measure_off = true; },
        [](AppStateRes& t) { note_plan_change(t); t.circles[0].radius = 6.0f; },
        [](AppStateRes& t) { note_plan_change(t); t.widths[0].size = 14.0f; },
        [](AppStateRes& t) { note_plan_change(t); std::swap(t.branch_order[0], t.branch_order[3]); },
        [](AppStateRes& t) { t.active_group = 11; },
        [](AppStateRes& t) { t.wcs_zero_set = true; t.wcs_origin = {1, 2, 3}; },
        [](AppStateRes& t) { t.wcs_rz += 90.0f; },
        [](AppStateRes& t) { t.show_operations_panel = true; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        const std::uint64_t before = cache.builds();
        changes[i](s);
        EXPECT_TRUE(same(cache.rows(s), tree_items(s), free_point_rows(s)));
        EXPECT_EQ(cache.builds(), before + 1);
    }
}
