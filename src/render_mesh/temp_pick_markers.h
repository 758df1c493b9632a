// Small marks at the clicks a multi-click tool has collected so far and at the previewed grid
// points; rebuilt when their number changes and every frame of a grid drag. Each mark keeps the
// same size on screen at every zoom, so a click on the wall of a small hole stays a mark on the
// wall instead of a ball sized after the whole model filling the hole.
#pragma once
#include "basics/vec3.h"
#include "platform/ecs/app.h"
#include "platform/render/material.h"

struct AppStateRes;

struct TempPickMarker {};

// The radius of a mark in points of the window.
inline constexpr float temp_pick_marker_points = 5.0f;

// The world radius of a mark at `at`: temp_pick_marker_points of a window `window_height` points
// high, at the mark's depth in the view (the pivot's depth in the orthographic view).
[[nodiscard]] float temp_pick_marker_radius(const AppStateRes& state, const Vec3& at, float window_height);
// The marks' look: a saturated pink, unlit, that neither the model colours nor the backgrounds use.
[[nodiscard]] render::StandardMaterial temp_pick_marker_material();

void update_temp_pick_markers(ecs::SystemContext& ctx);
