/*
 * Checks a plan against the limits of a machine before NC code is written. The first group covers
 * warnings: rotary axis travel, positions, probe tool, stylus and rapid feed, compared as complete
 * lists so that an extra message or another order fails as well. The second group covers two
 * problems that stop generation, each given as one optional text: a plane the rotary axes cannot
 * reach, and a hole ring probed straight down although its hole is too oblique. The helpers build
 * small plans and machines in which just the tested property is out of range.
 */
#include "codegen/capability_checks.h"

#include "app/app_state.h"
#include "codegen/generate_code.h"
#include "machine/sample_machines.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace plan_fixtures;

namespace {

constexpr float pi = 3.14159265358979f;

// Turns the vertical +Z by the given angle: 30° about X gives (0, -0.5, 0.866), 30° about Y gives
// (0.5, 0, 0.866). Above 90° the Z component becomes negative.
Vec3 tilted_about_x(float deg) { return {0.0f, -std::sin(deg * pi / 180.0f), std::cos(deg * pi / 180.0f)}; }
Vec3 tilted_about_y(float deg) { return {std::sin(deg * pi / 180.0f), 0.0f, std::cos(deg * pi / 180.0f)}; }

// A travel of 0 to 0 stands for unknown limits, and such an axis is not tested for travel.
RotaryAxis rotary(const char* name, Vec3 direction, float min, float max, const char* sign = "positive") {
    RotaryAxis axis;
    axis.name = name;
    axis.axis = direction;
    axis.min = min;
    axis.max = max;
    axis.sign = sign;
    return axis;
}

// A state whose branch `id` is a 5-axis frame branch with `count` points, all with normals along
// the frame axis so the frame keeps its stored direction.
void add_tilted_branch(AppStateRes& s, std::uint64_t id, const std::string& name, Vec3 axis, int count = 1) {
    PointGroup g = five_axis_branch(id, {0, 0, 0}, axis);
    g.name = name;
    s.groups.push_back(g);
    // Ids start at a hundred times the branch id, so branches do not share ids as long as each has
    // at most 100 points.
    for (int k = 0; k < count; ++k) s.points.push_back(in_branch(point(id * 100 + k, {float(k), 0, 0}, axis), id));
}

// The frame mode is set because without one no frame is made and no tilt would be judged.
AppStateRes tilted_state(Vec3 axis) {
    AppStateRes s;
    s.params.frame_mode = "cycle800";
    add_tilted_branch(s, 1, "Dal 1", axis);
    return s;
}

// The probe tool is filled in because a machine without one gets a warning of its own, which would
// appear in each expected list.
Machine machine_with(std::string kinematics, std::vector<RotaryAxis> axes = {}) {
    Machine m;
    m.probe_tool = "1";
    m.kinematics = std::move(kinematics);
    m.axes = std::move(axes);
    return m;
}

const Vec3 about_x{1, 0, 0}, about_y{0, 1, 0}, about_z{0, 0, 1};

} // namespace

// The direction decides by its largest component, whatever the sign: (0, -0.8, 0.6) gives 1. The
// name counts only when the direction is practically zero, as with 1e-7. It is then trimmed and
// compared without regard to case, so " c " gives 2, while "A1" is not accepted as A and gives no
// index.
TEST(RotaryAxisIndex, TakesTheLargestComponentThenTheName) {
    struct Case { RotaryAxis axis; std::optional<std::uint8_t> expected; };
    const Case cases[] = {
        {rotary("B", {1, 0, 0}, 0, 0), 0},            // direction wins over name
        {rotary("", {0, -0.8f, 0.6f}, 0, 0), 1},
        {rotary("", {0.5f, 0.5f, 0}, 0, 0), 0},       // tie: X first
        {rotary("", {0, 0, -1}, 0, 0), 2},
        {rotary(" c ", {0, 0, 0}, 0, 0), 2},
        {rotary("b", {0, 0, 0}, 0, 0), 1},
        {rotary("W", {0, 0, 0}, 0, 0), std::nullopt},
        {rotary("A1", {1e-7f, 0, 0}, 0, 0), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis.name);
        EXPECT_EQ(rotary_axis_index(c.axis), c.expected);
    }
}

