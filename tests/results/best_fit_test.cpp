/*
 * Checks the least-squares fit that finds the rigid motion between planned and measured points.
 * Synthetic points on a block are moved by a known rotation and shift, and the fit has to give
 * that motion back; noisy sets are compared with reference values from a JSON fixture instead.
 * Other tests take points away until some motion is no longer fixed by them, which ends either in
 * a list of free axes or in a refusal with an exact message. The last one fills a result by hand
 * to check the text lines made from it.
 */
#include "results/best_fit.h"

#include "fixture_json.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>


namespace {

Double3 d3(const Eigen::Vector3d& v) { return {v.x(), v.y(), v.z()}; }
Eigen::Vector3d e3(const Double3& v) { return {v[0], v[1], v[2]}; }
Eigen::Vector3d e3(Vec3 v) { return {v.x, v.y, v.z}; }

// The nine rotation values are stored column by column, so element (row, column) sits at column *
// 3 + row; reading them row by row would give the transpose, which is the opposite turn.
Eigen::Matrix3d rotation_matrix(const BestFitResult& fit) {
    Eigen::Matrix3d r;
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) r(row, column) = fit.rotation[std::size_t(column * 3 + row)];
    }
    return r;
}

// Planned points on the top face and on three side faces of a block, with outward normals.
std::vector<FitPoint> block(double lift = 0.0) {
    // Twelve points: four on top, three facing +X, three facing −Y and two facing +Y. The Y sides
    // thus hold five points together against three for X, which the 3-2-1 test relies on. Measured
    // starts equal to nominal, and the lift raises the top points only.
    std::vector<FitPoint> points;
    const auto add = [&](Eigen::Vector3d p, Eigen::Vector3d n) { points.push_back({d3(p), d3(p), d3(n)}); };
    for (const auto& [x, y] : {std::pair{-30.0, -15.0}, {25.0, -18.0}, {-20.0, 17.0}, {28.0, 19.0}}) add({x, y, 20.0 + lift}, {0, 0, 1});
    for (const auto& [y, z] : {std::pair{-15.0, 12.0}, {10.0, 14.0}, {-5.0, 4.0}}) add({40.0, y, z}, {1, 0, 0});
    for (const auto& [x, z] : {std::pair{-25.0, 10.0}, {20.0, 15.0}, {5.0, 3.0}}) add({x, -25.0, z}, {0, -1, 0});
    for (const auto& [x, z] : {std::pair{-18.0, 8.0}, {22.0, 11.0}}) add({x, 25.0, z}, {0, 1, 0});
    return points;
}

// Measured positions after moving the part by q = R·p + shift (the model origin goes to `shift`).
std::vector<FitPoint> moved(std::vector<FitPoint> points, const Eigen::Matrix3d& r, const Eigen::Vector3d& shift) {
    // Only the measured position changes. Nominal and normal stay in the frame of the plan, so the
    // motion applied here is exactly the one a fit has to report.
    for (FitPoint& p : points) p.measured = d3(r * e3(p.nominal) + shift);
    return points;
}

std::vector<FitPoint> only_facing(const std::vector<FitPoint>& points, FacingAxis axis) {
    return points_facing_axis(points, axis);
}

const nlohmann::json& references() {
    // Parsed on the first call and kept, so the returned reference stays valid for the whole run.
    static const nlohmann::json doc = read_results_fixture("best_fit_references.json");
    return doc;
}

}  // namespace

