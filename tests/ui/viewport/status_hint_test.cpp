/*
 * Exercises the text and layout that sit over the 3D viewport. The hint tests build an AppStateRes
 * by hand and compare the hint text with it, mostly by changing one state step by step, so later
 * checks inherit the mesh, branch and picks set earlier. A second test drives update_camera_state
 * with the same state the hint was made from, which ties the wording to real camera behaviour. The
 * rest covers trimming of toast messages and the placement of the navigation toolbar against the
 * hint.
 */
#include "ui/viewport/status_hint.h"

#include "app/app_state.h"
#include "render_mesh/camera_control.h"

#include <gtest/gtest.h>

TEST(StatusHint, FollowsTheToolTheClicksAndTheBranch) {
    AppStateRes s;
    s.pick_mode = PickMode::Point;
    EXPECT_FALSE(status_hint_text(s, false).has_value());  // no model, no hint
    s.mesh = LoadedMesh{};
    // The Point tool needs a branch, so without an active one the hint asks for that first.
    // Comparing the optional directly with the literal makes a missing hint fail the check.
    EXPECT_EQ(status_hint_text(s, false), "Önce bir dal oluşturun: + Yeni Dal — ölçüm noktaları bir dala bağlanır.");
    // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
    // with". The simulation flag wins over the request for a branch.
    EXPECT_EQ(status_hint_text(s, true)->rfind("SİMÜLASYON açık", 0), 0u);

    PointGroup g;
    g.id = 3;
    g.name = "Üst";
    s.groups.push_back(g);
    // active_group holds the group's id, not its index: the vector has one entry, yet 3 selects it
    // and its name ends the hint.
    s.active_group = 3;
    EXPECT_EQ(status_hint_text(s, false), "NOKTA · yüzeye tıklayın » ölçüm noktası (yaklaşım: yüzey normali) · dal: Üst");

    s.pick_mode = PickMode::CircleInner;
    // Only the number of picks matters here: two entries give "(2/3)".
    s.circle_picks.resize(2);
    EXPECT_EQ(status_hint_text(s, false), "DAİRE-İÇ · delik duvarına tıklayın (2/3) · 🗑 ile tıklama kaldırılır · Esc iptal · dal: Üst");
    s.circle_picks.resize(3);  // three picks on one spot make no circle: the hint says so, as the window does
    EXPECT_EQ(status_hint_text(s, false)->rfind("DAİRE · 3 nokta bir çember tanımlamıyor", 0), 0u);
    s.ring_is_inner = true;
    // Three points on a circle of radius 5 around the origin. Their normals point to the centre,
    // as on a hole's wall, which agrees with ring_is_inner. The hint moves on from collecting
    // clicks to confirming the result.
    s.circle_picks = {{5, 0, 0}, {0, 5, 0}, {-5, 0, 0}};
    s.circle_pick_normals = {{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    EXPECT_EQ(status_hint_text(s, false), "DAİRE · pencerede nokta sayısı / Z / çapı ayarlayıp Onayla");

    s.pick_mode = PickMode::Width;
    s.width_is_inner = true;
    EXPECT_EQ(status_hint_text(s, false)->rfind("GENİŞLİK (İç) · karşılıklı", 0), 0u);

    // Unlike the Point tool, the Frame tool asks for its three clicks even when no branch is
    // active, and its hint has no branch ending.
    s.active_group.reset();
    s.pick_mode = PickMode::Frame;
    EXPECT_EQ(status_hint_text(s, false), "FRAME · düzlem üzerinde 3 nokta tıklayın (0/3) — yerel Z = yüzey normali");
}

// The hints' words about the mouse checked against what camera control does with the same drag.
TEST(StatusHint, NamesTheMouseButtonsAsTheyAct) {
    enum class Effect { None, Orbit, Pan, Zoom };
    // Runs one drag on a copy, so the three buttons start from the same state. The motion has both
    // a horizontal and a vertical part because the zoom drag is described as up/down. The first
    // changed value decides, in the order yaw, pan, distance.
    const auto effect_of = [](const AppStateRes& start, bool left, bool middle, bool right) {
        AppStateRes s = start;
        CameraInput input;
        input.motion_dx = 12;
        input.motion_dy = 9;
        input.left_held = left;
        input.middle_held = middle;
        input.right_held = right;
        update_camera_state(s, std::nullopt, input);
        if (s.camera_yaw != start.camera_yaw) return Effect::Orbit;
        if (s.camera_pan != start.camera_pan) return Effect::Pan;
        if (s.camera_distance != start.camera_distance) return Effect::Zoom;
        return Effect::None;
    };
    struct Case {
        PickMode mode;
        std::uint8_t nav;
        const char* says;  // in the hint or its second line
        Effect left, middle, right;
    };
    // In Orbit mode nav selects what the left button does: 0 orbits, 1 pans, 2 zooms. With a pick
    // tool the left button must leave the camera alone whatever nav holds, hence the rows with nav
    // 2 and 1.
    const Case cases[] = {
        {PickMode::Orbit, 0, "sol/sağ tuş: döndür, orta: kaydır", Effect::Orbit, Effect::Pan, Effect::Orbit},
        {PickMode::Orbit, 1, "sol/orta tuş: kaydır, sağ: döndür", Effect::Pan, Effect::Pan, Effect::Orbit},
        {PickMode::Orbit, 2, "sol tuşla yukarı/aşağı: yakınlaştır, sağ: döndür, orta: kaydır", Effect::Zoom, Effect::Pan,
         Effect::Orbit},
        {PickMode::Point, 0, "Sağ tuş: döndür · orta tuş: kaydır", Effect::None, Effect::Pan, Effect::Orbit},
        {PickMode::CircleInner, 2, "Sağ tuş: döndür · orta tuş: kaydır", Effect::None, Effect::Pan, Effect::Orbit},
        {PickMode::Distance, 1, "Sağ tuş: döndür · orta tuş: kaydır", Effect::None, Effect::Pan, Effect::Orbit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " nav " << static_cast<int>(c.nav));
        AppStateRes s;
        s.mesh = LoadedMesh{};
        s.pick_mode = c.mode;
        s.nav_drag_mode = c.nav;
        s.camera_distance = 200.0f;
        // The wording may be in either text, so both are searched together; an absent one counts
        // as empty.
        const std::string said = status_hint_text(s, false).value_or("") + "\n" + status_hint_mouse_text(s, false).value_or("");
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // Middle pans and right orbits in all the cases, so no text may lump the two together.
        EXPECT_EQ(said.find("orta/sağ"), std::string::npos) << said;
        EXPECT_EQ(effect_of(s, true, false, false), c.left);
        EXPECT_EQ(effect_of(s, false, true, false), c.middle);
        EXPECT_EQ(effect_of(s, false, false, true), c.right);
    }
    AppStateRes s;
    s.mesh = LoadedMesh{};
    s.pick_mode = PickMode::Point;
    EXPECT_FALSE(status_hint_mouse_text(s, true).has_value());  // the simulation's hint says it
}

TEST(ToastMessageBody, LeavesOutTheMessagesOwnSign) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // The sign goes together with the spaces after it, even two of them, and a message that is
    // only a sign becomes empty.
    const Case cases[] = {
        {"⚠ Tolerans alarmı sınırları çekildi", "Tolerans alarmı sınırları çekildi"},
        {"⚠️  Warnung", "Warnung"},
        {"⛔ Durduruldu", "Durduruldu"},
        {"✗ Açılamadı", "Açılamadı"},
        {"Kaydedildi ⚠", "Kaydedildi ⚠"},  // only a sign at the start is the toast's own
        {"⚠", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(toast_message_body(c.message), c.shown);
    }
}

// From a maximised window down to 640 × 400: the toolbar stays inside the viewport, and the hint
// (at its widest) never reaches the toolbar.
TEST(ViewportOverlayLayout, ToolbarInsideTheViewportAndClearOfTheHint) {
    struct Case {
        const char* name;
        float left, top, right, bottom;
        bool two_rows;
    };
    // The viewport widths are 1560, 920, 540, 280 and 381: 540 still takes one row, while 381
    // needs two.
    const Case cases[] = {
        {"maximised", 360, 92, 1920, 970, false},
        {"1280 × 800", 360, 92, 1280, 690, false},
        {"900 × 700", 360, 92, 900, 590, false},
        {"640 × 400", 360, 92, 640, 290, true},
        {"just too narrow for one row", 360, 92, 360 + 381, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewportOverlayLayout layout = viewport_overlay_layout(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(layout.nav_two_rows, c.two_rows);
        const float nav_width = layout.nav_two_rows ? nav_two_row_width : nav_one_row_width;
        const float nav_height = (layout.nav_two_rows ? 2.0f : 1.0f) * nav_row_height;
        EXPECT_GE(layout.nav_left, c.left);
        EXPECT_LE(layout.nav_left + nav_width, c.right);
        EXPECT_GE(layout.nav_top, c.top);
        EXPECT_LE(layout.nav_top + nav_height, c.bottom);
        // The hint's box: its text at the widest plus 10 points of padding each side.
        const float hint_right = layout.hint_left + layout.hint_max_width + 20.0f;
        // Clearing the toolbar in one direction is enough: the hint ends left of it or lies wholly
        // above it, since y grows downwards.
        const bool beside = hint_right <= layout.nav_left;
        const bool above = layout.hint_bottom <= layout.nav_top;
        EXPECT_TRUE(beside || above);
        EXPECT_GE(layout.hint_left, c.left);
        EXPECT_LE(hint_right, c.right);
    }
}
