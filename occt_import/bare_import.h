// The peer of the model-loading benchmark: OpenCASCADE's own STEP or IGES read and mesh with the
// program's tolerances and nothing of ours around it (no face records, no copies). Built only
// with the benchmarks.
#pragma once
#include <cstddef>
#include <string>

struct BareOcctMesh {
    bool is_read = false;          // the file was read and gave a shape
    std::size_t face_count = 0;
    std::size_t triangle_count = 0;
};

// Reads the file, transfers its roots and meshes the shape with the tolerances occt_read_step
// takes (absolute linear deflection in mm, angular deflection in radians) on one thread, as
// OpenCASCADE meshes by default.
[[nodiscard]] BareOcctMesh occt_bare_read_and_mesh_step(const std::string& path_utf8, double linear_deflection,
                                                        double angular_deflection);
[[nodiscard]] BareOcctMesh occt_bare_read_and_mesh_iges(const std::string& path_utf8, double linear_deflection,
                                                        double angular_deflection);
