// Screen tests of the renderer: small scenes drawn in a real window (Xvfb in `make test`), read
// back through the screenshot facility and probed at chosen pixels with tolerances.
#include "platform/render/camera.h"
#include "platform/render/gizmos.h"
#include "platform/render/lights.h"
#include "platform/render/renderer.h"
#include "platform/render/scene.h"
#include "platform/window/window.h"
#include "render_mesh/markers.h"
#include "render_mesh/scene_setup.h"
#include "render_mesh/systems.h"
#include "render_mesh/view_quality.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace render;
using V3 = render::Vec3;

namespace {

// Channels are plain ints in 0 to 255 rather than bytes, so tests can subtract them and add
// margins such as top minus 25 directly.
struct Rgb {
    int r = 0, g = 0, b = 0;
    // Integer weights that add up to 1000, so the result stays in 0 to 255 and is truncated. The
    // background (240, 242, 247) gives 241972 / 1000 = 241, and black gives 0; the edge tests rely
    // on both ends.
    [[nodiscard]] int luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
};

// Lets GoogleTest messages print a probed colour with <<, so a failing pixel shows its actual
// channels.
std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// Compares channel by channel, with the tolerance itself still allowed: at tolerance 2, 240
// against 242 passes and 240 against 243 does not. One channel out of range is enough to fail.
bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Only scales and rounds, so the caller passes a value already encoded for display and within 0 to
// 1; nothing is clamped here. 0.94 becomes 239.7 and so 240.
int to_byte(float linear_srgb) { return static_cast<int>(std::lround(linear_srgb * 255.0f)); }

// One window, app and renderer per object. Tests spawn their scene, call frame() to draw and read
// it back, and only then probe: pixel(), screen_of() and pixel_at() all work on the image that the
// last frame() stored.
class SceneApp {
public:
    explicit SceneApp(int width = 320, int height = 240) {
        app.add_plugin(window::WindowPlugin({"render test", width, height}));
        app.add_plugin(RenderPlugin{});
        app.insert_resource(ClearColor{0.94f, 0.95f, 0.97f, 1.0f});
        // The window entity exists as soon as its plugin is added, before any update. It is kept
        // because a screenshot is requested for a particular window.
        window_ = app.world().single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{}).entity;
    }

    // Stores the mesh and material as new assets and gives the entity handles to them, so two
    // calls share nothing. A test that must share a material or keep a handle adds the assets
    // itself.
    ecs::Entity spawn(Mesh mesh, StandardMaterial material, Transform transform = {}) {
        auto& world = app.world();
        auto mesh_handle = world.resource<ecs::Assets<Mesh>>().add(std::move(mesh));
        auto material_handle = world.resource<ecs::Assets<StandardMaterial>>().add(material);
        return world.spawn(Mesh3d{mesh_handle}, MeshMaterial3d{material_handle}, transform);
    }

    // World +Z is up on screen, so the viewing direction must not be vertical. With the usual eye
    // at −Y looking toward the origin, +X points right. FXAA is off unless asked for, which leaves
    // edges to multisampling alone.
    ecs::Entity spawn_camera(Projection projection, V3 eye, V3 target, bool fxaa = false) {
        return app.world().spawn(Camera3d{}, projection, Transform::looking_at(eye, target, {0, 0, 1}), Fxaa{fxaa});
    }

    // Runs a few frames and returns the last one as the window shows it.
    Image frame(int frames = 2) {
        // These updates come on top of the one that takes the picture: frame() runs three in all,
        // and frame(0) exactly one. Whatever lives for a single frame, such as a gizmo, must be
        // queued right before frame(0) or it is gone by the time of the capture.
        for (int i = 0; i < frames; ++i) app.update();
        std::optional<Image> captured;
        // The request returns a value only on failure, hence EXPECT_FALSE. The image itself
        // arrives through the callback during the update that follows.
        EXPECT_FALSE(app.world().resource<Screenshots>().capture(window_, [&](Image image) { captured = std::move(image); }));
        app.update();
        EXPECT_TRUE(captured.has_value());
        // If no image came, the expectation above has already failed the test and the previous
        // picture stays in place.
        if (captured) last_ = *captured;
        // For a look at the scenes: VX_RENDER_TEST_PNG_DIR=folder keeps each test's last frame.
        if (const char* folder = std::getenv("VX_RENDER_TEST_PNG_DIR")) {
            // The file is named after the running test, so a test that calls frame() several times
            // keeps only its last picture.
            const auto* info = testing::UnitTest::GetInstance()->current_test_info();
            (void)write_png(last_, std::filesystem::path(folder) / (std::string(info->name()) + png_suffix + ".png"));
        }
        return last_;
    }

