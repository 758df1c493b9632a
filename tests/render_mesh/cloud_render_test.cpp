/*
 * Checks how a scanned point cloud is coloured, thinned and built into one mesh of small
 * tetrahedra, and when that mesh is rebuilt. The colour, stride, size and mesh functions are
 * called directly with numbers. The last test runs update_cloud_render in an app through Viewport:
 * it changes the shared state, updates, and compares the marked entities, where a different entity
 * means a rebuild.
 */
#include "render_mesh/cloud_render.h"

#include "tests/render_mesh/scene_fixture.h"

#include <gtest/gtest.h>

namespace {

const render::Vec4 grey{0.55f, 0.57f, 0.6f, 1.0f}, green{0.15f, 0.75f, 0.3f, 1.0f}, amber{0.95f, 0.75f, 0.1f, 1.0f},
    red{0.9f, 0.15f, 0.15f, 1.0f}, blue{0.15f, 0.35f, 0.95f, 1.0f};

struct Viewport : SceneSystemApp {
    Viewport() : SceneSystemApp("update_cloud_render", update_cloud_render) {
        PointCloud cloud;
        cloud.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
        // One distance fewer than there are points, so the third point has none and must come out
        // grey.
        cloud.deviations = {0.01f, 0.2f};
        state().point_cloud = cloud;
        state().cloud_visible = true;
    }
    std::vector<ecs::Entity> cloud() { return marked<CloudMarker>(); }
    const render::Mesh& mesh() { return mesh_of(cloud().front()); }
};

} // namespace

TEST(CloudRender, ColoursByDistanceAgainstTheToleranceBands) {
    // Zeros count as unset and give a tolerance of 0.05 with a warning share of 0.7, so green ends
    // at 0.7 · 0.05 = 0.035. That makes −0.04 and ±0.05 amber; past the tolerance the sign decides
    // between red and blue.
    const CloudBands bands = cloud_bands(0.0f, 0.0f);  // 0.05 and 0.7
    struct Case {
        std::optional<float> d;
        render::Vec4 colour;
    };
    const Case cases[] = {{std::nullopt, grey}, {0.03f, green}, {-0.04f, amber}, {0.06f, red}, {-0.06f, blue},
                          {0.05f, amber},       {-0.05f, amber}, {0.0f, green}};
    for (const Case& c : cases) EXPECT_EQ(cloud_point_color(c.d, bands), c.colour) << (c.d ? *c.d : -999.0f);
    // Exactly at the warning limit is still green.
    const CloudBands exact = cloud_bands(0.5f, 0.5f);
    EXPECT_EQ(cloud_point_color(0.25f, exact), green);
    EXPECT_EQ(cloud_point_color(0.5f, exact), amber);
}

TEST(CloudRender, ThinsLargeScansToAQuarterMillionPoints) {
    EXPECT_EQ(cloud_stride(0), 1u);
    EXPECT_EQ(cloud_stride(250'000), 1u);
    EXPECT_EQ(cloud_stride(250'001), 2u);
    EXPECT_EQ(cloud_stride(3'000'000), 12u);
    std::vector<Vec3> points(250'001);
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = {static_cast<float>(i), 0, 0};
    const render::Mesh mesh = cloud_mesh(points, {}, cloud_bands(0, 0), 0.15f);
    // A stride of 2 over indices 0 to 250 000 keeps 125 001 points. Each takes 12 vertices, four
    // faces with three corners of their own.
    EXPECT_EQ(mesh.positions.size(), 12u * 125'001u);
    EXPECT_FLOAT_EQ(mesh.positions[12].x, 2.0f);  // the second drawn point is index 2
    EXPECT_EQ(mesh.colors.back(), grey);
    EXPECT_TRUE(mesh.render_world_only);
}

TEST(CloudRender, TetrahedronFacesPointOutwardsAtTheMarkerSize) {
    EXPECT_FLOAT_EQ(cloud_marker_size(nullptr), 0.15f);
    LoadedMesh model;
    model.aabb_max = {200, 10, 10};
    EXPECT_FLOAT_EQ(cloud_marker_size(&model), 0.3f);
    model.aabb_max = {0.5f, 0.5f, 0.5f};
    // The size is 0.0015 of the longest side, so 200 gives 0.3, but this 0.5 mm model is treated
    // as if it were 1 mm long.
    EXPECT_FLOAT_EQ(cloud_marker_size(&model), 0.0015f);

    const std::vector<Vec3> one{{10, 20, 30}};
    const render::Mesh mesh = cloud_mesh(one, {}, cloud_bands(0, 0), 2.0f);
    ASSERT_EQ(mesh.positions.size(), 12u);
    EXPECT_EQ(mesh.positions[0], (render::Vec3{10, 20, 32}));  // top corner
    // One corner lies at +size and three at −0.33 · size, so the centroid is a quarter of their
    // sum above the point, here at z = 30.005.
    const render::Vec3 centroid{10, 20, 30.0f + 2.0f * (1.0f - 3 * 0.33f) / 4};
    for (std::size_t f = 0; f < 4; ++f) {
        const render::Vec3 face_centre = (mesh.positions[3 * f] + mesh.positions[3 * f + 1] + mesh.positions[3 * f + 2]) * (1.0f / 3);
        EXPECT_GT(render::dot(mesh.normals[3 * f], face_centre - centroid), 0.0f) << f;
        EXPECT_NEAR(render::length(mesh.normals[3 * f]), 1.0f, 1e-5);
    }
}

TEST(CloudRender, RebuildsOnItsKeyAndShowsOnlyAVisibleScan) {
    Viewport v;
    v.app.update();
    ASSERT_EQ(v.cloud().size(), 1u);
    ASSERT_EQ(v.mesh().colors.size(), 36u);
    EXPECT_EQ(v.mesh().colors[0], green);
    EXPECT_EQ(v.mesh().colors[12], red);
    EXPECT_EQ(v.mesh().colors[24], grey);  // beyond the distance list

    const auto first = v.cloud();
    v.state().result_tolerance = 0.050004f;  // still 5000
    v.app.update();
    EXPECT_EQ(v.cloud(), first);
    // The warning limit becomes 0.7 · 0.25 = 0.175, and the distance 0.2 lies between it and the
    // tolerance.
    v.state().result_tolerance = 0.25f;  // the second point now lies in the warning band
    v.app.update();
    EXPECT_NE(v.cloud(), first);
    EXPECT_EQ(v.mesh().colors[12], amber);

    v.state().cloud_visible = false;
    v.app.update();
    EXPECT_TRUE(v.cloud().empty());
    v.state().cloud_visible = true;
    v.app.update();
    EXPECT_EQ(v.cloud().size(), 1u);
    v.state().point_cloud.reset();
    v.state().cloud_revision += 1;
    v.app.update();
    EXPECT_TRUE(v.cloud().empty());
}
