/*
 * Copies one frame of window input into ImGui's IO, as held states rather than events, so a
 * release is simply a slot that turns false.
 */
#include "platform/gui/gui_input.h"

#include <imgui.h>

namespace gui {

namespace {

bool either_held(const window::Keyboard& keyboard, window::Key left, window::Key right) {
    return keyboard.is_held(left) || keyboard.is_held(right);
}

} // namespace

void feed_frame_input(ImGuiIO& io, const window::Keyboard& keyboard, const window::Mouse& mouse) {
    // The loop below reads one held bit per ImGui key slot, so the window layer must have at least
    // as many.
    static_assert(IM_ARRAYSIZE(io.KeysDown) <= window::key_slots);
    for (int k = 0; k < IM_ARRAYSIZE(io.KeysDown); ++k) io.KeysDown[k] = keyboard.held.test(static_cast<std::size_t>(k));
    io.KeyCtrl = either_held(keyboard, window::Key::LeftControl, window::Key::RightControl);
    io.KeyShift = either_held(keyboard, window::Key::LeftShift, window::Key::RightShift);
    io.KeyAlt = either_held(keyboard, window::Key::LeftAlt, window::Key::RightAlt);
    io.KeySuper = either_held(keyboard, window::Key::LeftSuper, window::Key::RightSuper);
    for (int b = 0; b < IM_ARRAYSIZE(io.MouseDown); ++b) io.MouseDown[b] = mouse.held.test(static_cast<std::size_t>(b));
    if (mouse.x && mouse.y) io.MousePos = ImVec2(*mouse.x, *mouse.y);
    // Emptied first, or characters the GLFW callback has queued would be entered twice.
    io.InputQueueCharacters.resize(0);
    for (char32_t c : keyboard.typed) io.AddInputCharacter(static_cast<unsigned int>(c));
}

} // namespace gui
