// The distance tool: the readout of a pair against exact models (OpenCASCADE solids and faceted
// cylinders with CAD faces), moving both clicks to one height, and the distance branch it creates.
#include "plan_ops/distance_tool.h"

#include "tests/plan/plan_fixtures.h"
#include "../feature_fit/test_surfaces.h"
#include "app/app_state.h"
#include "app/snapshots.h"
#include "i18n/translate.h"
#include "measure_models.h"
#include "plan_ops/line_dialog.h"
#include "plan_ops/width_dialog.h"
#include "ring_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace plan_fixtures;

namespace {

// Straight up, already of length 1. Giving it to both clicks makes a pair whose faces look the
// same way, the case where the readout speaks of a height difference instead of opposite faces.
const Vec3 kUp{0, 0, 1};

// Points and normals are parallel lists: entry 0 is click A, entry 1 is click B, and the normal at
// an index belongs to the point at that index. No mesh is set here, so a test that depends on real
// surfaces assigns one afterwards. The default machine at index 0 satisfies the check that a
// machine is selected.
AppStateRes with_machine_and_clicks(Vec3 a, Vec3 na, Vec3 b, Vec3 nb) {
    AppStateRes s;
    s.machines = {Machine{}};
    s.active_machine = 0;
    s.pick_mode = PickMode::Distance;
    s.distance_points = {a, b};
    s.distance_normals = {na, nb};
    return s;
}

// Two cylinder walls of radius 5 and height 10 with CAD faces: `second_base` and `second_axis`
// place the second one.
LoadedMesh two_cylinders(Vec3 second_base, Vec3 second_axis) {
    // The CAD face is added before its wall because the wall needs the index that add_face
    // returns. That index ties the triangles to the face the readout later names.
    ring_models::MeshBuilder b;
    const std::uint32_t first = b.add_face(ring_models::cylinder_face({0, 0, 0}, 5.0f));
    ring_models::axis_wall(b, {0, 0, 0}, {0, 0, 1}, 5.0f, 10.0f, first, false);
    // Base, radius and axis go into both the face description and the wall. If the two disagreed,
    // clicks on the triangles would be matched to a cylinder lying elsewhere.
    const std::uint32_t second = b.add_face(ring_models::cylinder_face(second_base, 5.0f, second_axis));
    ring_models::axis_wall(b, second_base, second_axis, 5.0f, 10.0f, second, false);
    return b.finish(true);
}

}  // namespace

