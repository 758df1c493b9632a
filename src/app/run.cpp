/*
 * Assembles the program and runs its frame loop. build_app adds the plug-ins, then the shared
 * resources, then the systems that work on those resources in each frame; run wraps this with
 * crash handling before it and the exit status after it. Systems do not call one another: they
 * meet through the resources, and their order within a frame comes from the names listed as
 * dependencies or from a chain. Plug-ins have to come first, because some resources are built from
 * what a plug-in put into the world.
 */
#include "app/run.h"

#include "app/app_state.h"
#include "app/crash_report.h"
#include "app/settings_saving.h"
#include "app/systems.h"
#include "app/window_title.h"
#include "icon/app_icon_texture.h"
#include "loader/model_load_job.h"
#include "picking/picking_systems.h"
#include "plan/plan_revision.h"
#include "platform/ecs/app.h"
#include "platform/gui/gui_plugin.h"
#include "platform/os/dialogs.h"
#include "platform/os/process.h"
#include "platform/render/renderer.h"
#include "platform/window/dialog_input_guard.h"
#include "platform/window/window.h"
#include "recorder/gif_record_system.h"
#include "recorder/gif_recorder.h"
#include "render_mesh/cloud_render.h"
#include "render_mesh/face_highlight.h"
#include "render_mesh/feature_edges.h"
#include "render_mesh/feature_preview.h"
#include "render_mesh/ground.h"
#include "render_mesh/measure_overlays.h"
#include "render_mesh/mesh_handles.h"
#include "render_mesh/model_mesh.h"
#include "render_mesh/origin_axes.h"
#include "render_mesh/point_scene.h"
#include "render_mesh/systems.h"
#include "render_mesh/temp_pick_markers.h"
#include "render_mesh/view_quality.h"
#include "render_mesh/wcs_gizmo.h"
#include "screenshot/screenshot_state.h"
#include "sim/simulation.h"
#include "splash/splash_system.h"
#include "ui/shell/ui_system.h"
#include "ui/sim/sim_systems.h"

#include <future>
#include <memory>

namespace {

// The strings are more than labels: a dependency list refers to a system by this name. Renaming
// "ui_system" therefore means changing the lists that mention it as well. A system that reads what
// another one writes in the same frame needs such an entry, since the order of these lines is not
// a stated dependency.
void register_systems(ecs::App& app) {
    app.add_system(ecs::Stage::Startup, "setup", setup);
    app.add_system(ecs::Stage::Startup, "configure_dimension_gizmos", configure_dimension_gizmos_system);

    // Update group A: unordered among themselves.
    app.add_system(ecs::Stage::Update, "set_window_icon", set_window_icon);
    app.add_system(ecs::Stage::Update, "update_window_title", update_window_title);
    app.add_system(ecs::Stage::Update, "ui_system", ui_system);
    // After the GUI pass, so the splash card lies over everything the pass drew.
    app.add_system(ecs::Stage::Update, "splash_system", splash_system);
    app.add_system(ecs::Stage::Update, "update_mesh_render", update_mesh_render);
    app.add_system(ecs::Stage::Update, "update_point_render", update_point_render);
    app.add_system(ecs::Stage::Update, "update_temp_pick_markers", update_temp_pick_markers);
    app.add_system(ecs::Stage::Update, "update_wcs_gizmo", update_wcs_gizmo);
    app.add_system(ecs::Stage::Update, "update_origin_axes", update_origin_axes);
    app.add_system(ecs::Stage::Update, "update_ground", update_ground);
    app.add_system(ecs::Stage::Update, "update_cloud_render", update_cloud_render);
    app.add_system(ecs::Stage::Update, "update_feature_edges", update_feature_edges);
    app.add_system(ecs::Stage::Update, "update_face_highlight", update_face_highlight);
    app.add_system(ecs::Stage::Update, "update_view_quality", update_view_quality);
    app.add_system(ecs::Stage::Update, "update_bg_color", update_bg_color);
    app.add_system(ecs::Stage::Update, "save_settings_system", save_settings_system);
    app.add_system(ecs::Stage::Update, "screenshot_system", screenshot_system);
    app.add_system(ecs::Stage::Update, "gif_record_system", gif_record_system);
    app.add_system(ecs::Stage::Update, "close_request_system", close_request_system);
    // Update group B: after the GUI pass, which decides whether the pointer belongs to the GUI.
    app.add_system(ecs::Stage::Update, "picking_system", picking_system, {"ui_system"});
    app.add_system(ecs::Stage::Update, "hover_system", hover_system, {"ui_system"});
    app.add_system(ecs::Stage::Update, "camera_control", camera_control, {"ui_system"});
    app.add_system(ecs::Stage::Update, "dimension_overlay", dimension_overlay, {"ui_system"});
    app.add_system(ecs::Stage::Update, "frame_axes_overlay", frame_axes_overlay, {"ui_system"});
    app.add_system(ecs::Stage::Update, "dxf_overlay", dxf_overlay, {"ui_system"});
    // Waits for hover_system, which in turn waits for ui_system, so the three run in that order
    // and the preview follows the hover of the same frame.
    app.add_system(ecs::Stage::Update, "update_feature_preview", update_feature_preview, {"hover_system"});
    // The simulation chain: the probe and the model tint follow the playback of the same frame.
    app.add_chain(ecs::Stage::Update, {{"sim_update", sim_update},
                                       {"manage_probe", manage_probe},
                                       {"update_probe_transform", update_probe_transform},
                                       {"update_collision_flash", update_collision_flash}});
}

} // namespace

