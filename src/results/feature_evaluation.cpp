/*
 * Evaluates one run by matching its points once and handing the same list to one helper per
 * feature kind. A helper gathers the points of a feature with collect_feature_points, fits them or
 * averages them, and appends to the shared row vector, so the order of the calls in
 * evaluate_features is the order of the rows. Circles must come before circle groups:
 * evaluate_circles fills the group map with fitted centres and points, and evaluate_circle_groups
 * reads it. A feature that cannot be evaluated is skipped on its own and the loop goes on with the
 * next.
 */
#include "results/feature_evaluation.h"

#include "app/app_state.h"
#include "plan/plan_lookup.h"
#include "results/fitting.h"

#include <map>

namespace {

// The kind texts also form the first half of the key of stored tolerance overrides
// (feature_tol_key), so changing a text cuts existing overrides off from their rows.
constexpr std::string_view hole_kind = "Delik çapı";
constexpr std::string_view pin_kind = "Pim çapı";

// Distance of the fitted centre from the nominal one within the plane normal to `normal`.
float in_plane_offset(Vec3 fitted, Vec3 nominal, Vec3 normal) {
    const Vec3 n = normalized_or_zero(normal);
    const Vec3 d = fitted - nominal;
    // Taking away the part of d along n leaves the offset across it: n = (0, 0, 1) and d = (3, 4,
    // 5) give 5, whatever the depth.
    return length(d - dot(d, n) * n);
}

// A row of a circle fitted in the plane through `centre` normal to `normal`.
std::optional<std::pair<FeatureResult, CircleFit>> circle_row(const std::vector<Vec3>& points, const std::string& name,
                                                              bool is_inner, Vec3 centre, Vec3 normal, float nominal) {
    if (points.size() < 3) return std::nullopt;
    const std::optional<CircleFit> fit = fit_circle_in_plane(points, centre, normal);
    if (!fit) return std::nullopt;
    // The diameter is twice the fitted radius, and the offset ignores depth because the circle is
    // only sought within the plane through `centre`.
    FeatureResult row{name,
                      is_inner ? hole_kind : pin_kind,
                      nominal,
                      2.0f * fit->radius,
                      in_plane_offset(fit->centre, centre, normal),
                      FeatureForm{"Yuvarlaklık", fit->roundness},
                      points.size()};
    // The fit travels with the row because evaluate_circles needs the fitted centre for the
    // circle's group.
    return std::pair{std::move(row), *fit};
}

// Sums in double to limit rounding. An empty list would divide by zero, so callers check for that
// first.
float mean_of(const std::vector<float>& values) {
    double sum = 0.0;
    for (const float v : values) sum += v;
    return float(sum / double(values.size()));
}

using CircleGroups = std::map<std::string, std::vector<CircleGroupEntry>>;

void evaluate_circles(const AppStateRes& state, const std::vector<MatchedPoint>& matched,
                      std::vector<FeatureResult>& rows, CircleGroups& groups) {
    for (const CircleFeature& ring : state.circles) {
        std::vector<Vec3> points = collect_feature_points(matched, ring.point_ids);
        auto row = circle_row(points, ring.name, ring.is_inner, to_vec3(ring.center), to_vec3(ring.normal),
                              ring_nominal_diameter(ring));
        // A circle without a fit gets no row and also stays out of its group.
        if (!row) continue;
        rows.push_back(std::move(row->first));
        // The text before the first slash is the group key: "B/1" and "B/2" both go to "B", and
        // "A/B/1" goes to "A". A name without a slash joins no group.
        if (const std::size_t slash = ring.name.find('/'); slash != std::string::npos) {
            // The points are moved only here, after circle_row has read them.
            groups[ring.name.substr(0, slash)].push_back({row->second.centre, std::move(points)});
        }
    }
}

void evaluate_circle_groups(const CircleGroups& groups, std::vector<FeatureResult>& rows) {
    // The map iterates in key order, which gives the group rows their byte order.
    for (const auto& [key, entries] : groups) {
        // A key with a single circle yields no fit and therefore no row.
        const std::optional<CylinderFit> fit = fit_circle_group_axis(entries);
        if (!fit) continue;
        // There is no nominal and no position for a group, so only its form can be judged later,
        // although the diameter is shown.
        rows.push_back({key, "Silindir", std::nullopt, 2.0f * fit->radius, std::nullopt,
                        FeatureForm{"Silindiriklik", fit->cylindricity}, fit->count});
    }
}

void evaluate_cylinders(const AppStateRes& state, const std::vector<MatchedPoint>& matched,
                        std::vector<FeatureResult>& rows) {
    for (const CylinderFeature& cylinder : state.cylinders) {
        // A cylinder feature is evaluated as one circle: its points are projected along the axis,
        // so their height does not matter. The stored radius is doubled without an allowance,
        // unlike that of a ring.
        auto row = circle_row(collect_feature_points(matched, cylinder.point_ids), cylinder.name, cylinder.is_inner,
                              to_vec3(cylinder.axis_point), to_vec3(cylinder.axis_dir), 2.0f * cylinder.radius);
        if (row) rows.push_back(std::move(row->first));
    }
}

void evaluate_spheres(const AppStateRes& state, const std::vector<MatchedPoint>& matched,
                      std::vector<FeatureResult>& rows) {
    for (const SphereFeature& sphere : state.spheres) {
        const std::vector<Vec3> points = collect_feature_points(matched, sphere.point_ids);
        // Centre and radius are four unknowns, so fewer than four points cannot fix a sphere.
        if (points.size() < 4) continue;
        const std::optional<SphereFit> fit = fit_sphere(points);
        if (!fit) continue;
        // The position here is the full distance in space, as a sphere has no plane to restrict it
        // to.
        rows.push_back({sphere.name, "Küre çapı", 2.0f * sphere.radius, 2.0f * fit->radius,
                        length(fit->centre - to_vec3(sphere.center)), FeatureForm{"Küresellik", fit->sphericity},
                        points.size()});
    }
}

void evaluate_planes(const AppStateRes& state, const std::vector<MatchedPoint>& matched,
                     std::vector<FeatureResult>& rows) {
    for (const PlaneFeature& plane : state.planes) {
        const std::vector<Vec3> points = collect_feature_points(matched, plane.point_ids);
        if (points.size() < 3) continue;
        // The nominal normal is only the start direction of the fit; the flatness is measured from
        // the fitted plane.
        const std::optional<PlaneFit> fit = fit_plane_normal(points, to_vec3(plane.normal));
        if (!fit) continue;
        rows.push_back({plane.name, "Düzlem", std::nullopt, std::nullopt, std::nullopt,
                        FeatureForm{"Düzlük", fit->flatness}, points.size()});
    }
}

void evaluate_widths(const AppStateRes& state, const std::vector<MatchedPoint>& matched,
                     std::vector<FeatureResult>& rows) {
    for (const WidthFeature& width : state.widths) {
        // Any axis value other than X is treated as Y.
        const Vec3 axis = width.axis == U'X' ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const std::vector<Vec3> points = collect_feature_points(matched, width.point_ids);
        const std::vector<float> plus = width_side_coordinates(points, width, axis, +1);
        const std::vector<float> minus = width_side_coordinates(points, width, axis, -1);
        // Both sides need at least one point, which also keeps mean_of from dividing by zero.
        if (plus.empty() || minus.empty()) continue;
        // The coordinates are absolute, but the difference cancels the position of the feature:
        // side means of 110.02 and 90.01 give a width of 20.01.
        rows.push_back({width.name, width.is_inner ? "İç genişlik" : "Dış genişlik", width.size,
                        std::abs(mean_of(plus) - mean_of(minus)), std::nullopt, std::nullopt, points.size()});
    }
}

}  // namespace

