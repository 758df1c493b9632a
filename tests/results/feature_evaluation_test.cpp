/*
 * Checks how measured points are turned into one result row per feature, with size, position and
 * form. Each test fills a scene in which planning a point also measures it, attaches features to
 * the returned point ids, and then evaluates plan and run together. The measured shapes are exact
 * circles, spheres or faces with a known offset, so the expected values follow by hand. Features
 * with too few usable points yield no row, and the tests verify this through the number or the
 * order of the rows.
 */
#include "results/feature_evaluation.h"

#include "app/app_state.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A plan and a run built together: each added point is planned and measured once, numbered in
// plan order.
struct Scene {
    AppStateRes state;
    MeasurementRun run;

    std::uint64_t add(Vec3 nominal, Vec3 normal, Vec3 measured) {
        // The id is taken before the push and the run number after it, so the first point has id
        // 100 and number 1. Features refer to ids, the run to numbers.
        const std::uint64_t id = 100 + state.points.size();
        state.points.push_back(plan_fixtures::point(id, nominal, normal));
        run.points.push_back({state.points.size(), measured.x, measured.y, measured.z, std::nullopt, std::nullopt});
        return id;
    }

    // Points on a circle about `centre` in the XY plane, measured on a circle of `measured_radius`.
    std::vector<std::uint64_t> ring(Vec3 centre, float radius, float measured_radius, int count, float start_deg = 0) {
        std::vector<std::uint64_t> ids;
        for (int i = 0; i < count; ++i) {
            const float a = (start_deg + 360.0f * float(i) / float(count)) * std::numbers::pi_v<float> / 180.0f;
            const Vec3 dir{std::cos(a), std::sin(a), 0};
            // The normals point towards the centre, as on the wall of a hole, also when the ring
            // is used for a pin. A measured centre other than the nominal one is made by passing
            // the shifted centre and naming the true one in the feature.
            ids.push_back(add(centre + radius * dir, -dir, centre + measured_radius * dir));
        }
        return ids;
    }

    CircleFeature& circle(std::string name, Vec3 centre, float radius, std::vector<std::uint64_t> ids, bool is_inner = true) {
        CircleFeature c;
        c.name = std::move(name);
        c.center = {centre.x, centre.y, centre.z};
        c.radius = radius;
        c.normal = {0, 0, 1};
        c.is_inner = is_inner;
        c.point_ids = std::move(ids);
        state.circles.push_back(c);
        // Use the reference before adding another circle, since growing the list may move the
        // stored ones.
        return state.circles.back();
    }

    std::vector<std::string> names_and_kinds() const {
        std::vector<std::string> out;
        for (const FeatureResult& r : evaluate_features(state, run)) out.push_back(r.name + "|" + std::string(r.kind));
        return out;
    }
};

}  // namespace

TEST(FeatureEvaluation, CirclesGiveDiameterPositionAndRoundness) {
    Scene s;
    // Measured about (10.02, 0, 0) with radius 5.01 while the feature says (10, 0, 0) and 5, which
    // gives a diameter of 10.02 and a position error of 0.02.
    CircleFeature& hole = s.circle("D1", {10, 0, 0}, 5, s.ring({10.02f, 0, 0}, 5, 5.01f, 3, 30));
    hole.allowance = 0.2f;
    s.circle("P1", {40, 0, 0}, 5, s.ring({40, 0, 0}, 5, 5, 4), false).allowance = 0.2f;
    // Two points do not define a circle, so this one must be missing from the rows.
    s.circle("two", {0, 50, 0}, 3, s.ring({0, 50, 0}, 3, 3, 2));
    const std::vector<FeatureResult> rows = evaluate_features(s.state, s.run);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].kind, "Delik çapı");
    EXPECT_FLOAT_EQ(*rows[0].nominal, 10.4f);  // the hole's nominal is widened by the allowance
    EXPECT_NEAR(*rows[0].measured, 10.02f, 1e-5f);
    EXPECT_NEAR(*rows[0].position, 0.02f, 1e-5f);
    EXPECT_NEAR(rows[0].form->value, 0.0f, 1e-5f);
    EXPECT_EQ(rows[0].form->name, "Yuvarlaklık");
    EXPECT_EQ(rows[0].points_used, 3u);
    EXPECT_EQ(rows[1].kind, "Pim çapı");
    // For a pin the allowance works the other way: 2 · (5 − 0.2) = 9.6, against 2 · (5 + 0.2) =
    // 10.4 for the hole.
    EXPECT_FLOAT_EQ(*rows[1].nominal, 9.6f);

    // A run without points gives no rows at all, not rows with empty values.
    EXPECT_TRUE(evaluate_features(s.state, MeasurementRun{}).empty());
}

