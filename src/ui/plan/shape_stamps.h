// Shapes that every row of the plan tree in view draws alike (the status badges, the point markers,
// the measuring eye, the active-branch dot, the item icons), tessellated once: the vertices and
// indices the draw list made for one of them, kept relative to the point it was drawn at, are
// copied moved to where the next row draws it. A kept shape is used only with the same colour, the
// same draw-list flags and fringe, and the same font atlas lookups (white pixel, line textures,
// circle tolerance) it was made with; anything else draws it afresh and keeps that instead.
#pragma once
#include <imgui.h>

#include <cstddef>
#include <cstdint>

// The shapes kept; a variant (a badge's mark, an icon's code) is added to its kind.
enum StampKind : std::uint32_t {
    stamp_status_badge = 0x100,
    stamp_point_marker = 0x200,
    stamp_measuring_eye = 0x300,
    stamp_branch_dot = 0x400,
    stamp_item_icon = 0x500,
};

// Which shape, in which colour.
struct StampedShape {
    std::uint32_t shape = 0;
    ImU32 color = 0;
};

namespace shape_stamps {

struct Recording {
    int first_vertex = 0;
    int first_index = 0;
    unsigned first_vertex_index = 0;
    unsigned vertex_offset = 0;
};
// Draws the kept shape at `at`; false when none is kept for what it would be drawn with.
bool replay(ImDrawList& painter, ImVec2 at, StampedShape shape);
[[nodiscard]] Recording begin(const ImDrawList& painter);
// Keeps what was drawn since begin() as the shape, relative to `at`.
void keep(const ImDrawList& painter, ImVec2 at, StampedShape shape, const Recording& recording);
// How many shapes are kept (for the tests).
[[nodiscard]] std::size_t kept_count();

}  // namespace shape_stamps

// Draws `shape` at `at` from its kept copy, or with `draw` (which draws it at `at`) and keeps it.
template <typename Draw>
void draw_stamped(ImDrawList& painter, ImVec2 at, StampedShape shape, Draw&& draw) {
    if (shape_stamps::replay(painter, at, shape)) return;
    const shape_stamps::Recording recording = shape_stamps::begin(painter);
    draw();
    shape_stamps::keep(painter, at, shape, recording);
}
