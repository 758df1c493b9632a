/*
 * Drives clicks and grid drags on small test parts and checks the points, undo steps, log lines
 * and returned PickingOutcome. The tests enter at two levels: some call dispatch_pick_click
 * directly, others give picking_frame whole frames, where the window, GUI and simulation flags can
 * stop a click first. A grid drag lives in the app state across frames: the press starts it, held
 * frames move its rectangle and preview, and the release turns it into points, so the frames have
 * to arrive in that order on one state. The text of the pick diagnostic line is checked here too.
 */
#include "picking/pick_dispatch.h"
#include "picking/pick_diagnostic.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "feature_fit/surface_regions.h"
#include "picking_scene.h"
#include "tests/codegen/reach_parts.h"

#include <gtest/gtest.h>

using namespace picking_scene;

namespace {

ProbePoint point_at(std::uint64_t id, Vec3 p) {
    ProbePoint point;
    point.id = id;
    point.pos = {p.x, p.y, p.z};
    return point;
}

// Straight into the dispatcher: the window, GUI and button checks of picking_frame do not apply to
// these clicks.
PickingOutcome click(AppStateRes& state, float x, float y) {
    return dispatch_pick_click(state, ray_down(x, y), camera_above(x, y));
}

PickingFrame press_at(float x, float y) {
    PickingFrame frame;
    frame.left_pressed = true;
    frame.left_held = true;
    frame.camera = camera_above(x, y);
    frame.ray = ray_down(x, y);
    return frame;
}

// A frame after the press: held true moves the drag on, held false is the release that ends it.
PickingFrame drag_to(float x, float y, bool held) {
    PickingFrame frame = press_at(x, y);
    frame.left_pressed = false;
    frame.left_held = held;
    return frame;
}

}  // namespace

TEST(DispatchPickClick, PointModeAddsAPointWithOneUndoStep) {
    AppStateRes state = state_with(plate());
    state.pick_mode = PickMode::Point;
    const PickingOutcome outcome = click(state, 30, 40);
    EXPECT_TRUE(outcome.points_changed);
    ASSERT_EQ(state.points.size(), 1u);
    EXPECT_EQ(state.points[0].pos, (Vec3Xyz{30, 40, 10}));
    EXPECT_EQ(state.undo_stack.size(), 1u);
    EXPECT_TRUE(state.undo_stack[0].points.empty());
    EXPECT_EQ(state.last_face_normal, (Vec3{0, 0, 1}));
}

TEST(DispatchPickClick, RefusedPointLeavesUndoAndRedoAlone) {
    AppStateRes state = state_with(plate());
    state.groups[0].purpose = "wcs";  // a work-offset branch measures each direction once
    state.pick_mode = PickMode::Point;
    (void)click(state, 30, 40);
    ASSERT_EQ(state.points.size(), 1u);
    // One redo entry to watch: a refused click must not drop it, or the user would lose a step for
    // nothing.
    state.redo_stack.resize(1);
    (void)click(state, 60, 40);
    EXPECT_EQ(state.points.size(), 1u);
    EXPECT_EQ(state.undo_stack.size(), 1u);
    EXPECT_EQ(state.redo_stack.size(), 1u);
    EXPECT_EQ(state.log.back().level, LogLevel::Warning);
}

