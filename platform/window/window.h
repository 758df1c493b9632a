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

// A frame that takes longer than this has stalled the window: what the user pressed, typed or
// turned meanwhile was done at a window that did not answer, and is dropped (see InputCollector).
// Twice the slowest frame the software renderer draws on a large model, so input in slow but
// answering frames stays.
inline constexpr double stalled_frame_seconds = 1.0;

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
    // Called when a native dialog has closed, inside the frame that opened it: the presses still
    // waiting in the input queue are dropped, and so are the presses, typed characters and wheel
    // turns the window system queued meanwhile, which the frame loop's next poll hands over (as
    // after a stalled frame). Releases and the pointer's moves stay.
    void drop_input_made_during_dialog();
    [[nodiscard]] std::string clipboard_text() const;
    void set_clipboard_text(const std::string& text);

    struct State;
    std::unique_ptr<State> state;
};

// One turn of the frame loop: the window system's events, then one frame. After a frame that
// stalled (longer than `stalled_frame_seconds`) or showed a native dialog, the presses, typed
// characters and wheel turns that arrived meanwhile are dropped.
void run_frame(ecs::App& app);

struct WindowPlugin : ecs::Plugin {
    WindowSettings primary;
    explicit WindowPlugin(WindowSettings settings = {}) : primary(std::move(settings)) {}
    // Creates the window at once, so later plug-ins find a current GL context.
    // Throws std::runtime_error when no display or GL 3.3 context is available.
    void build(ecs::App& app) override;
};

} // namespace window