// Takes ownership of the dialogs and passes them on to the NativeDialogs resource. The order of
// the steps matters: window, renderer and GUI first, then the resources, then the systems.
void build_app(ecs::App& app, std::unique_ptr<os::Dialogs> dialogs) {
    // The font atlas is built while the window and its OpenGL context come up.
    auto fonts = std::async(std::launch::async, [] { return std::make_shared<const gui::GuiFonts>(); });
    // Has to be added before the dialogs are wrapped below, which looks up the WindowBackend
    // resource.
    app.add_plugin(window::WindowPlugin({std::string(program_title), 1280, 800}));
    render::RenderPlugin render;
    render.first_scene_frame = 1;  // the first frame shows the splash at once, the scene follows
    app.add_plugin(render);
    gui::GuiPlugin gui;
    // Waits here until the worker has finished the fonts; the time spent on the window and the
    // renderer runs in parallel with it. A future hands out its result once, so get() may be
    // called only here. An exception from the worker would come out at this line.
    gui.fonts = fonts.get();
    app.add_plugin(gui);

    app.insert_resource(window::UpdateMode{true, true});
    app.insert_resource(render::ClearColor{0.94f, 0.95f, 0.97f, 1.0f});
    app.insert_resource(AppStateRes{});
    // Applied to the state that already sits in the world, not to the temporary. It gets a new
    // revision with nothing worked out for it, so the first frame works out its plan data afresh.
    start_new_plan(app.world().resource<AppStateRes>());
    app.insert_resource(SettingsSaving{});
    app.insert_resource(MeshHandles{});
    app.insert_resource(Simulation{});
    app.insert_resource(GifRecorder{});
    // The guard is given the window backend next to the real dialogs, so a scripted set from a
    // test passes through the same wrapper as the native one.
    app.insert_resource(os::NativeDialogs{window::guard_dialog_input(std::move(dialogs), app.world().resource<window::WindowBackend>())});
    // The lookup is passed in as a function, which keeps the reading of the environment apart from
    // the decision made from it.
    app.insert_resource(screenshot_state_from_env([](const char* name) { return os::env_var(name); }));
    app.insert_resource(SplashState{});
    app.insert_resource(AppIconTexture{});

    // Comes last, when the resources the systems use are in the world.
    register_systems(app);
}

int run() {
    record_process_start();
    // Installed before the app exists, so that a crash while the window or the renderer comes up
    // is covered too.
    install_crash_hooks();
    ecs::App app;
    build_app(app, os::make_native_dialogs());
    // Done before the loop starts, so it is in place by the time a system can ask for a model.
    prepare_model_loading(import_worker_binary());
    app.run();
    const std::optional<ecs::AppExit> exit = app.exit_requested();
    // Ending without an exit request counts as success: only a request that carries a failure
    // gives 1.
    return exit && !exit->success ? 1 : 0;
}
