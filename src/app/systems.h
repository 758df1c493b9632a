// The program's systems that the application builder registers.
#pragma once
#include "app/settings_saving.h"
#include "platform/ecs/app.h"

struct AppStateRes;

// Start-up: settings into the state, language, machine library, scene furniture.
void setup(ecs::SystemContext& ctx);
// Keeps settings.json in step with the state: a change once it has settled, and at once on left
// Ctrl+S (which says so). Does nothing without the SettingsSaving resource.
void save_settings_system(ecs::SystemContext& ctx);
// Writes the state's settings when `cause` calls for it and logs a failure as an error (and the
// shortcut's success). False when a write failed.
bool save_settings_now(AppStateRes& state, SettingsSaving& saving, SettingsSaveCause cause, float delta_seconds);
// Saves manual and automatic screenshots of the main window.
void screenshot_system(ecs::SystemContext& ctx);
// Gives the main window and its taskbar entry the program's icon, once.
void set_window_icon(ecs::SystemContext& ctx);
// Keeps the main window's title on the open project and its unsaved mark.
void update_window_title(ecs::SystemContext& ctx);
// Handles the window's close requests.
void close_request_system(ecs::SystemContext& ctx);
