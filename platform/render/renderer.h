// The render plug-in: draws the scene of the first active 3D camera (meshes with the standard
// material, directional lights with cascaded shadows, ambient and environment light, line meshes,
// gizmo lines), then the overlays other plug-ins register (the GUI), serves screenshot requests by
// reading the finished frame back, and presents it. Must be added after the window plug-in (it
// needs the current GL context).
//
// Frame: the scene is drawn into a 4× multisampled half-float target, resolved, and copied to the
// window with the camera's FXAA, sRGB encoding and deband dithering; the overlays then draw on the
// window itself, so a screenshot is exactly the presented image. The exposure model is described in
// render_resources.h.
#pragma once
#include "platform/ecs/app.h"
#include "platform/render/image.h"
#include "platform/render/render_resources.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace render {

// Things drawn over the scene each frame in registration order (the GUI draws here).
struct RenderOverlays {
    std::vector<std::function<void()>> draw;
};

// Screenshot requests: each window accepts one capture per frame. A capture is read back after
// the overlays are drawn, so the image is exactly the presented frame.
class Screenshots {
public:
    using Callback = std::function<void(Image)>;
    // Saves the window's next frame as PNG at `path`, written off the main thread. Returns the
    // refusal text when the window already has a capture this frame.
    std::optional<std::string> save_to_file(ecs::Entity window, std::filesystem::path path);
    // What became of the last accepted save_to_file of `path`: nothing while its frame waits or
    // its PNG is being written, then whether the file was written. False when no save of that
    // path was accepted.
    [[nodiscard]] std::optional<bool> saved(const std::filesystem::path& path) const;
    // Hands the window's next frame to `callback` on the main thread; same refusal rule.
    std::optional<std::string> capture(ecs::Entity window, Callback callback);

    // Used by the renderer.
    struct Pending {
        ecs::Entity window;
        Callback callback;
    };
    std::vector<Pending> take_pending() { return std::exchange(pending_, {}); }
    void track_writer(std::future<void> writer);
    // Waits for every PNG still being written.
    void wait_for_writers();
    ~Screenshots();
    Screenshots() = default;
    Screenshots(Screenshots&&) = default;
    Screenshots& operator=(Screenshots&&) = default;

private:
    // Shared with the writer threads: each accepted save's outcome by path, nothing while unfinished.
    struct SaveOutcomes {
        std::mutex lock;
        std::map<std::filesystem::path, std::optional<bool>> by_path;
    };
    std::vector<Pending> pending_;
    std::vector<std::future<void>> writers_;
    std::shared_ptr<SaveOutcomes> outcomes_ = std::make_shared<SaveOutcomes>();
};

struct RenderPlugin : ecs::Plugin {
    // Frames before this one show the clear colour and the overlays only. The scene renderer
    // compiles its shaders when it first draws, which in software OpenGL takes about a second: a
    // program starts with 1 so its first frame (the GUI) reaches the screen without that wait.
    std::uint64_t first_scene_frame = 0;
    void build(ecs::App& app) override;
};

} // namespace render
