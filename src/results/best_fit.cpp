/*
 * Finds the rigid motion that minimises the distances between planned and measured points along
 * the surface normals. compute_best_fit filters the points, starts from the identity about their
 * centroid and runs either one Gauss–Newton solve or the repeated three-step 3-2-1 sequence. Each
 * solve first decides which of the free degrees of freedom the points determine, then iterates
 * over those alone, updating the shared Motion in place. The outcome is narrowed to a float
 * record, which the remaining functions read back to give residuals, the work-offset shift and the
 * text lines.
 */
#include "results/best_fit.h"

#include "basics/number_text.h"

#include <Eigen/Dense>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Eigen::Matrix3d;
using Eigen::Vector3d;

constexpr std::string_view too_few_points_text = "Best-fit için en az 3 ölçülmüş nokta gerekir ({}).";
constexpr std::string_view no_fit_text = "Best-fit hesaplanamadı.";
constexpr std::string_view three_two_one_text =
    "3-2-1 için en az 3 üst yüz (Z), bir yan yüzden 2 ve diğer yan yüzden 1 ölçülmüş nokta gerekir.";
constexpr std::string_view undetermined_combination_text =
    "Best-fit hesaplanamadı: noktalar bu kipin serbestlik derecelerini birlikte belirlemiyor (ör. hepsi tek bir "
    "eğik düzlemde). Başka yüzlerden nokta ekleyin ya da daha az serbestlikli bir kip seçin.";

// A degree of freedom (or a combination of them) counts as determined while its sensitivity is at
// least this share of the strongest one, with rotations weighed by the lever arm of the points.
// Below it a micrometre of measuring noise would move the result by centimetres.
constexpr double determined_ratio = 1e-4;
// Reaching either cap is not an error: the motion found so far is kept.
constexpr int max_iterations = 10;
constexpr int max_three_two_one_passes = 50;

// The values index DofSet, the Jacobian columns and the step vector. Rotations must stay in the
// first three places and shifts in the last three, because the solver splits the step with
// head<3>() and tail<3>().
enum Dof : std::size_t { RotA, RotB, RotC, MoveX, MoveY, MoveZ };

