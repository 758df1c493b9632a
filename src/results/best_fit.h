// Best-fit alignment: the rigid motion of the part that brings the planned surface points onto the
// measured ones along their normals, in four modes that free some of the six degrees of freedom.
// Solved in double precision; the stored BestFitResult is narrowed to f32. Degrees of freedom that
// no point constrains at all are listed and kept at their value; a set of points that leaves a
// combination of them free (all points on one inclined plane) is refused instead of yielding an
// arbitrary motion.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "results/result_records.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using Double3 = std::array<double, 3>;

// One measured point usable for the fit, in model coordinates (mm); the normal of unit length.
// Held in double so that the fit does not add rounding of its own to the measured values.
struct FitPoint {
    Double3 nominal{};
    Double3 measured{};
    Double3 normal{};
    bool operator==(const FitPoint&) const = default;
};

// --- Degrees of freedom, in their fixed order A, B, C, X, Y, Z

inline constexpr std::size_t dof_count = 6;
using DofSet = std::array<bool, dof_count>;

// "X dönmesi (A)", "Y dönmesi (B)", "Z dönmesi (C)", "X ötelemesi", "Y ötelemesi", "Z ötelemesi".
[[nodiscard]] std::string_view dof_name(std::size_t dof);
// The degrees of freedom a mode frees in one solve (mode 3 frees its own per step).
[[nodiscard]] DofSet free_dofs_of(BestFitMode mode);

// --- Texts of the mode buttons and of the failures

[[nodiscard]] std::string_view best_fit_mode_label(BestFitMode mode);
[[nodiscard]] std::string_view best_fit_mode_hint(BestFitMode mode);

// --- Computing a fit

// Which axis dominates a point's normal: Z when |n.z| is at least |n.x| and |n.y|, else Y when
// |n.x| ≤ |n.y|, else X.
enum class FacingAxis : std::uint8_t { X, Y, Z };
[[nodiscard]] std::vector<FitPoint> points_facing_axis(std::span<const FitPoint> points, FacingAxis axis);

// The best fit of the points in the mode, or the Turkish warning why there is none: fewer than 3
// points, no usable normal, too few points for 3-2-1, or points that leave the mode's degrees of
// freedom undetermined in a combination that is not a single axis.
[[nodiscard]] Result<BestFitResult> compute_best_fit(std::span<const FitPoint> points, BestFitMode mode);

// Residual of each point after the transform of the record: (q − (c + R·(p − c) + t)) · (R·n).
[[nodiscard]] std::vector<float> fit_residuals(std::span<const FitPoint> points, const BestFitResult& fit);

// --- Reading a fit

// Where the fit moves the model's origin, the zero point of the work offset the program measures
// in: t + c − R·c.
[[nodiscard]] Vec3 work_offset_shift(const BestFitResult& fit);
// The record's rotation applied to a vector.
[[nodiscard]] Vec3 rotate(const BestFitResult& fit, Vec3 v);
// The result lines as Turkish source texts, formatted: work-offset shift, rotation, RMS before and
// after, and the undetermined degrees of freedom when there are any (the last line, a warning).
[[nodiscard]] std::vector<std::string> best_fit_result_lines(const BestFitResult& fit);
