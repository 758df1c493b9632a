/*
 * Fits circles, cylinders, spheres and planes to measured points, calculating in double and
 * narrowing only the results. Circle and sphere solve a linear system for a start, the cylinder
 * starts from the line through its circle centres, and all three are then refined by
 * refine_least_squares on the true distances. The plane needs no such refinement: it iterates with
 * solve_linear_3x3 towards the direction of least spread. The fits work relative to a nearby
 * origin, which keeps the squares small, and add it back where a position is returned. Unusable
 * input or a degenerate shape gives nullopt, and the form value is the spread of the distances
 * from the fitted element.
 */
#include "results/fitting.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Eigen::Vector3d;

Vector3d widen(Vec3 v) { return {double(v.x), double(v.y), double(v.z)}; }
Vec3 narrow(const Vector3d& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

// One NaN or infinity would spoil the sums of a whole fit. An empty span passes this test, so the
// fits check the number of points separately.
bool all_finite(std::span<const Vec3> points) {
    return std::all_of(points.begin(), points.end(), [](Vec3 p) { return is_finite(p); });
}

// Divides by the number of points, so callers must rule out an empty span first.
Vector3d mean_of(std::span<const Vec3> points) {
    Vector3d sum = Vector3d::Zero();
    for (const Vec3 p : points) sum += widen(p);
    return sum / double(points.size());
}

// Spread max − min of the values; 0 for an empty list.
double spread(const std::vector<double>& values) {
    if (values.empty()) return 0.0;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return *hi - *lo;
}

// Damped Gauss–Newton on a least-squares model: the step is taken whole or halved until the sum of
// squares does not grow, so a start that is already optimal (exact data) stays where it is. The model
// supplies residuals(state), jacobian(state) and moved(state, step).
template <typename Model, typename State>
State refine_least_squares(const Model& model, State state) {
    constexpr int max_iterations = 50;
    Eigen::VectorXd residuals = model.residuals(state);
    double sum_of_squares = residuals.squaredNorm();
    // A start without a finite sum cannot be compared with later steps and is returned as it is;
    // the fits check the result themselves.
    if (!std::isfinite(sum_of_squares)) return state;
    for (int iteration = 0; iteration < max_iterations; ++iteration) {
        const Eigen::MatrixXd jacobian = model.jacobian(state);
        // Solves J · step = −r in the least-squares sense. QR works on J itself, which is more
        // accurate than forming JᵀJ, and column pivoting copes with columns that are nearly
        // dependent.
        const Eigen::VectorXd step = jacobian.colPivHouseholderQr().solve(-residuals);
        if (!step.allFinite()) break;
        bool improved = false;
        double factor = 1.0;
        // Tries the factors 1, 1/2, 1/4 and so on, at most 20 of them. The halving also runs after
        // an accepted step, so after a whole step the factor is 0.5 in the length test below.
        for (int halving = 0; halving < 20 && !improved; ++halving, factor *= 0.5) {
            State candidate = model.moved(state, factor * step);
            Eigen::VectorXd candidate_residuals = model.residuals(candidate);
            const double candidate_sum = candidate_residuals.squaredNorm();
            // Equality is accepted so that exact data, whose sum cannot shrink further, ends
            // through the small step and not through twenty futile halvings.
            if (std::isfinite(candidate_sum) && candidate_sum <= sum_of_squares) {
                state = std::move(candidate);
                residuals = std::move(candidate_residuals);
                sum_of_squares = candidate_sum;
                improved = true;
            }
        }
        // Ends when no shortened step helps or when the step has become negligible.
        if (!improved || factor * step.norm() < 1e-13) break;
    }
    return state;
}

// Circle in the plane coordinates (x, y): state (a, b, r).
struct PlaneCircleModel {
    // Only a reference is held, so the vector must outlive the model.
    const std::vector<Eigen::Vector2d>& points;

    [[nodiscard]] Eigen::VectorXd residuals(const Vector3d& s) const {
        Eigen::VectorXd r(points.size());
        // The residual is the signed distance from the circle: with centre (0, 0) and r = 5 the
        // point (3, 4) gives 0 and (6, 8) gives 5.
        for (std::size_t i = 0; i < points.size(); ++i) r[Eigen::Index(i)] = (points[i] - s.head<2>()).norm() - s.z();
        return r;
    }
    [[nodiscard]] Eigen::MatrixXd jacobian(const Vector3d& s) const {
        Eigen::MatrixXd j(points.size(), 3);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Eigen::Vector2d d = points[i] - s.head<2>();
            const double length = d.norm();
            // A point exactly on the centre has no radial direction; zero avoids a division by
            // zero.
            const Eigen::Vector2d radial = length > 0.0 ? Eigen::Vector2d(d / length) : Eigen::Vector2d::Zero();
            // Moving the centre towards a point shortens its distance, hence the minus signs; a
            // larger radius lowers the residual one for one.
            j.row(Eigen::Index(i)) << -radial.x(), -radial.y(), -1.0;
        }
        return j;
    }
    [[nodiscard]] Vector3d moved(const Vector3d& s, const Eigen::VectorXd& step) const { return s + step; }
};

