#include "feature_fit/primitive_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr float largest_float = std::numeric_limits<float>::max();

struct DVec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

DVec3 widen(Vec3 v) { return {v.x, v.y, v.z}; }

// Mean of the points in double precision; the fits work relative to it, which keeps their
// normal equations well conditioned for parts far from the model origin.
DVec3 centroid_of(std::span<const Vec3> points) {
    DVec3 sum;
    for (const Vec3& p : points) {
        sum.x += p.x;
        sum.y += p.y;
        sum.z += p.z;
    }
    const double n = static_cast<double>(std::max<std::size_t>(points.size(), 1));
    return {sum.x / n, sum.y / n, sum.z / n};
}

Vec3 narrow(DVec3 v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// (1/n) Σ (v − mean)(v − mean)ᵀ, summed in double.
SymmetricMatrix3 covariance_of(std::span<const Vec3> vectors, DVec3 mean) {
    double xx = 0, xy = 0, xz = 0, yy = 0, yz = 0, zz = 0;
    for (const Vec3& v : vectors) {
        const double dx = v.x - mean.x, dy = v.y - mean.y, dz = v.z - mean.z;
        xx += dx * dx;
        xy += dx * dy;
        xz += dx * dz;
        yy += dy * dy;
        yz += dy * dz;
        zz += dz * dz;
    }
    const double n = static_cast<double>(std::max<std::size_t>(vectors.size(), 1));
    return {static_cast<float>(xx / n), static_cast<float>(xy / n), static_cast<float>(xz / n),
            static_cast<float>(yy / n), static_cast<float>(yz / n), static_cast<float>(zz / n)};
}

// Largest value, a NaN never replacing a number.
struct RunningMax {
    float value = std::numeric_limits<float>::quiet_NaN();
    bool any = false;
    void add(float v) {
        if (!any) {
            value = v;
            any = true;
        } else {
            value = max_keep_number(value, v);
        }
    }
};

struct Candidate {
    FitPrimitive primitive;
    float deviation = 0.0f;
};

// Running state of the three candidate fits: the label and deviation of the closest one so far,
// and the accepted primitive.
struct FitState {
    const char* label = "—";
    float best = largest_float;
    std::optional<Candidate> accepted;

    // A candidate closer than every earlier one names the result.
    void consider(const char* name, float deviation) {
        if (deviation < best) {
            label = name;
        }
        best = min_keep_number(best, deviation);
    }
};

// The surface's own normal at a point of the primitive, up to its sign.
struct NormalAt {
    Vec3 p;
    Vec3 operator()(const FitPlane& plane) const { return plane.normal; }
    Vec3 operator()(const FitSphere& sphere) const { return normalized_or_zero(p - sphere.center); }
    Vec3 operator()(const FitCylinder& cylinder) const {
        const Vec3 d = p - cylinder.axis_point;
        return normalized_or_zero(d - cylinder.axis_dir * dot(d, cylinder.axis_dir));
    }
};

// What the candidates are judged against: the points with their normals and, for a fit made on a
// mesh, the facets they came from.
struct FitInput {
    std::span<const Vec3> points;
    std::span<const Vec3> normals;
    std::span<const SampleFacet> facets;
    DVec3 centroid;
};

// The points are close to the primitive, but are they on it? A region joined over fillets, or the
// points of a bore wall and the face around it, lie within the wide tolerance of a plane or a
// large sphere while their normals point every way. The primitive is taken only when nine in ten
// of the usable normals lie within 25° of its own normal there (a facet's normal is off the true
// one by half the facet angle at most, 22.5° for an octagon); without usable normals nothing is
// checked.
bool normals_agree(std::span<const Vec3> points, std::span<const Vec3> normals, const FitPrimitive& primitive) {
    constexpr float cos_25_deg = 0.9063078f;
    if (normals.size() != points.size()) {
        return true;
    }
    std::size_t usable = 0, agreeing = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 n = normalized_or_zero(normals[i]);
        const Vec3 own = std::visit(NormalAt{points[i]}, primitive);
        if (dot(n, n) < 0.25f || dot(own, own) < 0.25f) {
            continue;
        }
        ++usable;
        if (std::fabs(dot(n, own)) >= cos_25_deg) {
            ++agreeing;
        }
    }
    return usable == 0 || 10 * agreeing >= 9 * usable;
}

