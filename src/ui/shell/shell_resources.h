// What the GUI frame pass works on, borrowed for one frame; the parts of the shell that draw from it
// take it whole.
#pragma once

struct AppStateRes;
struct MeshHandles;
struct AppIconTexture;
struct Simulation;
struct GifRecorder;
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
    GifRecorder* recorder = nullptr;             // GIF recording; no GIF controls without it
};
