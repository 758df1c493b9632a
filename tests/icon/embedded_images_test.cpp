/*
 * Decodes the embedded icon and splash PNG bytes with render::decode_image and compares width and
 * height with fixed numbers, so a swapped, resized or undecodable picture fails under the name of
 * its case.
 */
#include "icon/icon_image.h"
#include "platform/render/image.h"
#include "splash/splash_image.h"

#include <gtest/gtest.h>

TEST(EmbeddedImages, DecodeToTheirDesignedSizes) {
    struct Case { const char* name; std::string_view png; int w, h; };
    const Case cases[] = {{"icon", app_icon_png(), 256, 256}, {"splash", splash_logo_png(), 1085, 257}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = render::decode_image(reinterpret_cast<const std::uint8_t*>(c.png.data()), c.png.size());
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, c.w);
        EXPECT_EQ(image->height, c.h);
    }
}