TEST(DispatchPickClick, MarkerClickOpensTheEditorUnlessTheWcsPickIsArmed) {
    AppStateRes state = state_with(plate());
    // Ids 4 and 5 differ from the indices 0 and 1: the editor is asked for by index, and the click
    // beside point 5 has to give 1.
    state.points = {point_at(4, {20, 20, 10}), point_at(5, {30, 40, 10})};
    for (const PickMode mode : {PickMode::Orbit, PickMode::Point, PickMode::AutoDetect}) {
        SCOPED_TRACE(static_cast<int>(mode));
        state.pick_mode = mode;
        EXPECT_EQ(click(state, 30.2f, 40).open_point_editor, 1u);
        EXPECT_EQ(state.points.size(), 2u);
    }
    // An armed zero pick comes before the marker test. The zero is the hit on the surface at x
    // 30.2, not the marker's own 30.
    state.pick_mode = PickMode::Point;
    state.wcs_pick_armed = true;
    EXPECT_FALSE(click(state, 30.2f, 40).open_point_editor);
    EXPECT_FALSE(state.wcs_pick_armed);
    EXPECT_NEAR(state.wcs_origin[0], 30.2f, 1e-4f);
    EXPECT_NEAR(state.wcs_origin[1], 40.0f, 1e-4f);
    EXPECT_NEAR(state.wcs_origin[2], 10.0f, 1e-4f);
    EXPECT_TRUE(state.wcs_zero_set);
    EXPECT_EQ(state.log.back().text, "WCS sıfır: X30.200 Y40.000 Z10.000");
    EXPECT_EQ(state.points.size(), 2u);
    // The zero by click is one undo step, and undoing it leaves no zero behind.
    ASSERT_EQ(state.undo_stack.size(), 1u);
    ASSERT_TRUE(undo(state));
    EXPECT_EQ(state.wcs_origin, (Float3{0, 0, 0}));
    EXPECT_FALSE(state.wcs_zero_set);
    ASSERT_TRUE(redo(state));
    EXPECT_TRUE(state.wcs_zero_set);
}

TEST(DispatchPickClick, OrbitOnTheModelOrEmptySpaceDoesNothing) {
    AppStateRes state = state_with(plate());
    (void)click(state, 50, 50);
    (void)click(state, 500, 500);
    EXPECT_TRUE(state.log.empty());
    EXPECT_FALSE(state.last_face_normal);
}

