#include "app/keyboard_shortcuts.h"

#include "app/app_state.h"
#include "app/snapshots.h"

#include <gtest/gtest.h>

namespace {

ShortcutKeys ctrl(bool k, bool z, bool y) { return {false, true, k, z, y, false}; }

void add_point(AppStateRes& state, std::uint64_t id) {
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
    EXPECT_EQ(log_count(state, "↩ Geri alındı."), 3u);
    // An empty stack is ignored without a log line.
    EXPECT_FALSE(apply_ctrl_shortcuts(state, ctrl(false, true, false)));
    EXPECT_EQ(log_count(state, "↩ Geri alındı."), 3u);

    for (int i = 0; i < 3; ++i) EXPECT_TRUE(apply_ctrl_shortcuts(state, ctrl(false, false, true)));
    ASSERT_EQ(state.points.size(), 3u);
    EXPECT_EQ(state.points.back().id, 3u);
    EXPECT_EQ(log_count(state, "↪ Yeniden yapıldı."), 3u);
    EXPECT_FALSE(apply_ctrl_shortcuts(state, ctrl(false, false, true)));

    // A new change after an undo empties the redo stack.
    apply_ctrl_shortcuts(state, ctrl(false, true, false));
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
        {"text field has the focus", {true, true, false, true, false, false}, false, 1},
        {"z without ctrl", {false, false, false, true, false, false}, false, 1},
        {"k and z together toggle only the palette", ctrl(true, true, false), true, 1},
        {"ctrl+k", ctrl(true, false, false), true, 1},
        {"ctrl+y with nothing to redo", ctrl(false, false, true), false, 1},
    };
    for (const Case& c : cases) {
        AppStateRes state;
        add_point(state, 1);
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

TEST(EscapeInTools, CancelsOnlyWhereTheToolIsCollecting) {
    const ShortcutKeys esc{false, false, false, false, false, true};
    const ShortcutKeys esc_in_field{true, false, false, false, false, true};

    AppStateRes state;
    state.circle_picks = {{0, 0, 0}};
    state.circle_pick_normals = {{0, 0, 1}};
    EXPECT_FALSE(escape_circle_tool(state, esc_in_field));
    EXPECT_TRUE(escape_circle_tool(state, esc));
    EXPECT_TRUE(state.circle_picks.empty() && state.circle_pick_normals.empty());
    EXPECT_EQ(log_count(state, "Daire seçimi iptal edildi (Esc)."), 1u);

    // Three clicks wait for confirmation, and an existing ring being edited keeps its clicks.
    state.circle_picks = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_FALSE(escape_circle_tool(state, esc));
    state.circle_picks.resize(1);
    state.ring_edit_id = 4;
    EXPECT_FALSE(escape_circle_tool(state, esc));
    EXPECT_EQ(state.circle_picks.size(), 1u);

    // The width window open with no clicks still closes and returns to orbit.
    state.show_width_window = true;
    state.pick_mode = PickMode::Width;
    state.width_height_override = 5.0f;
    EXPECT_TRUE(escape_width_tool(state, esc));
    EXPECT_FALSE(state.show_width_window);
    EXPECT_FALSE(state.width_height_override);
    EXPECT_EQ(state.pick_mode, PickMode::Orbit);
    EXPECT_EQ(log_count(state, "Genişlik ölçümü iptal edildi (Esc)."), 1u);
    EXPECT_FALSE(escape_width_tool(state, esc));

    // Distance clicks go silently; the tool stays chosen.
    state.pick_mode = PickMode::Distance;
    state.distance_points = {{1, 2, 3}};
    state.distance_normals = {{0, 0, 1}};
    const std::size_t lines = state.log.size();
    EXPECT_TRUE(escape_distance_tool(state, esc));
    EXPECT_TRUE(state.distance_points.empty() && state.distance_normals.empty());
    EXPECT_EQ(state.pick_mode, PickMode::Distance);
    EXPECT_EQ(state.log.size(), lines);
    EXPECT_FALSE(escape_distance_tool(state, esc));
}
