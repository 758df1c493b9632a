// The cards beside the pointer and the "+ Yeni Dal" window, drawn by the whole frame pass in the
// headless GUI harness. The readout's values come from the hover system over a real mesh.
#include "tests/ui/shell_fixture.h"

#include "i18n/translate.h"
#include "picking/hover.h"
#include "plan_ops/branch_wizard.h"
#include "tests/feature_fit/test_surfaces.h"
#include "ui/plan/new_branch_window.h"
#include "ui/shell/widgets.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

const ImVec2 kPointer{700, 400};

// A plate whose top lies at z 40 over [-50, 50] × [-50, 50].
LoadedMesh plate_at_40() {
    LoadedMesh mesh;
    test_surfaces::add_grid(mesh, 4, 4, test_surfaces::plane_surface({-50, -50, 40}, {1, 0, 0}, {0, 1, 0}, 100, 100));
    test_surfaces::finish_mesh(mesh);
    return mesh;
}

// One hover frame with the pointer over the model point (x, y), seen from straight above.
void hover_over(AppStateRes& state, float x, float y) {
    HoverMemory memory;
    HoverFrame frame;
    frame.pointer = ScreenPoint{kPointer.x, kPointer.y};
    frame.camera = CameraFrame{{x, y, 300}, {1, 0, 0}, {0, 1, 0}};
    frame.ray = CursorRay{{x, y, 300}, {0, 0, -1}};
    hover_frame(state, memory, frame);
}

const gui::ItemRecord* item(const Shell& shell, std::string_view shown) { return shell.harness.find_item(shown); }

void expect_readout(const Shell& shell, const char* label, const char* x, const char* y, const char* z) {
    const auto card = shell.harness.find_window("###velmorandix_coordinate_readout");
    ASSERT_TRUE(card);
    EXPECT_FLOAT_EQ(card->min.x, kPointer.x + 18);
    EXPECT_FLOAT_EQ(card->min.y, kPointer.y + 14);
    const gui::ItemRecord* rows[] = {item(shell, label), item(shell, x), item(shell, y), item(shell, z)};
    for (const gui::ItemRecord* row : rows) {
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->window, "###velmorandix_coordinate_readout");
    }
    for (int i = 1; i < 4; ++i) EXPECT_GT(rows[i]->min.y, rows[i - 1]->min.y);  // label, X, Y, Z downwards
}

AppStateRes with_open_new_branch_window() {
    AppStateRes s;
    s.machines.push_back(Machine{});
    s.active_machine = 0;
    EXPECT_TRUE(open_new_branch_window(s));
    return s;
}

// Clicks a wizard item, first scrolling the wizard until the item lies between the window's title
// and the confirm row.
void click_wizard_item(Shell& shell, std::string_view turkish) {
    const std::string label = ui_text(turkish);
    for (int i = 0; i < 60; ++i) {
        const gui::ItemRecord* it = shell.harness.find_item(label);
        const gui::ItemRecord* confirm = shell.harness.find_item(ui_text("Onayla"));
        ASSERT_NE(it, nullptr) << turkish;
        ASSERT_NE(confirm, nullptr);
        const auto window = shell.harness.find_window("+ Yeni Dal");
        ASSERT_TRUE(window);
        const bool below = it->max.y > confirm->min.y - 30.0f;
        const bool above = it->min.y < window->min.y + 40.0f;
        if (!below && !above) break;
        shell.harness.move_mouse({confirm->min.x + 10.0f, confirm->min.y - 60.0f});
        shell.harness.wheel(below ? -1.0f : 1.0f);
        shell.frame();
    }
    ASSERT_TRUE(shell.harness.click(label, [&] { shell.draw(); })) << turkish;
    shell.frame();
}

} // namespace

TEST(CoordinateReadout, ShowsTheHoveredPointInModelThenInWorkOffsetCoordinates) {
    Shell shell;
    shell.state.mesh = plate_at_40();
    shell.state.show_coordinates = true;
    shell.harness.move_mouse(kPointer);
    hover_over(shell.state, 12.5f, -3.0f);
    shell.frame();
    expect_readout(shell, "Model", "X12.500", "Y-3.000", "Z40.000");

    // With a zero point set the hover reports work-offset coordinates and the label says so.
    shell.state.wcs_origin = {-10.0f, 5.0f, 20.0f};
    shell.state.wcs_zero_set = true;
    hover_over(shell.state, 2.5f, 2.0f);
    shell.frame();
    expect_readout(shell, "WCS", "X12.500", "Y-3.000", "Z20.000");
}

