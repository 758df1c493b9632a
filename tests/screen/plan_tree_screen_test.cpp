// The plan tree of the left panel in the whole program under Xvfb: the golden reference plan shown
// in the light and the dark theme and in English, with a row hovered so its tools show. The shots
// are kept when VX_PLAN_TREE_SHOT_DIR is set.
#include "tests/codegen/golden_reference_plan.h"
#include "tests/screen/program_harness.h"

#include "machine/sample_machines.h"
#include "platform/render/image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

Machine five_axis_sample() {
    for (const Machine& m : sample_machines()) {
        if (m.kinematics.starts_with("5axis")) return m;
    }
    return sample_machines().front();
}

// The share of pixels in the panel's tree area that differ clearly from the panel's own fill: the
// rows' text and pictures.
double inked_share(const render::Image& shot, int x0, int y0, int x1, int y1) {
    const auto at = [&](int x, int y) { return &shot.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) + static_cast<std::size_t>(x)) * 4]; };
    const std::uint8_t* fill = at(x1 - 4, y1 - 4);
    std::size_t inked = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = at(x, y);
            const int d = std::abs(p[0] - fill[0]) + std::abs(p[1] - fill[1]) + std::abs(p[2] - fill[2]);
            inked += d > 90 ? 1 : 0;
            ++all;
        }
    }
    return static_cast<double>(inked) / static_cast<double>(all);
}

}  // namespace

TEST(PlanTreeScreen, TheGoldenPlanReadsInLightDarkAndEnglish) {
    const fs::path dir = fs::temp_directory_path() / ("vx_plan_tree_screen_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        Program program(dir / "appdata");
        program.frames(2);
        program.past_splash();
        AppStateRes& state = program.state();
        AppStateRes plan = golden_programs::reference_plan(five_axis_sample());
        state.machines = plan.machines;
        state.active_machine = plan.active_machine;
        state.groups = plan.groups;
        state.points = plan.points;
        state.circles = plan.circles;
        state.widths = plan.widths;
        state.planes = plan.planes;
        state.next_id = plan.next_id;
        state.next_feature_id = plan.next_feature_id;
        // Branches between the features, so the shot shows both kinds of row.
        state.branch_order = {{U'g', 1}, {U'p', 101}, {U'g', 2}, {U'o', 102}, {U'g', 3}, {U'w', 103}, {U'g', 4}, {U'g', 5}};
        state.active_group = 2;
        state.groups[2].measure_off = true;
        state.selection = Selection{0, 5};
        state.collision_point_ids = {9};
        const struct {
            const char* theme;
            const char* language;
            const char* file;
        } looks[] = {{"Windows", "tr", "plan_tree_light.png"}, {"Dracula", "tr", "plan_tree_dark.png"},
                     {"Windows", "en", "plan_tree_english.png"}};
        for (const auto& look : looks) {
            SCOPED_TRACE(look.file);
            state.ui_theme = look.theme;
            state.language = look.language;
            program.frames(6);
            const render::Image shot = program.screenshot();
            ASSERT_EQ(shot.width, 1280);
            // The tree's rows fill the lower part of the 360 point wide panel with text.
            EXPECT_GT(inked_share(shot, 10, 300, 350, 700), 0.02);
            if (const char* keep = std::getenv("VX_PLAN_TREE_SHOT_DIR")) (void)render::write_png(shot, fs::path(keep) / look.file);
        }
    }
    fs::remove_all(dir);
}
