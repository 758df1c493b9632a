#include "ui/viewport/status_hint.h"

#include "app/app_state.h"
#include "render_mesh/camera_control.h"

#include <gtest/gtest.h>

TEST(StatusHint, FollowsTheToolTheClicksAndTheBranch) {
    AppStateRes s;
    s.pick_mode = PickMode::Point;
    EXPECT_FALSE(status_hint_text(s, false).has_value());  // no model, no hint
    s.mesh = LoadedMesh{};
    EXPECT_EQ(status_hint_text(s, false), "Önce bir dal oluşturun: + Yeni Dal — ölçüm noktaları bir dala bağlanır.");
    EXPECT_EQ(status_hint_text(s, true)->rfind("SİMÜLASYON açık", 0), 0u);

    PointGroup g;
    g.id = 3;
    g.name = "Üst";
    s.groups.push_back(g);
    s.active_group = 3;
    EXPECT_EQ(status_hint_text(s, false), "NOKTA · yüzeye tıklayın » ölçüm noktası (yaklaşım: yüzey normali) · dal: Üst");

    s.pick_mode = PickMode::CircleInner;
    s.circle_picks.resize(2);
    EXPECT_EQ(status_hint_text(s, false), "DAİRE-İÇ · delik duvarına tıklayın (2/3) · 🗑 ile tıklama kaldırılır · Esc iptal · dal: Üst");
    s.circle_picks.resize(3);
    EXPECT_EQ(status_hint_text(s, false), "DAİRE · pencerede nokta sayısı / Z / çapı ayarlayıp Onayla");

    s.pick_mode = PickMode::Width;
    s.width_is_inner = true;
    EXPECT_EQ(status_hint_text(s, false)->rfind("GENİŞLİK (İç) · karşılıklı", 0), 0u);

    s.active_group.reset();
    s.pick_mode = PickMode::Frame;
    EXPECT_EQ(status_hint_text(s, false), "FRAME · düzlem üzerinde 3 nokta tıklayın (0/3) — yerel Z = yüzey normali");
}

// The hints' words about the mouse checked against what camera control does with the same drag.
TEST(StatusHint, NamesTheMouseButtonsAsTheyAct) {
    enum class Effect { None, Orbit, Pan, Zoom };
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
        const std::string said = status_hint_text(s, false).value_or("") + "\n" + status_hint_mouse_text(s, false).value_or("");
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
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
