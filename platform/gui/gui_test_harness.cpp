/*
 * Drives a GuiContext without a window: tests set mouse, keys and text directly in ImGui's IO,
 * then run frames through a draw callback. Input calls only change state, and the next frame()
 * lets the widgets see it. The item log records during each frame, so click() can turn a label
 * into a position, but only for an item that an earlier frame has drawn.
 */
#include "platform/gui/gui_test_harness.h"

#include <imgui_internal.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cfloat>
#include <string>

namespace gui {

namespace {

// The same map ImGui's GLFW backend installs, so tests press keys the way the program sees them.
void install_glfw_key_map(ImGuiIO& io) {
    // KeysDown is indexed by GLFW key codes here; this map tells ImGui which slot holds each key
    // it handles itself.
    io.KeyMap[ImGuiKey_Tab] = GLFW_KEY_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = GLFW_KEY_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = GLFW_KEY_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = GLFW_KEY_UP;
    io.KeyMap[ImGuiKey_DownArrow] = GLFW_KEY_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = GLFW_KEY_PAGE_UP;
    io.KeyMap[ImGuiKey_PageDown] = GLFW_KEY_PAGE_DOWN;
    io.KeyMap[ImGuiKey_Home] = GLFW_KEY_HOME;
    io.KeyMap[ImGuiKey_End] = GLFW_KEY_END;
    io.KeyMap[ImGuiKey_Insert] = GLFW_KEY_INSERT;
    io.KeyMap[ImGuiKey_Delete] = GLFW_KEY_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = GLFW_KEY_SPACE;
    io.KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
    io.KeyMap[ImGuiKey_Escape] = GLFW_KEY_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = GLFW_KEY_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = GLFW_KEY_A;
    io.KeyMap[ImGuiKey_C] = GLFW_KEY_C;
    io.KeyMap[ImGuiKey_V] = GLFW_KEY_V;
    io.KeyMap[ImGuiKey_X] = GLFW_KEY_X;
    io.KeyMap[ImGuiKey_Y] = GLFW_KEY_Y;
    io.KeyMap[ImGuiKey_Z] = GLFW_KEY_Z;
}

// The caller gets ownership, while `keep` is a plain pointer that is valid only as long as that
// owner keeps the uploader.
std::unique_ptr<HeadlessTextureUploader> make_uploader(HeadlessTextureUploader*& keep) {
    auto uploader = std::make_unique<HeadlessTextureUploader>();
    keep = uploader.get();
    return uploader;
}

} // namespace

// uploader_ has to be initialised before context_, whose initialiser stores the pointer in it; the
// other order would reset it to null.
GuiTestHarness::GuiTestHarness(std::shared_ptr<const GuiFonts> fonts, ImVec2 display_size)
    : uploader_(nullptr), context_(make_uploader(uploader_), std::move(fonts)), display_size_(display_size) {
    ImGuiIO& io = ImGui::GetIO();
    install_glfw_key_map(io);
    // ImGui's value for no mouse, so nothing is hovered until a test moves the pointer.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    context_.item_log().set_recording(true);
}

void GuiTestHarness::frame(const DrawFn& draw) {
    context_.make_current();
    ImGuiIO& io = ImGui::GetIO();
    // Set again each frame, so set_display_size() takes effect at the next one.
    io.DisplaySize = display_size_;
    io.DeltaTime = frame_seconds_;
    context_.item_log().begin_frame();
    ImGui::NewFrame();
    draw();
    ImGui::Render();
    context_.item_log().end_frame();
    ++frame_count_;
}

void GuiTestHarness::frames(int count, const DrawFn& draw) {
    for (int i = 0; i < count; ++i) frame(draw);
}

void GuiTestHarness::move_mouse(ImVec2 pos) {
    context_.make_current();
    ImGui::GetIO().MousePos = pos;
}

void GuiTestHarness::mouse_leaves() { move_mouse(ImVec2(-FLT_MAX, -FLT_MAX)); }

void GuiTestHarness::mouse_button(ImGuiMouseButton button, bool down) {
    context_.make_current();
    ImGui::GetIO().MouseDown[button] = down;
}

void GuiTestHarness::wheel(float vertical, float horizontal) {
    context_.make_current();
    ImGuiIO& io = ImGui::GetIO();
    // Adds up until a frame consumes it: two calls with 1 before one frame scroll by 2.
    io.MouseWheel += vertical;
    io.MouseWheelH += horizontal;
}

void GuiTestHarness::key(int glfw_key, bool down) {
    context_.make_current();
    ImGuiIO& io = ImGui::GetIO();
    // GLFW_KEY_UNKNOWN is -1 and would index before the array.
    if (glfw_key < 0 || glfw_key >= IM_ARRAYSIZE(io.KeysDown)) return;
    io.KeysDown[glfw_key] = down;
    // Modifiers as the GLFW backend derives them.
    io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
    io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
    io.KeyAlt = io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT];
    io.KeySuper = io.KeysDown[GLFW_KEY_LEFT_SUPER] || io.KeysDown[GLFW_KEY_RIGHT_SUPER];
}

void GuiTestHarness::type_text(std::string_view utf8) {
    context_.make_current();
    // Copied because a string_view need not end in a zero, which the call below relies on.
    const std::string text(utf8);
    ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
}

void GuiTestHarness::set_display_size(ImVec2 size) { display_size_ = size; }

bool GuiTestHarness::click(std::string_view label, const DrawFn& draw, ImGuiMouseButton button) {
    const ItemRecord* item = find_item(label);
    if (item == nullptr) return false;
    // The centre is passed by value, so it stays valid when the frames in click_at() replace the
    // log's records.
    click_at(item->centre(), draw, button);
    return true;
}

// Runs `draw` three times, for hover, press and release. ImGui compares button states between
// frames, so a press and release set before the same frame would go unseen.
void GuiTestHarness::click_at(ImVec2 pos, const DrawFn& draw, ImGuiMouseButton button) {
    move_mouse(pos);
    frame(draw);
    mouse_button(button, true);
    frame(draw);
    mouse_button(button, false);
    frame(draw);
}

void GuiTestHarness::tap_key(int glfw_key, const DrawFn& draw) {
    key(glfw_key, true);
    frame(draw);
    key(glfw_key, false);
    frame(draw);
}

const ItemRecord* GuiTestHarness::find_item(std::string_view label) const {
    return context_.item_log().find(label);
}

// Accepts the full name or the part before "##": "Tools##left" is found by either "Tools##left" or
// "Tools". The first match decides the result.
std::optional<GuiTestHarness::WindowRect> GuiTestHarness::find_window(std::string_view name) const {
    context_.make_current();
    const std::string wanted(name);
    for (const ImGuiWindow* window : context_.imgui()->Windows) {
        const std::string title(window->Name);
        const std::string shown = title.substr(0, title.find("##"));
        if (title != wanted && shown != wanted) continue;
        // ImGui keeps windows in its list after they stop being drawn, so a match may be one that
        // is no longer shown.
        if (!window->Active) return std::nullopt;
        return WindowRect{window->Pos, ImVec2(window->Pos.x + window->Size.x, window->Pos.y + window->Size.y)};
    }
    return std::nullopt;
}

} // namespace gui
