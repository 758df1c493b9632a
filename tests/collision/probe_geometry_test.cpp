#include "collision/probe_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ProbeBodyProfile, DefaultBodyIs144MillimetresOfThreeCylinders) {
    const std::vector<ProbeBodySegment> body = probe_body_profile({}, {});
    EXPECT_EQ(body, default_probe_body());
    ASSERT_EQ(body.size(), 3u);
    EXPECT_EQ(body.front().centre_height - body.front().height / 2, 0.0f);
    EXPECT_EQ(body.back().centre_height + body.back().height / 2, 144.0f);
}

TEST(ProbeBodyProfile, PartsMeasuredFromTheLowestHeightAndSortedStably) {
    const std::array<float, 3> red{1, 0, 0}, blue{0, 0, 1}, green{0, 1, 0};
    const SensorCylinder cylinders[] = {{6.0f, 30.0f, 10.0f, red}, {9.0f, 40.0f, 40.0f, green}};
    // A cone given top-down (z2 below z1) and one with the same centre as the first cylinder.
    const SensorCone cones[] = {{12.0f, 4.0f, 60.0f, 40.0f, blue}, {5.0f, 8.0f, 10.0f, 30.0f, blue}};
    const std::vector<ProbeBodySegment> body = probe_body_profile(cylinders, cones);
    ASSERT_EQ(body.size(), 4u);
    EXPECT_EQ(body[0], (ProbeBodySegment{6.0f, 6.0f, 20.0f, 10.0f, red}));
    EXPECT_EQ(body[1], (ProbeBodySegment{5.0f, 8.0f, 20.0f, 10.0f, blue}));  // equal centre: cylinder first
    EXPECT_EQ(body[2], (ProbeBodySegment{9.0f, 9.0f, 0.01f, 30.005f, green}));  // zero length raised to 0.01
    EXPECT_EQ(body[3], (ProbeBodySegment{4.0f, 12.0f, 20.0f, 40.0f, blue}));  // lower end z2 with radius2
}

TEST(ProbeBodyProfile, HeightsThatAreNotNumbersArePassedOverForTheLowestPoint) {
    const SensorCylinder cylinders[] = {{6.0f, NAN, 20.0f, {}}, {3.0f, 5.0f, 8.0f, {}}};
    const std::vector<ProbeBodySegment> body = probe_body_profile(cylinders, {});
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[1].centre_height, 1.5f);  // 5 − 5 + 3/2: the lowest point is 5, not NaN
}

TEST(StylusSize, SettingsFallBackWhenTooSmallOrNotANumber) {
    struct Case {
        float ball, length, diameter;
        StylusSize expected;
        float shank_sphere;
    };
    const Case cases[] = {
        {2.0f, 80.0f, 4.0f, {2.0f, 80.0f, 2.0f}, 1.1f},        // 0.55 × r_b is the smaller
        {0.01f, 0.05f, 0.1f, {1.5f, 50.0f, 2.5f}, 0.825f},     // all at or below their limits
        {NAN, NAN, NAN, {1.5f, 50.0f, 2.5f}, 0.825f},
        {-1.0f, 0.2f, 0.3f, {1.5f, 0.2f, 0.15f}, 0.15f},       // the shank radius is the smaller
        {0.05f, 10.0f, 0.2f, {0.05f, 10.0f, 0.1f}, 0.05f},     // the sphere radius floor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ball);
        const StylusSize s = stylus_size(c.ball, c.length, c.diameter);
        EXPECT_EQ(s.ball_radius, c.expected.ball_radius);
        EXPECT_EQ(s.length, c.expected.length);
        EXPECT_EQ(s.shank_radius, c.expected.shank_radius);
        EXPECT_FLOAT_EQ(s.shank_sphere_radius(), c.shank_sphere);
    }
}

TEST(UnitToolAxis, FrameAxisNormalisedOrPlusZ) {
    EXPECT_EQ(unit_tool_axis(std::nullopt), (Vec3{0, 0, 1}));
    EXPECT_EQ(unit_tool_axis(Vec3{0, 0, 0}), (Vec3{0, 0, 1}));
    EXPECT_EQ(unit_tool_axis(Vec3{NAN, 0, 1}), (Vec3{0, 0, 1}));
    const Vec3 axis = unit_tool_axis(Vec3{3, 0, -4});
    EXPECT_FLOAT_EQ(axis.x, 0.6f);
    EXPECT_FLOAT_EQ(axis.z, -0.8f);
}
