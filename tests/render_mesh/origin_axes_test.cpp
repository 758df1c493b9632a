/*
 * Checks the three rods that mark the zero point: their size, their placement along the world
 * axes, and when update_origin_axes builds them anew. Sizes and material come from plain
 * functions. The other tests set the state, update the app and read transforms and meshes of the
 * OriginAxisMarker entities, which are expected in the order X, Y, Z.
 */
#include "render_mesh/origin_axes.h"

#include "tests/render_mesh/scene_fixture.h"

#include <gtest/gtest.h>

namespace {

// The X side is the longest, so `size` is the length that the axis sizes are derived from.
LoadedMesh cube(float size) { return model_in_box({0, 0, 0}, {size, size / 2, size / 4}); }

struct Viewport : SceneSystemApp {
    Viewport() : SceneSystemApp("update_origin_axes", update_origin_axes) {}
    std::vector<ecs::Entity> axes() { return marked<OriginAxisMarker>(); }
};

} // namespace

TEST(OriginAxes, SizesFollowTheModel) {
    EXPECT_FLOAT_EQ(origin_axis_sizes(nullptr).half_length, 300.0f);
    EXPECT_FLOAT_EQ(origin_axis_sizes(nullptr).radius, 0.12f);
    const LoadedMesh big = cube(200), small = cube(10);
    // Half length is 3 times and radius 0.0012 times the longest side, so 200 gives 600 and 0.24.
    // Without a model the results equal those for a side of 100.
    EXPECT_FLOAT_EQ(origin_axis_sizes(&big).half_length, 600.0f);
    EXPECT_FLOAT_EQ(origin_axis_sizes(&big).radius, 0.24f);
    EXPECT_FLOAT_EQ(origin_axis_sizes(&small).half_length, 30.0f);
    EXPECT_FLOAT_EQ(origin_axis_sizes(&small).radius, 0.02f);  // 0.012 is below the minimum
    const render::StandardMaterial x = origin_axis_material(0);
    EXPECT_TRUE(x.unlit);
    EXPECT_NEAR(x.emissive.r, 0.6f * render::srgb_to_linear(0.9f), 1e-6);
}

TEST(OriginAxes, RodsRunThroughTheZeroPointAlongTheWorldAxes) {
    Viewport v;
    v.app.update();
    EXPECT_TRUE(v.axes().empty());  // switched off

    v.state().show_origin_axes = true;
    v.state().wcs_origin = {5, 6, 7};
    v.state().wcs_rz = 30;  // the rotation is not applied
    v.app.update();
    const auto axes = v.axes();
    ASSERT_EQ(axes.size(), 3u);
    const render::Vec3 expected_ends[3] = {{305, 6, 7}, {5, 306, 7}, {5, 6, 307}};
    for (int i = 0; i < 3; ++i) {
        const render::Transform t = v.transform_of(axes[static_cast<std::size_t>(i)]);
        const auto bounds = render::mesh_bounds(v.mesh_of(axes[static_cast<std::size_t>(i)]));
        ASSERT_TRUE(bounds);
        EXPECT_NEAR(bounds->max.y, 300.0f, 1e-3);
        // The rod mesh runs along its local Y axis, so its far end is (0, 300, 0) turned by the
        // entity's rotation and then moved to the zero point.
        const render::Vec3 end = t.translation + render::rotate(t.rotation, {0, bounds->max.y, 0});
        EXPECT_NEAR(end.x, expected_ends[i].x, 1e-3);
        EXPECT_NEAR(end.y, expected_ends[i].y, 1e-3);
        EXPECT_NEAR(end.z, expected_ends[i].z, 1e-3);
    }
}

TEST(OriginAxes, RebuildsOnHundredthsOfTheZeroPointNotOnTheModel) {
    Viewport v;
    v.state().show_origin_axes = true;
    v.app.update();
    const auto first = v.axes();
    v.state().wcs_origin = {0, 0, 0.005f};  // 0.5 truncates to 0
    v.state().mesh = cube(10);               // a model alone keeps the length
    v.app.update();
    EXPECT_EQ(v.axes(), first);
    // Now 0.5 · 100 = 50 differs from the stored 0, so the rods are rebuilt and pick up the length
    // 3 · 10 = 30 of the model set earlier.
    v.state().wcs_origin = {0, 0, 0.5f};
    v.app.update();
    const auto moved = v.axes();
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_NE(moved, first);
    EXPECT_NEAR(render::mesh_bounds(v.mesh_of(moved[0]))->max.y, 30.0f, 1e-4);  // the model's length now
    EXPECT_FLOAT_EQ(v.transform_of(moved[0]).translation.z, 0.5f);
    v.state().show_origin_axes = false;
    v.app.update();
    EXPECT_TRUE(v.axes().empty());
}
