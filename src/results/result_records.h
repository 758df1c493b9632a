// The records the results side keeps in the application state: the status of a measured value and
// the last best-fit alignment. Plain values; nothing here is saved in the project file.
#pragma once
#include "app/vec3.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The order is fixed: tables, colours and the exports rely on it.
enum class ResultStatus : std::uint8_t { Pass = 0, Warning = 1, Fail = 2, Unknown = 3 };

// Which degrees of freedom a best fit may move.
enum class BestFitMode : std::uint8_t { Translation = 0, XyAndC = 1, Full = 2, ThreeTwoOne = 3 };

// The rigid motion that carries a nominal position p to c + R·(p − c) + t, with the quality of the fit.
struct BestFitResult {
    std::vector<float> residuals;          // mm, one per fit point after the fit, in fit-point order
    std::vector<std::string> undetermined;  // names of the degrees of freedom the points leave free
    std::array<float, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};  // R, column by column
    Vec3 centroid;                          // c: mean nominal position of the fit points
    Vec3 translation;                       // t, applied after the rotation about c
    float angle_a = 0.0f;                   // degrees; R = Rx(A)·Ry(B)·Rz(C)
    float angle_b = 0.0f;
    float angle_c = 0.0f;
    float rms_before = 0.0f;                // mm
    float rms_after = 0.0f;                 // mm
    BestFitMode mode = BestFitMode::Translation;
    bool operator==(const BestFitResult&) const = default;
};
