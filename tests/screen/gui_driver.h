// Pointer and keys delivered to the program's GUI through its own GLFW callbacks, and the GUI's
// item log to find the widgets to click.
#pragma once
#include "platform/gui/gui_plugin.h"
#include "platform/gui/item_log.h"
#include "platform/window/window.h"
#include "tests/screen/program_harness.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>

#include <string_view>

// Pointer and keys as GLFW would deliver them to the GUI, and the GUI's item log to find buttons.
struct GuiDriver {
    Program& program;
    gui::GuiContext& context() { return *program.app.world().resource<gui::GuiState>().context; }
    GLFWwindow* window() {
        const auto main = program.app.world().single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
        return program.app.world().resource<window::WindowBackend>().native(main.entity);
    }
    explicit GuiDriver(Program& p) : program(p) { context().item_log().set_recording(true); }
    ~GuiDriver() { context().item_log().set_recording(false); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            program.frames(1);
            context().item_log().end_frame();  // the frame's items become the "last frame"
        }
    }
    const gui::ItemRecord* find(std::string_view label) {
        frames(1);
        return context().item_log().find(label);
    }
    bool click(std::string_view label) {
        const gui::ItemRecord* item = find(label);
        if (item == nullptr) return false;
        const ImVec2 at = item->centre();
        glfwSetCursorPos(window(), at.x, at.y);
        frames(2);
        context().make_current();
        ImGui_ImplGlfw_MouseButtonCallback(window(), GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        frames(1);
        ImGui_ImplGlfw_MouseButtonCallback(window(), GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        frames(2);
        return true;
    }
    // Turns the mouse wheel over the item noted under `label` (negative: down the page).
    void wheel_over(std::string_view label, double steps) {
        const gui::ItemRecord* item = find(label);
        if (item == nullptr) return;
        glfwSetCursorPos(window(), item->centre().x, item->centre().y);
        frames(2);
        context().make_current();
        ImGui_ImplGlfw_ScrollCallback(window(), 0.0, steps);
        frames(2);
    }
    void key(int glfw_key, int action) {
        context().make_current();
        ImGui_ImplGlfw_KeyCallback(window(), glfw_key, 0, action, 0);
    }
    // Selects the focused field's text and types `text` over it.
    void retype(std::string_view text) {
        key(GLFW_KEY_LEFT_CONTROL, GLFW_PRESS);
        key(GLFW_KEY_A, GLFW_PRESS);
        frames(1);
        key(GLFW_KEY_A, GLFW_RELEASE);
        key(GLFW_KEY_LEFT_CONTROL, GLFW_RELEASE);
        frames(1);
        for (char c : text) {
            context().make_current();
            ImGui_ImplGlfw_CharCallback(window(), static_cast<unsigned char>(c));
        }
        frames(2);
    }
};