    [[nodiscard]] Rgb pixel(int x, int y) const {
        // Four bytes per pixel, row after row: in a 320 wide image, pixel (2, 2) starts at byte (2
        // · 320 + 2) · 4 = 2568. Coordinates are not checked, so they must lie inside the last
        // image.
        const std::size_t i = (static_cast<std::size_t>(y) * last_.width + x) * 4;
        return {last_.rgba[i], last_.rgba[i + 1], last_.rgba[i + 2]};
    }
    // Where a world point lands through the scene's camera, in whole pixels.
    [[nodiscard]] std::pair<int, int> screen_of(const V3& world_point) {
        // Takes the first camera found, so a scene should hold just one. The viewport size comes
        // from the last image, which means frame() has to run before any world point can be
        // placed.
        const auto camera = app.world().query<Camera3d, Transform, Projection>().front();
        const auto screen = world_to_viewport(*app.world().get<Projection>(camera), *app.world().get<Transform>(camera),
                                              {static_cast<float>(last_.width), static_cast<float>(last_.height)}, world_point);
        EXPECT_TRUE(screen.has_value());
        // The failure is already recorded; the corner pixel only lets the test run on to its other
        // checks.
        if (!screen) return {0, 0};
        return {static_cast<int>(screen->x), static_cast<int>(screen->y)};
    }
    // Reads whatever is drawn at that place on screen, which is the given point only if nothing
    // nearer covers it.
    [[nodiscard]] Rgb pixel_at(const V3& world_point) {
        const auto [x, y] = screen_of(world_point);
        return pixel(x, y);
    }

    ecs::App app;
    // Set by tests that build several scenes under one test name, so that their kept pictures do
    // not overwrite each other.
    std::string png_suffix;

private:
    ecs::Entity window_{};
    Image last_;
};

// No lighting touches this material, so an opaque surface shows its base colour itself and tests
// can compare against exact values: 0.2 reads back as 51.
StandardMaterial unlit(Color srgb, AlphaMode mode = AlphaMode::Opaque) {
    StandardMaterial m;
    m.base_color = srgb;
    m.unlit = true;
    m.alpha_mode = mode;
    return m;
}

StandardMaterial light_grey() {
    StandardMaterial m;
    m.base_color = {0.8f, 0.8f, 0.82f, 1.0f};
    m.perceptual_roughness = 0.55f;
    m.metallic = 0.1f;
    return m;
}

// The program's camera and lights, as start-up makes them, with or without the sky's light.
void add_program_lights(SceneApp& scene, bool environment) {
    // This also creates the main camera, so scenes that use it do not call spawn_camera() and
    // instead overwrite the transform of the MainCamera entity.
    auto& world = scene.app.world();
    ecs::Commands commands(world);
    spawn_camera_and_lights(commands, world.resource<AmbientLight>(), world.resource<DirectionalLightShadowMap>());
    // Commands are only queued until applied. No schedule does that here, and the MainCamera
    // lookup further down needs the entity to exist.
    commands.apply();
    configure_dimension_gizmos(world.resource<GizmoConfigStore>());
    if (!environment) return;
    auto& images = world.resource<ecs::Assets<TextureImage>>();
    world.insert(world.single<MainCamera>().entity,
                 EnvironmentMapLight{images.add(build_environment_cubemap(16, false)), images.add(build_environment_cubemap(128, true)),
                                     environment_intensity});
}

