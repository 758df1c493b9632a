#include "splash/splash_layout.h"

#include <gtest/gtest.h>

TEST(SplashLayout, CardScalesToSeventyPercentAndNeverGrows) {
    struct Case { float w, h, scale, card_w, card_h; };
    const Case cases[] = {{1280, 800, 1.0f, 640, 400}, {640, 400, 0.7f, 448, 280}, {2000, 400, 0.7f, 448, 280}, {4000, 4000, 1.0f, 640, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const SplashLayout l = splash_layout(0, 0, c.w, c.h, 0, 0);
        EXPECT_NEAR(l.scale, c.scale, 1e-5);
        EXPECT_NEAR(l.card.right - l.card.left, c.card_w, 1e-3);
        EXPECT_NEAR(l.card.bottom - l.card.top, c.card_h, 1e-3);
        EXPECT_NEAR((l.card.left + l.card.right) * 0.5f, c.w * 0.5f, 1e-3);  // centred
    }
}

TEST(SplashLayout, FullSizeWindowPlacesEveryShape) {
    const SplashLayout l = splash_layout(0, 0, 1280, 800, 1085, 257);
    EXPECT_FLOAT_EQ(l.card.left, 320);
    EXPECT_FLOAT_EQ(l.card.top, 200);
    EXPECT_FLOAT_EQ(l.frame.left, 319);
    EXPECT_FLOAT_EQ(l.frame.bottom, 601);
    EXPECT_NEAR(l.logo.left, 363.52f, 1e-3);
    EXPECT_NEAR(l.logo.right - l.logo.left, 358.4f, 1e-3);
    EXPECT_NEAR(l.logo.bottom - l.logo.top, 84.89f, 0.01);
    EXPECT_NEAR((l.logo.top + l.logo.bottom) * 0.5f, 388.0f, 1e-3);
    EXPECT_NEAR(l.version_anchor.x, 355.2f, 1e-3);
    EXPECT_NEAR(l.version_anchor.y, 544.0f, 1e-3);
    // First stripe: bottom edge at 0.955 h, top edge slanted right by 0.25785 h.
    EXPECT_NEAR(l.first_stripe[0].x, 320 + 0.69f * 640, 1e-3);
    EXPECT_NEAR(l.first_stripe[0].y, 200 + 0.955f * 400, 1e-3);
    EXPECT_NEAR(l.first_stripe[3].x - l.first_stripe[0].x, 0.25785f * 400, 1e-3);
    EXPECT_FLOAT_EQ(l.second_stripe[2].y, 200);
    EXPECT_GT(l.second_stripe[2].x, l.card.right);  // cut by the card's clip
}
