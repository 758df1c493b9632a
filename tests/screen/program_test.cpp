// The whole program in a window under Xvfb, driven like a user: the open tool with a scripted file
// dialog, the model in the viewport, then save and reopen the project.
#include "app/message_log.h"
#include "app/project_files.h"
#include "app/snapshots.h"
#include "app/unsaved_prompt.h"
#include "loader/import_job.h"
#include "loader/load_model.h"
#include "loader/model_load_job.h"
#include "occt_import/test_shapes.h"
#include "platform/ecs/app.h"
#include "platform/os/dialogs.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/scene.h"
#include "platform/window/window.h"
#include "render_mesh/markers.h"
#include "render_mesh/mesh_handles.h"
#include "splash/splash_system.h"
#include "tests/screen/program_harness.h"
#include "ui/shell/file_commands.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_impl_glfw.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool differs_from_background(const render::Image& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return std::abs(p[0] - 240) + std::abs(p[1] - 242) + std::abs(p[2] - 247) > 30;
}

// A fresh folder holding part.step, a drilled box written by OCCT.
fs::path folder_with_part(const std::string& tag) {
    const fs::path dir = fs::temp_directory_path() / (tag + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    EXPECT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, (dir / "part.step").string()), "");
    return dir;
}

} // namespace

TEST(Program, OpensAStepModelShowsItAndReopensTheSavedProject) {
    const fs::path dir = folder_with_part("vx_program_test_");
    ASSERT_TRUE(fs::exists(dir / "part.step"));

    Program program(dir / "appdata");
    program.frames(2);
    program.open_model(dir / "part.step");
    ASSERT_TRUE(program.state().mesh.has_value());
    ASSERT_FALSE(program.state().log.empty());
    EXPECT_NE(program.state().log.back().text.find("part.step — "), std::string::npos);
    EXPECT_NE(program.state().log.back().text.find(" üçgen."), std::string::npos);

    // Past the splash (4.5 s of frame time), the model covers the middle of the viewport.
    program.past_splash();
    program.frames(5);
    const render::Image shot = program.screenshot();
    ASSERT_EQ(shot.width, 1280);
    const ViewportArea& viewport = program.app.world().resource<MeshHandles>().viewport;
    const int cx = static_cast<int>((viewport.left + viewport.right) / 2);
    const int cy = static_cast<int>((viewport.top + viewport.bottom) / 2);
    EXPECT_TRUE(differs_from_background(shot, cx, cy));
    EXPECT_FALSE(differs_from_background(shot, static_cast<int>(viewport.left) + 5, static_cast<int>(viewport.top) + 5));
    if (const char* keep = std::getenv("VX_PROGRAM_TEST_PNG")) (void)render::write_png(shot, keep);

    // Click the top face in NOKTA mode: a measuring point appears where the ray meets the face.
    PointGroup branch;
    branch.id = 0;
    branch.name = "Üst";
    program.state().groups.push_back(branch);
    program.state().next_feature_id = 1;
    program.state().active_group = 0;
    program.state().pick_mode = PickMode::Point;
    program.frames(2);
    const auto camera = program.app.world().single<MainCamera, render::Transform, render::Projection>();
    ASSERT_TRUE(camera);
    const auto target = render::world_to_viewport(*program.app.world().get<render::Projection>(camera.entity),
                                                  *program.app.world().get<render::Transform>(camera.entity),
                                                  {1280.0f, 800.0f}, {30.0f, 25.0f, 20.0f});
    ASSERT_TRUE(target.has_value());
    program.click_at(target->x, target->y);
    ASSERT_EQ(program.state().points.size(), 1u);
    const ProbePoint point = program.state().points[0];
    EXPECT_NEAR(point.pos.z, 20.0f, 1e-3);
    EXPECT_NEAR(point.pos.x, 30.0f, 0.5f);
    EXPECT_NEAR(point.normal.z, 1.0f, 1e-4);
    EXPECT_EQ(point.branch_id, std::optional<std::uint64_t>(0));
    for (const render::Vec3 more : {render::Vec3{8.0f, 8.0f, 20.0f}, render::Vec3{34.0f, 8.0f, 20.0f}}) {
        const auto at = render::world_to_viewport(*program.app.world().get<render::Projection>(camera.entity),
                                                  *program.app.world().get<render::Transform>(camera.entity),
                                                  {1280.0f, 800.0f}, more);
        ASSERT_TRUE(at.has_value());
        program.click_at(at->x, at->y);
    }
    EXPECT_EQ(program.state().points.size(), 3u);
    program.frames(3);
    if (const char* keep = std::getenv("VX_PROGRAM_TEST_POINTS_PNG")) (void)render::write_png(program.screenshot(), keep);

    // The coordinate tool: over the first point's spot on the top face the readout card shows it.
    program.state().show_coordinates = true;
    // The GUI reads the system cursor itself, so move that one (the program then hears of it too).
    const auto main_window = program.app.world().single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
    ASSERT_TRUE(main_window);
    glfwSetCursorPos(program.app.world().resource<window::WindowBackend>().native(main_window.entity), target->x, target->y);
    auto& input = program.app.world().resource<window::WindowBackend>().input_collector();
    input.mouse_x = target->x;
    input.mouse_y = target->y;
    program.frames(3);
    ASSERT_TRUE(program.state().hover_point);
    EXPECT_NEAR(program.state().hover_point->x, point.pos.x, 0.05f);
    EXPECT_NEAR(program.state().hover_point->z, 20.0f, 1e-3);
    const render::Image readout = program.screenshot();
    // Inside the card (pointer + (18, 14), black at alpha 205) the model shows only faintly.
    const std::uint8_t* card = &readout.rgba[(static_cast<std::size_t>(target->y + 17) * readout.width +
                                              static_cast<std::size_t>(target->x + 21)) * 4];
    EXPECT_LT(card[0] + card[1] + card[2], 3 * 60);
    if (const char* keep = std::getenv("VX_PROGRAM_TEST_READOUT_PNG")) (void)render::write_png(readout, keep);
    program.state().show_coordinates = false;

    // Save the project with the points, then reopen it: the same plan and the model again.
    const std::vector<ProbePoint> saved = program.state().points;
    program.dialogs->file_answers.push_back(dir / "plan");
    program.state().pending_tool_press = "save";
    program.frames(2);
    ASSERT_TRUE(fs::exists(dir / "plan.vxproj"));
    program.state().points.clear();
    program.dialogs->file_answers.push_back(dir / "plan.vxproj");
    program.state().pending_tool_press = "project_open";
    program.frames(2);
    // The plan changed since the save: the open asks first; "Kaydetme" goes on with the open.
    if (program.state().show_unsaved_prompt) {
        apply_unsaved_choice(program.state(), UnsavedChoice::DontSave, *program.dialogs);
        program.frames(2);
    }
    program.wait_for_opening();
    ASSERT_EQ(program.state().points.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(program.state().points[i].pos, saved[i].pos);
    EXPECT_TRUE(program.state().mesh.has_value());
    EXPECT_EQ(program.state().log.back().text, "Proje açıldı — 3 nokta");
    fs::remove_all(dir);
}

TEST(Program, SettingsWindowAndTheUnsavedPromptOverTheModel) {
    const fs::path dir = folder_with_part("vx_program_windows_");
    ASSERT_TRUE(fs::exists(dir / "part.step"));
    Program program(dir / "appdata");
    program.frames(2);
    program.open_model(dir / "part.step");
    program.past_splash();

    // The settings tool opens the window; a darker background preset turns the viewport dark.
    program.state().pending_tool_press = "view_settings";
    program.frames(3);
    ASSERT_TRUE(program.state().show_settings_window);
    program.state().bg_color = {0.05f, 0.05f, 0.08f};
    program.frames(3);
    const render::Image settings = program.screenshot();
    const ViewportArea& viewport = program.app.world().resource<MeshHandles>().viewport;
    const std::uint8_t* corner = &settings.rgba[(static_cast<std::size_t>(viewport.bottom) - 5) * settings.width * 4 +
                                                (static_cast<std::size_t>(viewport.right) - 5) * 4];
    EXPECT_LT(corner[0] + corner[1] + corner[2], 90);
    if (const char* keep = std::getenv("VX_PROGRAM_TEST_SETTINGS_PNG")) (void)render::write_png(settings, keep);

    // Closing with an unsaved plan raises the prompt; "Kaydetme" ends without writing.
    program.state().show_settings_window = false;
    program.state().points.push_back(ProbePoint{});
    program.app.world().resource<ecs::Events<window::WindowCloseRequested>>().send(window::WindowCloseRequested{});
    program.frames(3);
    ASSERT_TRUE(program.state().show_unsaved_prompt);
    EXPECT_FALSE(program.state().exit_requested);
    if (const char* keep = std::getenv("VX_PROGRAM_TEST_PROMPT_PNG")) (void)render::write_png(program.screenshot(), keep);
    fs::remove_all(dir);
}

TEST(Program, ACadImportWaitsInAWindowWhoseCancelLeavesEverythingAsItWas) {
    const fs::path dir = folder_with_part("vx_program_import_wait_");
    Program program(dir / "appdata");
    program.frames(2);
    program.past_splash();
    // A worker that never answers, as a file that sends OpenCASCADE into an endless loop would.
    const fs::path hanging = dir / "hanging-worker";
    std::ofstream(hanging) << "#!/bin/sh\nexec sleep 600\n";
    ::chmod(hanging.c_str(), 0755);
    set_import_worker_binary(hanging);

    program.dialogs->file_answers.push_back(dir / "part.step");
    program.state().pending_tool_press = "open";
    program.frames(6);  // the frames go on while the worker runs
    ASSERT_TRUE(program.state().model_opening);
    const render::Image waiting = program.screenshot();
    if (const char* keep = std::getenv("VX_PROGRAM_TEST_IMPORT_PNG")) (void)render::write_png(waiting, keep);
    const ImGuiWindow* window = ImGui::FindWindowByName("###model_opening");
    ASSERT_NE(window, nullptr);

    // "İptal", the last widget, at the window's lower left; the press reaches the GUI through its
    // own GLFW callbacks, as a real one would.
    const ImVec2 padding = window->WindowPadding;
    const double x = window->Pos.x + padding.x + 40.0f;
    const double y = window->Pos.y + window->Size.y - padding.y - 12.0f;
    const auto primary = program.app.world().single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
    GLFWwindow* native = program.app.world().resource<window::WindowBackend>().native(primary.entity);
    ImGui_ImplGlfw_CursorEnterCallback(native, GLFW_TRUE);
    glfwSetCursorPos(native, x, y);
    program.frames(1);
    ImGui_ImplGlfw_MouseButtonCallback(native, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    program.frames(1);
    ImGui_ImplGlfw_MouseButtonCallback(native, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    program.frames(2);
    EXPECT_FALSE(program.state().model_opening);
    EXPECT_FALSE(program.state().mesh.has_value());
    EXPECT_EQ(program.state().log.back().text, "✗ " + import_cancelled_text());
    // The console with the refusal, in the run's language.
    if (const char* keep = std::getenv("VX_PROGRAM_TEST_FAILED_LOAD_PNG")) (void)render::write_png(program.screenshot(), keep);
    set_import_worker_binary(VX_PROGRAM_PATH);
    fs::remove_all(dir);
}

// A damaged copy of the part whose first face points at a point instead of a surface: the model
// arrives without that face and says so in the log and beside its name; an import that outlasts its
// limit asks whether to wait longer.
TEST(Program, AModelShortOfFacesSaysSoAndASlowImportAsksWhetherToWait) {
    const fs::path dir = folder_with_part("vx_program_missing_faces_");
    std::ifstream in(dir / "part.step");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::smatch point;
    ASSERT_TRUE(std::regex_search(text, point, std::regex(R"(#(\d+)\s*=\s*CARTESIAN_POINT)")));
    std::ofstream(dir / "damaged.step")
        << std::regex_replace(text, std::regex(R"((ADVANCED_FACE\s*\(\s*'[^']*'\s*,\s*\([^)]*\)\s*,\s*)#\d+)"),
                              "$1#" + point[1].str(), std::regex_constants::format_first_only);

    Program program(dir / "appdata");
    program.frames(2);
    program.past_splash();
    program.open_model(dir / "damaged.step");
    ASSERT_TRUE(program.state().mesh.has_value());
    ASSERT_TRUE(program.state().mesh->missing_faces.has_value());
    const MissingFaces missing = *program.state().mesh->missing_faces;
    EXPECT_EQ(missing.in_file, 7u);
    EXPECT_EQ(program.state().log.back().text, missing_faces_warning(missing));
    program.frames(3);
    const render::Image partial = program.screenshot();
    if (const char* keep = std::getenv("VX_PROGRAM_TEST_MISSING_FACES_PNG")) (void)render::write_png(partial, keep);

    const fs::path slow = dir / "slow-worker";
    std::ofstream(slow) << "#!/bin/sh\nexec sleep 600\n";
    ::chmod(slow.c_str(), 0755);
    auto opening = std::make_shared<ModelOpening>();
    opening->job = std::make_unique<ModelLoadJob>(dir / "part.step", slow,
                                                  ImportLimits{.time_limit_s = 0.3, .memory_limit_bytes = std::nullopt,
                                                               .at_time_limit = AtTimeLimit::Ask});
    program.state().model_opening = opening;
    for (int i = 0; i < 20000 && !opening->job->is_at_time_limit(); ++i) program.frames(1);
    ASSERT_TRUE(opening->job->is_at_time_limit());
    program.frames(3);
    ASSERT_TRUE(program.state().model_opening);  // still asking, not refused
    const render::Image asking = program.screenshot();
    if (const char* keep = std::getenv("VX_PROGRAM_TEST_KEEP_WAITING_PNG")) (void)render::write_png(asking, keep);
    // The window's cancel is the answer "do not wait": the time limit refuses, the model stays.
    cancel_model_opening(program.state(), program.app.world().resource<MeshHandles>());
    EXPECT_FALSE(program.state().model_opening);
    EXPECT_EQ(program.state().log.back().text, "✗ " + import_timed_out_text(0.3));
    ASSERT_TRUE(program.state().mesh.has_value());
    EXPECT_EQ(program.state().mesh->missing_faces, missing);
    fs::remove_all(dir);
}

// Files made elsewhere, in the whole program: a STEP part with a stray apostrophe in a face record
// loads with the warning that counts its faces, and a project whose model path holds a NUL opens
// its plan with the refusal in the console, the file the NUL pointed at untouched.
TEST(Program, ADamagedPartWarnsAndAHostileProjectIsRefusedInTheConsole) {
    const fs::path dir = folder_with_part("vx_program_hostile_");
    std::ifstream in(dir / "part.step");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir / "stray.step") << std::regex_replace(text, std::regex(R"((ADVANCED_FACE\s*\([^;]*\.[TF]\.)\s*\)\s*;)"),
                                                            "$1');", std::regex_constants::format_first_only);
    std::ofstream(dir / "victim.txt") << "precious";
    const std::string nul_path = (dir / "part.step").string() + std::string(1, '\0') + (dir / "victim.txt").string();
    std::string escaped;
    for (const char c : nul_path) escaped += c == '\0' ? std::string("\\u0000") : std::string(1, c);
    AppStateRes plan;
    ASSERT_TRUE(write_project_json(dir / "hostile.vxproj", plan));
    std::ifstream project_in(dir / "hostile.vxproj");
    std::string project((std::istreambuf_iterator<char>(project_in)), {});
    const std::string no_model = "\"model_path\": null";
    ASSERT_NE(project.find(no_model), std::string::npos);
    project.replace(project.find(no_model), no_model.size(), "\"model_path\": \"" + escaped + "\"");
    std::ofstream(dir / "hostile.vxproj") << project;

    Program program(dir / "appdata");
    program.frames(2);
    program.past_splash();
    program.open_model(dir / "stray.step");
    ASSERT_TRUE(program.state().mesh.has_value());
    ASSERT_TRUE(program.state().mesh->missing_faces.has_value()) << "part of the model loaded silently";
    EXPECT_EQ(program.state().mesh->missing_faces->in_file, 7u);

    program.state().saved_project_digest = state_project_digest(program.state());
    program.dialogs->file_answers.push_back(dir / "hostile.vxproj");
    program.state().pending_tool_press = "project_open";
    program.frames(3);
    program.wait_for_opening();
    program.frames(3);
    bool refused = false;
    for (const LogEntry& e : program.state().log) refused |= e.text.find(path_control_character_text(0)) != std::string::npos;
    EXPECT_TRUE(refused) << program.state().log.back().text;
    EXPECT_FALSE(program.state().mesh.has_value());
    std::ifstream victim(dir / "victim.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(victim)), {}), "precious");
    if (const char* keep = std::getenv("VX_PROGRAM_TEST_HOSTILE_PNG")) (void)render::write_png(program.screenshot(), keep);
    fs::remove_all(dir);
}
