// Putting a point that lies near the model back onto its surface along a known outward direction,
// as the line and distance tools do after moving their points.
#pragma once
#include "basics/vec3.h"

#include <optional>

struct LoadedMesh;

struct SurfaceSeat {
    Vec3 position;
    Vec3 normal;  // turned to the side `outward` points to
    bool operator==(const SurfaceSeat&) const = default;
};
// The surface point on the line through `point` along the unit `outward` that lies nearest to the
// point, no farther than `reach` on either side. Looking from nearby rather than from `reach` away
// keeps a point on a slot or hole wall on its own wall instead of the one across. Nothing when
// neither side meets the model within reach.
[[nodiscard]] std::optional<SurfaceSeat> seat_on_surface(const LoadedMesh& mesh, Vec3 point, Vec3 outward, float reach);
