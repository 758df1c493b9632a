// The work-offset zero of the plan panel's GELİŞMİŞ section: arming the pick by click, defining the
// zero by typed values (starting at the model's own zero), clearing it, resetting its rotation, the
// points in its coordinates, and the distance calculation's references. Every change of the zero or
// its rotation is one undo step.
#pragma once
#include "basics/vec3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppStateRes;

// --- The zero
// "WCS Sıfır Belirle" / "Modele tıkla...": arms or disarms the pick; arming switches the pick mode
// to NOKTA.
void toggle_wcs_pick(AppStateRes& state);
// "Elle gir": a zero at the model's origin (0, 0, 0), whose values are then typed; one undo step.
// Nothing when a zero is already set.
void define_wcs_zero_at_model_origin(AppStateRes& state);
// "⟲": no zero (and no armed pick); the rotation stays. One undo step; nothing when none is set.
void clear_wcs_zero(AppStateRes& state);
// "Rotasyonu Sıfırla": the three angles back to 0; the zero stays. One undo step when they were not 0.
void reset_wcs_rotation(AppStateRes& state);

// One line of "Noktalar (WCS koordinatı):": the point, its name as the user knows it ("Nokta 3",
// by its plan number; Turkish) and its work-offset coordinates. In the order of the point list.
struct WcsPointLine {
    std::uint64_t id = 0;
    std::string name;
    Vec3 wcs;
    bool operator==(const WcsPointLine&) const = default;
};
[[nodiscard]] std::vector<WcsPointLine> points_in_wcs(const AppStateRes& state);

// --- References of the distance calculation ("MESAFE HESABI")
struct DistanceReference {
    std::string key;    // the feature's name, or "Point#{id}" for a loose point
    std::string label;  // shown (translated) in the choice boxes
    bool operator==(const DistanceReference&) const = default;
};
// Every feature by name (circles, widths, cylinders, spheres, planes), then every point that no
// feature or branch owns.
[[nodiscard]] std::vector<DistanceReference> distance_references(const AppStateRes& state);
// The distance between the two chosen references; nothing while either resolves to nothing.
[[nodiscard]] std::optional<float> reference_distance(const AppStateRes& state, const std::string& key_a,
                                                      const std::string& key_b);
