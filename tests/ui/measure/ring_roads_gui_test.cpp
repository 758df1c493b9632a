// Rings of holes and pins made by each road the user has (the ring window, "Benzerlere uygula",
// the feature wizard),
// moved to another height with the branch settings' "ORTAK Z", then opened in the ring editor and
// confirmed unchanged: every ring, hole or pin, keeps the height it was moved to and the branch-wide
// distance it was given.
#include "tests/ui/scroll_into_view.h"
#include "tests/ui/shell_fixture.h"

#include "app/app_state.h"
#include "picking/pick_dispatch.h"
#include "plan/plan_lookup.h"
#include "plan_ops/plan_items.h"
#include "tests/plan/plan_fixtures.h"
#include "tests/plan_ops/ring_models.h"
#include "ui/shell/widgets.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plan_fixtures;

namespace ring_roads {

struct Windows : Shell {
    std::function<void()> draw_fn = [this] { draw(); };
    bool click(std::string_view label) {
        frame();
        return click_in_view(harness, label, draw_fn);
    }
};

constexpr Vec3 hole_a{0, 0, 0}, hole_b{0, 30, 0}, pin_a{40, 0, 0}, pin_b{40, 30, 0};

// Two Ø8 blind holes 20 deep below z = 0 and two Ø10 pins 15 high on it, each with its CAD face.
LoadedMesh holes_and_pins() {
    using namespace ring_models;
    MeshBuilder b;
    for (const Vec3 c : {hole_a, hole_b}) {
        add_hole(b, c, 4.0f, 20.0f, false);
        annulus(b, c, 4.0f, 12.0f, 0.0f, b.add_face(plane_face(0.0f)));
    }
    for (const Vec3 c : {pin_a, pin_b}) {
        wall(b, c, 5.0f, 0.0f, 15.0f, b.add_face(cylinder_face(c, 5.0f)));
        disk(b, c, 5.0f, 15.0f, b.add_face(plane_face(15.0f)));
        annulus(b, c, 5.0f, 12.0f, 0.0f, b.add_face(plane_face(0.0f)));
    }
    return b.finish(true);
}

// The model and one measuring branch, active.
void on_holes_and_pins(AppStateRes& s) {
    s.mesh = holes_and_pins();
    s.groups = {branch(1, "measure", "Dal 1")};
    s.active_group = 1;
}

// Three picks on the wall at height z, normals away from the material.
void pick_ring(AppStateRes& s, Vec3 centre, float radius, float z, bool hole) {
    s.circle_picks.clear();
    s.circle_pick_normals.clear();
    for (const float deg : {10.0f, 130.0f, 250.0f}) {
        const float a = deg * 3.14159265f / 180.0f;
        const Vec3 out{std::cos(a), std::sin(a), 0.0f};
        s.circle_picks.push_back(Vec3{centre.x, centre.y, z} + out * radius);
        s.circle_pick_normals.push_back(hole ? -out : out);
    }
    s.ring_is_inner = hole;
    s.show_ring_window = true;
}

std::vector<float> heights_of(const AppStateRes& s, std::uint64_t branch_id) {
    std::vector<float> z;
    for (const ProbePoint& p : s.points) {
        if (p.branch_id == branch_id) z.push_back(p.pos.z);
    }
    return z;
}

}  // namespace ring_roads

