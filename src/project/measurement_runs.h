// Imported measurement reports (MeasurementRun with its NOKTA, CAP and MESAFE entries) and the
// per-feature tolerances of the results table (FeatureTol). Lengths in mm.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MeasuredPoint {
    std::uint64_t n = 0;  // the point's number in the report
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::optional<float> nominal;    // NOM
    std::optional<float> deviation;  // FARK
    bool operator==(const MeasuredPoint&) const = default;
};

struct MeasuredDiameter {
    std::uint64_t n = 0;
    float nominal = 0.0f;
    float measured = 0.0f;
    float deviation = 0.0f;
    bool operator==(const MeasuredDiameter&) const = default;
};

struct MeasuredDistance {
    std::uint64_t n = 0;
    float value = 0.0f;
    bool operator==(const MeasuredDistance&) const = default;
};

struct MeasurementRun {
    std::string source;  // path of the imported report
    std::vector<MeasuredPoint> points;
    std::vector<MeasuredDiameter> diameters;
    std::vector<MeasuredDistance> distances;
    std::optional<std::uint64_t> frame_digest;  // plan digest at the import, when the code was current
    bool operator==(const MeasurementRun&) const = default;
};

struct FeatureTol {
    std::string key;  // characteristic label, "|", feature name
    float lower = 0.0f;
    float upper = 0.0f;
    std::optional<float> form_max;
    bool operator==(const FeatureTol&) const = default;
};
