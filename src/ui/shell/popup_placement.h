// Where a popup, menu or card the program places itself goes so that all of it stays inside the
// main window: beside the thing that opened it, turned to the other side where there is no room.
#pragma once

// The rectangle a popup opens beside, in GUI points. The popup starts at `start_x` (its left edge
// there) or, when that would run past the window's right edge, ends at `end_x` (its right edge
// there); above it ends at `top`, below it starts at `bottom`. For a button, start and end are its
// left and right edges; for a card beside the pointer, start lies right of the pointer and end left
// of it.
struct PopupAnchor {
    float start_x = 0, top = 0, end_x = 0, bottom = 0;
};

struct PopupSpot {
    float x = 0, y = 0;  // the popup's top-left corner
};

// The popup's top-left corner for a popup `width` × `height` opening `above` (or below) the anchor
// in a window `screen_width` × `screen_height`: as asked when it fits; else aligned to the far edge
// or put on the other side; in any case clamped into the window (a popup larger than the window
// keeps its top-left corner in it).
[[nodiscard]] PopupSpot popup_spot(float width, float height, const PopupAnchor& anchor, bool above, float screen_width,
                                   float screen_height);
