// The measurement tool windows in the frame pass, headless: opened from their state, driven by
// clicks and typing, checked in the plan and the tool state afterwards.
#include "tests/ui/scroll_into_view.h"
#include "tests/ui/shell_fixture.h"

#include "app/app_state.h"
#include "machine/control_conversion.h"
#include "plan_ops/point_editor.h"
#include "plan_ops/ring_confirm.h"
#include "render_mesh/mesh_handles.h"
#include "tests/i18n/translated_texts.h"
#include "ui/measure/measure_windows.h"
#include "ui/shell/widgets.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

namespace {

// The largest 64-bit value, which no real count of points reaches, so a stored count set to it
// matches no plan. The tests look for it in handles.points_key_count after a confirm, an apply and
// an Escape in the distance tool.
constexpr std::uint64_t rebuild_key = ~std::uint64_t{0};

// draw_fn captures `this`, so a copied Windows would go on drawing the object it was copied from.
// Each test keeps one instance in place and hands it on by reference, as pick_hole takes it.
struct Windows : Shell {
    std::function<void()> draw_fn = [this] { draw(); };
    // The first frame of a window lays it out differently: every click is preceded by a settled one.
    bool click(std::string_view label) {
        // This frame also lets the windows take up state that a test wrote just before the click,
        // such as a new ring_angle_step.
        frame();
        return click_in_view(harness, label, draw_fn);
    }
    // Draws nothing itself: after a change of state a frame() has to run first, or the answer is
    // about the windows as they were last drawn. The title is given in the source language and
    // passed through ui_text, as the window's own title may be translated.
    bool shown(std::string_view window) const { return harness.find_window(ui_text(window)).has_value(); }
    // Whether the item shows without scrolling, at the default 1280 × 800 window.
    bool in_view(std::string_view label) { return ::in_view(harness, label, draw_fn); }
    void press_escape() { harness.tap_key(GLFW_KEY_ESCAPE, draw_fn); }
    // Clicks into the field, selects all it holds and types `text` over it.
    bool replace_text(std::string_view label, const char* text) {
        // A field that cannot be clicked ends the call before any key is sent, so the text does
        // not land in whichever item had the focus.
        if (!click(label)) return false;
        harness.key(GLFW_KEY_LEFT_CONTROL, true);
        harness.tap_key(GLFW_KEY_A, draw_fn);
        // Control is released before typing: ImGui text fields do not take characters as input
        // while it is held.
        harness.key(GLFW_KEY_LEFT_CONTROL, false);
        harness.type_text(text);
        // Lets the field take in the typed characters, so the caller can check the state right
        // after the call.
        frame();
        return true;
    }
};

// Three picks on the wall of a Ø20 hole at z 5, normals towards the axis.
void pick_hole(Windows& w) {
    // The three picks give a circle with centre (0, 0, 5) and radius 10. Picks and normals are
    // matched by index and must stay equally long. Both lists are replaced, not extended, so a
    // test can call this while picks are already pending. ring_is_inner is left to the test,
    // because agreement with the normals is part of what is tested.
    AppStateRes& state = w.state;
    state.circle_picks = {{10, 0, 5}, {0, 10, 5}, {-10, 0, 5}};
    state.circle_pick_normals = {{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    state.show_ring_window = true;
}

} // namespace

TEST(RingWindowGui, ConfirmCreatesTheRingAndAMismatchBlocksItUntilFixed) {
    Windows w;
    pick_hole(w);
    w.state.ring_is_inner = false;  // the picks are on a hole wall: mismatch
    w.frame();
    w.frame();
    ASSERT_TRUE(w.shown("○ Daire Tanımla"));
    EXPECT_TRUE(w.in_view("Onayla"));  // the main action needs no scrolling
    // The button is there to be clicked even though the kind does not match. The refusal shows in
    // the state instead: no circle is added and the window stays open.
    ASSERT_TRUE(w.click("Onayla"));
    EXPECT_TRUE(w.state.circles.empty());
    EXPECT_TRUE(w.state.show_ring_window);

    // The correction changes the kind and leaves the picks alone, so the same three picks pass on
    // the second confirm.
    ASSERT_TRUE(w.click("Türü düzelt » Delik (İç)"));
    EXPECT_TRUE(w.state.ring_is_inner);
    ASSERT_TRUE(w.click("Onayla"));
    // The last log text explains a failed confirm. The log is tested for empty first, since back()
    // on an empty container is undefined.
    ASSERT_EQ(w.state.circles.size(), 1u) << (w.state.log.empty() ? "" : w.state.log.back().text);
    EXPECT_NEAR(w.state.circles[0].radius, 10.0f, 1e-3f);
    EXPECT_EQ(w.state.points.size(), 4u);
    // The circle and its four points form one undo step, so a single undo is enough to take back
    // the whole ring.
    EXPECT_EQ(w.state.undo_stack.size(), 1u);
    EXPECT_FALSE(w.state.show_ring_window);
    EXPECT_TRUE(w.state.circle_picks.empty());
    EXPECT_EQ(w.handles.points_key_count, rebuild_key);
    // Confirming clears the flag while the window is being drawn; the next frame is the first one
    // without it.
    w.frame();
    EXPECT_FALSE(w.shown("○ Daire Tanımla"));
}

TEST(RingWindowGui, TouchesCloserThanTheBallAreRefusedUntilTheStepIsWideEnough) {
    Windows w;
    pick_hole(w);
    w.state.ring_is_inner = true;
    w.state.ball_radius = 1.5f;
    w.state.ring_point_count = 3;
    w.state.ring_angle_step = 1.0f;  // three touches within 0.35 mm of each other on a Ø20 wall
    w.frame();
    w.frame();
    ASSERT_TRUE(w.click("Onayla"));
    EXPECT_TRUE(w.state.circles.empty());
    EXPECT_TRUE(w.state.points.empty());
    EXPECT_TRUE(w.state.show_ring_window);
    // Asks for the reason directly, with the circle that the three picks give, since the window's
    // refusal leaves nothing in the plan to compare.
    const std::optional<std::string> why = ring_confirm_blocker(w.state, RingCircle{{0, 0, 5}, 10.0f, {0, 0, 1}}, false);
    ASSERT_TRUE(why);
    // Neighbouring touches must be at least one ball diameter apart, here 3 mm. On radius 10 that
    // chord needs 2·asin(3 / 20) = 17.25°, shown as 17.3°. A step of 1° gives just 0.17 mm, while
    // the 20° set below gives 3.47 mm and passes.
    EXPECT_NE(why->find("en az 17.3°"), std::string::npos) << *why;

    w.state.ring_angle_step = 20.0f;
    ASSERT_TRUE(w.click("Onayla"));
    ASSERT_EQ(w.state.circles.size(), 1u) << (w.state.log.empty() ? "" : w.state.log.back().text);
    EXPECT_EQ(w.state.points.size(), 3u);
}

TEST(RingWindowGui, PicksListRemovesAndEscapeDropsPendingPicks) {
    Windows w;
    pick_hole(w);
    w.state.ring_is_inner = true;
    w.frame();
    // Index 1 is the middle pick, so the check below also shows that the other two keep their
    // order.
    ASSERT_TRUE(w.click("ring_pick_remove_1"));
    EXPECT_EQ(w.state.circle_picks, (std::vector<Vec3>{{10, 0, 5}, {-10, 0, 5}}));
    // The flag drops with the third pick, yet the window is still drawn: pending picks are enough
    // to keep it on screen.
    EXPECT_FALSE(w.state.show_ring_window);
    w.frame();
    ASSERT_TRUE(w.shown("○ Daire Tanımla"));  // still collecting: the list stays
    EXPECT_EQ(w.harness.find_item("Onayla"), nullptr);
    w.press_escape();
    EXPECT_TRUE(w.state.circle_picks.empty());
    EXPECT_EQ(w.state.log.back().text, "Daire seçimi iptal edildi (Esc).");
    w.frame();
    EXPECT_FALSE(w.shown("○ Daire Tanımla"));
}

// The window fits what it holds: small while the picks are collected, as wide as its two columns
// once a circle is found (no sideways scroll, the main actions in view), and back again for the next
// picks; a size the user gave it stays.
TEST(RingWindowGui, TheWindowFitsItsStageUntilTheUserResizesIt) {
    Windows w;
    const auto size = [&] {
        const auto rect = w.harness.find_window(ui_text("○ Daire Tanımla"));
        return rect ? ImVec2{rect->max.x - rect->min.x, rect->max.y - rect->min.y} : ImVec2{0, 0};
    };
    // Finds the scrolling child inside the ring window. ImGui names a child after its parent, a
    // slash and its own id, hence the two searches in one name. Windows of earlier frames stay in
    // ImGui's list, so inactive ones are skipped. GImGui is the current context, which is why the
    // harness's context is made current first.
    const auto body = [&]() -> const ImGuiWindow* {
        w.harness.context().make_current();
        for (const ImGuiWindow* win : GImGui->Windows) {
            const std::string_view name = win->Name;
            if (win->Active && name.find("###ring_window/") != std::string_view::npos && name.find("tool_body") != std::string_view::npos) return win;
        }
        return nullptr;
    };
    // show_ring_window stays unset: one pick alone brings up the small collecting stage.
    w.state.circle_picks = {{10, 0, 5}};
    w.state.circle_pick_normals = {{-1, 0, 0}};
    w.frame();
    w.frame();
    const ImVec2 picking = size();
    EXPECT_LE(picking.x, 440.0f);
    EXPECT_LE(picking.y, 380.0f);
    EXPECT_TRUE(w.in_view("× Kapat"));

    w.state.circle_picks.push_back({0, 10, 5});  // the second pick's row fits too
    w.state.circle_pick_normals.push_back({0, -1, 0});
    w.frame();
    EXPECT_TRUE(w.in_view("İptal"));

    pick_hole(w);
    w.state.ring_is_inner = true;
    // Two frames, because a window that fits itself to its content measures that content in one
    // frame and takes the new size in the next.
    w.frame();
    w.frame();
    EXPECT_GT(size().x, 700.0f);
    ASSERT_NE(body(), nullptr);
    EXPECT_FALSE(body()->ScrollbarX);
    EXPECT_TRUE(w.in_view("Onayla"));
    EXPECT_TRUE(w.in_view("× Kapat"));

    // Both lists are cut together to stay matched. The test leaves show_ring_window as pick_hole
    // set it, so the return to the small size has to follow from the number of picks.
    w.state.circle_picks.resize(2);  // a pick taken back: collecting again
    w.state.circle_pick_normals.resize(2);
    w.frame();
    w.frame();
    EXPECT_NEAR(size().x, picking.x, 0.5f);
    EXPECT_NEAR(size().y, picking.y, 0.5f);

    w.harness.context().make_current();
    // ImGui hashes a name from "###" onwards, so this finds the window whatever its visible title
    // is. The call acts on the current context, hence the line before it.
    ImGui::SetWindowSize("###ring_window", {600.0f, 330.0f});  // as a drag of its corner would
    pick_hole(w);
    w.frame();
    w.frame();
    // With a circle found the window would fit itself to more than 700 wide, as above. Staying at
    // 600 shows that the user's size wins over the stage.
    EXPECT_NEAR(size().x, 600.0f, 0.5f);
    EXPECT_NEAR(size().y, 330.0f, 0.5f);
}

TEST(RingWindowGui, EditModeRegeneratesTheRingUnderItsName) {
    Windows w;
    pick_hole(w);
    w.state.ring_is_inner = true;
    w.frame();
    ASSERT_TRUE(w.click("Onayla"));
    ASSERT_EQ(w.state.circles.size(), 1u);
    // Copied, not referenced: the second confirm regenerates the circle, and a reference into the
    // vector might not survive that.
    const std::string name = w.state.circles[0].name;
    w.state.ring_edit_id = w.state.circles[0].id;
    w.state.ring_point_count = 6;
    // The first confirm closed the window, so it has to be opened again along with the edit id.
    w.state.show_ring_window = true;
    w.frame();
    w.frame();
    EXPECT_EQ(w.harness.find_item("ring_pick_remove_0"), nullptr);  // no picks list while editing
    ASSERT_TRUE(w.click("Onayla"));
    ASSERT_EQ(w.state.circles.size(), 1u);
    EXPECT_EQ(w.state.circles[0].name, name);
    // Six, not ten: the four points of the first confirm are replaced by the new ones. The circle
    // likewise stays the only one.
    EXPECT_EQ(w.state.points.size(), 6u);
    EXPECT_FALSE(w.state.ring_edit_id.has_value());
}

TEST(WidthWindowGui, ConfirmAddsTheWidthAndTheCloseControlLeavesTheTool) {
    Windows w;
    w.state.pick_mode = PickMode::Width;
    w.state.width_is_inner = true;
    // The clicks differ in height by 2, yet the expected width is 10.0 and not the straight
    // distance of about 10.2: the size is taken across the walls. The normals face each other,
    // which is what makes this an inner width.
    w.state.width_clicks = {{-5, 0, 2}, {5, 0, 4}};
    w.state.width_normals = {{1, 0, 0}, {-1, 0, 0}};
    w.state.show_width_window = true;
    w.frame();
    ASSERT_TRUE(w.shown("📏 Genişlik Ölçümü"));
    EXPECT_TRUE(w.in_view("Onayla"));  // the main action needs no scrolling
    ASSERT_TRUE(w.click("Onayla"));
    ASSERT_EQ(w.state.widths.size(), 1u);
    EXPECT_NEAR(w.state.widths[0].size, 10.0f, 1e-4f);
    EXPECT_EQ(w.state.points.size(), 2u);
    EXPECT_TRUE(w.state.width_clicks.empty());
    // After a confirm the clicks are gone but the tool stays active, ready for the next pair.
    // Closing it, as below, also returns the pick mode to Orbit.
    EXPECT_EQ(w.state.pick_mode, PickMode::Width);

    w.state.width_clicks = {{-5, 0, 2}};
    w.state.width_normals = {{1, 0, 0}};
    w.frame();
    EXPECT_TRUE(w.in_view("× Kapat"));  // the main action needs no scrolling
    ASSERT_TRUE(w.click("× Kapat"));
    EXPECT_TRUE(w.state.width_clicks.empty());
    EXPECT_EQ(w.state.pick_mode, PickMode::Orbit);
}

TEST(WidthWindowGui, WrongKindDisablesConfirm) {
    Windows w;
    w.state.width_is_inner = false;
    w.state.width_clicks = {{-5, 0, 2}, {5, 0, 4}};
    w.state.width_normals = {{1, 0, 0}, {-1, 0, 0}};
    w.state.show_width_window = true;
    w.frame();
    EXPECT_EQ(w.harness.find_item("Onayla"), nullptr);  // the walls do not fit "Dış": no measurement
    // Once the kind fits the facing normals the same two clicks give a measurement, and the
    // confirm button appears in the next frame.
    ASSERT_TRUE(w.click("Türü düzelt » İç"));
    w.frame();
    ASSERT_TRUE(w.click("Onayla"));
    EXPECT_EQ(w.state.widths.size(), 1u);
}

TEST(LineWindowGui, ConfirmSpreadsTheCountedPointsFromAToB) {
    Windows w;
    w.state.line_picks = {{0, 0, 10}, {50, 0, 10}};
    w.state.line_normals = {{0, 0, 1}, {0, 0, 1}};
    w.state.show_line_window = true;
    w.frame();
    ASSERT_TRUE(w.shown("📏 Çizgi Ölçümü"));
    EXPECT_TRUE(w.in_view("Onayla"));  // the main action needs no scrolling
    ASSERT_TRUE(w.click("Onayla"));
    ASSERT_EQ(w.state.points.size(), 6u);
    // The count includes both ends: six points over 50 mm leave five gaps of 10 mm, so index 5
    // lies exactly on B.
    EXPECT_NEAR(w.state.points[5].pos.x, 50.0f, 1e-4f);
    EXPECT_FALSE(w.state.show_line_window);

    w.state.show_line_window = true;  // opened without picks: only "İptal"
    w.frame();
    EXPECT_EQ(w.harness.find_item("Onayla"), nullptr);
    ASSERT_TRUE(w.click("İptal"));
    EXPECT_FALSE(w.state.show_line_window);
}

TEST(DistanceWindowGui, ShownInItsPickModeAndCreatesTheBranchWithAMachine) {
    Windows w;
    w.state.pick_mode = PickMode::Distance;
    // No show flag is set here: the pick mode alone puts this window on screen, which is also why
    // it disappears once closing returns to Orbit.
    w.frame();
    ASSERT_TRUE(w.shown("📏 Mesafe Ölçümü"));
    w.state.distance_points = {{0, 0, 0}, {30, 0, 0}};
    w.state.distance_normals = {{-1, 0, 0}, {1, 0, 0}};
    w.frame();
    // The click itself succeeds without a machine; the refusal shows in the group list staying
    // empty.
    ASSERT_TRUE(w.click("Mesafe dalı oluştur (2 gerçek dokunuş)"));
    EXPECT_TRUE(w.state.groups.empty());  // no machine: refused
    w.state.machines = {machine_for_control("fanuc")};
    w.state.active_machine = 0;
    w.frame();
    ASSERT_TRUE(w.click("distance_dir_6"));
    ASSERT_TRUE(w.click("Mesafe dalı oluştur (2 gerçek dokunuş)"));
    ASSERT_EQ(w.state.groups.size(), 1u);
    EXPECT_EQ(w.state.groups[0].purpose, "distance");
    ASSERT_EQ(w.state.points.size(), 2u);
    EXPECT_EQ(w.state.points[1].dir_mode, "+X");
    EXPECT_TRUE(w.state.distance_points.empty());

    w.state.distance_points = {{0, 0, 0}};
    w.state.distance_normals = {{0, 0, 1}};
    w.frame();
    ASSERT_TRUE(w.click("× Kapat"));
    EXPECT_TRUE(w.state.distance_points.empty());
    EXPECT_EQ(w.state.pick_mode, PickMode::Orbit);
    w.frame();
    EXPECT_FALSE(w.shown("📏 Mesafe Ölçümü"));
}

TEST(PointEditorGui, TypedPositionIsAppliedAsOneUndoStep) {
    Windows w;
    ProbePoint p;
    p.id = 7;
    p.pos = {1, 2, 3};
    p.normal = {0, 0, 1};
    w.state.points = {p};
    // Kept above the id already used, so anything created later cannot share id 7.
    w.state.next_id = 8;
    // The 0 is the position in points, not the id. The editor then remembers the point by its id
    // in editing_point_id, and the window title counts from 1.
    open_point_editor(w.state, 0);
    w.frame();
    ASSERT_TRUE(w.shown("Nokta 1 — Düzenle"));
    ASSERT_TRUE(w.replace_text("edit_pos_0", "12.5"));
    // Typing changes the editor's text field; the point itself is checked after "Uygula".
    EXPECT_EQ(w.state.edit_x_text, "12.5");
    ASSERT_TRUE(w.click("edit_approach_dir_1"));
    EXPECT_EQ(w.state.edit_approach_dir, 1);
    ASSERT_TRUE(w.click("Uygula"));
    EXPECT_FLOAT_EQ(w.state.points[0].pos.x, 12.5f);
    EXPECT_EQ(w.state.points[0].dir_mode, "-Z");
    // Position and direction were both changed, yet one apply leaves one undo step.
    EXPECT_EQ(w.state.undo_stack.size(), 1u);
    EXPECT_FALSE(w.state.editing_point_id.has_value());
    EXPECT_EQ(w.handles.points_key_count, rebuild_key);
}

TEST(PointEditorGui, TypedTextSurvivesAChangeOfTheGlobalSafeDistance) {
    Windows w;
    ProbePoint p;
    p.id = 7;
    p.pos = {1, 2, 3};
    p.normal = {0, 0, 1};
    w.state.points = {p};
    w.state.params.approach = 10.0f;
    open_point_editor(w.state, 0);
    w.frame();
    ASSERT_TRUE(w.replace_text("edit_pos_0", "12.5"));
    ASSERT_EQ(w.state.edit_x_text, "12.5");
    w.state.params.approach = 4.0f;  // changed in the parameters panel while the editor is open
    w.frame();
    w.frame();
    EXPECT_EQ(w.state.edit_x_text, "12.5");
    // The point lies at z 3 with its normal along +Z, so the approach point is 3 + 4 = 7. With the
    // earlier distance of 10 it was 13.
    EXPECT_EQ(w.state.edit_approach_pt_texts[2], "7.0000");  // the untouched automatic point follows
    ASSERT_TRUE(w.click("Uygula"));
    EXPECT_FLOAT_EQ(w.state.points[0].pos.x, 12.5f);
    EXPECT_EQ(w.state.undo_stack.size(), 1u);
}

TEST(PointEditorGui, InvalidNumberKeepsTheWindowOpenAndDeleteRemovesThePoint) {
    Windows w;
    ProbePoint p;
    p.id = 3;
    p.normal = {0, 0, 1};
    w.state.points = {p};
    open_point_editor(w.state, 0);
    // A decimal comma is not accepted as a number. The text is written after the editor opens,
    // because opening fills the fields from the point.
    w.state.edit_y_text = "1,5";
    w.frame();
    // Refused as a whole: the editor stays open, no undo step is left behind and the log ends with
    // an error.
    ASSERT_TRUE(w.click("Uygula"));
    EXPECT_TRUE(w.state.editing_point_id.has_value());
    EXPECT_TRUE(w.state.undo_stack.empty());
    EXPECT_EQ(w.state.log.back().level, LogLevel::Error);
    // Deleting does not depend on the fields, so it works while the invalid text is still there.
    ASSERT_TRUE(w.click("🗑 Sil"));
    EXPECT_TRUE(w.state.points.empty());
    EXPECT_FALSE(w.state.editing_point_id.has_value());
}

TEST(BranchToleranceGui, RowOnlyWithTheAlarmAndPullsLimitsIntoRange) {
    Windows w;
    PointGroup branch;
    branch.id = 4;
    branch.name = "Dal 1";
    branch.tol_lower = 0.02f;  // outside −10 … 0
    branch.tol_upper = 12.0f;  // outside 0 … 10
    w.state.groups = {branch};
    // The branch is named by its id, 4, not by its place in the list.
    w.state.editing_branch = 4;
    w.frame();
    ASSERT_TRUE(w.shown("✏ Dal Düzenle — Dal 1"));
    EXPECT_EQ(w.harness.find_item("tol_lower"), nullptr);
    EXPECT_FLOAT_EQ(w.state.groups[0].tol_lower, 0.02f);  // untouched while the row is hidden

    w.state.groups[0].tol_alarm = true;
    w.frame();
    ASSERT_NE(w.harness.find_item("tol_lower"), nullptr);
    // Drawing the row is enough to pull each limit to the nearer end of its range, without any
    // input: 0.02 becomes 0 and 12 becomes 10.
    EXPECT_FLOAT_EQ(w.state.groups[0].tol_lower, 0.0f);
    EXPECT_FLOAT_EQ(w.state.groups[0].tol_upper, 10.0f);
    ASSERT_TRUE(w.click("× Kapat"));
    EXPECT_FALSE(w.state.editing_branch.has_value());
}

TEST(MeasureWindowTexts, AreTranslated) {
    // The list is kept by hand, so a text added to one of these windows has to be added here too.
    // Texts that carry values are given with sample numbers filled in, as they would appear on
    // screen.
    expect_every_text_translated({
        "○ Daire Tanımla", "✏ Daire Düzenle — Circle 1", "SEÇİLEN NOKTALAR (2/3)", "» Modelde 1 nokta daha tıklayın (delik duvarı).",
        "↩ Son noktayı geri al", "Bu noktayı kaldır — yerine modelde yeni bir nokta tıklayın", "Çap:  Ø 20.0000 mm",
        "Merkez:  X0.000  Y0.000  Z5.000", "Normal:  X0.000  Y0.000  Z1.000", "TÜR", "Delik (İç)", "○ Pim (Dış)",
        "CAD silindiri: Ø20.000 (kesin, modelden)",
        "⚠ Tıklamaların biri başka bir yüzeye düştü — en çok tıklanan CAD silindiri kullanıldı (Ø20.000). Emin değilsen 🗑 ile kaldırıp duvara yeniden tıkla.",
        "⚠ Tıklamalar silindirik bir yüzeye düşmedi — daire 3 noktadan tahmin edildi. Delik/pim DUVARINA tıklayın (yüzey vurgusu duvarı gösterir).",
        "Türü düzelt » Delik (İç)", "Türü düzelt » Pim (Dış)", "ÖLÇÜM NOKTALARI", "Nokta sayısı:", "Başlangıç açısı:",
        "Ölçüm yüksekliği Z:", "Ölçüm derinliği (yerel Z):", "Fit: 5.000", "Çap (mm):", "Fit: Ø20.000", "Açı artışı:",
        "Eşit dağılım: 90.0°", "Temas açıları:", "boş = eşit dağılım", "3 temas, verilen sırayla", "Pay (mm):", "Derinlik:",
        "Mutlak Z", "Yukarıdaki Z değeri kullanılır", "Ağızdan", "ağız Z20.00 » Z15.00", "Derinlik serisi:", "halka",
        "Ağızdan ilk / son:", "GEÇİŞ STRATEJİSİ", "Tek Girişte Ölç", "Her Noktada Güvenli Z",
        "YAKLAŞMA / GERİ ÇEKME (mm)", "Yaklaşma:", "Geri çekme:", "Seçimi temizle (Esc)", "İptal", "Onayla",
        "📏 Genişlik Ölçümü", "İç", "Dış", "Kanal/cep İÇİNDEN karşılıklı iki duvar — prob aradan yaklaşır",
        "Kanat/blok DIŞINDAN karşılıklı iki yüz — prob dışarıdan yaklaşır", "Türü düzelt » İç", "SEÇİLEN DUVARLAR (1/2)",
        "Bu tıklamayı kaldır — yerine modelde yeni bir duvar tıklayın", "↩ Son tıklamayı geri al",
        "Hatalı tıklamayı 🗑 ile kaldırıp doğru duvarı tıklayın ya da türü değiştirin.", "Kapat (Esc)",
        "ÖLÇÜM PARAMETRELERİ", "Duvar başına nokta:", "aralık (mm):", "Tıklamaların ortalama Z'sine dön (3.000)",
        "Seçilen tür yüzeyle uyuşmuyor — yukarıdan düzeltin", "⚠ üst/alt yüz",
        "⚠ İki duvar tıklaması gerekli.", "📏 Çizgi Ölçümü", "⚠ 2 nokta seçilmedi.", "Nokta sayısı (uçlar dahil):",
        "📏 Mesafe Ölçümü", "Merkeze yakala (delik/pim/küre)", "Yeni bir ölçüm için modelde tekrar tıklayın (A yenilenir).",
        "Z EŞİTLE", "Ortak Z:", "Z'leri eşitle", "Ortalama Z'ye al", "eşit", "GİRİŞ / ÇIKIŞ", "Yön:",
        "Yaklaşma / uzaklaşma mesafesi (mm):", "Temizle", "Mesafe dalı oluştur (2 gerçek dokunuş)",
        "Nokta 1 — Düzenle", "Yaklaşım yönü:", "Uzaklaşma yönü:", "Yaklaşma noktası (koordinat):", "elle", "↺ Oto",
        "Uygula", "🗑 Sil", "Otomatik: X1.000 Y2.000 Z18.000", "✏ Dal Düzenle — Dal 1", "TOLERANS ALARMI",
        "Tolerans dışında tezgâhı durdur", "Alt:", "Üst:", "Pencereyi kapat",
    });
}

TEST(ToolWindowsGui, EscapeDropsPendingClicksOfTheWidthAndDistanceTools) {
    Windows w;
    w.state.pick_mode = PickMode::Width;
    w.state.width_clicks = {{-5, 0, 2}};
    w.state.width_normals = {{1, 0, 0}};
    w.state.show_width_window = true;
    w.frame();
    w.press_escape();
    EXPECT_TRUE(w.state.width_clicks.empty());
    EXPECT_FALSE(w.state.show_width_window);
    // Escape leaves the width tool altogether, unlike the distance tool below, which drops its
    // clicks but keeps its pick mode.
    EXPECT_EQ(w.state.pick_mode, PickMode::Orbit);
    EXPECT_EQ(w.state.log.back().text, "Genişlik ölçümü iptal edildi (Esc).");

    w.state.pick_mode = PickMode::Distance;
    w.state.distance_points = {{0, 0, 0}, {30, 0, 0}};
    w.state.distance_normals = {{-1, 0, 0}, {1, 0, 0}};
    w.frame();
    w.press_escape();
    EXPECT_TRUE(w.state.distance_points.empty());
    EXPECT_TRUE(w.state.distance_normals.empty());
    EXPECT_EQ(w.state.pick_mode, PickMode::Distance);  // the window comes back for a new pair
    // No plan point was added or removed, yet the stored count is still expected to be reset along
    // with the dropped clicks.
    EXPECT_EQ(w.handles.points_key_count, rebuild_key);
    w.frame();
    EXPECT_TRUE(w.shown("📏 Mesafe Ölçümü"));
}

TEST(RingWindowGui, MeasuredFromTheMouthTheHeightRowIsNotOffered) {
    Windows w;
    pick_hole(w);
    w.state.ring_is_inner = true;
    w.frame();
    w.frame();
    ASSERT_NE(w.harness.find_item("ring_z"), nullptr);
    ASSERT_TRUE(w.click("Ağızdan"));
    // The click lands in a window that still had the height row, so one more frame is drawn before
    // looking for its absence.
    w.frame();
    EXPECT_EQ(w.harness.find_item("ring_z"), nullptr);
    // Switching back must bring the row back, so the choice hides it rather than removing it for
    // good.
    ASSERT_TRUE(w.click("Mutlak Z"));
    w.frame();
    EXPECT_NE(w.harness.find_item("ring_z"), nullptr);
}
