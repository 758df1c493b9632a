// The part of the window no panel covers, and the window's size, in GUI points: where the model is
// framed and where the view's centre lies. The GUI frame pass reports it every frame.
#pragma once

struct FreeViewport {
    float left = 0, top = 0, right = 0, bottom = 0;
    float window_width = 0, window_height = 0;
    bool operator==(const FreeViewport&) const = default;
};
