/*
 * Checks where a popup of a given size lands beside its anchor in a fixed window: on the asked
 * side if it fits, else on the other, and clamped to the window if neither has room.
 */
#include "ui/shell/popup_placement.h"

#include <gtest/gtest.h>

TEST(PopupPlacement, OpensAsAskedOrTurnsToTheSideWithRoomAndStaysInTheWindow) {
    struct Case {
        const char* name;
        float width, height;
        // Given as left, top, right, bottom. The popup starts at the left value, or ends at the
        // right value if it would pass the window's edge: 1230 + 230 = 1460 is over 1280, so x =
        // 1270 - 230 = 1040. For the pointer cards left is greater than right, which keeps a gap
        // on both sides.
        PopupAnchor anchor;
        bool above;
        float x, y;
    };
    // A 1280 × 800 window; buttons are 40 × 30 unless said otherwise.
    const Case cases[] = {
        {"room above: left-aligned, bottom on the button's top", 230, 150, {600, 700, 640, 730}, true, 600, 550},
        {"button at the right end: right-aligned to its far edge", 230, 150, {1230, 700, 1270, 730}, true, 1040, 550},
        {"cube's small button at the top right: below, right-aligned", 260, 420, {1250, 130, 1268, 148}, false, 1008, 148},
        {"no room below: above instead", 200, 300, {100, 600, 140, 630}, false, 100, 300},
        {"no room above: below instead", 200, 300, {100, 40, 140, 70}, true, 100, 70},
        {"room on neither side: clamped to the bottom", 200, 500, {100, 300, 140, 330}, false, 100, 300},
        {"taller than the window: top-left corner kept in it", 200, 900, {100, 300, 140, 330}, false, 100, 0},
        {"card right of the pointer", 150, 60, {1010, 384, 990, 416}, false, 1010, 416},
        {"card flipped left of the pointer at the right edge", 150, 60, {1250, 384, 1230, 416}, false, 1080, 416},
        {"far edge off the window too: clamped", 300, 60, {-50, 300, 20, 330}, false, 0, 330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PopupSpot spot = popup_spot(c.width, c.height, c.anchor, c.above, 1280, 800);
        EXPECT_FLOAT_EQ(spot.x, c.x);
        EXPECT_FLOAT_EQ(spot.y, c.y);
    }
}
