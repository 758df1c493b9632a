// The whole program with the drilled box (40 × 30 × 20 mm with a Ø10 hole along z at (20, 15))
// opened through the toolbar's open tool, past the splash card, in a temporary folder of its own.
#pragma once
#include "occt_import/test_shapes.h"
#include "tests/screen/program_harness.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

struct DrilledBoxProgram {
    std::filesystem::path dir;
    std::unique_ptr<Program> program;
    explicit DrilledBoxProgram(const std::string& folder_tag)
        : dir(std::filesystem::temp_directory_path() / (folder_tag + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        EXPECT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, (dir / "part.step").string()), "");
        program = std::make_unique<Program>(dir / "appdata");
        program->frames(2);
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
