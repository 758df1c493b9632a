// The selection card's content: rows of features, points and branches, the ring's contact angles,
// the plane angles per control and the camera turn of "Dik bak".
#include "plan_ops/selection_details.h"

#include "app/app_state.h"
#include "tests/i18n/translated_texts.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plan_fixtures;

namespace {

// Builds small plan states by hand, selects one item and checks the card that feature_editor
// derives from them, row by row. The lookups above the tests find a row by section title and
// label, so most checks do not depend on row order. A card reflects the state at the time of the
// call, so a test that edits the state asks for a new card before checking again. The helpers for
// contact angles, plane angles and camera turn are checked directly, without a selection.
const PropertyRow* row(const SelectionDetails& d, std::string_view section, std::string_view label) {
    for (const PropertySection& s : d.sections) {
        if (s.title != section) continue;
        for (const PropertyRow& r : s.rows) {
            if (r.label == label) return &r;
        }
    }
    return nullptr;
}

std::string value(const SelectionDetails& d, std::string_view section, std::string_view label) {
    const PropertyRow* r = row(d, section, label);
    return r ? r->value : "<none>";
}

// Allowance and angle step stay unset here, so a test that needs their rows must set them itself.
CircleFeature hole(std::uint64_t id, float radius) {
    CircleFeature c;
    c.id = id;
    c.name = "Delik 1";
    c.radius = radius;
    c.is_inner = true;
    c.point_count = 4;
    c.start_angle = 45.0f;
    c.normal = {0, 0, 1};
    return c;
}

}  // namespace

TEST(SelectionDetails, NothingWithoutASelectionOrForAnUnknownId) {
    AppStateRes s;
    EXPECT_FALSE(feature_editor(s));
    s.circles = {hole(7, 5)};
    // The first number picks the kind of item and the second its id: 1 looks among the circles,
    // where only id 7 exists.
    s.selection = Selection{1, 8};
    EXPECT_FALSE(feature_editor(s));
    s.selection = Selection{2, 7};  // a cylinder of that id does not exist
    EXPECT_FALSE(feature_editor(s));
    s.selection = Selection{1, 7};
    EXPECT_TRUE(feature_editor(s));
}

TEST(SelectionDetails, CircleRowsAndContactAngles) {
    AppStateRes s;
    s.groups = {branch(20, "measure", "Dal A")};
    CircleFeature c = hole(7, 5);
    c.allowance = -0.05f;
    // Point 4 is listed but never added to the plan. The count row still says 2 because it follows
    // this list, while the branch is found through the first listed point, 3.
    c.point_ids = {3, 4};
    s.circles = {c};
    s.points = {in_branch(point(3), 20)};
    s.selection = Selection{1, 7};
    const auto d = feature_editor(s);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title, "Delik 1");
    EXPECT_EQ(d->icon_key, "circle_in");
    EXPECT_EQ(value(*d, "GEOMETRİ", "Çap"), "Ø 10.000 mm");
    EXPECT_EQ(value(*d, "GEOMETRİ", "Pay"), "-0.05 mm");
    EXPECT_EQ(row(*d, "GEOMETRİ", "Açı artışı"), nullptr);
    // Sections and rows are read by position from here on, so this part also fixes their order.
    const PropertySection& points = d->sections[1];
    ASSERT_EQ(points.rows.size(), 4u);
    EXPECT_EQ(points.rows[0].label, "Sayı");
    EXPECT_EQ(points.rows[0].value, "2");
    EXPECT_EQ(points.rows[1].label, "Başlangıç açısı");
    // Without a step or custom angles the four contacts share the full turn: 360 / 4 = 90° apart,
    // starting at 45°.
    EXPECT_EQ(points.rows[2].value, "45° · 135° · 225° · 315°");
    EXPECT_EQ(points.rows[3].value, "Dal A");

    // An allowance this close to zero counts as none, so its row disappears.
    s.circles[0].allowance = 1e-7f;
    s.points.clear();  // the first listed point is gone: no branch, the count stays
    const auto later = feature_editor(s);
    EXPECT_EQ(row(*later, "GEOMETRİ", "Pay"), nullptr);
    EXPECT_EQ(value(*later, "NOKTALAR", "Sayı"), "2");
    EXPECT_EQ(value(*later, "NOKTALAR", "Dal"), "—");

    const auto ring = [](std::uint64_t count, float start, std::optional<float> step,
                         std::optional<std::vector<float>> custom) {
        CircleFeature c;
        c.point_count = count;
        c.start_angle = start;
        c.angle_step = step;
        c.custom_angles = std::move(custom);
        return c;
    };
    // A count of zero still gives the start angle.
    EXPECT_EQ(ring_contact_angles_text(ring(0, 30, std::nullopt, std::nullopt)), "30°");
    // Custom angles replace the count and start angle. Each is brought into one turn before
    // rounding: -30 becomes 330 and 390 becomes 30, while 359.6 is already inside and rounds to
    // 360, not 0.
    EXPECT_EQ(ring_contact_angles_text(ring(4, 0, std::nullopt, std::vector<float>{-30, 390, 359.6f})), "330° · 30° · 360°");
    // An empty custom list counts as no list, so the step applies: 10, then 10 + 90 = 100, not the
    // 190 that an even split would give.
    EXPECT_EQ(ring_contact_angles_text(ring(2, 10, 90.0f, std::vector<float>{})), "10° · 100°");
}

