#include "platform/window/input.h"

namespace window {

void InputCollector::key_event(int key, bool press, bool repeat) {
    if (key < 0 || key >= key_slots) return;
    const auto k = static_cast<std::size_t>(key);
    if (press) {
        if (!repeat && !held.test(k)) pressed.set(k);
        repeated.set(k);
        held.set(k);
    } else {
        released.set(k);
        held.reset(k);
    }
}

void InputCollector::mouse_button_event(int button, bool press) {
    if (button < 0 || button >= 8) return;
    const auto b = static_cast<std::size_t>(button);
    if (press) {
        if (!mouse_held.test(b)) mouse_pressed.set(b);
        mouse_held.set(b);
    } else {
        mouse_released.set(b);
        mouse_held.reset(b);
    }
}

void InputCollector::begin_frame(Keyboard& keyboard, Mouse& mouse) {
    keyboard.just_pressed = pressed;
    keyboard.repeated = repeated;
    keyboard.just_released = released;
    keyboard.held = held;
    mouse.just_pressed = mouse_pressed;
    mouse.just_released = mouse_released;
    mouse.held = mouse_held;
    mouse.x = mouse_x;
    mouse.y = mouse_y;
    pressed.reset();
    repeated.reset();
    released.reset();
    mouse_pressed.reset();
    mouse_released.reset();
}

} // namespace window
