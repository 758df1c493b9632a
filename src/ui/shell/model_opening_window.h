// The window shown while a model loads in the import worker: the file, the time taken against the
// time limit, and a cancel button. The frames go on meanwhile; the window is modal, so nothing else
// can be clicked until the load ends.
#pragma once

struct AppStateRes;
struct MeshHandles;

void draw_model_opening_window(AppStateRes& state, MeshHandles& handles);