Transform at(V3 translation) { return Transform{translation, {}, {1, 1, 1}}; }

// The clear colour from SceneApp in bytes: 0.94, 0.95 and 0.97 times 255 round to 240, 242 and
// 247. Change both together.
const Rgb background{240, 242, 247};

} // namespace

// Checks relations between brightnesses rather than exact colours, once without and once with the
// environment light, so the lights can be tuned as long as the faces stay distinct and the shadow
// stays soft.
TEST(RenderScreen, LitBoxOnGroundShowsShadedFacesAndASoftShadow) {
    for (const bool environment : {false, true}) {
        SCOPED_TRACE(environment ? "with the sky's light" : "without the sky's light");
        SceneApp scene;
        scene.png_suffix = environment ? "_sky" : "";
        add_program_lights(scene, environment);
        auto& world = scene.app.world();
        // The key light's cascades as the view quality system sizes them for this view.
        for (const ecs::Entity light : world.query<KeyLight>()) {
            world.insert(light, key_light_cascades(cascade_distances(std::nullopt, 400.0f)));
        }
        // Two thick and centred at −1, so the ground's upper face lies at z = 0, where the ground
        // points below are probed and where the 60 high box stands.
        scene.spawn(cuboid_mesh(400, 400, 2), light_grey(), at({0, 0, -1}));
        scene.spawn(cuboid_mesh(60, 60, 60), light_grey(), at({0, 0, 30}));
        *world.get<Transform>(world.single<MainCamera>().entity) = Transform::looking_at({-250, -150, 200}, {0, 0, 20}, {0, 0, 1});
        scene.frame();

        EXPECT_TRUE(near(scene.pixel(2, 2), background, 2)) << scene.pixel(2, 2);
        const Rgb lit_ground = scene.pixel_at({120, -120, 0});
        // Outside the box's footprint of ±30, so this is ground and not the box, on the side where
        // the box's shadow falls.
        const Rgb shadow = scene.pixel_at({-45, 55, 0});
        const Rgb top = scene.pixel_at({0, 0, 60});
        const Rgb side = scene.pixel_at({-30, 0, 30});  // faces −X, away from the key light
        SCOPED_TRACE(testing::Message() << "lit ground " << lit_ground << " shadow " << shadow << " top " << top << " side " << side);
        // A light grey model reads clearly on the light background without clipping to white.
        EXPECT_GT(top.luma(), 180);
        EXPECT_LT(top.luma(), 245);
        EXPECT_LT(side.luma(), top.luma() - 25);
        // The shadow is visible, but soft: far from black.
        EXPECT_LT(shadow.luma(), lit_ground.luma() - 25);
        EXPECT_GT(shadow.luma(), lit_ground.luma() / 2);
    }
}

// Seen from −Y, the blue marker covers x from −18 to 2 and the green one −2 to 18, so probing at x
// = −8 and x = 8 meets one marker each.
TEST(RenderScreen, BlendedMarkerShowsTheOpaqueBehindItAndHidesBehindOpaque) {
    SceneApp scene;
    scene.spawn_camera(PerspectiveProjection{}, {0, -200, 0}, {0, 0, 0});
    scene.spawn(cuboid_mesh(40, 10, 40), unlit({1, 0, 0, 1}), at({0, 0, 0}));
    // In front of the red block (toward the camera at −Y) and behind it.
    scene.spawn(cuboid_mesh(20, 2, 20), unlit({0, 0, 1, 0.5f}, AlphaMode::Blend), at({-8, -30, 0}));
    scene.spawn(cuboid_mesh(20, 2, 20), unlit({0, 1, 0, 0.5f}, AlphaMode::Blend), at({8, 30, 0}));
    scene.frame();
    // Half blue over red, blended in linear light: sRGB (0.735, 0, 0.735).
    EXPECT_TRUE(near(scene.pixel_at({-8, -31, 0}), {188, 0, 188}, 4)) << scene.pixel_at({-8, -31, 0});
    // The green marker lies behind the red block: depth test on, so only red shows there.
    EXPECT_TRUE(near(scene.pixel_at({8, -5, 0}), {255, 0, 0}, 3)) << scene.pixel_at({8, -5, 0});
}

