/*
 * Checks how a machine's touch template is filled for one point: the register names for the
 * measured position, the placeholders, and the rewriting of certain Fanuc and Heidenhain lines.
 * The helpers build a machine with a given template and fill it with fixed feeds and a straight
 * touch from above, so each test states only what differs. fill_touch_block_template appends its
 * lines to a list and returns the probing direction, or an error that leaves the list as it was.
 */
#include "codegen/template_writer_touch.h"

#include "codegen/probe_tool.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The two bases give the registers in the expected text: Fanuc counts from 100 to #101, Heidenhain
// from 1610 to Q1611.
Machine machine_with(const char* control, std::string touch_block) {
    Machine m;
    m.control_unit = control;
    m.touch_block = std::move(touch_block);
    m.temp_var_start = 100;
    m.var_base = 1610;
    return m;
}

// The overtravel of 2 pushes the probing target past the surface point and is also part of the
// distance: 10 mm of approach gives 12.
AppParams feeds() {
    AppParams p;
    p.overtravel = 2;
    p.rapid_f = 1000;
    p.probe_f = 150;
    return p;
}

// A = (0, 0, 10) to T = (0, 0, 0): d = (0, 0, -1), P = (0, 0, -2), dist 12.
const TouchPositions from_above{{0, 0, 0}, {0, 0, 10}, {0, 0, 12}};

// Always fills for point number 3, which is what {N} shows. A refusal is recorded as a failure and
// the list is returned as it stands.
std::vector<std::string> filled(const Machine& m, const TouchPositions& touch = from_above, const AppParams& p = feeds(),
                                 const RotaryWords& rotary = {}, std::string_view tool = "7") {
    ProgramLines lines;
    const Result<Vec3> d = fill_touch_block_template(lines, m, p, touch, 3, rotary, measured_position_vars(&m), tool);
    EXPECT_TRUE(d) << d.error();
    return lines;
}

}  // namespace

TEST(MeasuredPositionVars, WordsOfEachControl) {
    Machine fanuc = machine_with("fanuc", "");
    Machine heidenhain = machine_with("heidenhain", "");
    EXPECT_EQ(measured_position_vars(&fanuc), (PointVars{"#101", "#102", "#103"}));
    EXPECT_EQ(measured_position_vars(&heidenhain), (PointVars{"Q1611", "Q1612", "Q1613"}));
    EXPECT_EQ(measured_position_vars(nullptr), (PointVars{"_Xt", "_Yt", "_Zt"}));
    // The control name is compared with its case: "Fanuc" is not "fanuc" and gets the same neutral
    // names as no machine at all.
    Machine other = machine_with("Fanuc", "");
    EXPECT_EQ(measured_position_vars(&other), (PointVars{"_Xt", "_Yt", "_Zt"}));
}

TEST(TouchBlockTemplate, EveryPlaceholderFilledOnceInTableOrder) {
    const Machine heidenhain = machine_with(
        "heidenhain",
        "{N} {X} {Y} {Z} {APP_X} {APP_Y} {APP_Z} {RET_X} {RET_Y} {RET_Z} {RAPID_F} {PROBE_F}\n"
        "{PROBE_ON}|{PROBE_OFF}|{RESX} {RESY} {RESZ} {TLEN} {RA} {RB} {DX} {DY} {DZ} {DIST}\n"
        "{PROBE_CMD} {ALARM} {F} {PATH} {N_POINTS}\r\n");
    Machine m = heidenhain;
    m.probe_on_cmd = "ON {RESX}";  // a value is never filled again
    m.probe_off_cmd = "";
    // The empty probe-off command leaves nothing between the two bars. Placeholders that the touch
    // block does not know stay in the text as written, and the closing CR LF adds neither a line
    // nor a stray character.
    EXPECT_EQ(filled(m, from_above, feeds(), {"A10", "B-5"}),
              (std::vector<std::string>{"3 0 0 -2 0 0 10 0 0 12 1000 150",
                                        "ON {RESX}||Q1611 Q1612 Q1613 Q114 A10 B-5 0 0 -1 12",
                                        "{PROBE_CMD} {ALARM} {F} {PATH} {N_POINTS}"}));
}

