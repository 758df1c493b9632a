/*
 * Checks the eigenvalue solver and the point-cloud fit against known shapes and against
 * independent solutions by Eigen. Most fit tests draw points with normals from a surface of known
 * parameters, pass them with a scale to the fit, then read the returned variant and its residual,
 * tolerance and label. The helpers solve the same least-squares problems in double precision, so a
 * disagreement points at the fit and not at the sampled noise. The scale drives two limits the
 * tests pin down: the tolerance is 0.05 times the scale but at least 0.03, and a curved candidate
 * needs a radius strictly below twice the scale.
 */
#include "feature_fit/primitive_fit.h"

#include "test_surfaces.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace test_surfaces;

namespace {

Eigen::Vector3d to_eigen(Vec3 v) { return {v.x, v.y, v.z}; }

// Angle between two directions of either sign, radians.
double axis_angle(Vec3 a, Vec3 b) {
    const double c = std::fabs(to_eigen(a).normalized().dot(to_eigen(b).normalized()));
    // Rounding can leave the dot product of two unit vectors slightly above 1, where acos returns
    // NaN and every comparison with the angle would fail.
    return std::acos(std::min(1.0, c));
}

// Distance of point p from the line through q along d.
double line_distance(Vec3 p, Vec3 q, Vec3 d) {
    const Eigen::Vector3d w = to_eigen(p - q);
    const Eigen::Vector3d n = to_eigen(d).normalized();
    // Taking away the part of w along the line leaves the perpendicular offset: w = (3, 4, 7) with
    // n = (0, 0, 1) leaves (3, 4, 0), a distance of 5.
    return (w - n * w.dot(n)).norm();
}

// Independent plane: the smallest right singular vector of the centred points.
Eigen::Vector3d eigen_plane_normal(const std::vector<Vec3>& points) {
    Eigen::MatrixXd m(points.size(), 3);
    for (std::size_t i = 0; i < points.size(); ++i) m.row(static_cast<Eigen::Index>(i)) = to_eigen(points[i]).transpose();
    const Eigen::RowVector3d mean = m.colwise().mean();
    // Without centring, the singular vector would describe the best plane through the origin
    // instead of the one through the points.
    m.rowwise() -= mean;
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(m, Eigen::ComputeThinV);
    // Eigen sorts singular values in decreasing order, so the last column is the direction of
    // least spread. The thin V has this third column only when there are at least three points.
    return svd.matrixV().col(2);
}

// Independent algebraic sphere: the design matrix [2x 2y 2z 1] solved by Householder QR.
std::pair<Eigen::Vector3d, double> eigen_sphere(const std::vector<Vec3>& points) {
    Eigen::MatrixXd a(points.size(), 4);
    Eigen::VectorXd b(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Eigen::Vector3d p = to_eigen(points[i]);
        // Expanding |p - c|² = r² gives 2p·c + (r² - |c|²) = |p|², which is linear in the centre
        // and in one combined constant.
        a.row(static_cast<Eigen::Index>(i)) << 2 * p.x(), 2 * p.y(), 2 * p.z(), 1.0;
        b(static_cast<Eigen::Index>(i)) = p.squaredNorm();
    }
    const Eigen::Vector4d x = a.colPivHouseholderQr().solve(b);
    const Eigen::Vector3d centre = x.head<3>();
    // The fourth unknown is r² - |c|², so |c|² is added back before the root. For centre (1, 2, 3)
    // and radius 10 it is 100 - 14 = 86, and 86 + 14 gives 10 again.
    return {centre, std::sqrt(x(3) + centre.squaredNorm())};
}

// Independent circle in the plane across `axis`: [2x 2y 1] by QR, radius and the centre's
// distance from the reference axis line.
double eigen_circle_radius(const std::vector<Vec3>& points, Vec3 axis) {
    const Frame f = frame_along(axis);
    Eigen::MatrixXd a(points.size(), 3);
    Eigen::VectorXd b(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Only the coordinates across the axis are kept, so points at different heights of a
        // cylinder fall on one circle.
        const double x = dot(points[i], f.u), y = dot(points[i], f.v);
        a.row(static_cast<Eigen::Index>(i)) << 2 * x, 2 * y, 1.0;
        b(static_cast<Eigen::Index>(i)) = x * x + y * y;
    }
    const Eigen::Vector3d s = a.colPivHouseholderQr().solve(b);
    return std::sqrt(s(2) + s(0) * s(0) + s(1) * s(1));
}

}  // namespace

