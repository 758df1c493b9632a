// Judging a measured value against the general tolerance band ±t with its warning share w, and the
// words and colours of the four statuses. Every reader takes t = 0.05 mm and w = 0.7 while the
// stored setting is not greater than 0 (a NaN included).
#pragma once
#include "results/result_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

struct AppStateRes;

struct GeneralBand {
    float tolerance = 0.05f;     // t, mm
    float warn_fraction = 0.7f;  // w
    bool operator==(const GeneralBand&) const = default;
};

inline constexpr float default_result_tolerance = 0.05f;
inline constexpr float default_warn_fraction = 0.7f;

// The effective band of stored settings.
[[nodiscard]] GeneralBand general_band(float stored_tolerance, float stored_warn_fraction);
[[nodiscard]] GeneralBand general_band(const AppStateRes& state);

// Unknown without a deviation; pass when |d| ≤ w·t (the product formed once in f32); warning when
// |d| ≤ t; fail beyond, and for a NaN: a value that is not a number never passes.
[[nodiscard]] ResultStatus classify_deviation(std::optional<float> deviation, GeneralBand band);

// "Uygun", "Uyarı", "Uygun değil", "Bilinmiyor" (Turkish source texts; reports print them as they
// stand, the window translates them).
[[nodiscard]] std::string_view result_status_label(ResultStatus status);

using Rgb = std::array<std::uint8_t, 3>;
// Pass (95, 191, 122), warning (220, 160, 30), fail (224, 90, 78); nothing for unknown, which takes
// the theme's weak text colour.
[[nodiscard]] std::optional<Rgb> status_rgb(ResultStatus status);

// The more severe of two statuses in the order unknown, pass, warning, fail; the first on a tie.
[[nodiscard]] ResultStatus more_severe(ResultStatus first, ResultStatus second);
