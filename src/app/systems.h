// The program's systems that the application builder registers.
#pragma once
#include "platform/ecs/app.h"

// Start-up: settings into the state, language, machine library, scene furniture.
void setup(ecs::SystemContext& ctx);
// Writes settings.json when left Ctrl+S is pressed.
void save_settings_system(ecs::SystemContext& ctx);
// Saves manual and automatic screenshots of the main window.
void screenshot_system(ecs::SystemContext& ctx);
// Gives the main window and its taskbar entry the program's icon, once.
void set_window_icon(ecs::SystemContext& ctx);
// Handles the window's close requests.
void close_request_system(ecs::SystemContext& ctx);
