// A user's pointer and keys sent through the X server (XTest): they reach the program's window only
// through the window system's own event queue, when the program next takes its events, as a real
// click or key press does while the program is busy or a dialog is open.
#pragma once
#include <string_view>

struct XInput {
    XInput();
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    // False when there is no display or the server lacks the XTest extension.
    [[nodiscard]] bool is_ready() const { return display_ != nullptr; }
    // Moves the pointer to (x, y) on the screen.
    void move_to(int x, int y);
    // A left click where the pointer is.
    void click();
    // Turns the wheel by `steps` notches (positive: up, away from the user).
    void turn_wheel(int steps);
    // Presses and releases each key of `text` (lower-case letters and digits).
    void type(std::string_view text);
    // Returns once the server has sent out everything asked for so far.
    void sync();

private:
    struct _XDisplay* display_ = nullptr;
};
