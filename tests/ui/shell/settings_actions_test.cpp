/*
 * Checks the actions behind the settings window without drawing anything: they are called directly
 * on a plain AppStateRes, and the state they leave is compared. Choices that affect the viewport
 * are followed through the keys in MeshHandles, which the actions reset to ask for a rebuild. The
 * toolbar part edits the list of name and visibility pairs in place. The drawing part writes small
 * DXF files to a temporary folder and feeds their paths in through scripted dialogs.
 */
#include "ui/shell/settings_actions.h"

#include "app/app_state.h"
#include "platform/os/dialogs.h"
#include "render_mesh/mesh_handles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(SettingsPresets, SwatchesAreTheColoursTimes255Truncated) {
    struct Case {
        std::span<const ColorPreset> presets;
        std::size_t index;
        std::array<std::uint8_t, 3> swatch;
    };
    const Case cases[] = {
        {accent_presets(), 0, {5, 80, 167}},       {accent_presets(), 1, {232, 163, 61}},
        {accent_presets(), 4, {204, 63, 76}},      {model_color_presets(), 0, {173, 178, 193}},
        {model_color_presets(), 8, {216, 198, 76}}, {background_presets(), 1, {220, 220, 229}},
        {background_presets(), 2, {21, 21, 23}},   {background_presets(), 3, {12, 12, 20}},
    };
    for (const Case& c : cases) EXPECT_EQ(swatch_of(c.presets[c.index].color), c.swatch) << c.presets[c.index].label;
    EXPECT_EQ(accent_presets().size(), 5u);
    EXPECT_EQ(model_color_presets().size(), 9u);
    EXPECT_EQ(background_presets().size(), 7u);
    // Values outside 0 to 1 are limited before the conversion and NaN gives 0; converting such
    // floats to a byte directly would be undefined in C++.
    EXPECT_EQ(swatch_of({-1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()}), (std::array<std::uint8_t, 3>{0, 255, 0}));
}

TEST(SettingsChoices, WhichClicksRebuildTheViewport) {
    AppStateRes state;
    MeshHandles handles;
    // The keys start at values that differ from the reset ones, 0 and 255, so a reset can be seen.
    handles.mesh_key_triangles = 12;
    handles.mesh_key_mode = 0;
    choose_render_mode(state, handles, 0);  // the mode already chosen still rebuilds
    EXPECT_EQ(handles.mesh_key_triangles, 0u);
    EXPECT_EQ(handles.mesh_key_mode, 255);

    handles.points_key_count = 3;
    choose_operations_panel(state, handles, false);  // already off: still rebuilds
    EXPECT_EQ(handles.points_key_count, ~std::uint64_t{0});

    // Set again to an ordinary count, since the call before left the reset value here and a
    // missing reset would go unnoticed.
    handles.points_key_count = 3;
    choose_toolpath_style(state, handles, false);  // already plain: nothing
    EXPECT_EQ(handles.points_key_count, 3u);
    choose_toolpath_style(state, handles, true);
    EXPECT_TRUE(state.toolpath_detailed);
    EXPECT_EQ(handles.points_key_count, ~std::uint64_t{0});

    // Exact black is replaced by a green to start from, while 0.1 in the red channel is already
    // enough to keep the colour as it is.
    EXPECT_EQ(model_picker_start({0, 0, 0}), (std::array<float, 3>{0.22f, 0.75f, 0.40f}));
    EXPECT_EQ(model_picker_start({0.1f, 0, 0}), (std::array<float, 3>{0.1f, 0, 0}));
    // The count is limited to 2 at the low end and 20 at the high end; 5 lies between and passes
    // unchanged.
    EXPECT_EQ(grid_count_shown(0), 2);
    EXPECT_EQ(grid_count_shown(5), 5);
    EXPECT_EQ(grid_count_shown(99), 20);
}

TEST(SettingsToolbarLayout, EditorKeepsTheSettingsToolAndRefillsAnEmptyList) {
    AppStateRes state;
    ensure_toolbar_layout(state);
    ASSERT_EQ(state.toolbar_layout, default_toolbar_layout());
    // The entry is searched by name, so the test holds wherever the default layout puts it. The
    // toggle on it must be refused and leave it visible, while entry 0 can be hidden.
    std::size_t settings = 0;
    while (state.toolbar_layout[settings].first != "view_settings") ++settings;
    EXPECT_FALSE(toggle_toolbar_entry(state, settings));
    EXPECT_TRUE(state.toolbar_layout[settings].second);
    EXPECT_TRUE(toggle_toolbar_entry(state, 0));
    EXPECT_FALSE(state.toolbar_layout[0].second);
    EXPECT_FALSE(toggle_toolbar_entry(state, state.toolbar_layout.size()));

    const auto first = state.toolbar_layout[0];
    const auto second = state.toolbar_layout[1];
    swap_toolbar_entries(state, 0, 1);
    EXPECT_EQ(state.toolbar_layout[0], second);
    EXPECT_EQ(state.toolbar_layout[1], first);
    const auto before = state.toolbar_layout;
    swap_toolbar_entries(state, before.size() - 1, before.size());  // past the end: nothing
    EXPECT_EQ(state.toolbar_layout, before);
}

TEST(SettingsDxfRow, LoadReplacesTheDrawingAndLiftsItToTheModelTop) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("vx_settings_dxf_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto write = [&](const char* name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    };
    // One line from (0, 0) to (10, 0) and one circle of radius 2 around (5, 5), which gives the
    // single circle in the info text.
    const fs::path good = write("profile.dxf",
                                "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n"
                                "0\nCIRCLE\n10\n5\n20\n5\n30\n0\n40\n2\n0\nENDSEC\n0\nEOF\n");
    const fs::path bad = write("text.dxf", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nhi\n0\nENDSEC\n0\nEOF\n");

    AppStateRes state;
    state.mesh.emplace();
    // The top of the model, z = 30, is the height the loaded drawing must be lifted to.
    state.mesh->aabb_max = {4, 5, 30};
    os::ScriptedDialogs dialogs;
    load_dxf(state, dialogs);  // cancelled
    EXPECT_FALSE(state.dxf_drawing);
    EXPECT_TRUE(state.log.empty());

    dialogs.file_answers.push_back(good);
    load_dxf(state, dialogs);
    ASSERT_TRUE(state.dxf_drawing);
    EXPECT_TRUE(state.dxf_visible);
    EXPECT_EQ(state.dxf_offset.z, 30.0f);
    EXPECT_EQ(state.log.back().level, LogLevel::Success);
    EXPECT_EQ(dialogs.filters_seen.back().front().name, "DXF");
    const std::string info = dxf_info_text(state);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    // The number of line pieces between prefix and ending is left open.
    EXPECT_EQ(info.rfind("profile.dxf · ", 0), 0u) << info;
    EXPECT_TRUE(info.ends_with(" çizgi parçası · 1 daire")) << info;

    dialogs.file_answers.push_back(bad);
    load_dxf(state, dialogs);
    EXPECT_EQ(state.log.back().level, LogLevel::Error);
    EXPECT_EQ(state.log.back().text.rfind("DXF okunamadı: ", 0), 0u);
    EXPECT_EQ(dxf_info_text(state), info);  // a failed load keeps the drawing shown before
    fs::remove_all(dir);
}
