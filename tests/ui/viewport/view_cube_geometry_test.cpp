/*
 * Checks the pure geometry behind the view cube, without drawing anything. A yaw and pitch become
 * a view basis, which projects cube points to the screen; going the other way, a screen position
 * becomes a target whose components are -1, 0 or 1, and that target gives view angles or the cells
 * to highlight. The remaining tests cover axis snapping, dragging the camera and the face colours.
 */
#include "ui/viewport/view_cube_geometry.h"

#include "app/app_state.h"

#include <gtest/gtest.h>

namespace {

constexpr CubeScreenPoint kCentre{100, 100};
// One cube unit is 28.8 pixels on screen when seen square on, so in the front view the right
// face's centre lands at x = 100 + 28.8 = 128.8.
constexpr float kHalfEdge = 28.8f;

// Projects a point on the face with normal n, where alpha and beta run from -1 to 1 along a1 and
// a2. Feeding the result to cube_target_at makes a round trip through the same projection.
CubeScreenPoint on_face(const CubeViewBasis& view, Vec3 n, Vec3 a1, Vec3 a2, float alpha, float beta) {
    return cube_to_screen(view, kCentre, kHalfEdge, n + a1 * alpha + a2 * beta);
}

} // namespace

TEST(ViewCubeGeometry, FrontViewShowsOnlyTheFrontFaceWithPlusXToTheRight) {
    const CubeViewBasis front = cube_view_basis(-90, 0);
    int visible = 0;
    // The left, right, top and bottom faces are edge-on here, with e · n about 0, and must count
    // as hidden.
    for (const CubeFace& f : view_cube_faces()) visible += cube_face_visible(front, f) ? 1 : 0;
    EXPECT_EQ(visible, 1);
    // The tests rely on the order of view_cube_faces(): index 3 is the front face (normal -Y) and
    // index 0 the right one (+X).
    EXPECT_TRUE(cube_face_visible(front, view_cube_faces()[3]));
    EXPECT_STREQ(view_cube_faces()[3].label, "ÖN");
    const CubeScreenPoint right = cube_to_screen(front, kCentre, kHalfEdge, {1, 0, 0});
    EXPECT_NEAR(right.x, 128.8f, 1e-3);
    EXPECT_NEAR(right.y, 100.0f, 1e-3);
    EXPECT_NEAR(cube_to_screen(front, kCentre, kHalfEdge, {0, 0, 1}).y, 71.2f, 1e-3);  // up is up
    // The view after opening a model: three faces, e · n = 0.656, 0.656 and 0.375.
    const CubeViewBasis opened = cube_view_basis(-45, 22);
    EXPECT_NEAR(dot(opened.eye, {1, 0, 0}), 0.656f, 1e-3);
    EXPECT_NEAR(dot(opened.eye, {0, 0, 1}), 0.375f, 1e-3);
    EXPECT_TRUE(cube_face_visible(opened, view_cube_faces()[0]));
    EXPECT_FALSE(cube_face_visible(opened, view_cube_faces()[1]));
}

TEST(ViewCubeGeometry, PointerFindsFacesEdgesAndCornersAndTheirViewAngles) {
    const CubeViewBasis front = cube_view_basis(-90, 0);
    const Vec3 n{0, -1, 0}, x{1, 0, 0}, z{0, 0, 1};
    struct Case {
        float alpha, beta;
        CubeTarget target;
        float yaw, pitch;
    };
    // Beyond 0.6 from the middle a point belongs to the edge or corner. So (0.8, 0.8) on the front
    // face gives {1, -1, 1}, with yaw atan2(-1, 1) = -45 and pitch atan(1 / √2) = 35.26, while 0.3
    // in the last row adds no z part.
    const Case cases[] = {
        {0.0f, 0.0f, {0, -1, 0}, -90, 0},
        {0.8f, 0.8f, {1, -1, 1}, -45, 35.26f},  // top right corner
        {0.8f, 0.0f, {1, -1, 0}, -45, 0},       // right edge
        {0.0f, -0.8f, {0, -1, -1}, -90, -45},   // bottom edge
        {-0.8f, 0.3f, {-1, -1, 0}, -135, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alpha << " " << c.beta);
        const auto target = cube_target_at(front, kCentre, kHalfEdge, on_face(front, n, x, z, c.alpha, c.beta));
        ASSERT_TRUE(target);
        EXPECT_EQ(*target, c.target);
        const auto [yaw, pitch] = cube_view_angles(*target);
        EXPECT_NEAR(yaw, c.yaw, 1e-3);
        EXPECT_NEAR(pitch, c.pitch, 1e-2);
    }
    EXPECT_FALSE(cube_target_at(front, kCentre, kHalfEdge, {100 + 40, 100}));  // beside the cube
    // Straight up or down has no yaw of its own, so -90 is used, and the pitch stops at 89.9 short
    // of the pole.
    EXPECT_EQ(cube_view_angles({0, 0, 1}), std::make_pair(-90.0f, 89.9f));
    EXPECT_EQ(cube_view_angles({0, 0, -1}), std::make_pair(-90.0f, -89.9f));
    // In an oblique view the same corner is found on whichever face the pointer lies on.
    const CubeViewBasis opened = cube_view_basis(-45, 22);
    EXPECT_EQ(cube_target_at(opened, kCentre, kHalfEdge, on_face(opened, {0, 0, 1}, x, {0, 1, 0}, 0.9f, -0.9f)),
              (CubeTarget{1, -1, 1}));
}