// Angle between two unit directions of either sign, in radians.
float unsigned_angle(Vec3 a, Vec3 b) { return std::acos(std::min(1.0f, std::fabs(dot(a, b)))); }

// Do the facets face the way the primitive does? A facet of a meshed surface is a chord of it: its
// normal is the surface's normal somewhere between its corners, so it lies within half the turn of
// the surface's normals across the facet (from its centroid) and a little more for rounding. A
// plane's facets are therefore parallel to it, and a curved surface turns its facets as fast as
// its radius says: a strip of a bore is no plane, and a cylinder of five times the bore's radius
// does not turn its facets far enough. The facets that gave nine in ten of the points must agree;
// a fit without facets is not checked.
bool facets_agree(std::span<const SampleFacet> facets, const FitPrimitive& primitive) {
    constexpr float rounding = 0.0175f;  // 1°
    std::size_t total = 0, agreeing = 0;
    for (const SampleFacet& facet : facets) {
        const auto& [a, b, c] = facet.corners;
        const Vec3 n = normalized_or_zero(facet.normal);
        const Vec3 own = std::visit(NormalAt{(a + b + c) * (1.0f / 3.0f)}, primitive);
        if (dot(n, n) < 0.25f || dot(own, own) < 0.25f) {
            continue;
        }
        const std::array<Vec3, 3> at_corners{std::visit(NormalAt{a}, primitive), std::visit(NormalAt{b}, primitive),
                                             std::visit(NormalAt{c}, primitive)};
        float turn = 0.0f;
        for (std::size_t i = 0; i < 3; ++i) {
            turn = std::max(turn, unsigned_angle(at_corners[i], at_corners[(i + 1) % 3]));
        }
        total += facet.points;
        if (unsigned_angle(n, own) <= std::max(0.35f * turn + rounding, 2.0f * rounding)) {
            agreeing += facet.points;
        }
    }
    return 10 * agreeing >= 9 * total;
}

bool confirmed(const FitInput& input, const FitPrimitive& primitive) {
    return normals_agree(input.points, input.normals, primitive) && facets_agree(input.facets, primitive);
}

void fit_plane(const FitInput& input, float tolerance, std::optional<float> half_size, FitState& state) {
    const std::span<const Vec3> points = input.points;
    const DVec3 centroid = input.centroid;
    const Eigen3Result eigen = symmetric_eigen3(covariance_of(points, centroid));
    const Vec3 normal = normalized_or_zero(eigen.vectors[smallest_magnitude_index(eigen.values)]);
    const DVec3 n = widen(normal);
    RunningMax deviation;
    for (const Vec3& p : points) {
        const double d = n.x * (p.x - centroid.x) + n.y * (p.y - centroid.y) + n.z * (p.z - centroid.z);
        deviation.add(static_cast<float>(std::fabs(d)));
    }
    if (deviation.value < largest_float) {
        state.label = "Düzlem";
        state.best = deviation.value;
    }
    const FitPlane plane{half_size, narrow(centroid), normal};
    if (deviation.value < tolerance && confirmed(input, plane)) {
        state.accepted = Candidate{plane, deviation.value};
    }
}

// Gauss-Jordan elimination with partial pivoting (first row on ties); nothing when a pivot is
// below 1e-12 in magnitude.
std::optional<std::array<double, 4>> solve4(std::array<std::array<double, 4>, 4> m, std::array<double, 4> rhs) {
    for (std::size_t k = 0; k < 4; ++k) {
        std::size_t pivot = k;
        for (std::size_t row = k + 1; row < 4; ++row) {
            if (std::fabs(m[row][k]) > std::fabs(m[pivot][k])) {
                pivot = row;
            }
        }
        std::swap(m[k], m[pivot]);
        std::swap(rhs[k], rhs[pivot]);
        if (!(std::fabs(m[k][k]) >= 1e-12)) {
            return std::nullopt;
        }
        for (std::size_t row = 0; row < 4; ++row) {
            if (row == k) {
                continue;
            }
            const double factor = m[row][k] / m[k][k];
            for (std::size_t col = 0; col < 4; ++col) {
                m[row][col] -= factor * m[k][col];
            }
            rhs[row] -= factor * rhs[k];
        }
    }
    return std::array<double, 4>{rhs[0] / m[0][0], rhs[1] / m[1][1], rhs[2] / m[2][2], rhs[3] / m[3][3]};
}

