// Text and the ground it is drawn on differ enough to read, in every theme and on the surfaces that
// keep their own colours whatever the theme.
#include "platform/gui/gui_test_harness.h"
#include "platform/gui/item_log.h"
#include "ui/shell/message_surfaces.h"
#include "ui/shell/theme.h"
#include "ui/shell/widgets.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>
#include <utility>

namespace {

unsigned packed(const ImVec4& c) { return ImGui::ColorConvertFloat4ToU32(c); }

} // namespace

TEST(Theme, ContrastRatioFollowsTheWcagFormula) {
    // Reference values of the WCAG 2 definition.
    EXPECT_NEAR(contrast_ratio(IM_COL32(0, 0, 0, 255), IM_COL32(255, 255, 255, 255)), 21.0f, 1e-3f);
    EXPECT_NEAR(contrast_ratio(IM_COL32(255, 255, 255, 255), IM_COL32(0, 0, 0, 255)), 21.0f, 1e-3f);
    EXPECT_NEAR(contrast_ratio(IM_COL32(90, 90, 90, 255), IM_COL32(90, 90, 90, 255)), 1.0f, 1e-6f);
    EXPECT_NEAR(contrast_ratio(IM_COL32(119, 119, 119, 255), IM_COL32(255, 255, 255, 255)), 4.48f, 0.01f);  // just too pale
    EXPECT_NEAR(contrast_ratio(IM_COL32(118, 118, 118, 255), IM_COL32(255, 255, 255, 255)), 4.54f, 0.01f);
    EXPECT_NEAR(contrast_ratio(IM_COL32(255, 0, 0, 255), IM_COL32(255, 255, 255, 255)), 4.0f, 0.01f);
}

TEST(Theme, EveryTextColourReadsOnEveryGroundItIsDrawnOn) {
    struct Pair {
        const char* name;
        ImGuiCol text, ground;
    };
    const Pair pairs[] = {
        {"text on windows", ImGuiCol_Text, ImGuiCol_WindowBg},
        {"text on tooltips and popups", ImGuiCol_Text, ImGuiCol_PopupBg},
        {"text on the docked panels", ImGuiCol_Text, ImGuiCol_MenuBarBg},
        {"button label", ImGuiCol_Text, ImGuiCol_Button},
        {"hovered button label", ImGuiCol_Text, ImGuiCol_ButtonHovered},
        {"pressed button label", ImGuiCol_Text, ImGuiCol_ButtonActive},
        {"field text", ImGuiCol_Text, ImGuiCol_FrameBg},
        {"hovered field text", ImGuiCol_Text, ImGuiCol_FrameBgHovered},
        {"chosen row or toggle", ImGuiCol_Text, ImGuiCol_Header},
        {"hovered row", ImGuiCol_Text, ImGuiCol_HeaderHovered},
        {"selected text in a field", ImGuiCol_Text, ImGuiCol_TextSelectedBg},
        {"title of the active window", ImGuiCol_Text, ImGuiCol_TitleBgActive},
        {"tab", ImGuiCol_Text, ImGuiCol_Tab},
        {"active tab", ImGuiCol_Text, ImGuiCol_TabActive},
        {"table header", ImGuiCol_Text, ImGuiCol_TableHeaderBg},
        {"alternate table row", ImGuiCol_Text, ImGuiCol_TableRowBgAlt},
        {"weak text on windows", ImGuiCol_TextDisabled, ImGuiCol_WindowBg},
        {"weak text on tooltips", ImGuiCol_TextDisabled, ImGuiCol_PopupBg},
        {"weak text on the docked panels", ImGuiCol_TextDisabled, ImGuiCol_MenuBarBg},
        {"weak text on section headers and buttons", ImGuiCol_TextDisabled, ImGuiCol_Button},
    };
    for (const char* theme : {"Windows", "Açık", "Nord", "Dracula", "Koyu"}) {
        const ImGuiStyle style = theme_style(theme);
        for (const Pair& pair : pairs) {
            const float ratio = contrast_ratio(packed(style.Colors[pair.text]), packed(style.Colors[pair.ground]));
            EXPECT_GE(ratio, readable_contrast) << theme << ": " << pair.name;
        }
        // A greyed-out button: its label and fill both faded by the disabled alpha over the panel.
        const auto faded = [&](ImGuiCol col, unsigned under) {
            const ImVec4 c = style.Colors[col];
            const ImVec4 u = ImGui::ColorConvertU32ToFloat4(under);
            const float a = style.DisabledAlpha;
            return packed({c.x * a + u.x * (1 - a), c.y * a + u.y * (1 - a), c.z * a + u.z * (1 - a), 1.0f});
        };
        const unsigned disabled_fill = faded(ImGuiCol_Button, packed(style.Colors[ImGuiCol_MenuBarBg]));
        EXPECT_GE(contrast_ratio(faded(ImGuiCol_Text, disabled_fill), disabled_fill), readable_contrast) << theme << ": greyed-out button";
    }
}