// Sphere about the centroid: state (centre, r).
struct SphereModel {
    const std::vector<Vector3d>& points;

    [[nodiscard]] Eigen::VectorXd residuals(const Eigen::Vector4d& s) const {
        Eigen::VectorXd r(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) r[Eigen::Index(i)] = (points[i] - s.head<3>()).norm() - s.w();
        return r;
    }
    // The same derivatives as for the circle, with three centre columns and one for the radius.
    [[nodiscard]] Eigen::MatrixXd jacobian(const Eigen::Vector4d& s) const {
        Eigen::MatrixXd j(points.size(), 4);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vector3d d = points[i] - s.head<3>();
            const double length = d.norm();
            const Vector3d radial = length > 0.0 ? Vector3d(d / length) : Vector3d::Zero();
            j.row(Eigen::Index(i)) << -radial.transpose(), -1.0;
        }
        return j;
    }
    [[nodiscard]] Eigen::Vector4d moved(const Eigen::Vector4d& s, const Eigen::VectorXd& step) const { return s + step; }
};

// Two unit vectors perpendicular to the unit vector d and to each other.
std::pair<Vector3d, Vector3d> perpendicular_basis(const Vector3d& d) {
    // The reference must not be nearly parallel to d, or the cross product would almost vanish. If
    // |x| is at least 0.9, |y| is at most about 0.44, so the Y axis is far enough away.
    const Vector3d reference = std::abs(d.x()) < 0.9 ? Vector3d::UnitX() : Vector3d::UnitY();
    const Vector3d u = d.cross(reference).normalized();
    return {u, d.cross(u)};
}

// These seven numbers have only five degrees of freedom: sliding the point along the axis changes
// nothing, and the direction has unit length. The steps of CylinderModel therefore have five
// entries.
struct CylinderState {
    Vector3d axis_point;
    Vector3d axis_dir;  // unit length
    double radius = 0.0;
};

// Cylinder: the axis moves within the plane normal to it and tilts about two perpendicular axes,
// both measured in a basis rebuilt about the current axis at each step.
struct CylinderModel {
    const std::vector<Vector3d>& points;

