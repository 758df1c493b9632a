// The line tool: n points from A to B seated on the model, added through point creation in one
// undo step, and what happens when the active branch refuses some or all of them.
#include "plan_ops/line_dialog.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "tests/plan/plan_fixtures.h"
#include "measure_models.h"
#include "ring_models.h"

#include <gtest/gtest.h>

using namespace plan_fixtures;

namespace {

const Vec3 kUp{0, 0, 1};

AppStateRes with_picks(Vec3 a, Vec3 na, Vec3 b, Vec3 nb, std::uint64_t count) {
    AppStateRes s;
    s.line_picks = {a, b};
    s.line_normals = {na, nb};
    s.show_line_window = true;
    s.line_point_count = count;
    return s;
}

// A plate whose top lies at z = 10 over x in [-10, 60], y in [-10, 10].
LoadedMesh plate() {
    LoadedMesh mesh;
    add_rectangle(mesh, {-10, -10, 10}, {60, 10, 10});
    add_rectangle(mesh, {-10, -10, 0}, {60, 10, 0});
    const Aabb box = triangles_bounding_box(mesh.triangles);
    mesh.aabb_min = box.min;
    mesh.aabb_max = box.max;
    finish_model(mesh);
    return mesh;
}

}  // namespace

TEST(LineDialog, SpreadsPointsEvenlyAndSeatsThemOnTheTopFace) {
    AppStateRes s = with_picks({0, 0, 10}, kUp, {50, 0, 10}, kUp, 6);
    s.mesh = plate();
    s.groups = {branch(4)};
    s.active_group = 4;
    const std::optional<LinePair> pair = line_pick_pair(s);
    ASSERT_TRUE(pair);
    EXPECT_EQ(line_summary_lines(*pair), (std::vector<std::string>{"Uzunluk:  50.0000 mm", "A:  X0.000  Y0.000  Z10.000",
                                                                   "B:  X50.000  Y0.000  Z10.000"}));
    EXPECT_EQ(line_count_text(s), "» 6 eşit aralıklı nokta, A'dan B'ye");
    const Result<std::size_t> added = apply_line(s, *pair);
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, 6u);
    ASSERT_EQ(s.points.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        expect_vec_near(to_vec3(s.points[i].pos), {10.0f * static_cast<float>(i), 0, 10});
        expect_vec_near(to_vec3(s.points[i].normal), kUp);
        EXPECT_EQ(s.points[i].branch_id, 4u);
    }
    EXPECT_EQ(s.groups[0].point_ids, (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(s.undo_stack.size(), 1u);
    EXPECT_EQ(s.log.back().text, "Çizgi — 6 nokta eklendi");
    EXPECT_TRUE(s.line_picks.empty());
    EXPECT_FALSE(s.show_line_window);
    ASSERT_TRUE(undo(s));  // the whole line is one step
    EXPECT_TRUE(s.points.empty());
    EXPECT_TRUE(s.groups[0].point_ids.empty());
}

TEST(LineDialog, SeatsEachPointByRayThenNearestTriangleThenTheLineItself) {
    // Across a 10 mm through hole: the middle ray falls through and takes a triangle's centroid.
    AppStateRes s = with_picks({-20, 0, 0}, kUp, {20, 0, 0}, kUp, 3);
    s.mesh = ring_models::hole_block(10.0f, 30.0f, true);
    std::vector<SeatedPoint> seated = line_points(s, *line_pick_pair(s));
    ASSERT_EQ(seated.size(), 3u);
    expect_vec_near(seated[0].position, {-20, 0, 0});
    expect_vec_near(seated[2].position, {20, 0, 0});
    EXPECT_GE(std::hypot(seated[1].position.x, seated[1].position.y), 9.99f);  // never in the empty hole
    EXPECT_LT(measure_models::distance_to_model(*s.mesh, seated[1].position), 1e-3f);

    // Opposite normals: the middle point has no direction and takes the nearest triangle.
    AppStateRes opposite = with_picks({-5, 0, -5}, {1, 0, 0}, {5, 0, -5}, {-1, 0, 0}, 3);
    opposite.mesh = measure_models::slot_block();
    seated = line_points(opposite, *line_pick_pair(opposite));
    expect_vec_near(seated[0].position, {-5, 0, -5});
    expect_vec_near(seated[0].normal, {1, 0, 0});
    EXPECT_LT(measure_models::distance_to_model(*opposite.mesh, seated[1].position), 1e-4f);

    // No model: the points stay on the line; a zero normal becomes +Z.
    opposite.mesh.reset();
    seated = line_points(opposite, *line_pick_pair(opposite));
    EXPECT_EQ(seated[1], (SeatedPoint{{0, 0, -5}, {0, 0, 1}}));
    EXPECT_EQ(seated[2], (SeatedPoint{{5, 0, -5}, {-1, 0, 0}}));
}

TEST(LineDialog, CountIsHeldToTheFieldsRange) {
    AppStateRes s = with_picks({0, 0, 0}, kUp, {1, 0, 0}, kUp, 0);
    repair_line_settings(s);
    EXPECT_EQ(s.line_point_count, 6u);
    s.line_point_count = 1;
    EXPECT_EQ(line_points(s, *line_pick_pair(s)).size(), 2u);
    s.line_point_count = 4'000'000'000u;  // a corrupt count never asks for billions of points
    EXPECT_EQ(line_points(s, *line_pick_pair(s)).size(), 100u);
    set_line_point_count(s, 0);
    EXPECT_EQ(s.line_point_count, 2u);
    s.line_picks.pop_back();
    EXPECT_FALSE(line_pick_pair(s));
}

TEST(LineDialog, BranchThatRefusesDirectionsGetsOnlyWhatItTakes) {
    struct Case {
        const char* name;
        bool branch_has_z_point;
        std::size_t added;
    };
    // A work-offset branch measures each direction once: of four -Z touches it takes the first,
    // and none once it already has a Z touch.
    const Case cases[] = {{"fresh work-offset branch", false, 1}, {"Z already measured", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = with_picks({0, 0, 10}, kUp, {30, 0, 10}, kUp, 4);
        s.groups = {branch(2, "wcs")};
        s.active_group = 2;
        if (c.branch_has_z_point) {
            s.points = {in_branch(point(0, {0, 5, 10}, kUp, "-Z"), 2)};
            s.next_id = 1;
        }
        s.undo_stack.push_back(capture_snapshot(s));  // an earlier step
        s.redo_stack.push_back(capture_snapshot(s));
        const std::size_t points_before = s.points.size();
        const Result<std::size_t> result = apply_line(s, *line_pick_pair(s));
        EXPECT_EQ(s.points.size(), points_before + c.added);
        bool success_logged = false;
        for (const LogEntry& e : s.log) success_logged |= e.level == LogLevel::Success && e.text.starts_with("Çizgi");
        if (c.added > 0) {
            ASSERT_TRUE(result);
            EXPECT_EQ(*result, c.added);
            EXPECT_EQ(s.log.back().text, "Çizgi — 1 nokta eklendi");
            EXPECT_EQ(s.undo_stack.size(), 2u);
            EXPECT_TRUE(s.line_picks.empty());
        } else {
            ASSERT_FALSE(result);
            EXPECT_FALSE(success_logged);
            EXPECT_EQ(s.undo_stack.size(), 1u);  // no empty step, and redo survives
            EXPECT_EQ(s.redo_stack.size(), 1u);
            EXPECT_EQ(s.line_picks.size(), 2u);  // picks kept for another branch
            EXPECT_TRUE(s.show_line_window);
            EXPECT_TRUE(s.log.front().text.starts_with("WCS ölçümünde Z- yönünde"));
            EXPECT_EQ(s.log.back().text, "Çizgi oluşturulmadı — noktaların hiçbiri eklenemedi; seçim korunuyor.");
        }
    }
}
