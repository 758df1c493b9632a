/*
 * Turns the radii and heights of a probe's parts into filled shapes for a small side view. A first
 * pass over the parts finds the largest radius and the height range, from which two independent
 * scales follow, and a second pass maps the parts through them. The text notes for a stylus are
 * made separately and use its plain mm values.
 */
#include "library/probe_preview.h"

#include <fmt/format.h>

#include <algorithm>

std::vector<PreviewShape> build_probe_preview(const std::vector<LibraryCylinder>& cylinders,
                                              const std::vector<LibraryCone>& cones,
                                              const std::optional<StylusBall>& ball, float width, float margin) {
    std::vector<float> heights;
    // Starting at 1 keeps the division for `across` away from zero when the radii are all 0.
    float largest_radius = 1.0f;
    for (const LibraryCylinder& c : cylinders) {
        heights.insert(heights.end(), {c.z1, c.z2});
        largest_radius = std::max(largest_radius, c.radius);
    }
    for (const LibraryCone& c : cones) {
        heights.insert(heights.end(), {c.z1, c.z2});
        largest_radius = std::max({largest_radius, c.radius1, c.radius2});
    }
    if (ball) {
        heights.push_back(ball->z);
        largest_radius = std::max(largest_radius, ball->radius);
    }
    // For an empty list minmax_element returns the end iterator, which must not be dereferenced.
    if (heights.empty()) return {};
    const auto [lowest, highest] = std::minmax_element(heights.begin(), heights.end());
    const float z_max = *highest;
    const float span = std::max(z_max - *lowest, 1.0f);
    // With a width of 200, a margin of 10 and a largest radius of 20 this is (100 - 10) / 20 = 4.5
    // pixels per mm; below, a span of 50 gives (130 - 20) / 50 = 2.2.
    const float across = (width / 2.0f - margin) / largest_radius;
    const float along = (probe_preview_height - 2.0f * margin) / span;
    const float axis = width / 2.0f;
    const auto y = [&](float z) { return margin + (z_max - z) * along; };
    const auto quad = [&](LibraryColor color, float radius_a, float z_a, float radius_b, float z_b) {
        return PreviewQuad{color,
                           {PreviewPoint{axis - radius_a * across, y(z_a)}, PreviewPoint{axis + radius_a * across, y(z_a)},
                            PreviewPoint{axis + radius_b * across, y(z_b)}, PreviewPoint{axis - radius_b * across, y(z_b)}}};
    };

    std::vector<PreviewShape> shapes;
    for (const LibraryCylinder& c : cylinders) {
        // The end faces can come in either order; sorting them makes the corners start at the
        // upper edge.
        const float top = std::max(c.z1, c.z2);
        const float bottom = std::min(c.z1, c.z2);
        shapes.emplace_back(quad(c.color, c.radius, top, c.radius, bottom));
    }
    // Cones keep the order given, because each radius belongs to its own height.
    for (const LibraryCone& c : cones) shapes.emplace_back(quad(c.color, c.radius1, c.z1, c.radius2, c.z2));
    // The radius uses the scale across the axis alone, so the ball stays a circle although the two
    // scales differ.
    if (ball) shapes.emplace_back(PreviewCircle{{axis, y(ball->z)}, ball->radius * across, ball->color});
    return shapes;
}

std::vector<std::string> stylus_preview_notes(const StylusLibraryItem& stylus) {
    std::vector<std::string> notes{fmt::format("Boy: {:.1f} mm", stylus.length),
                                   fmt::format("Çap: Ø{:.1f} mm", stylus.diameter)};
    if (stylus.ball) notes.push_back(fmt::format("Küre: Ø{:.2f} mm", 2.0f * stylus.ball->radius));
    return notes;
}
