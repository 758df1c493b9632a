// The GUI frame pass: draws the whole main window every frame in one fixed order.
#pragma once
#include "platform/ecs/app.h"

struct AppStateRes;
struct MeshHandles;
struct AppIconTexture;
struct Simulation;
namespace os {
struct Dialogs;
}
namespace window {
struct Keyboard;
}

// What the pass works on, borrowed for one frame.
struct ShellResources {
    AppStateRes& state;
    MeshHandles& handles;
    AppIconTexture& icon;
    os::Dialogs& dialogs;
    Simulation* simulation = nullptr;  // the playback the simulation window steers; no window without it
    const window::Keyboard* keyboard = nullptr;  // the frame's keys; no shortcuts without it
};

void ui_system(ecs::SystemContext& ctx);
// The pass itself, on the current GUI context; without one only the state's repairs run.
void ui_frame_pass(ShellResources& shell, float delta_seconds, bool has_gui);
