/*
 * Works out which method and axes a work offset gets from the points of one branch.
 * check_wcs_branch sorts the points into features and plain touches and refuses a mixture. It then
 * hands a single feature to feature_method, or the touches to plain_point_method, which decides by
 * probing direction. Success carries stored keys, which wcs_method_label turns into display names;
 * failure carries Turkish text for the user.
 */
#include "plan/wcs_branch_rules.h"

#include "app/app_state.h"
#include "plan/new_points.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

struct MethodLabel {
    std::string_view key;
    std::string_view label;
};
// "point" has no row on purpose of lookup: wcs_method_label falls through to its default for it.
// The array size must be raised together with a new row.
constexpr std::array<MethodLabel, 11> method_labels{{
    {"hole", "İç Çap"},
    {"boss", "Dış Çap"},
    {"width_in", "İç Genişlik"},
    {"width_out", "Dış Genişlik"},
    {"corner1", "Köşe — 2 Eksen"},
    {"corner3", "Köşe — 3 Eksen"},
    {"center_xy", "Eksen Ortası"},
    {"corner2", "2 Köşeden X-Y"},
    {"corner4", "4 Köşeden X-Y"},
    {"surface_z", "Yüzeyden Z"},
    {"obstructed", "Engelli İç Genişlik / İç Çap"},
}};

// The pointer refers into the vector, so it holds only until that vector changes; null when no
// feature has the id.
template <typename Feature>
const Feature* find_feature(const std::vector<Feature>& features, std::uint64_t id) {
    const auto found = std::find_if(features.begin(), features.end(), [&](const Feature& f) { return f.id == id; });
    return found == features.end() ? nullptr : &*found;
}

bool feature_exists(const AppStateRes& s, std::uint64_t id) {
    return find_feature(s.circles, id) || find_feature(s.widths, id) || find_feature(s.cylinders, id) ||
           find_feature(s.spheres, id) || find_feature(s.planes, id);
}

// Expects an id that feature_exists has confirmed, so whatever is not a circle, cylinder or width
// must be a sphere or plane and gets the refusal.
Result<WcsBranchDerivation> feature_method(const AppStateRes& s, std::uint64_t feature_id) {
    if (const CircleFeature* circle = find_feature(s.circles, feature_id)) {
        return WcsBranchDerivation{circle->is_inner ? "hole" : "boss", "XY"};
    }
    if (const CylinderFeature* cylinder = find_feature(s.cylinders, feature_id)) {
        return WcsBranchDerivation{cylinder->is_inner ? "hole" : "boss", "XY"};
    }
    if (const WidthFeature* width = find_feature(s.widths, feature_id)) {
        // A width sets only the axis it spans; any axis value other than 'Y' counts as X.
        return WcsBranchDerivation{width->is_inner ? "width_in" : "width_out", width->axis == U'Y' ? "Y" : "X"};
    }
    return fail("küre/düzlem ölçümü WCS belirlemede kullanılamaz — NOKTA, DAİRE-İÇ/DIŞ ya da GENİŞLİK kullanın.");
}