Vector3d to_eigen(const Double3& v) { return {v[0], v[1], v[2]}; }
Vector3d widen(Vec3 v) { return {double(v.x), double(v.y), double(v.z)}; }
Vec3 narrow(const Vector3d& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

// Maps a planned point p to c + R·(p − c) + t. The defaults leave every point where it is.
struct Motion {
    Vector3d centroid = Vector3d::Zero();
    Matrix3d rotation = Matrix3d::Identity();
    Vector3d translation = Vector3d::Zero();
};

// Signed distance of the measured point from the moved surface; sliding along the surface costs
// nothing. Without motion, nominal (0, 0, 10), measured (0.5, 0, 10.02) and normal (0, 0, 1) give
// 0.02, and the 0.5 in X does not count.
double residual(const FitPoint& p, const Motion& m) {
    const Vector3d expected = m.centroid + m.rotation * (to_eigen(p.nominal) - m.centroid) + m.translation;
    return (to_eigen(p.measured) - expected).dot(m.rotation * to_eigen(p.normal));
}

std::vector<double> residuals_of(std::span<const FitPoint> points, const Motion& m) {
    std::vector<double> out;
    out.reserve(points.size());
    for (const FitPoint& p : points) out.push_back(residual(p, m));
    return out;
}

double root_mean_square(const std::vector<double>& values) {
    if (values.empty()) return 0.0;
    double sum = 0.0;
    for (const double v : values) sum += v * v;
    return std::sqrt(sum / double(values.size()));
}

// Which lever arm the rotation columns of the Jacobian use.
enum class Lever {
    // R·(p − c): the planned geometry alone, so that what the points determine does not depend on
    // measuring noise (a bore's rotation about its own axis stays exactly undetermined).
    Nominal,
    // q − c − t: the exact derivative of the residual, whose normal turns with the part as well, so
    // that the iteration ends on the least-squares solution itself.
    Measured,
};

// Jacobian rows (arm × P, P) with P = R·n, and the residuals: the change of a residual is
// −row · (ω, δt) for a small rotation ω about c and a shift δt.
void linearise(std::span<const FitPoint> points, const Motion& m, Lever lever, Eigen::MatrixXd& jacobian,
               Eigen::VectorXd& r) {
    jacobian.resize(Eigen::Index(points.size()), Eigen::Index(dof_count));
    r.resize(Eigen::Index(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3d arm = lever == Lever::Nominal ? Vector3d(m.rotation * (to_eigen(points[i].nominal) - m.centroid))
                                                     : Vector3d(to_eigen(points[i].measured) - m.centroid - m.translation);
        const Vector3d normal = m.rotation * to_eigen(points[i].normal);
        jacobian.row(Eigen::Index(i)) << arm.cross(normal).transpose(), normal.transpose();
        r[Eigen::Index(i)] = residual(points[i], m);
    }
}

// The free degrees of freedom the points actually determine. A column without weight is one
// degree of freedom that no point constrains: it is listed and kept fixed, as the points say
// nothing about it. Any other loss of rank is a combination the points leave open, and fails.
Result<std::vector<Eigen::Index>> determined_dofs(const Eigen::MatrixXd& jacobian, std::span<const FitPoint> points,
                                                  const Motion& m, const DofSet& free,
                                                  std::vector<std::string>& undetermined) {
    double squared_lever = 0.0;
    for (const FitPoint& p : points) squared_lever += (m.rotation * (to_eigen(p.nominal) - m.centroid)).squaredNorm();
    // The root mean square distance of the points from the centroid. Rotation columns grow with
    // that distance while shift columns do not, so dividing by it makes the two comparable. It is
    // zero when all points coincide, and the scale then falls back to 1.
    const double lever = std::sqrt(squared_lever / double(points.size()));
    std::array<double, dof_count> column_weight{};
    for (std::size_t k = 0; k < dof_count; ++k) {
        const double scale = k <= RotC && lever > 0.0 ? lever : 1.0;
        column_weight[k] = jacobian.col(Eigen::Index(k)).norm() / scale;
    }
    double strongest = 0.0;
    for (std::size_t k = 0; k < dof_count; ++k) {
        // Only free columns set the reference, so a strong but fixed axis cannot make a free one
        // look undetermined.
        if (free[k]) strongest = std::max(strongest, column_weight[k]);
    }
    std::vector<Eigen::Index> active;
    for (std::size_t k = 0; k < dof_count; ++k) {
        if (!free[k]) continue;
        // The test for a positive strongest weight matters when all free columns are zero: 0 >= 0
        // would hold, and the normalisation below would divide by a zero norm.
        if (column_weight[k] >= strongest * determined_ratio && strongest > 0.0) {
            active.push_back(Eigen::Index(k));
        } else if (std::find(undetermined.begin(), undetermined.end(), dof_name(k)) == undetermined.end()) {
            // The name is added only once, since the 3-2-1 sequence passes the same list through
            // many solves.
            undetermined.emplace_back(dof_name(k));
        }
    }
    // Nothing to solve is a success, not a failure: the caller leaves the motion as it is.
    if (active.empty()) return active;
    Eigen::MatrixXd normalised(jacobian.rows(), Eigen::Index(active.size()));
    for (std::size_t j = 0; j < active.size(); ++j) {
        // With columns of unit length the singular values show only how far the columns depend on
        // each other, not how large they are. Two identical columns give √2 and 0 and are refused.
        normalised.col(Eigen::Index(j)) = jacobian.col(active[j]) / jacobian.col(active[j]).norm();
    }
    // The decomposition yields only as many singular values as the smaller dimension, so a
    // shortage of points would not show in them. Five points with six active degrees of freedom
    // end here.
    if (normalised.rows() < normalised.cols()) return fail(std::string(undetermined_combination_text));
    const Eigen::VectorXd singular = Eigen::JacobiSVD<Eigen::MatrixXd>(normalised).singularValues();
    // Written as a negation so that a comparison with NaN fails as well.
    if (!(singular.minCoeff() >= singular.maxCoeff() * determined_ratio)) {
        return fail(std::string(undetermined_combination_text));
    }
    return active;
}

// Gauss–Newton over the free degrees of freedom, continuing from the motion given.
Result<void> best_fit_solve(std::span<const FitPoint> points, Motion& m, const DofSet& free,
                            std::vector<std::string>& undetermined) {
    Eigen::MatrixXd jacobian;
    Eigen::VectorXd r;
    // The active set is chosen once, at the motion passed in, and stays fixed through the
    // iterations. Only the values of its columns are renewed below.
    linearise(points, m, Lever::Nominal, jacobian, r);
    Result<std::vector<Eigen::Index>> active = determined_dofs(jacobian, points, m, free, undetermined);
    if (!active) return fail(active.error());
    if (active->empty()) return {};
    for (int iteration = 0; iteration < max_iterations; ++iteration) {
        linearise(points, m, Lever::Measured, jacobian, r);
        Eigen::MatrixXd reduced(jacobian.rows(), Eigen::Index(active->size()));
        for (std::size_t j = 0; j < active->size(); ++j) reduced.col(Eigen::Index(j)) = jacobian.col((*active)[j]);
        // Least-squares step. A step changes the residuals by −J·step, so solving J·step = r
        // drives them towards zero without a change of sign.
        const Eigen::VectorXd solution = reduced.colPivHouseholderQr().solve(r);
        if (!solution.allFinite()) return fail(std::string(no_fit_text));
        // Degrees of freedom that are fixed or undetermined keep a zero here and so do not move.
        Eigen::Matrix<double, dof_count, 1> step = Eigen::Matrix<double, dof_count, 1>::Zero();
        for (std::size_t j = 0; j < active->size(); ++j) step[(*active)[j]] = solution[Eigen::Index(j)];
        const Vector3d omega = step.head<3>();
        const double angle = omega.norm();
        // The step is a rotation vector about the fixed model axes, hence the multiplication from
        // the left. The check avoids dividing by a zero angle, as in a mode that frees shifts
        // only.
        if (angle > 0.0) m.rotation = Eigen::AngleAxisd(angle, omega / angle).toRotationMatrix() * m.rotation;
        m.translation += step.tail<3>();
        // Tested after the step has been applied, so the last small correction is included. The
        // angle is in radians, the shift in the unit of the points.
        if (angle < 1e-13 && step.tail<3>().norm() < 1e-11) break;
    }
    return {};
}

// Ties go to Z first and then to Y: a normal with equal X and Z parts counts as Z, one with equal
// X and Y parts as Y. The sign of the normal plays no role, so a bottom face counts as Z too.
FacingAxis facing_axis(const FitPoint& p) {
    const double ax = std::abs(p.normal[0]), ay = std::abs(p.normal[1]), az = std::abs(p.normal[2]);
    if (az >= ax && az >= ay) return FacingAxis::Z;
    return ax <= ay ? FacingAxis::Y : FacingAxis::X;
}

DofSet dofs(std::initializer_list<Dof> list) {
    DofSet set{};
    for (const Dof d : list) set[d] = true;
    return set;
}

// Plane, line, point: the top face fixes A, B and Z, the side with more points C and its own axis,
// the other side the remaining axis.
Result<void> solve_three_two_one(std::span<const FitPoint> points, Motion& m, std::vector<std::string>& undetermined) {
    const std::vector<FitPoint> top = points_facing_axis(points, FacingAxis::Z);
    const std::vector<FitPoint> x_side = points_facing_axis(points, FacingAxis::X);
    const std::vector<FitPoint> y_side = points_facing_axis(points, FacingAxis::Y);
    // On equal counts the Y side is primary. With two Y points and one X point, the Y side fixes C
    // and the Y shift, and the X point fixes the X shift.
    const bool y_primary = y_side.size() >= x_side.size();
    const std::vector<FitPoint>& primary = y_primary ? y_side : x_side;
    const std::vector<FitPoint>& secondary = y_primary ? x_side : y_side;
    // Since primary is the larger side, this refuses one point on each side as well as a side
    // without points.
    if (top.size() < 3 || primary.size() < 2 || secondary.empty()) return fail(std::string(three_two_one_text));
    const Dof primary_move = y_primary ? MoveY : MoveX;
    const Dof secondary_move = y_primary ? MoveX : MoveY;
    // A later step turns the part about C and so lifts the top points off their face again when that
    // face is tilted; the sequence is repeated until the three steps agree.
    for (int pass = 0; pass < max_three_two_one_passes; ++pass) {
        const Motion before = m;
        // Each solve continues from the motion the previous one left and frees only its own
        // degrees of freedom. The top goes first, so that the sides are fitted to a part already
        // levelled.
        if (auto r = best_fit_solve(top, m, dofs({RotA, RotB, MoveZ}), undetermined); !r) return r;
        if (auto r = best_fit_solve(primary, m, dofs({RotC, primary_move}), undetermined); !r) return r;
        if (auto r = best_fit_solve(secondary, m, dofs({secondary_move}), undetermined); !r) return r;
        const double turn = (m.rotation - before.rotation).cwiseAbs().maxCoeff();
        // Compares the whole pass, not its last step, as the single steps may still undo each
        // other's work.
        if (turn < 1e-14 && (m.translation - before.translation).norm() < 1e-12) break;
    }
    return {};
}

// R = Rx(A)·Ry(B)·Rz(C); in gimbal lock C is 0 and A carries the whole turn about the common axis.
std::array<double, 3> angles_deg(const Matrix3d& r) {
    // This element is sin B. Rounding can push it slightly past 1, for which asin would return
    // NaN.
    const double s = std::clamp(r(0, 2), -1.0, 1.0);
    const double b = std::asin(s);
    double a = 0.0;
    double c = 0.0;
    // Reached from about 89.74° on, where cos B is too small to separate A from C. At B = 90° only
    // their sum is defined: A = 10° with C = 20° comes out as A = 30° and C = 0. At −90° it is the
    // difference A − C.
    if (std::abs(s) > 0.99999) {
        a = std::atan2(std::copysign(1.0, s) * r(1, 0), r(1, 1));
    } else {
        // Both arguments carry the factor cos B, which is positive here and cancels in the
        // quotient.
        a = std::atan2(-r(1, 2), r(2, 2));
        c = std::atan2(-r(0, 1), r(0, 0));
    }
    constexpr double degrees = 180.0 / std::numbers::pi;
    return {a * degrees, b * degrees, c * degrees};
}

// Angles and RMS are computed from the double values, and only the results are narrowed. The
// residuals follow the order of the points passed in.
BestFitResult to_record(std::span<const FitPoint> points, const Motion& m, double rms_before,
                        std::vector<std::string> undetermined, BestFitMode mode) {
    BestFitResult fit;
    const std::vector<double> residuals = residuals_of(points, m);
    for (const double r : residuals) fit.residuals.push_back(float(r));
    fit.undetermined = std::move(undetermined);
    for (std::size_t column = 0; column < 3; ++column) {
        for (std::size_t row = 0; row < 3; ++row) {
            // Stored column by column: row 1 of column 2 lands at index 7. rotation_of relies on
            // the same layout.
            fit.rotation[column * 3 + row] = float(m.rotation(Eigen::Index(row), Eigen::Index(column)));
        }
    }
    fit.centroid = narrow(m.centroid);
    fit.translation = narrow(m.translation);
    const auto [a, b, c] = angles_deg(m.rotation);
    fit.angle_a = float(a);
    fit.angle_b = float(b);
    fit.angle_c = float(c);
    fit.rms_before = float(rms_before);
    fit.rms_after = float(root_mean_square(residuals));
    fit.mode = mode;
    return fit;
}

bool is_finite_point(const FitPoint& p) {
    const auto finite = [](const Double3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); };
    return finite(p.nominal) && finite(p.measured) && finite(p.normal);
}

Matrix3d rotation_of(const BestFitResult& fit) {
    Matrix3d r;
    for (std::size_t column = 0; column < 3; ++column) {
        for (std::size_t row = 0; row < 3; ++row) r(Eigen::Index(row), Eigen::Index(column)) = fit.rotation[column * 3 + row];
    }
    return r;
}

}  // namespace