// Algebraic sphere: 2x·A + 2y·B + 2z·C + D = x² + y² + z² relative to the centroid.
std::optional<FitSphere> algebraic_sphere(std::span<const Vec3> points, DVec3 centroid) {
    std::array<std::array<double, 4>, 4> m{};
    std::array<double, 4> rhs{};
    for (const Vec3& p : points) {
        const double x = p.x - centroid.x, y = p.y - centroid.y, z = p.z - centroid.z;
        const std::array<double, 4> r{2 * x, 2 * y, 2 * z, 1.0};
        const double s = x * x + y * y + z * z;
        for (std::size_t i = 0; i < 4; ++i) {
            for (std::size_t j = 0; j < 4; ++j) {
                m[i][j] += r[i] * r[j];
            }
            rhs[i] += r[i] * s;
        }
    }
    const std::optional<std::array<double, 4>> solution = solve4(m, rhs);
    if (!solution) {
        return std::nullopt;
    }
    const auto [a, b, c, d] = *solution;
    const float r2 = static_cast<float>(a * a + b * b + c * c + d);
    if (!(r2 > 0.0f)) {
        return std::nullopt;
    }
    return FitSphere{narrow({centroid.x + a, centroid.y + b, centroid.z + c}), std::sqrt(r2)};
}

void fit_sphere(const FitInput& input, float scale, float tolerance, bool normals_cylindrical, FitState& state) {
    const std::span<const Vec3> points = input.points;
    const std::optional<FitSphere> sphere = algebraic_sphere(points, input.centroid);
    if (!sphere || !(sphere->radius > 0.001f && sphere->radius < 2.0f * scale)) {
        return;
    }
    RunningMax deviation;
    for (const Vec3& p : points) {
        deviation.add(std::fabs(length(p - sphere->center) - sphere->radius));
    }
    state.consider("Küre", deviation.value);
    // On a mesh, facets whose normals turn about one axis only are a band of a cylinder (or a
    // fillet), however closely a sphere of about its radius meets their corners: never a sphere.
    const bool band = !input.facets.empty() && normals_cylindrical;
    if (deviation.value < tolerance && (!state.accepted || deviation.value < state.accepted->deviation) && !band &&
        confirmed(input, *sphere)) {
        state.accepted = Candidate{*sphere, deviation.value};
    }
}

// Unit vector across `axis`: axis × X, or axis × Y when the axis is close to X.
Vec3 across_axis(Vec3 axis) {
    return normalized_or_zero(std::fabs(axis.x) < 0.9f ? cross(axis, Vec3{1, 0, 0}) : cross(axis, Vec3{0, 1, 0}));
}

struct Circle2 {
    double a = 0.0, b = 0.0;  // centre in the plane frame
    float radius = 0.0f;
};

// Algebraic circle 2x·A + 2y·B + C = x² + y² over plane points, by Cramer's rule.
std::optional<Circle2> algebraic_circle(std::span<const std::array<double, 2>> plane_points) {
    double sxx = 0, sxy = 0, sx = 0, syy = 0, sy = 0, sxs = 0, sys = 0, ss = 0;
    for (const auto& [x, y] : plane_points) {
        const double s = x * x + y * y;
        sxx += 4 * x * x;
        sxy += 4 * x * y;
        sx += 2 * x;
        syy += 4 * y * y;
        sy += 2 * y;
        sxs += 2 * x * s;
        sys += 2 * y * s;
        ss += s;
    }
    const double n = static_cast<double>(plane_points.size());
    const auto det3 = [](double a11, double a12, double a13, double a21, double a22, double a23, double a31,
                         double a32, double a33) {
        return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) + a13 * (a21 * a32 - a22 * a31);
    };
    const double det = det3(sxx, sxy, sx, sxy, syy, sy, sx, sy, n);
    if (!(std::fabs(det) >= 1e-12)) {
        return std::nullopt;
    }
    const double a = det3(sxs, sxy, sx, sys, syy, sy, ss, sy, n) / det;
    const double b = det3(sxx, sxs, sx, sxy, sys, sy, sx, ss, n) / det;
    const double c = det3(sxx, sxy, sxs, sxy, syy, sys, sx, sy, ss) / det;
    const float r2 = static_cast<float>(a * a + b * b + c);
    if (!(r2 > 0.0f)) {
        return std::nullopt;
    }
    return Circle2{a, b, std::sqrt(r2)};
}