// The status and label colours the windows draw as text, made readable on the grounds of both
// themes: they read, keep their hue (the strongest channel stays the strongest) and are left alone
// where they already read.
TEST(Theme, StatusColoursAreMadeReadableOnEveryGround) {
    const unsigned colours[] = {
        IM_COL32(220, 160, 30, 255),  // warning amber
        IM_COL32(95, 191, 122, 255),  // success green
        IM_COL32(224, 90, 78, 255),   // error red
        IM_COL32(200, 100, 80, 255),  // missing-item red
        IM_COL32(150, 165, 190, 255), // dialog row label
        IM_COL32(5, 80, 167, 255),    // default accent
    };
    const auto strongest = [](unsigned c) {
        const unsigned r = (c >> IM_COL32_R_SHIFT) & 0xFF, g = (c >> IM_COL32_G_SHIFT) & 0xFF, b = (c >> IM_COL32_B_SHIFT) & 0xFF;
        return r >= g && r >= b ? 0 : g >= b ? 1 : 2;
    };
    for (const char* theme : {"Windows", "Koyu"}) {
        const ImGuiStyle style = theme_style(theme);
        for (const ImGuiCol ground_index : {ImGuiCol_WindowBg, ImGuiCol_MenuBarBg, ImGuiCol_Button, ImGuiCol_TableRowBgAlt}) {
            const unsigned ground = packed(style.Colors[ground_index]) | IM_COL32_A_MASK;
            for (const unsigned colour : colours) {
                const unsigned shown = readable_on(colour, ground);
                SCOPED_TRACE(::testing::Message() << theme << " ground " << ground_index << " colour " << std::hex << colour);
                EXPECT_GE(contrast_ratio(shown, ground), readable_contrast);
                if (contrast_ratio(colour, ground) >= readable_contrast) EXPECT_EQ(shown, colour | IM_COL32_A_MASK);
                EXPECT_EQ(strongest(shown), strongest(colour));
            }
        }
    }
}

TEST(Theme, SurfacesWithTheirOwnColoursReadInEveryTheme) {
    struct Pair {
        const char* name;
        unsigned text, ground;
    };
    // The console's colours are fixed, yet the information row once took the theme's text colour:
    // drawn in every theme, so that a theme cannot bring it back.
    for (const char* theme : {"Windows", "Koyu"}) {
        ImGui::CreateContext();
        ImGui::GetStyle() = theme_style(theme);
        const Pair pairs[] = {
            {"console information row", log_level_color(0), console_fill},
            {"console success row", log_level_color(1), console_fill},
            {"console warning row", log_level_color(2), console_fill},
            {"console error row", log_level_color(3), console_fill},
            {"console header", console_weak_text, console_fill},
            {"toast text", IM_COL32(240, 242, 246, 255), IM_COL32(22, 24, 30, 255)},
            {"status hint", IM_COL32(225, 230, 240, 255), IM_COL32(18, 21, 29, 255)},
            {"status hint's second line", IM_COL32(170, 180, 198, 255), IM_COL32(18, 21, 29, 255)},
            {"close button", IM_COL32(250, 240, 240, 255), IM_COL32(160, 45, 45, 255)},
            {"hovered close button", IM_COL32(250, 240, 240, 255), IM_COL32(180, 55, 55, 255)},
            {"navigation icon", IM_COL32(60, 66, 78, 255), IM_COL32(241, 242, 244, 255)},
            {"chosen navigation icon", IM_COL32(20, 90, 180, 255), IM_COL32(214, 230, 250, 255)},
        };
        for (const Pair& pair : pairs) {
            EXPECT_GE(contrast_ratio(pair.text, pair.ground), readable_contrast) << theme << ": " << pair.name;
        }
        ImGui::DestroyContext();
    }
}

namespace {

// The fill and the text colour of the tooltip drawn in the last frame: its first shape is the fill,
// its last the end of its text (the outline comes between); nothing when none was drawn.
std::optional<std::pair<ImU32, ImU32>> last_tooltip_colours() {
    const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    if (tip == nullptr || !tip->WasActive || tip->DrawList->VtxBuffer.Size == 0) return std::nullopt;
    return std::pair{tip->DrawList->VtxBuffer[0].col, tip->DrawList->VtxBuffer.back().col};
}

} // namespace

// A hover text keeps the theme's colours although the button it belongs to pushed a light label
// colour (the red "× Kapat" and the filled buttons of the side panel do).
TEST(Theme, HoverTextsReadOnTheirTooltipInBothThemes) {
    gui::GuiTestHarness harness;
    for (const char* theme : {"Windows", "Koyu"}) {
        SCOPED_TRACE(theme);
        std::string applied;
        const auto draw = [&] {
            apply_theme_if_changed(theme, applied);
            ImGui::Begin("tool window");
            (void)window_close_button();
            ImGui::End();
        };
        harness.frames(2, draw);
        const gui::ItemRecord* close = harness.find_item("× Kapat");
        ASSERT_NE(close, nullptr);
        harness.move_mouse(close->centre());
        harness.frames(2, draw);
        harness.context().make_current();
        const auto colours = last_tooltip_colours();
        ASSERT_TRUE(colours.has_value());
        EXPECT_EQ(colours->first, ImGui::GetColorU32(ImGuiCol_PopupBg));
        EXPECT_EQ(colours->second, ImGui::GetColorU32(ImGuiCol_Text));
        EXPECT_GE(contrast_ratio(colours->second, colours->first), readable_contrast);
        harness.mouse_leaves();
        harness.frames(1, draw);
    }
}
