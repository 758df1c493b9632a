// The splash card's geometry over the window: a 640 × 400 card scaled down to fit 70 % of the
// window (never enlarged), centred, with two slanted accent stripes, the logo and the version.
#pragma once
#include <array>

struct SplashPoint {
    float x = 0, y = 0;
};
struct SplashRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

struct SplashLayout {
    float scale = 1.0f;
    SplashRect card;
    SplashRect frame;  // the card grown by one point on every side
    std::array<SplashPoint, 4> first_stripe;
    std::array<SplashPoint, 4> second_stripe;
    SplashRect logo;  // empty when there is no logo texture
    SplashPoint version_anchor;
};

inline constexpr float splash_seconds = 4.5f;
inline constexpr const char* splash_version_text = "Version 0.1.0";

// The layout for a screen rectangle of `screen_w` × `screen_h` points at (`screen_x`, `screen_y`)
// and a logo texture of `logo_w` × `logo_h` pixels (0 × 0 when absent).
[[nodiscard]] SplashLayout splash_layout(float screen_x, float screen_y, float screen_w, float screen_h,
                                         float logo_w, float logo_h);
