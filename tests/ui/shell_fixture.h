// The main window's frame pass in the headless GUI harness, with its resources and scripted dialogs.
#pragma once
#include "app/app_state.h"
#include "icon/app_icon_texture.h"
#include "plan/plan_revision.h"
#include "platform/gui/gui_test_harness.h"
#include "platform/os/dialogs.h"
#include "platform/window/input.h"
#include "render_mesh/mesh_handles.h"
#include "ui/shell/ui_system.h"

#include <initializer_list>

// Fails the running test when a value was kept by its plan revision after a change that gave the
// plan no new one, and starts the count again (tests/ui/shell_checks.cpp; the bench has its own).
void expect_no_stale_plan_reads();

struct Shell {
    AppStateRes state;
    // Made before the frame pass sees the state: nothing worked out for a state that had its
    // address before is taken for this one's. The revision checks run in every GUI test: a value
    // the frame kept by its plan revision must equal the one worked out afresh.
    bool new_plan = (start_new_plan(state), set_plan_revision_checks(true), reset_stale_plan_reads(), true);
    MeshHandles handles;
    AppIconTexture icon;
    os::ScriptedDialogs dialogs;
    ShellResources resources{state, handles, icon, dialogs};
    gui::GuiTestHarness harness;
    void frame(bool has_gui = true) {
        harness.frame([&] { ui_frame_pass(resources, 1.0f / 60.0f, has_gui); });
    }
    void draw() { ui_frame_pass(resources, 0.016f, true); }
    ~Shell() { expect_no_stale_plan_reads(); }
};

// The same with the window's keyboard, for the shortcuts and the keys the windows read.
struct KeyedShell : Shell {
    window::Keyboard keyboard;
    KeyedShell() { resources.keyboard = &keyboard; }
    // One frame with the keys pressed (and Ctrl held when asked), then the keys let go.
    void press(std::initializer_list<window::Key> keys, bool ctrl = false) {
        keyboard = {};
        if (ctrl) keyboard.held.set(static_cast<std::size_t>(window::Key::RightControl));
        for (window::Key k : keys) {
            keyboard.held.set(static_cast<std::size_t>(k));
            keyboard.just_pressed.set(static_cast<std::size_t>(k));
            keyboard.repeated.set(static_cast<std::size_t>(k));
        }
        frame();
        keyboard = {};
    }
};