// No mesh is passed, so the analysis can hold nothing but the line about the normals. The expected
// texts are compared whole, including rounding, spacing and the sign of each difference.
TEST(DistanceTool, ReadoutNamesDistanceDifferencesAndHowTheSurfacesMeet) {
    struct Case {
        const char* name;
        Vec3 a, b;
        std::vector<Vec3> normals;
        DistanceReadout expected;
    };
    // In the first row the clicks are √(3² + 4²) = 5 mm apart, but along the normal (1, 0, 0) the
    // gap is 3 mm, which is the perpendicular distance. The second row tilts B's normal by 0.007
    // rad, about 0.4°, and still counts as parallel; its ΔY of -0.0004 prints as 0.000 without a
    // minus. The third has a normal of length 2, so the angle must not depend on length. With a
    // single normal there is nothing to compare and the analysis stays empty.
    const Case cases[] = {
        {"opposite faces", {0, 0, 0}, {3, 4, 0.0005f}, {{1, 0, 0}, {-1, 0, 0}},
         {"Mesafe:  5.0000 mm", "ΔX 3.000  ΔY 4.000  ΔZ 0.001", "XY düzleminde: 5.0000 mm",
          {"Yüzeyler paralel, karşılıklı — dik mesafe 3.0000 mm"}}},
        {"0.4° apart", {0, 0, 0}, {0, -0.0004f, 2}, {kUp, {std::sin(0.007f), 0, std::cos(0.007f)}},
         {"Mesafe:  2.0000 mm", "ΔX 0.000  ΔY 0.000  ΔZ 2.000", "XY düzleminde: 0.0004 mm",
          {"Yüzeyler paralel, aynı yöne bakıyor — kot farkı 2.0000 mm"}}},
        {"at right angles", {0, 0, 0}, {1, 1, 0}, {{1, 0, 0}, {0, 2, 0}},
         {"Mesafe:  1.4142 mm", "ΔX 1.000  ΔY 1.000  ΔZ 0.000", "XY düzleminde: 1.4142 mm",
          {"Yüzeyler arası açı: 90.000°  (normaller arası 90.000°)"}}},
        {"B without a normal", {0, 0, 0}, {0, 0, -1}, {kUp},
         {"Mesafe:  1.0000 mm", "ΔX 0.000  ΔY 0.000  ΔZ -1.000", "XY düzleminde: 0.0000 mm", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(distance_readout(c.a, c.b, c.normals, nullptr), c.expected);
    }
}

TEST(DistanceTool, ReadoutNamesTheCadFacesOfAnOpenCascadeSolid) {
    Result<LoadedMesh> drilled = test_surfaces::load_occt_shape(TestShape::DrilledBox, "distance_drilled.step");
    ASSERT_TRUE(drilled) << drilled.error();
    // The box is 40 × 30 × 20 with a Ø10 hole along z at (20, 15).
    const DistanceReadout across = distance_readout({0, 10, 5}, {40, 12, 5}, {{-1, 0, 0}, {1, 0, 0}}, &*drilled);
    // The clicks differ by 2 mm in Y, so their straight distance is about 40.05 mm, while the
    // perpendicular distance between the faces is exactly 40. The relation of the normals comes
    // first, then the face under A, then the face under B.
    EXPECT_EQ(across.analysis, (std::vector<std::string>{"Yüzeyler paralel, karşılıklı — dik mesafe 40.0000 mm",
                                                         "A: düzlem", "B: düzlem"}));
    // X 15 and 25 are the hole's axis at X 20 minus and plus its radius of 5, so both clicks lie
    // on the hole wall, at different depths.
    const DistanceReadout hole = distance_readout({15, 15, 5}, {25, 15, 12}, {{1, 0, 0}, {-1, 0, 0}}, &*drilled);
    // Stops the test before the indexing below could read past the end of the list.
    ASSERT_GE(hole.analysis.size(), 4u);
    EXPECT_EQ(hole.analysis[1], "A: silindir Ø10.0000 (R 5.0000)");
    EXPECT_EQ(hole.analysis[2], "B: silindir Ø10.0000 (R 5.0000)");
    // Either text is right, depending on whether the solid carries the hole wall as one face or as
    // several faces around the same axis. The test does not tie itself to how the solid was
    // divided.
    EXPECT_TRUE(hole.analysis[3] == "Aynı silindir yüzü: Ø10.0000" || hole.analysis[3] == "Eksenler çakışık (eş eksenli)")
        << hole.analysis[3];

    Result<LoadedMesh> sphere = test_surfaces::load_occt_shape(TestShape::Sphere, "distance_sphere.step");
    ASSERT_TRUE(sphere) << sphere.error();
    // Both clicks are 12 mm from (5, -3, 7), one along X and one along Z. No normals are given, so
    // the face lines start at index 0, and two spheres add no line about axes.
    const DistanceReadout on_sphere = distance_readout({17, -3, 7}, {5, -3, 19}, {}, &*sphere);
    EXPECT_EQ(on_sphere.analysis, (std::vector<std::string>{"A: küre Ø24.0000 (R 12.0000)", "B: küre Ø24.0000 (R 12.0000)"}));
}

TEST(DistanceTool, ReadoutTellsHowTwoCylindersAxesLie) {
    struct Case {
        const char* name;
        Vec3 second_base, second_axis, b;
        std::optional<std::string> relation;
    };
    // Clicks are chosen to lie on the second wall. In the first row its axis is at X 30, so X 25
    // is the side nearest the first cylinder. In the second row it spans Z 20 to 30 on the same
    // axis, so the faces differ but the axes coincide. In the crossed row the axis runs along Y at
    // Z 20 and the click sits 5 mm above it; such axes have no single distance to report, so no
    // relation line is expected.
    const Case cases[] = {
        {"parallel, 30 apart", {30, 0, 0}, {0, 0, 1}, {25, 0, 5}, "Eksenler arası mesafe: 30.0000 mm"},
        {"one axis, two faces", {0, 0, 20}, {0, 0, 1}, {5, 0, 25}, "Eksenler çakışık (eş eksenli)"},
        {"crossed", {20, -20, 20}, {0, 1, 0}, {20, -15, 25}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedMesh mesh = two_cylinders(c.second_base, c.second_axis);
        const DistanceReadout r = distance_readout({-5, 0, 5}, c.b, {}, &mesh);
        ASSERT_GE(r.analysis.size(), 2u);
        EXPECT_EQ(r.analysis[0], "A: silindir Ø10.0000 (R 5.0000)");
        // Turning the third line into an optional lets one comparison cover pairs that have a
        // relation and the crossed pair that has none.
        EXPECT_EQ(r.analysis.size() == 3 ? std::optional(r.analysis[2]) : std::nullopt, c.relation);
    }
    // Both clicks are now on the first cylinder, at (-5, 0) and (0, 5) around its axis. Sharing
    // the face takes the place of the line about the axes.
    const LoadedMesh one = two_cylinders({30, 0, 0}, {0, 0, 1});
    EXPECT_EQ(distance_readout({-5, 0, 5}, {0, 5, 8}, {}, &one).analysis.back(), "Aynı silindir yüzü: Ø10.0000");
}

TEST(DistanceTool, EqualisingZMovesClicksAlongTheirOwnSurface) {
    AppStateRes s = with_machine_and_clicks({-5, 2, -2}, {1, 0, 0}, {5, -3, -8}, {-1, 0, 0});
    // The common height is the mean of the two clicks: (-2 + -8) / 2 = -5. Their difference of 6
    // is what the note reports.
    EXPECT_EQ(distance_common_z(s.distance_points[0], s.distance_points[1]), -5.0f);
    EXPECT_TRUE(distance_heights_differ(s.distance_points[0], s.distance_points[1]));
    EXPECT_EQ(distance_height_note(s.distance_points[0], s.distance_points[1]), "A ve B farklı yükseklikte (ΔZ 6.000).");
    s.mesh = measure_models::slot_block();  // the clicks lie on the two walls of a 10 mm slot
    ASSERT_TRUE(equalize_distance_z(s, -5.0f));
    expect_vec_near(s.distance_points[0], {-5, 2, -5});  // on its own wall, not the one across
    expect_vec_near(s.distance_points[1], {5, -3, -5});
    expect_vec_near(s.distance_normals[0], {1, 0, 0});
    EXPECT_FALSE(distance_heights_differ(s.distance_points[0], s.distance_points[1]));

    // Without a mesh there is no surface to settle on, so X and Y stay and Z takes the given
    // value. Dropping B's normal first shows that the move also works when the normal list is
    // shorter than the point list.
    s.mesh.reset();
    s.distance_normals.pop_back();
    ASSERT_TRUE(equalize_distance_z(s, 1.25f));
    EXPECT_EQ(s.distance_points, (std::vector<Vec3>{{-5, 2, 1.25f}, {5, -3, 1.25f}}));

    // NaN and infinity must be refused before either point changes. The copy proves that no
    // half-finished move is left, and the user is told through a warning in the log.
    const std::vector<Vec3> before = s.distance_points;
    EXPECT_FALSE(equalize_distance_z(s, NAN));
    EXPECT_FALSE(equalize_distance_z(s, INFINITY));
    EXPECT_EQ(s.distance_points, before);
    EXPECT_EQ(s.log.back().level, LogLevel::Warning);
    // 0.0625 is exact in binary, so this is a true tie at three decimals. Rounding to even would
    // give 0.062.
    EXPECT_EQ(distance_common_z({0, 0, 0.0625f}, {0, 0, 0.0625f}), 0.063f);  // halves away from zero
    EXPECT_EQ(distance_common_z({0, 0, -0.0625f}, {0, 0, -0.0625f}), -0.063f);
    // Heights 0.0001 mm apart count as equal, so float noise left by a move does not raise the
    // note again.
    EXPECT_FALSE(distance_heights_differ({0, 0, 0}, {0, 0, 0.0001f}));
}

TEST(DistanceTool, ApproachTextMustBeAFinitePositiveDistance) {
    struct Case {
        const char* text;
        std::optional<float> value;
        bool accepted;
    };
    // Blank text is accepted and means no value, which is how automatic distance is chosen; typing
    // the word "Oto" is refused. 0.001 passes and 0.0005 does not, so the lower limit is above
    // zero. 1e39 is a well-formed number but exceeds the largest float, about 3.4e38, and is
    // refused like "inf".
    const Case cases[] = {
        {"", std::nullopt, true},      {"   ", std::nullopt, true}, {"2.5", 2.5f, true},    {" 0.001 ", 0.001f, true},
        {"Oto", std::nullopt, false},  {"1,5", std::nullopt, false}, {"-2", std::nullopt, false},
        {"0", std::nullopt, false},    {"0.0005", std::nullopt, false}, {"nan", std::nullopt, false},
        {"inf", std::nullopt, false},  {"1e39", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<std::optional<float>> parsed = parse_distance_approach(c.text);
        ASSERT_EQ(static_cast<bool>(parsed), c.accepted) << parsed.error();
        // A refused result holds no value, so it is read only on the accepted rows.
        if (c.accepted) {
            EXPECT_EQ(*parsed, c.value);
        }
    }
}

// The ids start with gaps (7, 9, 12 and 20) so that names counted from the list can be told apart
// from ids taken from the counters.
TEST(DistanceTool, CreatesADistanceBranchWithTwoRealTouchesInOneStep) {
    AppStateRes s = with_machine_and_clicks({0, 0, 0}, {-1, 0, 0}, {3, 4, 0}, {1, 0, 0});
    s.groups = {branch(7), branch(9), branch(12)};
    s.next_feature_id = 13;
    s.points = {point(20)};
    s.next_id = 21;
    s.distance_dir_choice = 6;
    s.distance_approach_text = " 2.5 ";
    // A false result means there is no objection. The window can ask this without changing
    // anything, and the create call right after it has to agree.
    ASSERT_FALSE(check_distance_branch(s));
    const Result<std::uint64_t> id = create_distance_branch(s);
    ASSERT_TRUE(id) << id.error();

    ASSERT_EQ(s.groups.size(), 4u);
    const PointGroup& g = s.groups.back();
    EXPECT_EQ(g.id, *id);
    EXPECT_EQ(g.name, "Dal 4");  // counts branches, not ids
    EXPECT_EQ(g.purpose, "distance");
    EXPECT_EQ(g.axis_mode, "3");
    // The branch refers to its two touches by id, taken from next_id: 21 for A and 22 for B. The
    // order matters, because A must stay the first click.
    EXPECT_EQ(g.distance_a, "Point#21");
    EXPECT_EQ(g.distance_b, "Point#22");
    EXPECT_FALSE(g.distance_value);
    EXPECT_EQ(g.point_ids, (std::vector<std::uint64_t>{21, 22}));
    EXPECT_EQ(s.active_group, *id);
    ASSERT_EQ(s.points.size(), 3u);
    // Starts at 1 to skip the point that was there before. Direction choice 6 becomes +X on both
    // touches, overriding their opposite normals, and the one typed distance, trimmed of its
    // blanks, serves as approach and retract alike.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(s.points[i].dir_mode, "+X");
        EXPECT_EQ(s.points[i].approach_dist, 2.5f);
        EXPECT_EQ(s.points[i].retract_dist, 2.5f);
        EXPECT_EQ(s.points[i].branch_id, *id);
    }
    EXPECT_EQ(to_vec3(s.points[2].pos), (Vec3{3, 4, 0}));
    // The clicks are used up by the branch, so pressing the button again cannot create the same
    // pair twice.
    EXPECT_TRUE(s.distance_points.empty());
    EXPECT_EQ(s.distance_dir_choice, 6);  // kept for the next branch
    EXPECT_EQ(s.distance_approach_text, " 2.5 ");
    EXPECT_EQ(s.undo_stack.size(), 1u);
    // The numbers in the log are positions, not ids: one point existed, so ids 21 and 22 appear as
    // 2 and 3. The nominal of 5.000 comes from √(3² + 4²), although the group's own distance_value
    // stays unset.
    std::vector<std::string> log;
    for (const LogEntry& e : s.log) log.push_back(e.text);
    EXPECT_EQ(log, (std::vector<std::string>{"Dal 4 açıldı (mesafe ölçümü, 3 eksen)", "Nokta 2 eklendi — X0.00 Y0.00 Z0.00 [normal]",
                                             "Nokta 3 eklendi — X3.00 Y4.00 Z0.00 [normal]",
                                             "📏 Mesafe dalı açıldı — iki gerçek dokunuş, nominal 5.000 mm."}));
    ASSERT_TRUE(undo(s));  // branch and both points go together
    EXPECT_EQ(s.groups.size(), 3u);
    EXPECT_EQ(s.points.size(), 1u);

    // "Oto" keeps what point creation gave: here the plan panel's -Z preset.
    AppStateRes preset = with_machine_and_clicks({0, 0, 0}, kUp, {1, 0, 0}, kUp);
    preset.new_point_dir = 1;
    ASSERT_TRUE(create_distance_branch(preset));
    EXPECT_EQ(preset.points[0].dir_mode, "-Z");
    EXPECT_FALSE(preset.points[0].approach_dist);
}

TEST(DistanceTool, RefusalLeavesPlanUndoStackAndClicksAsTheyWere) {
    Result<LoadedMesh> drilled = test_surfaces::load_occt_shape(TestShape::DrilledBox, "distance_refusal.step");
    ASSERT_TRUE(drilled) << drilled.error();
    struct Case {
        const char* name;
        std::function<void(AppStateRes&)> setup;
        const char* message_start;
    };
    // Each row spoils one thing in a state that would otherwise give a branch. Index 1 is outside
    // the list of one machine. The last row sets next_id to 2^63 - 1, so it is adding a point that
    // fails, and the branch must not stay behind without its touches. Only the start of the
    // message is compared, leaving the rest free to carry details.
    const Case cases[] = {
        {"one click", [](AppStateRes& s) { undo_last_distance_point(s); }, "Önce modelde iki nokta tıklayın."},
        {"no machine", [](AppStateRes& s) { s.active_machine = 1; }, "Önce bir makine seçin"},
        {"centre snapped into the hole",
         [&](AppStateRes& s) {
             s.mesh = *drilled;
             s.distance_points[1] = {20, 15, 10};  // the axis of the Ø10 hole, 5 mm from every wall
         },
         "Nokta(lar) yüzeyde değil"},
        {"approach written with a comma", [](AppStateRes& s) { s.distance_approach_text = "1,5"; },
         "Yaklaşma/uzaklaşma mesafesi geçersiz"},
        {"negative approach", [](AppStateRes& s) { s.distance_approach_text = "-2"; }, "Yaklaşma/uzaklaşma mesafesi en az"},
        {"B without a normal", [](AppStateRes& s) { s.distance_normals[1] = {}; }, "Mesafe dalı açılmadı"},
        {"ids used up", [](AppStateRes& s) { s.next_id = ~std::uint64_t{0} >> 1; }, "✗ Nokta eklenemedi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = with_machine_and_clicks({0, 10, 5}, {-1, 0, 0}, {40, 10, 5}, {1, 0, 0});
        s.groups = {branch(1, "wcs")};
        s.active_group = 1;
        c.setup(s);
        // Copied after the setup, so the changes the row itself makes are not mistaken for effects
        // of the refused call.
        const AppStateRes before = s;
        const Result<std::uint64_t> result = create_distance_branch(s);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().starts_with(c.message_start)) << result.error();
        EXPECT_EQ(s.groups, before.groups);
        EXPECT_EQ(s.points, before.points);
        EXPECT_EQ(s.active_group, 1u);
        EXPECT_TRUE(s.undo_stack.empty());
        EXPECT_EQ(s.distance_points, before.distance_points);
        // The log starts empty, so one refusal gives exactly one line. Messages from steps that
        // were begun and taken back must not remain beside it.
        ASSERT_EQ(s.log.size(), 1u);
        EXPECT_EQ(s.log.back().level, LogLevel::Warning);
    }
    // A lies on the box face at X 0 and B on the hole's axis. One click off the surface is enough
    // to report the pair.
    AppStateRes snapped = with_machine_and_clicks({0, 10, 5}, {-1, 0, 0}, {20, 15, 10}, {1, 0, 0});
    snapped.mesh = *drilled;
    EXPECT_TRUE(distance_points_off_surface(snapped));  // shown in red above the button
}

TEST(DistanceTool, WindowButtonsAndClosing) {
    AppStateRes s = with_machine_and_clicks({1, 2, 3}, kUp, {4, 5, 6}, kUp);
    EXPECT_EQ(distance_point_lines(s),
              (std::vector<std::string>{"A:  X    1.000  Y    2.000  Z    3.000", "B:  X    4.000  Y    5.000  Z    6.000"}));
    // The hint asks for the next click, so it is empty once both exist and comes back for B after
    // an undo.
    EXPECT_FALSE(distance_pick_hint(s));
    undo_last_distance_point(s);
    // Undo has to remove the normal together with its point, or the next click would be paired
    // with the old normal.
    EXPECT_EQ(s.distance_normals.size(), 1u);
    EXPECT_EQ(distance_pick_hint(s), "» Modelde ikinci noktayı (B) tıklayın.");
    choose_distance_direction(s, 9);
    EXPECT_EQ(s.distance_dir_choice, 0);
    // Escape reports whether it had clicks to clear. The first call drops the remaining one, the
    // second finds none, and neither leaves the picking mode; that is left to closing the tool.
    EXPECT_TRUE(escape_distance_tool(s));
    EXPECT_FALSE(escape_distance_tool(s));
    EXPECT_TRUE(distance_window_shown(s));  // still MESAFE
    close_distance_tool(s);
    EXPECT_EQ(s.pick_mode, PickMode::Orbit);
    EXPECT_FALSE(distance_window_shown(s));
}

// Every text the three tools log or show reaches the user translated.
TEST(MeasureToolTexts, EveryShownAndLoggedTextIsTranslated) {
    AppStateRes width = with_machine_and_clicks({0, 0, 0}, kUp, {1, 0, 0}, kUp);
    width.width_clicks = {{-5, 0, 0}};
    width.width_normals = {{1, 0, 0}};
    width.width_is_inner = true;
    // The hint exists only while a wall is still to be clicked, so it is read here with one click
    // and again below with none, which covers both wordings.
    std::vector<std::string> texts{*width_pick_hint(width), width_total_text(width), width_mismatch_text(WidthKind::Inner),
                                   width_mismatch_text(WidthKind::Outer)};
    width.width_is_inner = false;
    width.width_clicks.clear();
    texts.push_back(*width_pick_hint(width));
    width.width_clicks = {{-5, 0, 0}, {5, 0, 3}};
    width.width_normals = {{1, 0, 0}, {0, 0, 1}};
    texts.push_back(width_click_rows(width)[1].side);
    // One pair for each refusal: a normal lacking, two horizontal faces, a wall with a horizontal
    // face, walls at right angles, and walls that face each other while the outer kind is asked
    // for.
    for (const WidthEvaluation& e :
         {evaluate_width_clicks({{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}}, true),
          evaluate_width_clicks({{0, 0, 0}, {1, 0, 0}}, {kUp, kUp}, true),
          evaluate_width_clicks({{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, kUp}, true),
          evaluate_width_clicks({{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}, true),
          evaluate_width_clicks({{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {-1, 0, 0}}, false)}) {
        texts.push_back(*e.error);
    }
    const std::vector<std::string> summary = width_summary_lines({U'Y', {1, 2, 3}, 8});
    texts.insert(texts.end(), summary.begin(), summary.end());
    width.width_clicks = {{-5, 0, 0}, {5, 0, 0}};
    width.width_normals = {{1, 0, 0}, {-1, 0, 0}};
    width.width_is_inner = true;
    repair_width_settings(width);
    width.mesh = measure_models::slot_block();
    width.stylus_length = 1.0f;
    (void)apply_width(width, {U'X', {0, 0, -5}, 10});
    (void)apply_width(width, {U'X', {0, 0, -5}, 0.0015f});
    width.show_width_window = true;
    escape_width_tool(width);
    // Log lines are gathered after the calls above, since those calls write them.
    for (const LogEntry& e : width.log) texts.push_back(e.text);
    EXPECT_FALSE(set_width_height(width, NAN));
    texts.push_back(set_width_height(width, NAN).error());

    AppStateRes line = with_machine_and_clicks({0, 0, 0}, kUp, {1, 0, 0}, kUp);
    line.line_picks = {{0, 0, 0}, {10, 0, 0}};
    line.line_normals = {kUp, kUp};
    line.line_point_count = 3;
    const LinePair pair = *line_pick_pair(line);
    const std::vector<std::string> line_lines = line_summary_lines(pair);
    // Only the first summary line is taken. A text made of numbers and symbols alone would come
    // back unchanged and fail the comparison at the end.
    texts.push_back(line_lines[0]);
    texts.push_back(line_count_text(line));
    line.groups = {branch(1, "wcs")};
    line.active_group = 1;
    line.points = {in_branch(point(0, {}, kUp, "-Z"), 1)};
    // The first run meets a branch that already holds a point, the second an empty one, so the
    // messages of both situations reach the log.
    line.next_id = 1;
    (void)apply_line(line, pair);
    line.points.clear();
    (void)apply_line(line, pair);
    for (const LogEntry& e : line.log) texts.push_back(e.text);
    // These are literals, not results of calls. A text reworded in a window is checked here only
    // after this list is changed as well.
    texts.insert(texts.end(), {"⚠ 2 nokta seçilmedi.", "Onayla", "İptal", "↩ Son tıklamayı geri al", "TÜR", "İç", "Dış",
                               "Türü düzelt » İç", "SEÇİLEN DUVARLAR (1/2)", "ÖLÇÜM PARAMETRELERİ", "Duvar başına nokta:",
                               "aralık (mm):", "Ölçüm yüksekliği Z:", "Tıklamaların ortalama Z'sine dön (3.000)",
                               "Seçilen tür yüzeyle uyuşmuyor — yukarıdan düzeltin", "Kapat (Esc)", "Seçimi temizle (Esc)",
                               "Hatalı tıklamayı 🗑 ile kaldırıp doğru duvarı tıklayın ya da türü değiştirin.",
                               "Bu tıklamayı kaldır — yerine modelde yeni bir duvar tıklayın",
                               "Kanal/cep İÇİNDEN karşılıklı iki duvar — prob aradan yaklaşır",
                               "Kanat/blok DIŞINDAN karşılıklı iki yüz — prob dışarıdan yaklaşır", "ÖLÇÜM NOKTALARI",
                               "Nokta sayısı (uçlar dahil):", "Merkeze yakala (delik/pim/küre)", "Z EŞİTLE", "Ortak Z:",
                               "Z'leri eşitle", "Ortalama Z'ye al", "eşit", "GİRİŞ / ÇIKIŞ", "Yön:",
                               "Yaklaşma / uzaklaşma mesafesi (mm):", "↩ Son noktayı geri al",
                               "Mesafe dalı oluştur (2 gerçek dokunuş)",
                               "Yeni bir ölçüm için modelde tekrar tıklayın (A yenilenir).",
                               "İki noktayı gerçek dokunuş olarak yeni bir Mesafe dalına ekler; makine aralarındaki mesafeyi "
                               "kendi değişkenine hesaplar/raporlar.",
                               "Açıkken silindir yüzüne tıklamak, o derinlikte eksen üzerindeki merkezi; küreye tıklamak "
                               "kürenin merkezini seçer (STEP/IGES CAD verisi). Merkezden merkeze mesafe için.",
                               "İki noktayı da bu Z'ye alır; her nokta kendi yüzeyine yeniden oturtulur (dikey duvarda "
                               "sadece Z kayar).",
                               "Boş = Oto (global güvenli mesafe). Delik duvarında karşı duvara taşmamak için yarıçaptan "
                               "küçük bir değer verin. Dal oluşturulunca iki noktaya da yazılır; sonradan nokta düzenleme "
                               "penceresinden tek tek değiştirilebilir."});
    for (const DistanceDirection& d : distance_direction_choices()) texts.emplace_back(d.hover);

    AppStateRes distance = with_machine_and_clicks({0, 10, 5}, {-1, 0, 0}, {40, 10, 5}, {1, 0, 0});
    texts.push_back(*distance_pick_hint(AppStateRes{}));
    texts.push_back(distance_height_note({0, 0, 0}, {0, 0, 1}));
    // Opposite, equal and perpendicular normals give the three wordings of the relation line. The
    // line of ΔX, ΔY and ΔZ is left out because it has no words to translate.
    const DistanceReadout readout = distance_readout({0, 0, 0}, {1, 1, 0}, {{1, 0, 0}, {-1, 0, 0}}, nullptr);
    texts.insert(texts.end(), {readout.distance, readout.plane, readout.analysis[0]});
    texts.push_back(distance_readout({0, 0, 0}, {1, 1, 0}, {kUp, kUp}, nullptr).analysis[0]);
    texts.push_back(distance_readout({0, 0, 0}, {1, 1, 0}, {kUp, {1, 0, 0}}, nullptr).analysis[0]);
    const LoadedMesh cylinders = two_cylinders({30, 0, 0}, {0, 0, 1});
    for (const std::string& t : distance_readout({-5, 0, 5}, {25, 0, 5}, {}, &cylinders).analysis) texts.push_back(t);
    texts.push_back(distance_readout({-5, 0, 5}, {0, 5, 5}, {}, &cylinders).analysis.back());
    // Face and axis texts that the two parallel cylinders above do not produce, written out so
    // that no further models are needed.
    for (const char* face : {"A: serbest yüzey", "B: düzlem", "A: küre Ø24.0000 (R 12.0000)", "B: koni",
                             "Eksenler çakışık (eş eksenli)"}) {
        texts.emplace_back(face);
    }
    for (const char* approach : {"Oto", "-2"}) texts.push_back(parse_distance_approach(approach).error());
    (void)create_distance_branch(distance);
    // The successful call before this emptied the clicks, so they are filled in again, this time
    // with a zero normal for B to bring out that refusal. The next two calls are refused for
    // having one click and for clicks at X 0 and 1, well away from the slot walls at X -5 and 5.
    distance.distance_points = {{0, 0, 0}, {1, 0, 0}};
    distance.distance_normals = {kUp, {}};
    (void)create_distance_branch(distance);
    distance.distance_points.pop_back();
    (void)create_distance_branch(distance);
    distance.mesh = measure_models::slot_block();
    distance.distance_points = {{0, 0, 5}, {1, 0, 5}};
    distance.distance_normals = {kUp, kUp};
    (void)create_distance_branch(distance);
    (void)equalize_distance_z(distance, NAN);
    for (const LogEntry& e : distance.log) texts.push_back(e.text);

    const TranslationDictionaries& dictionaries = load_translation_dictionaries();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string english = translate_chain(dictionaries.english, text);
        EXPECT_NE(english, text);
        // A changed text may still be half translated, so any Turkish letter left in the English
        // counts as a failure. The letters are strings because each takes more than one byte in
        // UTF-8. German uses ü and ö itself, so there the text only has to differ.
        for (const char* letter : {"ç", "ğ", "ı", "ş", "İ", "Ç", "Ğ", "Ş", "ü", "ö", "Ö", "Ü"}) {
            EXPECT_EQ(english.find(letter), std::string::npos) << english;
        }
        EXPECT_NE(translate_chain(dictionaries.german, text), text);
    }
}