TEST(DispatchPickClick, ModesThatNeedABranchAreRefusedWithoutOne) {
    struct Case {
        PickMode mode;
        bool needs_branch;
    };
    const Case cases[] = {{PickMode::Point, true},      {PickMode::Line, true},  {PickMode::CircleInner, true},
                          {PickMode::CircleOuter, true}, {PickMode::Width, true}, {PickMode::Grid, true},
                          {PickMode::AutoDetect, true},  {PickMode::Frame, false}, {PickMode::Distance, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        AppStateRes state = state_with(plate(), false);
        state.pick_mode = c.mode;
        (void)click(state, 50, 50);
        ASSERT_FALSE(state.log.empty());
        // The comparison works both ways: Frame and Distance also write a line, but it must not be
        // this refusal.
        EXPECT_EQ(state.log.front().text == "Önce bir dal oluşturun veya seçin (+ Yeni Dal).", c.needs_branch);
        // An armed WCS pick needs no branch.
        AppStateRes armed = state_with(plate(), false);
        armed.pick_mode = c.mode;
        // The armed pick is served before the branch check in each of these modes, and it disarms
        // itself once it has hit the model.
        armed.wcs_pick_armed = true;
        (void)click(armed, 50, 50);
        EXPECT_FALSE(armed.wcs_pick_armed);
    }
}

TEST(DispatchPickClick, WcsPickOnEmptySpaceStaysArmedAndSilent) {
    AppStateRes state = state_with(plate());
    state.pick_mode = PickMode::Line;
    state.wcs_pick_armed = true;
    (void)click(state, 500, 500);
    EXPECT_TRUE(state.wcs_pick_armed);
    EXPECT_TRUE(state.log.empty());
    // The same miss with the pick disarmed goes to the Line mode, which does warn.
    state.wcs_pick_armed = false;
    (void)click(state, 500, 500);
    EXPECT_EQ(state.log.back().text, "Boş alana tıklandı.");
    EXPECT_EQ(state.log.back().level, LogLevel::Warning);
}

TEST(DispatchPickClick, AutoDetectSetsTheSpreadRadiusFromThePlanesHalfSize) {
    struct Case {
        float extent;
        float spread;
    };
    // A 50 mm plane has half size 25 and gives 20, a ratio of 0.8. The same ratio would give 800
    // for 2000 and 0.08 for 0.2, but the radius is held between 0.5 and 500.
    for (const Case c : {Case{2000, 500}, {0.2f, 0.5f}, {50, 20}}) {
        SCOPED_TRACE(c.extent);
        AppStateRes state = state_with(plate(c.extent, c.extent));
        state.pick_mode = PickMode::AutoDetect;
        (void)click(state, 50, 50);
        EXPECT_FLOAT_EQ(state.wizard_spread_radius, c.spread);
        EXPECT_TRUE(state.feature_wizard_open);
        ASSERT_TRUE(state.wizard_fit && state.wizard_fit->primitive);
        EXPECT_TRUE(std::holds_alternative<FitPlane>(*state.wizard_fit->primitive));
        EXPECT_EQ(state.log.back().text, "Düzlem algılandı — sihirbaz açılıyor");
    }
}

TEST(DispatchPickClick, AutoDetectReportsWhatCameClosestWhenNothingFits) {
    // A lonely triangle of a rough saddle: no region, and no primitive at any radius.
    AppStateRes state = state_with(test_surfaces::rough_saddle());
    // Starts at triangle 2550 and walks up to the first one whose grown region is itself alone.
    std::uint64_t lonely = (25 * 50 + 25) * 2;
    while (lonely < state.mesh->triangles.size() && grow_surface_region(lonely, *state.mesh).size() != 1) ++lonely;
    // The search also stops at the end of the mesh; this check ends the test before t reads past
    // the last triangle.
    ASSERT_LT(lonely, state.mesh->triangles.size());
    const Triangle& t = state.mesh->triangles[lonely];
    const Vec3 centre = (t[0] + t[1] + t[2]) * (1.0f / 3.0f);
    state.pick_mode = PickMode::AutoDetect;
    (void)click(state, centre.x, centre.y);
    EXPECT_FALSE(state.feature_wizard_open);
    EXPECT_EQ(state.log.back().level, LogLevel::Warning);
    // rfind from position 0 matches only at the start; the rest of the text depends on what came
    // closest.
    EXPECT_EQ(state.log.back().text.rfind("Yüzey tanınamadı — ", 0), 0u);
}

TEST(DispatchPickClick, EditPathOpensTheNearestPointOrSaysThereIsNone) {
    AppStateRes state = state_with(plate());
    state.pick_mode = PickMode::EditPath;
    EXPECT_FALSE(click(state, 50, 50).open_point_editor);
    EXPECT_EQ(state.log.back().text, "Düzenlenecek nokta yok — önce ölçüm noktası oluşturun.");
    state.points = {point_at(1, {20, 20, 10}), point_at(2, {58, 50, 10})};
    EXPECT_EQ(click(state, 50, 50).open_point_editor, 1u);  // within 0.15 × 100
    // The limit is 15 mm. Point 2 was 8 mm from the last click; from here it is about 76.6 mm away
    // and point 1 about 82.5.
    EXPECT_FALSE(click(state, 0, 100).open_point_editor);
}

TEST(StartGridDrag, FirstAxisFollowsTheScreensRightOrFallsBackToXThenY) {
    struct Case {
        Vec3 normal;
        Vec3 camera_right;
        Vec3 axis_u;
        Vec3 axis_v;
    };
    // The second axis is the cross product of the normal and the first axis; for the top face (0,
    // 0, 1) × (0, 1, 0) = (−1, 0, 0).
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}},  // a top face seen from above: the screen's right
        {{0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  // right along the normal: projected X
        {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // and X along it too: projected Y
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normal.x + 2 * c.normal.y + 4 * c.normal.z);
        AppStateRes state;
        // The normal goes in at twice its length and has to be stored as a unit vector.
        start_grid_drag(state, {1, 2, 3}, c.normal * 2.0f, c.camera_right);
        ASSERT_TRUE(state.grid_drag);
        // Start and end corner are the same at first, which leaves a rectangle of no size until
        // the pointer moves.
        EXPECT_EQ(*state.grid_drag, (GridDrag{{1, 2, 3}, c.normal, c.axis_u, c.axis_v, {1, 2, 3}}));
    }
}

