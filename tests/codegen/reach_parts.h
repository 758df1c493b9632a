// The small OpenCASCADE parts of the probe-path tests, written as STEP and loaded the way the
// program loads a model.
#pragma once
#include "loader/load_model.h"
#include "occt_import/reach_test_shapes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline LoadedMesh load_reach_part(ReachPart part) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("reach_part_" + std::to_string(static_cast<int>(part)) + "_" +
                                        std::to_string(::getpid()) + ".step");
    EXPECT_EQ(occt_write_reach_part(part, path.string()), "");
    Result<LoadedMesh> mesh = load_model(path);
    std::filesystem::remove(path);
    EXPECT_TRUE(mesh) << (mesh ? "" : mesh.error());
    return mesh ? std::move(*mesh) : LoadedMesh{};
}
