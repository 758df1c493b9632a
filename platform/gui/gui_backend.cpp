/*
 * Joins one GuiContext to a window and a GL renderer; a non-null context_ also marks the pair as
 * initialised. The frame calls use context_ unchecked, so init() must have succeeded first. Each
 * call makes that context current before it touches a backend.
 */
#include "platform/gui/gui_backend.h"

#include "platform/gui/gui_input.h"

#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <stdexcept>

namespace gui {

namespace {

// The renderer shares the window's OpenGL 3.3 core context.
constexpr const char* glsl_version = "#version 330 core";

} // namespace

GuiBackend::~GuiBackend() { shutdown(); }

void GuiBackend::init(GuiContext& context, GLFWwindow* window) {
    shutdown();
    context.make_current();
    if (!ImGui_ImplGlfw_InitForOpenGL(window, true)) throw std::runtime_error("the GUI could not attach to the window");
    if (!ImGui_ImplOpenGL3_Init(glsl_version)) {
        // The window half is already attached, but context_ is still null and shutdown() would
        // skip it, so it is undone here.
        ImGui_ImplGlfw_Shutdown();
        throw std::runtime_error("the GUI renderer could not start on this OpenGL context");
    }
    context_ = &context;
}

void GuiBackend::new_frame(const window::Keyboard& keyboard, const window::Mouse& mouse) {
    context_->make_current();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    feed_frame_input(ImGui::GetIO(), keyboard, mouse);
    ImGui::NewFrame();
}

void GuiBackend::render() {
    context_->make_current();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void GuiBackend::shutdown() {
    if (context_ == nullptr) return;
    context_->make_current();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    context_ = nullptr;
}

} // namespace gui
