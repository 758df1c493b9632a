// The frame pass's keyboard shortcuts, the unsaved-changes prompt and the settings window, driven
// through the headless GUI harness.
#include "tests/ui/shell_fixture.h"

#include "app/snapshots.h"
#include "i18n/translate.h"
#include "machine/control_conversion.h"
#include "platform/window/input.h"
#include "ui/shell/toolbar_tools.h"
#include "ui/shell/widgets.h"

#include <gtest/gtest.h>

TEST(ShortcutsGui, RightCtrlZUndoesOnceAndRebuildsThePoints) {
    KeyedShell shell;
    shell.frame();
    // The snapshot has to be taken while the list is still empty; pushed after the point, it would
    // hold that point and the undo below could not empty the list.
    push_undo(shell.state);
    shell.state.points.push_back(ProbePoint{});
    // A count of 1 matches the single point, so the all-ones value expected after the undo can
    // only come from the undo itself, which marks the drawn points for rebuilding.
    shell.handles.points_key_count = 1;
    shell.press({window::Key::Z}, true);
    EXPECT_TRUE(shell.state.points.empty());
    EXPECT_EQ(shell.handles.points_key_count, ~std::uint64_t{0});
    EXPECT_EQ(shell.state.log.back().text, "Geri alındı: +1 nokta");
    shell.frame();  // the key held no longer counts
    // Redo brings back the point that the undo removed, so the size returns from 0 to 1.
    shell.press({window::Key::Y}, true);
    EXPECT_EQ(shell.state.points.size(), 1u);
    shell.press({window::Key::K}, false);  // without Ctrl nothing
    EXPECT_FALSE(shell.state.palette_open);
    shell.press({window::Key::K}, true);
    EXPECT_TRUE(shell.state.palette_open);
}

TEST(UnsavedPromptGui, ButtonsAndEscapeAnswerThePrompt) {
    KeyedShell shell;
    shell.state.points.push_back(ProbePoint{});
    shell.state.show_unsaved_prompt = true;
    shell.frame();
    ASSERT_TRUE(shell.harness.find_window("Kaydedilmemiş değişiklikler").has_value());

    // Escape only takes the prompt down: the exit stays unrequested and the program keeps running.
    shell.press({window::Key::Escape}, false);
    EXPECT_FALSE(shell.state.show_unsaved_prompt);
    EXPECT_FALSE(shell.state.exit_requested);

    // Escape lowered the flag, so it is raised again and one frame drawn to put the button on
    // screen before the click.
    shell.state.show_unsaved_prompt = true;
    shell.frame();
    ASSERT_TRUE(shell.harness.click("Kaydetme", [&] { shell.draw(); }));
    EXPECT_TRUE(shell.state.exit_requested);
    // Leaving without saving must not pass through the save dialog, so the scripted dialogs have
    // recorded no request.
    EXPECT_TRUE(shell.dialogs.save_requests.empty());
}

TEST(SettingsGui, ControlsWriteTheStateAndTheCloseRowCloses) {
    Shell shell;
    shell.state.show_settings_window = true;
    shell.frame();
    ASSERT_TRUE(shell.harness.find_window(ui_text("🎨 Görüntü Ayarları")).has_value());

    shell.frame();  // the window settles below the top bar in its second frame
    ASSERT_TRUE(shell.harness.click("Dracula", [&] { shell.draw(); }));
    EXPECT_EQ(shell.state.ui_theme, "Dracula");

    // An emptied layout does not stay empty: the next frame fills it with the default one.
    shell.state.toolbar_layout.clear();
    shell.frame();
    EXPECT_EQ(shell.state.toolbar_layout, default_toolbar_layout());

    ASSERT_TRUE(shell.harness.click("English", [&] { shell.draw(); }));
    EXPECT_EQ(shell.state.language, "en");
    // The click changes the language in the state; the frame after it draws the window under its
    // translated title, which is why ui_text is asked again instead of keeping the first title.
    shell.frame();
    EXPECT_NE(ui_text("🎨 Görüntü Ayarları").find("Display settings"), std::string::npos);
    EXPECT_TRUE(shell.harness.find_window(ui_text("🎨 Görüntü Ayarları")).has_value());
    // set_language acts outside this shell, so both it and the state go back to Turkish; the close
    // button is looked up by its Turkish label, and later tests expect that language too.
    set_language("tr");
    shell.state.language = "tr";
    shell.frame();

    ASSERT_TRUE(shell.harness.click("× Kapat", [&] { shell.draw(); }));
    EXPECT_FALSE(shell.state.show_settings_window);
}

TEST(NewBranchButtonGui, OpensTheWindowOnlyWithAnActiveMachine) {
    Shell shell;
    shell.frame();
    shell.frame();
    // Without a machine the click still lands, but it leaves a warning in the log instead of
    // opening the window.
    ASSERT_TRUE(shell.harness.click("+  Yeni Dal", [&] { shell.draw(); }));
    EXPECT_FALSE(shell.state.new_branch_open);
    ASSERT_FALSE(shell.state.log.empty());
    EXPECT_EQ(shell.state.log.back().level, LogLevel::Warning);

    shell.state.machines = {machine_for_control("siemens")};
    shell.state.active_machine = 0;
    // A purpose other than the expected one is set first, so that "measure" afterwards proves the
    // click resets it.
    shell.state.new_branch_purpose = "distance";
    shell.frame();
    ASSERT_TRUE(shell.harness.click("+  Yeni Dal", [&] { shell.draw(); }));
    EXPECT_TRUE(shell.state.new_branch_open);
    EXPECT_EQ(shell.state.new_branch_purpose, "measure");
}
