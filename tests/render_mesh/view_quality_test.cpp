/*
 * Checks the sky cubemap, shadow cascade distances and start-up lighting as plain functions, then
 * runs the settings systems in a headless app. A settings test writes to the shared app state,
 * calls update once to run both systems, and reads back what changed on the camera, the key light,
 * the clear colour or the image store. The expected numbers are written out by hand rather than
 * recomputed. The camera must be spawned before the first update for the view quality system to
 * act.
 */
#include "render_mesh/view_quality.h"

#include "platform/render/camera.h"
#include "render_mesh/markers.h"
#include "render_mesh/scene_setup.h"

#include <gtest/gtest.h>

namespace {

// Reads four bytes from tightly packed RGBA data in which layers follow one another and rows run
// within a layer. In a 1 × 1 cubemap layer 5 starts at byte 20; in a 128 × 128 one layer 1 starts
// at 65536. Nothing checks the range, so assert the data size before calling it.
std::array<std::uint8_t, 4> texel(const render::TextureImage& image, int layer, int row, int column) {
    const std::size_t i = ((static_cast<std::size_t>(layer) * image.height + row) * image.width + column) * 4;
    return {image.data[i], image.data[i + 1], image.data[i + 2], image.data[i + 3]};
}

// A headless app with what the view quality systems touch.
struct ViewQualityApp {
    ecs::App app;
    ViewQualityApp() {
        app.init_asset<render::TextureImage>();
        app.insert_resource(AppStateRes{});
        app.insert_resource(render::ClearColor{0.94f, 0.95f, 0.97f, 1.0f});
        app.add_system(ecs::Stage::Update, "update_view_quality", update_view_quality);
        app.add_system(ecs::Stage::Update, "update_bg_color", update_bg_color);
    }
    AppStateRes& state() { return app.world().resource<AppStateRes>(); }
    // Fxaa starts enabled, so finding it disabled after an update shows that the system wrote the
    // setting.
    ecs::Entity spawn_camera() { return app.world().spawn(MainCamera{}, render::Camera3d{}, render::Fxaa{true}); }
};

} // namespace

TEST(EnvironmentCubemap, ComputesTheSkyPerTexelInCubeLayout) {
    const render::TextureImage one = build_environment_cubemap(1, false);
    EXPECT_EQ(one.layers, 6);
    EXPECT_EQ(one.view, render::TextureView::Cube);
    EXPECT_EQ(one.format, render::TextureFormat::Rgba8Srgb);
    EXPECT_TRUE(one.render_world_only);
    ASSERT_EQ(one.data.size(), 6u * 4u);
    // The texel at the centre of each layer looks along the layer's axis, with world +Z = cube −Z.
    using Texel = std::array<std::uint8_t, 4>;
    // The blue byte shows that the conversion cuts the fraction off: 0.78 × 255 = 198.9 is
    // expected as 198, and 0.98 × 255 = 249.9 as 249. Rounding would break these values.
    EXPECT_EQ(texel(one, 0, 0, 0), (Texel{194, 196, 198, 255}));  // +X: horizon, b = 0.78
    EXPECT_EQ(texel(one, 2, 0, 0), (Texel{194, 196, 198, 255}));  // +Y: horizon
    EXPECT_EQ(texel(one, 4, 0, 0), (Texel{82, 83, 84, 255}));     // +Z: straight down, b = 0.33
    EXPECT_EQ(texel(one, 5, 0, 0), (Texel{244, 247, 249, 255}));  // −Z: straight up, b = 0.98

    // The sun may only add light: no byte of the sunny map is below the plain one. The count is of
    // bytes, not texels, so one brighter texel can add up to three while alpha stays at 255.
    const render::TextureImage plain = build_environment_cubemap(128, false), sunny = build_environment_cubemap(128, true);
    ASSERT_EQ(plain.data.size(), 128u * 128u * 6u * 4u);
    std::size_t brighter = 0;
    for (std::size_t i = 0; i < plain.data.size(); ++i) {
        EXPECT_GE(sunny.data[i], plain.data[i]);
        brighter += sunny.data[i] > plain.data[i];
    }
    EXPECT_GT(brighter, 100u);
}