std::string_view dof_name(std::size_t dof) {
    static constexpr std::string_view names[dof_count] = {"X dönmesi (A)", "Y dönmesi (B)", "Z dönmesi (C)",
                                                          "X ötelemesi",   "Y ötelemesi",   "Z ötelemesi"};
    // The index is not checked; it must be below dof_count. The names follow the order of Dof.
    return names[dof];
}

DofSet free_dofs_of(BestFitMode mode) {
    switch (mode) {
        case BestFitMode::Translation: return dofs({MoveX, MoveY, MoveZ});
        case BestFitMode::XyAndC: return dofs({RotC, MoveX, MoveY, MoveZ});
        case BestFitMode::Full: return dofs({RotA, RotB, RotC, MoveX, MoveY, MoveZ});
        case BestFitMode::ThreeTwoOne: return dofs({RotA, RotB, RotC, MoveX, MoveY, MoveZ});
    }
    return {};
}

std::string_view best_fit_mode_label(BestFitMode mode) {
    switch (mode) {
        case BestFitMode::Translation: return "Öteleme";
        case BestFitMode::XyAndC: return "XY + C dönme";
        case BestFitMode::Full: return "Tam (6 serbestlik)";
        case BestFitMode::ThreeTwoOne: return "3-2-1 (düzlem-çizgi-nokta)";
    }
    return {};
}

