// Headless GUI test harness: a GuiContext without window or renderer (the fonts are built into the
// atlas, the draw data is thrown away). Tests set the input for the next frame, run frames of
// their GUI code, and find items by the label they were noted under (note_item in item_log.h).
// Key codes are GLFW's, as in the program, so ImGui::GetKeyIndex(ImGuiKey_Escape) works alike.
#pragma once
#include "platform/gui/gui_context.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace gui {

class GuiTestHarness {
public:
    using DrawFn = std::function<void()>;

    // `fonts` may be shared between harnesses of one test to build the atlas once.
    explicit GuiTestHarness(std::shared_ptr<const GuiFonts> fonts = nullptr, ImVec2 display_size = ImVec2(1280, 800));

    [[nodiscard]] GuiContext& context() { return context_; }
    [[nodiscard]] HeadlessTextureUploader& uploader() { return *uploader_; }

    // Runs one frame of `draw` with the input set so far, at 1/60 s unless set otherwise.
    void frame(const DrawFn& draw);
    void set_frame_seconds(float seconds) { frame_seconds_ = seconds; }
    void frames(int count, const DrawFn& draw);
    [[nodiscard]] int frame_count() const { return frame_count_; }

    // --- Input for the next frame (it stays until changed, as a held button or key would)
    void move_mouse(ImVec2 pos);
    void mouse_leaves();  // the pointer position becomes unknown
    void mouse_button(ImGuiMouseButton button, bool down);
    void wheel(float vertical, float horizontal = 0.0f);  // for the next frame only
    void key(int glfw_key, bool down);
    void type_text(std::string_view utf8);                // characters for the next frame
    void set_display_size(ImVec2 size);

    // --- Gestures over several frames
    // Clicks the item noted under `label` in the last frame: one frame to hover its centre, one
    // with the button down, one with it up (the frame in which ImGui reports the click). False,
    // and no frame run, when the last frame noted no such item.
    bool click(std::string_view label, const DrawFn& draw, ImGuiMouseButton button = ImGuiMouseButton_Left);
    void click_at(ImVec2 pos, const DrawFn& draw, ImGuiMouseButton button = ImGuiMouseButton_Left);
    // Key down for one frame, then up for one frame.
    void tap_key(int glfw_key, const DrawFn& draw);

    // --- Looking up the last frame
    [[nodiscard]] const ItemRecord* find_item(std::string_view label) const;
    struct WindowRect {
        ImVec2 min, max;
    };
    // The rectangle of the ImGui window named `name` (its title with any "##"/"###" part), or
    // nothing when no such window was drawn in the last frame.
    [[nodiscard]] std::optional<WindowRect> find_window(std::string_view name) const;

private:
    HeadlessTextureUploader* uploader_;
    GuiContext context_;
    ImVec2 display_size_;
    int frame_count_ = 0;
    float frame_seconds_ = 1.0f / 60.0f;
};

} // namespace gui
