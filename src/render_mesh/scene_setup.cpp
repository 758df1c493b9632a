/*
 * Queues the camera and three directional lights as entities and writes the ambient light,
 * shadow-map size and line settings straight into the objects passed in. The lights are aimed at
 * the origin with +Z up, and their cascades are only starting values for the key light, since
 * update_view_quality replaces those later.
 */
#include "render_mesh/scene_setup.h"

#include "platform/render/camera.h"
#include "platform/render/scene.h"
#include "render_mesh/markers.h"

namespace {

constexpr render::Vec3 origin{0.0f, 0.0f, 0.0f};
constexpr render::Vec3 up{0.0f, 0.0f, 1.0f};

render::DirectionalLight directional(render::Color color, float illuminance, bool shadows) {
    render::DirectionalLight light;
    light.color = color;
    light.illuminance = illuminance;
    light.shadows_enabled = shadows;
    light.shadow_depth_bias = 0.02f;
    light.shadow_normal_bias = 1.8f;
    return light;
}

render::CascadeShadowConfig startup_cascades() {
    render::CascadeShadowConfigBuilder builder;
    builder.num_cascades = 4;
    builder.minimum_distance = 0.1f;
    builder.maximum_distance = 1000.0f;
    builder.first_cascade_far_bound = 5.0f;
    builder.overlap_proportion = 0.2f;
    return builder.build();
}

} // namespace

// Run it once: update_view_quality works only while a single MainCamera exists, so a second camera
// with that marker would stop it.
void spawn_camera_and_lights(ecs::Commands& commands, render::AmbientLight& ambient,
                             render::DirectionalLightShadowMap& shadow_map) {
    commands.spawn(MainCamera{}, render::Camera3d{}, render::Projection{render::PerspectiveProjection{}},
                   render::Transform::looking_at({200.0f, -250.0f, 150.0f}, origin, up), render::Fxaa{});
    shadow_map.size = 4096;
    ambient.color = {0.92f, 0.93f, 0.96f, 1.0f};
    ambient.brightness = 1.1f;
    // KeyLight is the marker by which update_view_quality finds the light whose cascades it
    // resizes; the fill lights go without it and keep theirs.
    commands.spawn(KeyLight{}, directional({1.0f, 0.99f, 0.97f, 1.0f}, 9000.0f, true),
                   render::Transform::looking_at({2.0f, -2.5f, 4.0f}, origin, up), startup_cascades());
    commands.spawn(directional({0.85f, 0.88f, 0.95f, 1.0f}, 2500.0f, false),
                   render::Transform::looking_at({-3.0f, 2.0f, -1.5f}, origin, up), startup_cascades());
    commands.spawn(directional({0.9f, 0.93f, 1.0f, 1.0f}, 1500.0f, false),
                   render::Transform::looking_at({-0.5f, 4.0f, 1.5f}, origin, up), startup_cascades());
}

void configure_dimension_gizmos(render::GizmoConfigStore& store) {
    store.default_group.line_width = 2.5f;
    // The negative bias pulls the lines towards the viewer in the depth test.
    store.default_group.depth_bias = -1.0f;
}