std::string_view best_fit_mode_hint(BestFitMode mode) {
    switch (mode) {
        case BestFitMode::Translation: return "Parçanın yalnız X/Y/Z kayması";
        case BestFitMode::XyAndC: return "Tabla üzerinde: kayma + Z etrafında dönme (C)";
        case BestFitMode::Full: return "Kayma + üç eksende dönme";
        case BestFitMode::ThreeTwoOne:
            return "3-2-1: üst yüzden 3 nokta (A/B + Z), bir yan yüzden 2 nokta (C + o eksen),"
                   "                                                  "
                   "diğer yan yüzden 1 nokta (kalan eksen) — sırayla";
    }
    return {};
}

std::vector<FitPoint> points_facing_axis(std::span<const FitPoint> points, FacingAxis axis) {
    std::vector<FitPoint> out;
    for (const FitPoint& p : points) {
        if (facing_axis(p) == axis) out.push_back(p);
    }
    return out;
}

Result<BestFitResult> compute_best_fit(std::span<const FitPoint> points, BestFitMode mode) {
    // Counts the points as passed in, before unusable ones are dropped. Fewer than three may
    // therefore remain, and the solver then judges what they determine.
    if (points.size() < 3) return fail(fmt::format(fmt::runtime(too_few_points_text), points.size()));
    std::vector<FitPoint> usable;
    // Taken by copy because the normal is rewritten. The residuals are distances only with unit
    // normals, so each is normalised here, and points with a non-finite value or a normal shorter
    // than about 3e-5 are left out. The residuals in the record cover the kept points only.
    for (FitPoint p : points) {
        const Vector3d n = to_eigen(p.normal);
        if (!is_finite_point(p) || !(n.squaredNorm() > 1e-9)) continue;
        const Vector3d unit = n.normalized();
        p.normal = {unit.x(), unit.y(), unit.z()};
        usable.push_back(p);
    }
    if (usable.empty()) {
        return fail(std::string(mode == BestFitMode::ThreeTwoOne ? three_two_one_text : no_fit_text));
    }
    Motion motion;
    // The centroid is taken from the planned points and stays fixed during the solve; rotations
    // turn about it.
    for (const FitPoint& p : usable) motion.centroid += to_eigen(p.nominal);
    motion.centroid /= double(usable.size());
    // Has to be taken before the solve changes the motion. With the identity it is simply the RMS
    // of (q − p)·n.
    const double rms_before = root_mean_square(residuals_of(usable, motion));

    std::vector<std::string> undetermined;
    const Result<void> solved = mode == BestFitMode::ThreeTwoOne
                                    ? solve_three_two_one(usable, motion, undetermined)
                                    : best_fit_solve(usable, motion, free_dofs_of(mode), undetermined);
    if (!solved) return fail(solved.error());
    return to_record(usable, motion, rms_before, std::move(undetermined), mode);
}