    [[nodiscard]] Eigen::VectorXd residuals(const CylinderState& s) const {
        Eigen::VectorXd r(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vector3d w = points[i] - s.axis_point;
            // Removing the part of w along the axis leaves the radial part. This holds only while
            // axis_dir has unit length.
            r[Eigen::Index(i)] = (w - w.dot(s.axis_dir) * s.axis_dir).norm() - s.radius;
        }
        return r;
    }
    [[nodiscard]] Eigen::MatrixXd jacobian(const CylinderState& s) const {
        // The step is expressed in this basis, so moved must build the same one from the same
        // axis; changing it in one place only would send steps the wrong way.
        const auto [u, v] = perpendicular_basis(s.axis_dir);
        Eigen::MatrixXd j(points.size(), 5);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vector3d w = points[i] - s.axis_point;
            const double along = w.dot(s.axis_dir);
            const Vector3d radial_vector = w - along * s.axis_dir;
            const double length = radial_vector.norm();
            const Vector3d e = length > 0.0 ? Vector3d(radial_vector / length) : Vector3d::Zero();
            // The columns are two shifts, two tilts and the radius. A tilt moves the axis in
            // proportion to the distance along it, so a point 10 mm from the axis point counts ten
            // times as much for the tilt as for the shift.
            j.row(Eigen::Index(i)) << -e.dot(u), -e.dot(v), -along * e.dot(u), -along * e.dot(v), -1.0;
        }
        return j;
    }
    [[nodiscard]] CylinderState moved(const CylinderState& s, const Eigen::VectorXd& step) const {
        const auto [u, v] = perpendicular_basis(s.axis_dir);
        CylinderState next;
        next.axis_point = s.axis_point + step[0] * u + step[1] * v;
        // Adding the tilt lengthens the vector, so it is normalized again to keep the unit length
        // the residuals depend on.
        next.axis_dir = (s.axis_dir + step[2] * u + step[3] * v).normalized();
        next.radius = s.radius + step[4];
        return next;
    }
};

// A NaN pivot is refused as well, because its comparison is false.
bool pivot_is_usable(double pivot, double threshold) { return std::abs(pivot) >= threshold; }

}  // namespace

// --- Linear solvers

std::optional<std::array<double, 3>> solve_linear_3x3(Matrix3x3 m, std::array<double, 3> rhs) {
    // Gauss–Jordan elimination with row pivoting on copies of the arguments. The threshold is
    // absolute and does not scale with the size of the entries.
    constexpr double threshold = 1e-12;
    for (std::size_t column = 0; column < 3; ++column) {
        std::size_t pivot_row = column;
        for (std::size_t row = column + 1; row < 3; ++row) {
            // The largest entry of the column becomes the pivot, which keeps the factors at most 1
            // below the diagonal and limits rounding errors.
            if (std::abs(m[row][column]) >= std::abs(m[pivot_row][column])) pivot_row = row;
        }
        // No usable pivot means the equations are dependent, as for a circle through points on one
        // line.
        if (!pivot_is_usable(m[pivot_row][column], threshold)) return std::nullopt;
        std::swap(m[column], m[pivot_row]);
        std::swap(rhs[column], rhs[pivot_row]);
        for (std::size_t row = 0; row < 3; ++row) {
            if (row == column) continue;
            const double factor = m[row][column] / m[column][column];
            // Entries left of the column are already zero. Rows above the pivot are cleared too,
            // so the matrix ends up diagonal and one division per unknown remains.
            for (std::size_t k = column; k < 3; ++k) m[row][k] -= factor * m[column][k];
            rhs[row] -= factor * rhs[column];
        }
    }
    return std::array<double, 3>{rhs[0] / m[0][0], rhs[1] / m[1][1], rhs[2] / m[2][2]};
}

std::optional<std::array<double, 4>> solve_linear_4x4(Augmented4x5 a) {
    // The right-hand side is the fifth column of the matrix, so row swaps and eliminations carry
    // it along.
    constexpr double threshold = 1e-9;
    for (std::size_t column = 0; column < 4; ++column) {
        std::size_t pivot_row = column;
        for (std::size_t row = column + 1; row < 4; ++row) {
            if (std::abs(a[row][column]) >= std::abs(a[pivot_row][column])) pivot_row = row;
        }
        if (!pivot_is_usable(a[pivot_row][column], threshold)) return std::nullopt;
        std::swap(a[column], a[pivot_row]);
        for (std::size_t row = 0; row < 4; ++row) {
            if (row == column) continue;
            const double factor = a[row][column] / a[column][column];
            for (std::size_t k = column; k < 5; ++k) a[row][k] -= factor * a[column][k];
        }
    }
    return std::array<double, 4>{a[0][4] / a[0][0], a[1][4] / a[1][1], a[2][4] / a[2][2], a[3][4] / a[3][3]};
}