TEST(RenderScreen, OverlappingBlendedLayersAreDrawnBackToFront) {
    SceneApp scene;
    scene.spawn_camera(PerspectiveProjection{}, {0, -200, 0}, {0, 0, 0});
    // Spawned nearest first, so only sorting can put the far layer first.
    scene.spawn(cuboid_mesh(30, 1, 30), unlit({0, 0, 1, 0.5f}, AlphaMode::Blend), at({0, -20, 0}));
    // Drawn in spawn order instead, red would end up on top and weigh 0.5 against blue's 0.25,
    // making the pixel redder than it is blue. The expected colour has about 182 red and 222 blue.
    scene.spawn(cuboid_mesh(30, 1, 30), unlit({1, 0, 0, 0.5f}, AlphaMode::Blend), at({0, 20, 0}));
    scene.frame();
    // Over the background: red first then blue, linear: 0.25·bg + 0.25·red + 0.5·blue.
    const auto mix = [](float bg, float red, float blue) {
        // Only the background needs decoding to linear, because the layers' channels are 0 or 1
        // and those are the same in both encodings. The sum is encoded again to match what the
        // window shows.
        return to_byte(linear_to_srgb(0.25f * srgb_to_linear(bg) + 0.25f * red + 0.5f * blue));
    };
    const Rgb expected{mix(0.94f, 1, 0), mix(0.95f, 0, 0), mix(0.97f, 0, 1)};
    EXPECT_TRUE(near(scene.pixel_at({0, -21, 0}), expected, 4)) << scene.pixel_at({0, -21, 0}) << " expected " << expected;
}

TEST(RenderScreen, WideGizmoLineDrawsInFrontOfTheMesh) {
    SceneApp scene;
    configure_dimension_gizmos(scene.app.world().resource<GizmoConfigStore>());
    scene.spawn_camera(PerspectiveProjection{}, {0, -200, 0}, {0, 0, 0});
    scene.spawn(cuboid_mesh(60, 60, 60), unlit({0.2f, 0.2f, 0.2f, 1}));
    // Lets the scene start up before the line is queued, since these updates would use the line
    // up.
    scene.frame(1);
    // Inside the block: hidden by it in depth, but gizmos draw in front of everything.
    scene.app.world().resource<Gizmos>().line({-50, 0, 0}, {50, 0, 0}, {1, 1, 0, 1});
    // Exactly one update, the one that both draws the queued line and captures it.
    const Image image = scene.frame(0);
    const int x = image.width / 2;
    int yellow_rows = 0;
    for (int y = 0; y < image.height; ++y) {
        const Rgb c = scene.pixel(x, y);
        // A row counts only when it is almost pure yellow; edge rows mixed with the grey block
        // (51, 51, 51) may fall below 200 and drop out.
        if (c.r > 200 && c.g > 200 && c.b < 80) ++yellow_rows;
    }
    // 2.5 px wide: two or three full rows (the edges are anti-aliased).
    EXPECT_GE(yellow_rows, 2);
    EXPECT_LE(yellow_rows, 3);
    // Gizmos live for one frame.
    scene.frame(0);
    EXPECT_TRUE(near(scene.pixel(x, image.height / 2), {51, 51, 51}, 3)) << scene.pixel(x, image.height / 2);
}

