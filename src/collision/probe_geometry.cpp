/*
 * Shapes the probe for the collision test: a sensor's cylinders and cones become a stack of body
 * segments, raw stylus settings become usable sizes, and an optional frame axis becomes a unit
 * vector. The body profile is built by finding the lowest end among the parts, measuring each part
 * from it and sorting by centre height. Nothing is kept between calls.
 */
#include "collision/probe_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::array<float, 3> default_grey{0.72f, 0.72f, 0.78f};

ProbeBodySegment segment_between(float lower, float lower_radius, float upper, float upper_radius, float z_min,
                                 std::array<float, 3> color) {
    // The centre uses the clamped height, so a flat part with both ends at 5 and z_min 0 gets
    // height 0.01 and centre 5.005.
    const float height = std::max(upper - lower, 0.01f);
    return {lower_radius, upper_radius, height, lower - z_min + height / 2.0f, color};
}

// Insertion sort by centre height: stable, and a NaN height (never less, never greater) simply
// stays where it is instead of breaking the order's rules.
void sort_by_centre_height(std::vector<ProbeBodySegment>& segments) {
    for (std::size_t i = 1; i < segments.size(); ++i) {
        for (std::size_t j = i; j > 0 && segments[j].centre_height < segments[j - 1].centre_height; --j) {
            std::swap(segments[j], segments[j - 1]);
        }
    }
}

}  // namespace

std::vector<ProbeBodySegment> default_probe_body() {
    // The cylinders stack without gaps, 0 to 20, 20 to 120 and 120 to 144, hence the centres 10,
    // 70 and 132.
    return {{7.0f, 7.0f, 20.0f, 10.0f, default_grey},
            {31.5f, 31.5f, 100.0f, 70.0f, default_grey},
            {14.0f, 14.0f, 24.0f, 132.0f, default_grey}};
}

std::vector<ProbeBodySegment> probe_body_profile(std::span<const SensorCylinder> cylinders,
                                                 std::span<const SensorCone> cones) {
    if (cylinders.empty() && cones.empty()) {
        return default_probe_body();
    }
    float z_min = std::numeric_limits<float>::quiet_NaN();
    for (const SensorCylinder& c : cylinders) z_min = min_keep_number(min_keep_number(z_min, c.z1), c.z2);
    for (const SensorCone& c : cones) z_min = min_keep_number(min_keep_number(z_min, c.z1), c.z2);

    std::vector<ProbeBodySegment> segments;
    for (const SensorCylinder& c : cylinders) {
        segments.push_back(segment_between(std::min(c.z1, c.z2), c.radius, std::max(c.z1, c.z2), c.radius, z_min, c.color));
    }
    for (const SensorCone& c : cones) {
        // Each radius travels with its own end, so a cone given upside down still has its
        // bottom_radius nearer the stylus.
        segments.push_back(c.z2 < c.z1 ? segment_between(c.z2, c.radius2, c.z1, c.radius1, z_min, c.color)
                                       : segment_between(c.z1, c.radius1, c.z2, c.radius2, z_min, c.color));
    }
    sort_by_centre_height(segments);
    return segments;
}

float StylusSize::shank_sphere_radius() const {
    // A ball radius of 1.5 and a shank radius of 2.5 give min(2.5, 0.825) = 0.825.
    const float smaller = std::isnan(shank_radius) ? 0.55f * ball_radius : min_keep_number(shank_radius, 0.55f * ball_radius);
    return max_keep_number(smaller, 0.05f);
}

StylusSize stylus_size(float ball_radius, float stylus_length, float stylus_diameter) {
    return {ball_radius > 0.01f ? ball_radius : 1.5f, stylus_length > 0.1f ? stylus_length : 50.0f,
            stylus_diameter > 0.1f ? stylus_diameter / 2.0f : 2.5f};
}

Vec3 unit_tool_axis(std::optional<Vec3> frame_axis) {
    if (frame_axis) {
        const Vec3 axis = normalized_or_zero(*frame_axis);
        // A zero vector from the normalisation fails this test and falls through to +Z.
        if (dot(axis, axis) > 1e-8f) {
            return axis;
        }
    }
    return {0.0f, 0.0f, 1.0f};
}
