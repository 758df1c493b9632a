#include "platform/gui/gui_input.h"

#include "platform/gui/gui_test_harness.h"
#include "platform/gui/gui_text.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>
#include <string_view>

namespace {

constexpr int key(window::Key k) { return static_cast<int>(k); }

struct Panel {
    int edits = 0;
    int undos = 0;
    std::string name;
    void operator()() {
        ImGui::Begin("Plan");
        if (ImGui::Button("✏###edit")) ++edits;
        gui::note_item("✏###edit");
        ImGui::InputText("###name", &name);
        gui::note_item("###name");
        if (ImGui::GetIO().KeyCtrl && ImGui::IsKeyPressed(key(window::Key::Z), false)) ++undos;
        ImGui::End();
    }
};

// The GUI fed from the window layer's input queue at one frame every 500 ms: the test reports the
// window system's input between two frames, as a user quicker than the frame would type it.
struct SlowGui {
    gui::GuiTestHarness harness;
    window::InputCollector queue;
    window::Keyboard keyboard;
    window::Mouse mouse;
    Panel panel;
    SlowGui() {
        harness.set_frame_seconds(0.5f);
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            keyboard.typed = queue.begin_frame(keyboard, mouse);
            harness.context().make_current();
            gui::feed_frame_input(ImGui::GetIO(), keyboard, mouse);
            harness.frame(std::ref(panel));
        }
    }
    // The centre of the item drawn under `label`; the window's corner when there is none.
    ImVec2 centre_of(std::string_view label) {
        const gui::ItemRecord* item = harness.find_item(label);
        EXPECT_NE(item, nullptr) << label;
        return item != nullptr ? item->centre() : ImVec2(0, 0);
    }
    // Move, press and release, all before the next frame.
    void quick_click(ImVec2 at) {
        queue.pointer_moved(at.x, at.y);
        queue.mouse_button_event(0, true);
        queue.mouse_button_event(0, false);
    }
};


} // namespace

TEST(GuiInputQueue, ClickAndShortcutMadeInsideOneSlowFrameActOnce) {
    SlowGui gui;
    const ImVec2 at = gui.centre_of("✏###edit");

    // Move, press and release within one frame: the button acts once, without a second click.
    gui.quick_click(at);
    gui.queue.pointer_moved(at.x + 400, at.y + 300);  // and away before the frame ended
    gui.frames(4);
    EXPECT_EQ(gui.panel.edits, 1);

    // Ctrl+Z down and up, Ctrl down and up, all between two frames.
    gui.queue.key_event(key(window::Key::LeftControl), true, false);
    gui.queue.key_event(key(window::Key::Z), true, false);
    gui.queue.key_event(key(window::Key::Z), false, false);
    gui.queue.key_event(key(window::Key::LeftControl), false, false);
    gui.frames(4);
    EXPECT_EQ(gui.panel.undos, 1);
    EXPECT_EQ(gui.panel.edits, 1);
}

TEST(GuiInputQueue, TextTypedFasterThanTheFramesKeepsItsOrderAndEdits) {
    SlowGui gui;
    gui.quick_click(gui.centre_of("###name"));
    gui.frames(3);
    // "ab", Backspace, "c" all inside one frame.
    for (const auto& [k, ch] : {std::pair{window::Key::A, U'a'}, {window::Key::B, U'b'}, {window::Key::Backspace, U'\0'},
                                {window::Key::C, U'c'}}) {
        gui.queue.key_event(key(k), true, false);
        if (ch != U'\0') gui.queue.character_event(ch);
        gui.queue.key_event(key(k), false, false);
    }
    gui.frames(10);
    EXPECT_EQ(gui.panel.name, "ac");
}
