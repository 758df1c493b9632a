/*
 * Builds the GUI on the primary window and splits its frame between two hooks: a First-stage
 * system that begins it after window_input, and a render overlay that draws it. The overlay does
 * nothing until frame_begun has been set.
 */
#include "platform/gui/gui_plugin.h"

#include "platform/gui/gl_texture_uploader.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"

namespace gui {

GuiState::~GuiState() {
    // Null in a moved-from state, such as the local one in build().
    if (backend) backend->shutdown();
    backend.reset();
    context.reset();
}

void GuiPlugin::build(ecs::App& app) {
    auto& world = app.world();
    auto& windows = world.resource<window::WindowBackend>();
    const auto primary = world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
    GuiState state;
    state.context = std::make_unique<GuiContext>(make_gl_texture_uploader(), fonts);
    state.backend = std::make_unique<GuiBackend>();
    state.backend->init(*state.context, windows.native(primary.entity));
    // The backend's pointer survives this move, because the GuiContext itself stays put on the
    // heap.
    app.insert_resource(std::move(state));

    app.add_system(ecs::Stage::First, "gui_begin_frame", [](ecs::SystemContext& ctx) {
        auto& gui_state = ctx.resource<GuiState>();
        auto* backend = ctx.get_resource<window::WindowBackend>();
        if (!backend || !backend->any_open() || !gui_state.backend) return;
        gui_state.context->make_current();
        gui_state.backend->new_frame(ctx.resource<window::Keyboard>(), ctx.resource<window::Mouse>());
        gui_state.frame_begun = true;
    }, {"window_input"});

    // The overlay keeps this raw pointer, so the resource must not move or go while overlays can
    // run.
    auto* gui_state = &world.resource<GuiState>();
    world.resource<render::RenderOverlays>().draw.push_back([gui_state] {
        if (!gui_state->frame_begun || !gui_state->backend) return;
        gui_state->backend->render();
    });
}

} // namespace gui
