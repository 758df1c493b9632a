#include "ui/viewport/home_view.h"

#include "app/app_state.h"

#include <gtest/gtest.h>

TEST(HomeView, TurnsTheShortWayAndClampsThePitch) {
    struct Case {
        float yaw;
        std::optional<std::pair<float, float>> home;
        float target_yaw, target_pitch;
    };
    const Case cases[] = {
        {-45.0f, std::nullopt, -60.0f, 22.0f},
        {170.0f, std::make_pair(-170.0f, 10.0f), 190.0f, 10.0f},
        {400.0f, std::nullopt, 300.0f, 22.0f},
        {0.0f, std::make_pair(0.0f, 95.0f), 0.0f, 89.9f},
        {0.0f, std::make_pair(0.0f, -120.0f), 0.0f, -89.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        AppStateRes state;
        state.camera_yaw = c.yaw;
        state.home_view = c.home;
        state.camera_pan = {5, 5, 5};
        state.camera_distance = 77.0f;
        reset_home_view(state);
        ASSERT_TRUE(state.camera_transition.has_value());
        EXPECT_FLOAT_EQ(state.camera_transition->to_yaw, c.target_yaw);
        EXPECT_FLOAT_EQ(state.camera_transition->to_pitch, c.target_pitch);
        EXPECT_FLOAT_EQ(state.camera_transition->progress, 0.0f);
        EXPECT_EQ(state.camera_pan, (Vec3{0, 0, 0}));
        EXPECT_FLOAT_EQ(state.camera_distance, 500.0f);  // no model: the start view's distance
    }
}

TEST(HomeView, DistanceShowsTheModelWithinTheZoomLimits) {
    AppStateRes state;
    EXPECT_FLOAT_EQ(model_view_distance(state), 500.0f);
    struct Case {
        Vec3 max;
        float distance;
    };
    for (const Case& c : {Case{{10, 40, 5}, 72.0f}, Case{{0.1f, 0.1f, 0.1f}, 1.0f}, Case{{0, 0, 0}, 500.0f},
                          Case{{1e6f, 1, 1}, 50000.0f}, Case{{NAN, NAN, NAN}, 500.0f}}) {
        state.mesh.emplace();
        state.mesh->aabb_max = c.max;
        EXPECT_FLOAT_EQ(model_view_distance(state), c.distance) << c.max.x;
        state.camera_distance = 0.3f;
        reset_home_view(state);
        EXPECT_FLOAT_EQ(state.camera_distance, c.distance);
    }
}
