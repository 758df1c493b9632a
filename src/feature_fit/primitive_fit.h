// Least-squares recognition of a plane, sphere or cylinder in a set of surface points with their
// normals. Pure functions; the normal equations are summed and solved in double precision.
#pragma once
#include "basics/vec3.h"
#include "feature_fit/surface_fit.h"

#include <array>
#include <optional>
#include <span>

// --- Symmetric 3 × 3 eigen problem

// The six distinct entries of a symmetric matrix.
struct SymmetricMatrix3 {
    float xx = 0.0f, xy = 0.0f, xz = 0.0f, yy = 0.0f, yz = 0.0f, zz = 0.0f;
};
struct Eigen3Result {
    std::array<float, 3> values{};   // unsorted; values[i] belongs to vectors[i]
    std::array<Vec3, 3> vectors{};   // unit eigenvectors
};
// Classical Jacobi rotations (at most 60, until every off-diagonal entry is below 1e-9 in
// magnitude). A diagonal matrix is returned as it is, with the unit axes as its eigenvectors.
[[nodiscard]] Eigen3Result symmetric_eigen3(const SymmetricMatrix3& matrix);

// Index of the eigenvalue of smallest magnitude, the lower index on ties.
[[nodiscard]] std::size_t smallest_magnitude_index(const std::array<float, 3>& values);

// --- Primitive fit

// max(0.05 × scale, 0.03): the largest distance from the fitted surface a point may have, mm. The
// chord error of a meshed curve stays well within it; a wider one took the whole of a part joined
// over fillets for a plane.
[[nodiscard]] float fit_tolerance(float scale);

// A facet of the mesh the points were taken from: its corners, its normal and how many of the
// points it gave.
struct SampleFacet {
    std::array<Vec3, 3> corners{};
    Vec3 normal{};
    unsigned points = 0;
};

// Fits all three candidates and accepts those whose largest point distance stays below the
// tolerance and whose own normals agree with the given ones (nine in ten within 25°): a curved candidate displaces the plane only when strictly closer; a cylinder
// displaces a sphere when the normals vary in one plane only, or when it is closer. `scale` sets
// the tolerance and the largest radius considered (below 2 × scale); `half_size` goes unchanged
// to a recognised plane. With the `facets` of a mesh, a candidate is taken only when the facets of
// nine tenths of the points face the way it does (within half its own turn across a facet and 2°), and never a
// sphere on facets whose normals turn about one axis only. Fewer than 4 points: no primitive,
// residual NaN. Never fails.
[[nodiscard]] SurfaceFit fit_points_primitive(std::span<const Vec3> points, std::span<const Vec3> normals,
                                              float scale, std::optional<float> half_size,
                                              std::span<const SampleFacet> facets = {});
