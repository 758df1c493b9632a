// A measuring tool's window, its status hint and its console line say the same thing: for the
// circle, width, line and distance tools, in each state (nothing picked, partly picked, a pick
// refused with its reason, ready to confirm), the picks go through the tool's own pick road, the
// frame pass draws the window, and its drawn text, the hint and the last console line are compared.
#include "tests/screen/draw_audit.h"
#include "tests/ui/shell_fixture.h"

#include "app/app_state.h"
#include "picking/pick_tools.h"
#include "plan_ops/ring_window.h"
#include "platform/render/image.h"
#include "tests/i18n/translated_texts.h"
#include "tests/plan/plan_fixtures.h"
#include "tests/plan_ops/ring_models.h"
#include "ui/shell/widgets.h"
#include "ui/viewport/status_hint.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

using namespace plan_fixtures;

namespace {

// The model's hole and the wall picks share this radius, so the picks stay on the wall when it
// changes. Opposite walls are 2 * 10 = 20 apart.
constexpr float kRadius = 10.0f;

struct Tool : Shell {
    Tool() { harness.set_display_size({1920, 1200}); }
    // The window made tall enough to show all it holds, then its text as drawn.
    std::string drawn_window(const std::string& key) {
        // ImGui takes a window's ID from "###" onward alone, so the key finds the window whatever
        // translated title stands before it. When no window has that ID the resize is skipped and
        // the text is read all the same.
        if (ImGuiWindow* w = ImGui::FindWindowByName(("###" + key).c_str())) ImGui::SetWindowSize(w, {1000.0f, 1150.0f});
        // ImGui lays a window out from the content size measured in the frame before, so one frame
        // takes the new size and the next draws the settled content.
        frame();
        frame();
        // ImGui's draw data holds only until the next frame begins, so no frame may come between
        // the drawing above and this audit. The audit's own result is dropped; only the text it
        // gathers is used.
        draw_audit::Auditor auditor(*ImGui::GetCurrentContext());
        (void)auditor.audit(*ImGui::GetDrawData(), render::Image{});
        return auditor.drawn_text(key);
    }
};

// A pick on the hole's wall at `deg` degrees, 5 below the top, with the wall's normal (to the axis).
void wall_pick(AppStateRes& s, float deg, bool is_hole) {
    const float a = deg * 3.14159265f / 180.0f;
    // Unit vector from the axis outwards. At 0 degrees it is (1, 0, 0), which puts the pick at
    // (10, 0, -5) with the normal (-1, 0, 0).
    const Vec3 out{std::cos(a), std::sin(a), 0.0f};
    // The normal faces the axis whatever `is_hole` says, so passing false makes the claimed kind
    // contradict the surface.
    collect_circle_pick(s, out * kRadius + Vec3{0, 0, -5}, out * -1.0f, is_hole);
}

// The expected texts are pieces searched for within the whole text, so each must be distinctive
// enough to tell its state from the others.
struct Case {
    const char* name;
    PickMode mode;
    std::function<void(AppStateRes&)> picks;
    const char* window_key;  // "" when no window is shown
    const char* window_says;
    const char* hint_says;
    const char* console_says;  // "" when the state logs nothing
    bool problem;              // the window names a reason: the console warns and the hint asks for no confirmation
};

}  // namespace