TEST(RenderScreen, LineMeshIsOnePixelAndHiddenBehindSurfaces) {
    SceneApp scene;
    scene.spawn_camera(PerspectiveProjection{}, {0, -200, 0}, {0, 0, 0});
    scene.spawn(cuboid_mesh(40, 40, 40), unlit({0.2f, 0.2f, 0.2f, 1}));
    // A horizontal line behind the block, wider than it.
    scene.spawn(line_list_mesh({{-80, 40, 5}, {80, 40, 5}}), unlit({0, 0, 1, 1}));
    const Image image = scene.frame();
    const auto blue_rows_at = [&](int x) {
        int rows = 0;
        for (int y = 0; y < image.height; ++y) {
            const Rgb c = scene.pixel(x, y);
            // Blue minus red is 7 for the background and 0 for the grey block, so only the line
            // passes 40, even where smoothing has thinned it.
            if (c.b - c.r > 40) ++rows;
        }
        return rows;
    };
    // At x = −60 the line runs clear of the block, which ends at ±20.
    const int beside = scene.screen_of({-60, 40, 5}).first;
    EXPECT_GE(blue_rows_at(beside), 1);
    EXPECT_LE(blue_rows_at(beside), 2);
    EXPECT_EQ(blue_rows_at(image.width / 2), 0);  // behind the block
}

TEST(RenderScreen, OrthographicKeepsSizesWhilePerspectiveShrinksDistantObjects) {
    const auto width_of_red = [](SceneApp& scene, const Image& image, int y) {
        int count = 0;
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = scene.pixel(x, y);
            if (c.r > 200 && c.g < 60) ++count;
        }
        return count;
    };
    for (const bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        SceneApp scene;
        OrthographicProjection o;
        o.fixed_vertical_extent = 160;
        o.near = -500;  // reaches behind the eye: nothing is clipped
        o.far = 1000;
        scene.spawn_camera(ortho ? Projection{o} : Projection{PerspectiveProjection{}}, {0, -200, 0}, {0, 0, 0});
        // Two equal blocks, one 150 mm farther away, one above the other on screen.
        scene.spawn(cuboid_mesh(30, 30, 30), unlit({1, 0, 0, 1}), at({0, 0, 30}));
        scene.spawn(cuboid_mesh(30, 30, 30), unlit({1, 0, 0, 1}), at({0, 150, -30}));
        const Image image = scene.frame();
        // Rows through the middle of each front face. The blocks sit at z = 30 and z = −30, so
        // each row crosses only one of them and the count is that block's width.
        const int near_row = scene.screen_of({0, -15, 30}).second, far_row = scene.screen_of({0, 135, -30}).second;
        const int near_width = width_of_red(scene, image, near_row), far_width = width_of_red(scene, image, far_row);
        EXPECT_GT(near_width, 20);
        // In perspective the front faces are 185 and 335 from the eye, a ratio of about 1.8, which
        // leaves room above the required 1.5.
        if (ortho) EXPECT_NEAR(near_width, far_width, 1);
        else EXPECT_GT(near_width, far_width * 3 / 2);
    }
}

TEST(RenderScreen, FxaaSoftensAnAliasedEdge) {
    const auto edge_blend_pixels = [](bool fxaa) {
        SceneApp scene;
        // Multisampling would smooth the edges too and hide what FXAA does, so it is switched off
        // before the first frame.
        scene.app.world().resource<Msaa>().samples = 1;
        scene.spawn_camera(PerspectiveProjection{}, {0, -200, 0}, {0, 0, 0}, fxaa);
        Transform tilted = at({0, 0, 0});
        // About 17° around the viewing axis: the square still faces the camera, but its edges cut
        // across the pixel grid and form steps.
        tilted.rotation = quat_from_axis_angle({0, 1, 0}, 0.3f);
        scene.spawn(cuboid_mesh(80, 10, 80), unlit({0, 0, 0, 1}), tilted);
        const Image image = scene.frame();
        int blended = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const int l = scene.pixel(x, y).luma();
                // Black has luma 0 and the background 241, so a value strictly between 30 and 210
                // can only be an edge pixel mixed from both.
                if (l > 30 && l < 210) ++blended;
            }
        }
        return blended;
    };
    const int without = edge_blend_pixels(false), with = edge_blend_pixels(true);
    EXPECT_LT(without, 5);        // hard steps: black or background only
    EXPECT_GT(with, without + 100);  // the four slanted edges get intermediate shades
}

