// The viewport's shared handles and change keys: what the scene rebuild systems remember between
// frames to decide whether to rebuild, the model material, the GUI theme last applied and the free
// viewport rectangle the GUI pass leaves for the 3D view and its overlays.
#pragma once
#include "platform/ecs/assets.h"
#include "feature_fit/surface_fit.h"
#include "platform/render/material.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct ViewportArea {
    float left = 0, top = 0, right = 0, bottom = 0;  // GUI points
    [[nodiscard]] float width() const { return right - left; }
    [[nodiscard]] float height() const { return bottom - top; }
};

struct MeshHandles {
    // --- The model
    std::optional<ecs::Handle<render::StandardMaterial>> model_material;
    std::optional<render::Color> model_base_color;  // sRGB with alpha, as after the last rebuild
    bool flash_shown = false;
    std::uint64_t mesh_key_triangles = 0;
    std::uint8_t mesh_key_mode = 255;  // 255: none
    std::array<float, 3> mesh_key_color{};
    float mesh_key_opacity = 0.0f;
    // The model load the mesh was built from: a new model with the same triangle count still rebuilds.
    std::uint64_t mesh_key_load = 0;

    // --- Face overlays: valid (0 until the first rebuild), hovered face's first triangle + 1 and
    // count, the model's triangle count, selected face's first triangle + 1 and count
    std::array<std::uint64_t, 6> face_highlight_key{};
    std::uint64_t face_highlight_key_load = 0;  // the model load the overlays were built on
    // --- Feature edges: the model's triangle count, the state (0 unbuilt, 1 off, 2 on) and the model
    // load (a new model with the same triangle count has other edges)
    std::uint64_t edges_key_triangles = 0;
    std::uint8_t edges_key_state = 0;
    std::uint64_t edges_key_load = 0;
    // --- Feature preview: the recognised primitive last drawn
    std::optional<FitPrimitive> preview_key;

    // --- Measuring-point scene: its point count (all ones forces a rebuild), the points' revision and
    // whether result colours were shown
    std::uint64_t points_key_count = 0;
    std::uint64_t points_key_revision = 0;
    std::optional<bool> points_key_results;

    // --- Temporary pick markers: the number of points shown by the last rebuild
    std::uint64_t temp_pick_count = 0;

    // --- Scan: its change counter (absent: never built), tolerance × 100000, warning fraction × 1000, visibility
    std::optional<std::uint32_t> cloud_key_revision;
    std::int32_t cloud_key_tolerance = 0;
    std::int32_t cloud_key_warning = 0;
    std::optional<bool> cloud_key_shown;

    // --- Ground: triangle count, background colour × 255, visibility, grid step × 100, and the model
    // load (a new model with the same triangle count has another box)
    std::uint64_t ground_key_triangles = 0;
    std::array<std::int32_t, 3> ground_key_color{};
    std::optional<bool> ground_key_shown;
    std::int32_t ground_key_step = 0;
    std::uint64_t ground_key_load = 0;

    // --- Origin axes: visibility and the work-offset zero × 100
    std::optional<bool> axes_key_shown;
    std::array<std::int32_t, 3> axes_key_origin{};

    // --- GUI
    std::string applied_theme;  // the GUI theme name last applied
    ViewportArea viewport;      // the part of the window the docked panels leave free, this frame

    // Makes the viewport rebuild the model mesh and the measuring-point scene.
    void invalidate_model_and_points() {
        mesh_key_triangles = 0;
        mesh_key_mode = 255;
        points_key_count = ~std::uint64_t{0};
    }
};
