// The vector icons rasterised from the triangles they put in a draw list: each icon draws a shape
// of its own, in its own colours, whatever the theme.
#include "platform/gui/gui_test_harness.h"
#include "ui/shell/icons.h"
#include "ui/shell/theme.h"
#include "ui/viewport/nav_toolbar.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int side = 64;  // canvas in points, one pixel per point
constexpr float centre = side / 2.0f;

struct Rgb {
    int r = 255, g = 255, b = 255;
    bool operator==(const Rgb&) const = default;
};

using Canvas = std::array<Rgb, side * side>;

float edge(ImVec2 a, ImVec2 b, float x, float y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); }

// Fills the pixels whose centres lie in each triangle, blending its colour over white in order.
Canvas rasterise(const ImDrawList& list, int first_index, ImVec2 origin) {
    Canvas canvas{};
    for (int i = first_index; i + 2 < list.IdxBuffer.Size; i += 3) {
        const ImDrawVert& v0 = list.VtxBuffer[list.IdxBuffer[i]];
        const ImDrawVert& v1 = list.VtxBuffer[list.IdxBuffer[i + 1]];
        const ImDrawVert& v2 = list.VtxBuffer[list.IdxBuffer[i + 2]];
        const ImVec2 a{v0.pos.x - origin.x, v0.pos.y - origin.y}, b{v1.pos.x - origin.x, v1.pos.y - origin.y},
            c{v2.pos.x - origin.x, v2.pos.y - origin.y};
        const float area = edge(a, b, c.x, c.y);
        if (std::abs(area) < 1e-6f) continue;
        const ImVec4 colour = ImGui::ColorConvertU32ToFloat4(v0.col);
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(side - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(side - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float w0 = edge(b, c, px, py) / area, w1 = edge(c, a, px, py) / area, w2 = edge(a, b, px, py) / area;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                Rgb& p = canvas[static_cast<std::size_t>(y * side + x)];
                const auto mix = [&](int under, float over) {
                    return static_cast<int>(std::lround(under + (over * 255.0f - under) * colour.w));
                };
                p = {mix(p.r, colour.x), mix(p.g, colour.y), mix(p.b, colour.z)};
            }
        }
    }
    return canvas;
}

// Paints with `paint` at the canvas centre, anti-aliasing off (whole triangles, flat colours), in
// the theme named `theme`.
Canvas painted(gui::GuiTestHarness& harness, const std::function<void(ImDrawList&, ImVec2)>& paint, const char* theme = "") {
    Canvas canvas{};
    harness.frame([&] {
        std::string applied;
        apply_theme_if_changed(theme, applied);
        ImGui::Begin("icons");
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImDrawListFlags flags = list.Flags;
        list.Flags &= ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedLinesUseTex | ImDrawListFlags_AntiAliasedFill);
        const int first = list.IdxBuffer.Size;
        const ImVec2 origin{100, 100};
        paint(list, {origin.x + centre, origin.y + centre});
        canvas = rasterise(list, first, origin);
        list.Flags = flags;
        ImGui::End();
    });
    return canvas;
}

int ink(const Canvas& c) {
    return static_cast<int>(std::count_if(c.begin(), c.end(), [](const Rgb& p) { return p != Rgb{}; }));
}
int pixels_of(const Canvas& c, Rgb colour) { return static_cast<int>(std::count(c.begin(), c.end(), colour)); }
// Pixels in which two pictures differ by more than a shade.
int differing(const Canvas& a, const Canvas& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        n += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 30 ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(Icons, EachToolIconDrawsItsOwnShapeInItsColoursInEveryTheme) {
    gui::GuiTestHarness harness;
    std::vector<Canvas> icons;
    for (std::uint8_t code = 0; code < 20; ++code) {
        const auto paint = [code](ImDrawList& list, ImVec2 at) { paint_icon(list, code, at.x, at.y, 24.0f); };
        icons.push_back(painted(harness, paint, "Windows"));
        EXPECT_GT(ink(icons.back()), 150) << "icon " << int(code);
        EXPECT_EQ(differing(icons.back(), painted(harness, paint, "Dracula")), 0) << "icon " << int(code) << " follows the theme";
    }
    for (std::size_t i = 0; i < icons.size(); ++i) {
        for (std::size_t j = i + 1; j < icons.size(); ++j) {
            // Two different pictures, not the same one (the measuring icons share their slab).
            EXPECT_GT(differing(icons[i], icons[j]), 40) << "icons " << i << " and " << j;
        }
    }
    struct Colours {
        std::uint8_t code;
        std::vector<Rgb> shown;
    };
    const Colours colours[] = {
        {0, {{46, 123, 214}}},                                     // the blue turning arrow
        {9, {{32, 170, 160}, {255, 255, 255}}},                   // teal path, white waypoints
        {10, {{247, 200, 99}, {46, 123, 214}}},                   // folder flap, blue arrow
        {11, {{46, 123, 214}}},                                   // the floppy's body
        {14, {{128, 134, 145}, {46, 123, 214}}},                  // gear and its hub
        {17, {{220, 60, 60}, {50, 165, 75}, {46, 123, 214}}},     // the three axes
        {18, {{91, 98, 108}, {240, 138, 36}}},                    // camera body and flash
        {19, {{52, 168, 83}, {245, 186, 60}, {222, 56, 56}}},     // the report's bars
    };
    for (const Colours& c : colours) {
        for (const Rgb& colour : c.shown) {
            EXPECT_GT(pixels_of(icons[c.code], colour), 3)
                << "icon " << int(c.code) << " lacks (" << colour.r << ", " << colour.g << ", " << colour.b << ")";
        }
    }
}

TEST(Icons, NavigationIconsAreDistinctShapesInTheColourGiven) {
    gui::GuiTestHarness harness;
    const Rgb ink_colour{60, 66, 78};
    std::vector<Canvas> icons;
    for (int icon = 0; icon < 9; ++icon) {
        icons.push_back(painted(harness, [icon](ImDrawList& list, ImVec2 at) {
            paint_nav_icon(&list, at, icon, IM_COL32(60, 66, 78, 255));
        }));
        const Canvas& c = icons.back();
        EXPECT_GT(ink(c), 30) << "icon " << icon;
        EXPECT_EQ(pixels_of(c, ink_colour), ink(c)) << "icon " << icon << " has another colour";
    }
    for (std::size_t i = 0; i < icons.size(); ++i) {
        for (std::size_t j = i + 1; j < icons.size(); ++j) {
            EXPECT_GT(differing(icons[i], icons[j]), 5) << "icons " << i << " and " << j;  // zoom in and out: a bar apart
        }
    }
}
