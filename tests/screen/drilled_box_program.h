// The whole program with the drilled box (40 × 30 × 20 mm with a Ø10 hole along z at (20, 15))
// opened through the toolbar's open tool, past the splash card, in a temporary folder of its own.
#pragma once
#include "codegen/generate_code.h"
#include "machine/control_conversion.h"
#include "occt_import/test_shapes.h"
#include "tests/screen/program_harness.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// How the 3D view behind the windows is drawn: as a new user's settings draw it, or plain (see
// Program::plain_scene).
enum class SceneLook { AsShipped, Plain };

struct DrilledBoxProgram {
    std::filesystem::path dir;
    std::unique_ptr<Program> program;
    explicit DrilledBoxProgram(const std::string& folder_tag, SceneLook look = SceneLook::AsShipped)
        : dir(std::filesystem::temp_directory_path() / (folder_tag + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        EXPECT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, (dir / "part.step").string()), "");
        program = std::make_unique<Program>(dir / "appdata");
        program->frames(2);
        if (look == SceneLook::Plain) program->plain_scene();
        program->open_model(dir / "part.step");
        EXPECT_TRUE(program->state().mesh.has_value());
        program->past_splash();
    }
    ~DrilledBoxProgram() {
        program.reset();
        std::filesystem::remove_all(dir);
    }
    DrilledBoxProgram(const DrilledBoxProgram&) = delete;
    DrilledBoxProgram& operator=(const DrilledBoxProgram&) = delete;
};

// A point of branch 1 at `pos` on a face with `normal`, approached as `dir_mode` says.
inline ProbePoint branch_point(std::uint64_t id, Vec3 pos, Vec3 normal, const char* dir_mode) {
    ProbePoint p;
    p.id = id;
    p.pos = {pos.x, pos.y, pos.z};
    p.normal = {normal.x, normal.y, normal.z};
    p.dir_mode = dir_mode;
    p.branch_id = 1;
    return p;
}

// A Fanuc machine (probe tool 5), one measuring branch "Üst" holding `points`, and the program
// generated for them with the code window and the collision prompt closed; false when generation fails.
inline bool plan_fanuc_branch(AppStateRes& state, const std::vector<ProbePoint>& points) {
    state.machines = {machine_for_control("fanuc")};
    state.machines[0].probe_tool = "5";
    state.active_machine = 0;
    PointGroup branch;
    branch.id = 1;
    branch.name = "Üst";
    branch.purpose = "measure";
    state.groups = {branch};
    state.points = points;
    state.next_id = points.size() + 1;
    const bool generated = generate_code(state);
    state.code_window_open = false;
    state.collision_confirm_open = false;
    return generated;
}
