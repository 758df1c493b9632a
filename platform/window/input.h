// Keyboard and mouse state of the current frame, and the window's input events. Filled from the
// window system's callbacks through a queue, so a press and release between two frames is seen as
// a press in one frame and a release in the next.
#pragma once
#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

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
    std::u32string typed;                  // characters typed this frame, in order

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

// What the window system reported, in the order it happened.
struct InputEvent {
    enum class Kind { Key, KeyRepeat, Button, PointerMove, PointerLeave, Character };
    Kind kind = Kind::Key;
    int code = 0;          // key code or mouse button
    bool down = false;     // Key and Button: pressed (true) or released
    float x = 0, y = 0;    // PointerMove, and Button when the pointer position was known
    bool has_position = false;
    char32_t character = 0;
};

// The input queue between the window system's callbacks and the frames. `begin_frame` hands a
// frame the events in order until one would undo a change the frame already holds (the same key
// or button again, or the pointer moving after a button changed); the rest waits for the next
// frame. So a key, button or character pressed and released between two frames is seen down in
// one frame and up in the next, in order, however long the frame took.
//
// Presses that arrive while the user cannot see the window answer (a native dialog is open, or a
// frame stalls) are dropped instead: a second click on a button whose command is still running
// would otherwise run it again. A dropped press is a mouse press, a key press other than a
// modifier, an auto-repeat or a typed character; releases, modifier presses and pointer moves stay,
// so no key or button stays held and the pointer is where the user left it.
struct InputCollector {
    std::bitset<key_slots> held;
    std::bitset<8> mouse_held;
    // The pointer position the frames have reached; tests may set it directly.
    std::optional<float> mouse_x, mouse_y;
    // While true, presses that arrive are not queued.
    bool is_dropping_presses = false;

    void key_event(int key, bool press, bool repeat);
    void mouse_button_event(int button, bool press);
    void pointer_moved(float x, float y);
    void pointer_left();
    void character_event(char32_t character);
    // Fills the frame's Keyboard and Mouse and returns the characters typed in this frame.
    std::u32string begin_frame(Keyboard& keyboard, Mouse& mouse);
    [[nodiscard]] std::size_t waiting() const { return queue_.size(); }
    // Drops the presses still waiting in the queue; the rest keeps its order.
    void drop_waiting_presses();

private:
    void push(const InputEvent& e);

    std::deque<InputEvent> queue_;
};
} // namespace window
