/*
 * Checks that the branch order list stays in step with the branches and features in the state, and
 * that ids stay unique. Entries pair a kind letter with an id, and syncing repairs repeated ids,
 * removes entries without a match and appends what is missing.
 */
#include "plan/branch_order.h"

#include "app/app_state.h"

#include <gtest/gtest.h>

namespace {

PointGroup branch(std::uint64_t id) {
    PointGroup g;
    g.id = id;
    return g;
}

} // namespace

TEST(BranchOrder, RepeatedBranchIdsGetNewIdsAndTheCounterPassesEveryId) {
    AppStateRes state;
    state.groups = {branch(7), branch(7)};
    // The second branch 7 takes the counter's 9, which moves on to 10, and then gets its own order
    // entry.
    state.next_feature_id = 9;
    state.branch_order = {{U'g', 7}};
    sync_branch_order(state);
    EXPECT_EQ(state.groups[1].id, 9u);
    EXPECT_EQ(state.next_feature_id, 10u);
    EXPECT_EQ(state.branch_order, (std::vector<BranchOrderEntry>{{U'g', 7}, {U'g', 9}}));

    AppStateRes edited;
    // The counter lags behind plane 12 and must jump to 13, or a later feature could repeat an id.
    edited.next_feature_id = 3;
    edited.planes.push_back(PlaneFeature{});
    edited.planes[0].id = 12;
    ensure_unique_ids(edited);
    EXPECT_EQ(edited.next_feature_id, 13u);

    AppStateRes empty;
    ensure_unique_ids(empty);
    EXPECT_EQ(empty.next_feature_id, 0u);
}

TEST(BranchOrder, KeepsTheUserOrderDropsStaleEntriesAndAppendsNewOnes) {
    AppStateRes state;
    state.groups = {branch(2)};
    state.circles.push_back(CircleFeature{});
    state.circles[0].id = 5;
    // The repeated branch 2, the unknown kind x and the absent circle 99 all go. Id 5 exists, but
    // only as a circle, so kind and id must both match.
    state.branch_order = {{U'g', 2}, {U'o', 5}, {U'g', 2}, {U'x', 5}, {U'o', 99}};
    state.next_feature_id = 10;
    sync_branch_order(state);
    EXPECT_EQ(state.branch_order, (std::vector<BranchOrderEntry>{{U'g', 2}, {U'o', 5}}));

    // Created after the user's reordering: a branch first, then a sphere; appended sphere, branch.
    state.groups.push_back(branch(11));
    state.spheres.push_back(SphereFeature{});
    state.spheres[0].id = 12;
    sync_branch_order(state);
    EXPECT_EQ(state.branch_order,
              (std::vector<BranchOrderEntry>{{U'g', 2}, {U'o', 5}, {U's', 12}, {U'g', 11}}));

    state.circles.clear();
    sync_branch_order(state);
    EXPECT_EQ(state.branch_order, (std::vector<BranchOrderEntry>{{U'g', 2}, {U's', 12}, {U'g', 11}}));
}

TEST(BranchOrder, FeatureNamesListInKindOrder) {
    AppStateRes state;
    state.planes.push_back(PlaneFeature{});
    // Both features share a name, yet each keeps its own entry.
    state.planes[0].name = "A";
    state.planes[0].point = {1, 2, 3};
    state.circles.push_back(CircleFeature{});
    state.circles[0].name = "A";
    state.circles[0].center = {4, 5, 6};
    const auto names = feature_name_positions(state);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].second, (Vec3{4, 5, 6}));  // the circle comes first
    EXPECT_EQ(names[1].second, (Vec3{1, 2, 3}));
}
