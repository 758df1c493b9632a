/*
 * Checks the least-squares fits of circles, spheres, planes and circle groups, and the small
 * linear solvers. The first four tests compare fits with reference values from a JSON fixture,
 * turning its arrays into float vectors and allowing for float rounding. The others build their
 * points by hand, so the right answer is known without a reference, and they also cover input that
 * must give an empty result: too few or badly placed points, zero normals and NaN.
 */
#include "results/fitting.h"

#include "fixture_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The references were computed by tests/fixtures/results/make_fit_references.py (numpy/scipy,
// orthogonal-distance least squares on the same f32 points).
const nlohmann::json& references() {
    // Parsed on first use and kept for the whole run, so loops may hold references to its
    // elements. If the fixture cannot be read, its text is empty and the parse throws, which fails
    // the calling test.
    static const nlohmann::json doc = read_results_fixture("fit_references.json");
    return doc;
}

// Narrowed to float on purpose: the fits must see the same f32 points that the references were
// computed from.
Vec3 vec(const nlohmann::json& a) { return {float(a[0].get<double>()), float(a[1].get<double>()), float(a[2].get<double>())}; }

std::vector<Vec3> points_of(const nlohmann::json& list) {
    std::vector<Vec3> out;
    for (const auto& p : list) out.push_back(vec(p));
    return out;
}

// f32 results: half an ulp of the value plus what the double solution may differ by.
double tolerance(double reference) { return 1e-7 * std::abs(reference) + 5e-6; }

void expect_near_vec(Vec3 actual, const nlohmann::json& expected) {
    EXPECT_NEAR(actual.x, expected[0].get<double>(), tolerance(expected[0].get<double>()));
    EXPECT_NEAR(actual.y, expected[1].get<double>(), tolerance(expected[1].get<double>()));
    EXPECT_NEAR(actual.z, expected[2].get<double>(), tolerance(expected[2].get<double>()));
}

// The circle lies parallel to the XY plane; z_offset lifts a point out of that plane without
// changing its angle or radius.
Vec3 on_circle(Vec3 centre, float radius, float angle_deg, float z_offset = 0.0f) {
    const float a = angle_deg * std::numbers::pi_v<float> / 180.0f;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z + z_offset};
}

}  // namespace

