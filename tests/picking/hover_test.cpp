/*
 * Feeds hover_frame hand-made frames over simple flat parts and checks what it leaves in the app
 * state: the highlighted surface, the selected surface, the coordinate readout and the recognised
 * primitive. A frame carries pointer, camera, ray and buttons; the ray decides what is hit, while
 * the pointer position decides whether a release counts as a click. HoverMemory holds the press
 * between frames, so a click needs the same memory and state for the press and then for the
 * release. One test goes past the frames and compares model_to_wcs with a rotation built by Eigen.
 */
#include "picking/hover.h"

#include "app/app_state.h"
#include "picking_scene.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

using namespace picking_scene;

namespace {

// The pointer at a logical window position over the model point (x, y): the plate seen from above.
HoverFrame pointer_over(float x, float y, ScreenPoint pointer = {100, 100}) {
    HoverFrame frame;
    // The pointer does not feed the ray: x and y alone choose the model point, which lets the
    // click tests move the pointer without leaving the surface.
    frame.pointer = pointer;
    frame.camera = camera_above(x, y);
    frame.ray = ray_down(x, y);
    return frame;
}

HoverFrame with_buttons(HoverFrame frame, MouseButtons buttons) {
    frame.buttons = buttons;
    return frame;
}

AppStateRes hover_state() {
    AppStateRes state = state_with(plate());
    state.face_highlight = true;
    return state;
}

// Press at one pointer position and release at another, over the plate.
void press_and_release(AppStateRes& state, HoverMemory& memory, ScreenPoint press, ScreenPoint release, float x = 50,
                       float y = 50) {
    // Two frames on one memory: the first records the press there, and the second compares its own
    // position with it. The release frame has left_held false, as the button is already up.
    hover_frame(state, memory, with_buttons(pointer_over(x, y, press), {.left_pressed = true, .left_held = true}));
    hover_frame(state, memory, with_buttons(pointer_over(x, y, release), {.left_released = true}));
}

}  // namespace

TEST(HoverFrame, HighlightsTheSurfaceUnderThePointer) {
    AppStateRes state = hover_state();
    HoverMemory memory;
    hover_frame(state, memory, pointer_over(50, 50));
    ASSERT_TRUE(state.hovered_face);
    EXPECT_EQ(state.hovered_face->text, "Düzlem");
    // The plate is one flat surface, and the highlight covers its whole mesh, not just the
    // triangle hit.
    EXPECT_EQ(state.hovered_face->triangles.size(), state.mesh->triangles.size());
    hover_frame(state, memory, pointer_over(500, 500));
    EXPECT_FALSE(state.hovered_face);
    state.face_highlight = false;
    hover_frame(state, memory, pointer_over(50, 50));
    EXPECT_FALSE(state.hovered_face);
}

TEST(HoverFrame, HeldButtonsFreezeTheHover) {
    AppStateRes state = hover_state();
    HoverMemory memory;
    hover_frame(state, memory, pointer_over(50, 50));
    const MouseButtons held[] = {{.left_held = true}, {.right_held = true}, {.middle_held = true}};
    for (const MouseButtons& buttons : held) {
        // The pointer is off the plate here; without the freeze this frame would clear the hovered
        // face.
        hover_frame(state, memory, with_buttons(pointer_over(500, 500), buttons));
        EXPECT_TRUE(state.hovered_face);
    }
}

TEST(HoverFrame, ClickIsAReleaseWithinFourPixelsOfItsPress) {
    struct Case {
        float release_x;
        bool selects;
    };
    // The limit is exclusive: a release 3.9 pixels from the press selects, and one exactly 4.0
    // away counts as a drag.
    for (const Case c : {Case{103.9f, true}, {104.0f, false}}) {
        SCOPED_TRACE(c.release_x);
        AppStateRes state = hover_state();
        state.selection = Selection{0, 7};
        HoverMemory memory;
        press_and_release(state, memory, {100, 100}, {c.release_x, 100});
        EXPECT_EQ(state.selected_face.has_value(), c.selects);
        EXPECT_EQ(state.selection.has_value(), !c.selects);
        EXPECT_EQ(state.last_face_normal.has_value(), c.selects);
        // The press is forgotten in both cases; a leftover one could pair with a later release.
        EXPECT_FALSE(memory.press);
    }
}

TEST(HoverFrame, ClickOnEmptySpaceClearsTheSelectedSurfaceOnly) {
    AppStateRes state = hover_state();
    HoverMemory memory;
    press_and_release(state, memory, {100, 100}, {100, 100});
    ASSERT_TRUE(state.selected_face);
    // Set after the first click because a click that selects a surface clears this selection.
    state.selection = Selection{0, 7};
    press_and_release(state, memory, {100, 100}, {100, 100}, 500, 500);
    EXPECT_FALSE(state.selected_face);
    EXPECT_EQ(state.selection, (Selection{0, 7}));
    // The normal still comes from the first click; the miss has none to offer and leaves it in
    // place.
    EXPECT_EQ(state.last_face_normal, (Vec3{0, 0, 1}));
}

