// What the navigation toolbar's buttons and the view menus' toggles do to the state.
#include "ui/viewport/view_controls.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "bvh/model_queries.h"
#include "platform/render/camera.h"
#include "render_mesh/camera_control.h"
#include "render_mesh/model_bounds.h"
#include "tests/feature_fit/test_surfaces.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expect_turn_to(const AppStateRes& state, float yaw, float pitch) {
    ASSERT_TRUE(state.camera_transition);
    EXPECT_NEAR(state.camera_transition->to_yaw, yaw, 1e-3);
    EXPECT_NEAR(state.camera_transition->to_pitch, pitch, 1e-3);
    EXPECT_FLOAT_EQ(state.camera_transition->from_yaw, state.camera_yaw);
    EXPECT_FLOAT_EQ(state.camera_transition->progress, 0.0f);
}

bool logged_no_face_warning(const AppStateRes& state) {
    return !state.log.empty() && state.log.back().level == LogLevel::Warning &&
           state.log.back().text.starts_with("Dik bakılacak yüzey yok");
}

} // namespace

TEST(NavigationButtons, DragModesLeaveAPickToolForOrbit) {
    AppStateRes state;
    state.pick_mode = PickMode::Point;
    for (std::uint8_t mode = 0; mode < 3; ++mode) EXPECT_FALSE(nav_mode_selected(state, mode));
    choose_nav_mode(state, 1);
    EXPECT_EQ(state.pick_mode, PickMode::Orbit);
    EXPECT_EQ(state.nav_drag_mode, 1);
    EXPECT_FALSE(nav_mode_selected(state, 0));
    EXPECT_TRUE(nav_mode_selected(state, 1));
}

