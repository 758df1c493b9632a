/*
 * Runs close_request_system in a small app and checks both outcomes of a close request: an exit
 * that is announced again on each update, or the unsaved-changes prompt. set_up registers the
 * events and resources the system needs, and a second system adds up the exit events in ExitCount.
 */
#include "app/app_state.h"
#include "app/snapshots.h"
#include "app/systems.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

namespace {

struct ExitCount {
    int sent = 0;
};

void set_up(ecs::App& app) {
    app.add_event<window::WindowCloseRequested>();
    app.insert_resource(AppStateRes{});
    app.insert_resource(ExitCount{});
    app.add_system(ecs::Stage::Update, "close_request_system", close_request_system);
    // Named to run after close_request_system, so an exit sent in an update is counted in that
    // same update.
    app.add_system(ecs::Stage::Update, "count_exits", [](ecs::SystemContext& ctx) {
        ctx.resource<ExitCount>().sent += static_cast<int>(ctx.read_events<ecs::AppExit>().size());
    }, {"close_request_system"});
}

void request_close(ecs::App& app, int times) {
    auto& events = app.world().resource<ecs::Events<window::WindowCloseRequested>>();
    for (int i = 0; i < times; ++i) events.send({});
}

} // namespace

TEST(CloseRequestSystem, EmptyProjectExitsAndKeepsSendingTheExitEvent) {
    ecs::App app;
    set_up(app);
    app.world().resource<AppStateRes>().generated_code = "G0";
    request_close(app, 2);  // two requests, one decision
    app.update();
    EXPECT_TRUE(app.world().resource<AppStateRes>().exit_requested);
    app.update();
    app.update();
    EXPECT_EQ(app.world().resource<ExitCount>().sent, 3);
}

TEST(CloseRequestSystem, ChangedProjectRaisesThePromptInstead) {
    ecs::App app;
    set_up(app);
    auto& state = app.world().resource<AppStateRes>();
    state.points.push_back(ProbePoint{});
    request_close(app, 1);
    app.update();
    EXPECT_TRUE(state.show_unsaved_prompt);
    EXPECT_FALSE(state.exit_requested);
    EXPECT_EQ(app.world().resource<ExitCount>().sent, 0);

    // Storing the digest of the current state marks the project as saved, so the same request now
    // leads to an exit.
    state.saved_project_digest = state_project_digest(state);
    request_close(app, 1);
    app.update();
    EXPECT_TRUE(state.exit_requested);
}
