// Branch-wide work on points: reordering, one height, one direction, one distance, and the branch
// settings window's summaries and fields.
#include "plan_ops/branch_edits.h"
#include "plan_ops/branch_ordering.h"
#include "plan_ops/branch_settings.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "plan_ops/edit_steps.h"
#include "tests/plan/plan_fixtures.h"
#include "ring_models.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>

using namespace plan_fixtures;

namespace {

// Branch 1's points at the given positions (ids from 1), each alone, in list order.
AppStateRes branch_with(const std::vector<Vec3>& positions) {
    AppStateRes s;
    s.groups = {branch(1, "measure", "Dal 1")};
    std::uint64_t id = 1;
    for (Vec3 p : positions) s.points.push_back(in_branch(point(id++, p), 1));
    return s;
}

std::vector<std::uint64_t> ids_of(const AppStateRes& s) {
    std::vector<std::uint64_t> ids;
    for (const ProbePoint& p : s.points) ids.push_back(p.id);
    return ids;
}

ProbePoint ring_point(std::uint64_t id, Vec3 pos, std::uint64_t feature) {
    ProbePoint p = in_branch(point(id, pos), 1);
    p.hole_ring = true;
    p.feature_id = feature;
    return p;
}

}  // namespace

TEST(BranchOrdering, StrategiesReorderTheBranchAndReportWhatMoved) {
    struct Case {
        const char* name;
        std::vector<Vec3> positions;
        PointOrder order;
        std::vector<std::uint64_t> ids_after;
        std::string message;
    };
    const Case cases[] = {
        {"nearest from the first point", {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {20, 0, 0}}, PointOrder::Nearest, {1, 3, 2, 4},
         "Sıra optimize edildi (en kısa yol): 2 nokta yer değiştirdi."},
        {"nearest tie goes to the earlier point", {{0, 0, 0}, {-5, 0, 0}, {5, 0, 0}}, PointOrder::Nearest, {},
         ""},
        {"zigzag rows across Y", {{0, 0, 0}, {10, 0.3f, 0}, {5, 0.2f, 0}, {0, 10, 0}, {10, 10, 0}}, PointOrder::ZigzagX,
         {1, 3, 2, 5, 4}, "Sıra optimize edildi (X zigzag): 4 nokta yer değiştirdi."},
        {"a row is judged against its first point", {{0, 0, 0}, {0, 0.8f, 0}, {5, 0.4f, 0}, {0, 10, 0}}, PointOrder::ZigzagX,
         {1, 3, 2, 4}, "Sıra optimize edildi (X zigzag): 2 nokta yer değiştirdi."},
        {"zigzag columns across X", {{0, 0, 0}, {0.2f, 10, 0}, {10, 0, 0}, {10, 10, 0}}, PointOrder::ZigzagY, {1, 2, 4, 3},
         "Sıra optimize edildi (Y zigzag): 2 nokta yer değiştirdi."},
        {"swapping the last two of ten reports 2",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {9, 0, 0}, {8, 0, 0}},
         PointOrder::Nearest, {1, 2, 3, 4, 5, 6, 7, 8, 10, 9}, "Sıra optimize edildi (en kısa yol): 2 nokta yer değiştirdi."},
        {"a single point stays", {{3, 3, 3}}, PointOrder::ZigzagY, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = branch_with(c.positions);
        const std::vector<std::uint64_t> before = ids_of(s);
        const bool changed = order_branch_points(s, 1, c.order);
        EXPECT_EQ(changed, !c.ids_after.empty());
        EXPECT_EQ(ids_of(s), c.ids_after.empty() ? before : c.ids_after);
        EXPECT_EQ(s.undo_stack.size(), changed ? 1u : 0u);
        EXPECT_EQ(s.log.empty() ? std::string() : s.log.back().text, c.message);
        if (changed) {
            EXPECT_FALSE(order_branch_points(s, 1, c.order));  // a second click finds nothing to do
            EXPECT_EQ(s.undo_stack.size(), 1u);
        }
    }
}

