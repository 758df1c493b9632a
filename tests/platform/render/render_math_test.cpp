/*
 * Checks the renderer's geometry and matrix code on the CPU, with no window or graphics context.
 * Mesh builders are held to exact counts and outward winding, and the viewport functions to being
 * inverses of each other. Shadow cascades must cover chosen points of the camera's view and a tall
 * caster, gizmo arrows must have the right lines, and normals must survive uneven scaling.
 * Optional results are asserted before they are dereferenced, so a failure stops the test there.
 */
#include "platform/render/camera.h"
#include "platform/render/gizmos.h"
#include "platform/render/lights.h"
#include "platform/render/mesh.h"
#include "platform/render/shadow_cascades.h"

#include <gtest/gtest.h>

using namespace render;
using V3 = render::Vec3;

TEST(ShapeBuilders, HaveTheDocumentedCountsAndFaceOutward) {
    struct Case {
        const char* name;
        Mesh mesh;
        std::size_t vertices, indices;
    };
    // The counts are written as formulas. A cylinder's side has two rings of sides + 1 vertices,
    // the extra one closing the seam, and its caps have their own vertices because their normals
    // differ. Two caps of 16 - 2 = 14 triangles take 6 * 14 indices, so the shank has 66 vertices
    // and 180 indices. A sphere has one triangle per sector in its two pole rows instead of two,
    // hence 15 rows' worth of quads for 16 stacks.
    const Case cases[] = {
        {"shank cylinder, 16 sides", capped_cylinder_mesh(2, 40, 16, 1), 2 * 17 + 2 * 16, 6 * 16 + 6 * 14},
        {"plane disc, 32 sides", capped_cylinder_mesh(10, 0.1f, 32, 1), 2 * 33 + 2 * 32, 6 * 32 + 6 * 30},
        {"ball 16 × 16", uv_sphere_mesh(1, 16, 16), 17 * 17, 6 * 16 * 15},
        {"preview 24 × 16", uv_sphere_mesh(1, 24, 16), 17 * 25, 6 * 24 * 15},
        {"box", cuboid_mesh(1, 2, 3), 24, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh.positions.size(), c.vertices);
        EXPECT_EQ(c.mesh.normals.size(), c.vertices);
        ASSERT_TRUE(c.mesh.indices);
        EXPECT_EQ(c.mesh.indices->size(), c.indices);
        // Every triangle winds counter-clockwise seen from outside: its face normal agrees with
        // the direction from the centre (all shapes are convex and centred on the origin).
        const auto& idx = *c.mesh.indices;
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const V3 a = c.mesh.positions[idx[t]], b = c.mesh.positions[idx[t + 1]], d = c.mesh.positions[idx[t + 2]];
            const V3 normal = cross(b - a, d - a);
            if (length(normal) < 1e-9f) continue;  // pole slivers
            // The mean of the corners serves as the outward direction, which holds only while the
            // shapes are convex and contain the origin. A shape built off-centre would fail here
            // even with correct winding.
            ASSERT_GT(dot(normal, (a + b + d) * (1.0f / 3.0f)), 0.0f) << "triangle " << t / 3;
        }
    }
    const Mesh cylinder = capped_cylinder_mesh(2, 40, 16, 1);
    EXPECT_EQ(mesh_bounds(cylinder)->min.y, -20.0f);  // axis along +Y, centred
    EXPECT_EQ(mesh_bounds(cylinder)->max.y, 20.0f);
}

TEST(ShapeBuilders, LineListTakesPointsInPairsAndMayBeEmpty) {
    // The third point has no partner and is dropped, leaving one segment of two vertices.
    const Mesh lines = line_list_mesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(lines.topology, Topology::LineList);
    EXPECT_EQ(lines.positions.size(), 2u);
    EXPECT_EQ(lines.normals, (std::vector<V3>{{0, 0, 1}, {0, 0, 1}}));
    EXPECT_TRUE(lines.render_world_only);
    EXPECT_FALSE(lines.indices);
    const Mesh empty = line_list_mesh({});
    EXPECT_EQ(draw_count(empty), 0u);
    EXPECT_FALSE(mesh_bounds(empty));
}

