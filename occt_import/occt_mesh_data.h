// The plain records the CAD import layer hands to the program: no OpenCASCADE type crosses this
// boundary, and no exception either; every failure arrives as `error`.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One meshed face's analytic surface. `kind`: 0 other, 1 plane, 2 cylinder, 3 sphere, 4 cone,
// 5 torus. Lengths in mm, model coordinates; see FaceInfo for the meaning of each field.
struct OcctFaceInfo {
    std::uint8_t kind = 0;
    float origin[3] = {0.0f, 0.0f, 0.0f};
    float axis[3] = {0.0f, 0.0f, 1.0f};
    float radius = 0.0f;
    float u_min = 0.0f, u_max = 0.0f, v_min = 0.0f, v_max = 0.0f;
};

struct OcctMeshData {
    std::vector<float> positions;          // x, y, z per node, all faces one after another
    std::vector<std::uint32_t> indices;    // three node numbers per triangle, winding order
    std::vector<std::uint32_t> tri_face;   // face number per triangle, index into faces
    std::vector<OcctFaceInfo> faces;       // one per face that has triangles
    std::string error;                     // empty on success; then the lists are filled
    std::string error_detail;              // the library's own text behind `error`, for the log only
    // How whole the transfer was: the file's roots, the roots that gave a shape, the entities whose
    // transfer failed, the faces the file's own records describe (damaged ones included), the
    // distinct faces of the shape and those of them that gave triangles. A damaged file may load
    // only in part.
    std::uint32_t roots_total = 0;
    std::uint32_t roots_transferred = 0;
    std::uint32_t entities_failed = 0;
    std::uint32_t faces_in_file = 0;
    std::uint32_t faces_transferred = 0;
    std::uint32_t faces_meshed = 0;
    // The import ran out of memory (then `error` is set too). Not carried by the worker's answer:
    // the worker ends with its own exit code instead.
    bool out_of_memory = false;
};