TEST(SymmetricEigen3, AgreesWithEigensSelfAdjointSolver) {
    // The fixed seed repeats the same matrices on each run, so a failing round can be reproduced
    // from its trace number.
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> entry(-50.0f, 50.0f);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const SymmetricMatrix3 m{entry(engine), entry(engine), entry(engine), entry(engine), entry(engine), entry(engine)};
        Eigen::Matrix3d full;
        full << m.xx, m.xy, m.xz, m.xy, m.yy, m.yz, m.xz, m.yz, m.zz;
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> oracle(full);
        const Eigen3Result ours = symmetric_eigen3(m);
        std::array<double, 3> sorted{ours.values[0], ours.values[1], ours.values[2]};
        // Eigen returns eigenvalues in increasing order and ours may come in another, so a copy is
        // sorted. The original order must stay, because each vector is paired with its value by
        // index below.
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(sorted[static_cast<std::size_t>(i)], oracle.eigenvalues()(i), 1e-3);
            const Eigen::Vector3d v = to_eigen(ours.vectors[static_cast<std::size_t>(i)]);
            EXPECT_NEAR(v.norm(), 1.0, 1e-5);
            // Testing A·v = λ·v directly accepts either sign of v and any choice of basis for
            // close eigenvalues, which comparing vectors with Eigen's would not.
            EXPECT_LT((full * v - ours.values[static_cast<std::size_t>(i)] * v).norm(), 1e-3);
        }
    }
}

