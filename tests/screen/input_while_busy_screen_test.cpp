// One click makes one command: what the user clicks or types at the main window while it cannot
// answer (a native dialog is open, or a frame stalls) is not replayed once it answers again. The
// clicks and keys are real X events (XTest), so they reach the program through the window system's
// queue as a user's do, and the frames run as the program's own frame loop runs them.
#include "tests/screen/gui_driver.h"
#include "tests/screen/program_harness.h"
#include "tests/screen/x_input.h"

#include "platform/window/input.h"
#include "platform/window/window.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What the frames handed the program: presses and characters, counted from the last reset.
struct SeenInput {
    std::u32string typed;
    int key_presses = 0;
    int clicks = 0;
    int wheel_turns = 0;
};

// The program in its window, the user's hands on the X server, and the frames of its frame loop.
struct BusyProgram {
    Program program;
    GuiDriver gui{program};
    XInput hands;
    SeenInput seen;

    explicit BusyProgram(const std::string& tag) : program(fresh_folder(tag) / "appdata") {
        program.app.add_system(ecs::Stage::First, "seen_input", [this](ecs::SystemContext& ctx) {
            const auto& keyboard = ctx.resource<window::Keyboard>();
            seen.typed += keyboard.typed;
            seen.key_presses += static_cast<int>(keyboard.just_pressed.count());
            seen.clicks += static_cast<int>(ctx.resource<window::Mouse>().just_pressed.count());
            seen.wheel_turns += static_cast<int>(ctx.read_events<window::MouseWheel>().size());
        }, {"window_input"});
        program.frames(1);
        program.plain_scene();
        program.past_splash();
        glfwFocusWindow(gui.window());
        settle();
    }
    static fs::path fresh_folder(const std::string& tag) {
        const fs::path dir = fs::temp_directory_path() / (tag + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir;
    }
    // One turn of the program's frame loop; its length in seconds.
    double frame() {
        const auto start = std::chrono::steady_clock::now();
        window::run_frame(program.app);
        gui.context().item_log().end_frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until one answers quickly, so that what the hands do next is not taken for input made
    // during a stall by a frame that a busy test machine slowed down.
    void settle() {
        for (int i = 0; i < 20 && frame() > window::stalled_frame_seconds / 2; ++i) {
        }
    }
    // Rests the pointer on the item noted under `label`; false when it is not drawn.
    bool point_at(std::string_view label) {
        settle();
        const gui::ItemRecord* item = gui.context().item_log().find(label);
        if (item == nullptr) return false;
        int left = 0, top = 0;
        glfwGetWindowPos(gui.window(), &left, &top);
        hands.move_to(left + static_cast<int>(item->centre().x), top + static_cast<int>(item->centre().y));
        frames(2);
        return true;
    }
};

} // namespace

TEST(InputWhileBusy, ASecondClickAndKeysMadeWhileAToolsDialogIsOpenNeverReachTheMainWindow) {
    BusyProgram busy("vx_dialog_input_");
    ASSERT_TRUE(busy.hands.is_ready());
    os::ScriptedDialogs& dialogs = *busy.program.dialogs;
    // Every toolbar tool that opens a native dialog on a fresh plan; each dialog is cancelled.
    for (const char* tool : {"tool_open", "tool_project_open", "tool_save", "tool_save_as"}) {
        SCOPED_TRACE(tool);
        ASSERT_TRUE(busy.point_at(tool));
        // An impatient double click: both clicks reach the program before the first opens the dialog.
        dialogs.titles_seen.clear();
        busy.hands.click();
        busy.hands.click();
        busy.frames(10);
        EXPECT_EQ(dialogs.titles_seen.size(), 1u);

        busy.settle();
        dialogs.titles_seen.clear();
        // While the dialog is up the user clicks the same button again, types and turns the wheel at
        // the main window.
        dialogs.while_open = [&] {
            busy.hands.click();
            busy.hands.type("abc");
            busy.hands.turn_wheel(2);
            busy.seen = {};
        };
        busy.hands.click();
        busy.frames(12);
        EXPECT_EQ(dialogs.titles_seen.size(), 1u);
        EXPECT_EQ(busy.seen.clicks, 0);
        EXPECT_EQ(busy.seen.key_presses, 0);
        EXPECT_TRUE(busy.seen.typed.empty());
        EXPECT_EQ(busy.seen.wheel_turns, 0);
        const auto& mouse = busy.program.app.world().resource<window::Mouse>();
        EXPECT_TRUE(mouse.held.none());
        EXPECT_TRUE(busy.program.app.world().resource<window::Keyboard>().held.none());

        // Once the dialog is closed the same hands reach the window again.
        dialogs.while_open = nullptr;
        busy.settle();
        busy.seen = {};
        busy.hands.type("abc");
        busy.hands.turn_wheel(-1);
        busy.frames(8);
        EXPECT_EQ(busy.seen.typed, U"abc");
        EXPECT_EQ(busy.seen.wheel_turns, 1);
        busy.hands.click();
        busy.frames(6);
        EXPECT_EQ(dialogs.titles_seen.size(), 2u);
    }
}

TEST(InputWhileBusy, AClickMadeDuringAStalledFrameIsNotASecondCommandButAQuickDoubleClickIsTwo) {
    BusyProgram busy("vx_stall_input_");
    ASSERT_TRUE(busy.hands.is_ready());
    AppStateRes& state = busy.program.state();
    ASSERT_TRUE(busy.point_at("tool_results"));

    // Two quick clicks in frames that answer are two commands: the window opens and closes again.
    busy.seen = {};
    busy.hands.click();
    busy.hands.click();
    busy.frames(8);
    EXPECT_EQ(busy.seen.clicks, 2);
    EXPECT_FALSE(state.show_results_window);

    // The frame whose click opens the results window stalls; meanwhile the user clicks again and
    // types, at a window that shows nothing of the first click yet.
    bool stall_armed = true;
    busy.program.app.add_system(ecs::Stage::Update, "stalled_frame", [&](ecs::SystemContext& ctx) {
        if (!stall_armed || !ctx.resource<AppStateRes>().show_results_window) return;
        stall_armed = false;
        busy.hands.click();
        busy.hands.type("q");
        std::this_thread::sleep_for(std::chrono::duration<double>(window::stalled_frame_seconds * 1.2));
    }, {"ui_system"});
    busy.hands.click();
    busy.frames(2);
    ASSERT_FALSE(stall_armed);
    busy.seen = {};
    busy.frames(8);
    EXPECT_TRUE(state.show_results_window);
    EXPECT_EQ(busy.seen.clicks, 0);
    EXPECT_TRUE(busy.seen.typed.empty());
    EXPECT_TRUE(busy.program.app.world().resource<window::Mouse>().held.none());

    // The next click, once the window answers again, acts.
    busy.settle();
    busy.hands.click();
    busy.frames(6);
    EXPECT_FALSE(state.show_results_window);
}
