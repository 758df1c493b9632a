/*
 * Feeds synthetic mouse input to the camera code and checks the state, pose and projection that
 * come out. A test fills an AppStateRes through `placed`, describes one frame of input through
 * `drag` or a plain CameraInput, and passes both to update_camera_state, which edits the state in
 * place. camera_pose, camera_transform and projection_update turn that state into what the
 * renderer needs, and `drawn_at` chains them to find where a world point lands in the window.
 * State carries over between updates, so later expectations in a test build on earlier ones.
 */
#include "render_mesh/camera_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

CameraInput drag(float dx, float dy, bool left, bool middle, bool right) {
    CameraInput input;
    input.motion_dx = dx;
    input.motion_dy = dy;
    input.left_held = left;
    input.middle_held = middle;
    input.right_held = right;
    return input;
}

AppStateRes placed(float yaw, float pitch, float distance) {
    AppStateRes state;
    state.camera_yaw = yaw;
    state.camera_pitch = pitch;
    state.camera_distance = distance;
    return state;
}

// The longest side is 120, along X. The centre, which is the pivot as long as there is no pan, is
// (0, 0, 15).
const ModelBox box_120{{-60.0f, -10.0f, 0.0f}, {60.0f, 10.0f, 30.0f}};

} // namespace

// A distance below 0.5 counts as not set and is replaced on the next update: by twice the model's
// longest side (2 · 120 = 240), or by 500 when there is no model or its box has no size. The value
// 0.5 itself must be kept, because it is also the lower zoom limit and a camera zoomed fully in
// would otherwise jump back out.
TEST(CameraControl, UnsetDistanceFitsTheModelOrDefaults) {
    struct Case {
        const char* name;
        float distance;
        std::optional<ModelBox> model;
        float expected;
    };
    const Case cases[] = {
        {"first frame without a model", 0.0f, std::nullopt, 500.0f},
        {"first frame with a 120 mm model", 0.0f, box_120, 240.0f},
        {"0.3 is unset, not clamped to 0.5", 0.3f, std::nullopt, 500.0f},
        {"0.5 is a distance", 0.5f, std::nullopt, 0.5f},
        {"a model of no size keeps the eye off the pivot", 0.0f, ModelBox{{1, 1, 1}, {1, 1, 1}}, 500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes state = placed(0, 0, c.distance);
        update_camera_state(state, c.model, {});
        EXPECT_FLOAT_EQ(state.camera_distance, c.expected);
    }
}

// The table fixes which input wins. Right orbits even in drag mode 2. Left acts only in the Orbit
// pick mode, where nav 0, 1 and 2 give orbit, pan and zoom. Middle held together with left turns
// the orbit into a pan but does not override zoom.
TEST(CameraControl, ButtonsAndModesChooseOrbitPanOrZoom) {
    enum class Effect { None, Orbit, Pan, Zoom };
    struct Case {
        const char* name;
        PickMode mode;
        std::uint8_t nav;
        bool left, middle, right;
        Effect expected;
    };
    const Case cases[] = {
        {"left in ORBIT orbits", PickMode::Orbit, 0, true, false, false, Effect::Orbit},
        {"left in ORBIT with pan mode pans", PickMode::Orbit, 1, true, false, false, Effect::Pan},
        {"left in ORBIT with zoom mode zooms", PickMode::Orbit, 2, true, false, false, Effect::Zoom},
        {"left and middle in ORBIT pan", PickMode::Orbit, 0, true, true, false, Effect::Pan},
        {"zoom mode wins over a held middle", PickMode::Orbit, 2, true, true, false, Effect::Zoom},
        {"left in another mode does nothing", PickMode::Point, 0, true, false, false, Effect::None},
        {"middle pans in any mode", PickMode::Grid, 0, false, true, false, Effect::Pan},
        {"right orbits in any mode", PickMode::Width, 2, false, false, true, Effect::Orbit},
        {"no button, no drag", PickMode::Orbit, 0, false, false, false, Effect::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes state = placed(10, 5, 200);
        state.pick_mode = c.mode;
        state.nav_drag_mode = c.nav;
        update_camera_state(state, std::nullopt, drag(10, 20, c.left, c.middle, c.right));
        const bool orbited = state.camera_yaw != 10.0f || state.camera_pitch != 5.0f;
        const bool panned = state.camera_pan != Vec3{};
        const bool zoomed = state.camera_distance != 200.0f;
        EXPECT_EQ(orbited, c.expected == Effect::Orbit);
        EXPECT_EQ(panned, c.expected == Effect::Pan);
        EXPECT_EQ(zoomed, c.expected == Effect::Zoom);
    }
}

// Yaw changes by −0.4° per point of horizontal motion and pitch by 0.3° per point of vertical
// motion, so a drag of (10, 20) gives −4 and 6.
TEST(CameraControl, OrbitTurnsByTheDragAndStopsPitchAtTheLimits) {
    AppStateRes state = placed(0, 0, 100);
    update_camera_state(state, std::nullopt, drag(10, 20, false, false, true));
    EXPECT_FLOAT_EQ(state.camera_yaw, -4.0f);   // dragging right turns clockwise seen from above
    EXPECT_FLOAT_EQ(state.camera_pitch, 6.0f);  // dragging down raises the eye
    // Each drag adds 40° of yaw and up to 30° of pitch. Yaw ends near −4 + 100 · 40 = 3996, while
    // pitch goes 6, 36, 66 and then stays at 89.
    for (int i = 0; i < 100; ++i) update_camera_state(state, std::nullopt, drag(-100, 100, false, false, true));
    EXPECT_FLOAT_EQ(state.camera_pitch, 89.0f);
    EXPECT_GT(state.camera_yaw, 3000.0f);  // never wrapped
    for (int i = 0; i < 100; ++i) update_camera_state(state, std::nullopt, drag(0, -100, false, false, true));
    EXPECT_FLOAT_EQ(state.camera_pitch, -89.0f);
}

namespace {

// Where the renderer draws a world point with the camera the state gives (window of `size` points).
std::optional<render::Vec2> drawn_at(const AppStateRes& state, const std::optional<ModelBox>& model, render::Vec2 size, Vec3 point) {
    // projection_update returns nothing when the projection it is given already fits the state, so
    // an empty result means the default perspective passed in is the one to draw with.
    const render::Projection projection =
        projection_update(render::PerspectiveProjection{}, state, model).value_or(render::PerspectiveProjection{});
    return render::world_to_viewport(projection, camera_transform(camera_pose(state, model)), size, to_render(point));
}

} // namespace

TEST(CameraControl, PanKeepsThePointUnderThePointerAtThePivotsDepth) {
    struct Case {
        const char* name;
        float yaw, pitch, distance;
        bool ortho;
        render::Vec2 window;
        float dx, dy;
    };
    const Case cases[] = {
        {"front, default window", -90, 0, 300, false, {1280, 800}, 40, -25},
        {"oblique, tall window", -45, 22, 180, false, {1280, 1080}, -17, 33},
        {"from below, orthographic", 120, -50, 750, true, {1280, 800}, 60, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes state = placed(c.yaw, c.pitch, c.distance);
        state.ortho_view = c.ortho;
        const Vec3 centre = box_centre(box_120);  // the pivot before the drag
        const auto before = drawn_at(state, box_120, c.window, centre);
        ASSERT_TRUE(before.has_value());
        CameraInput input = drag(c.dx, c.dy, false, true, false);
        // Must be the same height that `drawn_at` uses. The pan scale depends on it, so another
        // value would move the point by more or less than the pointer.
        input.window_height = c.window.y;
        update_camera_state(state, box_120, input);
        const auto after = drawn_at(state, box_120, c.window, centre);
        ASSERT_TRUE(after.has_value());
        EXPECT_NEAR(after->x - before->x, c.dx, 0.02f);
        EXPECT_NEAR(after->y - before->y, c.dy, 0.02f);
    }
}

TEST(CameraControl, ZoomDragAndWheelScaleTheDistanceWithinLimits) {
    AppStateRes state = placed(0, 0, 100);
    state.nav_drag_mode = 2;
    // Only the vertical motion counts, with 0.006 per point in the exponent: 100 · exp(0.006 ·
    // 100) is about 182.2, and the horizontal 50 adds nothing.
    update_camera_state(state, std::nullopt, drag(50, 100, true, false, false));
    EXPECT_NEAR(state.camera_distance, 100.0f * std::exp(0.6f), 1e-3f);

    state.camera_distance = 100;
    CameraInput wheel;
    // Each step of 1 multiplies the distance by 0.85, so ten of them in one update give 100 ·
    // 0.85¹⁰ ≈ 19.687.
    wheel.wheel_steps.assign(10, 1.0f);
    update_camera_state(state, std::nullopt, wheel);
    EXPECT_NEAR(state.camera_distance, 19.687f, 0.01f);

    wheel.wheel_steps = {0.0f};  // a purely horizontal scroll zooms out
    update_camera_state(state, std::nullopt, wheel);
    // A step of zero takes the zoom-out factor 1.18, giving about 23.23. The two factors are not
    // exact inverses: 0.85 · 1.18 = 1.003.
    EXPECT_NEAR(state.camera_distance, 19.687f * 1.18f, 0.01f);

    wheel.wheel_steps.assign(200, -3.0f);
    update_camera_state(state, std::nullopt, wheel);
    EXPECT_FLOAT_EQ(state.camera_distance, 50000.0f);
    wheel.wheel_steps.assign(200, 3.0f);
    update_camera_state(state, std::nullopt, wheel);
    EXPECT_FLOAT_EQ(state.camera_distance, 0.5f);
}

TEST(CameraControl, PointerOverGuiIgnoresDragAndWheel) {
    AppStateRes state = placed(0, 0, 100);
    CameraInput input = drag(30, 30, false, true, true);
    input.wheel_steps = {1.0f, 1.0f};
    input.pointer_over_gui = true;
    update_camera_state(state, std::nullopt, input);
    EXPECT_FLOAT_EQ(state.camera_yaw, 0.0f);
    EXPECT_EQ(state.camera_pan, Vec3{});
    EXPECT_FLOAT_EQ(state.camera_distance, 100.0f);
}

TEST(CameraControl, TransitionEasesOverItsTimeAndAnOrbitDragStopsIt) {
    AppStateRes state = placed(0, 0, 100);
    state.camera_transition = CameraTransition{0, 0, 90, 30, 0};
    CameraInput half;
    // A transition takes 0.35 s, so 0.175 s brings progress to 0.5, where smoothstep gives 3 ·
    // 0.25 − 2 · 0.125 = 0.5 and both angles are halfway.
    half.delta_seconds = 0.175f;
    update_camera_state(state, std::nullopt, half);
    EXPECT_NEAR(state.camera_yaw, 45.0f, 1e-3f);  // smoothstep of one half is one half
    EXPECT_NEAR(state.camera_pitch, 15.0f, 1e-3f);
    ASSERT_TRUE(state.camera_transition);
    EXPECT_NEAR(state.camera_transition->progress, 0.5f, 1e-6f);
    update_camera_state(state, std::nullopt, half);
    EXPECT_FALSE(state.camera_transition);
    EXPECT_FLOAT_EQ(state.camera_yaw, 90.0f);

    for (const bool orbit_drag : {false, true}) {
        SCOPED_TRACE(orbit_drag ? "orbit drag" : "pan and zoom");
        state.camera_transition = CameraTransition{0, 0, 90, 30, 0};
        // With left held, mode 0 makes the drag an orbit and mode 2 a zoom. An orbit writes the
        // same yaw and pitch as the transition, so it has to end it; zoom and wheel change the
        // distance and let the transition run on.
        state.nav_drag_mode = orbit_drag ? 0 : 2;
        CameraInput input = drag(5, 5, true, false, false);
        input.delta_seconds = 0.01f;
        input.wheel_steps = {1.0f};
        update_camera_state(state, std::nullopt, input);
        EXPECT_EQ(state.camera_transition.has_value(), !orbit_drag);
    }
}

TEST(CameraControl, CameraLooksAtThePivotFromAnyYawAndSteepPitch) {
    for (const float yaw : {-45.0f, 0.0f, 1000.0f}) {
        for (const float pitch : {22.0f, 89.9f, -89.9f}) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << " pitch " << pitch);
            AppStateRes state = placed(yaw, pitch, 300);
            state.camera_pan = {5, -7, 2};
            const CameraPose pose = camera_pose(state, box_120);
            EXPECT_NEAR(length(pose.eye - pose.pivot), 300.0f, 1e-2f);
            // The pivot is the box centre plus the pan, here (5, −7, 17). The eye is placed
            // relative to it, so a pan moves both and keeps the distance.
            EXPECT_EQ(pose.pivot, (Vec3{0, 0, 15} + Vec3{5, -7, 2}));
            const render::Transform transform = camera_transform(pose);
            const auto centre = render::world_to_viewport(render::PerspectiveProjection{}, transform, {800, 600}, to_render(pose.pivot));
            ASSERT_TRUE(centre);
            EXPECT_NEAR(centre->x, 400.0f, 0.01f);
            EXPECT_NEAR(centre->y, 300.0f, 0.01f);
            // World +Z points up the screen unless looking straight along it.
            const auto above = render::world_to_viewport(render::PerspectiveProjection{}, transform, {800, 600}, to_render(pose.pivot + Vec3{0, 0, 1}));
            ASSERT_TRUE(above);
            EXPECT_LT(above->y, 300.0f);
        }
    }
    // yaw 1000° is yaw 280°.
    const CameraPose a = camera_pose(placed(1000, 10, 100), std::nullopt), b = camera_pose(placed(280, 10, 100), std::nullopt);
    EXPECT_NEAR(length(a.eye - b.eye), 0.0f, 1e-3f);
}

TEST(CameraControl, OrthographicProjectionMatchesThePerspectiveAtThePivotAndIsWrittenOnlyOnChange) {
    AppStateRes state = placed(0, 0, 1000);
    state.ortho_view = true;
    const auto wanted = projection_update(render::PerspectiveProjection{}, state, std::nullopt);
    ASSERT_TRUE(wanted);
    const auto& ortho = std::get<render::OrthographicProjection>(*wanted);
    // At the pivot a 45° field of view covers 2 · 1000 · tan(22.5°) ≈ 828.427 mm of height. Taking
    // that as the extent keeps the model the same size on screen when the view is switched.
    EXPECT_NEAR(ortho.fixed_vertical_extent, 828.4271f, 1e-2f);
    EXPECT_FLOAT_EQ(ortho.near, -3000.0f);  // −(4 · 500 + d) without a model
    EXPECT_FLOAT_EQ(ortho.far, 5000.0f);    // 8 · 500 + d
    EXPECT_EQ(ortho.viewport_origin, (render::Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(ortho.scale, 1.0f);
    EXPECT_FALSE(projection_update(*wanted, state, std::nullopt));

    state.ortho_view = false;
    const auto back = projection_update(*wanted, state, std::nullopt);
    ASSERT_TRUE(back);
    const auto& perspective = std::get<render::PerspectiveProjection>(*back);
    EXPECT_FLOAT_EQ(perspective.fov, std::numbers::pi_v<float> / 4.0f);
    EXPECT_FALSE(projection_update(*back, state, std::nullopt));
}

// The fixed far plane of 1000 mm cut off models seen from the distance that opening them sets.
TEST(CameraControl, PerspectiveDepthRangeHoldsTheWholeModelAtEveryZoom) {
    const ModelBox big{{-500, -500, 0}, {500, 500, 1000}};
    for (const float distance : {0.5f, 50.0f, 1800.0f, 50000.0f}) {
        SCOPED_TRACE(distance);
        AppStateRes state = placed(-45, 22, distance);
        state.camera_pan = {300, 0, 0};
        const auto projection = std::get<render::PerspectiveProjection>(*projection_update(render::PerspectiveProjection{}, state, big));
        const CameraPose pose = camera_pose(state, big);
        float farthest = 0.0f;
        for (int k = 0; k < 8; ++k) {
            // Bits 0, 1 and 2 of k choose max or min for x, y and z. For example k = 5 is (500,
            // −500, 1000), and 0 to 7 give the eight corners.
            const Vec3 corner{(k & 1) ? big.max.x : big.min.x, (k & 2) ? big.max.y : big.min.y, (k & 4) ? big.max.z : big.min.z};
            farthest = std::max(farthest, length(corner - pose.eye));
        }
        EXPECT_GT(projection.far, farthest);
        EXPECT_GT(projection.near, 0.0f);
        EXPECT_LT(projection.near, 0.02f * distance);  // the pivot region is never clipped
    }
}