// --- Circle

std::optional<CircleFit> fit_circle_in_plane(std::span<const Vec3> points, Vec3 centre, Vec3 normal) {
    const Vec3 n = normalized_or_zero(normal);
    // A zero normal defines no plane, and three unknowns need at least three points.
    if (n == Vec3{} || !is_finite(centre) || !all_finite(points) || points.size() < 3) return std::nullopt;
    const auto [u, v] = perpendicular_basis(widen(n));
    const Vector3d origin = widen(centre);

    std::vector<Eigen::Vector2d> plane_points;
    plane_points.reserve(points.size());
    Matrix3x3 m{};
    std::array<double, 3> rhs{};
    for (const Vec3 p : points) {
        // Coordinates are taken from the nominal centre, and the part of d along the normal is
        // dropped by the two projections.
        const Vector3d d = widen(p) - origin;
        const double x = d.dot(u);
        const double y = d.dot(v);
        const double s = x * x + y * y;
        plane_points.emplace_back(x, y);
        // Sums the normal equations for D, E and F. Only the upper triangle is filled here; the
        // symmetric rest is copied after the loop.
        m[0][0] += x * x; m[0][1] += x * y; m[0][2] += x;
        m[1][1] += y * y; m[1][2] += y;
        m[2][2] += 1.0;
        // The squares stand on the left of the circle equation, so they enter the right-hand side
        // with a minus sign.
        rhs[0] -= s * x; rhs[1] -= s * y; rhs[2] -= s;
    }
    m[1][0] = m[0][1];
    m[2][0] = m[0][2];
    m[2][1] = m[1][2];
    // Algebraic circle x² + y² + D·x + E·y + F = 0: a direct start for the geometric fit.
    const auto coefficients = solve_linear_3x3(m, rhs);
    if (!coefficients) return std::nullopt;
    // Completing the square gives a = −D/2, b = −E/2 and r² = a² + b² − F. Centre (1, 2) with r =
    // 3 has D = −2, E = −4, F = −4, and 1 + 4 + 4 gives 9 again.
    const double a = -(*coefficients)[0] / 2.0;
    const double b = -(*coefficients)[1] / 2.0;
    const double squared_radius = a * a + b * b - (*coefficients)[2];
    // Written as a negation so that NaN is refused too, before the square root.
    if (!(squared_radius > 0.0)) return std::nullopt;

    const Vector3d fitted = refine_least_squares(PlaneCircleModel{plane_points}, Vector3d(a, b, std::sqrt(squared_radius)));
    // The refinement does not restrict the radius, so its sign is checked again.
    if (!fitted.allFinite() || !(fitted.z() > 0.0)) return std::nullopt;
    std::vector<double> distances;
    distances.reserve(plane_points.size());
    for (const auto& q : plane_points) distances.push_back((q - fitted.head<2>()).norm());
    // The centre is built from u and v only, so it lies in the plane through the given centre.
    return CircleFit{narrow(origin + fitted.x() * u + fitted.y() * v), float(fitted.z()), float(spread(distances))};
}

// --- Cylinder through a circle group

std::vector<float> axis_radial_distances(std::span<const CircleGroupEntry> entries, Vec3 axis_point, Vec3 axis_dir) {
    const Vector3d origin = widen(axis_point);
    // The direction may have any length. A zero one removes nothing below, so the distances are
    // then measured from the point itself.
    const Vector3d direction = widen(normalized_or_zero(axis_dir));
    std::vector<float> distances;
    for (const CircleGroupEntry& entry : entries) {
        for (const Vec3 p : entry.points) {
            const Vector3d w = widen(p) - origin;
            distances.push_back(float((w - w.dot(direction) * direction).norm()));
        }
    }
    return distances;
}

