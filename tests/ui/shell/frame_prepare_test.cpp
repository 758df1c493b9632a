/*
 * Checks how prepare_frame readies a state from a frame time and an optional theme name. The first
 * test sees unset values become defaults while set ones stay; the second runs two frames on one
 * state, so the toast and selection of the first carry over into the next.
 */
#include "ui/shell/frame_prepare.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "i18n/translate.h"

#include <gtest/gtest.h>

TEST(FramePrepare, RepairsOnlyExactZerosAndFillsDefaults) {
    AppStateRes state;
    // 0.005 becomes 0.3 although it is not zero, while 0.01 below is kept: the width has a lower
    // limit.
    state.toolpath_width = 0.005f;
    // One non-zero component is enough to keep a colour; {0, 0, 0} counts as unset.
    state.accent_color = {0.0f, 0.0f, 0.001f};
    prepare_frame(state, 0.016f, std::nullopt);
    EXPECT_EQ(state.toolpath_width, 0.3f);
    EXPECT_EQ(state.accent_color, (std::array<float, 3>{0.0f, 0.0f, 0.001f}));
    EXPECT_EQ(state.bg_color, (std::array<float, 3>{0.94f, 0.95f, 0.97f}));
    EXPECT_EQ(state.toolpath_color, (std::array<float, 3>{0.91f, 0.64f, 0.24f}));
    EXPECT_EQ(state.ui_theme, "Windows");
    EXPECT_EQ(state.toolbar_layout.size(), 20u);
    EXPECT_EQ(state.ring_point_count, 4u);
    EXPECT_EQ(state.width_per_wall, 1u);
    EXPECT_EQ(state.width_spacing, 10.0f);
    EXPECT_EQ(state.line_point_count, 6u);
    EXPECT_EQ(state.wizard_point_count, 4u);
    EXPECT_EQ(state.wizard_spread_radius, 10.0f);
    EXPECT_EQ(state.grid_columns, 5u);
    EXPECT_EQ(state.grid_rows, 4u);

    AppStateRes kept;
    kept.toolpath_width = 0.01f;
    kept.accent_color = {0, 0, 0};
    prepare_frame(kept, 0.0f, std::string("Nord"));
    EXPECT_EQ(kept.toolpath_width, 0.01f);
    EXPECT_EQ(kept.accent_color, (std::array<float, 3>{5.0f / 255.0f, 80.0f / 255.0f, 167.0f / 255.0f}));
    EXPECT_EQ(kept.ui_theme, "Nord");

    AppStateRes empty_env;
    // An empty name is still a given name, so it does not lead to "Windows" as nullopt does.
    prepare_frame(empty_env, 0.0f, std::string(""));
    EXPECT_EQ(empty_env.ui_theme, "");  // stays empty; the repair runs again next frame
}

TEST(FramePrepare, ToastLifeLanguageAndSelectionCheck) {
    AppStateRes state;
    log_message(state, "uyarı", LogLevel::Warning);
    state.language = "de";
    state.circles.push_back(CircleFeature{});
    state.circles[0].id = 4;
    state.selection = Selection{1, 4};
    prepare_frame(state, 1.0f, std::nullopt);
    EXPECT_FLOAT_EQ(state.toast_timer, 3.5f);
    EXPECT_EQ(current_language(), 2u);
    EXPECT_TRUE(state.selection.has_value());

    state.circles.clear();
    prepare_frame(state, 10.0f, std::nullopt);  // a long frame ends the toast at once
    EXPECT_FALSE(state.toast_text.has_value());
    EXPECT_FALSE(state.selection.has_value());
    // The language is shared by the whole process and would otherwise stay German for later tests.
    set_language("tr");
}
