/*
 * Pins down how the points of a work-offset branch decide its measuring method and the axes it
 * writes. Each row of the main table becomes a plan with one branch and a fixed set of features,
 * and check_wcs_branch must either derive a method with axes or refuse with an exact sentence. The
 * other tests cover the direction label of a single point, on which the wall counting rests, the
 * texts shown for methods and branches, and the refresh that stores the derived result in the
 * groups.
 */
#include "app/app_state.h"
#include "plan/derived_data.h"
#include "plan/wcs_branch_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row also uses this value as a feature id, so it must stay clear of the feature ids 1 to 7 in
// plan_with and of the missing id 99.
constexpr std::uint64_t wcs_id = 50;

// A point of the work-offset branch probed in `dir_mode` (normal (0, 0, 1) unless given).
ProbePoint wcs_point(const char* dir_mode, std::optional<std::uint64_t> feature = std::nullopt,
                     Vec3Xyz normal = {0, 0, 1}) {
    // The counter runs on across all tests in the process, so the points of a plan never share an
    // id, but no expectation may rest on an actual id value.
    static std::uint64_t next_id = 1;
    ProbePoint p;
    p.id = next_id++;
    p.dir_mode = dir_mode;
    p.normal = normal;
    p.branch_id = wcs_id;
    p.feature_id = feature;
    return p;
}

// Every plan holds all seven features, whether or not a point refers to them. A row therefore
// chooses what its branch measures purely through the feature_id of its points.
AppStateRes plan_with(std::vector<ProbePoint> points) {
    AppStateRes s;
    PointGroup g;
    g.id = wcs_id;
    g.name = "Sıfır";
    g.purpose = "wcs";
    s.groups = {g};
    s.points = std::move(points);
    CircleFeature hole;
    hole.id = 1;
    hole.is_inner = true;
    // is_inner keeps its default here, and the row for feature 2 expects "boss", so a circle not
    // marked as inner counts as a pin.
    CircleFeature pin;
    pin.id = 2;
    CylinderFeature outer_cylinder;
    outer_cylinder.id = 3;
    WidthFeature slot;
    slot.id = 4;
    slot.axis = U'Y';
    slot.is_inner = true;
    WidthFeature web;
    web.id = 5;
    // Neither X nor Y on purpose: the row using this width expects "X", because only a width along
    // Y writes Y.
    web.axis = U'Z';
    SphereFeature ball;
    ball.id = 6;
    PlaneFeature face;
    face.id = 7;
    s.circles = {hole, pin};
    s.cylinders = {outer_cylinder};
    s.widths = {slot, web};
    s.spheres = {ball};
    s.planes = {face};
    return s;
}

const std::string one_measurement =
    "WCS dalında TEK bir ölçüm olmalı (bir delik/pim, bir genişlik ya da yalnız NOKTA ile köşe/tek nokta) — fazlasını "
    "silin ya da ayrı bir WCS dalı açın.";
const std::string sphere_or_plane =
    "küre/düzlem ölçümü WCS belirlemede kullanılamaz — NOKTA, DAİRE-İÇ/DIŞ ya da GENİŞLİK kullanın.";

std::string same_direction(const char* label) {
    return std::string("iki NOKTA aynı yönde (") + label +
           "): köşe için X ve Y yüzeylerine, genişlik/merkez için karşılıklı duvarlara dokunun.";
}

} // namespace

