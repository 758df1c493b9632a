/*
 * Opens its own connection to the X server and turns each action into XTest events, ending with a
 * sync so the server has handled them on return. Actions use the connection unchecked, so is_ready
 * must hold first.
 */
#include "tests/screen/x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <string>

XInput::XInput() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    // Closing and nulling here makes is_ready false and keeps the destructor from closing twice.
    if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

XInput::~XInput() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

void XInput::move_to(int x, int y) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    sync();
}

void XInput::click() {
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    sync();
}

void XInput::turn_wheel(int steps) {
    // X reports a wheel notch as a button press and release: -3 gives three of Button5, 0 none.
    const unsigned int button = steps > 0 ? Button4 : Button5;
    for (int i = 0; i < (steps > 0 ? steps : -steps); ++i) {
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
    }
    sync();
}

void XInput::type(std::string_view text) {
    for (const char c : text) {
        const KeySym symbol = XStringToKeysym(std::string(1, c).c_str());
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        // Zero means no key yields this symbol. Shift is never pressed, so "A" arrives as "a".
        if (code == 0) continue;
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
    }
    sync();
}

void XInput::sync() { XSync(display_, False); }
