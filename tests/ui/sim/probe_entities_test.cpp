#include "ui/sim/probe_entities.h"

#include "app/app_state.h"
#include "collision/probe_geometry.h"
#include "platform/render/scene.h"
#include "render_mesh/mesh_handles.h"
#include "render_mesh/model_mesh.h"
#include "sim/simulation.h"
#include "tests/plan/plan_fixtures.h"
#include "ui/sim/sim_systems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace plan_fixtures;

namespace {

// The program's frame chain on a scene without window: the model mesh rebuild, then the
// simulation's four systems, with a fixed frame time.
struct Scene {
    ecs::App app;
    explicit Scene(float frame_seconds = 0.05f) {
        app.init_asset<render::Mesh>();
        app.init_asset<render::StandardMaterial>();
        app.insert_resource(AppStateRes{});
        app.insert_resource(MeshHandles{});
        app.insert_resource(Simulation{});
        app.add_system(ecs::Stage::First, "fixed_frame_time",
                       [frame_seconds](ecs::SystemContext& ctx) { ctx.resource<ecs::Time>().delta_seconds = frame_seconds; });
        app.add_system(ecs::Stage::Update, "update_mesh_render", update_mesh_render);
        app.add_chain(ecs::Stage::Update, {{"sim_update", sim_update},
                                           {"manage_probe", manage_probe},
                                           {"update_probe_transform", update_probe_transform},
                                           {"update_collision_flash", update_collision_flash}});
    }
    AppStateRes& state() { return app.world().resource<AppStateRes>(); }
    Simulation& sim() { return app.world().resource<Simulation>(); }
    MeshHandles& handles() { return app.world().resource<MeshHandles>(); }
    std::vector<ecs::Entity> bodies() { return app.world().query<ProbBody>(); }
    std::vector<ecs::Entity> tips() { return app.world().query<ProbTip>(); }
    render::Transform transform(ecs::Entity e) { return *app.world().get<render::Transform>(e); }
    const render::StandardMaterial& material_of(ecs::Entity e) {
        return *app.world().resource<ecs::Assets<render::StandardMaterial>>().get(app.world().get<render::MeshMaterial3d>(e)->material);
    }
    render::Color model_color() {
        return app.world().resource<ecs::Assets<render::StandardMaterial>>().get(*handles().model_material)->base_color;
    }
};

render::Vec3 rv(Vec3 v) { return {v.x, v.y, v.z}; }

void expect_near(render::Vec3 a, render::Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A prepared path of one 1 s approach from (0, 0, 40) down to (0, 0, 10) and its retract.
void prepare_two_steps(Simulation& sim) {
    sim.steps = {{std::nullopt, std::nullopt, "", {0, 0, 10}, SimStepKind::Approach},
                 {std::nullopt, std::nullopt, "", {0, 0, 40}, SimStepKind::Retract}};
    sim.position = {0, 0, 40};
    sim.state = SimState::Paused;
    sim.window_open = true;
}

// Volume enclosed by a closed triangle mesh (divergence theorem); positive when its faces point outward.
double enclosed_volume(const render::Mesh& mesh) {
    double volume = 0.0;
    const auto& ix = *mesh.indices;
    for (std::size_t i = 0; i + 2 < ix.size(); i += 3) {
        const render::Vec3 a = mesh.positions[ix[i]], b = mesh.positions[ix[i + 1]], c = mesh.positions[ix[i + 2]];
        volume += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x)) / 6.0;
    }
    return volume;
}

} // namespace

// Checked against the volume of a frustum over a regular 24-gon, h/3 (A1 + A2 + √(A1·A2)): the mesh
// must be closed with every face turned outward, also when it narrows to a point.
TEST(FrustumMesh, ClosedOutwardFacingTruncatedCone) {
    struct Case {
        float bottom, top, height;
    };
    for (const Case c : {Case{6.0f, 3.0f, 10.0f}, Case{2.0f, 0.0f, 4.0f}, Case{1.0f, 5.0f, 2.5f}}) {
        SCOPED_TRACE(testing::Message() << c.bottom << " " << c.top << " " << c.height);
        const render::Mesh mesh = frustum_mesh(c.bottom, c.top, c.height);
        EXPECT_EQ(mesh.positions.size(), 2u * 25u + 2u * 26u);
        EXPECT_EQ(mesh.indices->size(), 3u * (48u + 24u + 24u));
        const double polygon = 12.0 * std::sin(2.0 * std::numbers::pi / 24.0);
        const double a1 = polygon * c.bottom * c.bottom, a2 = polygon * c.top * c.top;
        EXPECT_NEAR(enclosed_volume(mesh), c.height / 3.0 * (a1 + a2 + std::sqrt(a1 * a2)), 1e-3);
        const auto bounds = render::mesh_bounds(mesh);
        EXPECT_FLOAT_EQ(bounds->min.y, -c.height / 2.0f);
        EXPECT_FLOAT_EQ(bounds->max.y, c.height / 2.0f);
    }
}

