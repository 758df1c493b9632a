// The viewport's face overlays, feature edges, feature preview and measuring overlays, headless.
#include "app/app_state.h"
#include "platform/render/scene.h"
#include "render_mesh/face_highlight.h"
#include "render_mesh/feature_edges.h"
#include "render_mesh/feature_preview.h"
#include "render_mesh/measure_overlays.h"
#include "render_mesh/mesh_handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Prepares the app for a single system under test. The stores and resources go in before the first
// update, because the system looks them up when it runs.
void scene_app(ecs::App& app, void (*system)(ecs::SystemContext&)) {
    app.init_asset<render::Mesh>();
    app.init_asset<render::StandardMaterial>();
    app.insert_resource(AppStateRes{});
    app.insert_resource(MeshHandles{});
    app.add_system(ecs::Stage::Update, "system", system);
}

template <typename Marker>
std::vector<const render::StandardMaterial*> materials_of(ecs::App& app) {
    // The pointers lead into the asset store and follow query order. Fetch them again after an
    // update, since a rebuild may replace the materials behind them.
    std::vector<const render::StandardMaterial*> out;
    for (const ecs::Entity e : app.world().query<Marker>()) {
        out.push_back(app.world().resource<ecs::Assets<render::StandardMaterial>>().get(app.world().get<render::MeshMaterial3d>(e)->material));
    }
    return out;
}

// A mesh from triangles with their face normals computed from the winding.
LoadedMesh mesh_of(std::vector<Triangle> triangles) {
    LoadedMesh m;
    // The normals must be taken before the triangles are moved away below. Counter-clockwise
    // corners give a normal toward the viewer, and a triangle without area gets a zero normal.
    for (const Triangle& t : triangles) m.face_normals.push_back(normalized_or_zero(cross(t[1] - t[0], t[2] - t[0])));
    m.triangles = std::move(triangles);
    const Aabb box = triangles_bounding_box(m.triangles);
    m.aabb_min = box.min;
    m.aabb_max = box.max;
    return m;
}

// The unit cube as 12 outward triangles, two per side.
LoadedMesh cube(float s) {
    std::vector<Triangle> t;
    // Splits a side along its a–c diagonal. The corners must run counter-clockwise seen from
    // outside, or the normals computed later point inward.
    const auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        t.push_back({a, b, c});
        t.push_back({a, c, d});
    };
    // The order of the sides fixes the triangle numbers the tests use: bottom 0 and 1, top 2 and
    // 3, then y = 0, y = s, x = 0 and x = s up to 11.
    quad({0, 0, 0}, {0, s, 0}, {s, s, 0}, {s, 0, 0});
    quad({0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s});
    quad({0, 0, 0}, {s, 0, 0}, {s, 0, s}, {0, 0, s});
    quad({0, s, 0}, {0, s, s}, {s, s, s}, {s, s, 0});
    quad({0, 0, 0}, {0, 0, s}, {0, s, s}, {0, s, 0});
    quad({s, 0, 0}, {s, s, 0}, {s, s, s}, {s, 0, s});
    return mesh_of(std::move(t));
}

// Two flat triangles meeting along the Y axis, the second tilted by `degrees` about it.
LoadedMesh hinge(float degrees, FaceKind second_kind, bool two_faces) {
    // The first triangle's normal is +Z and the second's is (-sin a, 0, cos a), so `degrees` is
    // also the angle between the normals. At 90 the second one points along -X.
    const float a = degrees * 3.14159265f / 180.0f;
    LoadedMesh m = mesh_of({{Vec3{0, 0, 0}, Vec3{0, 10, 0}, Vec3{-10, 5, 0}},
                            {Vec3{0, 10, 0}, Vec3{0, 0, 0}, Vec3{10 * std::cos(a), 5, 10 * std::sin(a)}}});
    // With `two_faces` false both triangles belong to face 0, and the second entry in the list of
    // faces goes unused.
    m.tri_face = {0, two_faces ? 1u : 0u};
    m.faces = {FaceInfo{FaceKind::Plane}, FaceInfo{second_kind}};
    return m;
}

} // namespace

