// The toolbar's file commands: open a CAD model, open a project, save and save as. They run
// synchronously inside the frame pass and report through the message log.
#pragma once

struct AppStateRes;
struct MeshHandles;
namespace os {
struct Dialogs;
}

void open_model_command(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs);
void open_project_command(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs);
// Saves over the project's file, or asks for one when there is none.
void save_command(AppStateRes& state, os::Dialogs& dialogs);
void save_as_command(AppStateRes& state, os::Dialogs& dialogs);

// The camera after a model is put in place: 1.8 × its largest extent (NaN extents skipped), yaw
// −45°, pitch 22°, set at once; the pan offset stays.
void frame_camera_on_model(AppStateRes& state);
