/*
 * Checks the size, grid spacing and height of the ground under the model, the meshes made from
 * that layout, and when they are rebuilt. ground_layout takes its step from the setting or, when
 * that is 0, picks an automatic one; ground_grid_lines turns the layout into minor and major line
 * lists. The last test runs update_ground in an app: it changes the state, updates, and compares
 * the GroundMarker entities, which stay the same unless the ground was rebuilt.
 */
#include "render_mesh/ground.h"

#include "tests/render_mesh/scene_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Ground, LayoutFollowsTheModelAndTheStepSetting) {
    struct Case {
        const char* name;
        std::optional<LoadedMesh> model;
        float step_setting;
        float side, step, cx, cy, plane_z, grid_z;
        int n;
    };
    const LoadedMesh part = model_in_box({-50, -30, 10}, {150, 70, 60});
    // The 200 mm part gets a side of 8 · 200 = 1600. Plane and grid lie 0.0005 · 200 = 0.1 below
    // and above its lowest z of 10, a gap that keeps their depths apart. A 1 mm step would need
    // 800 lines on each side of the centre; the count stops at 200 and the side shrinks to 2 · 200
    // · 1 = 400.
    const Case cases[] = {
        {"no model", std::nullopt, 0.0f, 800, 10, 0, 0, -0.05f, 0.05f, 40},
        {"model, automatic", part, 0.0f, 1600, 20, 50, 20, 9.9f, 10.1f, 40},
        {"model, 1 mm step", part, 1.0f, 400, 1, 50, 20, 9.9f, 10.1f, 200},
        {"tiny model", model_in_box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), 0.0f, 80, 1, 0.25f, 0.25f, -0.0005f, 0.0005f, 40},
        {"step beyond the ground", std::nullopt, 500.0f, 800, 500, 0, 0, -0.05f, 0.05f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GroundLayout g = ground_layout(c.model ? &*c.model : nullptr, c.step_setting);
        EXPECT_FLOAT_EQ(g.side, c.side);
        EXPECT_FLOAT_EQ(g.step, c.step);
        EXPECT_FLOAT_EQ(g.centre_x, c.cx);
        EXPECT_FLOAT_EQ(g.centre_y, c.cy);
        EXPECT_NEAR(g.plane_z(), c.plane_z, 1e-5);
        EXPECT_NEAR(g.grid_z(), c.grid_z, 1e-5);
        EXPECT_EQ(g.lines_each_side, c.n);
    }
}

TEST(Ground, AutomaticStepIsTheNearestOneTwoFiveByRatio) {
    EXPECT_FLOAT_EQ(automatic_grid_step(800), 10);    // x = 13.3: 10 is nearer than 20
    EXPECT_FLOAT_EQ(automatic_grid_step(1600), 20);   // x = 26.7
    EXPECT_FLOAT_EQ(automatic_grid_step(240), 5);     // x = 4: 5 beats 2
    EXPECT_FLOAT_EQ(automatic_grid_step(480), 10);    // x = 8: 10 beats 5
    EXPECT_NEAR(automatic_grid_step(0), 0.001f, 1e-7);  // floor of x
    // The step lies between 0.63 and 1.59 times S / 60 for any size.
    for (float side = 80; side < 1e7f; side *= 1.37f) {
        const float ratio = automatic_grid_step(side) / (side / 60.0f);
        // The widest gap between steps is from 2 to 5, with the switch at √10 ≈ 3.16. Just below
        // it the ratio is 2 / 3.16 ≈ 0.632, just above it 5 / 3.16 ≈ 1.581.
        EXPECT_GT(ratio, 0.63f) << side;
        EXPECT_LT(ratio, 1.59f) << side;
    }
}

