// Measuring aids drawn over the 3D view every frame as immediate-mode lines with small GUI labels:
// the distance between the two picks of the distance tool, the axes of the measuring frame of the
// selection, and the loaded DXF reference drawing. They only read the state.
#pragma once
#include "basics/vec3.h"
#include "platform/ecs/app.h"
#include "platform/render/gizmos.h"
#include "platform/render/math.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct AppStateRes;

// A label at a screen position (logical pixels, its top-left corner).
struct OverlayLabel {
    std::string id;    // GUI area id
    std::string text;  // shown as it stands (numbers and axis names need no translation)
    render::Vec2 top_left;
    std::array<std::uint8_t, 4> color{};
    bool framed = false;  // the dimension's light box with a blue outline
};

// The screen position of a world point, or nothing (behind the camera, no single camera).
using ScreenProjection = std::function<std::optional<render::Vec2>(const Vec3&)>;

inline constexpr render::Color dimension_color{0.05f, 0.42f, 0.85f, 1.0f};
inline constexpr render::Color dxf_color{0.95f, 0.45f, 0.05f, 1.0f};

// The two picks with arrows from their midpoint and the distance label at the midpoint.
void draw_dimension(const AppStateRes& state, render::Gizmos& gizmos, const ScreenProjection& project,
                    std::vector<OverlayLabel>& labels);
// X', Y' and Z' of the selection's measuring frame, faded while frame_mode is "none".
void draw_frame_axes(const AppStateRes& state, render::Gizmos& gizmos, const ScreenProjection& project,
                     std::vector<OverlayLabel>& labels);
// The drawing's segments, and a cross at every circle centre and single point, moved by dxf_offset.
void draw_dxf(const AppStateRes& state, render::Gizmos& gizmos);

// The systems: each draws into the frame's line drawing and shows its labels over the viewport.
void dimension_overlay(ecs::SystemContext& ctx);
void frame_axes_overlay(ecs::SystemContext& ctx);
void dxf_overlay(ecs::SystemContext& ctx);