TEST(BranchOrdering, RingsMoveAsBlocksAndOtherBranchesKeepTheirSlots) {
    AppStateRes s;
    s.groups = {branch(1), branch(2)};
    s.points = {in_branch(point(1, {0, 0, 0}), 1),
                ring_point(2, {50, 0, 0}, 9), ring_point(3, {52, 0, 0}, 9),
                in_branch(point(20, {1, 1, 1}), 2),
                ring_point(4, {10, 0, 0}, 7), ring_point(5, {12, 0, 0}, 7), ring_point(6, {11, 1, 0}, 7),
                point(30, {2, 2, 2})};
    s.operations.ops = {Operation{1, "m", true, 1, operation_kind::Measure{1, {1, 2, 3, 99, 4, 5, 6}}}};
    ASSERT_TRUE(order_branch_points(s, 1, PointOrder::Nearest));
    EXPECT_EQ(ids_of(s), (std::vector<std::uint64_t>{1, 4, 5, 20, 6, 2, 3, 30}));
    // The operation lists the branch's ids in the new order, then the id it had from elsewhere.
    EXPECT_EQ(std::get<operation_kind::Measure>(s.operations.ops[0].kind).point_ids,
              (std::vector<std::uint64_t>{1, 4, 5, 6, 2, 3, 99}));
    EXPECT_EQ(s.operations.ops[0].revision, 2u);
    EXPECT_EQ(s.log.back().text, "Sıra optimize edildi (en kısa yol): 5 nokta yer değiştirdi.");

    // All points of one hole form a single block: nothing can change.
    AppStateRes ring;
    ring.groups = {branch(1)};
    ring.points = {ring_point(1, {5, 0, 0}, 7), ring_point(2, {0, 5, 0}, 7), ring_point(3, {-5, 0, 0}, 7)};
    EXPECT_FALSE(order_branch_points(ring, 1, PointOrder::ZigzagX));
    EXPECT_TRUE(ring.log.empty());

    // Two ring points of one hole separated by another point are three blocks.
    AppStateRes split = branch_with({{0, 0, 0}});
    split.points = {ring_point(1, {0, 0, 0}, 7), in_branch(point(2, {9, 0, 0}), 1), ring_point(3, {1, 0, 0}, 7)};
    ASSERT_TRUE(order_branch_points(split, 1, PointOrder::Nearest));
    EXPECT_EQ(ids_of(split), (std::vector<std::uint64_t>{1, 3, 2}));

    // A corrupt position neither breaks the sort nor loses a point.
    AppStateRes corrupt = branch_with({{0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 5, 0}, {3, 0, 0}, {1, 7, 0}});
    order_branch_points(corrupt, 1, PointOrder::ZigzagY);
    std::vector<std::uint64_t> sorted = ids_of(corrupt);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(point_order_of_key("zigzag_y"), PointOrder::ZigzagY);
    EXPECT_FALSE(point_order_of_key("spiral"));
}

