/*
 * Registers the steps of a frame as four systems of the last stage and implements the screenshot
 * queue they serve. The steps run as clear, scene, overlays, present, each naming the one before
 * it, and each draws nothing while no window is open. Captures are read after the overlays and
 * before the buffers are swapped. Saving to a file is a capture whose callback hands the image to
 * a writer thread, and the result comes back through a map guarded by a mutex.
 */
#include "platform/render/renderer.h"

#include "platform/render/camera.h"
#include "platform/render/gizmos.h"
#include "platform/render/lights.h"
#include "platform/render/scene.h"
#include "platform/render/scene_renderer.h"
#include "platform/window/window.h"

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdio>

namespace render {

std::optional<std::string> Screenshots::capture(ecs::Entity window, Callback callback) {
    // An entry stays in the list until render_present takes it, which is what limits a window to
    // one capture per frame. A refused callback is dropped without being called.
    for (const auto& p : pending_) {
        if (p.window == window) return std::string("a screenshot of this window is already requested for this frame");
    }
    pending_.push_back({window, std::move(callback)});
    return std::nullopt;
}

std::optional<std::string> Screenshots::save_to_file(ecs::Entity window, std::filesystem::path path) {
    std::shared_ptr<SaveOutcomes> outcomes = outcomes_;
    auto refusal = capture(window, [this, outcomes, path](Image image) {
        // Encoding and writing run on a thread of their own, so the frame does not wait for the
        // disk. The thread owns the image and shares the outcome map instead of pointing at this
        // object.
        track_writer(std::async(std::launch::async, [outcomes, path, image = std::move(image)]() {
            const std::optional<std::string> failure = write_png(image, path);
            if (failure) {
                std::fprintf(stderr, "screenshot not saved: %s\n", failure->c_str());
            } else {
                std::fprintf(stderr, "screenshot saved: %s\n", path.c_str());
            }
            const std::lock_guard guard(outcomes->lock);
            outcomes->by_path[path] = !failure;
        }));
    });
    if (!refusal) {
        // Marked as unfinished only once accepted, so a refused save leaves the earlier outcome of
        // the same path alone. The writer starts no sooner than render_present and so cannot be
        // overwritten by this line.
        const std::lock_guard guard(outcomes_->lock);
        outcomes_->by_path[path] = std::nullopt;
    }
    return refusal;
}

std::optional<bool> Screenshots::saved(const std::filesystem::path& path) const {
    const std::lock_guard guard(outcomes_->lock);
    const auto found = outcomes_->by_path.find(path);
    if (found == outcomes_->by_path.end()) return false;
    return found->second;
}

void Screenshots::track_writer(std::future<void> writer) {
    // Polls with a zero wait and drops the finished futures, so the list does not grow with each
    // screenshot. A future from std::async blocks in its destructor until the thread ends, so
    // unfinished ones have to be kept.
    std::erase_if(writers_, [](std::future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    writers_.push_back(std::move(writer));
}

void Screenshots::wait_for_writers() {
    for (auto& w : writers_) {
        if (w.valid()) w.wait();
    }
    writers_.clear();
}

// A program that quits right after a save still gets its file, because destruction waits for the
// writers.
Screenshots::~Screenshots() { wait_for_writers(); }

namespace {

Image read_back(int width, int height) {
    Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    // Rows must follow each other without padding to fit the buffer; an alignment of 8 would add
    // four bytes to each row of odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the window is opaque
    // OpenGL delivers the bottom row first.
    flip_rows(image);
    return image;
}

} // namespace

void RenderPlugin::build(ecs::App& app) {
    // Settings the program inserted before adding the plug-in are kept; the same check guards the
    // ambient light, the shadow map size and the multisampling below.
    if (!app.world().has_resource<ClearColor>()) app.insert_resource(ClearColor{});
    app.insert_resource(RenderOverlays{});
    app.insert_resource(Screenshots{});
    app.init_asset<Mesh>();
    app.init_asset<StandardMaterial>();
    app.init_asset<TextureImage>();
    if (!app.world().has_resource<AmbientLight>()) app.insert_resource(AmbientLight{});
    if (!app.world().has_resource<DirectionalLightShadowMap>()) app.insert_resource(DirectionalLightShadowMap{});
    if (!app.world().has_resource<Msaa>()) app.insert_resource(Msaa{});
    app.insert_resource(Gizmos{});
    app.insert_resource(GizmoConfigStore{});
    app.insert_resource(RenderStats{});

    app.add_system(ecs::Stage::Last, "render_begin", [](ecs::SystemContext& ctx) {
        auto* backend = ctx.get_resource<window::WindowBackend>();
        if (!backend || !backend->any_open()) return;
        const auto primary = ctx.world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
        if (!primary) return;
        const auto& info = *ctx.world.get<window::WindowInfo>(primary.entity);
        const auto& clear = ctx.resource<ClearColor>();
        glViewport(0, 0, info.framebuffer_width, info.framebuffer_height);
        // The window takes the sRGB value as it stands. This clear is the whole picture when the
        // scene step draws nothing.
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    });
    app.add_system(ecs::Stage::Last, "render_scene", [first_scene_frame = first_scene_frame](ecs::SystemContext& ctx) {
        // Immediate-mode lines live for one frame, drawn or not.
        struct ClearGizmos {
            Gizmos& gizmos;
            // Done in a destructor so that the early returns below empty the list as well.
            ~ClearGizmos() { gizmos.clear(); }
        } clear_gizmos{ctx.resource<Gizmos>()};
        auto* backend = ctx.get_resource<window::WindowBackend>();
        if (!backend || !backend->any_open()) return;
        const auto primary = ctx.world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
        if (!primary || ctx.resource<ecs::Time>().frame_count < first_scene_frame) return;
        // Created here and not in build, because its constructor compiles the shaders and would
        // delay the frames before first_scene_frame.
        if (!ctx.get_resource<SceneRenderer>()) ctx.world.insert_resource(SceneRenderer{});
        auto& scene = ctx.resource<SceneRenderer>();
        // Must come before draw, which finds meshes and textures only among the uploaded copies.
        scene.sync_assets(ctx.world);
        const auto info = *ctx.world.get<window::WindowInfo>(primary.entity);
        scene.draw(ctx.world, info.framebuffer_width, info.framebuffer_height, info.content_scale);
        ctx.resource<RenderStats>() = scene.stats();
    }, {"render_begin"});
    app.add_system(ecs::Stage::Last, "render_overlays", [](ecs::SystemContext& ctx) {
        auto* backend = ctx.get_resource<window::WindowBackend>();
        if (!backend || !backend->any_open()) return;
        for (auto& draw : ctx.resource<RenderOverlays>().draw) draw();
    }, {"render_scene"});
    app.add_system(ecs::Stage::Last, "render_present", [](ecs::SystemContext& ctx) {
        auto* backend = ctx.get_resource<window::WindowBackend>();
        auto& shots = ctx.resource<Screenshots>();
        // Taken before the early return, so requests made while no window is open do not pile up.
        // Working on a local list also lets a callback ask for a new capture, which then belongs
        // to the next frame.
        auto pending = shots.take_pending();
        if (!backend || !backend->any_open()) return;
        for (auto& request : pending) {
            auto* info = ctx.world.get<window::WindowInfo>(request.window);
            if (!info || info->framebuffer_width <= 0 || info->framebuffer_height <= 0) continue;
            request.callback(read_back(info->framebuffer_width, info->framebuffer_height));
        }
        const auto primary = ctx.world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
        // Swapping comes last: the content of the back buffer is undefined afterwards, so captures
        // have to be read before it.
        if (primary) glfwSwapBuffers(backend->native(primary.entity));
    }, {"render_overlays"});
}

} // namespace render
