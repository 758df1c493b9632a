#include "collision/probe_collision.h"

#include "tests/feature_fit/test_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace test_surfaces;

namespace {

// Stylus ball radius 1.5, length 50, diameter 3: shank spheres of radius 0.825, sampled every
// 0.4125 mm; the default body begins 51.5 mm above the ball centre.
ProbeModel standard_probe(float stylus_length = 50.0f) { return {stylus_size(1.5f, stylus_length, 3.0f), default_probe_body()}; }
constexpr float stylus_step = 0.4125f;

// Exact solids written and meshed by OpenCASCADE: the box 40 × 30 × 20 at the origin, the same box
// with a Ø10 hole along z at (20, 15), and a boss of radius 8 and height 25 on the origin.
class ProbeCollisionOnSolids : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        box_ = new LoadedMesh(*load_occt_shape(TestShape::Box, "vx_collision_box.step"));
        drilled_ = new LoadedMesh(*load_occt_shape(TestShape::DrilledBox, "vx_collision_drilled.step"));
        boss_ = new LoadedMesh(*load_occt_shape(TestShape::Cylinder, "vx_collision_boss.step"));
    }
    static void TearDownTestSuite() {
        delete box_;
        delete drilled_;
        delete boss_;
    }
    static const LoadedMesh* box_;
    static const LoadedMesh* drilled_;
    static const LoadedMesh* boss_;
};
const LoadedMesh* ProbeCollisionOnSolids::box_ = nullptr;
const LoadedMesh* ProbeCollisionOnSolids::drilled_ = nullptr;
const LoadedMesh* ProbeCollisionOnSolids::boss_ = nullptr;

enum class Solid { Box, Drilled, Boss };

struct MoveCase {
    const char* name;
    Solid solid;
    Vec3 from, to;
    Vec3 axis;
    float stylus_length;
    std::optional<ProbePart> part;
    float contact_at;    // distance along the move where the first contact begins, mm
    float late_allowed;  // how far past it the reported sample may lie (one sample, plus facets)
};

}  // namespace