// The normals of a cylinder vary in one plane only: one eigenvalue of their covariance vanishes
// against the largest.
bool normals_look_cylindrical(const std::array<float, 3>& values) {
    std::size_t largest = 0;
    for (std::size_t i = 1; i < 3; ++i) {
        if (std::fabs(values[i]) > std::fabs(values[largest])) {
            largest = i;
        }
    }
    const float top = std::fabs(values[largest]);
    const float bottom = std::fabs(values[smallest_magnitude_index(values)]);
    return top >= 1e-9f && std::min(1.0f, bottom / top) < 0.12f;
}

// The direction in which the normals do not vary. On a strip of a cylinder a few facets wide the
// normals vary in one direction only and two eigenvalues vanish, so the smallest names no axis:
// the axis is then across both the mean normal and the direction the normals vary in.
Vec3 cylinder_axis(std::span<const Vec3> normals, const Eigen3Result& eigen) {
    std::array<std::size_t, 3> order{0, 1, 2};
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return std::fabs(eigen.values[a]) < std::fabs(eigen.values[b]); });
    const float largest = std::fabs(eigen.values[order[2]]);
    const DVec3 mean = centroid_of(normals);
    const Vec3 mean_normal = narrow(mean);
    const Vec3 smallest = normalized_or_zero(eigen.vectors[smallest_magnitude_index(eigen.values)]);
    if (largest >= 1e-9f && std::fabs(eigen.values[order[1]]) < 0.12f * largest && dot(mean_normal, mean_normal) > 0.25f) {
        const Vec3 across = normalized_or_zero(cross(mean_normal, eigen.vectors[order[2]]));
        if (dot(across, across) >= 1e-6f) {
            return dot(across, smallest) < 0.0f ? -across : across;  // the sign the eigenvector has
        }
    }
    return smallest;
}

void fit_cylinder(const FitInput& input, const Eigen3Result& eigen, float scale, float tolerance, FitState& state) {
    const std::span<const Vec3> points = input.points;
    const std::span<const Vec3> normals = input.normals;
    const DVec3 centroid = input.centroid;
    const Vec3 axis = cylinder_axis(normals, eigen);
    if (dot(axis, axis) < 1e-6f) {
        return;
    }
    const Vec3 u = across_axis(axis);
    const Vec3 v = normalized_or_zero(cross(axis, u));
    std::vector<std::array<double, 2>> plane_points;
    plane_points.reserve(points.size());
    for (const Vec3& p : points) {
        const DVec3 d{p.x - centroid.x, p.y - centroid.y, p.z - centroid.z};
        plane_points.push_back({u.x * d.x + u.y * d.y + u.z * d.z, v.x * d.x + v.y * d.y + v.z * d.z});
    }
    const std::optional<Circle2> circle = algebraic_circle(plane_points);
    if (!circle) {
        return;
    }
    const DVec3 on_axis{centroid.x + circle->a * u.x + circle->b * v.x, centroid.y + circle->a * u.y + circle->b * v.y,
                        centroid.z + circle->a * u.z + circle->b * v.z};
    const FitCylinder cylinder{CoverageFull{}, narrow(on_axis), axis, circle->radius};
    if (!(cylinder.radius > 0.001f && cylinder.radius < 2.0f * scale)) {
        return;
    }
    RunningMax deviation;
    for (const Vec3& p : points) {
        const Vec3 d = p - cylinder.axis_point;
        deviation.add(std::fabs(length(d - axis * dot(d, axis)) - cylinder.radius));
    }
    state.consider("Silindir", deviation.value);
    if (!(deviation.value < tolerance) || !confirmed(input, cylinder)) {
        return;
    }
    const bool sphere_accepted = state.accepted && std::holds_alternative<FitSphere>(state.accepted->primitive);
    if (!state.accepted || (sphere_accepted && normals_look_cylindrical(eigen.values)) ||
        deviation.value < state.accepted->deviation) {
        state.accepted = Candidate{cylinder, deviation.value};
    }
}

}  // namespace

