// The left panel's plan sections over the drilled box in the whole program under Xvfb: the
// GELİŞMİŞ section sets the work-offset zero by its buttons and the triad appears and moves in the
// viewport; the selection card, the operations list and the distance calculation are drawn.
// VX_PLAN_SCREEN_PNG_DIR keeps the screenshots for a look.
#include "tests/screen/drilled_box_program.h"

#include "plan/operation_sync.h"
#include "platform/gui/gui_plugin.h"
#include "platform/gui/item_log.h"
#include "platform/render/image.h"
#include "platform/window/window.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui_impl_glfw.h>

namespace fs = std::filesystem;

namespace {

struct PanelProgram : DrilledBoxProgram {
    gui::ItemLog* items = nullptr;
    PanelProgram() : DrilledBoxProgram("vx_plan_sections_screen", SceneLook::Plain) {
        items = &program->app.world().resource<gui::GuiState>().context->item_log();
        items->set_recording(true);
        frames(3);
    }
    AppStateRes& state() { return program->state(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            items->begin_frame();
            program->app.update();
            items->end_frame();
        }
    }
    void press(float x, float y, bool down) {
        ecs::World& world = program->app.world();
        const auto primary = world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
        GLFWwindow* native = world.resource<window::WindowBackend>().native(primary.entity);
        ImGui_ImplGlfw_CursorEnterCallback(native, GLFW_TRUE);
        glfwSetCursorPos(native, x, y);
        frames(1);
        ImGui_ImplGlfw_MouseButtonCallback(native, GLFW_MOUSE_BUTTON_LEFT, down ? GLFW_PRESS : GLFW_RELEASE, 0);
        frames(1);
    }
    bool click(const std::string& label) {
        const gui::ItemRecord* item = items->find(label);
        EXPECT_NE(item, nullptr) << label;
        if (!item) return false;
        press(item->centre().x, item->centre().y, true);
        press(item->centre().x, item->centre().y, false);
        frames(2);
        return true;
    }
    render::Image shot(const char* name) {
        frames(2);
        render::Image image = program->screenshot();
        if (const char* keep = std::getenv("VX_PLAN_SCREEN_PNG_DIR")) (void)render::write_png(image, fs::path(keep) / name);
        return image;
    }
    // A screenshot that only a person looks at: taken in a run that keeps pictures, else not drawn.
    void keep(const char* name) {
        if (std::getenv("VX_PLAN_SCREEN_PNG_DIR") != nullptr) (void)shot(name);
    }
};

// Pixels of the viewport (right of the side panel) that differ between two screenshots.
std::size_t viewport_changes(const render::Image& a, const render::Image& b, int from_x) {
    std::size_t changed = 0;
    if (a.width != b.width || a.height != b.height) return ~std::size_t{0};
    for (int y = 0; y < a.height; ++y) {
        for (int x = from_x; x < a.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++changed;
        }
    }
    return changed;
}

// A measuring branch with a ring of four points in the drilled box's hole, and a loose point.
void hole_plan(AppStateRes& s) {
    PointGroup g;
    g.id = 1;
    g.name = "Dal 1";
    g.report_enabled = true;
    s.groups = {g};
    s.active_group = 1;
    CircleFeature ring;
    ring.id = 2;
    ring.name = "Delik Ø10";
    ring.center = {20, 15, 10};
    ring.normal = {0, 0, 1};
    ring.radius = 5.0f;
    ring.is_inner = true;
    ring.point_count = 4;
    s.circles = {ring};
    const float xy[4][2] = {{5, 0}, {0, 5}, {-5, 0}, {0, -5}};
    for (std::uint64_t i = 0; i < 4; ++i) {
        ProbePoint p;
        p.id = 10 + i;
        p.pos = {20 + xy[i][0], 15 + xy[i][1], 10};
        p.normal = {-xy[i][0] / 5, -xy[i][1] / 5, 0};
        p.feature_id = 2;
        p.branch_id = 1;
        p.ring_center = Float3{20, 15, 10};
        s.points.push_back(p);
        s.circles[0].point_ids.push_back(p.id);
        s.groups[0].point_ids.push_back(p.id);
    }
    ProbePoint loose;
    loose.id = 20;
    loose.pos = {0, 0, 20};
    loose.normal = {0, 0, 1};
    loose.hole_ring = false;
    s.points.push_back(loose);
    s.next_id = 21;
    s.next_feature_id = 3;
}

}  // namespace

TEST(PlanSectionsScreen, WorkOffsetTriadFollowsThePanelAndTheSectionsAreDrawn) {
    PanelProgram p;
    hole_plan(p.state());
    p.frames(3);
    const render::Image plain = p.shot("plan_plain.png");
    const int viewport_x = static_cast<int>(p.items->find("sim_toggle")->max.x) + 20;

    ASSERT_TRUE(p.click("left_panel_advanced"));
    ASSERT_TRUE(p.click("wcs_type"));  // "Elle gir": a zero at the model's origin
    EXPECT_TRUE(p.state().wcs_zero_set);
    const render::Image at_origin = p.shot("plan_wcs_origin.png");
    EXPECT_GT(viewport_changes(plain, at_origin, viewport_x), 200u);  // the triad appears at (0, 0, 0)

    p.state().wcs_origin = {40.0f, 30.0f, 20.0f};  // as a typed value would
    p.state().wcs_rz = 30.0f;
    const render::Image moved = p.shot("plan_wcs_moved.png");
    EXPECT_GT(viewport_changes(at_origin, moved, viewport_x), 200u);  // and moves with the zero

    ASSERT_TRUE(p.click("left_panel_advanced"));  // closed again for the sections below
    p.state().selection = Selection{1, 2};
    p.state().show_operations_panel = true;
    sync_operations(p.state());
    p.frames(3);
    EXPECT_NE(p.items->find("selection_title"), nullptr);
    EXPECT_NE(p.items->find("results_import"), nullptr);
    p.keep("plan_operations_selection.png");

    p.state().show_operations_panel = false;
    p.state().selection = Selection{0, 20};
    p.state().distance_ref_a = "Delik Ø10";
    p.state().distance_ref_b = "Point#20";
    p.state().pick_mode = PickMode::Grid;
    p.frames(3);
    EXPECT_NE(p.items->find("left_grid_n"), nullptr);
    EXPECT_NE(p.items->find("distance_ref_a"), nullptr);
    p.keep("plan_point_grid_distance.png");
}
