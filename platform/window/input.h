// Keyboard and mouse state of the current frame, and the window's input events. Filled from the
// window system's callbacks, so a press and release between two frames is still seen as a press.
#pragma once
#include <bitset>
#include <cstdint>
#include <optional>

namespace window {

// Key codes; the values are GLFW's, so the window layer maps them one to one.
enum class Key : int {
    Space = 32, Apostrophe = 39, Comma = 44, Minus = 45, Period = 46, Slash = 47,
    Num0 = 48, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    A = 65, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Escape = 256, Enter, Tab, Backspace, Insert, Delete, Right, Left, Down, Up, PageUp, PageDown, Home, End,
    F1 = 290, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    KeypadEnter = 335,
    LeftShift = 340, LeftControl, LeftAlt, LeftSuper, RightShift, RightControl, RightAlt, RightSuper,
};

inline constexpr int key_slots = 512;

struct Keyboard {
    std::bitset<key_slots> held;
    std::bitset<key_slots> just_pressed;   // first press this frame
    std::bitset<key_slots> repeated;       // press or auto-repeat this frame
    std::bitset<key_slots> just_released;

    [[nodiscard]] bool is_held(Key k) const { return held.test(static_cast<std::size_t>(k)); }
    [[nodiscard]] bool was_just_pressed(Key k) const { return just_pressed.test(static_cast<std::size_t>(k)); }
    // Presses including the system's auto-repeat while the key is held.
    [[nodiscard]] bool was_pressed_or_repeated(Key k) const { return repeated.test(static_cast<std::size_t>(k)); }
    [[nodiscard]] bool was_just_released(Key k) const { return just_released.test(static_cast<std::size_t>(k)); }
    [[nodiscard]] bool is_ctrl_held() const { return is_held(Key::LeftControl) || is_held(Key::RightControl); }
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

struct Mouse {
    // Position in window points, top-left origin; unknown before the pointer entered the window.
    std::optional<float> x;
    std::optional<float> y;
    std::bitset<8> held;
    std::bitset<8> just_pressed;
    std::bitset<8> just_released;

    [[nodiscard]] bool is_held(MouseButton b) const { return held.test(static_cast<std::size_t>(b)); }
    [[nodiscard]] bool was_just_pressed(MouseButton b) const { return just_pressed.test(static_cast<std::size_t>(b)); }
    [[nodiscard]] bool was_just_released(MouseButton b) const { return just_released.test(static_cast<std::size_t>(b)); }
};

// --- Events
struct MouseMotion {
    float dx = 0, dy = 0;
};
struct MouseWheel {
    float x = 0, y = 0;  // lines; positive y scrolls up
};
struct ReceivedCharacter {
    char32_t character = 0;
};

// Accumulates what the callbacks report between two frames; `begin_frame` turns it into the
// frame's Keyboard and Mouse state.
struct InputCollector {
    std::bitset<key_slots> pressed, repeated, released, held;
    std::bitset<8> mouse_pressed, mouse_released, mouse_held;
    std::optional<float> mouse_x, mouse_y;

    void key_event(int key, bool press, bool repeat);
    void mouse_button_event(int button, bool press);
    void begin_frame(Keyboard& keyboard, Mouse& mouse);
};

} // namespace window
