/*
 * Checks how a loaded model becomes a surface mesh, an edge mesh and a material, and when
 * update_mesh_render rebuilds them. The mesh builders and the opacity and mode functions are
 * called directly. The rebuild test runs the system in an app and reads the result back through
 * the MeshMarker entities and the material handle kept in MeshHandles: the same material id means
 * an edit in place, a new id means a rebuild.
 */
#include "render_mesh/model_mesh.h"

#include "app/app_state.h"
#include "render_mesh/mesh_handles.h"
#include "platform/render/scene.h"

#include <gtest/gtest.h>

namespace {

LoadedMesh two_triangles() {
    LoadedMesh m;
    m.triangles = {Triangle{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}}, Triangle{Vec3{1, 0, 0}, Vec3{1, 1, 0}, Vec3{0, 1, 0}}};
    m.face_normals = {{0, 0, 1}, {0, 0, 1}};
    m.vertex_normals = {{Vec3{0, 0.6f, 0.8f}, Vec3{0, 0, 1}, Vec3{0, 0, 1}}};  // only the first triangle
    return m;
}

struct Viewport {
    ecs::App app;
    Viewport() {
        app.init_asset<render::Mesh>();
        app.init_asset<render::StandardMaterial>();
        app.insert_resource(AppStateRes{});
        app.insert_resource(MeshHandles{});
        app.add_system(ecs::Stage::Update, "update_mesh_render", update_mesh_render);
    }
    AppStateRes& state() { return app.world().resource<AppStateRes>(); }
    MeshHandles& handles() { return app.world().resource<MeshHandles>(); }
    std::size_t model_entities() { return app.world().query<MeshMarker>().size(); }
    const render::StandardMaterial& material() {
        return *app.world().resource<ecs::Assets<render::StandardMaterial>>().get(*handles().model_material);
    }
};

} // namespace

TEST(ModelMesh, SurfaceUsesCornerNormalsWhereTheyExistAndEdgesEveryTriangleSide) {
    const render::Mesh surface = model_surface_mesh(two_triangles());
    // Corners are not shared between triangles: 2 · 3 vertices, so that each can carry its own
    // normal.
    ASSERT_EQ(surface.positions.size(), 6u);
    EXPECT_EQ(surface.normals[0], (render::Vec3{0, 0.6f, 0.8f}));
    EXPECT_EQ(surface.normals[3], (render::Vec3{0, 0, 1}));  // face normal for the second
    EXPECT_EQ(surface.indices->back(), 5u);
    EXPECT_TRUE(surface.render_world_only);
    const render::Mesh edges = model_edge_mesh(two_triangles());
    EXPECT_EQ(edges.topology, render::Topology::LineList);
    // Two triangles with three sides of two ends each. The diagonal they share is therefore listed
    // twice.
    EXPECT_EQ(edges.positions.size(), 12u);
    EXPECT_EQ(edges.positions[5], edges.positions[0]);  // CA closes the first triangle
}

TEST(ModelMesh, RebuildsOnKeyChangesAndAppliesOpacityInPlace) {
    Viewport v;
    v.app.update();
    EXPECT_EQ(v.model_entities(), 0u);  // no model: nothing

    v.state().mesh = two_triangles();
    v.app.update();
    ASSERT_EQ(v.model_entities(), 1u);
    EXPECT_EQ(v.material().base_color, (render::Color{0.22f, 0.75f, 0.40f, 1.0f}));  // unset colour
    EXPECT_EQ(v.material().alpha_mode, render::AlphaMode::Opaque);

    const auto material_before = v.handles().model_material->id();
    v.state().model_opacity = 0.05f;
    v.app.update();
    EXPECT_EQ(v.handles().model_material->id(), material_before);  // in place
    // Opacity is held to at least 0.1, so 0.05 still leaves the model faintly visible, and the
    // material has to switch to blending.
    EXPECT_FLOAT_EQ(v.material().base_color.a, 0.1f);
    EXPECT_EQ(v.material().alpha_mode, render::AlphaMode::Blend);

    v.state().render_mode = 5;
    v.app.update();
    EXPECT_EQ(v.model_entities(), 2u);  // surface and edges
    v.state().render_mode = 0;
    v.app.update();
    EXPECT_EQ(v.model_entities(), 1u);

    // A new model with the same triangle count still rebuilds.
    const auto before = v.handles().model_material->id();
    v.state().model_load_count += 1;
    v.app.update();
    EXPECT_NE(v.handles().model_material->id(), before);

    // A model dropped from the state leaves the view; the next one is built again.
    v.state().mesh.reset();
    v.app.update();
    EXPECT_EQ(v.model_entities(), 0u);
    v.state().mesh = two_triangles();
    v.app.update();
    EXPECT_EQ(v.model_entities(), 1u);
}

TEST(ModelMesh, OpacityAndModeTable) {
    // Zero means unset and gives full opacity, which is why it is not raised to 0.1 the way 0.05
    // is.
    EXPECT_EQ(effective_model_opacity(0.0f), 1.0f);
    EXPECT_EQ(effective_model_opacity(0.05f), 0.1f);
    EXPECT_EQ(effective_model_opacity(1.7f), 1.0f);
    // Mode 3 brings its own colour and ignores the one passed in, while mode 4 gives an alpha of
    // 0.28.
    EXPECT_EQ(model_material_for_mode(3, {0.1f, 0.1f, 0.1f}).base_color, (render::Color{0.82f, 0.74f, 0.65f, 1.0f}));
    EXPECT_FLOAT_EQ(model_material_for_mode(4, {0.5f, 0.5f, 0.5f}).base_color.a, 0.28f);
    const auto wire = model_material_for_mode(5, {0, 0, 0});
    EXPECT_TRUE(wire.unlit);
    EXPECT_EQ(wire.cull_mode, render::CullMode::Back);
}