TEST(ShadowCascades, FollowModelSizeAndCameraDistanceWithTenPercentSlack) {
    struct Case {
        const char* name;
        std::optional<ModelBox> model;
        float distance;
        CascadeDistances expected;
    };
    // The values fit maximum = distance + 1.5 × longest side and first bound = distance + 0.4 ×
    // longest side, the latter held to 0.9 × maximum. For 1000 mm from 1800 that gives 3300 and
    // 2200; for the tiny model 10.4 is cut to 0.9 × 11.5 = 10.35. The first case fits a side of
    // 200 and a distance of 1.
    const Case cases[] = {
        {"no model, distance 0", std::nullopt, 0.0f, {301.0f, 81.0f}},
        {"1000 mm model seen from 1800", ModelBox{{0, 0, 0}, {1000, 200, 300}}, 1800.0f, {3300.0f, 2200.0f}},
        {"tiny model counts as 1 mm", ModelBox{{0, 0, 0}, {0.1f, 0.1f, 0.1f}}, 10.0f, {11.5f, 10.35f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CascadeDistances d = cascade_distances(c.model, c.distance);
        EXPECT_FLOAT_EQ(d.maximum, c.expected.maximum);
        EXPECT_FLOAT_EQ(d.first_far_bound, c.expected.first_far_bound);
    }
    const ModelBox model{{0, 0, 0}, {1000, 200, 300}};
    // Going from 1800 to 1900 moves the bounds from 2200 and 3300 to 2300 and 3400, under 5 %, so
    // they stay. At 2500 they would be 2900 and 4000. Default distances count as moved, which lets
    // a first frame write its cascades.
    EXPECT_FALSE(cascades_moved(cascade_distances(model, 1800), cascade_distances(model, 1900)));
    EXPECT_TRUE(cascades_moved(cascade_distances(model, 1800), cascade_distances(model, 2500)));
    EXPECT_TRUE(cascades_moved({}, cascade_distances(std::nullopt, 0)));

    const render::CascadeShadowConfig config = key_light_cascades({3300.0f, 2200.0f});
    // The bounds run from near to far, the reverse of the field order in CascadeDistances.
    EXPECT_EQ(config.bounds, (std::vector<float>{2200.0f, 3300.0f}));
    EXPECT_FLOAT_EQ(config.minimum_distance, 0.1f);
    EXPECT_FLOAT_EQ(config.overlap_proportion, 0.2f);
}

TEST(ViewQuality, FollowsTheSettingsOnTheOneMainCamera) {
    ViewQualityApp v;
    const ecs::Entity camera = v.spawn_camera();
    // The key light is spawned without a cascade config, so the one found after the update was
    // added by the system.
    const ecs::Entity key = v.app.world().spawn(KeyLight{}, render::DirectionalLight{});
    auto& world = v.app.world();
    v.state().aa_strong = false;
    v.app.update();
    EXPECT_FALSE(world.get<render::Fxaa>(camera)->enabled);
    ASSERT_NE(world.get<render::CascadeShadowConfig>(key), nullptr);
    EXPECT_EQ(world.get<render::CascadeShadowConfig>(key)->bounds, (std::vector<float>{81.0f, 301.0f}));
    EXPECT_FALSE(world.has<render::EnvironmentMapLight>(camera));

    // Reflections off, on, off, on: the maps are made once, the light comes and goes each time.
    for (const bool on : {true, false, true, false, true}) {
        v.state().env_reflect = on;
        v.app.update();
        EXPECT_EQ(world.has<render::EnvironmentMapLight>(camera), on);
    }
    EXPECT_EQ(world.resource<ecs::Assets<render::TextureImage>>().size(), 2u);
    const auto* light = world.get<render::EnvironmentMapLight>(camera);
    EXPECT_FLOAT_EQ(light->intensity, 900.0f);
    EXPECT_EQ(world.resource<ecs::Assets<render::TextureImage>>().get(light->specular_map)->width, 128);
    EXPECT_EQ(world.resource<ecs::Assets<render::TextureImage>>().get(light->diffuse_map)->width, 16);

    // A camera distance change under 10 % leaves the cascades alone.
    world.get<render::CascadeShadowConfig>(key)->bounds = {1.0f, 2.0f};
    v.state().camera_distance = 1.05f;
    v.app.update();
    EXPECT_EQ(world.get<render::CascadeShadowConfig>(key)->bounds, (std::vector<float>{1.0f, 2.0f}));
    // At 400 the bounds become 400 + 80 and 400 + 300, well past the slack.
    v.state().camera_distance = 400.0f;
    v.app.update();
    EXPECT_EQ(world.get<render::CascadeShadowConfig>(key)->bounds, (std::vector<float>{480.0f, 700.0f}));
}

TEST(ViewQuality, LeavesEverythingAloneWithoutExactlyOneMainCamera) {
    for (const int cameras : {0, 2}) {
        SCOPED_TRACE(cameras);
        ViewQualityApp v;
        std::vector<ecs::Entity> spawned;
        for (int i = 0; i < cameras; ++i) spawned.push_back(v.spawn_camera());
        const ecs::Entity key = v.app.world().spawn(KeyLight{}, render::DirectionalLight{});
        v.state().env_reflect = true;
        v.app.update();
        for (const ecs::Entity e : spawned) {
            EXPECT_TRUE(v.app.world().get<render::Fxaa>(e)->enabled);
            EXPECT_FALSE(v.app.world().has<render::EnvironmentMapLight>(e));
        }
        // The key light is not part of a camera, yet it gets no cascades either: the whole system
        // stands back, not just its camera half.
        EXPECT_FALSE(v.app.world().has<render::CascadeShadowConfig>(key));
        EXPECT_EQ(v.app.world().resource<ecs::Assets<render::TextureImage>>().size(), 0u);
    }
}

TEST(BackgroundColor, FollowsTheSettingExceptUnsetBlack) {
    ViewQualityApp v;
    auto& clear = v.app.world().resource<render::ClearColor>();
    v.app.update();  // bg_color (0, 0, 0): the start-up colour stays
    EXPECT_FLOAT_EQ(clear.r, 0.94f);
    EXPECT_FLOAT_EQ(clear.b, 0.97f);
    v.state().bg_color = {0.1f, 0.2f, 0.3f};
    v.app.update();
    EXPECT_FLOAT_EQ(clear.r, 0.1f);
    EXPECT_FLOAT_EQ(clear.g, 0.2f);
    EXPECT_FLOAT_EQ(clear.b, 0.3f);
    EXPECT_FLOAT_EQ(clear.a, 1.0f);
    // Going back to black keeps the last colour, so black counts as unset at any time, not just at
    // start-up.
    v.state().bg_color = {0.0f, 0.0f, 0.0f};
    v.app.update();
    EXPECT_FLOAT_EQ(clear.r, 0.1f);
}

TEST(SceneSetup, SpawnsTheCameraAndLightsOfTheStartUp) {
    ecs::World world;
    ecs::Commands commands(world);
    render::AmbientLight ambient;
    render::DirectionalLightShadowMap shadow_map;
    spawn_camera_and_lights(commands, ambient, shadow_map);
    // Spawns are queued in the commands, so the world has to be read after this call.
    commands.apply();
    EXPECT_EQ(shadow_map.size, 4096);
    EXPECT_FLOAT_EQ(ambient.brightness, 1.1f);
    EXPECT_EQ(ambient.color, (render::Color{0.92f, 0.93f, 0.96f, 1.0f}));

    const auto camera = world.single<MainCamera>();
    ASSERT_TRUE(camera);
    EXPECT_EQ(world.get<render::Transform>(camera.entity)->translation, (render::Vec3{200, -250, 150}));
    const auto* projection = std::get_if<render::PerspectiveProjection>(world.get<render::Projection>(camera.entity));
    ASSERT_NE(projection, nullptr);
    EXPECT_FLOAT_EQ(projection->near, 0.1f);

    // Key light first, then the two fills, each shining toward the origin.
    const auto lights = world.query<render::DirectionalLight>();
    ASSERT_EQ(lights.size(), 3u);
    EXPECT_TRUE(world.has<KeyLight>(lights[0]));
    const float illuminance[] = {9000.0f, 2500.0f, 1500.0f};
    // Directions of travel, not positions: the key light shines down from the side of (2, -2.5,
    // 4), while the first fill travels upward and lights the model from below.
    const Vec3 travel[] = {{-2, 2.5f, -4}, {3, -2, 1.5f}, {0.5f, -4, -1.5f}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& light = *world.get<render::DirectionalLight>(lights[i]);
        EXPECT_FLOAT_EQ(light.illuminance, illuminance[i]);
        EXPECT_EQ(light.shadows_enabled, i == 0);
        const Vec3 forward = from_render(world.get<render::Transform>(lights[i])->forward());
        EXPECT_NEAR(length(forward - normalized_or_zero(travel[i])), 0.0f, 1e-5f);
    }
    render::GizmoConfigStore store;
    configure_dimension_gizmos(store);
    EXPECT_FLOAT_EQ(store.default_group.line_width, 2.5f);
    EXPECT_FLOAT_EQ(store.default_group.depth_bias, -1.0f);
}