TEST(PickingFrame, GridDragFromPressToRelease) {
    AppStateRes state = state_with(plate());
    state.pick_mode = PickMode::Grid;
    state.grid_columns = 1;  // counts as 2
    EXPECT_TRUE(picking_frame(state, press_at(20, 20)).clicked);
    ASSERT_TRUE(state.grid_drag);
    EXPECT_EQ(state.log.back().text, "Grid: basılı tutup sürükleyin — bırakınca noktalar oluşturulur.");
    // A held frame fills only the preview; the points themselves wait for the release.
    EXPECT_FALSE(picking_frame(state, drag_to(60, 50, true)).points_changed);
    EXPECT_EQ(state.grid_preview.size(), 4u);
    const PickingOutcome released = picking_frame(state, drag_to(60, 50, false));
    EXPECT_TRUE(released.points_changed);
    EXPECT_FALSE(state.grid_drag);
    EXPECT_TRUE(state.grid_preview.empty());
    EXPECT_EQ(state.points.size(), 4u);
    EXPECT_EQ(state.log.back().text, "Grid — 2x2 alandan 4 nokta eklendi");
    // One undo step takes the whole grid back.
    EXPECT_EQ(state.undo_stack.size(), 1u);
    EXPECT_TRUE(state.undo_stack[0].points.empty());
}

TEST(PickingFrame, GridDragAcrossTheEdgeKeepsOnlyPointsOnTheModel) {
    AppStateRes state = state_with(plate());
    state.pick_mode = PickMode::Grid;
    // Columns fall at x 60, 100 and 140 and rows at y 20 and 60. Of the six places, the two at x
    // 140 miss, and x 100 on the plate's edge still counts.
    state.grid_columns = 3;
    state.grid_rows = 2;
    (void)picking_frame(state, press_at(60, 20));
    (void)picking_frame(state, drag_to(140, 60, true));
    (void)picking_frame(state, drag_to(140, 60, false));
    EXPECT_EQ(state.points.size(), 4u);  // the column at x 140 lies off the plate
    EXPECT_EQ(state.log.back().text, "Grid — 3x2 alandan 4 nokta eklendi");
}

TEST(PickingFrame, GridClickWithoutDragMakesNothingAndNoUndoStep) {
    AppStateRes state = state_with(plate());
    state.pick_mode = PickMode::Grid;
    (void)picking_frame(state, press_at(20, 20));
    const PickingOutcome released = picking_frame(state, drag_to(20, 20, false));
    // points_changed is set although no point was made: here it goes with the end of a drag, and a
    // caller cannot read it as a sign that points were added.
    EXPECT_TRUE(released.points_changed);
    EXPECT_TRUE(state.points.empty());
    EXPECT_TRUE(state.undo_stack.empty());
    EXPECT_EQ(state.log.back().text, "Grid oluşmadı — yüzeyin üzerinde basılı tutup sürükleyerek bir alan belirleyin.");
    EXPECT_EQ(state.log.back().level, LogLevel::Warning);
}

TEST(PickingFrame, ReleaseOutsideTheWindowKeepsTheLastRectangle) {
    AppStateRes state = state_with(plate());
    state.pick_mode = PickMode::Grid;
    (void)picking_frame(state, press_at(20, 20));
    (void)picking_frame(state, drag_to(60, 50, true));
    // The ray at (300, 300) would miss the plate; with the pointer outside the window the frame
    // leaves the rectangle at (20, 20) to (60, 50).
    PickingFrame outside = drag_to(300, 300, true);
    outside.pointer_in_window = false;
    (void)picking_frame(state, outside);
    EXPECT_TRUE(state.grid_drag);
    outside.left_held = false;
    EXPECT_TRUE(picking_frame(state, outside).points_changed);
    EXPECT_EQ(state.points.size(), 4u);
}

TEST(PickingFrame, ModeChangeOrSimulationWindowCancelsTheDrag) {
    for (const bool simulation : {false, true}) {
        SCOPED_TRACE(simulation);
        AppStateRes state = state_with(plate());
        state.pick_mode = PickMode::Grid;
        (void)picking_frame(state, press_at(20, 20));
        (void)picking_frame(state, drag_to(60, 50, true));
        ASSERT_FALSE(state.grid_preview.empty());
        // This is a release frame, which would turn the preview into points if the cancel did not
        // come first.
        PickingFrame next = drag_to(60, 50, false);
        if (simulation) {
            next.simulation_open = true;
        } else {
            state.pick_mode = PickMode::Point;
        }
        (void)picking_frame(state, next);
        EXPECT_FALSE(state.grid_drag);
        EXPECT_TRUE(state.grid_preview.empty());
        EXPECT_TRUE(state.points.empty());
    }
}