TEST(FeatureEvaluation, CirclesNamedAlikeFormACylinderInKeyOrder) {
    Scene s;
    // B/2, B/1, A/1, A/2: their own rows first, then the cylinders A and B.
    for (const auto& [name, z] : {std::pair{"B/2", -10.0f}, {"B/1", 0.0f}, {"A/1", 0.0f}, {"A/2", -10.0f}}) {
        const Vec3 centre{name[0] == 'A' ? 0.0f : 30.0f, 0, z};
        // The height also serves as start angle, so the lower rings are turned by −10 degrees
        // against the upper ones.
        s.circle(name, centre, 4, s.ring(centre, 4, 4.005f, 3, z));
    }
    // The part before the slash is the key. Here it is empty, which still groups the two circles
    // into a cylinder, one without a name.
    s.circle("/x", {60, 0, 0}, 4, s.ring({60, 0, 0}, 4, 4, 3));
    s.circle("/y", {60, 0, -5}, 4, s.ring({60, 0, -5}, 4, 4, 3));
    s.circle("H/1", {90, 0, 0}, 4, s.ring({90, 0, 0}, 4, 4, 3));
    s.circle("H/2", {90, 0, 0}, 4, s.ring({90, 0, 0}, 4, 4, 4));  // same centre: no axis
    s.circle("K/1", {120, 0, 0}, 4, s.ring({120, 0, 0}, 4, 4, 2));  // no row, so no entry
    s.circle("K/2", {120, 0, -10}, 4, s.ring({120, 0, -10}, 4, 4, 3));
    // Circles keep the order in which they were added, and the cylinders follow sorted by key, the
    // empty one first. H has two rows but no cylinder, and K is left with a single circle, too few
    // for an axis.
    EXPECT_EQ(s.names_and_kinds(),
              (std::vector<std::string>{"B/2|Delik çapı", "B/1|Delik çapı", "A/1|Delik çapı", "A/2|Delik çapı",
                                        "/x|Delik çapı", "/y|Delik çapı", "H/1|Delik çapı", "H/2|Delik çapı",
                                        "K/2|Delik çapı", "|Silindir", "A|Silindir", "B|Silindir"}));
    const std::vector<FeatureResult> rows = evaluate_features(s.state, s.run);
    // Nine circle rows and the unnamed cylinder come before A. Its diameter is 2 · 4.005 = 8.01,
    // and both rings of three points count.
    const FeatureResult& a = rows[10];
    EXPECT_NEAR(*a.measured, 8.01f, 1e-4f);
    EXPECT_FALSE(a.nominal);
    EXPECT_EQ(a.form->name, "Silindiriklik");
    EXPECT_NEAR(a.form->value, 0.0f, 1e-4f);
    EXPECT_EQ(a.points_used, 6u);
}

