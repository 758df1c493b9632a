// The whole program in a window under Xvfb, driven like a user: the open tool with a scripted file
// dialog, the model in the viewport, then save and reopen the project.
#include "app/app_state.h"
#include "app/run.h"
#include "occt_import/test_shapes.h"
#include "platform/ecs/app.h"
#include "platform/os/dialogs.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "render_mesh/mesh_handles.h"
#include "splash/splash_system.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Program {
    ecs::App app;
    os::ScriptedDialogs* dialogs = nullptr;
    explicit Program(const fs::path& appdata) {
        ::setenv("APPDATA", appdata.c_str(), 1);
        auto scripted = std::make_unique<os::ScriptedDialogs>();
        dialogs = scripted.get();
        build_app(app, std::move(scripted));
    }
    AppStateRes& state() { return app.world().resource<AppStateRes>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.update();
    }
    render::Image screenshot() {
        render::Image shot;
        const auto window = app.world().single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
        EXPECT_FALSE(app.world().resource<render::Screenshots>().capture(window.entity, [&](render::Image image) {
            shot = std::move(image);
        }).has_value());
        app.update();
        return shot;
    }
};

bool differs_from_background(const render::Image& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return std::abs(p[0] - 240) + std::abs(p[1] - 242) + std::abs(p[2] - 247) > 30;
}

} // namespace

TEST(Program, OpensAStepModelShowsItAndReopensTheSavedProject) {
    const fs::path dir = fs::temp_directory_path() / ("vx_program_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, (dir / "part.step").string()), "");

    Program program(dir / "appdata");
    program.frames(2);
    program.dialogs->file_answers.push_back(dir / "part.step");
    program.state().pending_tool_press = "open";
    program.frames(3);
    ASSERT_TRUE(program.state().mesh.has_value());
    ASSERT_FALSE(program.state().log.empty());
    EXPECT_NE(program.state().log.back().text.find("part.step — "), std::string::npos);
    EXPECT_NE(program.state().log.back().text.find(" üçgen."), std::string::npos);

    // Past the splash (4.5 s of frame time), the model covers the middle of the viewport.
    for (int i = 0; i < 3000 && !program.app.world().resource<SplashState>().done; ++i) program.app.update();
    program.frames(5);
    const render::Image shot = program.screenshot();
    ASSERT_EQ(shot.width, 1280);
    const ViewportArea& viewport = program.app.world().resource<MeshHandles>().viewport;
    const int cx = static_cast<int>((viewport.left + viewport.right) / 2);
    const int cy = static_cast<int>((viewport.top + viewport.bottom) / 2);
    EXPECT_TRUE(differs_from_background(shot, cx, cy));
    EXPECT_FALSE(differs_from_background(shot, static_cast<int>(viewport.left) + 5, static_cast<int>(viewport.top) + 5));
    if (const char* keep = std::getenv("VX_PROGRAM_TEST_PNG")) (void)render::write_png(shot, keep);

    // Save the project with one point, then reopen it: the same plan and the model again.
    ProbePoint point;
    point.id = 0;
    point.pos = {20, 15, 20};
    program.state().points.push_back(point);
    program.state().next_id = 1;
    program.dialogs->file_answers.push_back(dir / "plan");
    program.state().pending_tool_press = "save";
    program.frames(2);
    ASSERT_TRUE(fs::exists(dir / "plan.vxproj"));
    program.state().points.clear();
    program.dialogs->file_answers.push_back(dir / "plan.vxproj");
    program.state().pending_tool_press = "project_open";
    program.frames(2);
    ASSERT_EQ(program.state().points.size(), 1u);
    EXPECT_EQ(program.state().points[0].pos, point.pos);
    EXPECT_TRUE(program.state().mesh.has_value());
    EXPECT_EQ(program.state().log.back().text, "Proje açıldı — 1 nokta");
    fs::remove_all(dir);
}
