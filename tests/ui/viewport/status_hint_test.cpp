#include "ui/viewport/status_hint.h"

#include "app/app_state.h"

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
