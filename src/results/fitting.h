// Least-squares fits that turn measured points into geometry: a circle in a given plane, a cylinder
// through a group of fitted circles, a sphere and a plane, with the small linear solvers they share.
// Inputs are f32 millimetres; every fit works relative to a reference point in double precision and
// narrows its results to f32. A fit returns nothing when the data do not determine it, and never
// throws or loops on values that are not numbers (such input simply yields no fit).
#pragma once
#include "basics/vec3.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// --- Results

struct CircleFit {
    Vec3 centre;            // lies in the plane of the fit
    float radius = 0.0f;
    float roundness = 0.0f;  // max − min of the in-plane distances of the points from the centre
    bool operator==(const CircleFit&) const = default;
};

struct SphereFit {
    Vec3 centre;
    float radius = 0.0f;
    float sphericity = 0.0f;  // max − min of the point distances from the centre
    bool operator==(const SphereFit&) const = default;
};

struct PlaneFit {
    Vec3 normal;             // unit length, on the side of the start normal
    float flatness = 0.0f;   // max − min of the signed point distances from the plane
    bool operator==(const PlaneFit&) const = default;
};

// One circle of a group named alike ("B/1", "B/2"): its fitted centre and its measured points.
struct CircleGroupEntry {
    Vec3 centre;
    std::vector<Vec3> points;
};

struct CylinderFit {
    Vec3 axis_point;          // a point of the axis
    Vec3 axis_dir;            // unit length
    float radius = 0.0f;      // least-squares radius = mean distance of the points from the axis
    float cylindricity = 0.0f;  // max − min of the point distances from the axis
    std::size_t count = 0;    // number of points that went into the fit
};

// --- Fits
// Callers pass at least 3 points for circles and planes and 4 for spheres; the fits check the rest.

// Circle of the points projected into the plane through `centre` normal to `normal`: the algebraic
// solution refined to the orthogonal-distance least-squares circle. Nothing for a normal without
// length, collinear points or non-finite input.
[[nodiscard]] std::optional<CircleFit> fit_circle_in_plane(std::span<const Vec3> points, Vec3 centre, Vec3 normal);

// Least-squares cylinder through all points of the group, started from the line through the circle
// centres. Nothing for fewer than 2 entries, centres closer than 1e-6 mm or fewer than 6 points.
[[nodiscard]] std::optional<CylinderFit> fit_circle_group_axis(std::span<const CircleGroupEntry> entries);

// Distance of every point of every entry (entries and points in order) from the given axis.
[[nodiscard]] std::vector<float> axis_radial_distances(std::span<const CircleGroupEntry> entries, Vec3 axis_point,
                                                       Vec3 axis_dir);

// Least-squares sphere (algebraic start, orthogonal-distance refinement). Nothing for coplanar
// points or non-finite input.
[[nodiscard]] std::optional<SphereFit> fit_sphere(std::span<const Vec3> points);

// Total least-squares plane by inverse iteration from the feature's nominal normal, so that a set
// that does not fix the plane (points on a line) keeps the orientation nearest the nominal one.
// Nothing for a start normal without length or non-finite input.
[[nodiscard]] std::optional<PlaneFit> fit_plane_normal(std::span<const Vec3> points, Vec3 start_normal);

// --- Linear solvers (Gauss–Jordan with partial pivoting; the later row wins a tie)

using Matrix3x3 = std::array<std::array<double, 3>, 3>;
using Augmented4x5 = std::array<std::array<double, 5>, 4>;

// Nothing when a pivot is below 1e-12 in absolute value or not a number.
[[nodiscard]] std::optional<std::array<double, 3>> solve_linear_3x3(Matrix3x3 matrix, std::array<double, 3> rhs);
// The 4 × 4 system with its right-hand side as fifth column; nothing when a pivot is below 1e-9.
[[nodiscard]] std::optional<std::array<double, 4>> solve_linear_4x4(Augmented4x5 augmented);
