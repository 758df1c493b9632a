// Shapes and texts that the plan tree's rows draw alike from frame to frame, tessellated once: the
// vertices and indices the draw list made for one of them, kept relative to the point it was drawn
// at, are copied moved to where a row draws it next.
//
// A shape (the status badges, the point markers, the measuring eye, the active-branch dot, the item
// icons) is kept for all rows by its kind and colour. A text is kept by its row, with the text,
// font, size and colour it was made with, and only while it lies wholly inside the clip rectangle
// (the draw list leaves out the glyphs outside it). Either is used only with the draw-list flags,
// fringe and font atlas lookups (white pixel, line textures, circle tolerance) it was made with;
// anything else draws it afresh and keeps that instead.
#pragma once
#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// What a tessellation depends on besides what is drawn.
struct StampSettings {
    const ImDrawListSharedData* data = nullptr;
    ImDrawListFlags flags = 0;
    float fringe = 0.0f;
    ImVec2 white_pixel;
    ImVec4 line_texture;  // the one-point line's texture coordinates (zero without baked lines)
    float circle_error = 0.0f;
    ImTextureID texture = nullptr;
    bool operator==(const StampSettings& o) const;
};

// What the draw list made for one shape or text, relative to the point it was drawn at.
struct Tessellation {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;  // from the first vertex
};

// A tessellation as last drawn: where, from which vertex index on, and the vertices and indices it
// put into the draw list there.
struct PlacedTessellation {
    bool kept = false;
    ImVec2 at;
    unsigned first_vertex_index = 0;
    Tessellation drawing;
};

// One row's text as last drawn.
struct TextStamp {
    std::string text;
    const ImFont* font = nullptr;
    float font_size = 0.0f;
    ImU32 color = 0;
    StampSettings settings;
    bool kept = false;
    Tessellation drawing;
};

namespace shape_stamps {

struct Recording {
    int first_command = 0;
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
// Whether a block of `size` at `min` lies wholly inside the draw list's clip rectangle: nothing of
// it is left out (the draw list culls only what lies outside).
[[nodiscard]] bool within_clip(const ImDrawList& painter, ImVec2 min, ImVec2 size);
// What a draw list's tessellation depends on now.
[[nodiscard]] StampSettings settings(const ImDrawList& painter);
// What was drawn since begin(), relative to `at`, into `drawing`; false (and `drawing` left as it
// was) when it cannot be drawn again by moving it: it crossed a new vertex offset or draw command.
bool take(const ImDrawList& painter, ImVec2 at, const Recording& recording, Tessellation& drawing);
// Draws `drawing` moved to `at`; copied unchanged from `placed` when it was drawn there last,
// from the same vertex index on, as in a frame like the one before.
void draw(ImDrawList& painter, ImVec2 at, const Tessellation& drawing, PlacedTessellation& placed);

}  // namespace shape_stamps

// Draws `shape` at `at` from its kept copy, or with `draw` (which draws it at `at`) and keeps it.
template <typename Draw>
void draw_stamped(ImDrawList& painter, ImVec2 at, StampedShape shape, Draw&& draw) {
    if (shape_stamps::replay(painter, at, shape)) return;
    const shape_stamps::Recording recording = shape_stamps::begin(painter);
    draw();
    shape_stamps::keep(painter, at, shape, recording);
}

// ImDrawList::AddText of `text` at `pos` in the current font, `size` being the text's size in it:
// from `stamp` when it holds this text as drawn in this font, size and colour.
void draw_text_stamped(ImDrawList& painter, ImVec2 pos, ImU32 color, const std::string& text, ImVec2 size,
                       TextStamp& stamp);