TEST(FaceHighlight, SelectedAndHoveredOverlaysFollowTheKey) {
    ecs::App app;
    scene_app(app, update_face_highlight);
    auto& s = app.world().resource<AppStateRes>();
    const auto overlays = [&] { return materials_of<FaceHighlightMarker>(app); };
    app.update();
    EXPECT_TRUE(overlays().empty());  // no model: the key is only stored

    s.mesh = cube(0.5f);  // smaller than 1 in every direction: lift 0.0004
    s.face_highlight = true;
    s.selected_face = SurfaceInfo{{0, 1}, "Düzlem", {0, 0, -1}};
    s.hovered_face = SurfaceInfo{{2, 3}, "Düzlem", {0, 0, 1}};
    app.update();
    // The selected overlay comes first and the hovered one second; the index checks below rely on
    // that order.
    ASSERT_EQ(overlays().size(), 2u);
    EXPECT_EQ(overlays()[0]->base_color, selected_face_color);
    EXPECT_EQ(overlays()[1]->base_color, hovered_face_color);
    EXPECT_TRUE(overlays()[0]->unlit && overlays()[0]->double_sided);
    EXPECT_EQ(overlays()[0]->cull_mode, render::CullMode::None);
    EXPECT_EQ(overlays()[0]->alpha_mode, render::AlphaMode::Blend);
    const auto hovered = app.world().query<FaceHighlightMarker>()[1];
    const render::Mesh& mesh = *app.world().resource<ecs::Assets<render::Mesh>>().get(app.world().get<render::Mesh3d>(hovered)->mesh);
    // Two triangles give six corners with nothing shared between them, and the indices simply
    // count from 0 to 5.
    ASSERT_EQ(mesh.positions.size(), 6u);
    EXPECT_FLOAT_EQ(mesh.positions[0].z, 0.5f + 0.0004f);  // the top face lifted along +Z
    EXPECT_EQ((*mesh.indices)[5], 5u);

    s.hovered_face = s.selected_face;  // the same face: one overlay in the selected colour
    app.update();
    ASSERT_EQ(overlays().size(), 1u);
    EXPECT_EQ(overlays()[0]->base_color, selected_face_color);

    s.hovered_face = SurfaceInfo{{4}, "Düzlem", {}};
    s.face_highlight = false;  // the hovered face neither shows nor enters the key
    app.update();
    EXPECT_EQ(overlays().size(), 1u);
    EXPECT_EQ(face_highlight_key(s)[1], 0u);

    // The cube's triangles are numbered 0 to 11, so both numbers are skipped. With no triangle
    // left there is no overlay, rather than one with an empty mesh.
    s.selected_face = SurfaceInfo{{12, 40}, "Düzlem", {}};  // beyond the model: nothing spawned
    app.update();
    EXPECT_TRUE(overlays().empty());

    // A new model with the same triangle count and the same face numbers: the overlay follows it.
    s.selected_face = SurfaceInfo{{2, 3}, "Düzlem", {}};
    app.update();
    // Neither the selection nor the count of 12 triangles changes here, so the raised load count
    // is what marks the model as new. Code that swaps the mesh has to raise it too.
    s.mesh = cube(2.0f);
    s.model_load_count += 1;
    app.update();
    ASSERT_EQ(overlays().size(), 1u);
    const auto top = app.world().query<FaceHighlightMarker>()[0];
    EXPECT_FLOAT_EQ(app.world().resource<ecs::Assets<render::Mesh>>().get(app.world().get<render::Mesh3d>(top)->mesh)->positions[0].z,
                    2.0f + 0.0008f);

    // A triangle beyond the normal list is lifted along +Z; a big model lifts by its size.
    LoadedMesh big = cube(1000.0f);
    // Leaves a normal for triangle 0 alone, so triangle 3 has to use the fallback direction.
    big.face_normals.resize(1);
    const auto lifted = face_overlay_mesh(big, surface_lift(big, 0.0004f), {3});
    ASSERT_TRUE(lifted.has_value());
    // The lift grows with the model: 0.0004 × 1000 = 0.4. The tolerance is this wide because
    // floats near 1000 are about 0.00006 apart.
    EXPECT_NEAR(lifted->positions[0].z - big.triangles[3][0].z, 0.4f, 1e-4f);
}

