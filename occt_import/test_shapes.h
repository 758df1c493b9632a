// Exact solids written by OpenCASCADE itself, for the import tests: an independent source of STEP
// and IGES files whose faces, kinds and sizes are known. Linked into the test executables only.
#pragma once
#include <string>

enum class TestShape {
    Box,           // 40 × 30 × 20 mm, corner at the origin
    DrilledBox,    // the box with a Ø10 through hole along z at (20, 15)
    Sphere,        // radius 12 at (5, -3, 7)
    Cylinder,      // radius 8, height 25, axis z from the origin
    Torus,         // major radius 20, minor 5, axis z at the origin
    EdgeOnly,      // one straight edge: no face at all
    LargeSphere,   // radius 5 m at the origin: about a million triangles at the program's tolerances
    BossPlate,     // 80 × 60 × 15 plate: a Ø20 bore through it at (20, 30), a Ø16 boss 10 high on its
                   // top at (55, 30), its +X end cut to a 30° slope from x = 70 down to z = 10 at x = 80
};
enum class TestShapeFormat { Step, Iges };

// Writes the shape to `path`; an empty text on success, else why it failed.
[[nodiscard]] std::string occt_write_test_shape(TestShape shape, TestShapeFormat format, const std::string& path);
