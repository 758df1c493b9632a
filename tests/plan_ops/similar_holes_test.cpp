// Finding the model's other holes and pins like a selected ring, and copying its measurement to
// them as one undo step.
#include "plan_ops/similar_holes.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "tests/plan/plan_fixtures.h"
#include "ring_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <numbers>

using namespace plan_fixtures;
using namespace ring_models;

namespace {

Vec3 leaning(float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    return {std::sin(a), 0.0f, std::cos(a)};
}

void cylinder_wall(MeshBuilder& b, Vec3 base, Vec3 axis, float radius, bool hole) {
    axis_wall(b, base, axis, radius, 20.0f, b.add_face(cylinder_face(base, radius, axis)), hole);
}

// Walls standing on z = -20: the selected hole at the origin and around it candidates of every kind.
LoadedMesh hole_pattern(bool with_cad_faces) {
    MeshBuilder b;
    cylinder_wall(b, {0, 0, -20}, {0, 0, 1}, 10.0f, true);        // the selected hole's own wall
    cylinder_wall(b, {40, 0, -20}, {0, 0, 1}, 10.009f, true);     // within 0.01 of its radius
    cylinder_wall(b, {80, 0, -20}, {0, 0, 1}, 10.011f, true);     // just beyond
    // A wall split into two CAD faces on one axis.
    const std::uint32_t half = b.add_face(cylinder_face({0, 40, -20}, 10.0f));
    axis_wall(b, {0, 40, -20}, {0, 0, 1}, 10.0f, 8.0f, half, true);
    axis_wall(b, {0, 40, -12}, {0, 0, 1}, 10.0f, 12.0f, b.add_face(cylinder_face({0, 40, -12}, 10.0f)), true);
    cylinder_wall(b, {40, 40, -20}, {0, 0, 1}, 10.0f, false);      // a pin of the same size
    cylinder_wall(b, {80, 40, -20}, leaning(2.0f), 10.0f, true);   // leaning 2°: parallel enough
    cylinder_wall(b, {120, 40, -20}, leaning(3.0f), 10.0f, true);  // leaning 3°: not
    cylinder_wall(b, {-40, 0, -20}, {0, 0, -1}, 10.0f, true);      // axis stored the other way round
    return b.finish(with_cad_faces);
}

AppStateRes selected_hole(LoadedMesh mesh) {
    AppStateRes s;
    s.mesh = std::move(mesh);
    CircleFeature c;
    c.id = 7;
    c.name = "Circle 1";
    c.center = {0, 0, -5};
    c.normal = {0, 0, 2};
    c.radius = 10.0f;
    c.is_inner = true;
    c.point_count = 4;
    c.start_angle = 45.0f;
    s.circles = {c};
    return s;
}

std::vector<Vec3> points_of(const std::vector<SimilarAxis>& axes) {
    std::vector<Vec3> out;
    for (const SimilarAxis& a : axes) out.push_back(a.point);
    return out;
}

}  // namespace

TEST(SimilarHoles, SameSizeSameKindParallelAxesEachOnce) {
    for (bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "face index from the load" : "mesh never indexed");
        AppStateRes s = selected_hole(hole_pattern(true));
        if (!indexed) s.mesh->face_first_triangle.clear();
        const std::vector<SimilarAxis> found = find_similar_cad_holes(s, 7);
        ASSERT_EQ(found.size(), 4u);
        expect_vec_near(found[0].point, {40, 0, -5});
        expect_vec_near(found[1].point, {0, 40, -5});
        EXPECT_EQ(found[1].direction, (Vec3{0, 0, 1}));
        // On the leaning axis the point is taken level with the selected centre along that axis.
        const Vec3 lean = leaning(2.0f);
        const Vec3 base{80, 40, -20};
        expect_vec_near(found[2].point, base + lean * dot(Vec3{0, 0, -5} - base, lean));
        expect_vec_near(found[3].point, {-40, 0, -5});
        expect_vec_near(found[3].direction, {0, 0, -1});
    }
}

