#include "render_mesh/wcs_gizmo.h"

#include "tests/render_mesh/scene_fixture.h"

#include <gtest/gtest.h>

namespace {

LoadedMesh model_of_extent(float extent) { return model_in_box({0, 0, 0}, {extent, 1, 1}); }

struct Viewport : SceneSystemApp {
    Viewport() : SceneSystemApp("update_wcs_gizmo", update_wcs_gizmo) {}
    std::vector<ecs::Entity> triad() { return marked<WcsMarker>(); }
    // Where the head of arrow `axis` ends: its centre plus half its length along its turned +Y.
    render::Vec3 tip(std::size_t axis) {
        const ecs::Entity head = triad()[2 * axis + 1];
        const render::Transform& t = transform_of(head);
        return t.translation + render::rotate(t.rotation, {0, render::mesh_bounds(mesh_of(head))->max.y, 0});
    }
};

void expect_near(const render::Vec3& a, const render::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

} // namespace

TEST(WcsGizmo, RotationTurnsAboutZThenYThenXOfTheModel) {
    struct Case {
        float rx, ry, rz;
        render::Vec3 x_to, y_to, z_to;
    };
    const Case cases[] = {
        {0, 0, 90, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {90, 0, 90, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},  // X: about Z to +Y, then about X to +Z
        {0, 90, 0, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rx << " " << c.ry << " " << c.rz);
        const render::Quat q = wcs_rotation(c.rx, c.ry, c.rz);
        expect_near(render::rotate(q, {1, 0, 0}), c.x_to);
        expect_near(render::rotate(q, {0, 1, 0}), c.y_to);
        expect_near(render::rotate(q, {0, 0, 1}), c.z_to);
    }
}

TEST(WcsGizmo, ArrowSizesAndParts) {
    EXPECT_FLOAT_EQ(wcs_arrow_length(nullptr), 20.0f);
    const LoadedMesh small = model_of_extent(30), large = model_of_extent(500);
    EXPECT_FLOAT_EQ(wcs_arrow_length(&small), 5.0f);
    EXPECT_FLOAT_EQ(wcs_arrow_length(&large), 60.0f);

    WcsArrow arrow{{10, 0, 0}, {0, 0, 2}, 20, 0.7f, 1.8f, 4, {1, 0, 0, 1}};
    const WcsArrowParts parts = wcs_arrow_parts(arrow);
    EXPECT_FLOAT_EQ(parts.shaft_length, 16.0f);
    expect_near(parts.shaft.translation, {10, 0, 8});
    expect_near(parts.head.translation, {10, 0, 18});
    expect_near(render::rotate(parts.head.rotation, {0, 1, 0}), {0, 0, 1});
    // Straight down: the half turn keeps the arrow pointing the right way.
    arrow.direction = {0, -1, 0};
    expect_near(render::rotate(wcs_arrow_parts(arrow).head.rotation, {0, 1, 0}), {0, -1, 0});
}

TEST(WcsGizmo, TriadFollowsTheWorkOffsetAndHidesAtZero) {
    Viewport v;
    v.state().wcs_rz = 30;
    v.app.update();
    EXPECT_TRUE(v.triad().empty());  // origin (0, 0, 0): none, whatever the rotation

    v.state().wcs_origin = {10, 0, 0};
    v.state().wcs_zero_set = true;
    v.state().wcs_rz = 90;
    v.app.update();
    ASSERT_EQ(v.triad().size(), 6u);
    expect_near(v.tip(0), {10, 20, 0});   // X along +Y
    expect_near(v.tip(1), {-10, 0, 0});   // Y along −X
    expect_near(v.tip(2), {10, 0, 20});

    // Nothing changed: the same entities. A model of another size: rebuilt at its size.
    const auto before = v.triad();
    v.app.update();
    EXPECT_EQ(v.triad(), before);
    v.state().mesh = model_of_extent(500);
    v.app.update();
    EXPECT_NE(v.triad(), before);
    expect_near(v.tip(2), {10, 0, 60});

    v.state().wcs_origin = {0, 0, 0};  // a zero at the model's origin still has its triad
    v.app.update();
    ASSERT_EQ(v.triad().size(), 6u);
    expect_near(v.tip(2), {0, 0, 60});
    v.state().wcs_zero_set = false;  // cleared: none
    v.app.update();
    EXPECT_TRUE(v.triad().empty());
}