TEST(SelectionDetails, PointDistancesAndCollision) {
    AppStateRes s;
    s.params.approach = 15.0f;
    // The point lies 3 mm from its ring centre, and that distance takes the place of the general
    // 15 mm for both approach and retract.
    ProbePoint ring = point(1, {3, 0, 0});
    ring.ring_center = Float3{0, 0, 0};
    ProbePoint capped = point(2);
    capped.retract_dir_mode = "+Z";
    // The 4 mm clearance shortens the approach only; the retract along +Z keeps the general 15 mm.
    capped.clearance = 4.0f;
    s.points = {ring, capped};
    s.selection = Selection{0, 1};
    auto d = feature_editor(s);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title, "Nokta 1");  // its place in the plan, as the program and the report number it
    EXPECT_EQ(value(*d, "YAKLAŞMA", "Yön"), "Oto (normal)");
    EXPECT_EQ(value(*d, "YAKLAŞMA", "Mesafe"), "3.0 mm");
    EXPECT_EQ(value(*d, "UZAKLAŞMA", "Mesafe"), "3.0 mm");
    EXPECT_EQ(value(*d, "UZAKLAŞMA", "Yön"), "Oto");
    // A distance set on the point itself wins over the 3 mm from the ring and is marked as manual.
    s.points[0].approach_dist = 5.0f;
    EXPECT_EQ(value(*feature_editor(s), "YAKLAŞMA", "Mesafe"), "5.0 mm (elle)");

    s.selection = Selection{0, 2};
    s.collision_point_ids = {2};
    d = feature_editor(s);
    EXPECT_EQ(value(*d, "YAKLAŞMA", "Mesafe"), "4.0 mm");
    EXPECT_EQ(value(*d, "UZAKLAŞMA", "Mesafe"), "15.0 mm");
    EXPECT_EQ(value(*d, "UZAKLAŞMA", "Yön"), "+Z");
    EXPECT_EQ(value(*d, "DURUM", ""), "⚠ Simülasyonda çarpışma");
}

TEST(SelectionDetails, BranchPurposeRows) {
    AppStateRes s;
    PointGroup g = branch(5, "measure", "Dal 1");
    g.axis_mode = "5";
    PointGroup d_branch = branch(6, "distance", "Mesafe 1");
    s.groups = {g, d_branch};
    s.points = {in_branch(point(1), 5), in_branch(point(2), 5), in_branch(point(3), 5)};
    s.active_group = 5;
    s.selection = Selection{6, 5};
    const auto d = feature_editor(s);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->icon_key, "branch_measure");
    EXPECT_EQ(value(*d, "TANIM", "Amaç"), "Ölçme · 5 eksen");
    EXPECT_EQ(value(*d, "TANIM", "Nokta"), "3 · AKTİF dal");
    EXPECT_EQ(value(*d, "RAPOR", "Rapor"), "kapalı");
    s.selection = Selection{6, 6};
    const auto distance = feature_editor(s);
    EXPECT_EQ(distance->icon_key, "branch_distance");
    EXPECT_EQ(distance->sections.size(), 1u);  // no value: no "MESAFE" section
}

TEST(SelectionDetails, PlaneAnglesInTheControlsOwnForm) {
    const std::string fanuc = "fanuc", heidenhain = "heidenhain";
    EXPECT_EQ(plane_angles_text(&fanuc, 0, 0), "G68.2 I0.00 J0.00 K0");
    // The same 30° tilt about X appears as J for fanuc and as SPA for heidenhain below; a null
    // control gets the plain ROT form.
    EXPECT_EQ(plane_angles_text(&fanuc, 30, 0), "G68.2 I0.00 J30.00 K0");
    EXPECT_EQ(plane_angles_text(&heidenhain, 30, 0), "PLANE SPATIAL SPA30.00 SPB0.00 SPC0");
    EXPECT_EQ(plane_angles_text(nullptr, 12.5f, -4), "ROT X12.50 Y-4.00 Z0");
}

TEST(SelectionDetails, LookStraightTurnsTheShorterWay) {
    // A zero direction has no face to look at, so the result is a fixed view, whatever the current
    // yaw of 10.
    const ViewTurn none = face_view_turn(0, 0, 0, 10);
    EXPECT_FLOAT_EQ(none.to_yaw, -60.0f);
    EXPECT_FLOAT_EQ(none.to_pitch, 22.0f);
    const float a = -170.0f * 0.017453292f;
    const ViewTurn wrap = face_view_turn(std::cos(a), std::sin(a), 0, 170);
    // The face lies at -170° and the camera at 170°. Turning on to 190° is the same heading 20°
    // away, whereas going back to -170° would take 340°.
    EXPECT_NEAR(wrap.to_yaw, 190.0f, 1e-3f);
    // Looking straight down the Z axis stops just short of 90°.
    EXPECT_FLOAT_EQ(face_view_turn(0, 0, 1, 0).to_pitch, 89.9f);
}

TEST(SelectionDetails, EveryTextReachesTheUserTranslated) {
    AppStateRes s;
    s.groups = {branch(5, "measure", "A"), branch(6, "wcs", "B")};
    CircleFeature c = hole(7, 5);
    // The optional fields are filled in so that rows such as the angle step and allowance exist
    // and their texts are collected.
    c.angle_step = 30.0f;
    c.allowance = 0.1f;
    c.depth_from_edge = 2.0f;
    s.circles = {c};
    s.points = {in_branch(point(1), 5)};
    s.collision_point_ids = {1};
    std::vector<std::string> texts;
    for (const Selection sel : {Selection{1, 7}, Selection{0, 1}, Selection{6, 5}}) {
        s.selection = sel;
        const auto d = feature_editor(s);
        ASSERT_TRUE(d);
        for (const PropertySection& section : d->sections) {
            texts.push_back(section.title);
            for (const PropertyRow& r : section.rows) {
                // The collision row has an empty label, which leaves nothing to translate.
                if (!r.label.empty()) texts.push_back(r.label);
                texts.push_back(r.help);
            }
        }
    }
    std::erase(texts, "Normal");  // the same word in German
    expect_every_text_translated(texts);
}
