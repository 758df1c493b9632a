/*
 * Checks the markers, arrows and toolpath drawn for probe points, and the small geometry helpers
 * for cones, segment keys and rotations. Scene runs update_point_render in an app with a model
 * already present; a test changes points or settings in the shared state, updates, and counts
 * entities by marker type. The system rebuilds when its stored key no longer matches the state, so
 * some steps overwrite points_key_count in MeshHandles to force that.
 */
#include "render_mesh/point_scene.h"

#include "app/app_state.h"
#include "platform/render/scene.h"
#include "render_mesh/mesh_handles.h"

#include <gtest/gtest.h>

namespace {

LoadedMesh box_100() {
    LoadedMesh m;
    m.triangles = {Triangle{Vec3{0, 0, 0}, Vec3{100, 0, 0}, Vec3{0, 100, 20}}};
    m.face_normals = {{0, 0, 1}};
    m.aabb_min = {0, 0, 0};
    m.aabb_max = {100, 100, 20};
    return m;
}

ProbePoint top_point(std::uint64_t id, float x) {
    ProbePoint p;
    p.id = id;
    p.pos = {x, 50, 20};
    p.normal = {0, 0, 1};
    p.dir_mode = "-Z";
    p.hole_ring = false;
    return p;
}

struct Scene {
    ecs::App app;
    Scene() {
        app.init_asset<render::Mesh>();
        app.init_asset<render::StandardMaterial>();
        app.insert_resource(AppStateRes{});
        app.insert_resource(MeshHandles{});
        app.add_system(ecs::Stage::Update, "update_point_render", update_point_render);
        // Points are drawn only while there is a model, so the scene starts with one.
        state().mesh = box_100();
        state().toolpath_detailed = true;
        state().toolpath_width = 0.3f;
        state().toolpath_color = {0.91f, 0.64f, 0.24f};
    }
    AppStateRes& state() { return app.world().resource<AppStateRes>(); }
    template <typename M>
    std::size_t count() { return app.world().query<M>().size(); }
    render::Transform transform_of_first_marker() { return *app.world().get<render::Transform>(app.world().query<ProbeMarker>().front()); }
};

} // namespace

TEST(PointScene, MarkersDotsAndArrowsAreSizedFromTheModel) {
    Scene s;
    s.state().points = {top_point(0, 10)};
    s.app.update();
    EXPECT_EQ(s.count<ProbeMarker>(), 2u);  // marker and touch dot
    EXPECT_EQ(s.count<ArrowMarker>(), 2u);  // shaft and head
    // S = 8 for a 100 mm model, marker radius 0.18 × S = 1.44, lifted along +Z above the touch point.
    EXPECT_NEAR(s.transform_of_first_marker().translation.z, 20.0f + 1.44f, 1e-4);

    s.state().ball_radius = 1.5f;
    s.state().toolpath_detailed = false;
    // No point list has this count, so the stored key cannot match and the next update rebuilds
    // with the new settings.
    s.app.world().resource<MeshHandles>().points_key_count = ~std::uint64_t{0};
    s.app.update();
    EXPECT_EQ(s.count<ProbeMarker>(), 1u);
    EXPECT_EQ(s.count<ArrowMarker>(), 0u);
    // A ball radius that is set replaces the size taken from the model: 20 + 1.5 = 21.5, so the
    // ball rests on the surface.
    EXPECT_NEAR(s.transform_of_first_marker().translation.z, 21.5f, 1e-4);

    s.app.update();  // key unchanged: nothing rebuilt
    EXPECT_EQ(s.count<ProbeMarker>(), 1u);

    s.state().mesh.reset();
    s.state().point_revision += 1;
    s.app.update();
    EXPECT_EQ(s.count<ProbeMarker>(), 0u);  // no model, no markers
}

TEST(PointScene, ToolpathJoinsPointsAndSkipsRepeatedSegments) {
    Scene s;
    s.state().points = {top_point(0, 10), top_point(1, 60)};
    s.app.update();
    const std::size_t detailed = s.count<ToolpathMarker>();
    EXPECT_GT(detailed, 4u);
    s.state().toolpath_detailed = false;
    s.app.world().resource<MeshHandles>().points_key_count = ~std::uint64_t{0};
    s.app.update();
    const std::size_t simple = s.count<ToolpathMarker>();
    EXPECT_GT(simple, 0u);
    EXPECT_LT(simple, detailed);  // no dashes, no arrowheads

    // No forced key is needed here, because going from two points to one changes the count.
    s.state().points = {top_point(0, 10)};
    s.app.update();
    EXPECT_EQ(s.count<ToolpathMarker>(), 0u);  // one point: no path
}

TEST(PointScene, ShapesAndKeys) {
    const render::Mesh cone = unit_cone_mesh();
    EXPECT_EQ(cone.positions.size(), 21u);
    EXPECT_EQ(cone.indices->size(), 18u * 3u);
    // Swapped ends give the same key, so a segment travelled in both directions is recognised as a
    // repeat. The next check shows that a shift of 0.0004 is lost in the key as well.
    EXPECT_EQ(segment_key({1, 2, 3}, {4, 5, 6}), segment_key({4, 5, 6}, {1, 2, 3}));
    EXPECT_EQ(segment_key({0.0004f, 0, 0}, {1, 1, 1}), segment_key({0, 0, 0}, {1, 1, 1}));
    // For the direction opposite to Y the cross product with Y is zero and yields no rotation
    // axis, so this case needs a fixed answer, a half turn about Z.
    EXPECT_EQ(shortest_arc_from_y({0, -1, 0}), (render::Quat{0, 0, -1, 0}));
    const render::Vec3 turned = render::rotate(shortest_arc_from_y({1, 0, 0}), {0, 1, 0});
    EXPECT_NEAR(turned.x, 1.0f, 1e-6);
    EXPECT_NEAR(turned.y, 0.0f, 1e-6);
}
