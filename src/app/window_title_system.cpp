/*
 * Sends the main window a new title only when the text differs from the last one sent, which is
 * remembered in the system's local storage.
 */
#include "app/app_state.h"
#include "app/snapshots.h"
#include "app/systems.h"
#include "app/window_title.h"
#include "plan/plan_revision.h"
#include "platform/window/window.h"

void update_window_title(ecs::SystemContext& ctx) {
    std::string& shown = ctx.local.get<std::string>();
    const auto primary = ctx.world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
    auto* backend = ctx.get_resource<window::WindowBackend>();
    // Returning before `shown` changes leaves the title pending until both window and backend
    // exist.
    if (!primary || !backend) return;
    const AppStateRes& state = ctx.resource<AppStateRes>();
    std::string title = window_title_text(state, has_unsaved_changes_for_frame(state));
    if (title == shown) return;
    backend->set_title(primary.entity, title);
    shown = std::move(title);
}