TEST(ViewCubeGeometry, CellsHighlightOnEveryFaceTheyTouch) {
    const CubeFace& front = view_cube_faces()[3];
    const CubeFace& right = view_cube_faces()[0];
    const CubeTarget corner{1, -1, 1};
    EXPECT_TRUE(cube_target_on_face(corner, front));
    EXPECT_TRUE(cube_target_on_face(corner, right));
    EXPECT_FALSE(cube_target_on_face(corner, view_cube_faces()[1]));
    // On the front face alpha follows X and beta follows Z, so this corner covers 0.6 to 1 in
    // both.
    const CubeCellRange on_front = cube_cell_range(front, corner);
    EXPECT_EQ(on_front.alpha_min, 0.6f);
    EXPECT_EQ(on_front.beta_max, 1.0f);
    const CubeCellRange on_right = cube_cell_range(right, corner);  // a1 = Y: the −1 strip
    EXPECT_EQ(on_right.alpha_min, -1.0f);
    EXPECT_EQ(on_right.alpha_max, -0.6f);
    const CubeCellRange face_centre = cube_cell_range(front, {0, -1, 0});
    EXPECT_EQ(face_centre.alpha_min, -0.6f);
    EXPECT_EQ(face_centre.beta_max, 0.6f);
}

TEST(ViewCubeGeometry, StepArrowsOnlyAlongAnAxisAndSnapToTheDominantAxis) {
    // The pitch is 89.9, not 90, so looks_along_axis has to accept a small deviation from the
    // axis.
    const CubeViewBasis top = cube_view_basis(-90, 89.9f);
    EXPECT_TRUE(looks_along_axis(top));
    EXPECT_FALSE(looks_along_axis(cube_view_basis(-45, 22)));
    // From the top: right is +X ("SAĞ"), up is +Y ("ARKA").
    EXPECT_EQ(snap_to_axis(top.right), (CubeTarget{1, 0, 0}));
    EXPECT_EQ(snap_to_axis(top.up), (CubeTarget{0, 1, 0}));
    EXPECT_EQ(snap_to_axis(-top.up), (CubeTarget{0, -1, 0}));
    // From the front: up leads to "ÜST".
    EXPECT_EQ(snap_to_axis(cube_view_basis(-90, 0).up), (CubeTarget{0, 0, 1}));
    EXPECT_EQ(snap_to_axis({0.5f, -0.5f, 0.2f}), (CubeTarget{1, 0, 0}));  // ties go to x
}

TEST(ViewCubeGeometry, DragOrbitsAndStopsATransition) {
    AppStateRes state;
    state.camera_yaw = -45;
    state.camera_pitch = 22;
    state.camera_transition = CameraTransition{};
    // Yaw falls by 0.6 degrees per pixel to the right: -45 - 6 = -51. Pitch rises by 0.45 per
    // pixel downwards: 22 - 1.8 = 20.2.
    drag_cube_camera(state, 10, -4);
    EXPECT_FALSE(state.camera_transition);
    EXPECT_FLOAT_EQ(state.camera_yaw, -51);
    EXPECT_FLOAT_EQ(state.camera_pitch, 20.2f);
    // 1000 pixels would add 450 degrees; dragging clamps at 89, below the 89.9 that a click on the
    // top face gives.
    drag_cube_camera(state, 0, 1000);
    EXPECT_FLOAT_EQ(state.camera_pitch, 89);
}

TEST(ViewCubeGeometry, DimmedAndShadedColours) {
    EXPECT_EQ(cube_face_fill(1.0f), (CubeRgba{245, 245, 251, 255}));
    // Dimming scales alpha along with the colour and rounds: 251 × 0.8 = 200.8 becomes 201, and
    // 255 × 0.8 = 204.
    EXPECT_EQ(dim_cube_color(cube_face_fill(1.0f), 0.8f), (CubeRgba{196, 196, 201, 204}));
    EXPECT_EQ(dim_cube_color({64, 140, 230, 255}, 0.55f), (CubeRgba{35, 77, 127, 140}));
    // A shade above 1 saturates at 255 and does not wrap round.
    EXPECT_EQ(cube_face_fill(2.0f).b, 255);
}
