// Reference drawings from ASCII DXF: LINE, ARC, CIRCLE, LWPOLYLINE, POLYLINE (VERTEX … SEQEND) and
// POINT of the ENTITIES section become 3D segments and points in millimetres. Pure; no state.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using DxfSegment = std::array<Vec3, 2>;

struct DxfCircle {
    Vec3 centre{};
    float radius = 0.0f;
    bool operator==(const DxfCircle&) const = default;
};

struct DxfDrawing {
    std::string path;                   // display text of the loaded file
    std::vector<DxfSegment> segments;   // arcs, circles and bulges already cut into straight pieces
    std::vector<DxfCircle> circles;     // one per CIRCLE entity
    std::vector<Vec3> points;           // one per POINT entity
    std::uint64_t entity_count = 0;     // entities turned into geometry
    std::uint64_t skipped_count = 0;    // other entity types in ENTITIES
    bool operator==(const DxfDrawing&) const = default;
};

// One group-code/value pair; `line` is the 1-based line of the value, for error texts.
struct DxfPair {
    std::int32_t code = 0;
    std::string_view value;
    std::size_t line = 0;
};

struct DxfVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float bulge = 0.0f;  // tan(included angle / 4) of the arc starting here, positive counter-clockwise
};

// Most segments one entity may produce, and the whole drawing: a 100-byte entity must not be
// able to allocate gigabytes.
inline constexpr std::uint64_t dxf_max_entity_segments = 100'000;
inline constexpr std::uint64_t dxf_max_drawing_segments = 10'000'000;

// --- Reading

// The drawing with an empty path, or the failure text (shown behind "DXF okunamadı: ").
[[nodiscard]] Result<DxfDrawing> parse_dxf(std::string_view bytes);

// Reads the file and parses it; the path is set on success.
[[nodiscard]] Result<DxfDrawing> load_dxf_file(const std::filesystem::path& path);

// Millimetres per drawing unit for a $INSUNITS code; 1 for unitless and unknown codes.
[[nodiscard]] double dxf_unit_scale(int insunits);

// Appends the straight pieces of one polyline (bulges as arcs); `closed` joins the last vertex back
// to the first with the last vertex's bulge. Fewer than 2 vertices give nothing. Returns false when
// a piece would exceed `max_segments` pieces.
bool tessellate_dxf_entity(const std::vector<DxfVertex>& vertices, bool closed, std::vector<DxfSegment>& out,
                           std::uint64_t max_segments = dxf_max_entity_segments);

// --- Messages

// "DXF yüklendi: {} varlık ({} daire)" with ", {} desteklenmeyen atlandı" when entities were skipped.
[[nodiscard]] std::string dxf_loaded_message(const DxfDrawing& drawing);
