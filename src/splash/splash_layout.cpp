#include "splash/splash_layout.h"

#include <algorithm>

SplashLayout splash_layout(float screen_x, float screen_y, float screen_w, float screen_h, float logo_w, float logo_h) {
    SplashLayout layout;
    const float s = std::min({0.7f * screen_w / 640.0f, 0.7f * screen_h / 400.0f, 1.0f});
    const float w = 640.0f * s;
    const float h = 400.0f * s;
    const float left = screen_x + (screen_w - w) * 0.5f;
    const float top = screen_y + (screen_h - h) * 0.5f;
    layout.scale = s;
    layout.card = {left, top, left + w, top + h};
    layout.frame = {left - 1.0f, top - 1.0f, left + w + 1.0f, top + h + 1.0f};

    const auto stripe = [&](float x0, float x1, float bottom, float slant) {
        return std::array<SplashPoint, 4>{SplashPoint{left + x0 * w, top + bottom * h}, SplashPoint{left + x1 * w, top + bottom * h},
                                          SplashPoint{left + (x1 + slant) * w, top}, SplashPoint{left + (x0 + slant) * w, top}};
    };
    layout.first_stripe = stripe(0.69f, 0.742f, 0.955f, 0.25785f * h / w);
    layout.second_stripe = stripe(0.8f, 0.852f, 0.905f, 0.24435f * h / w);

    if (logo_w > 0.0f && logo_h > 0.0f) {
        const float k = std::min(0.56f * w, 2.0f * logo_w) / std::max(logo_w, 1.0f);
        const float lw = logo_w * k;
        const float lh = logo_h * k;
        const float lx = left + 0.068f * w;
        const float cy = top + 0.47f * h;
        layout.logo = {lx, cy - lh * 0.5f, lx + lw, cy + lh * 0.5f};
    }
    layout.version_anchor = {left + 0.055f * w, top + 0.86f * h};
    return layout;
}