TEST(Fitting, CirclesMatchTheReferenceLeastSquaresSolution) {
    for (const auto& c : references()["circles"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        const std::vector<Vec3> points = points_of(c["points"]);
        const auto fit = fit_circle_in_plane(points, vec(c["centre"]), vec(c["normal"]));
        ASSERT_TRUE(fit);
        const auto& e = c["expected"];
        expect_near_vec(fit->centre, e["centre"]);
        EXPECT_NEAR(fit->radius, e["radius"].get<double>(), tolerance(e["radius"].get<double>()));
        EXPECT_NEAR(fit->roundness, e["roundness"].get<double>(), 1e-5);
    }
}

TEST(Fitting, SpheresMatchTheReferenceLeastSquaresSolution) {
    for (const auto& c : references()["spheres"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        const auto fit = fit_sphere(points_of(c["points"]));
        ASSERT_TRUE(fit);
        const auto& e = c["expected"];
        expect_near_vec(fit->centre, e["centre"]);
        EXPECT_NEAR(fit->radius, e["radius"].get<double>(), tolerance(e["radius"].get<double>()));
        EXPECT_NEAR(fit->sphericity, e["sphericity"].get<double>(), 1e-5);
    }
}

TEST(Fitting, PlanesMatchTheReferenceTotalLeastSquaresSolution) {
    for (const auto& c : references()["planes"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        const auto fit = fit_plane_normal(points_of(c["points"]), vec(c["start_normal"]));
        ASSERT_TRUE(fit);
        const auto& e = c["expected"];
        const Vec3 n = vec(e["normal"]);
        // The components are compared with their signs, which works because the fit turns its
        // normal to the side of the start normal.
        EXPECT_NEAR(fit->normal.x, n.x, 1e-6);
        EXPECT_NEAR(fit->normal.y, n.y, 1e-6);
        EXPECT_NEAR(fit->normal.z, n.z, 1e-6);
        EXPECT_NEAR(fit->flatness, e["flatness"].get<double>(), 1e-5);
    }
}

TEST(Fitting, CircleGroupsMatchTheReferenceCylinder) {
    for (const auto& c : references()["cylinders"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        std::vector<CircleGroupEntry> entries;
        for (const auto& circle : c["circles"]) {
            const std::vector<Vec3> points = points_of(circle["points"]);
            const auto ring = fit_circle_in_plane(points, vec(circle["centre"]), vec(circle["normal"]));
            ASSERT_TRUE(ring);
            // The group fit takes the fitted centre of each ring, not the nominal one from the
            // fixture, together with the raw points.
            entries.push_back({ring->centre, points});
        }
        const auto fit = fit_circle_group_axis(entries);
        ASSERT_TRUE(fit);
        const auto& e = c["expected"];
        EXPECT_NEAR(fit->radius, e["radius"].get<double>(), 1e-5);
        EXPECT_NEAR(fit->cylindricity, e["cylindricity"].get<double>(), 2e-5);
        const Vec3 dir = vec(e["axis_dir"]);
        // An axis has no sense of direction, so the opposite vector counts as equal.
        EXPECT_NEAR(std::abs(dot(fit->axis_dir, dir)), 1.0, 1e-9);
        // The fitted axis point lies on the reference axis.
        const Vec3 w = fit->axis_point - vec(e["axis_point"]);
        // The fitted axis point may sit anywhere along the axis. Taking away the part of w that
        // runs along the axis leaves the sideways distance, which has to vanish.
        EXPECT_LT(length(w - dot(w, dir) * dir), 2e-5);
        // The product holds only while all circles of a fixture case have equally many points.
        EXPECT_EQ(fit->count, entries[0].points.size() * entries.size());
    }
}

TEST(Fitting, ExactCirclesFitExactlyWhateverThePlane) {
    const Vec3 centre{10, 20, 5};
    const std::vector<Vec3> three{on_circle(centre, 5, 0), on_circle(centre, 5, 100), on_circle(centre, 5, 230)};
    // A normal of length 2 shows that the caller need not normalize it. Three points determine a
    // circle, so the roundness has to come out as 0.
    auto fit = fit_circle_in_plane(three, centre, {0, 0, 2});
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->radius, 5.0f, 1e-5);
    EXPECT_NEAR(fit->roundness, 0.0f, 1e-5);
    EXPECT_NEAR(length(fit->centre - centre), 0.0f, 1e-5);

    // Points lifted off the plane fit the same circle: only in-plane positions count.
    const std::vector<Vec3> lifted{on_circle(centre, 5, 0, 0.3f), on_circle(centre, 5, 100, -1.0f),
                                   on_circle(centre, 5, 230, 2.0f)};
    fit = fit_circle_in_plane(lifted, centre, {0, 0, 1});
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->radius, 5.0f, 1e-5);
    // The lifts average about 0.43, yet the centre stays in the plane through the given centre
    // instead of following the points.
    EXPECT_NEAR(fit->centre.z, centre.z, 1e-6);

    // A normal along X uses the other reference axis and fits as well.
    const std::vector<Vec3> yz{{0, 5, 0}, {0, 0, 5}, {0, -5, 0}, {0, 0, -5}};
    fit = fit_circle_in_plane(yz, {0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->radius, 5.0f, 1e-6);
}

TEST(Fitting, UndeterminedOrBrokenInputYieldsNoFit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vec3> collinear{{-4, 0, 0}, {0, 0, 0}, {4, 0, 0}};
    EXPECT_FALSE(fit_circle_in_plane(collinear, {0, 0, 0}, {0, 0, 1}));
    const std::vector<Vec3> ring{{5, 0, 0}, {0, 5, 0}, {-5, 0, 0}};
    EXPECT_FALSE(fit_circle_in_plane(ring, {0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(fit_circle_in_plane(ring, {0, 0, 0}, {nan, 0, 1}));
    EXPECT_FALSE(fit_circle_in_plane(std::vector<Vec3>{{5, 0, 0}, {0, nan, 0}, {-5, 0, 0}}, {0, 0, 0}, {0, 0, 1}));

    // Four points of the unit sphere that do not share a plane, so exactly one sphere passes
    // through them.
    const std::vector<Vec3> tetrahedron{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const auto sphere = fit_sphere(tetrahedron);
    ASSERT_TRUE(sphere);
    EXPECT_NEAR(sphere->radius, 1.0f, 1e-6);
    EXPECT_NEAR(sphere->sphericity, 0.0f, 1e-6);
    // These four lie on one circle in the plane z = 0, and endless spheres pass through a circle.
    EXPECT_FALSE(fit_sphere(std::vector<Vec3>{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}));
    EXPECT_FALSE(fit_sphere(std::vector<Vec3>{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, nan}}));

    const std::vector<Vec3> flat{{0, 0, 2}, {10, 0, 2}, {0, 10, 2}, {10, 10, 2}};
    // The start normal need not be a unit vector or square to the plane; its negative z alone
    // decides that the result points down.
    const auto plane = fit_plane_normal(flat, {0.3f, 0.1f, -2.0f});
    ASSERT_TRUE(plane);
    EXPECT_NEAR(plane->normal.z, -1.0f, 1e-6);  // on the side of the start normal
    EXPECT_EQ(plane->flatness, 0.0f);
    EXPECT_FALSE(fit_plane_normal(flat, {0, 0, 0}));
    EXPECT_FALSE(fit_plane_normal(std::vector<Vec3>{{0, 0, 2}, {10, 0, nan}, {0, 10, 2}}, {0, 0, 1}));
}

TEST(Fitting, CircleGroupNeedsSeparateCentresAndSixPoints) {
    const auto ring_at = [](float z, int count) {
        CircleGroupEntry e{{0, 0, z}, {}};
        // The 10·z term turns the ring at z = -10 by -100° against the one at z = 0, so their
        // points do not line up along the axis.
        for (int i = 0; i < count; ++i) e.points.push_back(on_circle({0, 0, z}, 4.0f, 120.0f * float(i) + 10.0f * z));
        return e;
    };
    const std::vector<CircleGroupEntry> apart{ring_at(0, 3), ring_at(-10, 3)};
    const auto fit = fit_circle_group_axis(apart);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->radius, 4.0f, 1e-5);
    EXPECT_NEAR(fit->cylindricity, 0.0f, 1e-5);
    EXPECT_NEAR(std::abs(fit->axis_dir.z), 1.0f, 1e-6);
    for (const float d : axis_radial_distances(apart, fit->axis_point, fit->axis_dir)) EXPECT_NEAR(d, 4.0f, 1e-5);

    // First both centres coincide and give no axis direction, then 2 + 3 points fall one short of
    // six, and last six points share a single centre.
    EXPECT_FALSE(fit_circle_group_axis(std::vector<CircleGroupEntry>{ring_at(0, 3), ring_at(0, 3)}));
    EXPECT_FALSE(fit_circle_group_axis(std::vector<CircleGroupEntry>{ring_at(0, 2), ring_at(-10, 3)}));
    EXPECT_FALSE(fit_circle_group_axis(std::vector<CircleGroupEntry>{ring_at(0, 6)}));
}

TEST(Fitting, LinearSolversPivotAndRefuseSingularSystems) {
    const auto diagonal = solve_linear_3x3({{{2, 0, 0}, {0, 4, 0}, {0, 0, 8}}}, {2, 2, 2});
    ASSERT_TRUE(diagonal);
    EXPECT_EQ(*diagonal, (std::array<double, 3>{1.0, 0.5, 0.25}));
    // A zero first entry needs the row swap.
    const auto swapped = solve_linear_3x3({{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}, {3, 5, 7});
    ASSERT_TRUE(swapped);
    EXPECT_EQ(*swapped, (std::array<double, 3>{5, 3, 7}));
    // The second column is all zeros, so no row swap can supply a pivot for it.
    EXPECT_FALSE(solve_linear_3x3({{{1, 0, 0}, {2, 0, 0}, {3, 0, 1}}}, {1, 1, 1}));
    EXPECT_FALSE(solve_linear_3x3({{{std::nan(""), 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1, 1, 1}));

    // Each row holds four coefficients and then the right-hand side. The rows read 2y = 4, x = 1,
    // 3w = 9 and 5z = 10, so both the first and the third column need a swap.
    const auto four = solve_linear_4x4({{{0, 2, 0, 0, 4}, {1, 0, 0, 0, 1}, {0, 0, 0, 3, 9}, {0, 0, 5, 0, 10}}});
    ASSERT_TRUE(four);
    EXPECT_EQ(*four, (std::array<double, 4>{1, 2, 2, 3}));
    // The last two rows have proportional left sides, so elimination leaves a zero pivot.
    EXPECT_FALSE(solve_linear_4x4({{{1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {0, 0, 1, 1, 1}, {0, 0, 2, 2, 1}}}));
}
