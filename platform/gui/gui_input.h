// Hands the GUI the window's input of one frame, as the window layer's input queue delivered it:
// held keys and modifiers, mouse buttons, the pointer and the typed characters. Called between
// the GLFW backend's new frame and ImGui::NewFrame, it replaces what the backend read itself, so
// the GUI and the program's own systems see the same transitions in the same frame.
#pragma once
#include "platform/window/input.h"

struct ImGuiIO;

namespace gui {

// Overwrites `io`'s keys, modifiers, buttons and queued characters with this frame's input. The
// pointer position is taken only when the window layer knows it; otherwise `io` keeps its own.
void feed_frame_input(ImGuiIO& io, const window::Keyboard& keyboard, const window::Mouse& mouse);

} // namespace gui
