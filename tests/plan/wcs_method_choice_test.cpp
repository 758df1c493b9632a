#include "plan/wcs_method_choice.h"

#include "app/app_state.h"
#include "plan/derived_data.h"
#include "plan/wcs_branch_rules.h"
#include "plan_fixtures.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace plan_fixtures;

// A work-offset branch holding a method only the user gives takes only a feature that method can be
// written from; with the method left to the rules any feature may go in.
TEST(WcsMethodChoice, AFeatureGoesIntoABranchWithAChosenMethodOnlyWhereTheMethodFits) {
    struct Case {
        const char* method;
        const char* feature_method;
        bool taken;
    };
    const Case cases[] = {
        {"point", "hole", true},         {"point", "", true},         {"hole", "boss", true},
        {"obstructed", "hole", true},    {"obstructed", "boss", false}, {"obstructed", "", false},
        {"surface_z", "hole", false},    {"surface_z", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} / {}", c.method, c.feature_method));
        AppStateRes s;
        s.groups = {branch(4, "wcs", "W")};
        s.groups[0].wcs_method = c.method;
        EXPECT_EQ(!chosen_method_refusal(s, 4, c.feature_method).has_value(), c.taken);
    }
    AppStateRes measuring;
    measuring.groups = {branch(5, "measure", "M")};
    measuring.groups[0].wcs_method = "obstructed";
    EXPECT_FALSE(chosen_method_refusal(measuring, 5, "").has_value());
}

// The refresh keeps a branch's method in step with what it measures, except a method only the user
// gives, which stays whatever the touches are; generation then judges it.
TEST(WcsMethodChoice, TheRulesKeepEveryMethodInStepButAChosenOne) {
    AppStateRes s;
    s.groups = {branch(1, "wcs", "A"), branch(2, "wcs", "B"), branch(3, "wcs", "C")};
    s.groups[0].wcs_method = "hole";        // derived once, now out of date
    s.groups[1].wcs_method = "surface_z";   // chosen
    s.groups[2].wcs_method = "corner4";     // a method no one chooses any more: back to the rules
    for (std::uint64_t id : {1, 2, 3}) s.points.push_back(in_branch(point(10 * id, {0, 0, 0}, {0, 0, 1}, "-Z"), id));
    refresh_wcs_branches(s, check_wcs_branch);
    EXPECT_EQ(s.groups[0].wcs_method, "point");
    EXPECT_EQ(s.groups[1].wcs_method, "surface_z");
    EXPECT_EQ(s.groups[2].wcs_method, "point");
    // What each chosen method can be written from.
    EXPECT_TRUE(wcs_method_accepts("surface_z", {"point", "Z"}));
    EXPECT_FALSE(wcs_method_accepts("surface_z", {"point", "X"}));
    EXPECT_TRUE(wcs_method_accepts("obstructed", {"width_in", "Y"}));
    EXPECT_FALSE(wcs_method_accepts("obstructed", {"width_out", "Y"}));
}