TEST(HoverFrame, NoSelectionWhenPanningZoomingEditingOrOutsideOrbit) {
    const auto prepare = [](int variant) {
        AppStateRes state = hover_state();
        if (variant == 0) state.nav_drag_mode = 1;
        if (variant == 1) state.nav_drag_mode = 2;
        // Zero counts as a point being edited, so a check for a nonzero id would miss this case.
        if (variant == 2) state.editing_point_id = 0;
        if (variant == 3) state.pick_mode = PickMode::Point;
        return state;
    };
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        AppStateRes state = prepare(variant);
        HoverMemory memory;
        press_and_release(state, memory, {100, 100}, {100, 100});
        EXPECT_FALSE(state.selected_face);
    }
    // With the highlight off a click still selects.
    AppStateRes state = hover_state();
    state.face_highlight = false;
    HoverMemory memory;
    press_and_release(state, memory, {100, 100}, {100, 100});
    EXPECT_TRUE(state.selected_face);
    EXPECT_FALSE(state.hovered_face);
}

TEST(HoverFrame, ReadoutInModelCoordinatesUntilAWorkOffsetZeroIsSet) {
    AppStateRes state = hover_state();
    state.show_coordinates = true;
    // A turn without a zero set must not touch the readout, which stays at the plain model point
    // (30, 40, 10).
    state.wcs_rz = 90.0f;
    HoverMemory memory;
    hover_frame(state, memory, pointer_over(30, 40));
    ASSERT_TRUE(state.hover_point);
    EXPECT_EQ(*state.hover_point, (Vec3{30, 40, 10}));
    state.wcs_origin = {10, 0, 0};
    state.wcs_zero_set = true;
    hover_frame(state, memory, pointer_over(30, 40));
    // R = Rz(90°): the offset (20, 40, 10) seen in the turned frame.
    EXPECT_NEAR(state.hover_point->x, 40.0f, 1e-4f);
    // The transpose gives x = 20·cos 90° + 40·sin 90° = 40 and y = −20·sin 90° + 40·cos 90° = −20;
    // turning the other way would flip both signs.
    EXPECT_NEAR(state.hover_point->y, -20.0f, 1e-4f);
    EXPECT_NEAR(state.hover_point->z, 10.0f, 1e-4f);
    state.show_coordinates = false;
    hover_frame(state, memory, pointer_over(30, 40));
    EXPECT_FALSE(state.hover_point);
}

TEST(ModelToWcs, AgreesWithEigensRotationProduct) {
    AppStateRes state;
    state.wcs_origin = {5, -3, 12};
    state.wcs_rx = 30.0f;
    state.wcs_ry = -45.0f;
    state.wcs_rz = 110.0f;
    const Vec3 p{17, 4, -9};
    const auto rad = [](float deg) { return static_cast<double>(deg) * EIGEN_PI / 180.0; };
    // Order matters: R = Rx·Ry·Rz, and three different angles make another order give another
    // result. The transpose of a rotation is its inverse, which takes the model offset into the
    // turned frame.
    const Eigen::Matrix3d r = (Eigen::AngleAxisd(rad(30), Eigen::Vector3d::UnitX()) *
                               Eigen::AngleAxisd(rad(-45), Eigen::Vector3d::UnitY()) *
                               Eigen::AngleAxisd(rad(110), Eigen::Vector3d::UnitZ())).toRotationMatrix();
    const Eigen::Vector3d expected = r.transpose() * Eigen::Vector3d(17 - 5, 4 + 3, -9 - 12);
    const Vec3 actual = model_to_wcs(state, p);
    EXPECT_NEAR(actual.x, expected.x(), 1e-4);
    EXPECT_NEAR(actual.y, expected.y(), 1e-4);
    EXPECT_NEAR(actual.z, expected.z(), 1e-4);
}