TEST(FeatureEvaluation, CylindersSpheresPlanesAndWidths) {
    Scene s;
    CylinderFeature cylinder;
    cylinder.name = "C1";
    cylinder.axis_point = {0, 0, 0};
    // Deliberately not of unit length: the expected position of 0.01 holds only if the direction
    // is normalised or its length does not matter.
    cylinder.axis_dir = {0, 0, 3};
    cylinder.radius = 5;
    cylinder.is_inner = false;
    cylinder.point_ids = s.ring({0.01f, 0, 0}, 5, 5.02f, 4);
    s.state.cylinders.push_back(cylinder);

    SphereFeature sphere;
    sphere.name = "S1";
    sphere.center = {50, 0, 0};
    sphere.radius = 6;
    // The four directions do not lie in one plane, which a sphere needs to be determined. They are
    // measured about a centre 0.03 higher with radius 6.01, hence diameter 12.02 and position
    // 0.03.
    for (const Vec3 d : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        sphere.point_ids.push_back(s.add(Vec3{50, 0, 0} + 6.0f * d, d, Vec3{50, 0, 0.03f} + 6.01f * d));
    }
    s.state.spheres.push_back(sphere);
    SphereFeature three = sphere;
    three.name = "S3";
    // Three points leave a sphere open, so S3 gives no row.
    three.point_ids.resize(3);
    s.state.spheres.push_back(three);

    PlaneFeature plane;
    plane.name = "F1";
    plane.normal = {0, 0, 1};
    // Heights 0, 0.004, −0.002 and 0 at the corners. The best plane takes up offset and tilt and
    // leaves ±0.0005 at the corners, so the flatness from lowest to highest is 0.001.
    for (const auto& [x, y, dz] : {std::tuple{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.004f}, {0.0f, 10.0f, -0.002f}, {10.0f, 10.0f, 0.0f}}) {
        plane.point_ids.push_back(s.add({x, y, 80}, {0, 0, 1}, {x, y, 80 + dz}));
    }
    s.state.planes.push_back(plane);

    WidthFeature slot;
    slot.name = "W1";
    slot.center = {0, 100, 0};
    slot.axis = U'Y';
    slot.size = 12;
    slot.is_inner = true;
    // The two sides are measured at 106.02 and 93.99, so the width is 12.03. The third point adds
    // nothing to either side but is still counted among the points used.
    slot.point_ids = {s.add({0, 106, 0}, {0, -1, 0}, {0, 106.02f, 0}), s.add({0, 94, 0}, {0, 1, 0}, {0, 93.99f, 0}),
                      s.add({3, 100, 0}, {0, 1, 0}, {3, 100, 0})};  // on the centre: neither side
    s.state.widths.push_back(slot);
    WidthFeature one_sided = slot;
    one_sided.name = "W2";
    one_sided.axis = U'Z';  // any letter but X measures along Y
    // Only the upper side has a point, so there is no distance to measure and no row.
    one_sided.point_ids = {slot.point_ids[0]};
    s.state.widths.push_back(one_sided);

    const std::vector<FeatureResult> rows = evaluate_features(s.state, s.run);
    // Four rows from six features: S3 and W2 drop out.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].kind, "Pim çapı");
    EXPECT_FLOAT_EQ(*rows[0].nominal, 10.0f);  // cylinder features carry no allowance
    EXPECT_NEAR(*rows[0].measured, 10.04f, 1e-5f);
    EXPECT_NEAR(*rows[0].position, 0.01f, 1e-5f);

    EXPECT_EQ(rows[1].kind, "Küre çapı");
    EXPECT_NEAR(*rows[1].measured, 12.02f, 1e-4f);
    EXPECT_NEAR(*rows[1].position, 0.03f, 1e-4f);
    EXPECT_EQ(rows[1].form->name, "Küresellik");

    EXPECT_EQ(rows[2].kind, "Düzlem");
    EXPECT_FALSE(rows[2].nominal);
    EXPECT_EQ(rows[2].form->name, "Düzlük");
    // Only the twist of the four corners (0 − 0.004 − (−0.002) + 0) / 4 is left about the best plane.
    EXPECT_NEAR(rows[2].form->value, 0.001f, 1e-5f);
    EXPECT_EQ(rows[2].points_used, 4u);

    EXPECT_EQ(rows[3].name, "W1");
    EXPECT_EQ(rows[3].kind, "İç genişlik");
    EXPECT_NEAR(*rows[3].measured, 12.03f, 1e-4f);
    EXPECT_FALSE(rows[3].form);
    EXPECT_EQ(rows[3].points_used, 3u);
}

TEST(FeatureEvaluation, UsesTheFirstUsableMeasurementOfAPoint) {
    Scene s;
    const std::vector<std::uint64_t> ids = s.ring({0, 0, 0}, 5, 5, 3);
    s.circle("D", {0, 0, 0}, 5, ids);
    // A second line for the first point, far off: the first line counts.
    s.run.points.push_back({1, 9, 9, 9, std::nullopt, std::nullopt});
    // Had the second line won or been averaged in, the circle through (9, 9) would be far from a
    // diameter of 10.
    std::vector<FeatureResult> rows = evaluate_features(s.state, s.run);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(*rows[0].measured, 10.0f, 1e-5f);

    // Without a normal a point has no deviation and takes no part: two points left, no row.
    s.state.points[0].normal = {0, 0, 0};
    EXPECT_TRUE(evaluate_features(s.state, s.run).empty());
    // The point is already dropped while the feature's points are collected, which leaves two of
    // the three ids.
    EXPECT_EQ(collect_feature_points(match_results(s.state, s.run), ids).size(), 2u);
}
