/*
 * Pins down how values derived from a plan are refreshed: the free distance of points, the method
 * and axes of WCS branches, and the full refresh that ends in a saved digest. The tests fill an
 * AppStateRes by hand, call one refresh function and read the results back from the same state.
 * Where the number of recomputations matters, the ray query or the branch check is passed in as a
 * callback that counts or records its calls.
 */
#include "plan/derived_data.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "plan_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace plan_fixtures;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A 200 mm model: a roof at z = `roof_z` over the floor point, facing down, over x, y in [-5, 5].
LoadedMesh roof_model(float roof_z) {
    LoadedMesh mesh = model_with_box({-100, -100, 0}, {100, 100, 20});
    add_rectangle(mesh, {-5, -5, roof_z}, {5, 5, roof_z});
    finish_model(mesh);
    return mesh;
}

}  // namespace

TEST(PointClearances, FreeDistanceLessStylusAndMarginNeverBelowMinimum) {
    struct Case { const char* name; float roof_z; ProbePoint p; float expected; };
    // The ring point lies under the same roof as the first case, so its infinite result must come
    // from ring_center and not from a ray that misses.
    ProbePoint ring = point(3, {0, 0, 0}, {0, 0, 1}, "-Z");
    ring.ring_center = Float3{0, 0, 4};
    // The start offset is added back before the 2.5 mm for stylus and margin come off: 19.98 +
    // 0.02 - 2.5 = 17.5. Under the roof at 2 the same sum gives -0.5, so the minimum of 0.3 takes
    // its place.
    const Case cases[] = {
        // eps = 0.02: the ray starts 0.02 above the floor and meets the roof at t = 19.98.
        {"floor under an overhang", 20, point(1, {0, 0, 0}, {0, 0, 1}, "-Z"), 17.5f},
        {"normal direction, same result", 20, point(1, {0, 0, 0}, {0, 0, 1}), 17.5f},
        {"long normal, same result", 20, point(1, {0, 0, 0}, {0, 0, 3}), 17.5f},
        {"less room than stylus and margin", 2, point(2, {0, 0, 0}, {0, 0, 1}, "-Z"), 0.3f},
        {"ring point", 20, ring, kInf},
        {"facing open space", 20, point(4, {0, 0, 0}, {0, 0, 1}, "+Z"), kInf},
        {"beside the roof", 20, point(5, {50, 0, 0}, {0, 0, 1}, "-Z"), kInf},
        {"no direction", 20, point(6, {0, 0, 0}, {0, 0, 0}), kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s;
        s.mesh = roof_model(c.roof_z);
        s.points = {c.p};
        update_point_clearances(s);
        ASSERT_TRUE(s.points[0].clearance);
        // The difference of two infinities is NaN, so infinite results are compared for equality
        // and finite ones with a tolerance.
        if (std::isinf(c.expected)) EXPECT_EQ(*s.points[0].clearance, c.expected);
        else EXPECT_NEAR(*s.points[0].clearance, c.expected, 1e-4f);
        EXPECT_NE(s.points[0].clearance_key, 0u);
        EXPECT_EQ(s.point_revision, 1u);
    }
}

// Rays are cast only for points whose position, direction or stylus radius changed.
TEST(PointClearances, RecomputedOnlyWhenTheirKeyChanges) {
    AppStateRes s;
    s.mesh = model_with_box({0, 0, 0}, {10, 10, 10});
    ProbePoint ring = point(3, {0, 0, 0});
    ring.ring_center = Float3{1, 0, 0};
    s.points = {point(1, {0, 0, 0}), point(2, {1, 0, 0}, {1, 0, 0}), ring};
    int queries = 0;
    const ModelRayDistance fake = [&](Vec3, Vec3) -> std::optional<float> {
        ++queries;
        return 10.0f;
    };
    // Zeroing the counter first makes each result the number of rays cast by that one call.
    const auto refresh = [&] {
        queries = 0;
        update_point_clearances(s, fake);
        return queries;
    };
    EXPECT_EQ(refresh(), 2);  // the ring point needs no ray
    EXPECT_EQ(s.point_revision, 1u);
    // The fake ray reports 10, the start offset in this 10 mm model is 0.01, and 2.5 comes off
    // again: 7.51.
    EXPECT_NEAR(*s.points[0].clearance, 10.0f + 0.01f - 1.5f - 1.0f, 1e-5f);
    EXPECT_EQ(refresh(), 0);
    EXPECT_EQ(s.point_revision, 1u);

    s.points[1].pos.z = 4;
    EXPECT_EQ(refresh(), 1);
    s.points[0].dir_mode = "+X";
    EXPECT_EQ(refresh(), 1);
    s.points[0].normal = {0, 1, 0};  // a fixed direction does not depend on the normal
    EXPECT_EQ(refresh(), 0);
    s.points[2].ring_center = Float3{2, 0, 0};  // not part of the key
    EXPECT_EQ(refresh(), 0);
    EXPECT_EQ(s.point_revision, 3u);

    // The stylus radius affects both plain points at once, yet the revision rises by one for the
    // call and not by one per point.
    s.params.stylus_r = 2.0f;
    EXPECT_EQ(refresh(), 2);
    EXPECT_EQ(s.point_revision, 4u);
    EXPECT_EQ(*s.points[2].clearance, kInf);

    s.mesh->aabb_max = {500, 500, 500};  // another model, same points: nothing recomputed
    EXPECT_EQ(refresh(), 0);

    s.mesh.reset();  // no model: nothing done at all, stale values stay
    s.points[0].pos.x = 9;
    EXPECT_EQ(refresh(), 0);
    EXPECT_EQ(s.point_revision, 4u);
    EXPECT_TRUE(s.points[0].clearance);
}

TEST(WcsBranches, StoreTheDerivedMethodAndAutomaticAxesAndKeepRefusedOnes) {
    AppStateRes s;
    s.groups = {branch(1, "wcs"), branch(2, "wcs"), branch(3, "wcs"), branch(4, "measure")};
    s.groups[0].wcs_axes_auto = true;
    std::vector<std::uint64_t> asked;
    const WcsBranchCheck check = [&](const AppStateRes&, std::uint64_t id) -> Result<WcsBranchDerivation> {
        asked.push_back(id);
        if (id == 3) return fail("kural");
        return WcsBranchDerivation{"center", "XY"};
    };
    // The measure branch 4 is not passed to the check at all, and the refusal for branch 3 leaves
    // its fixture method in place instead of clearing it.
    refresh_wcs_branches(s, check);
    EXPECT_EQ(asked, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(s.groups[0].wcs_method, "center");
    EXPECT_EQ(s.groups[0].wcs_axes, "XY");
    EXPECT_EQ(s.groups[1].wcs_method, "center");
    EXPECT_EQ(s.groups[1].wcs_axes, "XYZ");  // axes chosen by hand stay
    EXPECT_EQ(s.groups[2].wcs_method, "point");
    EXPECT_EQ(s.groups[3].wcs_method, "point");
}

TEST(FullRefresh, RefreshesSyncsOrdersAndStoresTheCleanDigest) {
    AppStateRes s;
    s.mesh = roof_model(20);
    s.groups = {branch(1, "wcs", "Sıfır")};
    s.points = {in_branch(point(1, {0, 0, 0}, {0, 0, 1}, "-Z"), 1)};
    s.next_id = 2;
    s.next_feature_id = 2;
    int checks = 0;
    const std::uint64_t digest = refresh_and_mark_saved(s, [&](const AppStateRes&, std::uint64_t) -> Result<WcsBranchDerivation> {
        ++checks;
        return WcsBranchDerivation{"edge", "Z"};
    });
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(s.groups[0].wcs_method, "edge");
    EXPECT_NEAR(*s.points[0].clearance, 17.5f, 1e-4f);
    ASSERT_EQ(s.operations.ops.size(), 2u);  // the Measure operation placed before the UpdateWcs one
    EXPECT_EQ(s.branch_order, (std::vector<BranchOrderEntry>{{U'g', 1}}));
    EXPECT_EQ(s.saved_project_digest, digest);
    // A digest taken again from the refreshed state must match, so the refresh and the sync have
    // to be finished before the stored one is taken.
    EXPECT_EQ(digest, state_project_digest(s));
    EXPECT_FALSE(has_unsaved_changes(s));
}
