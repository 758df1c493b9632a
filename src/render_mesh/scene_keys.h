// Change keys of the scene rebuild systems: a setting scaled to the resolution at which a change
// shows, as a 32-bit integer.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

// value × scale (computed in f32) truncated towards zero; NaN gives 0 and values beyond the i32
// range give its nearest end.
[[nodiscard]] inline std::int32_t scaled_key(float value, float scale) {
    const float scaled = value * scale;
    if (std::isnan(scaled)) return 0;
    if (scaled >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (scaled <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}