TEST(FeatureEdges, SharpEdgesAndCadBordersOnly) {
    // An STL cube: its 12 edges, not the side diagonals.
    EXPECT_EQ(feature_edge_lines(cube(10.0f), 0.0f).size(), 24u);
    // A lone triangle's open border draws nothing.
    EXPECT_TRUE(feature_edge_lines(mesh_of({{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}}}), 0.0f).empty());
    struct Case {
        float degrees;
        FaceKind second;
        bool two_faces;
        bool drawn;
    };
    // The angle needed depends on the faces. Between two faces 5° is too flat and 15° is drawn;
    // within one face 15° is still smooth and 35° is drawn. A border between a plane and a
    // cylinder is drawn even at 0°, where the surfaces run on smoothly.
    for (const Case& c : {Case{5, FaceKind::Plane, true, false}, Case{15, FaceKind::Plane, true, true},
                          Case{15, FaceKind::Plane, false, false}, Case{35, FaceKind::Plane, false, true},
                          Case{0, FaceKind::Cylinder, true, true}}) {
        EXPECT_EQ(feature_edge_lines(hinge(c.degrees, c.second, c.two_faces), 0.01f).size(), c.drawn ? 2u : 0u)
            << c.degrees << "° two faces " << c.two_faces;
    }
    // Lifted along the mean normal of the two triangles.
    const auto lines = feature_edge_lines(hinge(90, FaceKind::Plane, true), 1.0f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(lines[0].z, std::sqrt(0.5f), 1e-5f);

    // Four points make two separate segments, taken in pairs without an index list. The normals
    // are filler, one +Z per point.
    const render::Mesh mesh = build_line_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    EXPECT_EQ(mesh.topology, render::Topology::LineList);
    EXPECT_EQ(mesh.normals, std::vector<render::Vec3>(4, {0, 0, 1}));
    EXPECT_FALSE(mesh.indices.has_value());
    EXPECT_TRUE(mesh.render_world_only);
}

TEST(FeatureEdges, FollowTheSwitchAndWireframe) {
    ecs::App app;
    scene_app(app, update_feature_edges);
    auto& s = app.world().resource<AppStateRes>();
    const auto edges = [&] { return app.world().query<EdgeMarker>().size(); };
    s.mesh = cube(10.0f);
    app.update();
    EXPECT_EQ(edges(), 0u);  // off by default
    s.show_edges = true;
    app.update();
    EXPECT_EQ(edges(), 1u);
    s.render_mode = 5;  // wireframe
    app.update();
    EXPECT_EQ(edges(), 0u);
    s.render_mode = 0;
    app.update();
    EXPECT_EQ(edges(), 1u);
    // The load count stays as it was, so the missing mesh alone has to be enough to remove the
    // lines.
    s.mesh.reset();  // a model that failed to load takes its lines along
    app.update();
    EXPECT_EQ(edges(), 0u);

    // A new model with the same triangle count gets its own lines.
    s.mesh = cube(10.0f);
    s.model_load_count += 1;
    app.update();
    ASSERT_EQ(edges(), 1u);
    s.mesh = cube(20.0f);
    s.model_load_count += 1;
    app.update();
    ASSERT_EQ(edges(), 1u);
    const auto line = app.world().query<EdgeMarker>()[0];
    const render::Mesh& mesh = *app.world().resource<ecs::Assets<render::Mesh>>().get(app.world().get<render::Mesh3d>(line)->mesh);
    // Finds the largest x of the lines. The old cube ended near 10, so a value close to 20 can
    // only come from the new one.
    float reach = 0.0f;
    for (const render::Vec3& p : mesh.positions) reach = std::max(reach, p.x);
    EXPECT_GT(reach, 19.9f);
}

