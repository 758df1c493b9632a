#include "ui/shell/file_commands.h"

#include "app/app_state.h"
#include "app/project_files.h"
#include "platform/os/dialogs.h"
#include "render_mesh/mesh_handles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// An ASCII STL box of 100 × 40 × 10 mm (12 triangles).
std::string box_stl() {
    const float x = 100, y = 40, z = 10;
    const float v[8][3] = {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::string text = "solid box\n";
    for (const auto& t : f) {
        text += "facet normal 0 0 0\nouter loop\n";
        for (int i : t) text += "vertex " + std::to_string(v[i][0]) + " " + std::to_string(v[i][1]) + " " + std::to_string(v[i][2]) + "\n";
        text += "endloop\nendfacet\n";
    }
    return text + "endsolid box\n";
}

struct Fixture {
    fs::path dir = fs::temp_directory_path() / ("vx_file_commands_" + std::to_string(::getpid()));
    AppStateRes state;
    MeshHandles handles;
    os::ScriptedDialogs dialogs;
    Fixture() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "box.stl") << box_stl();
    }
    ~Fixture() { fs::remove_all(dir); }
};

} // namespace

TEST(FileCommands, OpeningAModelClearsThePlanFramesTheCameraAndLogs) {
    Fixture f;
    f.state.points.resize(12);
    f.state.widths.resize(1);
    f.state.camera_pan = {1, 2, 3};
    f.dialogs.file_answers.push_back(f.dir / "box.stl");
    open_model_command(f.state, f.handles, f.dialogs);
    ASSERT_TRUE(f.state.mesh.has_value());
    EXPECT_TRUE(f.state.points.empty());
    EXPECT_TRUE(f.state.widths.empty());
    EXPECT_FLOAT_EQ(f.state.camera_distance, 180.0f);
    EXPECT_FLOAT_EQ(f.state.camera_yaw, -45.0f);
    EXPECT_FLOAT_EQ(f.state.camera_pitch, 22.0f);
    EXPECT_EQ(f.state.camera_pan, (Vec3{1, 2, 3}));
    EXPECT_EQ(f.state.model_name, "box.stl");
    EXPECT_TRUE(f.state.model_digest.has_value());
    EXPECT_EQ(f.handles.mesh_key_mode, 255);
    ASSERT_EQ(f.state.log.size(), 2u);
    EXPECT_EQ(f.state.log[0].level, LogLevel::Warning);
    EXPECT_EQ(f.state.log[1].text, "box.stl — 12 üçgen.");
    EXPECT_EQ(f.dialogs.filters_seen.at(0).at(0).name, "CAD");

    const auto before = f.state.model_load_count;
    f.dialogs.file_answers.push_back(f.dir / "missing.stl");
    f.state.points.resize(1);
    open_model_command(f.state, f.handles, f.dialogs);
    EXPECT_EQ(f.state.points.size(), 1u);  // a failed load changes nothing
    EXPECT_EQ(f.state.model_load_count, before);
    EXPECT_EQ(f.state.log.back().level, LogLevel::Error);
    EXPECT_EQ(f.state.log.back().text.rfind("✗ ", 0), 0u);

    const auto log_size = f.state.log.size();
    open_model_command(f.state, f.handles, f.dialogs);  // cancelled
    EXPECT_EQ(f.state.log.size(), log_size);
}

TEST(FileCommands, SaveThenOpenRestoresThePlanAndTheModel) {
    Fixture f;
    f.dialogs.file_answers.push_back(f.dir / "box.stl");
    open_model_command(f.state, f.handles, f.dialogs);
    ProbePoint p;
    p.id = 4;
    p.pos = {10, 20, 10};
    f.state.points.push_back(p);
    f.state.next_id = 5;
    f.dialogs.file_answers.push_back(f.dir / "plan");
    save_command(f.state, f.dialogs);
    ASSERT_EQ(f.state.project_path, f.dir / "plan.vxproj");

    AppStateRes reopened;
    MeshHandles handles;
    f.dialogs.file_answers.push_back(f.dir / "plan.vxproj");
    open_project_command(reopened, handles, f.dialogs);
    ASSERT_TRUE(reopened.mesh.has_value());
    EXPECT_EQ(reopened.points, f.state.points);
    EXPECT_EQ(reopened.next_id, 5u);
    EXPECT_EQ(reopened.project_path, f.dir / "plan.vxproj");
    EXPECT_EQ(reopened.log.back().text, "Proje açıldı — 1 nokta");
    EXPECT_TRUE(reopened.saved_project_digest.has_value());

    // The model changes after saving: one warning, and the new digest is kept.
    std::ofstream(f.dir / "box.stl", std::ios::app) << "\n";
    AppStateRes changed;
    f.dialogs.file_answers.push_back(f.dir / "plan.vxproj");
    open_project_command(changed, handles, f.dialogs);
    const auto warnings = std::count_if(changed.log.begin(), changed.log.end(),
                                        [](const LogEntry& e) { return e.text.find("DEĞİŞMİŞ") != std::string::npos; });
    EXPECT_EQ(warnings, 1);

    // Model gone: the project opens without it, and no old mesh stays under its name.
    fs::remove(f.dir / "box.stl");
    f.dialogs.file_answers.push_back(f.dir / "plan.vxproj");
    open_project_command(changed, handles, f.dialogs);
    EXPECT_FALSE(changed.mesh.has_value());
    EXPECT_EQ(changed.log.back().text, "Proje açıldı — 1 nokta (model yok)");
}

TEST(FileCommands, ProjectThatCannotBeReadChangesNothing) {
    Fixture f;
    std::ofstream(f.dir / "new.vxproj") << R"({"version": 3})";
    f.state.points.resize(2);
    f.dialogs.file_answers.push_back(f.dir / "new.vxproj");
    open_project_command(f.state, f.handles, f.dialogs);
    EXPECT_EQ(f.state.points.size(), 2u);
    EXPECT_EQ(f.state.log.back().text.rfind("✗ Proje açılamadı: Bu proje daha yeni", 0), 0u);
}
