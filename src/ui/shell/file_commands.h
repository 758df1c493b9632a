// The toolbar's file commands: open a CAD model, open a project, save and save as. They run inside
// the frame pass and report through the message log. A STEP or IGES model loads in the import
// worker process: the open starts it and later frames poll it (poll_model_opening) while a window
// with a cancel button waits, and asks at the time limit whether to wait longer; nothing in the
// plan or the view changes before the outcome is in.
#pragma once
#include "basics/result.h"
#include "loader/model_load_job.h"
#include "project/saved_project.h"

#include <filesystem>
#include <memory>
#include <optional>

struct AppStateRes;
struct MeshHandles;
namespace os {
struct Dialogs;
}

// A model opening whose load is under way; a project's opening holds the project read from its file.
struct ModelOpening {
    std::unique_ptr<ModelLoadJob> job;
    std::optional<SavedProject> project;
    std::filesystem::path project_path;
    bool cancelled = false;
    bool keeps_plan = false;  // a located model put under the plan as it stands
};

// Both open commands first ask, with the exit's unsaved-changes prompt, when the plan has unsaved
// changes; only one opening runs at a time.
void open_model_command(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs);
void open_project_command(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs);
// Asks for the project's model file when it was not found and puts it under the plan without
// touching the plan: at once when the file's digest is the one the project stored, after a yes
// when it differs (or the project stored none).
void locate_model_command(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs);
// Finishes the opening under way once its load is done; does nothing while it still runs.
void poll_model_opening(AppStateRes& state, MeshHandles& handles);
// Stops the load under way: a model opening logs the cancel as its refusal, a project opening ends
// without changing anything.
void cancel_model_opening(AppStateRes& state, MeshHandles& handles);
// The answer "wait" when the load under way reached its time limit; the answer "no" is the cancel.
void keep_waiting_for_model_opening(AppStateRes& state);
// Saves over the project's file, or asks for one when there is none.
void save_command(AppStateRes& state, os::Dialogs& dialogs);
void save_as_command(AppStateRes& state, os::Dialogs& dialogs);

// The camera after a model is put in place: yaw −45°, pitch 22°, set at once, the pivot back on
// the model's centre and the model framed in the free viewport (frame_model_view).
void frame_camera_on_model(AppStateRes& state);
