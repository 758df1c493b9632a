// Puts a GuiContext on a GLFW window with OpenGL 3.3, through ImGui's own GLFW and OpenGL3 backends
// (compiled from Debian's libimgui-dev sources). Main thread only, with the window's GL context current.
// Frame order: glfwPollEvents, new_frame(), the GUI code, the scene, render(), swap.
#pragma once
#include "platform/gui/gui_context.h"
#include "platform/window/input.h"

struct GLFWwindow;

namespace gui {

class GuiBackend {
public:
    GuiBackend() = default;
    ~GuiBackend();
    GuiBackend(const GuiBackend&) = delete;
    GuiBackend& operator=(const GuiBackend&) = delete;

    // Installs ImGui's input callbacks on `window` and its renderer in the current GL context.
    // The window layer's own callbacks must already be installed: ImGui calls them before its own
    // handling and puts them back at shutdown. Throws std::runtime_error when the renderer cannot start.
    void init(GuiContext& context, GLFWwindow* window);
    // Starts a GUI frame: display size and time step from GLFW, the frame's keys, buttons, pointer
    // and characters from the window layer's input queue, then ImGui::NewFrame.
    void new_frame(const window::Keyboard& keyboard, const window::Mouse& mouse);
    // Ends the GUI frame and draws it into the currently bound framebuffer. GL state is restored after.
    void render();
    // Removes the callbacks and GL objects of the backends; nothing when not initialised. The GL
    // context must still be current.
    void shutdown();

    [[nodiscard]] bool is_initialised() const { return context_ != nullptr; }

private:
    GuiContext* context_ = nullptr;
};

} // namespace gui
