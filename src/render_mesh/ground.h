// The ground under the model: a square plane in the background colour just below the model's lowest
// point, which takes the key light's shadow, and an XY grid of thin lines just above it with every
// fifth line stronger. Size, place and step follow the model's box (a fixed default without one).
#pragma once
#include "loader/loaded_mesh.h"
#include "platform/ecs/app.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

#include <array>
#include <vector>

struct GroundMarker {};

// --- Layout
struct GroundLayout {
    float centre_x = 0.0f, centre_y = 0.0f;  // mm, the middle of the model's box in X and Y
    float floor_z = 0.0f;                    // the box's lowest Z
    float model_size = 100.0f;               // the largest box extent, at least 1
    float side = 800.0f;                     // of the square ground
    float step = 10.0f;                      // grid step
    std::int32_t lines_each_side = 40;       // grid lines on each side of the centre line
    [[nodiscard]] float half() const { return side / 2.0f; }
    [[nodiscard]] float plane_z() const { return floor_z - 0.0005f * model_size; }
    [[nodiscard]] float grid_z() const { return floor_z + 0.0005f * model_size; }
};
// The ground for a model (none, or one without triangles, gives the default 800 mm square at the
// origin) and the grid step setting (0 or less: automatic; a set step limits the side to 400 steps).
[[nodiscard]] GroundLayout ground_layout(const LoadedMesh* model, float grid_step_mm);
// The step among 1, 2, 5 and 10 times a power of ten nearest (by ratio) to a sixtieth of the side.
[[nodiscard]] float automatic_grid_step(float side);

// --- Geometry
// Segment end points in pairs, line by line from −N to N, the Y-parallel segment first; the lines
// at multiples of five go to the major list.
struct GridLines {
    std::vector<render::Vec3> minor, major;
};
[[nodiscard]] GridLines ground_grid_lines(const GroundLayout& layout);
// The square of the given half side in the XY plane, two triangles facing +Z.
[[nodiscard]] render::Mesh ground_plane_mesh(float half_side);
// Lit, rough, non-reflective, front faces only, in the background colour (sRGB).
[[nodiscard]] render::StandardMaterial ground_plane_material(const std::array<float, 3>& bg_color);
// Unlit blended lines in the minor or major grid colour.
[[nodiscard]] render::StandardMaterial grid_line_material(bool major);

// --- System
// Rebuilds the ground entities when visibility, background colour, grid step or model change.
void update_ground(ecs::SystemContext& ctx);
