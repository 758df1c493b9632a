// The GUI plug-in: one GUI context on the primary window, a GUI frame begun every frame before
// the update systems and drawn over the scene before the frame is read back and presented.
// Add after the window and render plug-ins.
#pragma once
#include "platform/ecs/app.h"
#include "platform/gui/gui_backend.h"
#include "platform/gui/gui_context.h"

#include <memory>

namespace gui {

// The GUI of the primary window. `frame_context` is null until the first GUI frame has begun:
// systems that draw check it and skip the frame without one.
struct GuiState {
    std::unique_ptr<GuiContext> context;
    std::unique_ptr<GuiBackend> backend;  // declared last: shut down before the context goes
    bool frame_begun = false;

    [[nodiscard]] GuiContext* frame_context() const { return frame_begun ? context.get() : nullptr; }
    GuiState() = default;
    GuiState(GuiState&&) noexcept = default;
    GuiState& operator=(GuiState&&) noexcept = default;
    ~GuiState();
};

struct GuiPlugin : ecs::Plugin {
    // The fonts of the GUI; built here when none are given. Building them takes a few hundred
    // milliseconds, so the program builds them on another thread while the window opens.
    std::shared_ptr<const GuiFonts> fonts;
    void build(ecs::App& app) override;
};

} // namespace gui