TEST(CoordinateReadout, DisappearsOffTheModelWithTheToolOffOrWithoutAPointer) {
    Shell shell;
    shell.state.mesh = plate_at_40();
    shell.state.show_coordinates = true;
    shell.harness.move_mouse(kPointer);
    hover_over(shell.state, 0.0f, 0.0f);
    shell.frame();
    ASSERT_TRUE(shell.harness.find_window("###velmorandix_coordinate_readout"));

    hover_over(shell.state, 80.0f, 0.0f);  // beside the plate
    shell.frame();
    EXPECT_FALSE(shell.harness.find_window("###velmorandix_coordinate_readout"));
    EXPECT_EQ(item(shell, "Model"), nullptr);

    hover_over(shell.state, 0.0f, 0.0f);
    shell.harness.mouse_leaves();
    shell.frame();
    EXPECT_FALSE(shell.harness.find_window("###velmorandix_coordinate_readout"));

    shell.harness.move_mouse(kPointer);
    shell.state.show_coordinates = false;
    hover_over(shell.state, 0.0f, 0.0f);
    shell.frame();
    EXPECT_FALSE(shell.harness.find_window("###velmorandix_coordinate_readout"));
}

TEST(PointerCard, StartsWithTheSurfaceTagBeforeItsText) {
    struct Case {
        FitPrimitive primitive;
        const char* tag;
        const char* english_tag;
        const char* text;
    };
    const Case cases[] = {
        {FitPlane{}, "Düzlem", "Plane", "tıkla ve ölç"},
        {FitCylinder{CoverageFull{}, {}, {0, 0, 1}, 6.0f}, "Silindir", "Cylinder", "Ø12.00mm — tıkla ve ölç"},
        {FitCylinder{CoverageArc{{1, 0, 0}, {0, 1, 0}, 0.0f, std::numbers::pi_v<float> / 2}, {}, {0, 0, 1}, 5.0f},
         "Silindir", "Cylinder", "Ø10.00mm · 90° yay (kısmi) — tıkla ve ölç"},
        {FitSphere{{}, 2.5f}, "Küre", "Sphere", "Ø5.00mm — tıkla ve ölç"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Shell shell;
        shell.state.hover_fit = c.primitive;
        shell.harness.move_mouse(kPointer);
        shell.frame();
        const auto card = shell.harness.find_window("###velmorandix_pointer_card");
        ASSERT_TRUE(card);
        EXPECT_FLOAT_EQ(card->min.x, kPointer.x + 18);
        EXPECT_FLOAT_EQ(card->min.y, kPointer.y - 34);
        const gui::ItemRecord* tag = item(shell, c.tag);
        const gui::ItemRecord* text = item(shell, c.text);
        ASSERT_NE(tag, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_LT(tag->max.x, text->min.x);  // one row, the tag first
        EXPECT_EQ(tag->window, text->window);

        shell.state.language = "en";
        shell.frame();
        EXPECT_NE(item(shell, c.english_tag), nullptr);
        set_language("tr");
    }
    Shell shell;  // nothing recognised: no card
    shell.harness.move_mouse(kPointer);
    shell.frame();
    EXPECT_FALSE(shell.harness.find_window("###velmorandix_pointer_card"));
}

TEST(NewBranchWindow, ScrollAreaLeavesRoomForTheConfirmRow) {
    EXPECT_FLOAT_EQ(new_branch_scroll_height(70, 800), 550);
    EXPECT_FLOAT_EQ(new_branch_scroll_height(700, 800), 200);  // top held 200 above the bottom
    EXPECT_FLOAT_EQ(new_branch_scroll_height(0, 1200), 1020);
    EXPECT_FLOAT_EQ(new_branch_scroll_height(70, 150), 200);   // a tiny screen: from its top
}

TEST(NewBranchWindow, ConfirmOnlyWhenReadyCancelAndCloseDropTheWindow) {
    Shell shell;
    shell.state = with_open_new_branch_window();
    shell.state.pick_mode = PickMode::Point;
    shell.frame();
    EXPECT_EQ(shell.state.pick_mode, PickMode::Orbit);  // only the frame pick while the window is open
    ASSERT_TRUE(shell.harness.find_window("+ Yeni Dal"));
    const gui::ItemRecord* confirm = item(shell, "Onayla");
    const gui::ItemRecord* cancel = item(shell, "İptal");
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_LT(confirm->max.x, cancel->min.x);
    EXPECT_GE(confirm->max.x - confirm->min.x, 120.0f);
    EXPECT_EQ(confirm->window, "+ Yeni Dal");

    // Five axes without a frame: "Onayla" does nothing.
    choose_axis_mode(shell.state, "5");
    shell.frame();
    ASSERT_TRUE(shell.harness.click("Onayla", [&] { shell.draw(); }));
    EXPECT_TRUE(shell.state.groups.empty());
    EXPECT_TRUE(shell.state.new_branch_open);

    shell.state.new_branch_frame = PickFrame{{1, 2, 3}, {0, 0, 1}};
    shell.frame();
    ASSERT_TRUE(shell.harness.click("Onayla", [&] { shell.draw(); }));
    ASSERT_EQ(shell.state.groups.size(), 1u);
    EXPECT_EQ(shell.state.groups[0].axis_mode, "5");
    EXPECT_FALSE(shell.state.new_branch_open);
    shell.frame();
    EXPECT_FALSE(shell.harness.find_window("+ Yeni Dal"));

    // "İptal" leaves the plan as it was.
    ASSERT_TRUE(open_new_branch_window(shell.state));
    shell.frame();
    ASSERT_TRUE(shell.harness.click("İptal", [&] { shell.draw(); }));
    EXPECT_FALSE(shell.state.new_branch_open);
    EXPECT_EQ(shell.state.groups.size(), 1u);

    // The close row drops the frame clicks and an armed work-offset pick.
    ASSERT_TRUE(open_new_branch_window(shell.state));
    shell.state.pending_picks = {{1, 1, 1}};
    shell.state.wcs_pick_armed = true;
    shell.frame();
    ASSERT_TRUE(shell.harness.click("× Kapat", [&] { shell.draw(); }));
    EXPECT_FALSE(shell.state.new_branch_open);
    EXPECT_TRUE(shell.state.pending_picks.empty());
    EXPECT_FALSE(shell.state.wcs_pick_armed);
    EXPECT_EQ(shell.state.groups.size(), 1u);
}

TEST(NewBranchWindow, WizardClicksBuildAWorkOffsetBranch) {
    Shell shell;
    shell.state = with_open_new_branch_window();
    shell.state.machines[0].control_unit = "heidenhain";
    shell.frame();

    // Five axes for a measuring branch: the project gets a plane-rotation output and the frame pick
    // is offered with the Heidenhain labels.
    click_wizard_item(shell, "5 Eksen");
    EXPECT_EQ(shell.state.new_branch_axis_mode, "5");
    EXPECT_EQ(shell.state.params.frame_mode, "cycle800");
    EXPECT_NE(item(shell, "PLANE SPATIAL (3+2)"), nullptr);
    EXPECT_EQ(item(shell, "TRANS/ROT"), nullptr);
    EXPECT_NE(item(shell, ui_text("📍 Modelde 3 nokta tıkla")), nullptr);
    click_wizard_item(shell, "FUNCTION TCPM (Simultane)");
    EXPECT_EQ(shell.state.params.frame_mode, "tcp");

    // The work-offset card drops the axis choice and offers axes and registers instead.
    click_wizard_item(shell, "WCS Belirleme");
    EXPECT_EQ(shell.state.new_branch_purpose, "wcs");
    EXPECT_EQ(shell.state.new_branch_axis_mode, "3");
    EXPECT_EQ(item(shell, "5 Eksen"), nullptr);
    EXPECT_EQ(item(shell, ui_text("📍 Modelde 3 nokta tıkla")), nullptr);
    EXPECT_EQ(item(shell, "G56"), nullptr);      // Heidenhain reads PN1 … PN6
    EXPECT_EQ(item(shell, "G54.1 P"), nullptr);  // extended offsets are Fanuc's
    click_wizard_item(shell, "XY");
    click_wizard_item(shell, "PN3");
    EXPECT_TRUE(shell.state.new_branch_axes_chosen);

    ASSERT_TRUE(shell.harness.click(ui_text("Onayla"), [&] { shell.draw(); }));
    ASSERT_EQ(shell.state.groups.size(), 1u);
    const PointGroup& branch = shell.state.groups[0];
    EXPECT_EQ(branch.purpose, "wcs");
    EXPECT_EQ(branch.axis_mode, "3");
    EXPECT_EQ(branch.wcs_register, "G56");
    EXPECT_EQ(branch.wcs_axes, "XY");
    EXPECT_FALSE(branch.frame_pivot);
    EXPECT_FALSE(shell.state.new_branch_open);
}

TEST(NewBranchWindow, FanucExtendedOffsetAndThreeAxesKeepThePickedFrame) {
    Shell shell;
    shell.state = with_open_new_branch_window();
    shell.state.machines[0].control_unit = "fanuc";
    shell.state.new_branch_axis_mode = "5";
    shell.state.new_branch_frame = PickFrame{{1, 2, 3}, {0, 0, 1}};
    shell.frame();
    EXPECT_NE(item(shell, ui_text("↺ Yeniden Seç")), nullptr);
    click_wizard_item(shell, "3 Eksen");
    EXPECT_TRUE(shell.state.new_branch_frame);  // three axes keep the frame; the branch will not carry it

    click_wizard_item(shell, "WCS Belirleme");
    EXPECT_FALSE(shell.state.new_branch_frame);
    shell.state.new_branch_wcs_register = "G54.1 Pabc";  // not a number: P1
    shell.frame();
    click_wizard_item(shell, "G54.1 P");
    EXPECT_EQ(shell.state.new_branch_wcs_register, "G54.1 P1");
    click_wizard_item(shell, "G55");
    EXPECT_EQ(shell.state.new_branch_wcs_register, "G55");
}
