/*
 * Checks how saved settings become the running state. apply_startup_settings fills the colours,
 * the toolbar and the render mode of an AppStateRes and also sets the interface language, which
 * lives outside that state and outlasts a test; a test that changes it therefore sets it back. The
 * helpers for the toolbar, the background and the machine name are tested directly with
 * incomplete, repeated or unmatched input.
 */
#include "app/startup_settings.h"

#include "app/app_state.h"
#include "i18n/translate.h"

#include <gtest/gtest.h>

TEST(StartupSettings, DefaultsGiveTheLightBackgroundAllToolsTurkishAndSolid) {
    AppStateRes state;
    apply_startup_settings(default_settings(), state);
    EXPECT_EQ(state.bg_color, (std::array<float, 3>{0.94f, 0.95f, 0.97f}));
    ASSERT_EQ(state.toolbar_layout.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(state.toolbar_layout[i].first, toolbar_tool_ids[i]);
        EXPECT_TRUE(state.toolbar_layout[i].second);
    }
    EXPECT_EQ(current_language(), 0u);
    EXPECT_EQ(state.render_mode, 0);
    EXPECT_EQ(state.model_color, default_settings().model_color);
}

TEST(StartupSettings, ToolbarRepairKeepsFirstKnownEntriesAndShowsViewSettings) {
    // Three entries survive: the first "save", "open" and "view_settings", which is switched on
    // although it was saved as hidden. "Open" is dropped because ids are case-sensitive. The 17
    // missing tools are appended, which makes 20 again.
    const auto layout = repair_toolbar_layout({{"save", false}, {"unknown", true}, {"open", true}, {"save", true},
                                               {"view_settings", false}, {"Open", false}});
    ASSERT_EQ(layout.size(), 20u);
    EXPECT_EQ(layout[0], std::make_pair(std::string("save"), false));
    EXPECT_EQ(layout[1], std::make_pair(std::string("open"), true));
    EXPECT_EQ(layout[2], std::make_pair(std::string("view_settings"), true));
    EXPECT_EQ(layout[3].first, "save_as");
    EXPECT_EQ(layout.back().first, "results");
}

TEST(StartupSettings, BackgroundMigrationAndRenderModeNames) {
    struct Case { std::array<float, 3> saved; std::array<float, 3> expected; };
    // The first and third colours are replaced by the light default. The second differs from the
    // first by only 0.0038 in red and is kept, so a near match is not enough.
    const Case cases[] = {
        {{0.0862f, 0.086f, 0.094f}, {0.94f, 0.95f, 0.97f}},
        {{0.090f, 0.086f, 0.094f}, {0.090f, 0.086f, 0.094f}},
        {{220 / 255.0f, 220 / 255.0f, 229 / 255.0f}, {0.94f, 0.95f, 0.97f}},
        {{0.2f, 0.3f, 0.4f}, {0.2f, 0.3f, 0.4f}},
    };
    for (const Case& c : cases) EXPECT_EQ(migrate_background(c.saved), c.expected);

    for (const auto& [name, index] : {std::pair<const char*, int>{"solid", 0}, {"Matte", 2}, {"Wireframe", 5}, {"", 0}}) {
        SavedSettings s = default_settings();
        s.render_mode = name;
        s.language = "de";
        AppStateRes state;
        apply_startup_settings(s, state);
        EXPECT_EQ(state.render_mode, index) << name;
        EXPECT_EQ(current_language(), 2u);
    }
    set_language("tr");
}

TEST(StartupSettings, ActiveMachineIsTheFirstWithTheExactName) {
    std::vector<Machine> machines(3);
    machines[0].name = "Mill";
    machines[1].name = "DMU";
    machines[2].name = "DMU";
    // Two machines share the name and the lower index wins.
    EXPECT_EQ(machine_index_by_name(machines, "DMU"), std::optional<std::size_t>(1));
    EXPECT_EQ(machine_index_by_name(machines, "dmu"), std::nullopt);
    EXPECT_EQ(machine_index_by_name(machines, ""), std::nullopt);
}