// Needs at least one point: an empty list would pass all the tests below and end as "center_xy"
// with no axes.
Result<WcsBranchDerivation> plain_point_method(const std::vector<const ProbePoint*>& points) {
    const std::size_t n = points.size();
    // One touch measures one axis: the one it probes along.
    if (n == 1) return WcsBranchDerivation{"point", std::string(1, wcs_direction_label(*points[0])[0])};
    std::vector<std::string_view> labels;
    for (const ProbePoint* p : points) labels.push_back(wcs_direction_label(*p));
    for (std::size_t i = 0; i < n; ++i) {
        // Searching from i + 1 compares each pair once and keeps a label from matching itself.
        if (std::find(labels.begin() + static_cast<std::ptrdiff_t>(i) + 1, labels.end(), labels[i]) != labels.end()) {
            return fail(fmt::format("iki NOKTA aynı yönde ({}): köşe için X ve Y yüzeylerine, genişlik/merkez için "
                                    "karşılıklı duvarlara dokunun.",
                                    labels[i]));
        }
    }
    std::array<std::size_t, 3> per_axis{};  // X, Y, Z
    // The label's first letter gives the index: "Y-" counts under 'Y' - 'X' = 1.
    for (std::string_view label : labels) per_axis[static_cast<std::size_t>(label[0] - 'X')] += 1;
    const auto has = [&](std::size_t axis) { return per_axis[axis] > 0; };
    const bool only_xy = has(0) && has(1) && !has(2);
    if (n == 2 && only_xy) return WcsBranchDerivation{"corner1", "XY"};
    if (n == 3 && has(0) && has(1) && has(2)) return WcsBranchDerivation{"corner3", "XYZ"};
    // Equal directions were refused above, so two touches on X must be X- and X+, the facing walls
    // of a width.
    if (n == 2 && has(0) && !has(1) && !has(2)) return WcsBranchDerivation{"width_in", "X"};
    if (n == 2 && has(1) && !has(0) && !has(2)) return WcsBranchDerivation{"width_in", "Y"};
    // This is where Z+ together with Z- is refused, since Z may have one touch only.
    if (per_axis[0] > 2 || per_axis[1] > 2 || per_axis[2] > 1) {
        return fail(fmt::format("{} düz NOKTA: WCS için her eksende en çok iki karşılıklı dokunuş (X-/X+, Y-/Y+) ve "
                                "bir üst yüz — delik için DAİRE-İÇ, pim için DAİRE-DIŞ, kanal için GENİŞLİK kullanın.",
                                n));
    }
    // What is left is centred on the axes touched: X-, X+ and Y- give "XY", while X- and Z- give
    // "XZ".
    std::string axes;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (has(axis)) axes += static_cast<char>('X' + axis);
    }
    return WcsBranchDerivation{"center_xy", axes};
}

} // namespace

std::string_view wcs_direction_label(const ProbePoint& point) {
    // Code 0 stands for no direction code, and the stored normal is used instead.
    const std::uint8_t code = parse_dir_code(point.dir_mode);
    // The normal as stored: only its dominant axis and sign count.
    const Vec3 outward = code != 0 ? outward_vector_of_code(code, {}) : to_vec3(point.normal);
    // The probe moves against the outward direction, hence the minus: a top face with normal (0,
    // 0, 1) is probed as "Z-".
    return dominant_axis_label(-outward);
}

Result<WcsBranchDerivation> check_wcs_branch(const AppStateRes& s, std::uint64_t branch_id) {
    std::vector<const ProbePoint*> points;
    for (const ProbePoint& p : s.points) {
        if (p.branch_id == branch_id) points.push_back(&p);
    }
    if (points.empty()) return fail("dalda henüz ölçüm noktası yok.");

    std::vector<std::uint64_t> features;
    std::size_t plain = 0;
    for (const ProbePoint* p : points) {
        // A feature id equal to the branch's own id also marks a plain touch.
        if (!p->feature_id || *p->feature_id == branch_id) {
            ++plain;
        } else if (feature_exists(s, *p->feature_id) &&
                   std::find(features.begin(), features.end(), *p->feature_id) == features.end()) {
            // Listed once however many points share the feature. A point whose id is in no feature
            // list raises neither count, yet still reaches plain_point_method when the branch has
            // no known feature.
            features.push_back(*p->feature_id);
        }
    }
    // All plain touches together count as one measurement: four touches pass, but a hole plus one
    // touch makes two and is refused.
    if (features.size() + (plain > 0 ? 1 : 0) > 1) {
        return fail(std::string(wcs_single_measurement_text()));
    }
    if (features.size() == 1) return feature_method(s, features.front());
    return plain_point_method(points);
}

std::string wcs_branch_message(const PointGroup& branch, std::string_view text) {
    return fmt::format("'{}' dalı (WCS): {}", branch.name, text);
}

std::string_view wcs_method_label(std::string_view method_key) {
    for (const MethodLabel& m : method_labels) {
        if (m.key == method_key) return m.label;
    }
    return "Tek Nokta";
}
