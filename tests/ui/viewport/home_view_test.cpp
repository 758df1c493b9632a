/*
 * Checks where a camera reset or fit leaves the view state, first as plain numbers, then as pixels
 * on the screen. The early tests call reset_home_view and model_view_distance on hand-built
 * states; the last one projects the model's box through the resulting camera and requires it to
 * sit centred in the part of the window the panels leave free. A reset writes pan and distance at
 * once but hands the angles to camera_transition, so the tests read the turn's end from there.
 */
#include "ui/viewport/home_view.h"

#include "app/app_state.h"
#include "platform/render/camera.h"
#include "render_mesh/camera_control.h"
#include "render_mesh/model_bounds.h"
#include "ui/viewport/view_controls.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(HomeView, TurnsTheShortWayAndClampsThePitch) {
    struct Case {
        float yaw;
        std::optional<std::pair<float, float>> home;
        float target_yaw, target_pitch;
    };
    // The target is the turn of the home yaw nearest to the current yaw, so it may leave the ±180
    // range. From 170 to -170 is -340 degrees, or +20 the short way, giving 190; from 400 to the
    // default -60 is -460, or -100, giving 300. Pitch stops at ±89.9, just short of vertical.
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
    // The distance is 1.8 times the longest side: 40 gives 72. A 0.1 cube would give 0.18 and is
    // raised to 1, while the million-wide box keeps its 1.8e6. A box with no size or with NaN
    // bounds gets the same 500 as no model.
    for (const Case& c : {Case{{10, 40, 5}, 72.0f}, Case{{0.1f, 0.1f, 0.1f}, 1.0f}, Case{{0, 0, 0}, 500.0f},
                          Case{{1e6f, 1, 1}, 1.8e6f}, Case{{13316, 4379, 38908}, 1.8f * 38908},
                          Case{{NAN, NAN, NAN}, 500.0f}}) {
        state.mesh.emplace();
        state.mesh->aabb_max = c.max;
        EXPECT_FLOAT_EQ(model_view_distance(state), c.distance) << c.max.x;
        // No case expects this value, so a reset that left the distance alone would fail.
        state.camera_distance = 0.3f;
        reset_home_view(state);
        EXPECT_FLOAT_EQ(state.camera_distance, c.distance);
    }
}

namespace {

// Where the renderer draws a world point with the camera the state gives.
std::optional<render::Vec2> drawn_at(const AppStateRes& state, const FreeViewport& view, Vec3 point) {
    const auto model = model_bounds(state);
    const render::Projection projection =
        projection_update(render::PerspectiveProjection{}, state, model).value_or(render::PerspectiveProjection{});
    // The full window size makes the result window pixels, directly comparable with the edges in
    // FreeViewport.
    return render::world_to_viewport(projection, camera_transform(camera_pose(state, model)),
                                     {view.window_width, view.window_height}, to_render(point));
}

} // namespace

TEST(HomeView, FitAndHomeFrameTheModelInsideTheFreeViewport) {
    struct Case {
        const char* name;
        Vec3 min, max;
        float yaw, pitch;
        bool ortho;
        bool home;  // the home view instead of "Sığdır"
    };
    const Case cases[] = {
        {"plate, home view", {0, 0, 0}, {200, 120, 20}, 0, 0, false, true},
        {"tall pin, fit from the front", {-5, -5, 0}, {5, 5, 150}, -90, 0, false, false},
        {"cube, fit from above at an angle", {10, 10, 10}, {60, 60, 60}, 30, 70, false, false},
        {"long bar, fit in orthographic", {-400, -10, -10}, {400, 10, 10}, -45, 22, true, false},
    };
    // The default window: top bar, left panel and console take their share.
    const FreeViewport free{360, 52, 1280, 690, 1280, 800};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes state;
        state.mesh.emplace();
        state.mesh->aabb_min = c.min;
        state.mesh->aabb_max = c.max;
        state.ortho_view = c.ortho;
        state.camera_yaw = c.yaw;
        state.camera_pitch = c.pitch;
        state.camera_distance = 9000.0f;
        state.camera_pan = {50, -20, 7};
        state.free_viewport = free;  // as the GUI pass reports it every frame
        if (c.home) {
            reset_home_view(state, free);
            // The reset only starts the turn, so the end angles are set by hand before anything is
            // projected.
            state.camera_yaw = state.camera_transition->to_yaw;  // where the turn ends
            state.camera_pitch = state.camera_transition->to_pitch;
        } else {
            fit_model_view(state, free);
        }
        const auto centre = drawn_at(state, free, (c.min + c.max) * 0.5f);
        ASSERT_TRUE(centre.has_value());
        // The free rectangle's centre is (820, 371), not the window's (640, 400), so a camera
        // aimed straight at the model's centre would fail here.
        EXPECT_NEAR(centre->x, 0.5f * (free.left + free.right), 0.5f);
        EXPECT_NEAR(centre->y, 0.5f * (free.top + free.bottom), 0.5f);
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (int corner = 0; corner < 8; ++corner) {
            // Bits 0, 1 and 2 of the corner number choose the max side in x, y and z: corner 5 is
            // max x, min y, max z. A box is convex, so its eight corners bound its whole outline
            // on screen.
            const Vec3 p{corner & 1 ? c.max.x : c.min.x, corner & 2 ? c.max.y : c.min.y, corner & 4 ? c.max.z : c.min.z};
            const auto at = drawn_at(state, free, p);
            ASSERT_TRUE(at.has_value());
            left = std::min(left, at->x), right = std::max(right, at->x);
            top = std::min(top, at->y), bottom = std::max(bottom, at->y);
        }
        EXPECT_GE(left, free.left);
        EXPECT_LE(right, free.right);
        EXPECT_GE(top, free.top);
        EXPECT_LE(bottom, free.bottom);
        // Framed, not lost in the middle: the model spans a good part of the free rectangle.
        EXPECT_GT(std::max(right - left, bottom - top), 0.45f * (free.bottom - free.top));
    }
}
