// What lies under the pointer: the hovered surface (the hover highlight), the surface an ORBIT click
// selects, the readout point of the coordinate tool and the primitive recognised in OTO-TANI. The
// hover system gathers mouse, window and camera into a HoverFrame; everything it decides is here.
#pragma once
#include "basics/vec3.h"
#include "picking/cursor_rays.h"

#include <optional>

struct AppStateRes;

// A position in the window in logical pixels.
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const ScreenPoint&) const = default;
};

struct MouseButtons {
    bool left_pressed = false;   // went down this frame
    bool left_released = false;  // went up this frame
    bool left_held = false;
    bool right_held = false;
    bool middle_held = false;
};

// One frame of input as the hover system sees it.
struct HoverFrame {
    bool simulation_open = false;
    bool has_gui_context = true;     // the primary window has a GUI context
    bool single_window = true;       // exactly one primary window
    std::optional<ScreenPoint> pointer;  // logical position, when the pointer is inside the window
    bool gui_has_pointer = false;        // over a GUI area, or a widget is using the pointer
    bool pointer_over_gui_area = false;  // the area test alone
    MouseButtons buttons;
    std::optional<CameraFrame> camera;  // exactly one main camera
    std::optional<CursorRay> ray;       // through the pointer; absent when the conversion failed
};

// The hover system's own memory: where the left button last went down over the model, and how
// many frames the pointer has stayed where it is.
struct HoverMemory {
    std::optional<ScreenPoint> press;
    std::optional<ScreenPoint> last_pointer;
    int still_frames = 0;
};

// The pointer rests where it stayed within this many logical pixels a frame for at least
// `resting_frames` frames: a pointer passing over the model on its way to a button does not rest.
inline constexpr float resting_slop_px = 3.0f;
inline constexpr int resting_frames = 4;

// A release closer than this to its press (logical pixels) is a click, not a camera drag.
inline constexpr float click_slop_px = 4.0f;

void hover_frame(AppStateRes& state, HoverMemory& memory, const HoverFrame& frame);
