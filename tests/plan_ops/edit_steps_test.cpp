// Values dragged over many frames: one undo step per gesture, and the project values they set.
#include "plan_ops/edit_steps.h"

#include "app/app_state.h"
#include "app/snapshots.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(EditSteps, OneStepPerGestureUntilReleasedUndoneOrInterrupted) {
    AppStateRes s;
    for (float approach : {16.0f, 17.0f, 18.0f}) set_probe_distances(s, approach, 2.0f);
    EXPECT_EQ(s.undo_stack.size(), 1u);
    EXPECT_EQ(s.params.approach, 18.0f);
    EXPECT_TRUE(s.params_changed);

    set_wcs_origin(s, {1, 2, 3});  // another field is another gesture
    EXPECT_EQ(s.undo_stack.size(), 2u);
    set_probe_distances(s, 19.0f, 2.0f);  // back on the first field after another step
    EXPECT_EQ(s.undo_stack.size(), 3u);
    end_edit(s);
    set_probe_distances(s, 20.0f, 2.0f);
    EXPECT_EQ(s.undo_stack.size(), 4u);
    ASSERT_TRUE(undo(s));
    EXPECT_EQ(s.params.approach, 19.0f);
    set_probe_distances(s, 21.0f, 2.0f);  // the undone gesture does not swallow the next change
    EXPECT_EQ(s.undo_stack.size(), 4u);
    EXPECT_TRUE(s.redo_stack.empty());
}

TEST(EditSteps, ProjectValuesAreHeldToTheirRangesAndRefuseWhatIsNotANumber) {
    AppStateRes s;
    set_probe_distances(s, 500.0f, 0.0f);
    EXPECT_EQ(s.params.approach, 200.0f);
    EXPECT_EQ(s.params.retract, 0.1f);
    set_probe_distances(s, std::nanf(""), 3.0f);
    EXPECT_EQ(s.params.approach, 200.0f);
    EXPECT_EQ(s.params.retract, 3.0f);
    const std::size_t steps = s.undo_stack.size();
    set_probe_distances(s, 200.0f, 3.0f);  // unchanged: no step
    set_wcs_origin(s, {0, std::nanf(""), 0});
    set_wcs_rotation(s, 0, 0, INFINITY);
    EXPECT_EQ(s.undo_stack.size(), steps);
    EXPECT_EQ(s.wcs_origin, (Float3{0, 0, 0}));
    set_wcs_rotation(s, 0, 0, 90.0f);
    EXPECT_EQ(s.wcs_rz, 90.0f);
    EXPECT_EQ(s.undo_stack.size(), steps + 1);
}
