// The program's systems that the application builder registers.
#pragma once
#include "platform/ecs/app.h"

// Saves manual and automatic screenshots of the main window.
void screenshot_system(ecs::SystemContext& ctx);
// Gives the main window and its taskbar entry the program's icon, once.
void set_window_icon(ecs::SystemContext& ctx);
// Handles the window's close requests.
void close_request_system(ecs::SystemContext& ctx);
