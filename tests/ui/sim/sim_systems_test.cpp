#include "ui/sim/sim_systems.h"

#include "app/app_state.h"
#include "sim/simulation.h"

#include <gtest/gtest.h>

// The system plays the resource with the frame's time: a fixed 0.25 s frame moves a 1 s approach
// a quarter of the way, and a path without a model never collides.
TEST(SimUpdateSystem, AdvancesThePlaybackByTheFrameTime) {
    ecs::App app;
    app.insert_resource(AppStateRes{});
    Simulation sim;
    sim.steps = {{std::nullopt, std::nullopt, "", {0, 0, 0}, SimStepKind::Approach}};
    sim.position = {0, 0, 40};
    sim.state = SimState::Playing;
    app.insert_resource(std::move(sim));
    app.add_system(ecs::Stage::First, "fixed_frame_time",
                   [](ecs::SystemContext& ctx) { ctx.resource<ecs::Time>().delta_seconds = 0.25f; });
    app.add_system(ecs::Stage::Update, "sim_update", sim_update);

    app.update();
    const Simulation& played = app.world().resource<Simulation>();
    EXPECT_FLOAT_EQ(played.progress, 0.25f);
    EXPECT_FLOAT_EQ(played.position.z, 30.0f);
    for (int i = 0; i < 4; ++i) app.update();
    EXPECT_EQ(played.state, SimState::Finished);
    EXPECT_EQ(played.collision_count, 0u);
    EXPECT_EQ(app.world().resource<AppStateRes>().log.back().text, "Simülasyon tamamlandı.");
}
