// What a click on the model does in the current pick mode: add a measuring point, feed one of the
// collecting tools, recognise the surface for the feature wizard, set the work-offset zero, open
// the point editor for a clicked marker, or start and run a grid drag. The system gathers mouse,
// window and camera into a PickingFrame; everything it decides is here.
#pragma once
#include "basics/vec3.h"
#include "picking/cursor_rays.h"
#include "picking/grid_drag.h"

#include <cstddef>
#include <optional>
#include <string>

struct AppStateRes;

// One frame of input as the picking system sees it.
struct PickingFrame {
    bool simulation_open = false;
    bool left_pressed = false;   // the left button went down this frame
    bool left_held = false;
    bool has_gui_context = true; // the primary window has a GUI context
    bool gui_has_pointer = false;
    bool pointer_in_window = true;  // exactly one primary window, the pointer inside it
    // Exactly one main camera, and the ray through the click position (a new click) or the pointer
    // (a drag frame); absent when there is no such camera or the conversion failed.
    std::optional<CameraFrame> camera;
    std::optional<CursorRay> ray;
};

struct PickingOutcome {
    bool clicked = false;                         // a new click reached the ray: write the diagnostic line
    std::optional<std::size_t> open_point_editor;  // the index of the point to open
    bool points_changed = false;                  // the point markers need a rebuild
};

// The frame flow: the simulation window and a mode change end a grid drag, a drag frame follows the
// pointer, and a new press with the ray is dispatched by pick mode.
PickingOutcome picking_frame(AppStateRes& state, const PickingFrame& frame);

// The click dispatch of a new click with its ray and camera.
PickingOutcome dispatch_pick_click(AppStateRes& state, const CursorRay& ray, const CameraFrame& camera);