TEST(TouchBlockTemplate, FanucWordsCarryADecimalPointAndTheToolLengthLeavesTheCheckToo) {
    const std::string check = "IF[[ABS[#5061-{X}]+ABS[#5063-{Z}]]LT0.001]THEN#3000=1\n{RESZ}=#5063-{TLEN}\n"
                              "G31 X{X} Y{Y} Z{Z} F{PROBE_F}";
    const Machine fanuc = machine_with("fanuc", check);
    const std::string length = active_tool_length_var(fanuc, "7");
    // The second line takes the tool length off #5063, so the stored Z refers to the tip. The
    // check compares the same register with the target and needs the same correction. The minus of
    // the check and the target -2. meet as "--2.".
    EXPECT_EQ(filled(fanuc), (std::vector<std::string>{"IF[[ABS[#5061-0.]+ABS[#5063-" + length + "--2.]]LT0.001]THEN#3000=1",
                                                       "#103=#5063-" + length, "G31 X0. Y0. Z-2. F150."}));
    // Without the tool-length result the check stays as written; other controls are not adapted.
    const std::string plain = "IF[ABS[#5063-{Z}]LT0.001]THEN#3000=1";
    EXPECT_EQ(filled(machine_with("fanuc", plain)), (std::vector<std::string>{"IF[ABS[#5063--2.]LT0.001]THEN#3000=1"}));
    EXPECT_EQ(filled(machine_with("heidenhain", check))[0], "IF[[ABS[#5061-0]+ABS[#5063--2]]LT0.001]THEN#3000=1");
    // A tool given by name has no offset number: the active tool length.
    EXPECT_EQ(filled(machine_with("fanuc", "{TLEN}"), from_above, feeds(), {}, "Probe"), (std::vector<std::string>{"#5083"}));
}

TEST(TouchBlockTemplate, HeidenhainOlderProbingCycleFormsAreRewritten) {
    const Machine m = machine_with("heidenhain",
                                   "TCH PROBE 4.0 MEASURING IN 3D\nTCH PROBE 4.3 SET UP {DIST} F{PROBE_F}\n"
                                   "{RESZ} = Q1602 - Q114  ; olculen Z - aktif takim boyu");
    // The distance is written as ABST+12, from 10 mm of approach and 2 mm of overtravel. The
    // result line drops the subtraction of Q114, and its trailing comment changes with it so that
    // the two still agree.
    EXPECT_EQ(filled(m), (std::vector<std::string>{"TCH PROBE 4.0 MEASURING IN 3-D", "TCH PROBE 4.3 ABST+12 F150",
                                                   "Q1613 = Q1602  ; olculen Z (styli ucu)"}));
}

TEST(TouchBlockTemplate, DirectionDistanceAndTheirEdges) {
    const Machine m = machine_with("heidenhain", "{X} {Y} {Z} {DX} {DY} {DZ} {DIST}");
    // Along a diagonal: four decimals for the direction, three for the rest.
    const TouchPositions diagonal{{10, 0, 0}, {0, 10, 0}, {0, 10, 0}};
    // The way from (0, 10, 0) to (10, 0, 0) is 14.142 long, so the direction is (0.7071, -0.7071,
    // 0). Two more millimetres add 1.414 to X and take 1.414 from Y, and the distance is 16.142.
    EXPECT_EQ(filled(m, diagonal), (std::vector<std::string>{"11.414 -1.414 0 0.7071 -0.7071 0 16.142"}));
    // Approach on the target: no direction, no overtravel.
    const TouchPositions on_target{{1, 2, 3}, {1, 2, 3}, {1, 2, 13}};
    // The way has no length here, so it cannot be scaled to a unit direction; the target stays on
    // the point and the distance is 0.
    EXPECT_EQ(filled(m, on_target), (std::vector<std::string>{"1 2 3 0 0 0 0"}));
    ProgramLines lines;
    const Result<Vec3> d = fill_touch_block_template(lines, m, feeds(), from_above, 1, {}, {}, "1");
    ASSERT_TRUE(d);
    // The caller gets the unit direction of the touch back, here straight down.
    EXPECT_EQ(*d, (Vec3{0, 0, -1}));
    // An empty template appends nothing.
    EXPECT_TRUE(filled(machine_with("fanuc", "")).empty());
}

TEST(TouchBlockTemplate, ANumberThatIsNotFiniteRefusesThePointAndAppendsNothing) {
    const Machine m = machine_with("fanuc", "G31 X{X}");
    AppParams p = feeds();
    // The template has no {PROBE_F}, yet the point is refused: the feed is checked whether or not
    // the template uses it.
    p.probe_f = std::numeric_limits<float>::quiet_NaN();
    // A line from before the call, which shows that a refusal neither adds to the list nor clears
    // it.
    ProgramLines lines{"keep"};
    const Result<Vec3> d = fill_touch_block_template(lines, m, p, from_above, 4, {}, measured_position_vars(&m), "1");
    ASSERT_FALSE(d);
    EXPECT_TRUE(d.error().starts_with("Nokta 4: ")) << d.error();
    EXPECT_EQ(lines, (ProgramLines{"keep"}));
}