TEST(FeaturePreview, ShapesAndRebuilds) {
    // A plane fit without a radius gets 8 when there is no model and otherwise one that depends on
    // the model's size. A radius of its own, 25 below, is used as it is.
    EXPECT_FLOAT_EQ(preview_disc_radius(FitPlane{}, nullptr), 8.0f);
    LoadedMesh m = cube(10.0f);
    EXPECT_FLOAT_EQ(preview_disc_radius(FitPlane{}, &m), 1.0f);
    m.aabb_max = {10000, 1, 1};
    EXPECT_FLOAT_EQ(preview_disc_radius(FitPlane{}, &m), 400.0f);
    EXPECT_FLOAT_EQ(preview_disc_radius(FitPlane{25.0f, {}, {}}, &m), 25.0f);
    // The values fit 6 % of the ring's radius, held between 0.15 and 2: a radius of 10 gives 0.6,
    // while 1 would give 0.06 and 100 would give 6.
    EXPECT_FLOAT_EQ(preview_ring_tube(1.0f), 0.15f);
    EXPECT_FLOAT_EQ(preview_ring_tube(10.0f), 0.6f);
    EXPECT_FLOAT_EQ(preview_ring_tube(100.0f), 2.0f);

    const render::Mesh ring = torus_ring_mesh(10.0f, 0.6f);
    // The counts match a grid of 48 by 10 segments: 49 × 11 = 539 points, because the seams repeat
    // their first row, and 48 × 10 × 6 = 2880 indices.
    EXPECT_EQ(ring.positions.size(), 539u);
    EXPECT_EQ(ring.indices->size(), 2880u);
    EXPECT_NEAR(ring.positions[0].x, 10.6f, 1e-5f);

    // +Z: a quarter turn about X takes +Y onto it; −Y: half a turn about Z.
    const render::Quat to_z = rotation_from_y({0, 0, 1});
    const render::Vec3 y_turned = render::rotate(to_z, {0, 1, 0});
    EXPECT_NEAR(y_turned.z, 1.0f, 1e-6f);
    // Opposite directions have no cross product to use as a turning axis, so this case needs a
    // fixed axis. A zero direction, next, gives the default rotation.
    EXPECT_EQ(rotation_from_y({0, -1, 0}), (render::Quat{0, 0, 1, 0}));
    EXPECT_EQ(rotation_from_y({0, 0, 0}), render::Quat{});

    ecs::App app;
    scene_app(app, update_feature_preview);
    auto& s = app.world().resource<AppStateRes>();
    const auto previews = [&] { return app.world().query<FeaturePreviewMarker>(); };
    app.update();
    EXPECT_TRUE(previews().empty());
    s.hover_fit = FitSphere{{1, 2, 3}, 4.0f};
    app.update();
    ASSERT_EQ(previews().size(), 1u);
    EXPECT_EQ(app.world().get<render::Transform>(previews()[0])->translation, (render::Vec3{1, 2, 3}));
    const auto sphere = feature_preview_shape(FitSphere{{}, 10.0f}, nullptr);
    EXPECT_FLOAT_EQ(sphere.mesh.positions.front().y, 10.2f);  // just outside the sphere it shows
    // 16 by 24 segments, with one more row and column of points to close the sphere.
    EXPECT_EQ(sphere.mesh.positions.size(), 17u * 25u);
    const auto* material = materials_of<FeaturePreviewMarker>(app)[0];
    EXPECT_EQ(material->base_color, (render::Color{0.3f, 0.85f, 0.9f, 0.35f}));
    EXPECT_FALSE(material->double_sided);
    // Two fits differing only in their arc: rebuilt.
    s.hover_fit = FitCylinder{CoverageFull{}, {0, 0, 0}, {0, 0, 1}, 5.0f};
    app.update();
    const ecs::Entity first = previews()[0];
    s.hover_fit = FitCylinder{CoverageArc{{1, 0, 0}, {0, 1, 0}, 0.0f, 1.0f}, {0, 0, 0}, {0, 0, 1}, 5.0f};
    app.update();
    ASSERT_EQ(previews().size(), 1u);
    // A different entity shows that the preview was spawned anew and not edited in place, so an
    // entity kept from an earlier frame may be gone.
    EXPECT_NE(previews()[0], first);
    s.hover_fit.reset();
    app.update();
    EXPECT_TRUE(previews().empty());
}

