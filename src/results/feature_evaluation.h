// Evaluating the plan's features from the measured points of one run: diameter, centre position
// and roundness of holes, pins and cylinder features, the cylinder formed by circles named alike
// ("B/1", "B/2"), spheres, the flatness of planes and the width of slots and webs. A pure
// computation: no deviation, limit or status here (see feature_tolerance.h). A feature with too few
// points or a fit that fails simply has no row.
#pragma once
#include "basics/vec3.h"
#include "project/features.h"
#include "project/measurement_runs.h"
#include "results/result_matching.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;

// A form characteristic: its Turkish name ("Yuvarlaklık", "Silindiriklik", "Küresellik", "Düzlük")
// and its value, max − min of the point distances from the fitted element (mm).
struct FeatureForm {
    std::string_view name;
    float value = 0.0f;
    bool operator==(const FeatureForm&) const = default;
};

// One evaluated characteristic of a feature.
struct FeatureResult {
    std::string name;          // the feature's name; for a circle group the group key
    std::string_view kind;     // Turkish source text: "Delik çapı", "Pim çapı", "Silindir", "Küre çapı",
                               // "Düzlem", "İç genişlik", "Dış genişlik"
    std::optional<float> nominal;   // mm
    std::optional<float> measured;  // mm
    std::optional<float> position;  // mm: distance of the fitted centre from the nominal one
    std::optional<FeatureForm> form;
    std::uint64_t points_used = 0;  // measured points that went into the row
    bool operator==(const FeatureResult&) const = default;
};

// The rows of the run: circles, then circle groups in byte order of their key, cylinders, spheres,
// planes, widths, each feature list in its order.
[[nodiscard]] std::vector<FeatureResult> evaluate_features(const AppStateRes& state, const MeasurementRun& run);

// The measured positions of the listed points, in the order of `point_ids`: for each id the first
// matched point with a deviation; ids without one are passed over.
[[nodiscard]] std::vector<Vec3> collect_feature_points(const std::vector<MatchedPoint>& matched,
                                                       const std::vector<std::uint64_t>& point_ids);

// The axial coordinates p · axis of the points strictly on one side (+1 or −1) of the width's centre.
[[nodiscard]] std::vector<float> width_side_coordinates(const std::vector<Vec3>& points, const WidthFeature& width,
                                                        Vec3 axis, int side);

// The nominal diameter of a ring: the stored radius is where the probe touches, so a hole's nominal
// is 2 × (radius + allowance) and a pin's 2 × (radius − allowance).
[[nodiscard]] float ring_nominal_diameter(const CircleFeature& ring);