TEST(BranchEdits, CommonHeightWithoutAModelMovesEveryPoint) {
    AppStateRes s = branch_with({{1, 2, 3}, {4, 5, 6}});
    s.points[0].normal = {0, 0, 2};
    s.points[1].approach_pos = Float3{4, 5, 20};
    s.points.push_back(point(9, {7, 7, 7}));  // not in the branch
    ASSERT_TRUE(set_branch_common_z(s, 1, -2.5f));
    EXPECT_EQ(to_vec3(s.points[0].pos), (Vec3{1, 2, -2.5f}));
    EXPECT_EQ(to_vec3(s.points[0].normal), (Vec3{0, 0, 1}));
    EXPECT_EQ(to_vec3(s.points[1].pos), (Vec3{4, 5, -2.5f}));
    EXPECT_FALSE(s.points[1].approach_pos);
    EXPECT_EQ(s.points[2].pos.z, 7.0f);
    EXPECT_EQ(s.log.back().text, "Dalın noktaları Z-2.500'e alındı.");
    EXPECT_EQ(s.undo_stack.size(), 1u);

    EXPECT_FALSE(set_branch_common_z(s, 1, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(s.log.back().level, LogLevel::Error);
    EXPECT_FALSE(set_branch_common_z(s, 42, 5.0f));  // a branch without points: nothing at all
    EXPECT_EQ(s.undo_stack.size(), 1u);
}

TEST(BranchEdits, CommonHeightSeatsPointsOnTheModelAndNamesThoseItCannot) {
    // A 100 mm block with its top at z = 10: the reach is 20 mm.
    LoadedMesh mesh = model_with_box({-50, -50, -90}, {50, 50, 10});
    add_rectangle(mesh, {-50, -50, 10}, {50, 50, 10});
    add_rectangle(mesh, {50, -50, -90}, {50, 50, 10});
    finish_model(mesh);
    AppStateRes s = branch_with({{0, 0, 10}, {50, 0, 0}, {50, 0, 0}, {0, 0, 10}});
    s.mesh = mesh;
    s.points[1].normal = {1, 0, 0};
    s.points[2].normal = {1, 0, 0};
    s.points[2].pos = {50, 0, 0};
    s.points[3].normal = {0, 0, 0};
    s.points[2].id = 3;
    ASSERT_TRUE(set_branch_common_z(s, 1, 12.0f));
    // The top-face point lands on the face, 2 below the target: the surface, not the target, wins.
    expect_vec_near(to_vec3(s.points[0].pos), {0, 0, 10});
    expect_vec_near(to_vec3(s.points[0].normal), {0, 0, 1});
    // The wall ends at z = 10, so at 12 there is nothing to touch; a point without a normal cannot
    // be seated either. Both stay where they were.
    expect_vec_near(to_vec3(s.points[1].pos), {50, 0, 0});
    expect_vec_near(to_vec3(s.points[3].pos), {0, 0, 10});
    ASSERT_GE(s.log.size(), 2u);
    EXPECT_EQ(s.log[s.log.size() - 2].text,
              "⚠ 3 nokta Z12.000 yüksekliğinde model yüzeyine oturtulamadı, yerinde bırakıldı: #2, #3, #4");
    EXPECT_EQ(s.log.back().text, "Dalın noktaları Z12.000'e alındı.");

    // At a height the wall has, the wall points are seated on it.
    ASSERT_TRUE(set_branch_common_z(s, 1, -30.0f));
    expect_vec_near(to_vec3(s.points[1].pos), {50, 0, -30});
    expect_vec_near(to_vec3(s.points[1].normal), {1, 0, 0});

    // When no point can be seated nothing changes and no step is left behind.
    const std::size_t steps = s.undo_stack.size();
    const std::vector<ProbePoint> before = s.points;
    EXPECT_FALSE(set_branch_common_z(s, 1, 40.0f));
    EXPECT_EQ(s.points, before);
    EXPECT_EQ(s.undo_stack.size(), steps);
}

TEST(BranchEdits, CommonHeightKeepsHoleAndPinPointsOnTheirOwnWall) {
    // A Ø6 blind hole 30 deep (top face at z 0) and a Ø8 pin 20 high on a plate: both models are
    // 100 wide, so a ray started 20 mm out along a hole point's normal would begin in the material
    // beyond the opposite wall.
    struct Case {
        const char* name;
        LoadedMesh mesh;
        bool hole;
        float radius;
        float from_z;
        float to_z;
    };
    const Case cases[] = {
        {"narrow hole", ring_models::hole_block(3.0f, 30.0f, false), true, 3.0f, -5.0f, -12.0f},
        {"pin", ring_models::pin_plate(4.0f, 20.0f), false, 4.0f, 10.0f, 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = branch_with({});
        s.mesh = c.mesh;
        CircleFeature circle;
        circle.id = 7;
        circle.center = {0, 0, c.from_z};
        circle.normal = {0, 0, 1};
        circle.radius = c.radius;
        circle.is_inner = c.hole;
        s.circles = {circle};
        // Two points on opposite sides of the wall, normals out of the material.
        for (const float side : {1.0f, -1.0f}) {
            ProbePoint p = ring_point(side > 0 ? 1 : 2, {side * c.radius, 0, c.from_z}, 7);
            p.normal = {c.hole ? -side : side, 0, 0};
            if (c.hole) p.ring_center = Float3{0, 0, c.from_z};
            s.points.push_back(p);
        }
        ASSERT_TRUE(set_branch_common_z(s, 1, c.to_z));
        for (const ProbePoint& p : s.points) {
            const float side = p.id == 1 ? 1.0f : -1.0f;
            expect_vec_near(to_vec3(p.pos), {side * c.radius, 0, c.to_z}, 0.01f);
            expect_vec_near(to_vec3(p.normal), {c.hole ? -side : side, 0, 0}, 0.01f);
            if (c.hole) {
                ASSERT_TRUE(p.ring_center);
                expect_vec_near(to_vec3(*p.ring_center), {0, 0, c.to_z});
            }
        }
        EXPECT_EQ(s.log.back().text, fmt::format("Dalın noktaları Z{:.3f}'e alındı.", c.to_z));

        // Above the hole's mouth or the pin's top there is no wall: the points stay and are named.
        const std::vector<ProbePoint> before = s.points;
        const std::size_t steps = s.undo_stack.size();
        EXPECT_FALSE(set_branch_common_z(s, 1, 30.0f));
        EXPECT_EQ(s.points, before);
        EXPECT_EQ(s.undo_stack.size(), steps);
        EXPECT_EQ(s.log.back().text, "⚠ 2 nokta Z30.000 yüksekliğinde model yüzeyine oturtulamadı, yerinde bırakıldı: #1, #2");
    }
}

TEST(BranchEdits, BranchDirectionPassesTheWorkOffsetRule) {
    // A work-offset branch with its points on the four side walls: one direction for all would
    // measure one axis four times.
    AppStateRes s = branch_with({{10, 0, 0}, {-10, 0, 0}, {0, 10, 0}, {0, -10, 0}});
    s.groups[0].purpose = "wcs";
    const Vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (std::size_t i = 0; i < 4; ++i) s.points[i].normal = to_xyz(normals[i]);
    s.points[0].dir_mode = "-X";
    EXPECT_FALSE(set_branch_direction(s, 1, 5));
    EXPECT_EQ(s.points[1].dir_mode, "normal");
    EXPECT_TRUE(s.undo_stack.empty());
    EXPECT_EQ(s.log.back().level, LogLevel::Warning);
    // Back to each wall's own normal: four directions, each once.
    EXPECT_TRUE(set_branch_direction(s, 1, 0));
    EXPECT_EQ(s.points[0].dir_mode, "normal");
    EXPECT_EQ(s.undo_stack.size(), 1u);
}

TEST(BranchEdits, DirectionAndDistancesForTheWholeBranch) {
    AppStateRes s = branch_with({{0, 0, 0}, {1, 0, 0}});
    s.points[0].dir_mode = "+X";
    ASSERT_TRUE(set_branch_direction(s, 1, 0));
    EXPECT_EQ(s.points[0].dir_mode, "normal");
    EXPECT_EQ(s.points[1].dir_mode, "normal");
    EXPECT_FALSE(set_branch_direction(s, 1, 0));  // already so: no empty step
    ASSERT_TRUE(set_branch_direction(s, 1, 5));
    EXPECT_EQ(s.points[1].dir_mode, "-X");
    EXPECT_EQ(s.undo_stack.size(), 2u);

    s.points[0].approach_pos = Float3{9, 9, 9};
    ASSERT_TRUE(set_branch_distances(s, 1, 3.5f));
    EXPECT_EQ(s.points[1].approach_dist, 3.5f);
    EXPECT_EQ(s.points[1].retract_dist, 3.5f);
    EXPECT_TRUE(s.points[0].approach_pos);  // a hand-placed approach point still rules
    ASSERT_TRUE(set_branch_distances(s, 1, std::nullopt));
    EXPECT_FALSE(s.points[0].approach_dist);
    EXPECT_FALSE(s.points[0].retract_dist);
    EXPECT_EQ(s.undo_stack.size(), 4u);

    for (float refused : {0.0f, -2.0f, 0.0005f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(set_branch_distances(s, 1, refused));
        EXPECT_EQ(s.log.back().text, "✗ Geçersiz mesafe — 0.001 mm ya da daha büyük bir sayı girin veya boş bırakın (Oto).");
        EXPECT_EQ(s.undo_stack.size(), 4u);
    }
}

TEST(BranchSettings, DistanceFieldTextsAndWhatTheyApply) {
    struct Case {
        const char* text;
        std::optional<float> applied;
        bool refused;
        std::string message;
    };
    const std::string not_a_number = "Geçersiz mesafe — sayı girin ya da boş bırakın.";
    const std::string out_of_range = "✗ Geçersiz mesafe — 0.001 mm ya da daha büyük bir sayı girin veya boş bırakın (Oto).";
    const Case cases[] = {
        {" 3.5 ", 3.5f, false, ""},
        {"\xC2\xA0" "2e1\t", 20.0f, false, ""},
        {"+4", 4.0f, false, ""},
        {"", std::nullopt, false, ""},
        {"   ", std::nullopt, false, ""},
        {"3,5", 7.0f, true, not_a_number},
        {"abc", 7.0f, true, not_a_number},
        {"inf", 7.0f, true, not_a_number},
        {"nan", 7.0f, true, not_a_number},
        {"1e39", 7.0f, true, not_a_number},
        {"0", 7.0f, true, out_of_range},
        {"-1", 7.0f, true, out_of_range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AppStateRes s = branch_with({{0, 0, 0}});
        s.points[0].approach_dist = 7.0f;
        s.points[0].retract_dist = 7.0f;
        EXPECT_EQ(apply_branch_distance_text(s, 1, c.text), !c.refused);
        EXPECT_EQ(s.points[0].approach_dist, c.applied);
        EXPECT_EQ(s.undo_stack.size(), c.refused ? 0u : 1u);
        EXPECT_EQ(s.log.empty() ? std::string() : s.log.back().text, c.message);
    }
}

TEST(BranchSettings, SummariesOfTheBranchPoints) {
    // The line names the point by its plan number, never by its id.
    ProbePoint p = point(40, {1, -2.5f, 10}, {0, 0, 1}, "-Z");
    const PointNumbers numbers{{40, 7}, {12345, 1234}};
    EXPECT_EQ(branch_point_line(numbers, p), "#7   X    1.000 Y   -2.500 Z   10.000 -Z");
    p.id = 12345;
    p.dir_mode = "normal";
    EXPECT_EQ(branch_point_line(numbers, p), "#1234 X    1.000 Y   -2.500 Z   10.000 Oto");
    p.id = 99;
    EXPECT_EQ(branch_point_line(numbers, p), "#—   X    1.000 Y   -2.500 Z   10.000 Oto");

    AppStateRes s = branch_with({{0, 0, 5.00004f}, {1, 0, 5.0f}});
    const std::vector<std::size_t> all{0, 1};
    EXPECT_EQ(branch_heights(s.points, all), (BranchHeights{true, "eşit (Z5.000)"}));
    s.points[1].pos.z = 7.0f;
    EXPECT_EQ(branch_heights(s.points, all), (BranchHeights{false, "farklı: 5.000 … 7.000"}));
    EXPECT_FALSE(branch_heights(s.points, {}));

    const std::tuple<const char*, const char*, std::optional<std::uint8_t>> directions[] = {
        {"-Z", "-Z", 1}, {"-Z", "normal", std::nullopt}, {"normal", "normal", 0}, {"up", "up", 0},
    };
    for (const auto& [a, b, expected] : directions) {
        s.points[0].dir_mode = a;
        s.points[1].dir_mode = b;
        EXPECT_EQ(common_direction_code(s.points, all), expected) << a << " " << b;
    }
    EXPECT_EQ(direction_buttons()[6].hover, "+X (soldan)");
}

TEST(BranchSettings, TheWindowClosesWithItsBranchAndTheAlarmIsPartOfUndo) {
    AppStateRes s = branch_with({});
    s.editing_branch = 1;
    EXPECT_NE(branch_settings_target(s), nullptr);
    s.editing_branch = 2;
    EXPECT_EQ(branch_settings_target(s), nullptr);
    EXPECT_FALSE(s.editing_branch);

    set_branch_tolerance_alarm(s, 1, true);
    set_branch_tolerance_alarm(s, 1, true);
    EXPECT_TRUE(s.groups[0].tol_alarm);
    EXPECT_EQ(s.undo_stack.size(), 1u);
    set_branch_tolerance_limits(s, 1, 0.3f, -1.0f);  // dragged past zero: held at zero
    EXPECT_EQ(s.groups[0].tol_lower, 0.0f);
    EXPECT_EQ(s.groups[0].tol_upper, 0.0f);
    set_branch_tolerance_limits(s, 1, -12.0f, 0.02f);
    EXPECT_EQ(s.groups[0].tol_lower, -10.0f);
    EXPECT_EQ(s.undo_stack.size(), 2u);  // one drag, one step
    end_edit(s);
    set_branch_tolerance_limits(s, 1, -0.01f, 0.02f);
    EXPECT_EQ(s.undo_stack.size(), 3u);
}
