/*
 * Turns a signed deviation into one of four statuses and gives each status its word and colour.
 * Stored settings go through general_band first, which puts the default in place of a limit that
 * is not positive, so a judgement never runs on a zero band. more_severe merges two statuses, with
 * unknown giving way to a judged one.
 */
#include "results/result_status.h"

#include "app/app_state.h"

#include <cmath>

GeneralBand general_band(float stored_tolerance, float stored_warn_fraction) {
    return {stored_tolerance > 0.0f ? stored_tolerance : default_result_tolerance,
            stored_warn_fraction > 0.0f ? stored_warn_fraction : default_warn_fraction};
}

GeneralBand general_band(const AppStateRes& state) {
    return general_band(state.result_tolerance, state.result_warn_fraction);
}

ResultStatus classify_deviation(std::optional<float> deviation, GeneralBand band) {
    if (!deviation) return ResultStatus::Unknown;
    const float size = std::abs(*deviation);
    // With the default band this is 0.7 × 0.05 = 0.035 mm: 0.03 passes, −0.04 warns and 0.06
    // fails.
    const float pass_limit = band.warn_fraction * band.tolerance;
    if (size <= pass_limit) return ResultStatus::Pass;
    if (size <= band.tolerance) return ResultStatus::Warning;
    return ResultStatus::Fail;
}

std::string_view result_status_label(ResultStatus status) {
    switch (status) {
        case ResultStatus::Pass: return "Uygun";
        case ResultStatus::Warning: return "Uyarı";
        case ResultStatus::Fail: return "Uygun değil";
        case ResultStatus::Unknown: return "Bilinmiyor";
    }
    return {};
}

std::optional<Rgb> status_rgb(ResultStatus status) {
    switch (status) {
        case ResultStatus::Pass: return Rgb{95, 191, 122};
        case ResultStatus::Warning: return Rgb{220, 160, 30};
        case ResultStatus::Fail: return Rgb{224, 90, 78};
        case ResultStatus::Unknown: return std::nullopt;
    }
    return std::nullopt;
}

ResultStatus more_severe(ResultStatus first, ResultStatus second) {
    // Unknown has the highest enum value, so it is moved to rank 0, below Pass 1, Warning 2 and
    // Fail 3.
    const auto rank = [](ResultStatus s) { return s == ResultStatus::Unknown ? 0 : int(s) + 1; };
    return rank(second) > rank(first) ? second : first;
}