TEST(Viewport, MapsWorldToPixelsAndBackAlongTheCursorRay) {
    // The eye sits on the negative Y axis looking along +Y with Z up, so world X and Z map
    // straight to screen right and up.
    const Transform camera = Transform::looking_at({0, -100, 0}, {0, 0, 0}, {0, 0, 1});
    OrthographicProjection ortho;
    ortho.fixed_vertical_extent = 50;
    ortho.near = -200;  // behind the eye
    ortho.far = 300;
    for (const Projection& projection : {Projection{PerspectiveProjection{}}, Projection{ortho}}) {
        SCOPED_TRACE(projection.index() == 0 ? "perspective" : "orthographic");
        const Vec2 size{640, 480};
        const auto centre = world_to_viewport(projection, camera, size, {0, 0, 0});
        ASSERT_TRUE(centre);
        EXPECT_NEAR(centre->x, 320.0f, 1e-3f);
        EXPECT_NEAR(centre->y, 240.0f, 1e-3f);
        const auto up_right = world_to_viewport(projection, camera, size, {5, 0, 5});  // +X right, +Z up
        ASSERT_TRUE(up_right);
        EXPECT_GT(up_right->x, 320.0f);
        EXPECT_LT(up_right->y, 240.0f);
        // The ray through that pixel passes the point.
        const auto ray = viewport_to_world(projection, camera, size, *up_right);
        ASSERT_TRUE(ray);
        const V3 to_point = V3{5, 0, 5} - ray->origin;
        // A zero cross product puts the point on the ray's line whatever the length of the
        // direction. The dot product below then rules out a point behind the ray's origin.
        EXPECT_NEAR(length(cross(to_point, ray->direction)), 0.0f, 1e-3f);
        EXPECT_GT(dot(to_point, ray->direction), 0.0f);
    }
    EXPECT_FALSE(world_to_viewport(PerspectiveProjection{}, camera, {640, 480}, {0, -150, 0}));  // behind the eye
    EXPECT_FALSE(world_to_viewport(PerspectiveProjection{}, camera, {640, 480}, {0, 2000, 0}));  // past the far plane
    // A viewport without width has no aspect ratio, and a cursor that is not a number has no ray,
    // so both give an empty result.
    EXPECT_FALSE(world_to_viewport(PerspectiveProjection{}, camera, {0, 480}, {0, 0, 0}));
    EXPECT_FALSE(viewport_to_world(PerspectiveProjection{}, camera, {640, 480}, {NAN, 1}));
}

TEST(Viewport, LookingStraightDownStaysValid) {
    // The view direction is parallel to the up vector, so their cross product is zero and cannot
    // supply a right axis. The rotation must still come out finite and point down.
    const Transform camera = Transform::looking_at({0, 0, 100}, {0, 0, 0}, {0, 0, 1});
    EXPECT_NEAR(length(camera.forward() - V3{0, 0, -1}), 0.0f, 1e-6f);
    const auto centre = world_to_viewport(PerspectiveProjection{}, camera, {100, 100}, {0, 0, 0});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 50.0f, 1e-3f);
}

TEST(ShadowCascadeFit, EachCascadeHoldsItsFrustumSliceAndTheCastersTowardTheLight) {
    CascadeShadowConfigBuilder builder;
    const CascadeShadowConfig defaults = builder.build();
    ASSERT_EQ(defaults.bounds.size(), 4u);
    EXPECT_FLOAT_EQ(defaults.bounds.front(), 5.0f);
    EXPECT_FLOAT_EQ(defaults.bounds.back(), 1000.0f);
    // Three equal ratios from 5 to 1000 are each the cube root of 200, about 5.85, which puts the
    // middle bounds near 29 and 171.
    EXPECT_NEAR(defaults.bounds[1] / defaults.bounds[0], defaults.bounds[2] / defaults.bounds[1], 1e-3f);  // geometric

    builder.num_cascades = 2;
    builder.maximum_distance = 700;
    builder.first_cascade_far_bound = 480;
    const CascadeShadowConfig config = builder.build();
    const Transform camera = Transform::looking_at({-250, -150, 200}, {0, 0, 20}, {0, 0, 1});
    const PerspectiveProjection projection{0.785398f, 1.5f, 0.1f, 5000};
    const Aabb casters{{-30, -30, 0}, {30, 30, 400}};  // a tall caster reaching far toward the light
    const auto cascades = fit_shadow_cascades(config, projection, 1.5f, camera, {-2, 2.5f, -4}, casters, 4096);
    ASSERT_EQ(cascades.size(), 2u);
    EXPECT_FLOAT_EQ(cascades[0].far_bound, 480.0f);
    EXPECT_FLOAT_EQ(cascades[1].far_bound, 700.0f);
    // A point is covered when its projected coordinates lie in the cube from -1 to 1, depth
    // included.
    const auto inside = [](const Mat4& clip, const V3& p) {
        const V3 c = project_point(clip, p);
        return std::abs(c.x) <= 1.0f && std::abs(c.y) <= 1.0f && std::abs(c.z) <= 1.0f;
    };
    // Camera space to world space: rotate first, then move to the eye. The camera looks along its
    // own negative Z, hence the -depth below.
    const Mat4 world_from_view = translation_matrix(camera.translation) * rotation_matrix(camera.rotation);
    const float half_h = std::tan(0.785398f / 2);
    for (const float depth : {1.0f, 200.0f, 470.0f}) {
        // The upper right corner of the view at that depth. At 200 the half height is 0.414 * 200,
        // about 83, and the half width 1.5 times that, about 124. The depths stay below 480, where
        // the first cascade ends.
        const V3 corner = transform_point(world_from_view, {half_h * 1.5f * depth, half_h * depth, -depth});
        EXPECT_TRUE(inside(cascades[0].clip_from_world, corner)) << depth;
    }
    // This point is well above the camera's view, about 66° from its axis against a half angle of
    // 22.5°. It is covered only because the cascade is extended to hold casters whose shadows may
    // fall into view.
    EXPECT_TRUE(inside(cascades[0].clip_from_world, {0, 0, 400}));  // caster top, toward the light
    EXPECT_GT(cascades[1].texel_size, cascades[0].texel_size * 0.1f);
    // A zero light direction gives no axis to fit along, so no cascades are returned.
    EXPECT_TRUE(fit_shadow_cascades(config, projection, 1.5f, camera, {0, 0, 0}, casters, 4096).empty());
}

