#include "render_mesh/temp_pick_markers.h"

#include "app/app_state.h"
#include "platform/render/scene.h"
#include "render_mesh/mesh_handles.h"

#include <gtest/gtest.h>

TEST(TempPickMarkers, FollowTheCollectedClicksAndScaleWithTheModel) {
    ecs::App app;
    app.init_asset<render::Mesh>();
    app.init_asset<render::StandardMaterial>();
    app.insert_resource(AppStateRes{});
    app.insert_resource(MeshHandles{});
    app.add_system(ecs::Stage::Update, "update_temp_pick_markers", update_temp_pick_markers);
    auto& s = app.world().resource<AppStateRes>();
    const auto markers = [&] { return app.world().query<TempPickMarker>().size(); };

    EXPECT_EQ(temp_pick_marker_radius(s), 1.5f);
    s.circle_picks.push_back({1, 2, 3});
    app.update();
    ASSERT_EQ(markers(), 1u);
    EXPECT_EQ(app.world().get<render::Transform>(app.world().query<TempPickMarker>()[0])->translation, (render::Vec3{1, 2, 3}));

    s.distance_points = {{0, 0, 0}, {1, 1, 1}};
    app.update();
    EXPECT_EQ(markers(), 3u);
    s.circle_picks.clear();
    s.distance_points.clear();
    app.update();
    EXPECT_EQ(markers(), 0u);

    LoadedMesh small;
    small.aabb_max = {10, 5, 5};
    s.mesh = small;
    EXPECT_FLOAT_EQ(temp_pick_marker_radius(s), 0.3f);
    s.mesh->aabb_max = {1000, 5, 5};
    EXPECT_FLOAT_EQ(temp_pick_marker_radius(s), 12.0f);
}
