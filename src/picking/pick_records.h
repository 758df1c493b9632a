// The records picking derives from clicks on the model: circles, frames, CAD cylinders and the
// rectangle of a grid drag. Plain values kept in the application state.
#pragma once
#include "basics/vec3.h"

#include <cstdint>

struct PickCircle {
    Vec3 centre{};
    float radius = 0.0f;
    Vec3 normal{};  // unit, or snapped onto a coordinate axis
    bool operator==(const PickCircle&) const = default;
};

// A frame picked on the model: origin (the pivot) and unit tool axis.
struct PickFrame {
    Vec3 origin{};
    Vec3 axis{};
    bool operator==(const PickFrame&) const = default;
};

// The CAD cylinder face most picks lie on.
struct PickCylinder {
    Vec3 axis_point{};  // level with the picks' centroid
    float radius = 0.0f;
    Vec3 axis{};        // unit, pointing up (+z, else +y, else +x)
    bool all_on_face = false;
    std::uint32_t face = 0;  // index into LoadedMesh::faces
    bool operator==(const PickCylinder&) const = default;
};

// The rectangle of a GRİD drag on the plane touching the surface at the press point.
struct GridDrag {
    Vec3 start{};   // the press point
    Vec3 normal{};  // unit normal of the drag plane
    Vec3 axis_u{};  // unit, in the plane
    Vec3 axis_v{};  // unit, normal × axis_u
    Vec3 end{};     // the current corner
    bool operator==(const GridDrag&) const = default;
};

struct GridSample {
    Vec3 point{};
    Vec3 normal{};
    bool operator==(const GridSample&) const = default;
};
