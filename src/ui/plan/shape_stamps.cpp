/*
 * Copies finished triangles back into an ImGui draw list instead of computing the same shape or
 * text again. A caller tries a replay; if that fails it takes a Recording with `begin`, draws, and
 * has the new tail of the buffers kept, with positions relative to a point and indices relative to
 * the first vertex. Replaying adds the new point and the new first index. Shapes share one list in
 * this file, while texts and other drawings live in objects the caller owns. Everything leans on
 * ImDrawList's internal fields, so an ImGui upgrade must be checked against it.
 */
#include "ui/plan/shape_stamps.h"

#include <imgui_internal.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

namespace {

// Gathers the draw list's state on which the triangles depend. A drawing kept under one state is
// not replayed under another, as its texture coordinates or edge widths could be wrong.
StampSettings settings_of(const ImDrawList& painter) {
    StampSettings s;
    s.data = painter._Data;
    s.flags = painter.Flags;
    s.fringe = painter._FringeScale;
    s.texture = painter._CmdHeader.TextureId;
    if (painter._Data) {
        s.white_pixel = painter._Data->TexUvWhitePixel;
        if (painter._Data->TexUvLines) s.line_texture = painter._Data->TexUvLines[1];
        s.circle_error = painter._Data->CircleSegmentMaxError;
    }
    return s;
}

void replay_tessellation(ImDrawList& painter, ImVec2 at, const Tessellation& kept) {
    const int vertex_count = static_cast<int>(kept.vertices.size());
    const int index_count = static_cast<int>(kept.indices.size());
    // Must come before the reads below: it can move the buffers, and near 65,536 vertices it can
    // start a new vertex offset, which sets _VtxCurrentIdx back to 0.
    painter.PrimReserve(index_count, vertex_count);
    // Written through pointers that share nothing with the kept lists, so that the loops run in vector registers.
    ImDrawVert* __restrict v = painter._VtxWritePtr;
    const ImDrawVert* __restrict from = kept.vertices.data();
    // Position and texture coordinates in one vector register: the latter plus zero are themselves.
    using Quad = float __attribute__((vector_size(4 * sizeof(float))));
    static_assert(offsetof(ImDrawVert, pos) == 0 && offsetof(ImDrawVert, uv) == 2 * sizeof(float));
    // A vertex kept at (3, 2) and replayed at (100, 50) lands on (103, 52). The colour lies
    // outside the four floats and is copied separately.
    const Quad shift = {at.x, at.y, 0.0f, 0.0f};
    for (int k = 0; k < vertex_count; ++k) {
        Quad quad;
        std::memcpy(&quad, &from[k], sizeof quad);
        quad += shift;
        std::memcpy(static_cast<void*>(&v[k]), &quad, sizeof quad);
        v[k].col = from[k].col;
    }
    ImDrawIdx* __restrict i = painter._IdxWritePtr;
    const ImDrawIdx* __restrict indices = kept.indices.data();
    const auto base = static_cast<ImDrawIdx>(painter._VtxCurrentIdx);
    // Eight indices at a time: the compiler leaves the plain loop unvectorised at this level.
    using Block = ImDrawIdx __attribute__((vector_size(8 * sizeof(ImDrawIdx))));
    constexpr int block_size = 8;
    int k = 0;
    // With 20 indices two blocks handle 16 and the plain loop below the last 4. Kept indices 0, 1,
    // 2 on a base of 40 become 40, 41, 42.
    for (; k + block_size <= index_count; k += block_size) {
        Block block;
        std::memcpy(&block, indices + k, sizeof block);
        block += base;
        std::memcpy(i + k, &block, sizeof block);
    }
    for (; k < index_count; ++k) i[k] = static_cast<ImDrawIdx>(base + indices[k]);
    // PrimReserve only makes room. The write positions and the running index must be moved by
    // hand, or the next shape would overwrite this one.
    painter._VtxWritePtr = v + vertex_count;
    painter._IdxWritePtr = i + index_count;
    painter._VtxCurrentIdx += static_cast<unsigned>(vertex_count);
}

// What was drawn since `recording`, relative to `at`; none when it crossed a new vertex offset (a
// list past 65,536 vertices), where its indices start over.
std::optional<Tessellation> recorded(const ImDrawList& painter, ImVec2 at, const shape_stamps::Recording& recording) {
    const int vertex_count = painter.VtxBuffer.Size - recording.first_vertex;
    // Normally both counts grow together: from 100 to 124 vertices the running index also rises by
    // 24. After a restart they disagree, and the kept indices would point at wrong vertices.
    if (painter._CmdHeader.VtxOffset != recording.vertex_offset ||
        painter._VtxCurrentIdx - recording.first_vertex_index != static_cast<unsigned>(vertex_count)) {
        return std::nullopt;
    }
    Tessellation kept;
    kept.vertices.assign(painter.VtxBuffer.Data + recording.first_vertex, painter.VtxBuffer.Data + painter.VtxBuffer.Size);
    for (ImDrawVert& v : kept.vertices) {
        v.pos.x -= at.x;
        v.pos.y -= at.y;
    }
    kept.indices.reserve(static_cast<std::size_t>(painter.IdxBuffer.Size - recording.first_index));
    for (int k = recording.first_index; k < painter.IdxBuffer.Size; ++k) {
        kept.indices.push_back(static_cast<ImDrawIdx>(painter.IdxBuffer.Data[k] - recording.first_vertex_index));
    }
    return kept;
}

struct Stamp {
    StampedShape shape;
    StampSettings settings;
    Tessellation drawing;
};

// A handful of shapes in a few colours; a theme or atlas change leaves the old ones behind.
constexpr std::size_t most_stamps = 64;

std::vector<Stamp>& stamps() {
    static std::vector<Stamp> kept;
    return kept;
}

}  // namespace