TEST(ToolAgreementGui, WindowHintAndConsoleSayTheSameInEveryState) {
    const Case cases[] = {
        {"circle, nothing picked", PickMode::CircleInner, [](AppStateRes&) {}, "", "", "(0/3)", "", false},
        {"circle, two picks", PickMode::CircleInner,
         [](AppStateRes& s) {
             wall_pick(s, 0, true);
             wall_pick(s, 120, true);
         },
         "ring_window", "1 nokta daha", "(2/3)", "1 nokta daha", false},
        {"circle, three picks on a line", PickMode::CircleInner,
         [](AppStateRes& s) {
             // Three points with the same y and z lie on one line, so no circle passes through
             // them.
             for (const float x : {-5.0f, 0.0f, 5.0f}) collect_circle_pick(s, {x, 0, 30}, {0, 0, 1}, true);
         },
         "ring_window", "çember tanımlamıyor", "çember tanımlamıyor", "çember tanımlamıyor", true},
        {"circle, hole walls picked as a pin", PickMode::CircleOuter,
         [](AppStateRes& s) {
             // These points do define a circle of radius 10. The refusal comes from the kind:
             // normals facing the axis belong to a hole, not a pin.
             for (const float deg : {0.0f, 120.0f, 240.0f}) wall_pick(s, deg, false);
         },
         "ring_window", "Bu halka oluşturulamaz", "uyuşmuyor", "Bu halka oluşturulamaz", true},
        {"circle, ready", PickMode::CircleInner,
         [](AppStateRes& s) {
             for (const float deg : {0.0f, 120.0f, 240.0f}) wall_pick(s, deg, true);
         },
         "ring_window", "Onayla", "Onayla", "3 nokta seçildi", false},

        {"width, nothing picked", PickMode::Width, [](AppStateRes&) {}, "", "", "(0/2)", "", false},
        {"width, one wall", PickMode::Width,
         [](AppStateRes& s) {
             // The width tool reads its kind from the state, not from an argument as the circle
             // picks do, so it is set before the first pick.
             s.width_is_inner = true;
             collect_width_pick(s, {kRadius, 0, -5}, {-1, 0, 0});
         }, "width_window", "(1/2)", "(1/2)",
         "karşı duvara", false},
        {"width, walls of a slot picked as a web", PickMode::Width,
         [](AppStateRes& s) {
             // The normals at x = 10 and x = -10 face each other across a gap, whereas a web's
             // walls face away from each other. The ready case below makes the same picks with the
             // other kind.
             s.width_is_inner = false;
             collect_width_pick(s, {kRadius, 0, -5}, {-1, 0, 0});
             collect_width_pick(s, {-kRadius, 0, -5}, {1, 0, 0});
         },
         "width_window", "tutarsız", "tutarsız", "tutarsız", true},
        {"width, ready", PickMode::Width,
         [](AppStateRes& s) {
             s.width_is_inner = true;
             collect_width_pick(s, {kRadius, 0, -5}, {-1, 0, 0});
             collect_width_pick(s, {-kRadius, 0, -5}, {1, 0, 0});
         },
         "width_window", "Onayla", "Onayla", "onaylayın", false},

        {"line, nothing picked", PickMode::Line, [](AppStateRes&) {}, "", "", "(0/2)", "", false},
        {"line, one pick", PickMode::Line, [](AppStateRes& s) { collect_line_pick(s, {20, 20, 0}, {0, 0, 1}); }, "",
         "", "(1/2)", "1 nokta daha", false},
        {"line, ready", PickMode::Line,
         [](AppStateRes& s) {
             collect_line_pick(s, {20, 20, 0}, {0, 0, 1});
             collect_line_pick(s, {40, 20, 0}, {0, 0, 1});
         },
         "Çizgi", "Onayla", "Onayla", "penceresi açıldı", false},

        {"distance, nothing picked", PickMode::Distance, [](AppStateRes&) {}, "distance_window", "", "(0/2)", "", false},
        {"distance, one pick", PickMode::Distance,
         [](AppStateRes& s) { collect_distance_pick(s, {20, 20, 0}, {0, 0, 1}); }, "distance_window", "B", "(1/2)",
         "ikinci noktayı", false},
        {"distance, ready", PickMode::Distance,
         [](AppStateRes& s) {
             // Only y differs, 40 - 20 = 20, which is the "20.000" expected on the console.
             collect_distance_pick(s, {20, 20, 0}, {0, 0, 1});
             collect_distance_pick(s, {20, 40, 0}, {0, 0, 1});
         },
         "distance_window", "Mesafe dalı oluştur", "dal oluşturun", "20.000", false},
        {"distance, centres snapped into the air", PickMode::Distance,
         [](AppStateRes& s) {
             // Set before the picks, as it changes where they land. The hole's centre is 10 from
             // its wall, in the air, and the depths -5 and -15 keep the two centres apart.
             s.snap_to_center = true;
             collect_distance_pick(s, {kRadius, 0, -5}, {-1, 0, 0});
             collect_distance_pick(s, {-kRadius, 0, -15}, {1, 0, 0});
         },
         "distance_window", "yüzeyde değil", "yüzeyde değil", "yüzeyde değil", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new shell for each case, so no picks, log lines or open windows carry over from the
        // one before.
        Tool t;
        AppStateRes& s = t.state;
        s.mesh = ring_models::hole_block(kRadius, 20.0f, false, true);
        s.groups = {branch(1, "measure", "Dal 1")};
        s.active_group = 1;
        s.pick_mode = c.mode;
        t.frame();
        // Counted after the first frame, so that lines logged while setting up are not taken for
        // an answer to the picks.
        const std::size_t logged = s.log.size();
        c.picks(s);
        t.frame();
        t.frame();

        // A missing hint becomes an empty text and fails the search below, since every case
        // expects some hint.
        const std::string hint = status_hint_text(s, false).value_or("");
        EXPECT_NE(hint.find(c.hint_says), std::string::npos) << "hint: " << hint;
        if (*c.window_key) {
            const std::string window = t.drawn_window(c.window_key);
            EXPECT_NE(window.find(c.window_says), std::string::npos) << "window: " << window;
        }
        if (*c.console_says) {
            // Without a new line, back() would give an older message or read an empty log. A
            // failure here ends the whole test, so the cases after it do not run.
            ASSERT_GT(s.log.size(), logged);
            const LogEntry& line = s.log.back();
            EXPECT_NE(line.text.find(c.console_says), std::string::npos) << "console: " << line.text;
            // Checked both ways: a refusal has to warn, and an ordinary step must not.
            EXPECT_EQ(line.level == LogLevel::Warning || line.level == LogLevel::Error, c.problem) << line.text;
        }
        if (c.problem) EXPECT_EQ(hint.find("Onayla"), std::string::npos) << "a refused pick is not to be confirmed: " << hint;
    }
}

TEST(ToolAgreementTexts, AreTranslated) {
    // The whole texts are listed here, since the cases above match only pieces of them. Two that
    // differ just in where to correct the kind are separate texts, each needing its own
    // translation.
    expect_every_text_translated({
        "DAİRE · 3 nokta bir çember tanımlamıyor — pencerede 🗑 ile birini kaldırıp yeniden tıklayın · Esc iptal",
        std::string(ring_no_circle_text),
        "DAİRE · seçilen tür yüzeyle uyuşmuyor — pencerede türü düzeltin",
        "DAİRE · Seçilen tür yüzeyle uyuşmuyor — yukarıdan düzeltin",
        "DAİRE · daire 3 noktadan tahmin edildi (CAD silindiri yok) — pencerede kontrol edip Onayla",
        "MESAFE · mesafe pencerede — nokta(lar) yüzeyde değil, dal oluşturulamaz (pencereye bakın)",
    });
}