std::optional<CylinderFit> fit_circle_group_axis(std::span<const CircleGroupEntry> entries) {
    // A single circle gives no second centre to draw an axis through.
    if (entries.size() < 2) return std::nullopt;
    std::vector<Vector3d> points;
    Vector3d centre_sum = Vector3d::Zero();
    for (const CircleGroupEntry& entry : entries) {
        // One value that is not finite refuses the whole group, not just its circle.
        if (!is_finite(entry.centre) || !all_finite(entry.points)) return std::nullopt;
        centre_sum += widen(entry.centre);
        for (const Vec3 p : entry.points) points.push_back(widen(p));
    }
    // Five unknowns need at least five points, and a sixth leaves something to average; two
    // circles of three points are just enough.
    if (points.size() < 6) return std::nullopt;
    const Vector3d reference = centre_sum / double(entries.size());

    // The farthest pair of centres fixes the axis' sense and refuses circles at one depth.
    Vector3d farthest = Vector3d::UnitZ();
    double best = 0.0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            const Vector3d d = widen(entries[j].centre) - widen(entries[i].centre);
            // The direction runs from the earlier entry to the later one, and the first pair wins
            // a tie.
            if (d.norm() > best) {
                best = d.norm();
                farthest = d / best;
            }
        }
    }
    if (!(best >= 1e-6)) return std::nullopt;

    // Start axis: the least-squares line through the centres (the pair's line for two circles).
    Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
    for (const CircleGroupEntry& entry : entries) {
        const Vector3d d = widen(entry.centre) - reference;
        scatter += d * d.transpose();
    }
    // The solver sorts eigenvalues in ascending order, so column 2 is the direction in which the
    // centres spread most.
    Vector3d direction = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(scatter).eigenvectors().col(2);
    // The sign of an eigenvector is arbitrary. Turning it towards the farthest pair makes the axis
    // run the same way for the same input.
    if (direction.dot(farthest) < 0.0) direction = -direction;

    // The points must be shifted before the start is built, because its axis point is the new
    // origin.
    for (Vector3d& p : points) p -= reference;
    CylinderState start{Vector3d::Zero(), direction, 0.0};
    // The mean distance from the start axis serves as the first radius.
    for (const Vector3d& p : points) start.radius += (p - p.dot(direction) * direction).norm();
    start.radius /= double(points.size());
    // The centres only supplied the start; the refinement works on the measured points.
    const CylinderState fitted = refine_least_squares(CylinderModel{points}, start);
    if (!fitted.axis_point.allFinite() || !fitted.axis_dir.allFinite() || !(fitted.radius > 0.0)) return std::nullopt;

    std::vector<double> distances;
    distances.reserve(points.size());
    for (const Vector3d& p : points) {
        const Vector3d w = p - fitted.axis_point;
        distances.push_back((w - w.dot(fitted.axis_dir) * fitted.axis_dir).norm());
    }
    return CylinderFit{narrow(reference + fitted.axis_point), narrow(fitted.axis_dir), float(fitted.radius),
                       float(spread(distances)), points.size()};
}

// --- Sphere