// The same tilted square with FXAA off and the default sample count, so the intermediate shades
// come from multisampling.
TEST(RenderScreen, MsaaSmoothsEdgesByItself) {
    SceneApp scene;
    scene.spawn_camera(PerspectiveProjection{}, {0, -200, 0}, {0, 0, 0});
    Transform tilted = at({0, 0, 0});
    tilted.rotation = quat_from_axis_angle({0, 1, 0}, 0.3f);
    scene.spawn(cuboid_mesh(80, 10, 80), unlit({0, 0, 0, 1}), tilted);
    const Image image = scene.frame();
    int blended = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) blended += scene.pixel(x, y).luma() > 30 && scene.pixel(x, y).luma() < 210;
    EXPECT_GT(blended, 100);
}

TEST(RenderScreen, EnvironmentLightBrightensAndReflects) {
    const auto sphere_luma = [](bool environment) {
        SceneApp scene;
        scene.png_suffix = environment ? "_sky" : "";
        add_program_lights(scene, environment);
        auto& world = scene.app.world();
        *world.get<Transform>(world.single<MainCamera>().entity) = Transform::looking_at({0, -150, 0}, {}, {0, 0, 1});
        StandardMaterial metal = light_grey();
        // A smooth metal has little diffuse colour and gets its brightness mostly from
        // reflections, so the environment light makes a large difference here.
        metal.metallic = 0.9f;
        metal.perceptual_roughness = 0.2f;
        scene.spawn(uv_sphere_mesh(30, 32, 24), metal);
        const Image image = scene.frame();
        // Mean brightness over the sphere's disc.
        const auto [cx, cy] = scene.screen_of({0, 0, 0});
        // Measured to 25 rather than the sphere's 30, which keeps the disc inside the silhouette
        // and the bright background out of the mean.
        const int radius = cx - scene.screen_of({-25, 0, 0}).first;
        int sum = 0, count = 0;
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) sum += scene.pixel(x, y).luma(), ++count;
        return sum / std::max(count, 1);
    };
    const int dark = sphere_luma(false), lit = sphere_luma(true);
    EXPECT_GT(lit, dark + 20) << dark << " → " << lit;
}

// Replaces the entity's mesh a thousand times; GPU buffers and mesh assets must be released along
// with the old entities instead of piling up.
TEST(RenderScreen, GpuBuffersStayFlatOverRebuildCycles) {
    SceneApp scene(64, 48);
    scene.spawn_camera(PerspectiveProjection{}, {0, -200, 0}, {0, 0, 0});
    auto& world = scene.app.world();
    auto material = world.resource<ecs::Assets<StandardMaterial>>().add(unlit({1, 0, 0, 1}));
    std::optional<ecs::Entity> current;
    std::size_t buffers_after_first = 0;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        if (current) world.despawn(*current);
        auto mesh = world.resource<ecs::Assets<Mesh>>().add(cycle % 2 ? cuboid_mesh(10, 10, 10) : line_list_mesh({{0, 0, 0}, {9, 9, 9}}));
        current = world.spawn(Mesh3d{mesh}, MeshMaterial3d{material}, Transform{});
        scene.app.update();
        // Taken at the second cycle, the first with a cuboid. The last cycle, 999, is odd as well,
        // so the final count compares a cuboid with a cuboid. The line from cycle 0 has been
        // replaced by then.
        if (cycle == 1) buffers_after_first = world.resource<RenderStats>().gpu_buffers;
    }
    scene.app.update();
    const auto& stats = world.resource<RenderStats>();
    EXPECT_LE(stats.gpu_buffers, buffers_after_first);
    EXPECT_LE(stats.gpu_meshes, 2u);
    // Every earlier mesh lost its last handle when its entity was despawned, so only the current
    // one remains.
    EXPECT_EQ(world.resource<ecs::Assets<Mesh>>().size(), 1u);
}

