/*
 * Checks on solid models whether a ball-tipped probe can make a touch at all. The first test takes
 * two geometric questions singly: whether a ball overlaps the solid, and how far a moving ball
 * gets before contact. The second sends one-point plans from slot_plan through the whole check and
 * looks for words of the problem text. The last asks which side faces a level stroke would misread
 * because they bend or end at the ball's height.
 */
#include "codegen/touch_reach_checks.h"

#include "app/app_state.h"
#include "codegen/model_distance.h"
#include "plan/derived_data.h"
#include "tests/codegen/reach_parts.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Branch 1 is the id slot_plan gives its only group, so the two numbers have to change together.
ProbePoint touch(std::uint64_t id, Vec3 pos, Vec3 normal, const char* dir_mode) {
    return plan_fixtures::in_branch(plan_fixtures::point(id, pos, normal, dir_mode), 1);
}

AppStateRes slot_plan(std::vector<ProbePoint> points) {
    AppStateRes s;
    s.mesh = load_reach_part(ReachPart::Slot);
    PointGroup branch;
    branch.id = 1;
    branch.name = "Kanal";
    s.groups = {branch};
    s.points = std::move(points);
    s.ball_radius = 1.5f;
    update_point_clearances(s);  // as generation does first: a touch inside the slot keeps off the far wall
    return s;
}

}  // namespace

TEST(TouchReach, BallClearanceAndStrokeContactOnASolid) {
    const LoadedMesh slot = load_reach_part(ReachPart::Slot);  // 60 × 40 × 25, slot y 16..24 down to z 15
    struct Case {
        const char* name;
        Vec3 centre;
        bool free;
    };
    // Exact contact counts as free: 25 + 1.5 = 26.5, while 26.0 overlaps by 0.5. The ball deep
    // inside is 5 mm from the nearest face, so distance to the surface alone would pass it; lying
    // inside the solid must count too.
    const Case balls[] = {{"above the top", {10, 5, 40}, true},
                          {"resting on the top", {10, 5, 26.5f}, true},
                          {"sunk into the top", {10, 5, 26.0f}, false},
                          {"deep inside the block", {30, 5, 10}, false},
                          {"in the slot", {30, 20, 20}, true},
                          {"below the part", {30, 20, -10}, true}};
    for (const Case& c : balls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ball_is_free(slot, c.centre, 1.5f), c.free);
    }
    // Down onto the top: the ball meets it 1.5 above the face.
    const std::optional<float> top = stroke_contact_distance(slot, {10, 5, 40}, {10, 5, 20}, 1.5f);
    ASSERT_TRUE(top);
    EXPECT_NEAR(*top, 40.0f - 26.5f, 0.02f);
    // Sideways in the slot onto its wall at y = 16.
    const std::optional<float> wall = stroke_contact_distance(slot, {30, 20, 20}, {30, 10, 20}, 1.5f);
    ASSERT_TRUE(wall);
    // The result is the travel of the ball's centre, which stops at 16 + 1.5 = 17.5, after 2.5 mm.
    EXPECT_NEAR(*wall, 20.0f - 17.5f, 0.02f);
    // Beside the part, and a stroke that stops short of the slot floor.
    EXPECT_FALSE(stroke_contact_distance(slot, {-10, 5, 40}, {-10, 5, 0}, 1.5f));
    // Contact with the floor would come at 15 + 1.5 = 16.5; the stroke ends at 17, half a
    // millimetre short.
    EXPECT_FALSE(stroke_contact_distance(slot, {30, 20, 24}, {30, 20, 17}, 1.5f));
}

