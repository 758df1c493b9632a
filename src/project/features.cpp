/*
 * Lists a ring's contact angles and folds an angle for display.
 */
#include "project/features.h"

#include <algorithm>
#include <cmath>

std::vector<float> ring_contact_angles(const CircleFeature& ring) {
    if (ring.custom_angles && !ring.custom_angles->empty()) return *ring.custom_angles;
    // A count of 0 becomes 1, which keeps the division below finite.
    const std::uint64_t count = std::clamp<std::uint64_t>(ring.point_count, 1, kMaxRingPointCount);
    const float step = ring.angle_step.value_or(360.0f / static_cast<float>(count));
    std::vector<float> angles;
    angles.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) angles.push_back(ring.start_angle + static_cast<float>(i) * step);
    return angles;
}

float display_angle_deg(float angle_deg) {
    // fmod keeps the input's sign: -90 stays -90 and becomes 270; 450 gives 90.
    const float reduced = std::fmod(angle_deg, 360.0f);
    return reduced < 0.0f ? reduced + 360.0f : reduced;
}