// A probe moving over exact shapes: the first contact along each move, by part and place.
TEST_F(ProbeCollisionOnSolids, FirstContactAlongMovesOverABoxAHoleAndABoss) {
    const Vec3 up{0, 0, 1};
    const Vec3 along_x{1, 0, 0};
    const MoveCase cases[] = {
        // Down onto the box top at z 20: the ball touches below z 21.5.
        {"ball onto top", Solid::Box, {20, 15, 40}, {20, 15, 10}, up, 50, ProbePart::Ball, 18.5f, stylus_step},
        // Sideways into the wall x 40 at mid height: the ball (reach 1.5) before the shank (0.825).
        {"ball into wall", Solid::Box, {60, 15, 10}, {30, 15, 10}, up, 50, ProbePart::Ball, 18.5f, stylus_step},
        // 2 mm above the top, over the whole box and past it: nothing.
        {"over the top", Solid::Box, {60, 15, 22}, {-20, 15, 22}, up, 50, std::nullopt, 0, 0},
        // A stylus lying along +x, moved towards the wall x 0: its shank's tip arrives first, though
        // the body (51.5 mm out) would touch even earlier.
        {"shank tip first", Solid::Box, {-60, 15, 10}, {-20, 15, 10}, along_x, 50, ProbePart::Shank, 60 - 50.5875f, stylus_step},
        // Down the Ø10 hole and out below: ball and shank clear, the body stays 21.5 mm above the top.
        {"through the hole", Solid::Drilled, {20, 15, 40}, {20, 15, -10}, up, 50, std::nullopt, 0, 0},
        // The same with a 10 mm stylus: the body (radius 7) lands on the rim at ball height 8.5.
        {"body on the rim", Solid::Drilled, {20, 15, 40}, {20, 15, -10}, up, 10, ProbePart::Body, 31.5f, 3.5f},
        // Sideways into the boss of radius 8 (its facets lie up to 0.05 inside the true surface).
        {"ball into boss", Solid::Boss, {30, 0, 10}, {-30, 0, 10}, up, 50, ProbePart::Ball, 20.5f, stylus_step + 0.06f},
        // Past the boss at 10 mm from its axis: the ball keeps 0.5 mm clear.
        {"beside the boss", Solid::Boss, {30, 10, 10}, {-30, 10, 10}, up, 50, std::nullopt, 0, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedMesh& mesh = c.solid == Solid::Box ? *box_ : c.solid == Solid::Drilled ? *drilled_ : *boss_;
        const ProbeModel probe = standard_probe(c.stylus_length);
        const ProbeMove move{c.from, c.to, c.axis, true, std::nullopt};
        const CollisionCheck check = check_probe_move(mesh, probe, move);
        EXPECT_TRUE(check.complete);
        ASSERT_EQ(check.collision.has_value(), c.part.has_value());
        // Without the tree: the same answer from the brute-force candidate lists.
        LoadedMesh without_tree = mesh;
        without_tree.bvh.reset();
        EXPECT_EQ(check_probe_move(without_tree, probe, move), check);
        if (!c.part) continue;
        EXPECT_EQ(check.collision->part, *c.part);
        const float travelled = length(check.collision->position - c.from);
        EXPECT_GE(travelled, c.contact_at);
        EXPECT_LE(travelled, c.contact_at + c.late_allowed);
        EXPECT_EQ(check.collision->required_stylus_length.has_value(), c.part == ProbePart::Body);
    }
}

TEST_F(ProbeCollisionOnSolids, BodyContactGivesTheStylusLengthThatClearsItByOneMillimetre) {
    const ProbeModel probe = standard_probe(10.0f);
    const CollisionCheck check = check_probe_move(*drilled_, probe, {{20, 15, 40}, {20, 15, -10}, {0, 0, 1}, true, std::nullopt});
    ASSERT_TRUE(check.collision);
    // The body's lowest point sits at ball z + 11.5; the contact is the top face at z 20.
    const float ball_z = check.collision->position.z;
    EXPECT_NEAR(*check.collision->required_stylus_length, 10.0f + (20.0f - (ball_z + 11.5f)) + 1.0f, 1e-3f);
    // With that stylus the body stops 1 mm above the top at the reported position.
    const ProbeModel longer{stylus_size(1.5f, *check.collision->required_stylus_length, 3.0f), default_probe_body()};
    EXPECT_FALSE(check_probe_move(*drilled_, longer, {check.collision->position, check.collision->position, {0, 0, 1}, true,
                                                     std::nullopt}).collision);
}

TEST_F(ProbeCollisionOnSolids, StepKindsDecideWhereTheBallMayTouch) {
    const ProbeModel probe = standard_probe();
    const auto step = [](SimStepKind kind, Vec3 target) { return SimStep{1, std::nullopt, "", target, kind}; };
    const Vec3 up{0, 0, 1};
    const Vec3 above{20, 15, 40};
    const Vec3 touching{20, 15, 21};  // ball 1 mm above the top: inside r_b of it
    const Vec3 inside{20, 15, 20.4f};  // the ball 1.1 mm into the top, the shank still above it

    // A measure move never reports the ball, even inside the material.
    const std::vector<SimStep> measure{step(SimStepKind::Measure, inside)};
    EXPECT_FALSE(check_probe_collision(box_, probe, measure, 0, {20, 15, 25}, inside, {}, up).collision);
    // An approach that ends touching: ignored next to the following measure's target …
    const std::vector<SimStep> approach{step(SimStepKind::Approach, touching), step(SimStepKind::Measure, {20, 15, 19.5f})};
    EXPECT_FALSE(check_probe_collision(box_, probe, approach, 0, above, touching, {}, up).collision);
    // … but a contact without a following measure move.
    const std::vector<SimStep> lone{step(SimStepKind::Approach, touching), step(SimStepKind::Transit, above)};
    EXPECT_TRUE(check_probe_collision(box_, probe, lone, 0, above, touching, {}, up).collision);
    // A retract leaves the touch point unreported; dragged along the top it touches farther on.
    const std::vector<SimStep> retract{step(SimStepKind::Retract, above)};
    EXPECT_FALSE(check_probe_collision(box_, probe, retract, 0, touching, above, touching, up).collision);
    const auto dragged = check_probe_collision(box_, probe, retract, 0, touching, {5, 15, 21}, touching, up);
    ASSERT_TRUE(dragged.collision);
    EXPECT_GE(length(dragged.collision->position - touching), 2.0f);  // 0.5 + r_b from the touch
    // A Z reference step, an index past the end and no model: nothing at all.
    const std::vector<SimStep> z_reference{step(SimStepKind::ZReference, inside)};
    EXPECT_FALSE(check_probe_collision(box_, probe, z_reference, 0, above, inside, {}, up).collision);
    EXPECT_FALSE(check_probe_collision(box_, probe, lone, 2, above, inside, {}, up).collision);
    EXPECT_FALSE(check_probe_collision(nullptr, probe, lone, 0, above, inside, {}, up).collision);
}

TEST_F(ProbeCollisionOnSolids, ZeroLengthMoveIsSampledOnceAtItsEnd) {
    const ProbeModel probe = standard_probe();
    const CollisionCheck inside = check_probe_move(*box_, probe, {{20, 15, 21}, {20, 15, 21}, {0, 0, 1}, true, std::nullopt});
    ASSERT_TRUE(inside.collision);
    EXPECT_EQ(inside.collision->position, (Vec3{20, 15, 21}));
    EXPECT_FALSE(check_probe_move(*box_, probe, {{20, 15, 22}, {20, 15, 22}, {0, 0, 1}, true, std::nullopt}).collision);
}

TEST_F(ProbeCollisionOnSolids, DeadlineStopsALongTestInsideTheMove) {
    // A 5 m thin stylus lying along a 10 m move 0.4 mm above the box top (the ball is not tested):
    // every sample has model triangles beside the stylus, so the test would run for seconds; the
    // deadline ends it within the move, which the check says by not being complete.
    const ProbeModel probe{stylus_size(1.0f, 5000.0f, 0.2f), default_probe_body()};
    const ProbeMove move{{-5000, 15, 20.4f}, {5000, 15, 20.4f}, {1, 0, 0}, false, std::nullopt};
    const auto start = std::chrono::steady_clock::now();
    const CollisionCheck check = check_probe_move(*box_, probe, move, start + std::chrono::milliseconds(50));
    EXPECT_FALSE(check.complete);
    EXPECT_FALSE(check.collision);
    // A deadline already past: nothing examined.
    EXPECT_FALSE(check_probe_move(*box_, standard_probe(), {{20, 15, 40}, {20, 15, 10}, {0, 0, 1}, true, std::nullopt},
                                  start).complete);
}

// A face that dips into a body slice only near its rim: the nearest point of its plane to the
// slice centre lies outside the slab, yet the face cuts the slab 2 mm from the axis.
TEST(ProbeCollisionBody, ObliqueFaceCuttingTheSliceAtItsRimIsAContact) {
    // One body segment, radius 5 and 1 mm long, its slice centred 52 mm above the ball centre.
    const ProbeModel probe{stylus_size(1.5f, 50.0f, 3.0f), {ProbeBodySegment{5.0f, 5.0f, 1.0f, 0.5f, {}}}};
    LoadedMesh mesh;
    // The plane z = 52.6 − 0.05 x: 0.6 above the slice centre on the axis, inside the slab for x ≥ 2.
    const auto z_at = [](float x) { return 52.6f - 0.05f * x; };
    mesh.triangles = {{Vec3{-10, -20, z_at(-10)}, Vec3{10, -20, z_at(10)}, Vec3{10, 20, z_at(10)}}};
    finish_mesh(mesh);
    const CollisionCheck check = check_probe_move(mesh, probe, {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, true, std::nullopt});
    ASSERT_TRUE(check.collision);
    EXPECT_EQ(check.collision->part, ProbePart::Body);
    // The contact nearest the axis is at x 2, z 52.5: one mm above the body's lowest point.
    EXPECT_NEAR(*check.collision->required_stylus_length, 50.0f + 1.0f + 1.0f, 1e-3f);

    // Lifted 0.35 mm it enters the slab only 9 mm from the axis, outside the radius.
    for (Triangle& t : mesh.triangles) {
        for (Vec3& corner : t) corner.z += 0.35f;
    }
    finish_mesh(mesh);
    EXPECT_FALSE(check_probe_move(mesh, probe, {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, true, std::nullopt}).collision);
}

// A face lying just inside the body's lowest slab, at its bottom: the contact is no higher than
// the body's lowest point, so the required length is L + 1.
TEST(ProbeCollisionBody, ContactAtTheBodysLowestPointRequiresLengthPlusOne) {
    const ProbeModel probe{stylus_size(1.5f, 50.0f, 3.0f), {ProbeBodySegment{5.0f, 5.0f, 1.0f, 0.5f, {}}}};
    LoadedMesh mesh;
    const float z = 51.5f - 0.00005f;  // within the slab's 0.0001 mm tolerance below the body
    mesh.triangles = {{Vec3{-10, -10, z}, Vec3{10, -10, z}, Vec3{0, 10, z}}};
    finish_mesh(mesh);
    const CollisionCheck check = check_probe_move(mesh, probe, {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, true, std::nullopt});
    ASSERT_TRUE(check.collision);
    EXPECT_EQ(check.collision->part, ProbePart::Body);
    EXPECT_FLOAT_EQ(*check.collision->required_stylus_length, 51.0f);
}

TEST(CollisionCandidates, BoxAroundTheSegmentWithAndWithoutTree) {
    LoadedMesh mesh;
    add_grid(mesh, 10, 10, plane_surface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 100, 100));
    finish_mesh(mesh);
    LoadedMesh without_tree = mesh;
    without_tree.bvh.reset();
    const std::vector<std::uint64_t> near = collision_candidates({15, 15, 3}, {25, 15, 3}, 3.0f, mesh);
    EXPECT_EQ(near, collision_candidates({15, 15, 3}, {25, 15, 3}, 3.0f, without_tree));
    EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
    EXPECT_FALSE(near.empty());
    EXPECT_TRUE(collision_candidates({15, 15, 3.1f}, {25, 15, 3.1f}, 3.0f, mesh).empty());
}
