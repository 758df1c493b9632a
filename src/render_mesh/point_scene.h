// The measuring plan in the viewport: a marker sphere per point (coloured by its result status
// once results are shown), in the detailed view a dot at the touch point and an approach arrow,
// and the probe's path through the plan as tubes. Rebuilt from scratch when its key changes.
#pragma once
#include "platform/ecs/app.h"
#include "platform/render/math.h"
#include "platform/render/mesh.h"

#include <array>
#include <cstdint>

struct ProbeMarker {};
struct ArrowMarker {};
struct ToolpathMarker {};

// The rotation that turns local +Y onto the unit direction u (the shortest arc).
[[nodiscard]] render::Quat shortest_arc_from_y(const render::Vec3& u);
// The unit cone of the toolpath's arrowheads: 21 vertices, 18 triangles, apex at +Y.
[[nodiscard]] render::Mesh unit_cone_mesh();
// The key of a segment: both ends in thousandths of a millimetre, the smaller end first.
[[nodiscard]] std::array<std::int64_t, 6> segment_key(const render::Vec3& a, const render::Vec3& b);

void update_point_render(ecs::SystemContext& ctx);
