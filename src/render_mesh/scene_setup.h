// The viewport's fixed furniture, made once at start-up: the main camera, the ambient light, the
// shadow-casting key light and two fill lights, and the look of the immediate-mode lines.
#pragma once
#include "platform/ecs/app.h"
#include "platform/render/gizmos.h"
#include "platform/render/lights.h"

// Queues the camera (MainCamera, at (200, −250, 150) looking at the origin, perspective π/4,
// FXAA), the key light (KeyLight, 9000 lx, shadows) and the fill lights (2500 and 1500 lx), and sets
// the ambient light and the shadow-map resolution.
void spawn_camera_and_lights(ecs::Commands& commands, render::AmbientLight& ambient,
                             render::DirectionalLightShadowMap& shadow_map);
// The default line group: 2.5 px wide, drawn in front of all scene geometry.
void configure_dimension_gizmos(render::GizmoConfigStore& store);
