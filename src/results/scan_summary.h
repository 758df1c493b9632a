// The results window's summary of a loaded 3D scan against the model: how many scan points lie near
// the model, their mean, RMS and largest signed distance, and the share inside the tolerance band.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PointCloud;

struct ScanSummary {
    std::uint64_t with_distance = 0;  // scan points with a distance to the model
    std::uint64_t points = 0;         // all scan points
    float mean = 0.0f;                // mm, signed (+ excess material)
    float rms = 0.0f;
    float largest = 0.0f;             // largest |d|
    float inside_share = 0.0f;        // share of distances with |d| ≤ t, 0..1
    bool operator==(const ScanSummary&) const = default;
};

// Nothing when no scan point has a distance.
[[nodiscard]] std::optional<ScanSummary> scan_summary(const PointCloud& cloud, float tolerance);

// The summary's labels as Turkish source texts: two lines, or the one line of a scan that lies
// away from the model.
[[nodiscard]] std::vector<std::string> scan_summary_lines(const PointCloud& cloud, float tolerance);
