#include "render_mesh/temp_pick_markers.h"

#include "app/app_state.h"
#include "platform/render/scene.h"
#include "render_mesh/camera_control.h"
#include "render_mesh/mesh_handles.h"

#include <gtest/gtest.h>

namespace {

struct MarkerApp {
    ecs::App app;
    MarkerApp() {
        app.init_asset<render::Mesh>();
        app.init_asset<render::StandardMaterial>();
        app.insert_resource(AppStateRes{});
        app.insert_resource(MeshHandles{});
        app.add_system(ecs::Stage::Update, "update_temp_pick_markers", update_temp_pick_markers);
    }
    AppStateRes& state() { return app.world().resource<AppStateRes>(); }
    std::vector<ecs::Entity> markers() { return app.world().query<TempPickMarker>(); }
    const render::Transform& transform(ecs::Entity e) { return *app.world().get<render::Transform>(e); }
};

LoadedMesh model_of_size(float side) {
    LoadedMesh mesh;
    mesh.aabb_max = {side, side, 20};
    return mesh;
}

} // namespace

TEST(TempPickMarkers, FollowTheCollectedClicks) {
    MarkerApp app;
    AppStateRes& s = app.state();
    s.camera_distance = 100.0f;
    s.circle_picks.push_back({1, 2, 3});
    app.app.update();
    ASSERT_EQ(app.markers().size(), 1u);
    EXPECT_EQ(app.transform(app.markers()[0]).translation, (render::Vec3{1, 2, 3}));

    // Another click in place of the first, seen in one frame: the mark moves with it.
    s.circle_picks = {{4, 5, 6}};
    app.app.update();
    ASSERT_EQ(app.markers().size(), 1u);
    EXPECT_EQ(app.transform(app.markers()[0]).translation, (render::Vec3{4, 5, 6}));

    s.distance_points = {{0, 0, 0}, {1, 1, 1}};
    app.app.update();
    EXPECT_EQ(app.markers().size(), 3u);
    s.circle_picks.clear();
    s.distance_points.clear();
    app.app.update();
    EXPECT_TRUE(app.markers().empty());
}

// A click on the wall of a Ø10 hole in a 200 mm plate, seen from 60 mm: the mark was sized after
// the whole model (0.012 × 200 = 2.4 mm, a ball half as wide as the hole). It is sized on screen
// now: the same few points whatever the model's size, and a small fraction of the hole.
TEST(TempPickMarkers, KeepTheirSizeOnScreenWhateverTheModelAndTheZoom) {
    MarkerApp app;
    AppStateRes& s = app.state();
    s.camera_yaw = -60.0f;
    s.camera_pitch = 55.0f;
    s.camera_distance = 60.0f;
    const Vec3 wall{105.0f, 100.0f, 10.0f};
    for (const float side : {40.0f, 200.0f, 1000.0f}) {
        s.mesh = model_of_size(side);
        s.camera_pan = Vec3{100.0f, 100.0f, 10.0f} - Vec3{side * 0.5f, side * 0.5f, 10.0f};  // pivot at the hole
        const float radius = temp_pick_marker_radius(s, wall, 800.0f);
        const float per_point = millimetres_per_point(60.0f, 800.0f);
        EXPECT_NEAR(radius, temp_pick_marker_points * per_point, 0.1f * radius) << side;
        EXPECT_LT(2.0f * radius, 0.1f * 10.0f) << side;  // under a tenth of the hole's diameter
    }

    s.circle_picks = {wall};
    app.app.update();
    ASSERT_EQ(app.markers().size(), 1u);
    const float near = app.transform(app.markers()[0]).scale.x;
    EXPECT_FLOAT_EQ(near, temp_pick_marker_radius(s, wall, 800.0f));
    // Zooming out (no new click) scales the mark with the distance, so its size on screen stays.
    s.camera_distance = 600.0f;
    app.app.update();
    ASSERT_EQ(app.markers().size(), 1u);
    const float far = app.transform(app.markers()[0]).scale.x;
    EXPECT_FLOAT_EQ(far, temp_pick_marker_radius(s, wall, 800.0f));
    EXPECT_NEAR(far / near, 10.0f, 1.0f);

    // The orthographic view spans the same height at the pivot.
    s.ortho_view = true;
    EXPECT_FLOAT_EQ(temp_pick_marker_radius(s, wall, 800.0f), temp_pick_marker_points * millimetres_per_point(600.0f, 800.0f));
}

TEST(TempPickMarkers, DrawUnlitInAColourOfTheirOwn) {
    const render::StandardMaterial m = temp_pick_marker_material();
    EXPECT_TRUE(m.unlit);
    // Not the pale grey-white of the default backgrounds and model colours.
    EXPECT_GT(m.base_color.r - m.base_color.g, 0.5f);
}
