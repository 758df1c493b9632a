#include "codegen/touch_reach_checks.h"

#include "app/app_state.h"
#include "plan/derived_data.h"
#include "tests/codegen/reach_parts.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_NEAR(*wall, 20.0f - 17.5f, 0.02f);
    // Beside the part, and a stroke that stops short of the slot floor.
    EXPECT_FALSE(stroke_contact_distance(slot, {-10, 5, 40}, {-10, 5, 0}, 1.5f));
    EXPECT_FALSE(stroke_contact_distance(slot, {30, 20, 24}, {30, 20, 17}, 1.5f));
}

TEST(TouchReach, GenerationNamesTheFirstTouchThatCannotWork) {
    struct Case {
        const char* name;
        ProbePoint point;
        const char* found;  // part of the text, or nullptr for a clean plan
    };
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
            EXPECT_FALSE(problem) << *problem;
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find(c.found), std::string::npos) << *problem;
        EXPECT_NE(problem->find("'Kanal' dalındaki nokta 1"), std::string::npos) << *problem;
    }
    // Without a model nothing can be judged.
    AppStateRes no_model = slot_plan({touch(7, {30, 20, 20}, {0, 0, 1}, "-Z")});
    no_model.mesh.reset();
    EXPECT_FALSE(touch_reach_problem(no_model));
}
