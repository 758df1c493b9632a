// The answers of surface recognition: the primitive recognised around a pick (plane, cylinder with
// its angular extent, sphere) and the hover description of a surface. Plain values, copied freely
// into the application state.
#pragma once
#include "basics/vec3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// --- Angular extent of a cylinder (angles in radians, not the degrees of the plan)

// The surface closes around the axis, or its extent could not be judged.
struct CoverageFull {
    bool operator==(const CoverageFull&) const = default;
};
// The covered arc begins at `start_angle` (0 to 2π, measured from `ref_u` towards `ref_v`) and runs
// `sweep` radians in that sense; ref_u and ref_v are unit vectors across the axis.
struct CoverageArc {
    Vec3 ref_u{};
    Vec3 ref_v{};
    float start_angle = 0.0f;
    float sweep = 0.0f;
    bool operator==(const CoverageArc&) const = default;
};
using ArcCoverage = std::variant<CoverageFull, CoverageArc>;

// --- Primitives

// `normal` is a unit normal with the sign the source gave (the zero vector for a degenerate CAD
// axis); `half_size` is half the size of the recognised patch when it is known.
struct FitPlane {
    std::optional<float> half_size;
    Vec3 point{};
    Vec3 normal{};
    bool operator==(const FitPlane&) const = default;
};
// `axis_dir` is a unit direction of either sign; `axis_point` lies on the axis.
struct FitCylinder {
    ArcCoverage coverage = CoverageFull{};
    Vec3 axis_point{};
    Vec3 axis_dir{};
    float radius = 0.0f;
    bool operator==(const FitCylinder&) const = default;
};
struct FitSphere {
    Vec3 center{};
    float radius = 0.0f;
    bool operator==(const FitSphere&) const = default;
};
using FitPrimitive = std::variant<FitPlane, FitCylinder, FitSphere>;

// "Düzlem", "Silindir" or "Küre": the Turkish name of the primitive's shape.
[[nodiscard]] const char* primitive_shape_name(const FitPrimitive& primitive);

// --- Recognition result

struct SurfaceFit {
    std::optional<FitPrimitive> primitive;  // absent when nothing was recognised
    // "CAD" for exact face data; otherwise the candidate that came closest ("Düzlem", "Silindir",
    // "Küre"), or "—" when none had a finite deviation. Names the nearest candidate of a failure.
    const char* label = "—";
    std::uint64_t samples = 0;  // points given to the fit; 0 for CAD results
    float residual = 0.0f;      // smallest largest-deviation of the candidates, mm; NaN below 4 points
    float tolerance = 0.0f;     // acceptance tolerance of the fit, mm; 0 for CAD results
    bool operator==(const SurfaceFit& other) const;
};

// The surface under the cursor as the hover shows it.
struct SurfaceInfo {
    std::vector<std::uint32_t> triangles;  // ascending
    std::string text;                      // "Düzlem", "Silindir Ø12.000", …
    Vec3 normal{};                         // unit normal representative of the surface
    bool operator==(const SurfaceInfo&) const = default;
};