TEST(HoverFrame, AutoDetectKeepsThePrimitiveOfTheTriangleUnderThePointer) {
    AppStateRes state = hover_state();
    state.pick_mode = PickMode::AutoDetect;
    HoverMemory memory;
    hover_frame(state, memory, pointer_over(30, 40));
    ASSERT_TRUE(state.hover_fit);
    EXPECT_TRUE(std::holds_alternative<FitPlane>(*state.hover_fit));
    ASSERT_TRUE(state.hover_fit_triangle);
    EXPECT_FALSE(state.hover_point);  // the coordinate tool is off
    // The same triangle again: the cached primitive stays, even if it was changed meanwhile.
    state.hover_fit = FitSphere{{1, 2, 3}, 4};
    hover_frame(state, memory, pointer_over(30.5f, 40));
    EXPECT_TRUE(std::holds_alternative<FitSphere>(*state.hover_fit));
    // Over a GUI area everything of the preview goes.
    HoverFrame over_gui = pointer_over(30, 40);
    over_gui.gui_has_pointer = over_gui.pointer_over_gui_area = true;
    hover_frame(state, memory, over_gui);
    EXPECT_FALSE(state.hover_fit || state.hover_fit_triangle || state.hovered_face);
    // Leaving OTO-TANI with the pointer still on the model drops the primitive (and its preview).
    hover_frame(state, memory, pointer_over(30, 40));
    ASSERT_TRUE(state.hover_fit);
    state.pick_mode = PickMode::Orbit;
    hover_frame(state, memory, pointer_over(30, 40));
    EXPECT_FALSE(state.hover_fit || state.hover_fit_triangle);
}

// On a mesh without face data the recognition holds for the region it was fitted to: the pointer
// moving over other triangles of that surface reuses it; on another surface it is made afresh.
TEST(HoverFrame, AutoDetectReusesTheRecognitionWhileOnOneSurface) {
    LoadedMesh mesh = plate();
    mesh.tri_face.clear();
    mesh.faces.clear();
    AppStateRes state = state_with(std::move(mesh));
    state.pick_mode = PickMode::AutoDetect;
    HoverMemory memory;
    hover_frame(state, memory, pointer_over(30, 40));
    ASSERT_TRUE(state.hover_fit);
    EXPECT_TRUE(std::holds_alternative<FitPlane>(*state.hover_fit));
    EXPECT_EQ(state.hover_fit_surface.size(), state.mesh->triangles.size());
    // Kept to prove that the next pointer position really lies on another triangle, so that the
    // reuse comes from the region and not from hitting the same triangle again.
    const auto first_triangle = state.hover_fit_triangle;
    state.hover_fit = FitSphere{{1, 2, 3}, 4};  // a marker: kept only when nothing is recognised anew
    hover_frame(state, memory, pointer_over(80, 85));
    EXPECT_NE(state.hover_fit_triangle, first_triangle);
    EXPECT_TRUE(std::holds_alternative<FitSphere>(*state.hover_fit));
    // A surface it does not hold for: recognised again.
    state.hover_fit_surface.clear();
    hover_frame(state, memory, pointer_over(20, 15));
    EXPECT_TRUE(std::holds_alternative<FitPlane>(*state.hover_fit));
}

TEST(HoverFrame, NearMissOfAThinPartFoundByTheShiftedRaysOnly) {
    // A 1 mm wide strip at x ∈ [0, 1]; the camera 200 mm away gives a tolerance of 0.3 mm.
    LoadedMesh strip;
    test_surfaces::add_grid(strip, 1, 1, test_surfaces::plane_surface({0, 0, 10}, {1, 0, 0}, {0, 1, 0}, 1, 100));
    test_surfaces::finish_mesh(strip);
    AppStateRes state = state_with(strip);
    state.face_highlight = true;
    state.show_coordinates = true;
    HoverMemory memory;
    HoverFrame beside = pointer_over(1.5f, 50);
    // The strip lies at z 10, which puts the eye at z 210 the 200 mm above it that the tolerance
    // is worked out from.
    beside.camera->position = {0.5f, 50, 210};
    hover_frame(state, memory, beside);
    EXPECT_FALSE(state.hovered_face);  // the highlight uses the exact ray
    ASSERT_TRUE(state.hover_point);    // the readout forgives the near miss (3 × 0.3 mm)
    // The ray shifted by 0.9 mm goes down at x 1.5 − 0.9 = 0.6, and the readout takes that hit
    // instead of the pointer's own x.
    EXPECT_NEAR(state.hover_point->x, 0.6f, 1e-4f);
}

TEST(HoverFrame, OpenSimulationWindowClearsEverything) {
    AppStateRes state = hover_state();
    state.pick_mode = PickMode::AutoDetect;
    HoverMemory memory;
    hover_frame(state, memory, pointer_over(30, 40));
    // The frame before this one must come with no button down, as a held button freezes the hover;
    // this one then adds the press without losing the hover results.
    hover_frame(state, memory, with_buttons(pointer_over(30, 40), {.left_pressed = true, .left_held = true}));
    ASSERT_TRUE(state.hovered_face && state.hover_fit && memory.press);
    HoverFrame frame = pointer_over(30, 40);
    frame.simulation_open = true;
    hover_frame(state, memory, frame);
    EXPECT_FALSE(state.hovered_face || state.hover_fit || state.hover_fit_triangle || memory.press);
}
