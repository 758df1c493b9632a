#include "ui/plan/shape_stamps.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// What a tessellation depends on besides the shape and its colour.
struct DrawSettings {
    const ImDrawListSharedData* data = nullptr;
    ImDrawListFlags flags = 0;
    float fringe = 0.0f;
    ImVec2 white_pixel;
    ImVec4 line_texture;  // the one-point line's texture coordinates (zero without baked lines)
    float circle_error = 0.0f;

    bool operator==(const DrawSettings& o) const {
        return data == o.data && flags == o.flags && fringe == o.fringe && white_pixel.x == o.white_pixel.x &&
               white_pixel.y == o.white_pixel.y && line_texture.x == o.line_texture.x &&
               line_texture.y == o.line_texture.y && line_texture.z == o.line_texture.z &&
               line_texture.w == o.line_texture.w && circle_error == o.circle_error;
    }
};

DrawSettings settings_of(const ImDrawList& painter) {
    DrawSettings s;
    s.data = painter._Data;
    s.flags = painter.Flags;
    s.fringe = painter._FringeScale;
    if (painter._Data) {
        s.white_pixel = painter._Data->TexUvWhitePixel;
        if (painter._Data->TexUvLines) s.line_texture = painter._Data->TexUvLines[1];
        s.circle_error = painter._Data->CircleSegmentMaxError;
    }
    return s;
}

struct Stamp {
    StampedShape shape;
    DrawSettings settings;
    std::vector<ImDrawVert> vertices;  // relative to the point drawn at
    std::vector<ImDrawIdx> indices;    // from the stamp's first vertex
};

// A handful of shapes in a few colours; a theme or atlas change leaves the old ones behind.
constexpr std::size_t most_stamps = 64;

std::vector<Stamp>& stamps() {
    static std::vector<Stamp> kept;
    return kept;
}

const Stamp* find(StampedShape shape, const DrawSettings& settings) {
    for (const Stamp& s : stamps()) {
        if (s.shape.shape == shape.shape && s.shape.color == shape.color && s.settings == settings) return &s;
    }
    return nullptr;
}

}  // namespace

namespace shape_stamps {

bool replay(ImDrawList& painter, ImVec2 at, StampedShape shape) {
    const Stamp* stamp = find(shape, settings_of(painter));
    if (!stamp) return false;
    const int vertex_count = static_cast<int>(stamp->vertices.size());
    const int index_count = static_cast<int>(stamp->indices.size());
    painter.PrimReserve(index_count, vertex_count);
    // Written through pointers that share nothing with the stamp, so that the loops run in vector registers.
    ImDrawVert* __restrict v = painter._VtxWritePtr;
    const ImDrawVert* __restrict from = stamp->vertices.data();
    std::memcpy(v, from, sizeof(ImDrawVert) * stamp->vertices.size());
    for (int k = 0; k < vertex_count; ++k) {
        v[k].pos.x += at.x;
        v[k].pos.y += at.y;
    }
    ImDrawIdx* __restrict i = painter._IdxWritePtr;
    const ImDrawIdx* __restrict indices = stamp->indices.data();
    const auto base = static_cast<ImDrawIdx>(painter._VtxCurrentIdx);
    for (int k = 0; k < index_count; ++k) i[k] = static_cast<ImDrawIdx>(base + indices[k]);
    painter._VtxWritePtr = v + vertex_count;
    painter._IdxWritePtr = i + index_count;
    painter._VtxCurrentIdx += static_cast<unsigned>(vertex_count);
    return true;
}

Recording begin(const ImDrawList& painter) {
    return {painter.VtxBuffer.Size, painter.IdxBuffer.Size, painter._VtxCurrentIdx, painter._CmdHeader.VtxOffset};
}

void keep(const ImDrawList& painter, ImVec2 at, StampedShape shape, const Recording& recording) {
    const int vertex_count = painter.VtxBuffer.Size - recording.first_vertex;
    // Drawn across a new vertex offset (a list past 65,536 vertices), its indices start over: not kept.
    if (painter._CmdHeader.VtxOffset != recording.vertex_offset ||
        painter._VtxCurrentIdx - recording.first_vertex_index != static_cast<unsigned>(vertex_count)) {
        return;
    }
    Stamp stamp{shape, settings_of(painter), {}, {}};
    stamp.vertices.assign(painter.VtxBuffer.Data + recording.first_vertex, painter.VtxBuffer.Data + painter.VtxBuffer.Size);
    for (ImDrawVert& v : stamp.vertices) {
        v.pos.x -= at.x;
        v.pos.y -= at.y;
    }
    stamp.indices.reserve(static_cast<std::size_t>(painter.IdxBuffer.Size - recording.first_index));
    for (int k = recording.first_index; k < painter.IdxBuffer.Size; ++k) {
        stamp.indices.push_back(static_cast<ImDrawIdx>(painter.IdxBuffer.Data[k] - recording.first_vertex_index));
    }
    std::vector<Stamp>& kept = stamps();
    if (kept.size() >= most_stamps) kept.clear();
    kept.push_back(std::move(stamp));
}

std::size_t kept_count() { return stamps().size(); }

}  // namespace shape_stamps
