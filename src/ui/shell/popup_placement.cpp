/*
 * Places a popup on the asked side of its anchor, switches sides only if it fits there whole, and
 * finally clamps both coordinates.
 */
#include "ui/shell/popup_placement.h"

#include <algorithm>

namespace {

// The outer max wins for an oversized popup: size 500 in a limit of 400 gives -100, then 0.
float clamped(float v, float size, float limit) { return std::max(0.0f, std::min(v, limit - size)); }

} // namespace

PopupSpot popup_spot(float width, float height, const PopupAnchor& anchor, bool above, float screen_width,
                     float screen_height) {
    float x = anchor.start_x;
    if (x + width > screen_width) x = anchor.end_x - width;
    float y = above ? anchor.top - height : anchor.bottom;
    if (above && y < 0.0f && anchor.bottom + height <= screen_height) y = anchor.bottom;
    if (!above && y + height > screen_height && anchor.top - height >= 0.0f) y = anchor.top - height;
    return {clamped(x, width, screen_width), clamped(y, height, screen_height)};
}
