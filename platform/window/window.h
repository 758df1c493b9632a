// The window plug-in: the primary GLFW window with an OpenGL 3.3 core context, its input as
// resources and events, and the frame loop. A close request never closes the window by itself:
// it only sends WindowCloseRequested. The loop ends on an AppExit event or when no window is left.
#pragma once
#include "platform/ecs/app.h"
#include "platform/window/input.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GLFWwindow;

namespace window {

struct WindowSettings {
    std::string title = "window";
    int width = 1280;
    int height = 800;
};

// Event-loop settings: whether frames run continuously or wait for input.
struct UpdateMode {
    bool continuous_when_focused = true;
    bool continuous_when_unfocused = true;
};

// --- Components
struct PrimaryWindow {};
struct WindowInfo {
    std::string title;
    int width = 0;               // window size in points
    int height = 0;
    int framebuffer_width = 0;   // in pixels
    int framebuffer_height = 0;
    float content_scale = 1.0f;  // pixels per point
    bool focused = false;
};

// --- Events
struct WindowCloseRequested {
    ecs::Entity window;
};

// Owns the native windows; systems reach a native handle only through it, on the main thread.
class WindowBackend {
public:
    WindowBackend();
    ~WindowBackend();
    WindowBackend(WindowBackend&&) noexcept;
    WindowBackend& operator=(WindowBackend&&) noexcept;

    [[nodiscard]] GLFWwindow* native(ecs::Entity window) const;
    [[nodiscard]] bool any_open() const;
    // Sets the window's title-bar and taskbar icon from RGBA8 pixels (row-major, top row first).
    // False when the window system does not support it (Wayland).
    bool set_icon(ecs::Entity window, int width, int height, const std::vector<std::uint8_t>& rgba);
    // Sets the text of the window's title bar and taskbar entry (UTF-8).
    void set_title(ecs::Entity window, const std::string& title);
    // What the callbacks collect between frames; tests inject input here as the window system would.
    [[nodiscard]] InputCollector& input_collector();
    [[nodiscard]] std::string clipboard_text() const;
    void set_clipboard_text(const std::string& text);

    struct State;
    std::unique_ptr<State> state;
};

struct WindowPlugin : ecs::Plugin {
    WindowSettings primary;
    explicit WindowPlugin(WindowSettings settings = {}) : primary(std::move(settings)) {}
    // Creates the window at once, so later plug-ins find a current GL context.
    // Throws std::runtime_error when no display or GL 3.3 context is available.
    void build(ecs::App& app) override;
};

} // namespace window