float ring_nominal_diameter(const CircleFeature& ring) {
    // A hole with radius 9.5 and allowance 0.5 has the nominal 20, and so has a pin with radius
    // 10.5 and the same allowance.
    return 2.0f * (ring.is_inner ? ring.radius + ring.allowance : ring.radius - ring.allowance);
}

std::vector<Vec3> collect_feature_points(const std::vector<MatchedPoint>& matched,
                                         const std::vector<std::uint64_t>& point_ids) {
    std::vector<Vec3> points;
    // An id listed twice contributes its point twice.
    for (const std::uint64_t id : point_ids) {
        for (const MatchedPoint& m : matched) {
            // A match without a deviation does not end the search, so a later entry with the same
            // id can still supply the point.
            if (m.point_id == id && m.deviation) {
                points.push_back(m.measured);
                break;
            }
        }
    }
    return points;
}

std::vector<float> width_side_coordinates(const std::vector<Vec3>& points, const WidthFeature& width, Vec3 axis,
                                          int side) {
    std::vector<float> coordinates;
    for (const Vec3 p : points) {
        // Multiplying by the side turns both cases into one test. A point level with the centre
        // gives 0 and belongs to neither side.
        if (dot(p - to_vec3(width.center), axis) * float(side) > 0.0f) coordinates.push_back(dot(p, axis));
    }
    return coordinates;
}

std::vector<FeatureResult> evaluate_features(const AppStateRes& state, const MeasurementRun& run) {
    const std::vector<MatchedPoint> matched = match_results(state, run);
    std::vector<FeatureResult> rows;
    CircleGroups groups;
    evaluate_circles(state, matched, rows, groups);
    evaluate_circle_groups(groups, rows);
    evaluate_cylinders(state, matched, rows);
    evaluate_spheres(state, matched, rows);
    evaluate_planes(state, matched, rows);
    evaluate_widths(state, matched, rows);
    return rows;
}
