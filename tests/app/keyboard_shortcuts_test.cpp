/*
 * Feeds hand-built key sets to apply_ctrl_shortcuts and checks what they do to the plan, the log
 * and the palette. No window is involved: the shortcuts act on a plain AppStateRes. Points go in
 * through add_point, which takes an undo snapshot for each one, so one Ctrl+Z removes exactly one
 * point.
 */
#include "app/keyboard_shortcuts.h"

#include "app/app_state.h"
#include "app/snapshots.h"

#include <gtest/gtest.h>

namespace {

// The two fixed flags are the text-field focus (off) and Ctrl (held); the case table below spells
// them out where they differ.
ShortcutKeys ctrl(bool k, bool z, bool y) { return {false, true, k, z, y}; }

void add_point(AppStateRes& state, std::uint64_t id) {
    // The snapshot has to be taken before the point is added, or an undo would bring back a plan
    // that already holds the point.
    push_undo(state);
    ProbePoint p;
    p.id = id;
    state.points.push_back(p);
}

std::size_t log_count(const AppStateRes& state, const std::string& text) {
    std::size_t n = 0;
    for (const auto& e : state.log) n += e.text == text;
    return n;
}

} // namespace

TEST(CtrlShortcuts, UndoRedoRestoreThePlanStepByStep) {
    AppStateRes state;
    for (std::uint64_t id = 1; id <= 3; ++id) add_point(state, id);

    for (int i = 0; i < 3; ++i) EXPECT_TRUE(apply_ctrl_shortcuts(state, ctrl(false, true, false)));
    EXPECT_TRUE(state.points.empty());
    // The text names the change that was undone, not its effect, so undoing an added point still
    // reads +1 and the redo below reports the same count.
    EXPECT_EQ(log_count(state, "Geri alındı: +1 nokta"), 3u);
    // An empty stack is ignored without a log line.
    EXPECT_FALSE(apply_ctrl_shortcuts(state, ctrl(false, true, false)));
    EXPECT_EQ(log_count(state, "Geri alındı: +1 nokta"), 3u);

    for (int i = 0; i < 3; ++i) EXPECT_TRUE(apply_ctrl_shortcuts(state, ctrl(false, false, true)));
    ASSERT_EQ(state.points.size(), 3u);
    EXPECT_EQ(state.points.back().id, 3u);
    EXPECT_EQ(log_count(state, "Yeniden yapıldı: +1 nokta"), 3u);
    EXPECT_FALSE(apply_ctrl_shortcuts(state, ctrl(false, false, true)));

    // A new change after an undo empties the redo stack.
    apply_ctrl_shortcuts(state, ctrl(false, true, false));
    // The undo left two points and one redo step. Adding id 9 makes three again and discards that
    // step, so the redo that follows finds nothing.
    add_point(state, 9);
    EXPECT_FALSE(apply_ctrl_shortcuts(state, ctrl(false, false, true)));
}

TEST(CtrlShortcuts, FocusCtrlAndKeyOrderDecideWhatFires) {
    struct Case {
        const char* name;
        ShortcutKeys keys;
        bool palette_after;
        std::size_t points_after;
    };
    // Each case starts with one undoable point and a closed palette holding a query.
    const Case cases[] = {
        {"ctrl+z undoes", ctrl(false, true, false), false, 0},
        {"text field has the focus", {true, true, false, true, false}, false, 1},
        {"z without ctrl", {false, false, false, true, false}, false, 1},
        {"k and z together toggle only the palette", ctrl(true, true, false), true, 1},
        {"ctrl+k", ctrl(true, false, false), true, 1},
        {"ctrl+y with nothing to redo", ctrl(false, false, true), false, 1},
    };
    for (const Case& c : cases) {
        AppStateRes state;
        add_point(state, 1);
        // Both values differ from a fresh palette's, so the checks below prove that opening it
        // resets them.
        state.palette_query = "nok";
        state.palette_selected = 2;
        apply_ctrl_shortcuts(state, c.keys);
        EXPECT_EQ(state.palette_open, c.palette_after) << c.name;
        EXPECT_EQ(state.points.size(), c.points_after) << c.name;
        if (c.palette_after) {
            EXPECT_TRUE(state.palette_query.empty()) << c.name;
            EXPECT_EQ(state.palette_selected, 0u) << c.name;
        }
    }
}
