/*
 * Owns the native window and drives the frame loop. Building the plugin starts GLFW, creates the
 * window and its entity, and registers callbacks that find the shared state through the window's
 * user pointer. Each frame first lets GLFW run those callbacks, which fill the input collector or
 * send events directly, and then updates the app, where a first-stage system turns the collected
 * input into resources. A flag in the shared state carries the decision to drop presses from one
 * frame to the next poll.
 */
#include "platform/window/window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

namespace window {

// Lives behind a unique_ptr, so its address stays the same when the backend is moved into the
// app's resources. The callbacks depend on that, since the window's user pointer refers to this
// object. The event pointers are null until the plugin has filled them in.
struct WindowBackend::State {
    GLFWwindow* handle = nullptr;
    ecs::Entity entity{};
    InputCollector input;
    ecs::Events<WindowCloseRequested>* close_events = nullptr;
    ecs::Events<MouseMotion>* motion_events = nullptr;
    ecs::Events<MouseWheel>* wheel_events = nullptr;
    ecs::Events<ReceivedCharacter>* char_events = nullptr;
    std::optional<double> last_x, last_y;
    bool glfw_initialised = false;
    // Set by a frame that stalled or showed a native dialog: what the next poll hands over was made
    // while the window did not answer.
    bool drops_presses_at_next_poll = false;
};

namespace {

WindowBackend::State* state_of(GLFWwindow* w) { return static_cast<WindowBackend::State*>(glfwGetWindowUserPointer(w)); }

void on_key(GLFWwindow* w, int key, int, int action, int) {
    auto* s = state_of(w);
    // A repeat is reported as a press with the repeat flag set. Keys GLFW cannot name arrive as -1
    // and are rejected by the collector's range check.
    if (action == GLFW_PRESS) s->input.key_event(key, true, false);
    else if (action == GLFW_REPEAT) s->input.key_event(key, true, true);
    else s->input.key_event(key, false, false);
}

void on_mouse_button(GLFWwindow* w, int button, int action, int) {
    state_of(w)->input.mouse_button_event(button, action == GLFW_PRESS);
}

void on_cursor(GLFWwindow* w, double x, double y) {
    auto* s = state_of(w);
    // Motion needs a previous position, so the first move after the pointer enters sends none.
    // Going from x 100 to 104 sends dx 4. The event is sent at once, while the position goes
    // through the queue.
    if (s->last_x && s->motion_events) {
        s->motion_events->send(MouseMotion{static_cast<float>(x - *s->last_x), static_cast<float>(y - *s->last_y)});
    }
    s->last_x = x;
    s->last_y = y;
    s->input.pointer_moved(static_cast<float>(x), static_cast<float>(y));
}

void on_cursor_enter(GLFWwindow* w, int entered) {
    if (entered) return;
    auto* s = state_of(w);
    s->input.pointer_left();
    // Forgetting the last position prevents a large false motion when the pointer comes back in at
    // another edge.
    s->last_x.reset();
    s->last_y.reset();
}

void on_scroll(GLFWwindow* w, double x, double y) {
    if (auto* s = state_of(w); s->wheel_events) s->wheel_events->send(MouseWheel{static_cast<float>(x), static_cast<float>(y)});
}

void on_char(GLFWwindow* w, unsigned int c) { state_of(w)->input.character_event(static_cast<char32_t>(c)); }

void on_close(GLFWwindow* w) {
    // GLFW has already set the close flag when this runs. Clearing it leaves the window open and
    // makes closing a mere request; the window goes away once its entity is despawned.
    glfwSetWindowShouldClose(w, GLFW_FALSE);
    auto* s = state_of(w);
    if (s->close_events) s->close_events->send(WindowCloseRequested{s->entity});
}

// Takes the window system's events, dropping presses, typed characters and wheel turns. Only the
// window layer's callbacks see them: the GUI's would take the wheel turns and the presses itself.
void poll_dropping_presses(WindowBackend::State& s) {
    // Each setter returns the callback it replaces, which is kept so that whatever was installed
    // on top can be put back afterwards. The cursor callbacks are left alone, so pointer moves
    // still get through.
    const GLFWkeyfun key = glfwSetKeyCallback(s.handle, on_key);
    const GLFWcharfun character = glfwSetCharCallback(s.handle, on_char);
    const GLFWmousebuttonfun button = glfwSetMouseButtonCallback(s.handle, on_mouse_button);
    const GLFWscrollfun scroll = glfwSetScrollCallback(s.handle, nullptr);
    // GLFW runs the callbacks inside the poll call, so the flag only has to be set around it.
    // Releases still enter the queue, which keeps a key held before the stall from getting stuck.
    s.input.is_dropping_presses = true;
    glfwPollEvents();
    s.input.is_dropping_presses = false;
    glfwSetKeyCallback(s.handle, key);
    glfwSetCharCallback(s.handle, character);
    glfwSetMouseButtonCallback(s.handle, button);
    glfwSetScrollCallback(s.handle, scroll);
}

void refresh_info(GLFWwindow* handle, WindowInfo& info) {
    glfwGetWindowSize(handle, &info.width, &info.height);
    glfwGetFramebufferSize(handle, &info.framebuffer_width, &info.framebuffer_height);
    float sx = 1.0f, sy = 1.0f;
    glfwGetWindowContentScale(handle, &sx, &sy);
    info.content_scale = sx;
    info.focused = glfwGetWindowAttrib(handle, GLFW_FOCUSED) == GLFW_TRUE;
}

} // namespace

WindowBackend::WindowBackend() : state(std::make_unique<State>()) {}
WindowBackend::WindowBackend(WindowBackend&&) noexcept = default;
WindowBackend& WindowBackend::operator=(WindowBackend&&) noexcept = default;

WindowBackend::~WindowBackend() {
    // A moved-from backend has no state and must not shut GLFW down. Otherwise the window goes
    // first, because it has to be destroyed before GLFW is terminated.
    if (!state) return;
    if (state->handle) glfwDestroyWindow(state->handle);
    if (state->glfw_initialised) glfwTerminate();
}

GLFWwindow* WindowBackend::native(ecs::Entity window) const {
    // Returns null for any entity other than the one window's, and also after that window has been
    // closed.
    return state && state->entity == window ? state->handle : nullptr;
}

bool WindowBackend::any_open() const { return state && state->handle != nullptr; }

bool WindowBackend::set_icon(ecs::Entity window, int width, int height, const std::vector<std::uint8_t>& rgba) {
    GLFWwindow* handle = native(window);
    // Needs four bytes per pixel, so a 16 by 16 icon takes at least 1024 bytes. The cast comes
    // first so that the product is computed in size_t and not in int.
    if (!handle || width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
    // GLFWimage wants a non-const pointer, but GLFW only reads the pixels and copies them before
    // the call returns.
    GLFWimage image{width, height, const_cast<unsigned char*>(rgba.data())};
    glfwSetWindowIcon(handle, 1, &image);
    return glfwGetError(nullptr) == GLFW_NO_ERROR;
}

void WindowBackend::set_title(ecs::Entity window, const std::string& title) {
    if (GLFWwindow* handle = native(window)) glfwSetWindowTitle(handle, title.c_str());
}

InputCollector& WindowBackend::input_collector() { return state->input; }

void WindowBackend::drop_input_made_during_dialog() {
    // What the window system queued meanwhile is handed over only at the frame loop's next poll.
    state->drops_presses_at_next_poll = true;
    // Covers the presses the callbacks had already queued; the flag above covers those GLFW has
    // yet to deliver.
    state->input.drop_waiting_presses();
}

std::string WindowBackend::clipboard_text() const {
    if (!any_open()) return {};
    // The string belongs to GLFW, so it is copied. Null, for instance when the clipboard holds no
    // text, becomes an empty string.
    const char* text = glfwGetClipboardString(state->handle);
    return text ? std::string(text) : std::string();
}

void WindowBackend::set_clipboard_text(const std::string& text) {
    if (any_open()) glfwSetClipboardString(state->handle, text.c_str());
}

void WindowPlugin::build(ecs::App& app) {
    app.add_event<WindowCloseRequested>();
    app.add_event<MouseMotion>();
    app.add_event<MouseWheel>();
    app.add_event<ReceivedCharacter>();
    app.insert_resource(Keyboard{});
    app.insert_resource(Mouse{});
    // An UpdateMode the app inserted earlier is kept.
    if (!app.world().has_resource<UpdateMode>()) app.insert_resource(UpdateMode{});

    WindowBackend backend;
    auto& s = *backend.state;
    // Xvfb now and then refuses a connection that a moment later it accepts (seen with Xvfb 21.1:
    // about one open in six fails when a process opens displays in quick succession), so try a few times.
    bool initialised = glfwInit() == GLFW_TRUE;
    // Up to ten retries, 50 ms apart, add about half a second of sleeping before giving up.
    for (int attempt = 0; !initialised && attempt < 10; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        initialised = glfwInit() == GLFW_TRUE;
    }
    if (!initialised) throw std::runtime_error("the window system could not be started (no display?)");
    s.glfw_initialised = true;
    // Hints affect only windows created after them, so they have to precede glfwCreateWindow.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    s.handle = glfwCreateWindow(primary.width, primary.height, primary.title.c_str(), nullptr, nullptr);
    if (!s.handle) throw std::runtime_error("no OpenGL 3.3 core window could be created");
    // The swap interval applies to the current context, so the context must be made current first.
    glfwMakeContextCurrent(s.handle);
    glfwSwapInterval(1);  // follow the display: no busy loop of frames nobody sees

    auto& world = app.world();
    WindowInfo info;
    info.title = primary.title;
    refresh_info(s.handle, info);
    s.entity = world.spawn(PrimaryWindow{}, info);
    s.close_events = &world.resource<ecs::Events<WindowCloseRequested>>();
    s.motion_events = &world.resource<ecs::Events<MouseMotion>>();
    s.wheel_events = &world.resource<ecs::Events<MouseWheel>>();
    s.char_events = &world.resource<ecs::Events<ReceivedCharacter>>();

    // Set before any callback is registered, because the callbacks dereference this pointer
    // without checking it.
    glfwSetWindowUserPointer(s.handle, &s);
    glfwSetKeyCallback(s.handle, on_key);
    glfwSetMouseButtonCallback(s.handle, on_mouse_button);
    glfwSetCursorPosCallback(s.handle, on_cursor);
    glfwSetCursorEnterCallback(s.handle, on_cursor_enter);
    glfwSetScrollCallback(s.handle, on_scroll);
    glfwSetCharCallback(s.handle, on_char);
    glfwSetWindowCloseCallback(s.handle, on_close);
    app.insert_resource(std::move(backend));

    // Runs in the first stage, after run_frame has polled, so later stages of the same update see
    // the input just delivered.
    app.add_system(ecs::Stage::First, "window_input", [](ecs::SystemContext& ctx) {
        auto& backend_res = ctx.resource<WindowBackend>();
        auto& st = *backend_res.state;
        if (!st.handle) return;
        auto& keyboard = ctx.resource<Keyboard>();
        keyboard.typed = st.input.begin_frame(keyboard, ctx.resource<Mouse>());
        for (char32_t c : keyboard.typed) st.char_events->send(ReceivedCharacter{c});
        if (auto* info_c = ctx.world.get<WindowInfo>(st.entity)) refresh_info(st.handle, *info_c);
    });
    // A despawned window entity closes its native window.
    app.add_system(ecs::Stage::Last, "window_close_despawned", [](ecs::SystemContext& ctx) {
        auto& st = *ctx.resource<WindowBackend>().state;
        if (st.handle && !ctx.world.is_alive(st.entity)) {
            glfwDestroyWindow(st.handle);
            // A null handle makes any_open false, which ends the runner's loop.
            st.handle = nullptr;
        }
    });
    app.set_runner([](ecs::App& a) {
        const auto& backend_res = a.world().resource<WindowBackend>();
        while (!a.exit_requested() && backend_res.any_open()) run_frame(a);
    });
}

void run_frame(ecs::App& app) {
    auto& s = *app.world().resource<WindowBackend>().state;
    if (s.handle) {
        const auto& mode = app.world().resource<UpdateMode>();
        const bool focused = glfwGetWindowAttrib(s.handle, GLFW_FOCUSED) == GLFW_TRUE;
        // Without continuous mode the loop sleeps until an event arrives or 0.1 seconds pass, so
        // an idle app still updates about ten times a second. A pending drop takes precedence and
        // never waits.
        const bool continuous = focused ? mode.continuous_when_focused : mode.continuous_when_unfocused;
        // The window system hands over only now what arrived during the last frame.
        if (std::exchange(s.drops_presses_at_next_poll, false)) poll_dropping_presses(s);
        else if (continuous) glfwPollEvents();
        else glfwWaitEventsTimeout(0.1);
    }
    // The clock starts after polling, so time spent waiting for events does not count as a stall.
    const auto start = std::chrono::steady_clock::now();
    app.update();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (took.count() > stalled_frame_seconds) s.drops_presses_at_next_poll = true;
}

} // namespace window