TEST(BestFit, RecoversExactRigidMotionsInEveryMode) {
    struct Case { BestFitMode mode; Eigen::Vector3d angles_deg; Eigen::Vector3d shift; };
    // Each mode gets only motions it can express: no angles for Translation and only a turn about
    // Z for XyAndC. XyAndC still has to find a Z shift, as its 0.05 and 0.1 show.
    const Case cases[] = {
        {BestFitMode::Translation, {0, 0, 0}, {0.2, -0.1, 0.05}},
        {BestFitMode::XyAndC, {0, 0, 0}, {0.2, -0.1, 0.05}},
        {BestFitMode::XyAndC, {0, 0, 1.7}, {-0.4, 0.25, 0.1}},
        {BestFitMode::Full, {0.8, -0.5, 2.5}, {0.3, 0.45, -0.2}},
        {BestFitMode::Full, {-3.0, 4.0, -20.0}, {5.0, -2.0, 1.0}},
        {BestFitMode::ThreeTwoOne, {0.6, 0.3, -1.2}, {0.1, -0.3, 0.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.mode) << " " << c.angles_deg.transpose());
        const double k = 3.14159265358979323846 / 180.0;
        // The product Rx·Ry·Rz acts on a column vector from the right, so a point turns about Z
        // first, then Y, then X. The angles A, B and C below come back unchanged only if the fit
        // splits its matrix in the same order.
        const Eigen::Matrix3d r = (Eigen::AngleAxisd(c.angles_deg.x() * k, Eigen::Vector3d::UnitX()) *
                                   Eigen::AngleAxisd(c.angles_deg.y() * k, Eigen::Vector3d::UnitY()) *
                                   Eigen::AngleAxisd(c.angles_deg.z() * k, Eigen::Vector3d::UnitZ()))
                                      .toRotationMatrix();
        const auto fit = compute_best_fit(moved(block(), r, c.shift), c.mode);
        // The error is read only when the assertion fails, because the message is built on that
        // branch alone.
        ASSERT_TRUE(fit) << fit.error();
        EXPECT_TRUE(fit->undetermined.empty());
        EXPECT_LT((rotation_matrix(*fit) - r).cwiseAbs().maxCoeff(), 1e-6);
        // The planned origin moves to R·0 + shift, so the work offset must equal the shift even
        // when the part also turns. The fitted translation is not compared here, since it belongs
        // to a turn about the centroid.
        EXPECT_LT((e3(work_offset_shift(*fit)) - c.shift).cwiseAbs().maxCoeff(), 1e-6);
        EXPECT_NEAR(fit->angle_a, c.angles_deg.x(), 1e-5);
        EXPECT_NEAR(fit->angle_b, c.angles_deg.y(), 1e-5);
        EXPECT_NEAR(fit->angle_c, c.angles_deg.z(), 1e-5);
        EXPECT_LT(fit->rms_after, 1e-6);
        // Guards against an empty check: the motion must have been visible before the fit for a
        // tiny remainder to mean anything.
        EXPECT_GT(fit->rms_before, 0.01);
        EXPECT_EQ(fit->residuals.size(), block().size());
        EXPECT_EQ(fit->mode, c.mode);
    }
}

TEST(BestFit, NoisyDataMatchTheReferenceLeastSquaresMotion) {
    for (const auto& c : references()["cases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        std::vector<FitPoint> points;
        for (std::size_t i = 0; i < c["nominal"].size(); ++i) {
            points.push_back({c["nominal"][i].get<Double3>(), c["measured"][i].get<Double3>(), c["normal"][i].get<Double3>()});
        }
        // The fixture stores the mode as a number that is cast to the enum, so reordering the
        // BestFitMode values would run these cases in the wrong mode.
        const auto fit = compute_best_fit(points, BestFitMode(c["mode"].get<int>()));
        ASSERT_TRUE(fit) << fit.error();
        const auto& e = c["expected"];
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // The fixture lists the matrix by rows, while the result holds it by columns; the
                // helper bridges the two.
                EXPECT_NEAR(rotation_matrix(*fit)(row, column), e["rotation_rows"][row][column].get<double>(), 1e-7);
            }
        }
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(e3(fit->translation)[i], e["translation"][i].get<double>(), 1e-6);
        EXPECT_NEAR(fit->rms_before, e["rms_before"].get<double>(), 1e-7);
        EXPECT_NEAR(fit->rms_after, e["rms_after"].get<double>(), 1e-7);
        // The residuals of the record are those of its own motion.
        const std::vector<float> again = fit_residuals(points, *fit);
        for (std::size_t i = 0; i < again.size(); ++i) EXPECT_NEAR(again[i], fit->residuals[i], 1e-5);
    }
}

TEST(BestFit, ListsSingleAxesThePointsLeaveFree) {
    // Three top-face points lifted by 0.1 in translation mode: Z is found, X and Y stay 0.
    const std::vector<FitPoint> top = only_facing(moved(block(), Eigen::Matrix3d::Identity(), {0, 0, 0.1}), FacingAxis::Z);
    // Three points with parallel normals are enough for the count, but they fix only the shift
    // along Z.
    auto fit = compute_best_fit(std::span(top).first(3), BestFitMode::Translation);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->translation.z, 0.1f, 1e-7);
    // Compared exactly, because a free axis is set to 0 and not merely solved to something small.
    EXPECT_EQ(fit->translation.x, 0.0f);
    EXPECT_EQ(fit->undetermined, (std::vector<std::string>{"X ötelemesi", "Y ötelemesi"}));
    EXPECT_LT(fit->rms_after, 1e-7);
    EXPECT_EQ(best_fit_result_lines(*fit).back(), "⚠ Ölçümler şunları belirlemiyor (0 kabul edildi): X ötelemesi, Y ötelemesi");

    // All points on the top face in full mode: A and B are found, C and the in-plane shifts are not.
    const double k = 3.14159265358979323846 / 180.0;
    const Eigen::Matrix3d tilt = (Eigen::AngleAxisd(0.3 * k, Eigen::Vector3d::UnitX()) *
                                  Eigen::AngleAxisd(-0.2 * k, Eigen::Vector3d::UnitY())).toRotationMatrix();
    const std::vector<FitPoint> tilted = only_facing(moved(block(), tilt, {0, 0, 0.05}), FacingAxis::Z);
    fit = compute_best_fit(tilted, BestFitMode::Full);
    ASSERT_TRUE(fit) << fit.error();
    // The order counts in this comparison: the free turn comes before the free shifts.
    EXPECT_EQ(fit->undetermined, (std::vector<std::string>{"Z dönmesi (C)", "X ötelemesi", "Y ötelemesi"}));
    EXPECT_NEAR(fit->angle_a, 0.3, 1e-5);
    EXPECT_NEAR(fit->angle_b, -0.2, 1e-5);
    EXPECT_LT(fit->rms_after, 1e-6);
}

