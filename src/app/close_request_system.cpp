#include "app/app_state.h"
#include "app/snapshots.h"
#include "app/systems.h"
#include "platform/window/window.h"

void close_request_system(ecs::SystemContext& ctx) {
    auto& state = ctx.resource<AppStateRes>();
    // Several requests in one frame are one decision.
    if (!ctx.read_events<window::WindowCloseRequested>().empty()) {
        if (has_unsaved_changes(state)) {
            state.show_unsaved_prompt = true;
            state.unsaved_prompt_tool.reset();
        } else {
            state.exit_requested = true;
        }
    }
    if (state.exit_requested) ctx.send_event(ecs::AppExit{true});
}