TEST(RingRoadsGui, OrtakZMovesEveryRingAndAnUnchangedConfirmationKeepsTheHeight) {
    using namespace ring_roads;
    struct Case {
        const char* name;
        Vec3 first, second;
        float radius, made_at, moved_to;
        bool hole;
    };
    for (const Case& c : {Case{"holes", hole_a, hole_b, 4.0f, -5.0f, -12.0f, true},
                          Case{"pins", pin_a, pin_b, 5.0f, 8.0f, 4.0f, false}}) {
        SCOPED_TRACE(c.name);
        Windows w;
        AppStateRes& s = w.state;
        on_holes_and_pins(s);
        s.ring_point_count = 4;

        // The ring window.
        pick_ring(s, c.first, c.radius, c.made_at, c.hole);
        w.frame();
        ASSERT_TRUE(w.click("Onayla"));
        ASSERT_EQ(s.circles.size(), 1u) << (s.log.empty() ? "" : s.log.back().text);
        const std::uint64_t first_ring = s.circles[0].id;

        // "Benzerlere uygula" on the selected ring: the other hole or pin of its size.
        s.selection = Selection{1, first_ring};
        w.frame();
        ASSERT_TRUE(w.click("sel_similar"));
        ASSERT_EQ(s.circles.size(), 2u) << (s.log.empty() ? "" : s.log.back().text);
        // A second click finds the copy already there: no second ring on the same hole.
        w.frame();
        EXPECT_EQ(w.harness.find_item("sel_similar"), nullptr);
        ASSERT_EQ(s.points.size(), 8u);

        // "ORTAK Z" in the branch settings.
        open_branch_settings(s, 1);
        w.frame();
        s.branch_common_z = c.moved_to;
        ASSERT_TRUE(w.click("branch_common_z_apply"));
        for (const float z : heights_of(s, 1)) EXPECT_NEAR(z, c.moved_to, 0.01f);
        for (const CircleFeature& ring : s.circles) EXPECT_NEAR(ring.center[2], c.moved_to, 0.01f) << ring.name;
        // A branch-wide distance as well: the confirmation below keeps it too.
        s.branch_distance_text = "3.5";
        ASSERT_TRUE(w.click("branch_distance_apply"));
        ASSERT_TRUE(w.click("× Kapat"));

        // Each ring opened in its editor and confirmed as it stands.
        for (const std::uint64_t ring : {s.circles[0].id, s.circles[1].id}) {
            SCOPED_TRACE(ring);
            open_circle_editor(s, ring);
            w.frame();
            ASSERT_TRUE(w.click("Onayla"));
            EXPECT_FALSE(s.ring_edit_id.has_value());
            ASSERT_EQ(s.points.size(), 8u) << (s.log.empty() ? "" : s.log.back().text);
            for (const float z : heights_of(s, 1)) EXPECT_NEAR(z, c.moved_to, 0.01f);
            for (const ProbePoint& p : s.points) EXPECT_EQ(p.approach_dist, 3.5f);
        }
    }
}

TEST(RingRoadsGui, AWizardRingMovedByOrtakZKeepsItsHeightAndItsCylinderFollows) {
    using namespace ring_roads;
    struct Case {
        const char* name;
        CursorRay ray;  // an OTO-TANI click on the wall
        float moved_to;
        bool hole;
    };
    for (const Case& c : {Case{"hole", {{0, 0, -5}, {1, 0, 0}}, -12.0f, true},
                          Case{"pin", {{60, 0, 8}, {-1, 0, 0}}, 4.0f, false}}) {
        SCOPED_TRACE(c.name);
        Windows w;
        AppStateRes& s = w.state;
        on_holes_and_pins(s);
        s.next_feature_id = 2;
        s.pick_mode = PickMode::AutoDetect;
        (void)dispatch_pick_click(s, c.ray, {c.ray.origin, {0, 1, 0}, {0, 0, 1}});
        ASSERT_TRUE(s.feature_wizard_open) << (s.log.empty() ? "" : s.log.back().text);
        w.frame();
        w.frame();
        ASSERT_TRUE(w.click(ui_text(c.hole ? "Delik (İç)" : "○ Pim (Dış)")));
        ASSERT_TRUE(w.click(ui_text("Onayla")));
        ASSERT_EQ(s.cylinders.size(), 1u) << (s.log.empty() ? "" : s.log.back().text);
        ASSERT_GE(s.points.size(), 3u);
        EXPECT_EQ(s.cylinders[0].is_inner, c.hole);

        open_branch_settings(s, 1);
        w.frame();
        s.branch_common_z = c.moved_to;
        ASSERT_TRUE(w.click("branch_common_z_apply"));
        ASSERT_TRUE(w.click("× Kapat"));
        for (int i = 0; i < 3; ++i) w.frame();
        for (const float z : heights_of(s, 1)) EXPECT_NEAR(z, c.moved_to, 0.01f);
        EXPECT_NEAR(s.cylinders[0].axis_point[2], c.moved_to, 0.01f);
    }
}