TEST(Gizmos, ArrowIsAShaftAndFourTipLinesLeaningBack) {
    Gizmos gizmos;
    gizmos.arrow({0, 0, 0}, {0, 0, 10}, {1, 0, 0, 1}).with_tip_length(2);
    ASSERT_EQ(gizmos.lines().size(), 5u);
    EXPECT_EQ(gizmos.lines()[0].start, (V3{0, 0, 0}));
    for (std::size_t i = 1; i < 5; ++i) {
        const GizmoLine& tip = gizmos.lines()[i];
        EXPECT_EQ(tip.start, (V3{0, 0, 10}));
        EXPECT_NEAR(length(tip.end - tip.start), 2.0f, 1e-5f);
        EXPECT_NEAR(tip.end.z, 10.0f - 2.0f * 0.70710678f, 1e-5f);  // 45° back along the shaft
    }
    // Without clearing, index 1 below would still be a tip line of the first arrow.
    gizmos.clear();
    gizmos.arrow({0, 0, 0}, {10, 0, 0}, {1, 0, 0, 1});  // default tip: a tenth of the shaft
    EXPECT_NEAR(length(gizmos.lines()[1].end - gizmos.lines()[1].start), 1.0f, 1e-5f);
}

TEST(Transforms, NormalsStayPerpendicularUnderNonUniformScale) {
    Transform t;
    t.rotation = quat_from_axis_angle({0, 0, 1}, 0.7f);
    t.scale = {3.0f, 0.5f, 1.0f};
    const Mat4 model = t.matrix();
    const auto n = normal_matrix(model);
    const auto apply = [&](const V3& v) {
        // The nine values are stored column by column, so the x result takes elements 0, 3 and 6.
        return V3{n[0] * v.x + n[3] * v.y + n[6] * v.z, n[1] * v.x + n[4] * v.y + n[7] * v.z, n[2] * v.x + n[5] * v.y + n[8] * v.z};
    };
    // The plane x + y = 0 before the transform: normal (1, 1, 0), tangents (1, −1, 0) and (0, 0, 1).
    const V3 normal = apply({1, 1, 0});
    for (const V3 tangent : {V3{1, -1, 0}, V3{0, 0, 1}}) {
        // Subtracting the moved origin leaves a direction, free of any translation in the matrix.
        const V3 moved = transform_point(model, tangent) - transform_point(model, {});
        EXPECT_NEAR(dot(normalize_or_zero(normal), normalize_or_zero(moved)), 0.0f, 1e-5f);
    }
    // The model matrix itself would tilt the normal off the surface.
    const V3 naive = transform_point(model, {1, 1, 0}) - transform_point(model, {});
    // Shows that the uneven scale makes the check above meaningful. With scale applied before
    // rotation, the normal (1, 1, 0) becomes (3, 0.5, 0) and the tangent (3, -0.5, 0), whose
    // normalized dot product is 8.75 / 9.25, about 0.95. The inverse scale gives (1/3, 2, 0)
    // instead, and its dot product with that tangent is 1 - 1 = 0.
    EXPECT_GT(std::abs(dot(normalize_or_zero(naive), normalize_or_zero(transform_point(model, {1, -1, 0}) - transform_point(model, {})))), 0.1f);
}
