/*
 * Turns the builder's distances into the far bounds of the shadow cascades.
 */
#include "platform/render/lights.h"

#include <algorithm>
#include <cmath>

namespace render {

CascadeShadowConfig CascadeShadowConfigBuilder::build() const {
    CascadeShadowConfig config;
    config.overlap_proportion = overlap_proportion;
    config.minimum_distance = minimum_distance;
    const int count = std::max(num_cascades, 1);
    // A single cascade would make the exponent below divide by zero.
    if (count == 1) {
        config.bounds = {maximum_distance};
        return config;
    }
    const float first = std::min(first_cascade_far_bound, maximum_distance);
    // Four cascades from 5 to 1000 give a ratio of about 5.85, hence bounds near 5, 29, 171 and
    // 1000.
    const float base = std::pow(maximum_distance / first, 1.0f / static_cast<float>(count - 1));
    for (int i = 0; i < count; ++i) config.bounds.push_back(first * std::pow(base, static_cast<float>(i)));
    config.bounds.back() = maximum_distance;
    return config;
}

} // namespace render
