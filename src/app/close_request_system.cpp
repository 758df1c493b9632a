#include "app/app_state.h"
#include "app/snapshots.h"
#include "app/systems.h"
#include "i18n/translate.h"
#include "platform/os/dialogs.h"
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
    if (!state.exit_requested) return;
    // The normal way out keeps the settings: whatever changed since the last write is written now,
    // and a failure is put before the user while the window is still there.
    if (auto* saving = ctx.get_resource<SettingsSaving>()) {
        if (!save_settings_now(state, *saving, SettingsSaveCause::Exit, 0.0f)) {
            if (auto* dialogs = ctx.get_resource<os::NativeDialogs>(); dialogs && dialogs->dialogs) {
                dialogs->dialogs->show_error(tr("Ayarlar kaydedilemedi"), tr(state.log.back().text));
            }
        }
    }
    ctx.send_event(ecs::AppExit{true});
}