TEST(MeasureOverlays, DimensionBetweenTwoPicks) {
    AppStateRes s;
    render::Gizmos gizmos;
    std::vector<OverlayLabel> labels;
    // Stands in for the camera: x shifts by 100 and y is flipped, because screen y grows downward.
    // An empty result means the point has no place on screen.
    const ScreenProjection project = [](const Vec3& p) -> std::optional<render::Vec2> {
        if (p.z < -50.0f) return std::nullopt;  // "behind the camera"
        return render::Vec2{100.0f + p.x, 200.0f - p.y};
    };
    s.distance_points = {{0, 0, 0}};
    draw_dimension(s, gizmos, project, labels);
    EXPECT_TRUE(gizmos.lines().empty());
    // Two picks on the same spot have no direction for an arrow, so neither a line nor a label is
    // made.
    s.distance_points = {{0, 0, 0}, {0, 0, 0}};
    draw_dimension(s, gizmos, project, labels);
    EXPECT_TRUE(gizmos.lines().empty());

    // A 3-4-5 triangle keeps the numbers exact: the length is 5 and the midpoint (1.5, 2, 0). Both
    // arrows start at the midpoint and run outward to the picks.
    s.distance_points = {{0, 0, 0}, {3, 4, 0}};
    draw_dimension(s, gizmos, project, labels);
    ASSERT_EQ(gizmos.lines().size(), 10u);  // two arrows: shaft and four tip lines each
    EXPECT_EQ(gizmos.lines()[0].start, (render::Vec3{1.5f, 2, 0}));
    EXPECT_EQ(gizmos.lines()[0].end, (render::Vec3{0, 0, 0}));
    EXPECT_EQ(gizmos.lines()[0].color, dimension_color);
    // The tip: 0.4 long (5 × 0.08), leaning back at 45°.
    EXPECT_NEAR(render::length(gizmos.lines()[1].end - gizmos.lines()[1].start), 0.4f, 1e-5f);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "5.000 mm");
    // The label hangs off the projected midpoint, (101.5, 198), moved 8 to the right and 12 up.
    EXPECT_FLOAT_EQ(labels[0].top_left.x, 101.5f + 8.0f);
    EXPECT_FLOAT_EQ(labels[0].top_left.y, 198.0f - 12.0f);

    // Lines and labels pile up over calls, so both are emptied before the next count.
    gizmos.clear();
    labels.clear();
    s.distance_points = {{0, 0, -100}, {0, 100, -100}};  // the midpoint has no screen position
    draw_dimension(s, gizmos, project, labels);
    EXPECT_EQ(gizmos.lines().size(), 10u);
    // The tip stops growing with the length: 100 × 0.08 would be 8, but it is held to 3.2. The
    // arrows are still drawn when the label has no place.
    EXPECT_NEAR(render::length(gizmos.lines()[1].end - gizmos.lines()[1].start), 3.2f, 1e-4f);
    EXPECT_TRUE(labels.empty());
}