std::size_t smallest_magnitude_index(const std::array<float, 3>& values) {
    std::size_t smallest = 0;
    for (std::size_t i = 1; i < 3; ++i) {
        if (std::fabs(values[i]) < std::fabs(values[smallest])) {
            smallest = i;
        }
    }
    return smallest;
}

// Jacobi in double precision on the widened matrix; the result is rounded back to f32.
Eigen3Result symmetric_eigen3(const SymmetricMatrix3& matrix) {
    double a[3][3] = {{matrix.xx, matrix.xy, matrix.xz}, {matrix.xy, matrix.yy, matrix.yz}, {matrix.xz, matrix.yz, matrix.zz}};
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    constexpr std::array<std::pair<int, int>, 3> pairs{{{0, 1}, {0, 2}, {1, 2}}};
    for (int sweep = 0; sweep < 60; ++sweep) {
        auto [p, q] = pairs[0];
        for (const auto& [i, j] : pairs) {
            if (std::fabs(a[i][j]) > std::fabs(a[p][q])) {
                p = i;
                q = j;
            }
        }
        if (!(std::fabs(a[p][q]) >= 1e-9)) {
            break;
        }
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        const double sign = std::signbit(theta) ? -1.0 : 1.0;
        const double t = sign / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        const double app = a[p][p], aqq = a[q][q], apq = a[p][q];
        a[p][p] = c * c * app + s * s * aqq - 2.0 * s * c * apq;
        a[q][q] = s * s * app + c * c * aqq + 2.0 * s * c * apq;
        a[p][q] = a[q][p] = 0.0;
        const int r = 3 - p - q;
        const double arp = a[r][p], arq = a[r][q];
        a[r][p] = a[p][r] = c * arp - s * arq;
        a[r][q] = a[q][r] = s * arp + c * arq;
        for (int k = 0; k < 3; ++k) {
            const double vkp = v[k][p], vkq = v[k][q];
            v[k][p] = c * vkp - s * vkq;
            v[k][q] = s * vkp + c * vkq;
        }
    }
    Eigen3Result result;
    for (int i = 0; i < 3; ++i) {
        result.values[static_cast<std::size_t>(i)] = static_cast<float>(a[i][i]);
        result.vectors[static_cast<std::size_t>(i)] = narrow({v[0][i], v[1][i], v[2][i]});
    }
    return result;
}

float fit_tolerance(float scale) { return std::max(0.05f * scale, 0.03f); }

SurfaceFit fit_points_primitive(std::span<const Vec3> points, std::span<const Vec3> normals, float scale,
                                std::optional<float> half_size, std::span<const SampleFacet> facets) {
    const float tolerance = fit_tolerance(scale);
    if (points.size() < 4) {
        return SurfaceFit{std::nullopt, "—", points.size(), std::numeric_limits<float>::quiet_NaN(), tolerance};
    }
    const FitInput input{points, normals, facets, centroid_of(points)};
    const Eigen3Result normal_spread = symmetric_eigen3(covariance_of(normals, centroid_of(normals)));
    FitState state;
    fit_plane(input, tolerance, half_size, state);
    fit_sphere(input, scale, tolerance, normals_look_cylindrical(normal_spread.values), state);
    fit_cylinder(input, normal_spread, scale, tolerance, state);
    SurfaceFit fit{std::nullopt, state.label, points.size(), state.best, tolerance};
    if (state.accepted) {
        fit.primitive = state.accepted->primitive;
    }
    return fit;
}
