#include "sim/sim_systems.h"

#include "app/app_state.h"
#include "sim/playback.h"
#include "sim/simulation.h"

void sim_update(ecs::SystemContext& ctx) {
    Simulation& sim = ctx.resource<Simulation>();
    AppStateRes& state = ctx.resource<AppStateRes>();
    advance_playback(sim, state, ctx.resource<ecs::Time>().delta_seconds, state_collision_test(state));
}
