#include "app/app_state.h"
#include "app/systems.h"
#include "platform/window/window.h"

void close_request_system(ecs::SystemContext& ctx) {
    // Nothing of the project can be unsaved yet, so a close request ends the program at once.
    if (!ctx.read_events<window::WindowCloseRequested>().empty()) ctx.send_event(ecs::AppExit{true});
}