TEST(NavigationButtons, ZoomStepsAndFit) {
    AppStateRes state;
    state.camera_distance = 1.1f;
    zoom_in_step(state);
    EXPECT_FLOAT_EQ(state.camera_distance, 1.0f);
    zoom_in_step(state);
    EXPECT_FLOAT_EQ(state.camera_distance, 1.0f);
    state.camera_distance = 45000.0f;
    zoom_out_step(state);
    EXPECT_FLOAT_EQ(state.camera_distance, 50000.0f);  // the camera's farthest distance
    zoom_out_step(state);
    EXPECT_FLOAT_EQ(state.camera_distance, 50000.0f);
    state.camera_distance = NAN;
    zoom_out_step(state);
    EXPECT_FLOAT_EQ(state.camera_distance, 1.0f);

    // Without a model the fit brings the orbit centre back and the start view's distance.
    state.camera_distance = 50000.0f;
    state.camera_pan = {4, 5, 6};
    state.camera_yaw = 33.0f;
    fit_model_view(state);
    EXPECT_EQ(state.camera_pan, (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(state.camera_distance, 500.0f);
    // With one, the distance is 1.8 times its largest extent; a NaN size is skipped.
    state.mesh.emplace();
    state.mesh->aabb_min = {0, 0, NAN};
    state.mesh->aabb_max = {10, 40, 5};
    state.camera_pan = {1, 1, 1};
    fit_model_view(state);
    EXPECT_FLOAT_EQ(state.camera_distance, 72.0f);
    EXPECT_EQ(state.camera_pan, (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(state.camera_yaw, 33.0f);
}

TEST(LookAt, SelectionDirectionsAndTheClickedSide) {
    AppStateRes base;
    base.camera_yaw = 10.0f;
    base.camera_pitch = 20.0f;
    ProbePoint point;
    point.id = 3;
    point.normal = {0, -2, 0};
    base.points.push_back(point);
    CylinderFeature cylinder;
    cylinder.id = 4;
    cylinder.axis_dir = {0, 0, 5};
    base.cylinders.push_back(cylinder);
    PlaneFeature plane;
    plane.id = 5;
    plane.normal = {1, 0, 0};
    base.planes.push_back(plane);
    WidthFeature width;
    width.id = 6;
    base.widths.push_back(width);
    PointGroup branch;
    branch.id = 7;
    branch.frame_axis = Float3{0, 1, 1};
    base.groups.push_back(branch);

    struct Case {
        Selection selection;
        std::optional<Vec3> clicked;
        float yaw, pitch;
    };
    const Case cases[] = {
        {{0, 3}, std::nullopt, -90.0f, 0.0f},   // a point looks along its normal
        {{2, 4}, std::nullopt, 0.0f, 89.9f},    // a cylinder along its axis: the pitch is clamped
        {{4, 5}, std::nullopt, 0.0f, 0.0f},
        {{4, 5}, Vec3{-1, 0.2f, 0}, 180.0f, 0.0f},  // the plane seen from the side that was clicked
        {{5, 6}, std::nullopt, 0.0f, 89.9f},    // a width: from above
        {{6, 7}, std::nullopt, 90.0f, 45.0f},   // a branch along its frame axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.selection.kind) << " " << c.selection.id);
        AppStateRes state = base;
        state.selection = c.selection;
        state.last_face_normal = c.clicked;
        ASSERT_TRUE(look_at_selection(state));
        expect_turn_to(state, c.yaw, c.pitch);
        EXPECT_TRUE(state.log.empty());
    }
}

TEST(LookAt, FallbacksAndNoDirection) {
    // A selected sphere with no clicked face and no 5-axis branch: a warning, the camera stays.
    AppStateRes state;
    state.camera_yaw = 10.0f;
    state.selection = Selection{3, 1};
    state.spheres.emplace_back().id = 1;
    EXPECT_FALSE(look_at_selection(state));
    EXPECT_FALSE(state.camera_transition);
    EXPECT_TRUE(logged_no_face_warning(state));

    // The active 5-axis branch's axis is the last fallback; a 3-axis branch gives none.
    PointGroup branch;
    branch.id = 9;
    branch.axis_mode = "5";
    branch.frame_axis = Float3{-1, 0, 0};
    state.groups.push_back(branch);
    state.active_group = 9;
    ASSERT_TRUE(look_at_selection(state));
    expect_turn_to(state, 180.0f, 0.0f);
    state.groups[0].axis_mode = "3";
    state.camera_transition.reset();
    EXPECT_FALSE(look_at_selection(state));

    // The face clicked last comes before the branch.
    state.last_face_normal = Vec3{0, 0, -1};
    ASSERT_TRUE(look_at_selection(state));
    expect_turn_to(state, 0.0f, -89.9f);

    // Nothing selected: the surface under the pointer, without turning it to the clicked side.
    state.selection.reset();
    ASSERT_TRUE(look_at_selection(state, Vec3{0, 3, 0}));
    expect_turn_to(state, 90.0f, 0.0f);

    // A zero normal on the selected point is unusable: warning, no fallback.
    AppStateRes zero;
    zero.points.emplace_back().id = 1;
    zero.selection = Selection{0, 1};
    zero.last_face_normal = Vec3{1, 0, 0};
    EXPECT_FALSE(look_at_selection(zero));
    EXPECT_TRUE(logged_no_face_warning(zero));
}

// "Dik bak" with nothing selected faces the surface the pointer last rested on, kept by the hover
// as a triangle: the face highlight may be off and has then kept nothing.
TEST(LookAt, FacesTheSurfaceThePointerRestedOnWithTheHighlightOff) {
    auto part = test_surfaces::load_occt_shape(TestShape::DrilledBox, "look_at_box.step");
    ASSERT_TRUE(part.has_value()) << part.error();
    AppStateRes state;
    state.mesh = std::move(*part);
    state.face_highlight = false;
    struct Case {
        const char* name;
        Vec3 on_part, outside;
        float yaw, pitch;
    };
    const Case cases[] = {
        {"top face beside the hole", {8, 8, 20}, {8, 8, 60}, -60.0f, 89.9f},  // straight down keeps the yaw of the view
        {"front face", {10, 0, 10}, {10, -40, 10}, -90.0f, 0.0f},
        {"right face", {40, 20, 6}, {80, 20, 6}, 0.0f, 0.0f},
    };
    state.camera_yaw = -60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = mesh_ray_query(c.outside, c.on_part - c.outside, *state.mesh);
        ASSERT_TRUE(hit.has_value());
        state.rested_triangle = static_cast<std::uint32_t>(hit->triangle);
        const std::optional<Vec3> normal = rested_surface_normal(state);
        ASSERT_TRUE(normal.has_value());
        EXPECT_FALSE(state.hovered_face.has_value());
        state.camera_transition.reset();
        ASSERT_TRUE(look_at_selection(state, normal));
        EXPECT_NEAR(state.camera_transition->to_pitch, c.pitch, 0.01f);
        if (std::abs(c.pitch) < 89.0f) EXPECT_NEAR(state.camera_transition->to_yaw, c.yaw, 0.01f);
    }
    // Never rested on the model (or a triangle of a model since replaced): no surface, and without
    // a fallback the warning.
    state.rested_triangle.reset();
    EXPECT_FALSE(rested_surface_normal(state).has_value());
    state.rested_triangle = static_cast<std::uint32_t>(state.mesh->triangles.size());
    EXPECT_FALSE(rested_surface_normal(state).has_value());
    state.camera_transition.reset();
    EXPECT_FALSE(look_at_selection(state, rested_surface_normal(state)));
    EXPECT_TRUE(logged_no_face_warning(state));
}

TEST(LookAt, TurnsTheShortWay) {
    AppStateRes state;
    state.camera_yaw = 170.0f;
    state.last_face_normal = Vec3{std::cos(-170.0f * 3.14159265f / 180.0f), std::sin(-170.0f * 3.14159265f / 180.0f), 0};
    ASSERT_TRUE(look_at_selection(state));
    expect_turn_to(state, 190.0f, 0.0f);
}

TEST(ViewToggles, ChosenStatesAndHighlightSwitch) {
    EXPECT_TRUE(cube_size_selected(0.0f, 96.0f));
    EXPECT_FALSE(cube_size_selected(0.0f, 72.0f));
    EXPECT_TRUE(cube_size_selected(128.3f, 128.0f));
    // A hand-edited size is kept within 48..256; 10 or less, and NaN, mean the default 96.
    for (const auto& [stored, effective] : {std::pair{0.0f, 96.0f}, std::pair{NAN, 96.0f}, std::pair{11.0f, 48.0f},
                                             std::pair{100.0f, 100.0f}, std::pair{1e9f, 256.0f}, std::pair{INFINITY, 256.0f}}) {
        EXPECT_FLOAT_EQ(effective_view_cube_size(stored), effective) << stored;
    }
    SavedSettings settings = default_settings();
    settings.view_cube_size = 5000.0f;
    AppStateRes loaded;
    apply_settings_to_state(settings, loaded);
    EXPECT_FLOAT_EQ(loaded.view_cube_size, 256.0f);
    EXPECT_TRUE(grid_step_selected(0.0f, 0.0f));
    for (const float v : {0.0f, 1.0f, 5.0f, 10.0f, 25.0f, 50.0f, 100.0f}) EXPECT_FALSE(grid_step_selected(7.0f, v));

    EXPECT_FLOAT_EQ(opacity_slider_value(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(opacity_slider_value(0.05f), 0.1f);
    EXPECT_FLOAT_EQ(opacity_slider_value(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(opacity_slider_value(1.5f), 1.0f);
    EXPECT_FLOAT_EQ(opacity_slider_value(NAN), 1.0f);

    AppStateRes state;
    state.hovered_face.emplace().text = "Düzlem";
    toggle_face_highlight(state);  // on: the highlight data stays
    EXPECT_TRUE(state.face_highlight);
    EXPECT_TRUE(state.hovered_face);
    toggle_face_highlight(state);  // off: dropped at once
    EXPECT_FALSE(state.face_highlight);
    EXPECT_FALSE(state.hovered_face);

    state.camera_yaw = 12.0f;
    state.camera_pitch = -3.0f;
    store_current_as_home(state);
    EXPECT_EQ(state.home_view, std::make_pair(12.0f, -3.0f));
    ASSERT_EQ(state.log.size(), 1u);
    EXPECT_EQ(state.log.back().text, "Ana görünüm olarak kaydedildi.");
    EXPECT_EQ(state.log.back().level, LogLevel::Info);
}