TEST(RenderScreen, RenderOnlyMeshDropsItsCpuCopyAfterUpload) {
    SceneApp scene(64, 48);
    scene.spawn_camera(PerspectiveProjection{}, {0, -200, 0}, {0, 0, 0});
    auto& world = scene.app.world();
    auto& meshes = world.resource<ecs::Assets<Mesh>>();
    auto kept = meshes.add(cuboid_mesh(10, 10, 10));
    auto dropped = meshes.add(line_list_mesh({{0, 0, 0}, {1, 1, 1}}));
    auto material = world.resource<ecs::Assets<StandardMaterial>>().add(unlit({1, 0, 0, 1}));
    world.spawn(Mesh3d{kept}, MeshMaterial3d{material}, Transform{});
    world.spawn(Mesh3d{dropped}, MeshMaterial3d{material}, Transform{});
    scene.frame();
    // A cuboid has four vertices for each of its six faces, 24 in all, and they stay readable
    // after the upload.
    EXPECT_EQ(meshes.get(kept)->positions.size(), 24u);
    // The asset entry survives under its handle; only the vertex data is emptied, while the GPU
    // copy still counts in gpu_meshes below.
    EXPECT_TRUE(meshes.get(dropped)->positions.empty());
    EXPECT_TRUE(meshes.get(dropped)->cpu_data_dropped);
    EXPECT_EQ(world.resource<RenderStats>().gpu_meshes, 2u);
}

// The program's own viewport systems over a test part: what a user sees after opening a model.
TEST(RenderScreen, ProgramViewShowsALitModelOnTheGround) {
    SceneApp scene(640, 400);
    auto& app = scene.app;
    AppStateRes state;
    state.bg_color = {0.94f, 0.95f, 0.97f};
    state.aa_strong = true;
    state.env_reflect = true;
    state.camera_yaw = -45.0f;
    state.camera_pitch = 22.0f;
    state.camera_distance = 1.8f * 160.0f;
    // Inserted before the first update because the viewport systems work from this state,
    // including the camera's yaw, pitch and distance.
    app.insert_resource(state);
    app.add_system(ecs::Stage::Startup, "spawn_camera_and_lights", [](ecs::SystemContext& ctx) {
        spawn_camera_and_lights(ctx.commands, ctx.resource<render::AmbientLight>(), ctx.resource<render::DirectionalLightShadowMap>());
    });
    app.add_system(ecs::Stage::Startup, "configure_dimension_gizmos", configure_dimension_gizmos_system);
    app.add_system(ecs::Stage::Update, "update_view_quality", update_view_quality);
    app.add_system(ecs::Stage::Update, "update_bg_color", update_bg_color);
    app.add_system(ecs::Stage::Update, "camera_control", camera_control);

    // A bracket: base plate, upright web and a boss, in the default model colour, Solid mode.
    StandardMaterial part;
    part.base_color = {0.22f, 0.75f, 0.40f, 1.0f};
    part.perceptual_roughness = 0.55f;
    part.metallic = 0.1f;
    part.double_sided = true;
    part.cull_mode = CullMode::None;
    scene.spawn(cuboid_mesh(160, 100, 16), part, at({0, 0, -32}));
    scene.spawn(cuboid_mesh(160, 16, 70), part, at({0, 42, 11}));
    // The cylinder is 24 high and centred at z = −12, so it stands from −24, the top of the base
    // plate, up to 0.
    Transform boss = at({-40, -10, -12});
    boss.rotation = quat_from_axis_angle({1, 0, 0}, 1.5707963f);  // cylinder axis +Y → +Z
    scene.spawn(capped_cylinder_mesh(18, 24, 48, 1), part, boss);
    // Ground in the background colour, just under the part, with a thin grid.
    StandardMaterial ground;
    ground.base_color = {0.94f, 0.95f, 0.97f, 1.0f};
    ground.perceptual_roughness = 0.9f;
    // The upper face lies at −40.1, just below the grid lines and the plate's underside at −40. At
    // equal depth they would flicker against each other.
    scene.spawn(cuboid_mesh(1280, 1280, 1), ground, at({0, 0, -40.6f}));
    std::vector<V3> grid;
    // 33 steps of 40 reach from −640 to 640, the full width of the ground; each step adds one line
    // along Y and one along X.
    for (int i = -16; i <= 16; ++i) {
        const float p = static_cast<float>(i) * 40.0f;
        grid.insert(grid.end(), {{p, -640, -40}, {p, 640, -40}, {-640, p, -40}, {640, p, -40}});
    }
    scene.spawn(line_list_mesh(grid), unlit({0.6f, 0.62f, 0.68f, 0.45f}, AlphaMode::Blend));
    // A measuring marker (translucent) and a dimension arrow over the part.
    scene.spawn(uv_sphere_mesh(5, 24, 16), unlit({0.95f, 0.35f, 0.1f, 0.75f}, AlphaMode::Blend), at({40, -50, -24}));

    for (int i = 0; i < 3; ++i) {
        // Queued again for every update, since a gizmo lasts one frame; the arrow for the captured
        // frame is added after the loop.
        app.world().resource<Gizmos>().arrow({-80, -60, -24}, {80, -60, -24}, {0.1f, 0.45f, 0.9f, 1.0f}).with_tip_length(8);
        app.update();
    }
    app.world().resource<Gizmos>().arrow({-80, -60, -24}, {80, -60, -24}, {0.1f, 0.45f, 0.9f, 1.0f}).with_tip_length(8);
    scene.frame(0);

    EXPECT_TRUE(near(scene.pixel(3, 3), background, 2)) << scene.pixel(3, 3);
    // On open plate: the web begins at y = 34, and the boss, of radius 18, has its axis about 36
    // away.
    const Rgb top = scene.pixel_at({-60, 20, -24});  // top face of the base plate
    SCOPED_TRACE(testing::Message() << "part top " << top);
    EXPECT_GT(top.g, top.r + 60);  // reads as the model's green
    EXPECT_GT(top.g, 120);
    EXPECT_LT(top.g, 250);
    const Rgb arrow = scene.pixel_at({0, -60, -24});
    EXPECT_GT(arrow.b, arrow.r + 80) << arrow;  // the dimension line is drawn in front of the part
}