bool StampSettings::operator==(const StampSettings& o) const {
    // The floats are compared exactly on purpose: a replay is right just for the very same values,
    // and a mismatch costs no more than a fresh drawing.
    return data == o.data && flags == o.flags && fringe == o.fringe && texture == o.texture &&
           white_pixel.x == o.white_pixel.x && white_pixel.y == o.white_pixel.y && line_texture.x == o.line_texture.x &&
           line_texture.y == o.line_texture.y && line_texture.z == o.line_texture.z &&
           line_texture.w == o.line_texture.w && circle_error == o.circle_error;
}

namespace shape_stamps {

// False means nothing was drawn: the caller then draws the shape itself and hands it to `keep`,
// with `at` meaning the same point of the shape in both.
bool replay(ImDrawList& painter, ImVec2 at, StampedShape shape) {
    const StampSettings settings = settings_of(painter);
    for (const Stamp& s : stamps()) {
        if (s.shape.shape == shape.shape && s.shape.color == shape.color && s.settings == settings) {
            replay_tessellation(painter, at, s.drawing);
            return true;
        }
    }
    return false;
}

Recording begin(const ImDrawList& painter) {
    // Sizes rather than pointers, as the buffers may move while they grow.
    return {painter.CmdBuffer.Size, painter.VtxBuffer.Size, painter.IdxBuffer.Size, painter._VtxCurrentIdx,
            painter._CmdHeader.VtxOffset};
}

bool within_clip(const ImDrawList& painter, ImVec2 min, ImVec2 size) {
    const ImVec4& clip = painter._CmdHeader.ClipRect;
    // Touching the edge counts as inside: with a clip from 0 to 100, a start of 80 and a size of
    // 20 pass, a start of 81 does not.
    return min.x >= clip.x && min.y >= clip.y && min.x + size.x <= clip.z && min.y + size.y <= clip.w;
}

StampSettings settings(const ImDrawList& painter) { return settings_of(painter); }

bool take(const ImDrawList& painter, ImVec2 at, const Recording& recording, Tessellation& drawing) {
    // Within one draw command the vertices share its texture and clip rectangle.
    if (painter.CmdBuffer.Size != recording.first_command) return false;
    std::optional<Tessellation> taken = recorded(painter, at, recording);
    if (!taken) return false;
    // Reached only on success, so a failed take leaves the caller's earlier drawing as it was.
    drawing = std::move(*taken);
    return true;
}

void draw(ImDrawList& painter, ImVec2 at, const Tessellation& drawing, PlacedTessellation& placed) {
    const std::size_t vertex_count = drawing.vertices.size();
    const std::size_t index_count = drawing.indices.size();
    // Same place and same first index as last time: the finished vertices and indices can be
    // copied without any adding. The drawings are compared by their counts alone, so a caller that
    // changes the content must clear `placed.kept`.
    if (placed.kept && placed.at.x == at.x && placed.at.y == at.y && placed.first_vertex_index == painter._VtxCurrentIdx &&
        placed.drawing.vertices.size() == vertex_count && placed.drawing.indices.size() == index_count) {
        painter.PrimReserve(static_cast<int>(index_count), static_cast<int>(vertex_count));
        std::memcpy(static_cast<void*>(painter._VtxWritePtr), placed.drawing.vertices.data(), vertex_count * sizeof(ImDrawVert));
        std::memcpy(painter._IdxWritePtr, placed.drawing.indices.data(), index_count * sizeof(ImDrawIdx));
        painter._VtxWritePtr += vertex_count;
        painter._IdxWritePtr += index_count;
        painter._VtxCurrentIdx += static_cast<unsigned>(vertex_count);
        return;
    }
    placed.at = at;
    placed.first_vertex_index = painter._VtxCurrentIdx;
    replay_tessellation(painter, at, drawing);
    // The write pointers now stand just past the new data, so the last `vertex_count` and
    // `index_count` entries are exactly what was written, ready for the next call.
    const ImDrawVert* vertices_end = painter._VtxWritePtr;
    const ImDrawIdx* indices_end = painter._IdxWritePtr;
    placed.drawing.vertices.assign(vertices_end - vertex_count, vertices_end);
    placed.drawing.indices.assign(indices_end - index_count, indices_end);
    placed.kept = true;
}

void keep(const ImDrawList& painter, ImVec2 at, StampedShape shape, const Recording& recording) {
    std::optional<Tessellation> drawing = recorded(painter, at, recording);
    if (!drawing) return;
    std::vector<Stamp>& kept = stamps();
    // A full list is emptied as a whole: the 65th shape is then the only one, and the others come
    // back as they are drawn. Shapes already kept are not looked for, so call this after a failed
    // `replay`.
    if (kept.size() >= most_stamps) kept.clear();
    kept.push_back(Stamp{shape, settings_of(painter), std::move(*drawing)});
}

std::size_t kept_count() { return stamps().size(); }

}  // namespace shape_stamps

