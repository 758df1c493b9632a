// The viewport's shared handles and change keys: what the scene rebuild systems remember between
// frames to decide whether to rebuild, the GUI theme last applied and the free viewport rectangle
// the GUI pass leaves for the 3D view and its overlays.
#pragma once
#include <cstdint>
#include <string>

struct ViewportArea {
    float left = 0, top = 0, right = 0, bottom = 0;  // GUI points
    [[nodiscard]] float width() const { return right - left; }
    [[nodiscard]] float height() const { return bottom - top; }
};

struct MeshHandles {
    std::string applied_theme;  // the GUI theme name last applied
    // Change key of the measuring-point scene's point count; all ones forces a rebuild.
    std::uint64_t points_key_count = 0;
    // Change keys of the model mesh: its triangle count and load number, and the render mode it was
    // built for (255 forces a rebuild).
    std::uint64_t model_triangle_key = 0;
    std::uint64_t model_load_key = 0;
    std::uint8_t model_render_mode_key = 255;

    // Makes the viewport rebuild the model mesh and the measuring-point scene.
    void invalidate_model_and_points() {
        model_triangle_key = 0;
        model_render_mode_key = 255;
        points_key_count = ~std::uint64_t{0};
    }
    ViewportArea viewport;  // the part of the window the docked panels leave free, this frame
};
