// The model-loading benchmark's peer in a process of its own: one OpenCASCADE read and mesh of the
// file, timed from just before the read to just after the mesh, printed as "vx-peer <seconds> <triangles>".
// Every run starts cold, as the program's import worker does: no heap, no reader and no table that
// an earlier repetition warmed. The process start itself is not timed.
//   occt_peer_once step|iges <file>
#include "loader/load_model.h"
#include "occt_import/bare_import.h"

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const bool step = std::strcmp(argv[1], "step") == 0;
    const auto start = std::chrono::steady_clock::now();
    const BareOcctMesh mesh = step ? occt_bare_read_and_mesh_step(argv[2], cad_linear_deflection_mm, cad_angular_deflection_rad)
                                   : occt_bare_read_and_mesh_iges(argv[2], cad_linear_deflection_mm, cad_angular_deflection_rad);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!mesh.is_read) return 1;
    std::printf("\nvx-peer %.9f %zu\n", seconds, mesh.triangle_count);
    return 0;
}