TEST(WcsBranchRules, MethodOrRefusalByWhatTheBranchMeasures) {
    struct Case {
        const char* name;
        std::vector<ProbePoint> points;
        // Holds the method when axes is filled and the complete refusal text when it is empty, so
        // a new refusal row must leave axes empty.
        std::string method_or_text;
        std::string axes;  // empty for a refusal
    };
    // Points sharing a feature count as one measurement: three touches of hole 1 give "hole",
    // while hole 1 beside a plain point is refused. Plain points are judged by direction label.
    // Normals (0.7, 0.7, 0) and (-0.7, 0.7, 0) read as X- and X+, two facing walls, hence
    // "width_in". In the row Z-, Y-, X+, X+, Y- the X+ pair is complete first, yet the message
    // names Y-, since that is the earliest point with a twin.
    const Case cases[] = {
        {"no points", {}, "dalda henüz ölçüm noktası yok.", ""},
        {"a hole and a plain point", {wcs_point("normal", 1), wcs_point("-Z")}, one_measurement, ""},
        {"two circles", {wcs_point("normal", 1), wcs_point("normal", 2)}, one_measurement, ""},
        {"points of one hole", {wcs_point("-X", 1), wcs_point("+X", 1), wcs_point("-Y", 1)}, "hole", "XY"},
        {"one pin", {wcs_point("normal", 2)}, "boss", "XY"},
        {"one outer cylinder", {wcs_point("normal", 3)}, "boss", "XY"},
        {"one inner width along Y", {wcs_point("-Y", 4), wcs_point("+Y", 4)}, "width_in", "Y"},
        {"a width along any other axis sets X", {wcs_point("-X", 5)}, "width_out", "X"},
        {"one sphere", {wcs_point("normal", 6)}, sphere_or_plane, ""},
        {"one plane", {wcs_point("normal", 7)}, sphere_or_plane, ""},
        {"a point owned by its own branch is plain", {wcs_point("-Z", wcs_id)}, "point", "Z"},
        {"a missing feature is no measurement", {wcs_point("-Z", 99)}, "point", "Z"},
        {"a missing feature beside a hole", {wcs_point("-X", 99), wcs_point("normal", 1)}, "hole", "XY"},
        // A single touch measures, and so writes, only the axis it probes along.
        {"one plain point from above", {wcs_point("-Z")}, "point", "Z"},
        {"one plain point from the side", {wcs_point("+X")}, "point", "X"},
        {"one plain point from the front", {wcs_point("+Y")}, "point", "Y"},
        {"corner", {wcs_point("-X"), wcs_point("-Y")}, "corner1", "XY"},
        {"two walls in X", {wcs_point("-X"), wcs_point("+X")}, "width_in", "X"},
        {"two walls in Y", {wcs_point("+Y"), wcs_point("-Y")}, "width_in", "Y"},
        {"twice the same way", {wcs_point("-X"), wcs_point("-X")}, same_direction("X-"), ""},
        {"the first point with a later twin names the label",
         {wcs_point("-Z"), wcs_point("-Y"), wcs_point("+X"), wcs_point("+X"), wcs_point("-Y")}, same_direction("Y-"),
         ""},
        {"normals on the tie take X",
         {wcs_point("normal", std::nullopt, {0.7f, 0.7f, 0}), wcs_point("normal", std::nullopt, {-0.7f, 0.7f, 0})},
         "width_in", "X"},
        {"three walls", {wcs_point("-X"), wcs_point("+X"), wcs_point("-Y")}, "center_xy", "XY"},
        {"four walls", {wcs_point("-X"), wcs_point("+X"), wcs_point("-Y"), wcs_point("+Y")}, "center_xy", "XY"},
        {"four walls and a top",
         {wcs_point("-X"), wcs_point("+X"), wcs_point("-Y"), wcs_point("+Y"), wcs_point("-Z")}, "center_xy", "XYZ"},
        {"a wall and a top", {wcs_point("-X"), wcs_point("-Z")}, "center_xy", "XZ"},
        {"three-axis corner", {wcs_point("-Z"), wcs_point("-Y"), wcs_point("-X")}, "corner3", "XYZ"},
        {"top and bottom",
         {wcs_point("-Z"), wcs_point("+Z")},
         "2 düz NOKTA: WCS için her eksende en çok iki karşılıklı dokunuş (X-/X+, Y-/Y+) ve bir üst yüz — delik için "
         "DAİRE-İÇ, pim için DAİRE-DIŞ, kanal için GENİŞLİK kullanın.",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AppStateRes s = plan_with(c.points);
        const Result<WcsBranchDerivation> derived = check_wcs_branch(s, wcs_id);
        if (c.axes.empty()) {
            // ASSERT leaves the whole test function, so a row with the wrong kind of outcome also
            // keeps the later rows from running; a wrong text or method does not.
            ASSERT_FALSE(derived);
            EXPECT_EQ(derived.error(), c.method_or_text);
        } else {
            ASSERT_TRUE(derived) << derived.error();
            EXPECT_EQ(*derived, (WcsBranchDerivation{c.method_or_text, c.axes}));
        }
    }
}

TEST(WcsBranchRules, DirectionLabels) {
    struct Case {
        const char* dir_mode;
        Vec3Xyz normal;
        const char* label;
    };
    // An explicit mode beats the normal: "-Z" with normal (1, 0, 0) is still Z-. Anything else,
    // such as "x+" or an empty mode, goes by the largest component of the normal, with the sign
    // turned round because the probe moves against it: (0, -3, 1) gives Y+. On a tie the earlier
    // axis wins, so (0, 0.5, -0.5) gives Y-, and a zero normal ends at X+.
    const Case cases[] = {
        {"-Z", {1, 0, 0}, "Z-"}, {"+Z", {}, "Z+"}, {"-Y", {}, "Y-"}, {"+Y", {}, "Y+"}, {"-X", {}, "X-"},
        {"+X", {}, "X+"}, {"normal", {0, 0, 2}, "Z-"}, {"x+", {0, -3, 1}, "Y+"}, {"", {0.5f, 0.5f, 0.5f}, "X-"},
        {"normal", {0, 0.5f, -0.5f}, "Y-"}, {"normal", {0, 0, 0}, "X+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir_mode);
        ProbePoint p;
        p.dir_mode = c.dir_mode;
        p.normal = c.normal;
        EXPECT_EQ(wcs_direction_label(p), c.label);
    }
}

TEST(WcsBranchRules, LabelsAndMessages) {
    EXPECT_EQ(wcs_method_label("point"), "Tek Nokta");
    EXPECT_EQ(wcs_method_label("edge"), "Tek Nokta");
    EXPECT_EQ(wcs_method_label("corner3"), "Köşe — 3 Eksen");
    EXPECT_EQ(wcs_method_label("obstructed"), "Engelli İç Genişlik / İç Çap");
    // Keys are matched as written: the capitalised "Hole" gets the same label as "point" instead
    // of an error.
    EXPECT_EQ(wcs_method_label("Hole"), "Tek Nokta");
    PointGroup g;
    g.name = "Sıfır";
    EXPECT_EQ(wcs_branch_message(g, "dalda henüz ölçüm noktası yok."), "'Sıfır' dalı (WCS): dalda henüz ölçüm noktası yok.");
}

// The frame pass's refresh uses these rules when given none of its own.
TEST(WcsBranchRules, KeepTheBranchMethodInStepThroughTheRefresh) {
    AppStateRes s = plan_with({wcs_point("-X"), wcs_point("+X")});
    s.groups[0].wcs_axes_auto = true;
    // Copied after the flag is set, so the second branch differs from the first only in its id and
    // method. No point carries the new id, which makes the rules refuse it and shows that a
    // refusal leaves the stored method alone.
    PointGroup refused = s.groups[0];
    refused.id = wcs_id + 1;
    refused.wcs_method = "corner4";
    s.groups.push_back(refused);
    refresh_derived_plan_data(s, {});
    EXPECT_EQ(s.groups[0].wcs_method, "width_in");
    EXPECT_EQ(s.groups[0].wcs_axes, "X");
    EXPECT_EQ(s.groups[1].wcs_method, "corner4");  // no points: refused, kept
}
