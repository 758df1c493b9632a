// A small scene for the picking and hover tests: a plate seen from straight above, with CAD face
// data, an active measuring branch and a camera looking down.
#pragma once
#include "app/app_state.h"
#include "picking/cursor_rays.h"
#include "tests/feature_fit/test_surfaces.h"

#include <string>

namespace picking_scene {

// The plate's top: z 10 over [0, 100] × [0, 100], CAD plane face 0 with the given u/v extents.
inline LoadedMesh plate(float u_extent = 100.0f, float v_extent = 100.0f) {
    LoadedMesh mesh;
    test_surfaces::add_grid(mesh, 4, 4, test_surfaces::plane_surface({0, 0, 10}, {1, 0, 0}, {0, 1, 0}, 100, 100));
    mesh.tri_face.assign(mesh.triangles.size(), 0);
    mesh.faces = {FaceInfo{.kind = FaceKind::Plane, .origin = {0, 0, 10}, .axis = {0, 0, 1}, .u_max = u_extent, .v_max = v_extent}};
    test_surfaces::finish_mesh(mesh);
    return mesh;
}

inline AppStateRes state_with(LoadedMesh mesh, bool with_branch = true) {
    AppStateRes state;
    state.mesh = std::move(mesh);
    if (with_branch) {
        PointGroup branch;
        branch.id = 1;
        state.groups = {branch};
        state.active_group = 1;
        state.next_feature_id = 2;
    }
    return state;
}

inline CameraFrame camera_above(float x = 50, float y = 50) { return {{x, y, 200}, {1, 0, 0}, {0, 1, 0}}; }
inline CursorRay ray_down(float x, float y) { return {{x, y, 200}, {0, 0, -1}}; }

inline std::string last_log(const AppStateRes& state) { return state.log.empty() ? "" : state.log.back().text; }

}  // namespace picking_scene