TEST(MeasureOverlays, FrameAxesOfASelectedFiveAxisBranch) {
    AppStateRes s;
    PointGroup branch;
    branch.id = 7;
    branch.axis_mode = "5";
    branch.frame_pivot = Float3{10, 20, 30};
    branch.frame_axis = Float3{0, 0, 1};
    s.groups.push_back(branch);
    render::Gizmos gizmos;
    std::vector<OverlayLabel> labels;
    const ScreenProjection project = [](const Vec3& p) -> std::optional<render::Vec2> { return render::Vec2{p.x, p.y}; };
    draw_frame_axes(s, gizmos, project, labels);
    EXPECT_TRUE(gizmos.lines().empty());  // nothing selected

    // The second number matches the branch id set above, which makes this branch the selected one.
    s.selection = Selection{6, 7};
    s.params.frame_mode = "none";
    draw_frame_axes(s, gizmos, project, labels);
    ASSERT_EQ(gizmos.lines().size(), 15u);
    const render::GizmoLine& z = gizmos.lines()[10];
    EXPECT_EQ(z.start, (render::Vec3{10, 20, 30}));
    EXPECT_NEAR(z.end.z, 60.0f, 1e-4f);  // 30 long without a model
    EXPECT_FLOAT_EQ(z.color.a, 0.45f);   // faded while frame_mode is "none"
    // Here the tip is 0.15 of the axis: 30 × 0.15 = 4.5.
    EXPECT_NEAR(render::length(gizmos.lines()[11].end - gizmos.lines()[11].start), 4.5f, 1e-4f);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[2].text, "Z'");
    EXPECT_EQ(labels[2].color, (std::array<std::uint8_t, 4>{30, 70, 210, 255}));

    gizmos.clear();
    labels.clear();
    s.params.frame_mode = "cycle800";
    LoadedMesh m;
    // With a model the axes follow its size: 24 for a longest side of 200, in place of the fixed
    // 30.
    m.aabb_max = {200, 10, 10};
    s.mesh = m;
    draw_frame_axes(s, gizmos, project, labels);
    ASSERT_EQ(gizmos.lines().size(), 15u);
    EXPECT_NEAR(render::length(gizmos.lines()[0].end - gizmos.lines()[0].start), 24.0f, 1e-4f);
    EXPECT_FLOAT_EQ(gizmos.lines()[0].color.a, 1.0f);
}

TEST(MeasureOverlays, DxfDrawingWithCrosses) {
    AppStateRes s;
    render::Gizmos gizmos;
    DxfDrawing d;
    d.segments = {{Vec3{0, 0, 0}, Vec3{300, 400, 0}}};
    d.circles = {DxfCircle{{50, 50, 0}, 5}};
    d.points = {{10, 10, 0}};
    s.dxf_drawing = d;
    s.dxf_offset = {0, 0, 20};
    draw_dxf(s, gizmos);
    EXPECT_TRUE(gizmos.lines().empty());  // loaded but hidden
    s.dxf_visible = true;
    draw_dxf(s, gizmos);
    // One line for the segment and two for each cross, at the circle's centre and at the point.
    // The circle's outline is not among these lines.
    ASSERT_EQ(gizmos.lines().size(), 5u);
    // The drawing's offset is added to the points, which lifts z from 0 to 20.
    EXPECT_EQ(gizmos.lines()[0].end, (render::Vec3{300, 400, 20}));
    EXPECT_EQ(gizmos.lines()[0].color, dxf_color);
    EXPECT_FLOAT_EQ(gizmos.lines()[1].end.x - 50.0f, 4.0f);  // 500 diagonal × 0.008

    gizmos.clear();
    s.dxf_drawing = DxfDrawing{};
    // The diagonal is 0.5 but counts as 1, so an arm is 0.008 long and not 0.004. Without that
    // floor a drawing of a single point would get a cross of no size.
    s.dxf_drawing->points = {{0, 0, 0}, {0.5f, 0, 0}};  // diagonal below 1
    draw_dxf(s, gizmos);
    ASSERT_EQ(gizmos.lines().size(), 4u);
    EXPECT_FLOAT_EQ(gizmos.lines()[0].end.x, 0.008f);
}
