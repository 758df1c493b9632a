// The work-offset zero of the GELİŞMİŞ section: a zero at the model's origin is a zero, each change
// is one undo step, old project files keep their meaning, and the distance calculation's references.
#include "plan_ops/wcs_zero.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "plan_ops/edit_steps.h"
#include "project/project_json.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

using namespace plan_fixtures;

TEST(WcsZero, AZeroAtTheModelOriginIsAZeroAndEachChangeIsOneStep) {
    AppStateRes s;
    s.points = {point(1, {10, 20, 30})};
    define_wcs_zero_at_model_origin(s);
    EXPECT_TRUE(s.wcs_zero_set);
    EXPECT_EQ(s.wcs_origin, (Float3{0, 0, 0}));
    EXPECT_EQ(s.undo_stack.size(), 1u);
    define_wcs_zero_at_model_origin(s);  // already set: nothing
    EXPECT_EQ(s.undo_stack.size(), 1u);

    set_wcs_origin(s, {10, 0, 0});
    set_wcs_origin(s, {10, 0, 0.5f});  // the same drag
    end_edit(s);
    set_wcs_rotation(s, 0, 0, 90);
    end_edit(s);
    EXPECT_EQ(s.undo_stack.size(), 3u);
    const std::vector<WcsPointLine> lines = points_in_wcs(s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].wcs.x, 20.0f, 1e-4f);
    EXPECT_NEAR(lines[0].wcs.y, 0.0f, 1e-4f);
    EXPECT_NEAR(lines[0].wcs.z, 29.5f, 1e-4f);

    reset_wcs_rotation(s);
    EXPECT_EQ(s.wcs_rz, 0.0f);
    EXPECT_TRUE(s.wcs_zero_set);  // the zero stays
    s.wcs_rz = 15.0f;
    clear_wcs_zero(s);
    EXPECT_FALSE(s.wcs_zero_set);
    EXPECT_EQ(s.wcs_rz, 15.0f);  // the rotation stays
    const std::size_t steps = s.undo_stack.size();
    clear_wcs_zero(s);  // nothing to clear: no step
    EXPECT_EQ(s.undo_stack.size(), steps);
    ASSERT_TRUE(undo(s));
    EXPECT_TRUE(s.wcs_zero_set);
}

TEST(WcsZero, ArmingSwitchesToPointModeAndDisarmingKeepsTheMode) {
    AppStateRes s;
    toggle_wcs_pick(s);
    EXPECT_TRUE(s.wcs_pick_armed);
    EXPECT_EQ(s.pick_mode, PickMode::Point);
    s.pick_mode = PickMode::Grid;
    toggle_wcs_pick(s);
    EXPECT_FALSE(s.wcs_pick_armed);
    EXPECT_EQ(s.pick_mode, PickMode::Grid);
    s.wcs_pick_armed = true;
    clear_wcs_zero(s);
    EXPECT_FALSE(s.wcs_pick_armed);
}

// A project keeps the flag through the file; files without it mean what the origin says.
TEST(WcsZero, FlagSurvivesTheProjectFileAndOldFilesKeepTheirMeaning) {
    struct Case {
        const char* name;
        Float3 origin;
        bool set;
    };
    const Case cases[] = {{"zero at the model origin", {0, 0, 0}, true},
                          {"no zero", {0, 0, 0}, false},
                          {"shifted zero", {1, 2, 3}, true},
                          {"origin left behind but cleared", {1, 2, 3}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s;
        s.wcs_origin = c.origin;
        s.wcs_zero_set = c.set;
        const Result<std::string> text = serialize_project_pretty(capture_snapshot(s));
        ASSERT_TRUE(text);
        // The key is written only where the origin alone would mislead an older reader.
        EXPECT_EQ(text->find("wcs_zero_set") != std::string::npos, c.set != (c.origin != Float3{0, 0, 0}));
        const Result<SavedProject> read = parse_project_json(*text);
        ASSERT_TRUE(read) << read.error();
        AppStateRes back;
        restore_snapshot(*read, back);
        EXPECT_EQ(back.wcs_zero_set, c.set);
        EXPECT_EQ(back.wcs_origin, c.origin);
    }
    const std::string old_file = R"({"version": 2, "model_path": null, "model_name": "", "points": [],
      "circles": [], "cylinders": [], "spheres": [], "planes": [], "next_id": 0, "next_feature_id": 0,
      "params": {"stylus_r": 1.5, "approach": 15, "retract": 2, "rapid_f": 1000, "probe_f": 200,
                 "probe_cmd": "MEAS=1 G01", "tool_mode": "name", "tool_value": "Probe"},
      "wcs_origin": [0, 0, 0.25], "wcs_rx": 0, "wcs_ry": 0, "wcs_rz": 0})";
    const Result<SavedProject> old = parse_project_json(old_file);
    ASSERT_TRUE(old) << old.error();
    AppStateRes s;
    restore_snapshot(*old, s);
    EXPECT_TRUE(s.wcs_zero_set);
}

TEST(WcsZero, DistanceReferencesAndTheirDistance) {
    AppStateRes s;
    CircleFeature c;
    c.id = 7;
    c.name = "Delik";
    c.center = {0, 0, 0};
    s.circles = {c};
    EXPECT_EQ(distance_references(s).size(), 1u);  // one reference: the section stays hidden
    ProbePoint owned = point(1, {5, 5, 5});
    owned.feature_id = 7;
    s.points = {owned, point(2, {3, 4, 0})};
    const std::vector<DistanceReference> refs = distance_references(s);
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[1], (DistanceReference{"Point#2", "Nokta 2 (X3.0 Y4.0 Z0.0)"}));  // shown by its number in the plan
    EXPECT_NEAR(*reference_distance(s, "Delik", "Point#2"), 5.0f, 1e-5f);
    EXPECT_EQ(*reference_distance(s, "Point#2", "Point#2"), 0.0f);
    EXPECT_FALSE(reference_distance(s, "Point#9", "Point#2"));
    EXPECT_FALSE(reference_distance(s, "", "Point#2"));
}
