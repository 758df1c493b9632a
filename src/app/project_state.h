// Clearing the project-dependent state before a new model or project is put in place.
#pragma once

struct AppStateRes;

// Empties the plan (points, every feature kind, branches, operations, order, saved NC edit, runs,
// tolerances, undo history), forgets generated code and the project path, closes the plan's
// windows and resets the tools' working state. Keeps the probing parameters, the model path and
// name and the saved digest, which the open commands set or rely on.
void clear_project_state(AppStateRes& state);
