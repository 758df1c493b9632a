// The view cube's geometry without the GUI: the orthographic picture of the cube [−1, 1]³ for the
// camera's yaw and pitch, which of its 26 cells (faces, edges, corners) lies under the pointer, the
// view angles of a cell, the step arrows' axis snapping and the dimmed colours.
#pragma once
#include "basics/vec3.h"

#include <array>
#include <cstdint>
#include <optional>

struct AppStateRes;

// --- Picture
struct CubeScreenPoint {
    float x = 0.0f, y = 0.0f;
};
// Eye direction e from the orbit centre, and the screen's right and up axes in world space.
struct CubeViewBasis {
    Vec3 eye, right, up;
};
[[nodiscard]] CubeViewBasis cube_view_basis(float yaw_deg, float pitch_deg);
// Where the cube-space point lands: centre + s · (right · p, −up · p) (screen y grows downward).
[[nodiscard]] CubeScreenPoint cube_to_screen(const CubeViewBasis& view, CubeScreenPoint centre, float half_edge, Vec3 p);

struct CubeFace {
    Vec3 normal, a1, a2;  // the face's normal and its in-plane axes
    const char* label;    // Turkish, translated where drawn
};
// +X "SAĞ", −X "SOL", +Y "ARKA", −Y "ÖN", +Z "ÜST", −Z "ALT": the order of hit testing and drawing.
[[nodiscard]] const std::array<CubeFace, 6>& view_cube_faces();
// A face is drawn (and can be hit) when e · n > 0.02.
[[nodiscard]] bool cube_face_visible(const CubeViewBasis& view, const CubeFace& face);

// --- Cells
using CubeTarget = std::array<int, 3>;  // n + cα·a1 + cβ·a2, components −1, 0 or 1
// The cell under the pointer on the first visible face (in table order) that the pointer hits.
[[nodiscard]] std::optional<CubeTarget> cube_target_at(const CubeViewBasis& view, CubeScreenPoint centre, float half_edge,
                                                      CubeScreenPoint pointer);
// The cell of `face` that belongs to `target`, as ranges of α and β ([−1, −0.6], [−0.6, 0.6] or [0.6, 1]).
struct CubeCellRange {
    float alpha_min, alpha_max, beta_min, beta_max;
};
[[nodiscard]] CubeCellRange cube_cell_range(const CubeFace& face, const CubeTarget& target);
// The target touches this face: t · n ≥ 0.5.
[[nodiscard]] bool cube_target_on_face(const CubeTarget& target, const CubeFace& face);

// --- Turning
// Yaw and pitch (degrees) looking from the direction v: straight down or up for ±Z, else from the
// direction's angles, the pitch within ±89.9.
[[nodiscard]] std::pair<float, float> cube_view_angles(const CubeTarget& v);
// The vector's dominant axis as a unit target (x first on ties, then y).
[[nodiscard]] CubeTarget snap_to_axis(Vec3 v);
// The view looks along one of the six axes (e · n > 0.9996): the step arrows are offered.
[[nodiscard]] bool looks_along_axis(const CubeViewBasis& view);
// A drag on the cube: stops a transition, yaw −0.6 per point to the right, pitch +0.45 per point
// down, the pitch within ±89.
void drag_cube_camera(AppStateRes& state, float dx_points, float dy_points);

// --- Colours (RGBA bytes)
struct CubeRgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const CubeRgba&) const = default;
};
// Every channel, alpha included, × f + 0.5, clamped to [0, 255] and truncated.
[[nodiscard]] CubeRgba dim_cube_color(CubeRgba c, float f);
// The face fill for e · n = d: (c, c, min(c + 6, 255)) with c = 205 + 40·d, truncated.
[[nodiscard]] CubeRgba cube_face_fill(float d);