TEST(SymmetricEigen3, DiagonalAndZeroMatricesNeedNoRotation) {
    const Eigen3Result zero = symmetric_eigen3({});
    EXPECT_EQ(zero.values, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(zero.vectors[0], (Vec3{1, 0, 0}));
    EXPECT_EQ(smallest_magnitude_index(zero.values), 0u);  // ties take the lower index
    // The six entries are the upper triangle row by row, so 3, -1 and 2 are the diagonal. They
    // must come back in that order, unsorted, and the smallest magnitude is then 1 at index 1.
    const Eigen3Result diagonal = symmetric_eigen3({3, 0, 0, -1, 0, 2});
    EXPECT_EQ(diagonal.values, (std::array<float, 3>{3, -1, 2}));
    EXPECT_EQ(smallest_magnitude_index(diagonal.values), 1u);
}

TEST(FitPointsPrimitive, SquareCornersAreAPlaneAndTheCurvedSystemsAreSingular) {
    // With z = 5 throughout, the sphere system's column 2z is 10 in each row, a multiple of its
    // column of ones, so no unique sphere exists.
    const std::vector<Vec3> points{{0, 0, 5}, {4, 0, 5}, {4, 4, 5}, {0, 4, 5}};
    const std::vector<Vec3> normals(4, Vec3{0, 0, 1});
    const SurfaceFit fit = fit_points_primitive(points, normals, 10.0f, 2.0f);
    ASSERT_TRUE(fit.primitive);
    const auto& plane = std::get<FitPlane>(*fit.primitive);
    EXPECT_EQ(plane.point, (Vec3{2, 2, 5}));
    // The sign of a fitted normal is left open, so only its magnitude along z is checked.
    EXPECT_FLOAT_EQ(std::fabs(plane.normal.z), 1.0f);
    EXPECT_EQ(plane.half_size, 2.0f);
    EXPECT_STREQ(fit.label, "Düzlem");
    EXPECT_EQ(fit.residual, 0.0f);
    EXPECT_FLOAT_EQ(fit.tolerance, 0.5f);  // 0.05 × the scale 10
    EXPECT_EQ(fit.samples, 4u);
}

TEST(FitPointsPrimitive, TooFewPointsGiveNoPrimitiveWithNaNResidual) {
    const std::vector<Vec3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The points also stand in for the normals: only the matching count matters here, as three
    // samples are too few for a fit.
    const SurfaceFit fit = fit_points_primitive(points, points, 0.1f, std::nullopt);
    EXPECT_FALSE(fit.primitive);
    EXPECT_STREQ(fit.label, "—");
    EXPECT_TRUE(std::isnan(fit.residual));
    EXPECT_EQ(fit.samples, 3u);
    EXPECT_FLOAT_EQ(fit.tolerance, 0.03f);  // 0.05 × 0.1 is below the floor
}

TEST(FitPointsPrimitive, HemisphereIsASphereOnlyWhileItsRadiusIsBelowTwiceTheScale) {
    const Samples s = sphere_samples({1, 2, 3}, 10.0f, {0, 0, 1}, pi / 2, 400, 0.0f, 3);
    // The limit is 2 × 8 = 16, so the radius of 10 is allowed; the scale of 4 further down lowers
    // it to 8.
    const SurfaceFit fit = fit_points_primitive(s.points, s.normals, 8.0f, std::nullopt);
    ASSERT_TRUE(fit.primitive);
    const auto& sphere = std::get<FitSphere>(*fit.primitive);
    EXPECT_NEAR(sphere.radius, 10.0f, 1e-3f);
    EXPECT_NEAR(length(sphere.center - Vec3{1, 2, 3}), 0.0f, 1e-3f);
    EXPECT_STREQ(fit.label, "Küre");

    const SurfaceFit too_big = fit_points_primitive(s.points, s.normals, 4.0f, std::nullopt);
    EXPECT_FALSE(too_big.primitive);  // 10 is not below 8; a plane or cylinder is far off
}

TEST(FitPointsPrimitive, SmallHemisphereStaysASphere) {
    // Radial normals vary in every direction: they do not look cylindrical.
    const Samples s = sphere_samples({0, 0, 0}, 2.0f, {0, 0, 1}, pi / 2, 300, 0.0f, 4);
    const SurfaceFit fit = fit_points_primitive(s.points, s.normals, 2.0f, std::nullopt);
    ASSERT_TRUE(fit.primitive);
    EXPECT_TRUE(std::holds_alternative<FitSphere>(*fit.primitive));
}

TEST(FitPointsPrimitive, FullCylinderIsFoundFromItsNormals) {
    const Samples s = cylinder_samples({10, -5, 2}, {0, 0, 1}, 5.0f, 20.0f, 0.0f, 2 * pi, 500, 0.0f, 5);
    const SurfaceFit fit = fit_points_primitive(s.points, s.normals, 10.0f, std::nullopt);
    ASSERT_TRUE(fit.primitive);
    const auto& cylinder = std::get<FitCylinder>(*fit.primitive);
    EXPECT_NEAR(cylinder.radius, 5.0f, 1e-3f);
    EXPECT_LT(axis_angle(cylinder.axis_dir, {0, 0, 1}), 1e-4);
    // The axis point may lie anywhere along the axis, so its distance from the line is measured.
    // The reference uses z = 0 instead of 2, which is the same line.
    EXPECT_LT(line_distance(cylinder.axis_point, {10, -5, 0}, {0, 0, 1}), 1e-3);
    EXPECT_EQ(cylinder.coverage, ArcCoverage{CoverageFull{}});
    EXPECT_STREQ(fit.label, "Silindir");
}

// Noisy exact surfaces in general position: the fitted parameters against the truth, and the same
// least-squares problems solved independently by Eigen.
TEST(FitPointsPrimitive, NoisySurfacesMatchTheTruthAndEigensLeastSquares) {
    constexpr float sigma = 0.01f;  // mm
    {
        SCOPED_TRACE("plane");
        const Vec3 normal = normalized_or_zero({0.3f, -0.5f, 0.8f});
        const Samples s = plane_samples({120, -40, 310}, normal, 40.0f, 800, sigma, 11);
        const SurfaceFit fit = fit_points_primitive(s.points, s.normals, 20.0f, std::nullopt);
        ASSERT_TRUE(fit.primitive);
        const auto& plane = std::get<FitPlane>(*fit.primitive);
        EXPECT_LT(axis_angle(plane.normal, normal), 2e-3);
        const Eigen::Vector3d oracle = eigen_plane_normal(s.points);
        // This bound is tighter than the one against the true normal because both solutions see
        // the same noisy points, so the noise does not separate them.
        EXPECT_LT(std::acos(std::min(1.0, std::fabs(oracle.dot(to_eigen(plane.normal).normalized())))), 1e-4);
        // The fitted point may slide within the plane with the random samples, so only its offset
        // along the true normal is bounded.
        EXPECT_LT(std::fabs(dot(plane.point - Vec3{120, -40, 310}, normal)), 5 * sigma);
        EXPECT_LT(fit.residual, 6 * sigma);
    }
    {
        SCOPED_TRACE("sphere cap");
        const Vec3 centre{-35, 80, 12};
        const Samples s = sphere_samples(centre, 12.5f, normalized_or_zero({1, 1, 1}), 1.2f, 600, sigma, 12);
        const SurfaceFit fit = fit_points_primitive(s.points, s.normals, 12.5f, std::nullopt);
        ASSERT_TRUE(fit.primitive);
        const auto& sphere = std::get<FitSphere>(*fit.primitive);
        EXPECT_NEAR(sphere.radius, 12.5f, 0.02f);
        EXPECT_LT(length(sphere.center - centre), 0.03f);
        const auto [oracle_centre, oracle_radius] = eigen_sphere(s.points);
        EXPECT_NEAR(sphere.radius, oracle_radius, 1e-3);
        EXPECT_LT((to_eigen(sphere.center) - oracle_centre).norm(), 1e-3);
    }
    struct CylinderCase {
        const char* name;
        float sweep;
    };
    // The first entry names its type so that the element type of the list can be deduced; the bare
    // braces after it cannot supply one. Shorter arcs pin down centre and radius less well, yet
    // all three sweeps must meet the same bounds.
    for (const CylinderCase c : {CylinderCase{"full", 2 * pi}, {"half", pi}, {"quarter", pi / 2}}) {
        SCOPED_TRACE(c.name);
        const Vec3 axis = normalized_or_zero({0.2f, 0.9f, -0.4f});
        const Vec3 origin{55, 10, -20};
        const Samples s = cylinder_samples(origin, axis, 8.0f, 30.0f, 0.7f, c.sweep, 800, sigma, 13);
        const SurfaceFit fit = fit_points_primitive(s.points, s.normals, 15.0f, std::nullopt);
        ASSERT_TRUE(fit.primitive);
        const auto& cylinder = std::get<FitCylinder>(*fit.primitive);
        EXPECT_LT(axis_angle(cylinder.axis_dir, axis), 1e-3);
        EXPECT_NEAR(cylinder.radius, 8.0f, 0.03f);
        EXPECT_LT(line_distance(cylinder.axis_point, origin, axis), 0.05);
        // The oracle projects along the fitted axis, not the true one, so this compares the circle
        // solution alone, without the error of the axis.
        EXPECT_NEAR(cylinder.radius, eigen_circle_radius(s.points, cylinder.axis_dir), 1e-3);
    }
}

TEST(FitPointsPrimitive, MixedRegionsAreRejectedWithTheNearestCandidateNamed) {
    // A flat floor and a cylinder wall standing on it: no single primitive fits both.
    Samples s = plane_samples({0, 0, 0}, {0, 0, 1}, 30.0f, 300, 0.0f, 21);
    const Samples wall = cylinder_samples({0, 0, 0}, {0, 0, 1}, 6.0f, 15.0f, 0.0f, 2 * pi, 300, 0.0f, 22);
    // Points and normals are paired by index, so both must be extended in the same order.
    s.points.insert(s.points.end(), wall.points.begin(), wall.points.end());
    s.normals.insert(s.normals.end(), wall.normals.begin(), wall.normals.end());
    const SurfaceFit fit = fit_points_primitive(s.points, s.normals, 15.0f, std::nullopt);
    EXPECT_FALSE(fit.primitive);
    EXPECT_GT(fit.residual, fit.tolerance);
    // Which kind comes nearest is left open, but a rejected fit must still name one. strcmp
    // compares the text, since equal literals need not share an address.
    EXPECT_TRUE(std::strcmp(fit.label, "Düzlem") == 0 || std::strcmp(fit.label, "Silindir") == 0 ||
                std::strcmp(fit.label, "Küre") == 0);
}

TEST(FitPointsPrimitive, PlaneWinsOverACurvedCandidateThatIsNotStrictlyCloser) {
    // A very flat cap of a huge sphere: the sphere is too large to be considered, the plane fits.
    const Samples s = sphere_samples({0, 0, -1000}, 1000.0f, {0, 0, 1}, 0.01f, 200, 0.0f, 23);
    const SurfaceFit fit = fit_points_primitive(s.points, s.normals, 10.0f, std::nullopt);
    ASSERT_TRUE(fit.primitive);
    EXPECT_TRUE(std::holds_alternative<FitPlane>(*fit.primitive));
}

TEST(FitPointsPrimitive, SmallScaleRejectsRadiiOfTwiceTheScale) {
    const Samples s = cylinder_samples({0, 0, 0}, {1, 0, 0}, 0.2f, 0.3f, 0.0f, 2 * pi, 200, 0.0f, 24);
    // A plane cannot step in for the excluded cylinder: the points reach 0.2 from the axis and
    // 0.15 either side of the middle along it, both well above the tolerance of 0.03.
    const SurfaceFit fit = fit_points_primitive(s.points, s.normals, 0.1f, std::nullopt);
    EXPECT_FLOAT_EQ(fit.tolerance, 0.03f);
    EXPECT_FALSE(fit.primitive);  // 0.2 is not below 2 × 0.1
}
