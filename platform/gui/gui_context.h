// One GUI context: a Dear ImGui context with the program's fonts, its textures by name, temporary
// widget memory and the item log of the test harness. It needs no window or GPU; gui_backend.h puts
// it on a GLFW window with OpenGL, gui_test_harness.h runs it bare. ImGui writes no .ini file.
#pragma once
#include "platform/gui/gui_fonts.h"
#include "platform/gui/gui_memory.h"
#include "platform/gui/gui_textures.h"
#include "platform/gui/item_log.h"

#include <memory>

struct ImGuiContext;

namespace gui {

class GuiContext {
public:
    // Creates the ImGui context and makes it current. `fonts` may be shared with other contexts;
    // when null the fonts are built here (a few hundred milliseconds; throws std::runtime_error
    // when a font file is missing).
    explicit GuiContext(std::unique_ptr<TextureUploader> uploader, std::shared_ptr<const GuiFonts> fonts = nullptr);
    // Destroys the ImGui context and releases the textures (their GPU context must still be current).
    ~GuiContext();
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;

    [[nodiscard]] ImGuiContext* imgui() const { return imgui_; }
    void make_current() const;

    [[nodiscard]] const GuiFonts& fonts() const { return *fonts_; }
    [[nodiscard]] TextureRegistry& textures() { return textures_; }
    [[nodiscard]] GuiMemory& memory() { return memory_; }
    [[nodiscard]] ItemLog& item_log() { return item_log_; }
    [[nodiscard]] const ItemLog& item_log() const { return item_log_; }

private:
    std::shared_ptr<const GuiFonts> fonts_;
    TextureRegistry textures_;
    GuiMemory memory_;
    ItemLog item_log_;
    ImGuiContext* imgui_ = nullptr;
};

// The GuiContext whose ImGui context is current, or null when none of ours is.
[[nodiscard]] GuiContext* current_context();

} // namespace gui
