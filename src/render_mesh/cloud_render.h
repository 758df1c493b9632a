// The loaded scan in the viewport: every drawn point a tiny tetrahedron coloured by its distance to
// the model against the result tolerance (pass, warning, excess, missing; grey without a distance),
// all in one mesh. Large scans are thinned to every k-th point, at most 250,000 drawn.
#pragma once
#include "loader/loaded_mesh.h"
#include "platform/ecs/app.h"
#include "platform/render/math.h"
#include "platform/render/mesh.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct CloudMarker {};

inline constexpr std::uint64_t cloud_max_drawn_points = 250'000;

// --- Colours and thinning
struct CloudBands {
    float tolerance = 0.05f;      // mm; the result tolerance, 0.05 while it is 0 or less
    float warn_fraction = 0.7f;   // of the tolerance; 0.7 while it is 0 or less
};
[[nodiscard]] CloudBands cloud_bands(float result_tolerance, float result_warn_fraction);
// Linear RGBA of a point with this distance (none: grey).
[[nodiscard]] render::Vec4 cloud_point_color(std::optional<float> distance, const CloudBands& bands);
// Every k-th point is drawn, k = max(1, ⌈n / 250000⌉).
[[nodiscard]] std::uint64_t cloud_stride(std::uint64_t point_count);
// Marker size: 0.15 mm without a model, else 0.0015 × the largest extent (at least 1).
[[nodiscard]] float cloud_marker_size(const LoadedMesh* model);

// --- Geometry
// Twelve unshared vertices per drawn point (four outward-facing triangles), with flat normals and
// the point's colour; kept for rendering only. Points beyond the distance list are grey.
[[nodiscard]] render::Mesh cloud_mesh(std::span<const Vec3> points, std::span<const std::optional<float>> distances,
                                      const CloudBands& bands, float marker_size);

// --- System
// Rebuilds the scan entity on a new scan, a visibility change or a changed tolerance band.
void update_cloud_render(ecs::SystemContext& ctx);