TEST(Ground, GridLinesSplitIntoMinorAndMajorEveryFifth) {
    const GridLines lines = ground_grid_lines(ground_layout(nullptr, 0.0f));
    // 81 lines each way, 17 of them major (i = 0, ±5 … ±40), four points per i.
    EXPECT_EQ(lines.major.size(), 17u * 4u);
    EXPECT_EQ(lines.minor.size(), 64u * 4u);
    // The first major i is −40: a Y-parallel line at x = −400 first, then the X-parallel one.
    EXPECT_EQ(lines.major[0], (render::Vec3{-400, -400, 0.05f}));
    EXPECT_EQ(lines.major[1], (render::Vec3{-400, 400, 0.05f}));
    EXPECT_EQ(lines.major[2], (render::Vec3{-400, -400, 0.05f}));
    EXPECT_EQ(lines.major[3], (render::Vec3{400, -400, 0.05f}));
    // The first i that is not a multiple of 5 is −39, and −39 · 10 = −390.
    EXPECT_EQ(lines.minor[0].x, -390.0f);
    // A step larger than the ground: only the two centre lines, both major.
    const GridLines centre = ground_grid_lines(ground_layout(nullptr, 500.0f));
    EXPECT_EQ(centre.major.size(), 4u);
    EXPECT_TRUE(centre.minor.empty());
}

TEST(Ground, PlaneFacesUpInTheBackgroundColour) {
    const render::Mesh plane = ground_plane_mesh(5);
    ASSERT_EQ(plane.indices->size(), 6u);
    for (std::size_t t = 0; t < 6; t += 3) {
        const auto& p = plane.positions;
        const auto& i = *plane.indices;
        // The material culls back faces, so the opposite winding would make the plane vanish when
        // seen from above.
        EXPECT_GT(render::cross(p[i[t + 1]] - p[i[t]], p[i[t + 2]] - p[i[t]]).z, 0.0f);  // counter-clockwise from above
    }
    const render::StandardMaterial m = ground_plane_material({0.2f, 0.3f, 0.4f});
    EXPECT_EQ(m.base_color, (render::Color{0.2f, 0.3f, 0.4f, 1.0f}));
    EXPECT_FALSE(m.unlit);
    EXPECT_EQ(m.cull_mode, render::CullMode::Back);
    EXPECT_EQ(m.reflectance, 0.0f);
}

TEST(Ground, RebuildsOnlyWhenItsKeyChanges) {
    SceneSystemApp v("update_ground", update_ground);
    v.state().show_ground = true;
    v.app.update();
    auto entities = v.marked<GroundMarker>();
    ASSERT_EQ(entities.size(), 3u);  // plane, minor grid, major grid
    EXPECT_EQ(v.transform_of(entities[0]).translation, (render::Vec3{0, 0, -0.05f}));
    EXPECT_EQ(v.mesh_of(entities[2]).topology, render::Topology::LineList);
    EXPECT_EQ(v.material_of(entities[2]).base_color.a, 0.8f);

    // 0.5 and 0.501 both give 127: no rebuild, the old colour stays.
    v.state().bg_color = {0.5f, 0.5f, 0.5f};
    v.app.update();
    // The list is read again because the change to 0.5 may itself have rebuilt the ground.
    entities = v.marked<GroundMarker>();
    v.state().bg_color = {0.501f, 0.5f, 0.5f};
    v.app.update();
    EXPECT_EQ(v.marked<GroundMarker>(), entities);
    EXPECT_EQ(v.material_of(entities[0]).base_color.r, 0.5f);

    v.state().show_ground = false;
    v.app.update();
    EXPECT_TRUE(v.marked<GroundMarker>().empty());
    v.state().show_ground = true;
    v.app.update();
    EXPECT_EQ(v.marked<GroundMarker>().size(), 3u);

    // Another model with the same triangle count still moves the ground under it.
    v.state().mesh = model_in_box({0, 0, 0}, {10, 10, 10});
    v.state().model_load_count = 1;
    v.app.update();
    v.state().mesh = model_in_box({0, 0, 50}, {10, 10, 60});
    // The load count is what marks the second box as a different model.
    v.state().model_load_count = 2;
    v.app.update();
    // The gap below a 10 mm model is 0.0005 · 10 = 0.005.
    EXPECT_NEAR(v.transform_of(v.marked<GroundMarker>()[0]).translation.z, 50.0f - 0.005f, 1e-4);
}
