// Pixel probes of the program's screenshots: the colour at a pixel, the screen spot of a model
// point through the main camera, and how many pixels around it look as wanted.
#pragma once
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/scene.h"
#include "render_mesh/markers.h"
#include "tests/screen/program_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

inline Rgb pixel(const render::Image& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

inline std::pair<int, int> on_screen(Program& program, const Vec3& p) {
    ecs::World& world = program.app.world();
    const auto camera = world.single<MainCamera, render::Transform, render::Projection>();
    const auto screen = render::world_to_viewport(*world.get<render::Projection>(camera.entity),
                                                  *world.get<render::Transform>(camera.entity), {1280.0f, 800.0f}, {p.x, p.y, p.z});
    EXPECT_TRUE(screen.has_value());
    if (!screen) return {0, 0};
    return {static_cast<int>(screen->x), static_cast<int>(screen->y)};
}

// How many pixels within `radius` of the world point's spot satisfy `wanted`.
inline int count_near(Program& program, const render::Image& image, const Vec3& p, int radius, const std::function<bool(Rgb)>& wanted) {
    const auto [cx, cy] = on_screen(program, p);
    int n = 0;
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && wanted(pixel(image, x, y))) ++n;
        }
    }
    return n;
}

// The colours around the spot, for the failure message.
inline std::string around(Program& program, const render::Image& image, const Vec3& p) {
    const auto [cx, cy] = on_screen(program, p);
    std::ostringstream out;
    out << "at " << cx << "," << cy << ":";
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) out << " " << pixel(image, std::clamp(cx + dx, 0, image.width - 1), std::clamp(cy + dy, 0, image.height - 1));
    }
    return out.str();
}
