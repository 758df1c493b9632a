/*
 * Checks the path from a tool axis to tilt angles, from those angles to each control's plane axes,
 * and from there to coordinates in the tilted plane. The expected rotations are built separately
 * with Eigen in double precision, then compared over many axes; hand-worked cases pin down the
 * values on which the controls differ. The last two tests cover the choice of control from the
 * machine and the sharing of one pivot and angle pair along a run of points.
 */
#include "plan/tilt_rotation.h"

#include "plan_fixtures.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace plan_fixtures;

namespace {

constexpr ControlKind kControls[] = {ControlKind::Siemens, ControlKind::Fanuc, ControlKind::Heidenhain};

const char* control_name(ControlKind c) {
    switch (c) {
    case ControlKind::Siemens: return "siemens";
    case ControlKind::Fanuc: return "fanuc";
    case ControlKind::Heidenhain: return "heidenhain";
    }
    return "";
}

// These take radians and turn by the right-hand rule: rx of a quarter turn carries +Y onto +Z. The
// tested functions work in degrees, hence kDeg below.
Eigen::Matrix3d rx(double t) { return Eigen::AngleAxisd(t, Eigen::Vector3d::UnitX()).toRotationMatrix(); }
Eigen::Matrix3d ry(double t) { return Eigen::AngleAxisd(t, Eigen::Vector3d::UnitY()).toRotationMatrix(); }
Eigen::Matrix3d rz(double t) { return Eigen::AngleAxisd(t, Eigen::Vector3d::UnitZ()).toRotationMatrix(); }

// Each control's own rotation onto the tool axis u, derived in double from u alone.
Eigen::Matrix3d control_rotation(ControlKind control, double a, double b) {
    // Works out to (sin b, -sin a cos b, cos a cos b). The Siemens rotation is this same product;
    // the other two start again from u and reach it by different turns, so they share the Z axis
    // but may differ in X and Y.
    const Eigen::Vector3d u = rx(a) * ry(b) * Eigen::Vector3d::UnitZ();
    switch (control) {
    case ControlKind::Siemens: return rx(a) * ry(b);
    case ControlKind::Fanuc: {
        // Rounding can leave a component just beyond 1, where acos returns NaN; the clamp prevents
        // that here and for asin below.
        const double theta = std::acos(std::clamp(u.z(), -1.0, 1.0));
        // rz(psi) * rx(theta) sends +Z to (sin psi sin theta, -cos psi sin theta, cos theta),
        // which gives this atan2. With u along ±Z, x and y are only rounding noise, so psi is
        // fixed at 0 instead of taking a random direction.
        const double psi = std::fabs(std::sin(theta)) < 1e-6 ? 0.0 : std::atan2(u.x(), -u.y());
        return rz(psi) * rx(theta);
    }
    case ControlKind::Heidenhain: {
        const double phi = std::asin(std::clamp(-u.y(), -1.0, 1.0));
        // ry(theta) * rx(phi) sends +Z to (sin theta cos phi, -sin phi, cos theta cos phi). With u
        // along ±Y, x and z vanish and theta is fixed at 0.
        const double theta = std::fabs(std::cos(phi)) < 1e-6 ? 0.0 : std::atan2(u.x(), u.z());
        return ry(theta) * rx(phi);
    }
    }
    return {};
}

Eigen::Vector3d ev(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 vv(const Eigen::Vector3d& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
constexpr double kDeg = 3.14159265358979323846 / 180.0;

}  // namespace

TEST(AxisTiltAngles, AnglesOfTheNormalisedAxis) {
    struct Case { Vec3 axis; TiltAngles expected; };
    // Axes of zero length or with a NaN component give 0, 0, the same as an upright tool, and
    // length doesn't matter: {0, 0, 5} equals {0, 0, 1}.
    const Case cases[] = {{{0, 0, 1}, {0, 0}},   {{0, -1, 0}, {90, 0}}, {{1, 0, 0}, {0, 90}},
                          {{0, 0, -1}, {-180, 0}}, {{0, 0, 0}, {0, 0}}, {{0, 0, 5}, {0, 0}},
                          {{NAN, 0, 1}, {0, 0}},   {{0, 1, 0}, {-90, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis.x << " " << c.axis.y << " " << c.axis.z);
        const TiltAngles angles = axis_tilt_angles(c.axis);
        EXPECT_NEAR(angles.angle_a, c.expected.angle_a, 1e-4f);
        EXPECT_NEAR(angles.angle_b, c.expected.angle_b, 1e-4f);
    }
    EXPECT_EQ(axis_tilt_angles({0, 0, -1}).angle_a, -180.0f);  // -0 in atan2, never +180
}

// Eigen as the oracle: for tool axes all round the sphere, the angle pair's Rx(A)·Ry(B) turns +Z
// onto the axis, every control's axes are that control's own rotation (orthonormal, right-handed)
// with the same tool axis, and tilted-plane coordinates map back to the world positions.
TEST(ControlRotations, SameToolAxisOrthonormalAxesAndPositionsMapBack) {
    // The fixed seed makes a failing axis come up again on the next run.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // The poles and the axes along X and Y come first because the angle formulas degenerate or
    // change sign there; random axes then fill the list up to 400.
    std::vector<Vec3> axes = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0.6f, 0, 0.8f}};
    while (axes.size() < 400) {
        const Vec3 v{unit(random), unit(random), unit(random)};
        // Very short vectors are skipped, since normalising them would magnify rounding errors.
        if (length(v) > 0.1f) axes.push_back(normalized_or_zero(v));
    }
    for (const Vec3 axis : axes) {
        SCOPED_TRACE(testing::Message() << "axis " << axis.x << " " << axis.y << " " << axis.z);
        const TiltAngles angles = axis_tilt_angles(axis);
        const double a = angles.angle_a * kDeg, b = angles.angle_b * kDeg;
        expect_vec_near(vv(rx(a) * ry(b) * Eigen::Vector3d::UnitZ()), axis, 2e-5f);

        const Vec3 p{unit(random) * 200, unit(random) * 200, unit(random) * 200};
        const Vec3 pivot{unit(random) * 50, unit(random) * 50, unit(random) * 50};
        for (ControlKind control : kControls) {
            SCOPED_TRACE(control_name(control));
            const TiltAxes tilted = tilt_axes_for_control(control, angles.angle_a, angles.angle_b);
            expect_vec_near(tilted.z_axis, axis, 5e-5f);
            // With the plane's axes as columns, r takes plane coordinates to world directions and
            // its transpose goes the other way.
            Eigen::Matrix3d r;
            r.col(0) = ev(tilted.x_axis);
            r.col(1) = ev(tilted.y_axis);
            r.col(2) = ev(tilted.z_axis);
            EXPECT_TRUE((r.transpose() * r).isApprox(Eigen::Matrix3d::Identity(), 1e-5)) << r;
            // A mirrored set of axes would pass the orthonormal check too, but with determinant
            // -1.
            EXPECT_NEAR(r.determinant(), 1.0, 1e-5);
            EXPECT_TRUE(r.isApprox(control_rotation(control, a, b), 1e-4)) << r << "\n\n" << control_rotation(control, a, b);

            const Vec3 local = tilt_transform_for_control(control, p, pivot, angles.angle_a, angles.angle_b);
            // Ties the two tested functions to each other by mapping back to the world; the next
            // check compares the coordinates with the Eigen rotation directly. The tolerance is
            // wider because positions reach 200 in float.
            expect_vec_near(vv(r * ev(local) + ev(pivot)), p, 5e-3f);
            expect_vec_near(local, vv(control_rotation(control, a, b).transpose() * (ev(p) - ev(pivot))), 5e-3f);
        }
    }
}

TEST(ControlRotations, KnownCoordinatesInTheTiltedPlane) {
    struct Case { float a, b; Vec3 siemens, fanuc, heidenhain; };
    // At B 90 the tool axis is +X. Siemens then has plane X along world -Z, so the offset (1, 2,
    // 3) becomes (-3, 2, 1); Fanuc has plane X along world +Y and plane Y along +Z, giving (2, 3,
    // 1).
    const Case cases[] = {
        {0, 0, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {0, 90, {-3, 2, 1}, {2, 3, 1}, {-3, 2, 1}},
        {90, 0, {1, 3, -2}, {1, 3, -2}, {1, 3, -2}},
        {0, 30, {-0.6340f, 2, 3.0981f}, {2, 0.6340f, 3.0981f}, {-0.6340f, 2, 3.0981f}},
    };
    const Vec3 pivot{10, -20, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "A " << c.a << " B " << c.b);
        // The offset from the pivot is (1, 2, 3) in every case, so the pivot itself must drop out
        // of the result.
        const Vec3 p = pivot + Vec3{1, 2, 3};
        expect_vec_near(tilt_transform_for_control(ControlKind::Siemens, p, pivot, c.a, c.b), c.siemens);
        expect_vec_near(tilt_transform_for_control(ControlKind::Fanuc, p, pivot, c.a, c.b), c.fanuc);
        expect_vec_near(tilt_transform_for_control(ControlKind::Heidenhain, p, pivot, c.a, c.b), c.heidenhain);
    }
    EXPECT_EQ(tilt_transform_for_control(ControlKind::Fanuc, {4, 5, 6}, {1, 1, 1}, 0, 0), (Vec3{3, 4, 5}));
}

TEST(ControlRotations, ControlChosenByTheExactKeyOfTheMachine) {
    struct Case { const char* key; ControlKind expected; };
    // The key must match in full, including case and trailing spaces; one that doesn't match falls
    // back to Siemens.
    const Case cases[] = {{"fanuc", ControlKind::Fanuc}, {"heidenhain", ControlKind::Heidenhain},
                          {"siemens", ControlKind::Siemens}, {"Fanuc", ControlKind::Siemens},
                          {"heidenhain ", ControlKind::Siemens}, {"", ControlKind::Siemens}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Machine machine;
        machine.control_unit = c.key;
        EXPECT_EQ(control_kind_of(&machine), c.expected);
        // A tilt about B is used because Fanuc's plane axes differ from the Siemens ones there,
        // while at zero tilt they would coincide.
        EXPECT_EQ(tilt_axes_for_control(&machine, 0, 30), tilt_axes_for_control(c.expected, 0, 30));
    }
    EXPECT_EQ(control_kind_of(nullptr), ControlKind::Siemens);
}

TEST(PointTiltAngles, RunsOfOneOwnerShareTheFirstPivotAndAngles) {
    const std::vector<PointGroup> groups = {five_axis_branch(7, {1, 2, 3}, {0, -1, 0})};
    // Builds a point with its own exit axis and a feature as owner but no branch, so its frame
    // comes from the point itself.
    const auto feature_point = [](std::uint64_t id, Vec3 pos, Vec3 axis, std::uint64_t feature) {
        ProbePoint p = point(id, pos);
        p.exit_axis = to_xyz(axis);
        p.feature_id = feature;
        return p;
    };
    const std::vector<ProbePoint> points = {
        in_branch(point(1, {0, 0, 0}, {0, -1, 0}), 7), in_branch(point(2, {5, 0, 0}, {0, -1, 0}), 7), point(3),
        feature_point(4, {9, 9, 9}, {0, 0.6f, 0.8f}, 20), feature_point(5, {8, 8, 8}, {0, 0.8f, 0.6f}, 20),
        // Same number as the branch, but a feature's own frame: a new run with its own pivot.
        in_branch(point(6, {0, 0, 0}, {0, -1, 0}), 7), feature_point(7, {4, 4, 4}, {1, 0, 0}, 7)};

    // Results line up with the points by index, so tilts[0] belongs to point 1.
    const auto tilts = point_tilt_angles("cycle800", points, groups);
    ASSERT_EQ(tilts.size(), points.size());
    const TiltAngles branch_axis = axis_tilt_angles({0, -1, 0});
    EXPECT_NEAR(branch_axis.angle_a, 90.0f, 1e-4f);
    // The pivot is the branch's frame pivot (1, 2, 3), not the position of the run's first point,
    // (0, 0, 0).
    const PointTilt branch_tilt{{1, 2, 3}, branch_axis.angle_a, branch_axis.angle_b, false};
    EXPECT_EQ(tilts[0], branch_tilt);
    EXPECT_EQ(tilts[1], branch_tilt);
    // Point 3 has neither a five-axis branch nor an exit axis, so its entry is empty.
    EXPECT_FALSE(tilts[2]);
    const TiltAngles first_axis = axis_tilt_angles({0, 0.6f, 0.8f});
    // Point 5 has another position and axis, yet takes the pivot (9, 9, 9) and the angles of point
    // 4, which opened the run.
    const PointTilt feature_tilt{{9, 9, 9}, first_axis.angle_a, first_axis.angle_b, false};
    EXPECT_EQ(tilts[3], feature_tilt);
    EXPECT_EQ(tilts[4], feature_tilt);
    EXPECT_EQ(tilts[5], branch_tilt);
    const TiltAngles x_axis = axis_tilt_angles({1, 0, 0});
    EXPECT_EQ(tilts[6], (PointTilt{{4, 4, 4}, x_axis.angle_a, x_axis.angle_b, false}));

    const auto tcp = point_tilt_angles("tcp", points, groups);
    // tilts[2] is left out: it is empty for point 3, and reading through an empty optional is
    // undefined.
    EXPECT_TRUE(tcp[0]->tcp && tcp[1]->tcp && tcp[3]->tcp);
    for (const auto& tilt : point_tilt_angles("none", points, groups)) EXPECT_FALSE(tilt);
}