TEST(PickingFrame, ClicksAreIgnoredWhereTheyCannotReachTheModel) {
    AppStateRes state = state_with(plate());
    state.pick_mode = PickMode::Point;
    // A good press in itself; each block below starts from it and spoils one condition, which
    // shows that this condition alone stops the click.
    PickingFrame frame = press_at(50, 50);
    frame.simulation_open = true;
    EXPECT_FALSE(picking_frame(state, frame).clicked);
    frame = press_at(50, 50);
    frame.gui_has_pointer = true;
    EXPECT_FALSE(picking_frame(state, frame).clicked);
    frame = press_at(50, 50);
    frame.pointer_in_window = false;
    EXPECT_FALSE(picking_frame(state, frame).clicked);
    frame = press_at(50, 50);
    frame.ray.reset();
    EXPECT_FALSE(picking_frame(state, frame).clicked);
    frame = press_at(50, 50);
    // left_held stays true: a click needs the press itself, not a button that is already down.
    frame.left_pressed = false;
    EXPECT_FALSE(picking_frame(state, frame).clicked);
    EXPECT_TRUE(state.points.empty());
    EXPECT_TRUE(state.log.empty());
}

TEST(PickDiagnostic, OneLineWithEveryLabelInOrder) {
    // hit and hit_on_screen stay unset until the second line is made, and the first has to print
    // yok for both.
    PickDiagnostic d;
    d.click = {640.0f, 400.5f};
    d.pointer = {640.0f, 400.5f};
    d.window_width = 1280.0f;
    d.window_height = 800.0f;
    d.camera_position = {1, 2, 3};
    d.azimuth = -45.0f;
    d.elevation = 22.0f;
    d.distance = 123.456f;
    d.ray_direction = {0, 0, -1};
    const std::string miss = pick_diagnostic_line(d);
    EXPECT_EQ(miss.rfind("[VX-PICK] imlec=(640.0,400.5) ", 0), 0u) << miss;
    EXPECT_EQ(miss.back(), '\n');
    // A newline at the end and only one in total keep the record on a single line.
    EXPECT_EQ(std::count(miss.begin(), miss.end(), '\n'), 1);
    // Each search starts where the last label was found, so a label out of order fails even when
    // it is present.
    std::size_t at = 0;
    for (const char* label : {"imlec=", "os_imlec=yok", "pencere=1280x800", "olcek=", "kamera_poz=(1.000,2.000,3.000)",
                              "kamera_ileri=", "azim=-45.0", "elev=22.0", "dist=123.46", "pan=", "orto=hayir", "isin_o=",
                              "isin_d=(0.000,0.000,-1.000)", "isabet=yok", "geri=yok"}) {
        const std::size_t found = miss.find(label, at);
        ASSERT_NE(found, std::string::npos) << label << " in " << miss;
        at = found;
    }
    d.hit = Vec3{4, 5, 6};
    d.hit_on_screen = ScreenXY{10, 20};
    const std::string hit = pick_diagnostic_line(d);
    EXPECT_NE(hit.find("isabet=(4.000,5.000,6.000) geri=(10.0,20.0)"), std::string::npos) << hit;
}

TEST(DispatchPickClick, AFaceSeenFromInsideThePartIsNoPoint) {
    AppStateRes state = state_with(load_reach_part(ReachPart::Slot));  // a closed solid, top at z 25
    state.pick_mode = PickMode::Point;
    // An eye inside the block looks at its bottom face from behind: no point, and why.
    (void)dispatch_pick_click(state, {{30, 5, 10}, {0, 0, -1}}, {{30, 5, 10}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(state.points.empty());
    EXPECT_TRUE(state.undo_stack.empty());
    EXPECT_EQ(last_log(state), "Tıklanan yüze parçanın içinden bakılıyor: nokta oluşturulmadı.");
    // From outside, the same line meets the top face from its own side.
    (void)click(state, 30, 5);
    ASSERT_EQ(state.points.size(), 1u);
    // The hit is now the top at z 25 rather than the bottom, and the stored normal points up
    // toward the eye.
    EXPECT_NEAR(state.points[0].pos.z, 25.0f, 1e-4f);
    EXPECT_NEAR(state.points[0].normal.z, 1.0f, 1e-6f);
}