TEST(RenderScreen, MaterialChangedInPlaceShowsOnTheNextFrame) {
    SceneApp scene(64, 48);
    scene.spawn_camera(PerspectiveProjection{}, {0, -200, 0}, {0, 0, 0});
    const ecs::Entity block = scene.spawn(cuboid_mesh(100, 10, 100), unlit({1, 0, 0, 1}));
    scene.frame();
    EXPECT_TRUE(near(scene.pixel(32, 24), {255, 0, 0}, 2)) << scene.pixel(32, 24);
    auto& materials = scene.app.world().resource<ecs::Assets<StandardMaterial>>();
    // Changes the stored asset without touching the entity or its handle; the renderer has to
    // notice that by itself.
    materials.get_mut(scene.app.world().get<MeshMaterial3d>(block)->material)->base_color = {0, 1, 0, 1};
    // A single update, so a change that took one frame longer to appear would fail here.
    scene.frame(0);
    EXPECT_TRUE(near(scene.pixel(32, 24), {0, 255, 0}, 2)) << scene.pixel(32, 24);
    scene.app.world().insert(block, Visibility{false});
    scene.frame(0);
    EXPECT_TRUE(near(scene.pixel(32, 24), background, 2)) << scene.pixel(32, 24);
}

TEST(RenderScreen, ClosingTheWindowLeavesNothingToCrashOnAtExit) {
    SceneApp scene(64, 48);
    scene.spawn_camera(PerspectiveProjection{}, {0, -200, 0}, {0, 0, 0});
    scene.spawn(cuboid_mesh(10, 10, 10), unlit({1, 0, 0, 1}));
    scene.frame();
    auto& world = scene.app.world();
    // Despawning the window's entity is what closes the window. From here on frame() cannot be
    // used, as it needs a window to capture; the bare update below shows that the app still runs
    // without one.
    world.despawn(world.query<window::WindowInfo>().front());
    scene.app.update();
    EXPECT_FALSE(world.resource<window::WindowBackend>().any_open());
    // The app, and with it the renderer's GPU objects, goes away after the context did.
}
