#include "ui/shell/top_bar_fit.h"

#include <gtest/gtest.h>

namespace {

// Groups as the default layout cuts them: file 4, measuring 10, machine 1, view 4, results 1 tools.
std::vector<ToolbarGroupSize> default_groups(float captioned) {
    std::vector<ToolbarGroupSize> groups;
    for (const auto& [group, count] : std::vector<std::pair<std::uint32_t, std::size_t>>{{1, 4}, {3, 10}, {5, 1}, {4, 4}, {7, 1}}) {
        groups.push_back({group, std::vector<float>(count, captioned), std::vector<float>(count, 36.0f), 50.0f});
    }
    return groups;
}

} // namespace

TEST(TopBarFit, CaptionsGoViewFirstThenFileAndToolsOverflowLast) {
    const ToolbarSpacing spacing{2.0f, 9.0f, 25.0f};
    const auto groups = default_groups(60.0f);
    // Captioned: 20 × 60 + 15 gaps × 2 + 4 separators × 9; the machine and results groups take
    // their caption's 50 points... which their 60-point button already covers.
    const ToolbarFit roomy = fit_toolbar(groups, spacing, 2000.0f);
    EXPECT_FLOAT_EQ(roomy.width, 20 * 60.0f + 15 * 2.0f + 4 * 9.0f);
    EXPECT_EQ(roomy.icon_only, std::vector<bool>(5, false));
    EXPECT_FALSE(roomy.has_overflow(20));

    // 24 points short: the view group (4 × 24 saved) gives up its captions, nothing else.
    const ToolbarFit tight = fit_toolbar(groups, spacing, roomy.width - 24.0f);
    EXPECT_EQ(tight.icon_only, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_LE(tight.width, roomy.width - 24.0f);

    // Then the file group, before the measuring tools.
    const ToolbarFit tighter = fit_toolbar(groups, spacing, roomy.width - 100.0f);
    EXPECT_EQ(tighter.icon_only, (std::vector<bool>{true, false, false, true, false}));

    // Everything as icons: 20 × 36 + gaps; the machine and results groups keep their caption's width.
    const float all_icons = 2 * (4 * 36.0f + 3 * 2.0f) + (10 * 36.0f + 9 * 2.0f) + 50.0f + 50.0f + 4 * 9.0f;
    const ToolbarFit icons = fit_toolbar(groups, spacing, all_icons);
    EXPECT_EQ(icons.icon_only, std::vector<bool>(5, true));
    EXPECT_FLOAT_EQ(icons.width, all_icons);
    EXPECT_FALSE(icons.has_overflow(20));

    // Narrower still: the last tools move into the menu, whose button is counted.
    const ToolbarFit narrow = fit_toolbar(groups, spacing, 500.0f);
    EXPECT_TRUE(narrow.has_overflow(20));
    EXPECT_LE(narrow.width, 500.0f);
    EXPECT_GT(narrow.shown_tools, 5u);
    const ToolbarFit none = fit_toolbar(groups, spacing, 10.0f);
    EXPECT_EQ(none.shown_tools, 1u);  // never an empty row
}

TEST(TopBarFit, RepeatedGroupsDropTogetherAndEmptyLayoutsFit) {
    const ToolbarSpacing spacing{2.0f, 9.0f, 25.0f};
    std::vector<ToolbarGroupSize> groups = {{1, {60.0f}, {36.0f}, 10.0f}, {3, {60.0f}, {36.0f}, 10.0f}, {1, {60.0f}, {36.0f}, 10.0f}};
    const ToolbarFit fit = fit_toolbar(groups, spacing, 3 * 60.0f + 2 * 9.0f - 1.0f);
    EXPECT_EQ(fit.icon_only, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(fit_toolbar({}, spacing, 0.0f).shown_tools, 0u);
}

TEST(CaptionOnOneLine, JoinsLinesAndWordsBrokenWithAHyphen) {
    struct Case {
        const char* caption;
        const char* line;
    };
    const Case cases[] = {
        {"Ekran\nGörüntüsü", "Ekran Görüntüsü"},
        {"Bildschirm-\nfoto", "Bildschirmfoto"},
        {"Mess-\nübersicht", "Messübersicht"},
        {"NC-\nProgramm", "NC-Programm"},
        {"NC-\nÜbersicht", "NC-Übersicht"},
        {"Aç", "Aç"},
        {"ends-\n", "ends-"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(caption_on_one_line(c.caption), c.line);
    }
}