TEST(BestFit, RefusesPointsThatLeaveACombinationOfMotionsFree) {
    // Every point on one inclined plane: the shifts within the plane mix X, Y and Z, so no single
    // axis can be listed; reporting "no motion" there would be as wrong as a wild shift.
    const Eigen::Vector3d n = Eigen::Vector3d(0.0, 0.6, 0.8);
    const Eigen::Vector3d in_plane_a(1, 0, 0);
    // This is (0, 0.8, −0.6), so sliding down the slope moves Y and Z together, and neither can be
    // named as free on its own.
    const Eigen::Vector3d in_plane_b = n.cross(in_plane_a);
    std::vector<FitPoint> slope;
    for (const auto& [a, b] : {std::pair{0.0, 0.0}, {20.0, 5.0}, {-15.0, 12.0}, {8.0, -9.0}, {-4.0, -14.0}}) {
        const Eigen::Vector3d p = Eigen::Vector3d(10, 20, 5) + a * in_plane_a + b * in_plane_b;
        // The measured points lie 0.02 off the plane along its normal, a shift that the points do
        // see; the refusal comes from the directions they do not see.
        slope.push_back({d3(p), d3(p + 0.02 * n), d3(n)});
    }
    const std::string refused =
        "Best-fit hesaplanamadı: noktalar bu kipin serbestlik derecelerini birlikte belirlemiyor (ör. hepsi tek bir "
        "eğik düzlemde). Başka yüzlerden nokta ekleyin ya da daha az serbestlikli bir kip seçin.";
    for (const BestFitMode mode : {BestFitMode::Translation, BestFitMode::XyAndC, BestFitMode::Full}) {
        SCOPED_TRACE(int(mode));
        const auto fit = compute_best_fit(slope, mode);
        ASSERT_FALSE(fit);
        EXPECT_EQ(fit.error(), refused);
    }

    // A bore along Z measured all round leaves the turn about Z and the shift along Z free: listed.
    // The same bore on an inclined axis mixes them: refused.
    const auto bore = [](const Eigen::Vector3d& axis) {
        // Builds two directions across the bore. The axis must have unit length, or the cross
        // product would stretch the circle into an ellipse.
        const Eigen::Vector3d u = axis.unitOrthogonal();
        const Eigen::Vector3d v = axis.cross(u);
        std::vector<FitPoint> points;
        for (int i = 0; i < 8; ++i) {
            // Steps of 45 degrees with a small start angle, so no point lies exactly on u or v.
            const double a = i * 0.785398163 + 0.1;
            const Eigen::Vector3d radial = std::cos(a) * u + std::sin(a) * v;
            // Radius 6, with neighbours alternating between 4 below and 4 above the middle. The
            // two depths are what fixes the tilt of the axis; a single ring would leave it open.
            const Eigen::Vector3d p = Eigen::Vector3d(5, -3, 0) + 6.0 * radial + (i % 2 ? 4.0 : -4.0) * axis;
            points.push_back({d3(p), d3(p + Eigen::Vector3d(0.03, -0.02, 0.0)), d3(-radial)});
        }
        return points;
    };
    const auto upright = compute_best_fit(bore(Eigen::Vector3d::UnitZ()), BestFitMode::Full);
    ASSERT_TRUE(upright) << upright.error();
    EXPECT_EQ(upright->undetermined, (std::vector<std::string>{"Z dönmesi (C)", "Z ötelemesi"}));
    EXPECT_NEAR(upright->translation.x, 0.03f, 1e-6);
    EXPECT_NEAR(upright->translation.y, -0.02f, 1e-6);
    EXPECT_EQ(compute_best_fit(bore(Eigen::Vector3d(0.3, 0.0, 1.0).normalized()), BestFitMode::Full).error(), refused);
}

