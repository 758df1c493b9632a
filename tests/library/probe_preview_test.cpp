// The side view of the probe pickers: scale, axis and order of the shapes, worked out by hand from
// the canvas sizes the editor uses (body 90 × 130 with margin 10, stylus 60 × 130 with margin 8).
#include "library/probe_preview.h"

#include "tests/i18n/translated_texts.h"

#include <gtest/gtest.h>

namespace {

constexpr LibraryColor grey{0.5f, 0.5f, 0.5f};
constexpr LibraryColor red{0.85f, 0.1f, 0.1f};

const PreviewQuad& quad_at(const std::vector<PreviewShape>& shapes, std::size_t i) {
    return std::get<PreviewQuad>(shapes.at(i));
}

} // namespace

TEST(ProbePreview, BodyFillsTheCanvasWithTheHighestPartAtTheTop) {
    // Heights 0..60, radii up to 20: F = (45 − 10) / 20 = 1.75, G = (130 − 20) / 60.
    const std::vector<LibraryCylinder> cylinders{{6.75f, 0.0f, 10.0f, grey}, {20.0f, 60.0f, 15.0f, grey}};
    const std::vector<LibraryCone> cones{{6.75f, 12.5f, 10.0f, 15.0f, red}};
    const std::vector<PreviewShape> shapes = build_probe_preview(cylinders, cones, std::nullopt, 90.0f, 10.0f);
    ASSERT_EQ(shapes.size(), 3u);
    const float f = 1.75f;
    const float g = 110.0f / 60.0f;
    const auto y = [&](float z) { return 10.0f + (60.0f - z) * g; };

    const PreviewQuad& lower = quad_at(shapes, 0);
    EXPECT_FLOAT_EQ(lower.corners[0].x, 45.0f - 6.75f * f);
    EXPECT_FLOAT_EQ(lower.corners[1].x, 45.0f + 6.75f * f);
    EXPECT_FLOAT_EQ(lower.corners[0].y, y(10.0f));
    EXPECT_FLOAT_EQ(lower.corners[2].y, 120.0f);  // z = 0 sits on the bottom margin
    // A cylinder given top-down is drawn top edge first all the same; its top edge is the top margin.
    const PreviewQuad& upper = quad_at(shapes, 1);
    EXPECT_FLOAT_EQ(upper.corners[0].y, 10.0f);
    EXPECT_FLOAT_EQ(upper.corners[0].x, 10.0f);
    EXPECT_FLOAT_EQ(upper.corners[1].x, 80.0f);
    EXPECT_FLOAT_EQ(upper.corners[3].y, y(15.0f));
    // Cones keep their stored order: radius_a at z_a first.
    const PreviewQuad& cone = quad_at(shapes, 2);
    EXPECT_EQ(cone.color, red);
    EXPECT_FLOAT_EQ(cone.corners[0].y, y(10.0f));
    EXPECT_FLOAT_EQ(cone.corners[1].x, 45.0f + 6.75f * f);
    EXPECT_FLOAT_EQ(cone.corners[2].x, 45.0f + 12.5f * f);
    EXPECT_FLOAT_EQ(cone.corners[3].y, y(15.0f));
}

TEST(ProbePreview, BallAloneSmallRadiiAndEmptyItems) {
    // A ball alone has one height: span 1, the centre at the top margin, F = (30 − 8) / 1.5.
    const std::vector<PreviewShape> ball =
        build_probe_preview({}, {}, StylusBall{1.5f, 4.0f, red}, 60.0f, 8.0f);
    ASSERT_EQ(ball.size(), 1u);
    const PreviewCircle& circle = std::get<PreviewCircle>(ball[0]);
    EXPECT_FLOAT_EQ(circle.centre.x, 30.0f);
    EXPECT_FLOAT_EQ(circle.centre.y, 8.0f);
    EXPECT_FLOAT_EQ(circle.radius, 1.5f * 22.0f / 1.5f);
    EXPECT_EQ(circle.color, red);

    // Radii below 1 mm are scaled as if the largest were 1; the ball comes after the shaft.
    const std::vector<PreviewShape> thin =
        build_probe_preview({{0.25f, 0.5f, 20.0f, grey}}, {}, StylusBall{0.5f, 0.0f, red}, 60.0f, 8.0f);
    ASSERT_EQ(thin.size(), 2u);
    EXPECT_FLOAT_EQ(quad_at(thin, 0).corners[1].x, 30.0f + 0.25f * 22.0f);
    EXPECT_FLOAT_EQ(std::get<PreviewCircle>(thin[1]).radius, 0.5f * 22.0f);
    EXPECT_FLOAT_EQ(std::get<PreviewCircle>(thin[1]).centre.y, 122.0f);

    EXPECT_TRUE(build_probe_preview({}, {}, std::nullopt, 90.0f, 10.0f).empty());
}

TEST(ProbePreview, StylusNotesNameLengthDiameterAndBall) {
    StylusLibraryItem stylus;
    stylus.length = 50.0f;
    stylus.diameter = 5.0f;
    stylus.ball = StylusBall{1.5f, 0.0f, red};
    EXPECT_EQ(stylus_preview_notes(stylus), (std::vector<std::string>{"Boy: 50.0 mm", "Çap: Ø5.0 mm", "Küre: Ø3.00 mm"}));
    expect_every_text_translated(stylus_preview_notes(stylus));
    stylus.ball.reset();
    EXPECT_EQ(stylus_preview_notes(stylus), (std::vector<std::string>{"Boy: 50.0 mm", "Çap: Ø5.0 mm"}));
}