TEST(SimilarHoles, ToleranceFollowsTheNominalSizeAndKind) {
    struct Case {
        const char* name;
        float radius;
        float allowance;
        bool is_inner;
        std::size_t matches;
    };
    // The stored radius is where the probe touches: a hole's nominal is radius + allowance, a pin's
    // radius − allowance.
    const Case cases[] = {
        {"hole with an allowance", 9.8f, 0.2f, true, 4},
        {"a larger hole", 10.2f, 0.0f, true, 0},
        {"a pin of the same nominal size finds the pin", 10.2f, 0.2f, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = selected_hole(hole_pattern(true));
        s.circles[0].radius = c.radius;
        s.circles[0].allowance = c.allowance;
        s.circles[0].is_inner = c.is_inner;
        EXPECT_EQ(find_similar_cad_holes(s, 7).size(), c.matches);
    }
    AppStateRes pin = selected_hole(hole_pattern(true));
    pin.circles[0].is_inner = false;
    EXPECT_EQ(points_of(find_similar_cad_holes(pin, 7)), (std::vector<Vec3>{{40, 40, -5}}));
    // A model without CAD faces (STL) and an unknown circle find nothing.
    EXPECT_TRUE(find_similar_cad_holes(selected_hole(hole_pattern(false)), 7).empty());
    EXPECT_TRUE(find_similar_cad_holes(selected_hole(hole_pattern(true)), 8).empty());
}

TEST(SimilarHoles, ApplyMakesOneRingPerMatchInOneUndoStep) {
    AppStateRes s = selected_hole(hole_pattern(true));
    s.groups = {branch(20, "measure", "Dal 1"), branch(21, "measure", "Dal 2")};
    s.active_group = 21;
    ProbePoint owned = in_branch(point(1), 20);
    owned.feature_id = 7;
    s.points = {owned};
    s.circles[0].allowance = 0.1f;
    s.circles[0].radius = 9.9f;
    s.circles[0].custom_angles = std::vector<float>{0, 90};
    std::vector<std::optional<std::uint64_t>> branch_seen;
    std::vector<float> radii;
    RingSettings seen_settings;
    const RingGenerator generator = [&](AppStateRes& state, Vec3 centre, float radius, Vec3, bool is_inner,
                                        std::uint64_t count, float start, const RingSettings& settings, bool with_undo) {
        EXPECT_TRUE(is_inner);
        EXPECT_EQ(count, 4u);
        EXPECT_EQ(start, 45.0f);
        EXPECT_FALSE(with_undo);
        branch_seen.push_back(state.active_group);
        radii.push_back(radius);
        seen_settings = settings;
        if (std::fabs(centre.x - 40.0f) < 1.0f) return RingOutcome{};  // the generator refuses the hole at x = 40
        CircleFeature ring;
        ring.id = 100 + state.circles.size();
        state.circles.push_back(ring);
        return RingOutcome{true, ring.id};
    };
    const SavedProject before = capture_snapshot(s);
    EXPECT_EQ(apply_to_similar_holes(s, 7, generator), 3u);
    EXPECT_EQ(branch_seen, (std::vector<std::optional<std::uint64_t>>(4, 20)));  // the ring's own branch
    for (float r : radii) EXPECT_NEAR(r, 10.0f, 1e-5);
    EXPECT_EQ(seen_settings, (RingSettings{std::vector<float>{0, 90}, std::nullopt, std::nullopt, 0.1f, true}));
    EXPECT_EQ(s.active_group, 21u);
    EXPECT_EQ(s.circles.size(), 4u);
    EXPECT_EQ(s.log.back().text, "Circle 1: ölçüm 3 benzer deliğe uygulandı.");
    ASSERT_EQ(s.undo_stack.size(), 1u);
    ASSERT_TRUE(undo(s));
    EXPECT_EQ(capture_snapshot(s), before);

    // When every ring is refused nothing is left behind.
    AppStateRes refused = selected_hole(hole_pattern(true));
    refused.active_group = 3;
    const RingGenerator nothing = [](AppStateRes&, Vec3, float, Vec3, bool, std::uint64_t, float, const RingSettings&,
                                     bool) { return RingOutcome{}; };
    EXPECT_EQ(apply_to_similar_holes(refused, 7, nothing), 0u);
    EXPECT_TRUE(refused.undo_stack.empty());
    EXPECT_TRUE(refused.log.empty());
    EXPECT_EQ(refused.active_group, 3u);

    // Nor are the stacks touched: a full undo stack keeps its oldest step and a pending redo stays.
    AppStateRes full = selected_hole(hole_pattern(true));
    for (std::size_t i = 0; i < max_undo_snapshots; ++i) {
        full.next_id = i + 1;
        push_undo(full);
    }
    SavedProject undone = capture_snapshot(full);
    undone.model_name = "redo";
    full.redo_stack = {undone};
    const std::vector<SavedProject> undo_before = full.undo_stack;
    const SavedProject plan_before = capture_snapshot(full);
    const RingGenerator half_made = [](AppStateRes& state, Vec3, float, Vec3, bool, std::uint64_t, float,
                                       const RingSettings&, bool) {
        state.next_feature_id += 1;  // a refused ring may have taken an id before it gave up
        return RingOutcome{};
    };
    EXPECT_EQ(apply_to_similar_holes(full, 7, half_made), 0u);
    EXPECT_EQ(full.undo_stack, undo_before);
    ASSERT_EQ(full.redo_stack.size(), 1u);
    EXPECT_EQ(full.redo_stack[0].model_name, "redo");
    EXPECT_EQ(capture_snapshot(full), plan_before);
}

namespace {

// A hole wall of `radius` from z = -20 up `length`, over the first `share` of the full turn.
void partial_hole_wall(MeshBuilder& b, Vec3 base, float radius, float length, float share) {
    const std::uint32_t face = b.add_face(cylinder_face(base, radius));
    const Vec3 top{0, 0, length};
    for (int i = 0; i < static_cast<int>(kSegments * share); ++i) {
        const Vec3 p0 = base + radial(segment_angle(i)) * radius;
        const Vec3 p1 = base + radial(segment_angle(i + 1)) * radius;
        b.quad(p1, p0, p0 + top, p1 + top, face);
    }
}

}  // namespace

TEST(SimilarHoles, PartialWallsOtherDepthsAndHolesWithTheRingAlreadyAreSkippedAndNamed) {
    MeshBuilder b;
    cylinder_wall(b, {0, 0, -20}, {0, 0, 1}, 10.0f, true);  // the selected hole, 20 deep
    cylinder_wall(b, {0, 80, -20}, {0, 0, 1}, 10.0f, true);  // its like
    partial_hole_wall(b, {40, 0, -20}, 10.0f, 20.0f, 0.5f);  // a slot's round end
    partial_hole_wall(b, {80, 0, -20}, 10.0f, 12.0f, 1.0f);  // a whole hole, 12 deep
    cylinder_wall(b, {0, 40, -20}, {0, 0, 1}, 10.0f, true);  // carries the same ring already
    AppStateRes s = selected_hole(b.finish(true));
    CircleFeature there = s.circles[0];
    there.id = 8;
    there.name = "Circle 2";
    there.center = {0, 40, -5};
    s.circles.push_back(there);

    const SimilarHoleSearch search = search_similar_cad_holes(s, 7);
    EXPECT_EQ(points_of(search.matches), (std::vector<Vec3>{{0, 80, -5}}));
    EXPECT_EQ(search.partial, 1u);
    EXPECT_EQ(search.other_depth, 1u);
    EXPECT_EQ(search.equal_ring, 1u);

    // Applied with the ring dialog's generator: one ring, and the log says what was passed over. A
    // second click finds the copy there and makes none.
    s.groups = {branch(1, "measure", "Dal 1")};
    s.active_group = 1;
    EXPECT_EQ(apply_to_similar_holes(s, 7, generate_ring_points), 1u);
    ASSERT_FALSE(s.log.empty());
    EXPECT_EQ(s.log.back().text, "Circle 1: ölçüm 1 benzer deliğe uygulandı.");
    EXPECT_TRUE(std::any_of(s.log.begin(), s.log.end(), [](const LogEntry& e) {
        return e.text == "Circle 1: 3 benzer aday atlandı — 1 kısmi yüz, 1 başka derinlik, 1 zaten eşit halkalı.";
    }));
    EXPECT_EQ(apply_to_similar_holes(s, 7, generate_ring_points), 0u);
    EXPECT_EQ(s.circles.size(), 3u);
    EXPECT_EQ(s.log.back().text,
              "Circle 1: 4 benzer aday atlandı — 1 kısmi yüz, 1 başka derinlik, 2 zaten eşit halkalı.");
}

TEST(SimilarHoles, ARingOnAPartialCadWallIsRefusedNamingTheTouchInTheAir) {
    // Three picks on the round end of a slot give a CAD circle; half its ring would touch nothing.
    MeshBuilder b;
    partial_hole_wall(b, {0, 0, -20}, 10.0f, 20.0f, 0.5f);
    AppStateRes s;
    s.mesh = b.finish(true);
    RingSettings cad;
    cad.cad_exact = true;
    EXPECT_FALSE(generate_ring_points(s, {0, 0, -5}, 10.0f, {0, 0, 1}, true, 4, 45.0f, cad, true).created);
    EXPECT_TRUE(s.points.empty());
    ASSERT_FALSE(s.log.empty());
    // The touch is named by its number and angle.
    static const std::regex named(R"(^✗ Halka oluşturulmadı: [1-4]\. dokunuş \([0-9]+\.[0-9]°\) model duvarına ulaşmıyor — )");
    EXPECT_TRUE(std::regex_search(s.log.back().text, named)) << s.log.back().text;
    // On the whole wall the same ring is made.
    MeshBuilder whole;
    cylinder_wall(whole, {0, 0, -20}, {0, 0, 1}, 10.0f, true);
    AppStateRes ok;
    ok.mesh = whole.finish(true);
    EXPECT_TRUE(generate_ring_points(ok, {0, 0, -5}, 10.0f, {0, 0, 1}, true, 4, 45.0f, cad, true).created);
}