void draw_text_stamped(ImDrawList& painter, ImVec2 pos, ImU32 color, const std::string& text, ImVec2 size,
                       TextStamp& stamp) {
    const ImFont* font = ImGui::GetFont();
    const float font_size = ImGui::GetFontSize();
    // The draw list starts a text at whole points; kept relative to that, a text moves exactly.
    const ImVec2 at{std::floor(pos.x), std::floor(pos.y)};
    // Wholly inside the clip rectangle, no glyph is left out: each starts before the text's end and
    // ends after its start.
    const bool inside = shape_stamps::within_clip(painter, at, size);
    const StampSettings settings = settings_of(painter);
    // The text is compared last, after the cheaper tests. `size` has to be the text's size in the
    // current font, since the clip test relies on it.
    if (inside && stamp.kept && stamp.font == font && stamp.font_size == font_size && stamp.color == color &&
        stamp.settings == settings && stamp.text == text) {
        replay_tessellation(painter, at, stamp.drawing);
        return;
    }
    const shape_stamps::Recording recording = shape_stamps::begin(painter);
    painter.AddText(pos, color, text.data(), text.data() + text.size());
    // A partly hidden text is drawn but not kept, as glyphs may be missing. The earlier stamp
    // stays and serves again once the text is wholly in view.
    if (!inside) return;
    std::optional<Tessellation> drawing = recorded(painter, at, recording);
    // Set before the return, so that a failed recording also retires the old stamp.
    stamp.kept = drawing.has_value();
    if (!drawing) return;
    stamp.text = text;
    stamp.font = font;
    stamp.font_size = font_size;
    stamp.color = color;
    stamp.settings = settings;
    stamp.drawing = std::move(*drawing);
}
