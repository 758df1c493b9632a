// One scene rebuild system on a bare application: the asset stores, the state and the viewport's
// handles, and ways to look at the entities it spawned.
#pragma once
#include "app/app_state.h"
#include "platform/ecs/app.h"
#include "platform/render/scene.h"
#include "render_mesh/mesh_handles.h"

#include <vector>

struct SceneSystemApp {
    ecs::App app;
    SceneSystemApp(const char* name, ecs::SystemFn system) {
        app.init_asset<render::Mesh>();
        app.init_asset<render::StandardMaterial>();
        app.insert_resource(AppStateRes{});
        app.insert_resource(MeshHandles{});
        app.add_system(ecs::Stage::Update, name, std::move(system));
    }
    AppStateRes& state() { return app.world().resource<AppStateRes>(); }
    MeshHandles& handles() { return app.world().resource<MeshHandles>(); }
    template <typename Marker>
    std::vector<ecs::Entity> marked() { return app.world().query<Marker>(); }
    const render::Transform& transform_of(ecs::Entity e) { return *app.world().get<render::Transform>(e); }
    const render::Mesh& mesh_of(ecs::Entity e) {
        return *app.world().resource<ecs::Assets<render::Mesh>>().get(app.world().get<render::Mesh3d>(e)->mesh);
    }
    const render::StandardMaterial& material_of(ecs::Entity e) {
        return *app.world().resource<ecs::Assets<render::StandardMaterial>>().get(app.world().get<render::MeshMaterial3d>(e)->material);
    }
};

// A one-triangle model whose bounding box is lo … hi.
inline LoadedMesh model_in_box(Vec3 lo, Vec3 hi) {
    LoadedMesh m;
    m.triangles = {Triangle{lo, Vec3{hi.x, lo.y, lo.z}, hi}};
    m.face_normals = {{0, 0, 1}};
    m.aabb_min = lo;
    m.aabb_max = hi;
    return m;
}
