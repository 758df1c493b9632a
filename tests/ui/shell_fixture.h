// The main window's frame pass in the headless GUI harness, with its resources and scripted dialogs.
#pragma once
#include "app/app_state.h"
#include "icon/app_icon_texture.h"
#include "platform/gui/gui_test_harness.h"
#include "platform/os/dialogs.h"
#include "render_mesh/mesh_handles.h"
#include "ui/ui_system.h"

struct Shell {
    AppStateRes state;
    MeshHandles handles;
    AppIconTexture icon;
    os::ScriptedDialogs dialogs;
    ShellResources resources{state, handles, icon, dialogs};
    gui::GuiTestHarness harness;
    void frame(bool has_gui = true) {
        harness.frame([&] { ui_frame_pass(resources, 1.0f / 60.0f, has_gui); });
    }
    void draw() { ui_frame_pass(resources, 0.016f, true); }
};