TEST(TouchReach, GenerationNamesTheFirstTouchThatCannotWork) {
    struct Case {
        const char* name;
        ProbePoint point;
        const char* found;  // part of the text, or nullptr for a clean plan
    };
    // The third point hangs in the air over the floor at Z15, so there is nothing to touch where
    // it stands. The last lies on the wall at Y16 with its normal turned to -Y, which puts the
    // approach inside the block.
    const Case cases[] = {
        {"the top, from above", touch(7, {10, 5, 25}, {0, 0, 1}, "-Z"), nullptr},
        {"the slot wall, sideways", touch(7, {30, 16, 20}, {0, 1, 0}, "normal"), nullptr},
        {"a point 5 mm above the slot floor", touch(7, {30, 20, 20}, {0, 0, 1}, "-Z"), "HİÇ ULAŞMIYOR"},
        {"the bottom face, from below", touch(7, {30, 20, 0}, {0, 0, -1}, "normal"), "ALTINA"},
        {"a wall point turned into the block", touch(7, {30, 16, 20}, {0, -1, 0}, "normal"), "İÇİNDEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AppStateRes s = slot_plan({c.point});
        const std::optional<std::string> problem = touch_reach_problem(s);
        if (c.found == nullptr) {
            // The streamed *problem is evaluated only when the check fails, which is when there is
            // a text to read.
            EXPECT_FALSE(problem) << *problem;
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find(c.found), std::string::npos) << *problem;
        // The text counts the point within its branch, so it says 1 although the id is 7.
        EXPECT_NE(problem->find("'Kanal' dalındaki nokta 1"), std::string::npos) << *problem;
    }
    // Without a model nothing can be judged.
    AppStateRes no_model = slot_plan({touch(7, {30, 20, 20}, {0, 0, 1}, "-Z")});
    no_model.mesh.reset();
    EXPECT_FALSE(touch_reach_problem(no_model));
}

// Which side touches a level stroke (the ball one radius above the point) cannot read, on the CAD
// parts and on the same triangles without their CAD faces (as an STL model gives them).
TEST(TouchReach, SideFacesThatBendInZAreFoundOnCadFacesAndOnBareTriangles) {
    struct Case {
        const char* name;
        ReachPart part;
        Vec3 pos, normal;
        bool bends;
        bool ring = false;
    };
    // The ball's centre runs 1.5 above the point. For the slot wall at Z24.5 that is 26, over the
    // block's top at 25; at Z15.5 it is 17, still beside flat wall. The bore point at Z27.5 puts
    // it at 29, level with the fillet.
    const Case cases[] = {
        {"shaft lying on the table, at its equator", ReachPart::CrossHoleShaft, {15, 0, 20}, {0, -1, 0}, true},
        {"the same point as a ring point", ReachPart::CrossHoleShaft, {15, 0, 20}, {0, -1, 0}, false, true},
        {"shaft, its top (not a side touch)", ReachPart::CrossHoleShaft, {15, 20, 40}, {0, 0, 1}, false},
        {"bore standing along Z, mid-depth", ReachPart::FilletedHole, {38, 25, 15}, {-1, 0, 0}, false},
        {"the same bore 0.5 below its filleted mouth", ReachPart::FilletedHole, {38, 25, 27.5f}, {-1, 0, 0}, true},
        {"ball at its equator", ReachPart::BallAndTorus, {22, 13, 30}, {0, -1, 0}, true},
        {"torus at its outer equator", ReachPart::BallAndTorus, {75, 25, 24}, {1, 0, 0}, true},
        {"slot wall, mid-height", ReachPart::Slot, {30, 16, 20}, {0, 1, 0}, false},
        {"slot wall 0.5 below its top edge", ReachPart::Slot, {30, 16, 24.5f}, {0, 1, 0}, true},
        {"slot wall 0.5 above the slot floor", ReachPart::Slot, {30, 16, 15.5f}, {0, 1, 0}, false},
        {"outer wall of the block, mid-height", ReachPart::Slot, {0, 10, 12}, {-1, 0, 0}, false},
    };
    std::map<ReachPart, LoadedMesh> parts;
    for (const Case& c : cases) {
        if (!parts.count(c.part)) parts.emplace(c.part, load_reach_part(c.part));
    }
    for (const bool bare : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bare ? " (bare triangles)" : " (CAD faces)"));
            LoadedMesh mesh = parts.at(c.part);
            // A part loaded without faces would make both passes test the same thing.
            ASSERT_FALSE(mesh.faces.empty());
            if (bare) {
                mesh.tri_face.clear();
                mesh.faces.clear();
                mesh.face_first_triangle.clear();
            }
            ProbePoint p = touch(1, c.pos, c.normal, "normal");
            p.hole_ring = c.ring;
            EXPECT_EQ(side_face_bends_in_z(mesh, p, 1.5f), c.bends);
            // With radius 0 the ball has no height over the point, so even the bending faces must
            // answer false.
            EXPECT_FALSE(side_face_bends_in_z(mesh, p, 0.0f));
        }
    }
}