// The probe appears with the prepared path in the open window and then follows the playback
// position frame by frame, the shank and body stacked above the ball along +Z.
TEST(ProbeEntities, AppearWithAPreparedPathAndFollowThePlayback) {
    Scene scene;
    scene.app.update();
    EXPECT_TRUE(scene.bodies().empty());
    prepare_two_steps(scene.sim());
    scene.app.update();
    ASSERT_EQ(scene.bodies().size(), 1u + default_probe_body().size());
    ASSERT_EQ(scene.tips().size(), 1u);
    expect_near(scene.transform(scene.tips()[0]).translation, {0, 0, 40});

    scene.sim().state = SimState::Playing;
    for (int frame = 0; frame < 25; ++frame) {
        scene.app.update();
        const Vec3 at = scene.sim().position;
        expect_near(scene.transform(scene.tips()[0]).translation, rv(at));
        for (const ecs::Entity body : scene.bodies()) {
            const float centre = scene.app.world().get<ProbBody>(body)->centre;
            expect_near(scene.transform(body).translation, {at.x, at.y, at.z + centre});
            // +Y of the meshes turned onto +Z.
            expect_near(render::rotate(scene.transform(body).rotation, {0, 1, 0}), {0, 0, 1});
        }
    }
    // 1.25 s: the approach (1 s) is over and the retract (0.67 s) has started back up.
    EXPECT_EQ(scene.sim().step_index, 1u);
    EXPECT_GT(scene.sim().position.z, 10.0f);
    EXPECT_EQ(scene.bodies().size(), 1u + default_probe_body().size());  // moved, not rebuilt
}

// With the step's point in a tilted plane along +X the shank lies along +X from the ball.
TEST(ProbeEntities, TurnOntoTheToolAxisOfTheCurrentStep) {
    Scene scene;
    AppStateRes& state = scene.state();
    state.params.frame_mode = "trans_rot";
    state.groups = {five_axis_branch(3, {0, 15, 10}, {1, 0, 0})};
    state.points = {in_branch(point(7, {0, 15, 10}, {1, 0, 0}), 3)};
    prepare_two_steps(scene.sim());
    scene.sim().steps[0].point_id = 7;
    scene.app.update();
    const ecs::Entity shank = scene.bodies()[0];
    const float centre = scene.app.world().get<ProbBody>(shank)->centre;
    expect_near(scene.transform(shank).translation, {centre, 0, 40});
    expect_near(render::rotate(scene.transform(shank).rotation, {0, 1, 0}), {1, 0, 0});
    // The ball keeps no rotation.
    EXPECT_EQ(scene.transform(scene.tips()[0]).rotation, render::Quat{});
}

TEST(ProbeEntities, RebuiltAfterAStylusChangeAndRemovedWhenTheWindowCloses) {
    Scene scene;
    prepare_two_steps(scene.sim());
    scene.app.update();
    const float shank_centre = scene.app.world().get<ProbBody>(scene.bodies()[0])->centre;
    EXPECT_FLOAT_EQ(shank_centre, 1.5f + 25.0f);

    scene.state().stylus_length = 80.0f;
    scene.app.update();  // the old probe goes
    EXPECT_TRUE(scene.bodies().empty());
    EXPECT_TRUE(scene.tips().empty());
    scene.app.update();  // the new one comes
    ASSERT_FALSE(scene.bodies().empty());
    EXPECT_FLOAT_EQ(scene.app.world().get<ProbBody>(scene.bodies()[0])->centre, 1.5f + 40.0f);
    EXPECT_FLOAT_EQ(scene.sim().built_stylus_length, 80.0f);

    scene.sim().window_open = false;
    scene.app.update();
    EXPECT_EQ(scene.sim().state, SimState::Idle);
    EXPECT_TRUE(scene.bodies().empty());
    EXPECT_TRUE(scene.tips().empty());
    EXPECT_EQ(scene.sim().steps.size(), 2u);  // kept for the next preparation
}

TEST(ProbeEntities, BallColourFollowsThePhase) {
    Scene scene;
    prepare_two_steps(scene.sim());
    scene.app.update();
    const ecs::Entity ball = scene.tips()[0];
    EXPECT_EQ(scene.material_of(ball).base_color, (render::Color{0.1f, 0.52f, 1.0f, 1.0f}));
    scene.sim().phase = SimPhase::Touch;
    scene.app.update();
    EXPECT_EQ(scene.material_of(ball).base_color, (render::Color{0.1f, 0.95f, 0.3f, 1.0f}));
    EXPECT_EQ(scene.material_of(ball).emissive, (render::Color{0.0f, 0.8f, 0.2f, 1.0f}));
}

// A collision tints the model red: briefly by the timer, then for as long as the open window holds
// the run with its event; a reset gives the model its own colour back, also after an opacity change
// made while it was red.
TEST(CollisionFlash, TintsTheModelWhileDueAndRestoresItsOwnColour) {
    Scene scene(0.1f);
    scene.app.update();  // no model: nothing to tint, nothing changes
    EXPECT_FALSE(scene.handles().flash_shown);

    scene.state().mesh = model_with_box({0, 0, 0}, {10, 10, 10});
    scene.state().model_color = {0.5f, 0.6f, 0.7f};
    scene.state().model_opacity = 1.0f;
    scene.app.update();
    ASSERT_TRUE(scene.handles().model_material);
    const render::Color own = scene.model_color();
    const render::Color red{0.95f, 0.12f, 0.12f, 1.0f};

    Simulation& sim = scene.sim();
    sim.flash_timer = 0.35f;  // the window is closed: only the timer keeps it red
    scene.app.update();
    EXPECT_EQ(scene.model_color(), red);
    for (int i = 0; i < 4; ++i) scene.app.update();
    EXPECT_EQ(scene.model_color(), own);

    prepare_two_steps(sim);
    sim.collisions = {CollisionEvent{}};
    sim.collision_count = 1;
    for (int i = 0; i < 5; ++i) scene.app.update();
    EXPECT_EQ(scene.model_color(), red);

    scene.state().model_opacity = 0.5f;
    scene.app.update();
    EXPECT_FLOAT_EQ(scene.model_color().a, 0.5f);
    EXPECT_EQ(scene.model_color().r, red.r);

    sim.window_open = false;  // closing resets the run; the chain restores the colour in the same frame
    scene.app.update();
    EXPECT_EQ(scene.model_color(), (render::Color{own.r, own.g, own.b, 0.5f}));
    EXPECT_FALSE(scene.handles().flash_shown);
}
