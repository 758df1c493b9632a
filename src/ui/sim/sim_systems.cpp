/*
 * Advances the playback each frame and shows its collisions as a red tint on the model. sim_update
 * runs earlier in the chain, so the flash is judged on the state just advanced.
 */
#include "ui/sim/sim_systems.h"

#include "app/app_state.h"
#include "platform/render/material.h"
#include "render_mesh/mesh_handles.h"
#include "sim/playback.h"
#include "sim/simulation.h"

namespace {

// The tint takes the model's own alpha, so a see-through model stays see-through while it flashes.
render::Color collision_tint(float alpha) { return {0.95f, 0.12f, 0.12f, alpha}; }

} // namespace

void sim_update(ecs::SystemContext& ctx) {
    Simulation& sim = ctx.resource<Simulation>();
    AppStateRes& state = ctx.resource<AppStateRes>();
    advance_playback(sim, state, ctx.resource<ecs::Time>().delta_seconds, state_collision_test(state));
}

void update_collision_flash(ecs::SystemContext& ctx) {
    MeshHandles& handles = ctx.resource<MeshHandles>();
    if (!handles.model_material || !handles.model_base_color) return;
    const bool due = collision_flash_due(ctx.resource<Simulation>());
    // flash_shown remembers the last tint, so the material is fetched for change only when the
    // flash starts or ends, not on every frame between.
    if (due == handles.flash_shown) return;
    if (auto* material = ctx.resource<ecs::Assets<render::StandardMaterial>>().get_mut(*handles.model_material)) {
        material->base_color = due ? collision_tint(handles.model_base_color->a) : *handles.model_base_color;
    }
    handles.flash_shown = due;
}