TEST(BestFit, ThreeTwoOneTakesTheSideWithMorePointsFirst) {
    std::vector<FitPoint> points = moved(block(), Eigen::Matrix3d::Identity(), {0.1, 0.2, 0.3});
    // The X side is moved along X only, point by point differently: were it the primary side, it
    // would turn the part about Z.
    for (FitPoint& p : points) {
        // Adds −0.15, 0.1 and −0.05 at Y −15, 10 and −5, a slope of 0.01 or about 0.57 degrees.
        // The exact comparison with 1.0 holds because the normals are copied from literals.
        if (p.normal[0] == 1.0) p.measured[0] += 0.01 * p.nominal[1];
    }
    const auto fit = compute_best_fit(points, BestFitMode::ThreeTwoOne);
    ASSERT_TRUE(fit) << fit.error();
    EXPECT_NEAR(fit->angle_c, 0.0f, 1e-6);  // the Y side (five points) set C
    // X is not checked, since the skewed side has no single shift to expect.
    EXPECT_NEAR(fit->translation.y, 0.2f, 1e-6);
    EXPECT_NEAR(fit->translation.z, 0.3f, 1e-6);

    struct Case { std::size_t top, x_side, y_side; };
    // Each case breaks one part of the rule: no side with two points, only two on top, and an
    // empty second side. All have five or six points, so the general minimum of three is not what
    // stops them.
    for (const Case c : {Case{3, 1, 1}, Case{2, 2, 2}, Case{3, 2, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.top << c.x_side << c.y_side);
        std::vector<FitPoint> few;
        const auto take = [&](FacingAxis axis, std::size_t n) {
            const auto side = points_facing_axis(points, axis);
            few.insert(few.end(), side.begin(), side.begin() + std::ptrdiff_t(n));
        };
        take(FacingAxis::Z, c.top);
        take(FacingAxis::X, c.x_side);
        take(FacingAxis::Y, c.y_side);
        EXPECT_EQ(compute_best_fit(few, BestFitMode::ThreeTwoOne).error(),
                  "3-2-1 için en az 3 üst yüz (Z), bir yan yüzden 2 ve diğer yan yüzden 1 ölçülmüş nokta gerekir.");
    }
}

TEST(BestFit, RefusesTooFewPointsOrNoNormal) {
    std::vector<FitPoint> points = block();
    // The count is checked even though the points themselves are good, and the message carries the
    // number given.
    EXPECT_EQ(compute_best_fit(std::span(points).first(2), BestFitMode::Full).error(),
              "Best-fit için en az 3 ölçülmüş nokta gerekir (2).");
    // Normals this short give no usable direction. The plain fit then reports its general failure,
    // while 3-2-1 finds no point on any face and reports its own point rule.
    for (FitPoint& p : points) p.normal = {0, 0, 1e-6};
    EXPECT_EQ(compute_best_fit(points, BestFitMode::Translation).error(), "Best-fit hesaplanamadı.");
    EXPECT_EQ(compute_best_fit(points, BestFitMode::ThreeTwoOne).error(),
              "3-2-1 için en az 3 üst yüz (Z), bir yan yüzden 2 ve diğer yan yüzden 1 ölçülmüş nokta gerekir.");
}

TEST(BestFit, ResultLinesNameTheShiftOfTheWorkOffsetZero) {
    BestFitResult fit;
    // A quarter turn about Z around c = (10, 0, 0) moves the origin to (10, −10, 0), then t.
    fit.rotation = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    fit.centroid = {10, 0, 0};
    fit.translation = {0.5, 0, -0.25};
    fit.angle_c = 90.0f;
    fit.rms_before = 0.12345f;
    fit.rms_after = 0.00012f;
    // The origin goes to c − R·c + t = (10, 0, 0) − (0, 10, 0) + (0.5, 0, −0.25) = (10.5, −10,
    // −0.25). Signs are always printed here, also on zero, and lengths are rounded to four
    // decimals, so 0.00012 reads 0.0001.
    EXPECT_EQ(best_fit_result_lines(fit),
              (std::vector<std::string>{"İş ofseti sıfırının kayması: X +10.5000  Y -10.0000  Z -0.2500 mm",
                                        "Dönme: A +0.0000°  B +0.0000°  C +90.0000°",
                                        "RMS sapma: önce 0.1235 mm, sonra 0.0001 mm"}));
    // Turning a direction uses the matrix alone, without centroid or shift, so X gives the first
    // stored column.
    const Vec3 turned = rotate(fit, {1, 0, 0});
    EXPECT_EQ(turned, (Vec3{0, 1, 0}));
}
