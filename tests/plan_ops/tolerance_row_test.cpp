// The branch tolerance alarm: its limits are held in range when a project is opened (the row then
// shows the plan as it is), and the section and row appear only where they belong.
#include "plan_ops/tolerance_row.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "plan_ops/branch_settings.h"
#include "platform/os/dialogs.h"
#include "project/tolerance_limits.h"
#include "render_mesh/mesh_handles.h"
#include "tests/plan/plan_fixtures.h"
#include "ui/shell/file_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

using namespace plan_fixtures;
namespace fs = std::filesystem;

namespace {

std::string golden_project_text() {
    std::ifstream file(std::string(VX_SOURCE_DIR) + "/tests/fixtures/project/golden.vxproj", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text with the first occurrence of `from` replaced.
std::string replace_first(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(ToleranceLimits, HeldInsideTheirRanges) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        ToleranceLimits read;
        ToleranceLimits held;
    };
    const Case cases[] = {
        {{-0.05f, 0.05f}, {-0.05f, 0.05f}},
        {{0.02f, 12.0f}, {0.0f, 10.0f}},
        {{-25.0f, -1.0f}, {-10.0f, 0.0f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}},  // a zero-width band is allowed
        {{-inf, inf}, {-10.0f, 10.0f}},
        {{nan, nan}, {-0.05f, 0.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.read.lower << " / " << c.read.upper);
        EXPECT_EQ(held_tolerance_limits(c.read), c.held);
    }
}

TEST(ToleranceLimits, OpeningAProjectHoldsThemAndSaysWhichBranches) {
    // The golden project's first branch measures with its alarm on, the second sets a work offset
    // with the alarm off: both are held, whatever the alarm, so turning it on later cannot bring
    // an out-of-range band into the program.
    std::string text = golden_project_text();
    text = replace_first(text, "\"tol_lower\": -0.05,", "\"tol_lower\": 0.02,");
    text = replace_first(text, "\"tol_upper\": 0.05,", "\"tol_upper\": 12,");
    text = replace_first(text, "\"tol_lower\": -0.05,", "\"tol_lower\": -1e30,");  // the second branch

    const fs::path dir = fs::temp_directory_path() / ("vx_tolerance_open_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "held.vxproj", std::ios::binary) << text;
    std::ofstream(dir / "plain.vxproj", std::ios::binary) << golden_project_text();

    AppStateRes s;
    MeshHandles handles;
    os::ScriptedDialogs dialogs;
    dialogs.file_answers.push_back(dir / "held.vxproj");
    open_project_command(s, handles, dialogs);
    ASSERT_GE(s.groups.size(), 2u);
    EXPECT_EQ((ToleranceLimits{s.groups[0].tol_lower, s.groups[0].tol_upper}), (ToleranceLimits{0.0f, 10.0f}));
    EXPECT_EQ((ToleranceLimits{s.groups[1].tol_lower, s.groups[1].tol_upper}), (ToleranceLimits{-10.0f, 0.05f}));
    const auto warning = std::find_if(s.log.begin(), s.log.end(),
                                      [](const LogEntry& e) { return e.text.find("Tolerans alarmı") != std::string::npos; });
    ASSERT_NE(warning, s.log.end());
    EXPECT_EQ(warning->text,
              "⚠ Tolerans alarmı sınırları izin verilen aralığa çekildi (alt −10…0, üst 0…10 mm): Üst yüzey (0.000 / "
              "10.000), WCS (-10.000 / 0.050)");
    EXPECT_EQ(warning->level, LogLevel::Warning);
    // The held values are the opened project: nothing is left unsaved, no undo step was made.
    EXPECT_FALSE(has_unsaved_changes(s));
    EXPECT_TRUE(s.undo_stack.empty());
    // The row shows the plan's values; it has nothing left to pull into range.
    const std::optional<ToleranceAlarmView> view = tolerance_alarm_view(s, s.groups[0].id);
    ASSERT_TRUE(view && view->limits);
    EXPECT_EQ(*view->limits, (ToleranceLimits{0.0f, 10.0f}));

    AppStateRes plain;
    dialogs.file_answers.push_back(dir / "plain.vxproj");
    open_project_command(plain, handles, dialogs);
    ASSERT_GE(plain.groups.size(), 1u);
    EXPECT_EQ(plain.groups[0].tol_lower, -0.05f);
    EXPECT_TRUE(std::none_of(plain.log.begin(), plain.log.end(), [](const LogEntry& e) {
        return e.text.find("Tolerans alarmı") != std::string::npos;
    }));
    fs::remove_all(dir);
}

TEST(ToleranceLimits, SectionForMeasuringBranchesRowWhileTheAlarmIsOn) {
    AppStateRes s;
    s.groups = {branch(1, "measure"), branch(2, "measure"), branch(3, "wcs"), branch(4, "distance")};
    s.groups[1].tol_alarm = true;
    s.groups[1].tol_lower = -0.02f;
    s.groups[2].tol_alarm = true;
    EXPECT_EQ(tolerance_alarm_view(s, 1), (ToleranceAlarmView{false, std::nullopt}));
    EXPECT_EQ(tolerance_alarm_view(s, 2), (ToleranceAlarmView{true, ToleranceLimits{-0.02f, 0.05f}}));
    EXPECT_FALSE(tolerance_alarm_view(s, 3).has_value());
    EXPECT_FALSE(tolerance_alarm_view(s, 4).has_value());
    EXPECT_FALSE(tolerance_alarm_view(s, 99).has_value());

    // The drag values of the row are held to the same ranges the file reading uses.
    set_branch_tolerance_limits(s, 2, -10.5f, 10.0005f);
    EXPECT_EQ(*tolerance_alarm_view(s, 2)->limits, (ToleranceLimits{kTolLowerMin, kTolUpperMax}));
}