// Uses the normals as given, unlike compute_best_fit, so they must already have unit length.
// Evaluated from the float record, the values can differ from the stored residuals in the last
// digits.
std::vector<float> fit_residuals(std::span<const FitPoint> points, const BestFitResult& fit) {
    const Motion m{widen(fit.centroid), rotation_of(fit), widen(fit.translation)};
    std::vector<float> out;
    for (const double r : residuals_of(points, m)) out.push_back(float(r));
    return out;
}

Vec3 work_offset_shift(const BestFitResult& fit) {
    const Vector3d c = widen(fit.centroid);
    // The image of the point (0, 0, 0). For a quarter turn about Z with c = (10, 0, 0) and t = 0,
    // R·c is (0, 10, 0) and the shift is (10, −10, 0), although the translation itself is zero.
    return narrow(widen(fit.translation) + c - rotation_of(fit) * c);
}

Vec3 rotate(const BestFitResult& fit, Vec3 v) { return narrow(rotation_of(fit) * widen(v)); }

std::vector<std::string> best_fit_result_lines(const BestFitResult& fit) {
    const Vec3 shift = work_offset_shift(fit);
    std::vector<std::string> lines{
        fmt::format("İş ofseti sıfırının kayması: X {}  Y {}  Z {} mm", signed_fixed_text(shift.x, 4),
                    signed_fixed_text(shift.y, 4), signed_fixed_text(shift.z, 4)),
        fmt::format("Dönme: A {}°  B {}°  C {}°", signed_fixed_text(fit.angle_a, 4), signed_fixed_text(fit.angle_b, 4),
                    signed_fixed_text(fit.angle_c, 4)),
        fmt::format("RMS sapma: önce {} mm, sonra {} mm", fixed_text(fit.rms_before, 4), fixed_text(fit.rms_after, 4)),
    };
    if (!fit.undetermined.empty()) {
        lines.push_back(fmt::format("⚠ Ölçümler şunları belirlemiyor (0 kabul edildi): {}", fmt::join(fit.undetermined, ", ")));
    }
    return lines;
}