std::optional<SphereFit> fit_sphere(std::span<const Vec3> points) {
    if (points.size() < 4 || !all_finite(points)) return std::nullopt;
    const Vector3d reference = mean_of(points);
    std::vector<Vector3d> relative;
    relative.reserve(points.size());
    // Collects the normal equations of four unknowns, the centre and k, with the right-hand side
    // in column 4.
    Augmented4x5 a{};
    for (const Vec3 p : points) {
        const Vector3d d = widen(p) - reference;
        relative.push_back(d);
        const double row[4] = {2.0 * d.x(), 2.0 * d.y(), 2.0 * d.z(), 1.0};
        const double w = d.squaredNorm();
        for (std::size_t i = 0; i < 4; ++i) {
            for (std::size_t j = 0; j < 4; ++j) a[i][j] += row[i] * row[j];
            a[i][4] += row[i] * w;
        }
    }
    // Algebraic sphere 2·d·c + k = |d|²: a direct start for the geometric fit.
    const auto solution = solve_linear_4x4(a);
    // Points in one plane do not determine a sphere; their equations are dependent and the solver
    // refuses them.
    if (!solution) return std::nullopt;
    const Vector3d centre((*solution)[0], (*solution)[1], (*solution)[2]);
    // Here k = r² − |c|², so the squared radius is |c|² + k: c = (1, 0, 0) and k = 3 give r = 2.
    const double squared_radius = centre.squaredNorm() + (*solution)[3];
    if (!(squared_radius > 0.0)) return std::nullopt;

    Eigen::Vector4d start;
    start << centre, std::sqrt(squared_radius);
    const Eigen::Vector4d fitted = refine_least_squares(SphereModel{relative}, start);
    if (!fitted.allFinite() || !(fitted.w() > 0.0)) return std::nullopt;
    std::vector<double> distances;
    distances.reserve(relative.size());
    for (const Vector3d& d : relative) distances.push_back((d - fitted.head<3>()).norm());
    // The centre was fitted relative to the centroid, so the centroid is added back; radius and
    // spread do not depend on it.
    return SphereFit{narrow(reference + fitted.head<3>()), float(fitted.w()), float(spread(distances))};
}

// --- Plane

std::optional<PlaneFit> fit_plane_normal(std::span<const Vec3> points, Vec3 start_normal) {
    if (points.size() < 3 || !all_finite(points) || !is_finite(start_normal)) return std::nullopt;
    const Vector3d reference = mean_of(points);
    Matrix3x3 scatter{};
    for (const Vec3 p : points) {
        const Vector3d d = widen(p) - reference;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) scatter[std::size_t(i)][std::size_t(j)] += d[i] * d[j];
        }
    }
    // Points exactly in a plane have no spread along its normal, which makes the matrix singular.
    // A tiny share of the total spread on the diagonal keeps it solvable, and adding the same
    // amount to all three entries leaves its principal directions unchanged.
    const double shift = std::max(scatter[0][0] + scatter[1][1] + scatter[2][2], 1e-12) * 1e-9;
    for (std::size_t i = 0; i < 3; ++i) scatter[i][i] += shift;

    // Inverse iteration converges on the direction of least spread; a fixed number of steps keeps
    // the cost bounded whatever the data.
    std::array<double, 3> v{double(start_normal.x), double(start_normal.y), double(start_normal.z)};
    for (int step = 0; step < 30; ++step) {
        // Solving multiplies v by the inverse matrix, which stretches the direction of least
        // spread most. With spreads of 100 and 1, the unwanted part shrinks a hundredfold per
        // step. The matrix is positive definite, so v does not flip and the normal ends up on the
        // side of the start normal.
        const auto x = solve_linear_3x3(scatter, v);
        if (!x) return std::nullopt;
        const double length = std::sqrt((*x)[0] * (*x)[0] + (*x)[1] * (*x)[1] + (*x)[2] * (*x)[2]);
        // A zero start normal yields a zero solution and is refused here.
        if (!(length >= 1e-30) || !std::isfinite(length)) return std::nullopt;
        // Without normalizing, the length would grow or shrink with each step until it left the
        // range of a double.
        v = {(*x)[0] / length, (*x)[1] / length, (*x)[2] / length};
    }
    const Vector3d n(v[0], v[1], v[2]);
    std::vector<double> heights;
    heights.reserve(points.size());
    // Signed heights over the centroid: −0.01 to +0.02 gives a flatness of 0.03.
    for (const Vec3 p : points) heights.push_back((widen(p) - reference).dot(n));
    return PlaneFit{narrow(n), float(spread(heights))};
}
