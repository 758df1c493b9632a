// Clearing the project-dependent state before a new model or project is put in place.
#pragma once

struct AppStateRes;

// Empties the plan (points, features but widths, branches, operations, order, undo history),
// forgets generated code and the project path, closes the plan's windows and resets the tools'
// working state. Keeps widths, params, the model path and name, saved code, runs, tolerances and
// the saved digest, as the open commands rely on.
void clear_project_state(AppStateRes& state);