// The tilt is the angle between the branch's tool axis and vertical. The machine's axes decide
// which question is asked: can it tilt at all, can the axis turn to this side, and does the angle
// fit the travel.
TEST(CheckMachineLimits, ToolOrientationsAgainstTheRotaryAxes) {
    // The symmetric travel makes 100° fit with either sign and 130° fit with neither, which is why
    // that message says ±.
    const RotaryAxis a_tt = rotary("A", about_x, -120, 120);
    const RotaryAxis c_turn = rotary("C", about_z, 0, 0);
    struct Case {
        const char* name;
        AppStateRes state;
        Machine machine;
        std::vector<std::string> expected;
    };
    // With two tilting axes the angles have a sign. Tilting 30° about Y needs B at 30°, or -30° on
    // an axis that counts negatively, outside 0 to 90. For (0.8, -0.9, 0.2) A needs atan2(0.9,
    // 0.2) = 77.5° and B about 41°. Both exceed ±10, yet only A is reported, since the check stops
    // at the first axis that fails.
    const Case cases[] = {
        {"untilted plan", [] { AppStateRes s; s.params.frame_mode = "cycle800";
                               s.groups.push_back(branch(1)); s.points.push_back(in_branch(point(1), 1)); return s; }(),
         machine_with("3axis"), {}},
        {"frame mode none makes no frame", [] { AppStateRes s = tilted_state(tilted_about_x(30)); s.params.frame_mode = "none"; return s; }(),
         machine_with("3axis"), {}},
        {"3 axis machine", tilted_state(tilted_about_x(30)), machine_with("3axis"),
         {"'Dal 1' dalının döndürme ekseni makineye uymuyor: makine 3 eksenli — 30.0° eğik takım ekseni uygulanamaz."}},
        {"tilt below 0.05 degrees", tilted_state(tilted_about_x(0.04f)), machine_with("3axis"), {}},
        {"no named axes, kinematics given", tilted_state(tilted_about_x(30)), machine_with("5axis_tt", {rotary(" ", about_x, 0, 0)}),
         {"'Dal 1' dalının döndürme ekseni makineye uymuyor: makine 3 eksenli — 30.0° eğik takım ekseni uygulanamaz."}},
        {"no named axes, no kinematics", tilted_state(tilted_about_x(30)), machine_with(""), {}},
        {"only a turning axis", tilted_state(tilted_about_x(30)), machine_with("4axis_a", {c_turn}),
         {"'Dal 1' dalının döndürme ekseni makineye uymuyor: makinede eğen eksen (A/B) yok — 30.0° eğim uygulanamaz."}},
        {"table-table beyond travel", tilted_state(tilted_about_x(130)), machine_with("5axis_tt", {a_tt, c_turn}),
         {"'Dal 1' dalının döndürme ekseni makineye uymuyor: A ekseni ±130.0° gerekiyor, kurs -120..120."}},
        {"table-table within travel either sign", tilted_state(tilted_about_x(-100)), machine_with("5axis_tt", {a_tt, c_turn}), {}},
        {"unknown travel never fails", tilted_state(tilted_about_x(170)),
         machine_with("5axis_tt", {rotary("A", about_x, 0, 0), c_turn}), {}},
        {"single tilt axis without C, tilted about Y", tilted_state(tilted_about_y(20)), machine_with("4axis_a", {a_tt}),
         {"'Dal 1' dalının döndürme ekseni makineye uymuyor: A ekseni tek başına bu yöne çeviremez (C ekseni yok)."}},
        {"single tilt axis without C, tilted about X", tilted_state(tilted_about_x(20)), machine_with("4axis_a", {a_tt}), {}},
        {"two tilt axes, second fails with its sign", tilted_state(tilted_about_y(30)),
         machine_with("5axis_hh", {a_tt, rotary("B", about_y, 0, 90, "negative")}),
         {"'Dal 1' dalının döndürme ekseni makineye uymuyor: B ekseni -30.0° gerekiyor, kurs 0..90."}},
        {"two tilt axes, first failing hides the second", tilted_state(normalized_or_zero({0.8f, -0.9f, 0.2f})),
         machine_with("5axis_hh", {rotary("A", about_x, -10, 10), rotary("B", about_y, -10, 10)}),
         {"'Dal 1' dalının döndürme ekseni makineye uymuyor: A ekseni 77.5° gerekiyor, kurs -10..10."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check_machine_limits(c.state, c.machine), c.expected);
    }
}

// Ten points in one branch and three in another give one message each, because the points of a
// branch share its frame.
TEST(CheckMachineLimits, JudgesEachFrameOwnerOnceAtItsFirstPoint) {
    AppStateRes s;
    s.params.frame_mode = "trans_rot";
    add_tilted_branch(s, 1, "Dal 1", tilted_about_x(30), 10);
    add_tilted_branch(s, 2, "Dal 2", tilted_about_x(30), 3);
    // A feature frame (inclined exit axis) outside any branch names the empty branch.
    ProbePoint feature_point = point(900, {5, 5, 5}, {1, 0, 0});
    // The point belongs to no branch, so its exit axis is what makes a frame. It lies along X,
    // hence the 90° and the empty name in the third message.
    feature_point.feature_id = 77;
    feature_point.exit_axis = Vec3Xyz{1, 0, 0};
    s.points.push_back(feature_point);
    const std::vector<std::string> expected{
        "'Dal 1' dalının döndürme ekseni makineye uymuyor: makine 3 eksenli — 30.0° eğik takım ekseni uygulanamaz.",
        "'Dal 2' dalının döndürme ekseni makineye uymuyor: makine 3 eksenli — 30.0° eğik takım ekseni uygulanamaz.",
        "'' dalının döndürme ekseni makineye uymuyor: makine 3 eksenli — 90.0° eğik takım ekseni uygulanamaz.",
    };
    EXPECT_EQ(check_machine_limits(s, machine_with("3axis")), expected);
}

// Each case starts from an empty plan and a machine with just a probe tool, and changes only what
// it tests.
TEST(CheckMachineLimits, PositionsToolsAndFeeds) {
    struct Case {
        const char* name;
        std::function<void(AppStateRes&, Machine&)> setup;
        std::vector<std::string> expected;
    };
    // Tool numbers are trimmed before the comparison, so " 25 " exceeds 24, but "T25" is a name
    // and is not compared. Without a probe tool the number is looked for in the tool call: "T30
    // M6" gives 30 and so two messages, one for the missing definition and one for the magazine.
    // Limits that are not set switch their test off, and a value equal to the limit passes, as
    // 15000 does.
    const Case cases[] = {
        {"safe position above the travel",
         [](AppStateRes&, Machine& m) { m.travel_min = Vec3{0, 0, 0}; m.travel_max = Vec3{800, 500, 500}; m.safe_pos = Vec3{0, 0, 600}; },
         {"Güvenli/park pozisyonu: Z600.000 kurs dışında (0..500)."}},
        {"only the first failing axis; an axis of travel 0..0 is not tested",
         [](AppStateRes&, Machine& m) {
             // X has travel 0 to 0, so the safe position's -900 is ignored.
             m.travel_min = Vec3{0, 0, -400}; m.travel_max = Vec3{0, 500, 0};
             // Y 600 is reported and Z 50, also outside, is left out because one axis per position
             // is enough. The start position passes although Z is 0.0005 below its limit: the
             // comparison allows a small tolerance.
             m.safe_pos = Vec3{-900, 600, 50}; m.measure_start_pos = Vec3{1, 2, -400.0005f};
             // A quarter of a millimetre below zero is beyond that tolerance and is reported.
             m.measure_end_pos = Vec3{0, -0.25f, 0}; },
         {"Güvenli/park pozisyonu: Y600.000 kurs dışında (0..500).",
          "Ölçüm bitiş pozisyonu: Y-0.250 kurs dışında (0..500)."}},
        {"no travel maximum: no test",
         [](AppStateRes&, Machine& m) { m.travel_min = Vec3{0, 0, 0}; m.safe_pos = Vec3{0, 0, 600}; }, {}},
        {"probe tool beyond the magazine",
         [](AppStateRes&, Machine& m) { m.max_tools = 24; m.probe_tool = " 25 "; },
         {"Prob takım no 25, magazin kapasitesini (24) aşıyor."}},
        {"probe tool found in the tool call, none defined",
         [](AppStateRes&, Machine& m) { m.max_tools = 24; m.probe_tool = " "; m.tool_call_line = "T30 M6"; },
         {"Prob takımı makinede tanımlı değil — program '30' takımını çağıracak; Makine Kütüphanesi'nde makinenin "
          "prob takımını girin.",
          "Prob takım no 30, magazin kapasitesini (24) aşıyor."}},
        {"no probe tool defined: the tool text of the parameters is called",
         [](AppStateRes& s, Machine& m) { m.probe_tool.clear(); s.params.tool_value = "Probe"; },
         {"Prob takımı makinede tanımlı değil — program 'Probe' takımını çağıracak; Makine Kütüphanesi'nde makinenin "
          "prob takımını girin."}},
        {"probe tool name is not tested", [](AppStateRes&, Machine& m) { m.max_tools = 24; m.probe_tool = "T25"; }, {}},
        {"no magazine size", [](AppStateRes&, Machine& m) { m.probe_tool = "25"; }, {}},
        {"stylus without a tool length limit", [](AppStateRes& s, Machine&) { s.stylus_length = 150; }, {}},
        {"stylus longer than the longest tool",
         [](AppStateRes& s, Machine& m) { s.stylus_length = 150; m.max_tool_len = 120; },
         {"Stylus boyu 150 mm, makinenin en büyük takım boyunu (120 mm) aşıyor."}},
        {"rapid feed above the machine's",
         [](AppStateRes& s, Machine& m) { s.params.rapid_f = 20000; m.rapid_mm_min = 15000; },
         {"Hızlı ilerleme F20000, makinenin hızlı ilerlemesinden (15000 mm/dk) yüksek."}},
        {"rapid feed equal to the machine's", [](AppStateRes& s, Machine& m) { s.params.rapid_f = 15000; m.rapid_mm_min = 15000; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s;
        Machine m;
        m.probe_tool = "1";
        // Runs after the default tool is set, so a case can clear or replace it.
        c.setup(s, m);
        EXPECT_EQ(check_machine_limits(s, m), c.expected);
    }
}

// Unlike the list of warnings, this gives one text and stops at the first point that fails.
TEST(UnreachableTiltProblem, NamesTheFirstPointWhosePlaneTheRotaryAxesCannotReach) {
    const Machine table_table = machine_with("5axis_tt", {rotary("A", about_x, -120, 120), rotary("C", about_z, 0, 0)});
    // A hole reached from below would need the plane turned 180°: past the A axis' travel.
    AppStateRes s = tilted_state(tilted_about_x(30));
    // 30° lies within the A travel of -120 to 120.
    EXPECT_EQ(unreachable_tilt_problem(s, table_table), std::nullopt);
    // The first branch holds one point, so the first point of this one is number 2 in the plan,
    // and that number appears in the message. The id 200 does not.
    add_tilted_branch(s, 2, "Dal 2", {0, 0, -1}, 2);
    EXPECT_EQ(unreachable_tilt_problem(s, table_table),
              "'Dal 2' dalındaki nokta 2: düzlem makinenin döner eksenlerinin erişemeyeceği kadar döndürülmeli (A "
              "ekseni ±180.0° gerekiyor, kurs -120..120) — program yazılmadı. Noktayı parçanın serbest tarafından "
              "ölçün ya da dalın takım eksenini değiştirin.");
    // A tilted hole's ring gets a plane of its own in a 3-axis branch as well: refused alike.
    AppStateRes feature;
    feature.params.frame_mode = "cycle800";
    // This is a plain measuring branch with no tool axis of its own; the tilt comes from the exit
    // axis of the point.
    feature.groups = {branch(3, "measure", "Dal 3")};
    ProbePoint p = in_branch(point(900, {5, 5, 5}, {0, 0, -1}), 3);
    p.feature_id = 77;
    p.exit_axis = Vec3Xyz{0, 0, -1};
    feature.points.push_back(p);
    EXPECT_EQ(unreachable_tilt_problem(feature, table_table),
              "'Dal 3' dalındaki nokta 1: eğik deliğin düzlemi makinenin döner eksenlerinin erişemeyeceği kadar "
              "döndürülmeli (A ekseni ±180.0° gerekiyor, kurs -120..120) — program yazılmadı. Deliği döner "
              "eksenlerin erişebildiği bir bağlamada ölçün ya da halkayı silin.");
    // Within the travel the hole's plane passes.
    feature.points[0].exit_axis = Vec3Xyz{0, -0.5f, 0.8660254f};
    EXPECT_EQ(unreachable_tilt_problem(feature, table_table), std::nullopt);
}

// The sideways drift is the depth times the tangent of the hole's angle to vertical: 8 mm at 30°
// gives 4.6 mm and is refused, 20 mm at 1° gives 0.35 mm and passes. Neither angle nor depth
// decides alone. The direction of the hole axis does not matter, so an axis pointing down counts
// as vertical.
TEST(ThreeAxisRingProblem, ARingFarOffTheVerticalToolAxisIsRefusedWhereNoPlaneIsWritten) {
    // A hole Ø20 whose ring lies `depth` below its edge, ball radius 1.5: fed straight down, the
    // stylus reaches the ring while the hole axis drifts sideways by at most 0.75 mm up to the mouth.
    const auto ring_state = [](Vec3 hole_axis, std::string frame_mode, float depth) {
        // Builds a ring of three points on one hole.
        AppStateRes s;
        s.params.frame_mode = std::move(frame_mode);
        s.ball_radius = 1.5f;
        s.groups = {branch(3, "measure", "Mil")};
        CircleFeature hole;
        // The points refer to the hole by this id, and through it the check finds the axis and the
        // depth.
        hole.id = 77;
        hole.radius = 10.0f;
        hole.is_inner = true;
        // The normal of the measured circle stays vertical while the hole axis varies. An oblique
        // hole is therefore visible only in the hole axis, not in the circle or the points.
        hole.normal = {0, 0, 1};
        hole.hole_axis = Float3{hole_axis.x, hole_axis.y, hole_axis.z};
        hole.depth_from_edge = depth;
        s.circles = {hole};
        for (int k = 0; k < 3; ++k) {
            ProbePoint p = in_branch(point(900 + k, {5, 5, 5}, {1, 0, 0}), 3);
            p.feature_id = 77;
            p.hole_ring = true;
            p.exit_axis = Vec3Xyz{0, 0, 1};  // the ring's own plane is horizontal: its way out is straight up
            s.points.push_back(p);
        }
        return s;
    };
    const Vec3 cross{1, 0, 0};
    // Unit vectors in the XZ plane, sine of the angle in X and cosine in Z.
    const Vec3 at_30{0.5f, 0, 0.8660254f};
    const Vec3 at_3{0.0523360f, 0, 0.9986295f};
    const Vec3 at_1{0.0174524f, 0, 0.9998477f};
    struct Case {
        const char* name;
        Vec3 axis;
        const char* frame_mode;
        float depth;
        bool refused;
    };
    const Case cases[] = {
        {"cross hole in a shaft", cross, "none", 8, true},
        {"cross hole, frame mode 3+2 but no plane for a horizontal ring", cross, "cycle800", 8, true},
        {"hole at 30°, 8 deep", at_30, "none", 8, true},  // drifts 4.6 mm
        {"hole at 30°, 1 deep", at_30, "none", 1, false},  // 0.58 mm
        {"hole at 3°, 20 deep", at_3, "none", 20, true},   // 1.05 mm
        {"hole at 1°, 20 deep", at_1, "none", 20, false},  // 0.35 mm
        {"hole axis given downwards", Vec3{0, 0, -1}, "none", 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> problem = three_axis_ring_problem(ring_state(c.axis, c.frame_mode, c.depth));
        EXPECT_EQ(problem.has_value(), c.refused);
        if (problem) {
            // The text must name the branch and the point and point the user to a 5-axis branch;
            // the rest of its wording is left open.
            EXPECT_NE(problem->find("'Mil' dalındaki nokta 1"), std::string::npos) << *problem;
            EXPECT_NE(problem->find("5 eksen dalında"), std::string::npos) << *problem;
        }
    }
    // A ring with a tilted plane of its own is the 5-axis check's.
    AppStateRes own_plane = ring_state(cross, "cycle800", 8);
    // With the exit axis along X and a frame mode set, the ring gets its own tilted plane, so no
    // straight descent has to be judged.
    for (ProbePoint& p : own_plane.points) p.exit_axis = Vec3Xyz{1, 0, 0};
    EXPECT_EQ(three_axis_ring_problem(own_plane), std::nullopt);
    // Generation refuses it on every sample machine, with nothing written.
    for (const Machine& machine : sample_machines()) {
        SCOPED_TRACE(machine.name);
        AppStateRes s = ring_state(cross, "none", 8);
        // The plan gets just this machine, so the loop shows that the refusal does not depend on
        // the control or the axes.
        s.machines = {machine};
        s.active_machine = 0;
        EXPECT_FALSE(generate_code(s));
        // Stops here when there is no message, because reading the first entry of an empty list
        // would be undefined.
        ASSERT_FALSE(s.generation_messages.empty());
        // The problem exists for this plan, as the first row of the table shows, so it can be
        // dereferenced. Generation must put the same text first among its messages.
        EXPECT_EQ(s.generation_messages.front().text, *three_axis_ring_problem(s));
        EXPECT_FALSE(s.generated_code);
    }
}
