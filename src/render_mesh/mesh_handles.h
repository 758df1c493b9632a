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
    ViewportArea viewport;  // the part of the window the docked panels leave free, this frame
};
