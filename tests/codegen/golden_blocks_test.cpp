/*
 * Pins the NC text that the code generation functions write for Siemens, Fanuc and Heidenhain
 * controls. Each test builds a machine record, write_all_blocks runs the writers on it in a fixed
 * order and collects named texts, and expect_blocks compares them by position with the expected
 * list. Later calls reuse earlier results: the rotary words go into the touch block and the
 * deviation variable into the tolerance check. A new block or a changed order therefore has to be
 * carried into all three expected lists.
 */
#include "codegen/block_numbers.h"
#include "codegen/deviation_blocks.h"
#include "codegen/moves.h"
#include "codegen/probe_tool.h"
#include "codegen/three_point_circle.h"
#include "codegen/touch_block.h"
#include "nc_lang/nc_words.h"
#include "tests/codegen/test_records.h"
#include "tests/nc_lang/test_locale.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Every block kind of the measuring blocks, written for one machine of each control from the same
// small records and compared byte for byte with the texts below.

namespace {

struct Block {
    std::string name;
    std::string text;  // the block's lines, each ended by "\n"
};

// An entry may itself hold a line break, as the park lines do, and then shows up as several lines.
// An empty list gives an empty text, while a list with one empty entry gives a lone line break.
std::string joined(const ProgramLines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Probed from (7, 24) towards (10, 20): direction (0.6, -0.8, 0).
constexpr TouchPositions touch{{10.0f, 20.0f, -3.0f}, {7.0f, 24.0f, -3.0f}, {7.0f, 24.0f, 10.0f}};

// circle_temp is the number of the first of thirteen consecutive scratch variables for the circle:
// 152 means R152 to R164. The caller has to pick a start that clears the point results, R110 to
// R118 on Siemens, and the deviation variables R104 and R105.
std::vector<Block> write_all_blocks(const Machine& machine, std::uint64_t circle_temp, Vec3 tool_axis) {
    const Machine* m = &machine;
    std::vector<Block> blocks;
    const auto add = [&](std::string name, const ProgramLines& lines) { blocks.push_back({std::move(name), joined(lines)}); };

    ProgramLines safe;
    // The comment text holds a line break followed by what reads as a move. It has to be folded
    // into a space, because G0 Z-9 on a line of its own would be a motion block and no longer part
    // of the comment.
    EXPECT_TRUE(*emit_safe_position(safe, m, "güvenli başlangıç\nG0 Z-9"));
    add("safe position", safe);

    ProgramLines move;
    EXPECT_TRUE(push_move_template_lines(move, m, machine.rapid_line, {12.5f, -3.0f, 0.0f}, 1000.0f));
    add("move template", move);

    // Has to come before the touch block, which takes both words. Where both are empty, only the
    // separating space added below is left.
    const Result<RotaryWords> rotary = tcp_rotary_words(m, "tcp", tool_axis);
    add("rotary words", {rotary->ra + " " + rotary->rb});

    ProgramLines touch_lines;
    // Point number 3 appears in the comments and ends the alarm number 65203; 2 is the zero-based
    // result index. The measuring move goes 2 past the nominal contact: 10 + 2 * 0.6 = 11.2 and 20
    // - 2 * 0.8 = 18.4. The radius correction uses the same direction, +0.6000 and -0.8000 times
    // the stylus radius.
    EXPECT_TRUE(expand_touch_block(touch_lines, probing_params(), m, touch, 3, 2, rotary->ra, rotary->rb));
    add("touch block", touch_lines);

    ProgramLines radius;
    // Direction -1 in X and 0 in Y: the zero component writes no line and the unit factor is left
    // out, so one plain subtraction is expected instead of a product with 1.0000.
    EXPECT_TRUE(write_stylus_radius_compensation(radius, "Probe", m, -1.0f, 0.0f, point_result_vars(m, 0)));
    add("radius correction", radius);

    ProgramLines deviation;
    // The two positions differ only in Z, 12.5 against 30, so Z is the axis reported. Each point
    // has three result variables; with Siemens results starting at R110, the Z of index 1 is 110 +
    // 3 + 2 = R115. The deviation is measured minus nominal, so it is positive when the measured Z
    // lies above 12.5.
    const Result<AxisDeviation> axis =
        write_axis_deviation(deviation, m, {10.0f, 20.0f, 12.5f}, {10.0f, 20.0f, 30.0f}, point_result_vars(m, 1));
    // Appends the returned record to the text, so the names handed to the caller are checked
    // against those in the written lines.
    deviation.push_back(fmt::format("{}|{}|{}|{}", axis->axis, axis->nominal, axis->nominal_var, axis->deviation_var));
    add("axis deviation", deviation);

    ProgramLines tolerance;
    // Upper limit first, then lower. The variable comes from the deviation step above, so that
    // step must have succeeded.
    EXPECT_TRUE(write_tolerance_check(tolerance, m, axis->deviation_var, 0.05f, -0.05f, 3));
    add("tolerance check", tolerance);

    ProgramLines circle;
    // Three points on a circle of radius 10 around the origin. The coordinates do not show up in
    // the expected text, which works on the result variables. Traced with them on Siemens: R152 to
    // R154 are 100 each, R156 to R158 are 10, 0 and -10, and R159 is (100 + 0 + 100) * 2 = 400.
    // The centre is X = (1000 + 0 - 1000) / 400 = 0 and Y = (-1000 + 2000 - 1000) / 400 = 0.
    const std::array<CircleTouch, 3> ring{{{point_result_vars(m, 0), {10.0f, 0.0f, 0.0f}},
                                           {point_result_vars(m, 1), {0.0f, 10.0f, 0.0f}},
                                           {point_result_vars(m, 2), {-10.0f, 0.0f, 0.0f}}}};
    // The expected lines do one operation each, with the fourth scratch variable (R155) holding
    // the intermediate products. Both coordinates share one divisor, which is zero when the three
    // points lie on a line.
    const Result<CircleCentreVars> centre = write_three_point_circle(circle, m, ring, circle_temp, "B1");
    circle.push_back(centre->x + " " + centre->y);
    add("three-point circle", circle);

    const PointVars vars = point_result_vars(m, 2);
    const std::string tool = probe_tool_number("Probe", m);
    // One entry for each small helper. The factor -2 shows operator spacing: Heidenhain puts
    // spaces around operators but keeps the sign on its number. The comment shows character
    // handling: Fanuc gets (OLCUM NOKTASI 3 X), because an inner closing parenthesis would end the
    // comment early.
    ProgramLines words{nc_var(m, 105),
                       nc_assign(m, nc_var(m, 110), nc_var(m, 101) + "-" + nc_var(m, 105) + "*-2"),
                       nc_comment(m, "Ölçüm noktası: 3 (X+)"),
                       park_lines_for_control(machine.control_unit),
                       vars.x + " " + vars.y + " " + vars.z,
                       active_tool_length_var(machine, tool),
                       wcs_register_label(machine.control_unit, "G55"),
                       stylus_radius_variable(machine, tool).value_or("none")};
    add("words", words);
    return blocks;
}

void expect_blocks(const Machine& machine, std::uint64_t circle_temp, Vec3 tool_axis,
                   const std::vector<Block>& expected) {
    const std::vector<Block> written = write_all_blocks(machine, circle_temp, tool_axis);
    // Has to stop here on a mismatch, since the loop uses one index for both lists and would read
    // past the end of a shorter expected list.
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        // Pairs are matched by position, so the name check tells a moved block from one whose text
        // has changed.
        EXPECT_EQ(written[i].name, expected[i].name);
        EXPECT_EQ(written[i].text, expected[i].text);
    }
}

Machine siemens_machine() {
    Machine m;
    m.control_unit = "siemens";
    // The deviation uses R104 and R105, and point results start ten above the base, at R110.
    m.var_base = 100;
    m.safe_pos = Vec3{100.0f, 0.0f, -50.5f};
    m.probe_radius_src = "auto";
    m.rapid_line = "G0 X{X} Y{Y} Z{Z} F{F}";
    m.touch_block = " \n\t\r\n";  // blank: the built-in touch block
    return m;
}

Machine fanuc_machine() {
    Machine m;
    m.control_unit = "fanuc";
    m.var_base = 500;
    // Scratch variables such as #104 and #105 count from here, while point results start directly
    // at var_base, #500.
    m.temp_var_start = 100;
    m.safe_pos = Vec3{100.0f, 0.0f, -50.5f};
    // Shows up in the offset variables: 11000 + 12 gives #11012 for the length and 13000 + 12
    // gives #13012 for the radius.
    m.probe_tool = "12";
    m.probe_radius_src = "auto";
    m.fanuc_offset_type = "C";
    m.fanuc_offset_range = 400;
    m.rapid_line = "G0 X{X} Y{Y} Z{Z} F{F}";
    // Trunnion table: A about X carrying C about Z (turning the other way).
    m.axes = {kinematic_axis("A", {1, 0, 0}, "table", ""), kinematic_axis("C", {0, 0, 1}, "table", "negative")};
    // {RESX}, {RESY} and {RESZ} become _Xt, _Yt and _Zt. The radius correction and the copy into
    // #506 to #508 are added after the last template line, so after the retract; the built-in
    // Siemens block does both before it.
    m.touch_block = "(NOKTA {N})\n"
                    "G0 X{APP_X} Y{APP_Y} Z{APP_Z} {RA} {RB} F{RAPID_F}\n"
                    "G31 X{X} Y{Y} Z{Z} F{PROBE_F}\n"
                    "IF[#5061EQ0]THEN#3000={ALARM}\n"
                    "{RESX}=#5061\n"
                    "{RESY}=#5062\n"
                    "{RESZ}=#5063\n"
                    "G0 X{RET_X} Y{RET_Y} Z{RET_Z}\n";
    return m;
}

Machine heidenhain_machine() {
    Machine m;
    m.control_unit = "heidenhain";
    // Here the point results start twenty above the base, at Q1630.
    m.var_base = 1610;
    m.safe_pos = Vec3{100.0f, 0.0f, -50.5f};
    // Retracts with M140 MB MAX, so the Z of safe_pos does not appear in the output; X and Y still
    // do.
    m.hh_park_m140 = true;
    m.probe_radius_src = "auto";
    // A template of two lines has to give two separate program lines, each with its own
    // placeholders filled.
    m.rapid_line = "L Z{Z} FMAX\nL X{X} Y{Y} F{F}";
    // B in the head (turning the other way), C in the table.
    m.axes = {kinematic_axis("B", {0, 1, 0}, "head", "negative"), kinematic_axis("C", {0, 0, 1}, "table", "")};
    // Uses \r\n and has no line end after the last line. The expected text has plain \n only, so
    // the carriage returns must go and the last line must still be kept.
    m.touch_block = "; Nokta {N}\r\n"
                    "L X{APP_X} Y{APP_Y} Z{APP_Z} {RA} {RB} F{RAPID_F}\r\n"
                    "L X{X} Y{Y} Z{Z} F{PROBE_F}\r\n"
                    "L X{RET_X} Y{RET_Y} Z{RET_Z} FMAX";
    return m;
}

} // namespace

// The expected texts have no variant per locale, so a number written as 12,5 under a locale with a
// decimal comma fails the comparison.
class GoldenBlocks : public UnderLocale {};

// STOPRE before the $AC_MEA check stops block look-ahead, so the result is read after the
// measuring move has finished. Both alarm branches retract Z and cancel the swivel, transformation
// and frame before the alarm is set.
TEST_P(GoldenBlocks, Siemens840D) {
    expect_blocks(siemens_machine(), 152, {0.0f, -0.5f, 0.8660254f}, {
        {"safe position",
         "SUPA G0 Z-50.5 D0  ; güvenli başlangıç G0 Z-9\n"
         "SUPA G0 X100 Y0\n"
         "D1\n"},
        {"move template",
         "G0 X12.5 Y-3 Z0 F1000\n"},
        {"rotary words",  // the built-in touch block has no rotary words
         " \n"},
        {"touch block",
         "G0 X7 Y24 Z-3 F1000\n"
         "STOPRE\n"
         "MEAS=1 G01 X11.2 Y18.4 Z-3 F100\n"
         "STOPRE\n"
         "IF ($AC_MEA[1]==0)\n"
         "  G0 X7 Y24 Z-3\n"
         "  G0 SUPA Z-0 D0\n"
         "  CYCLE800()\n"
         "  TRAFOOF\n"
         "  TRANS\n"
         "  SETAL(65203) ; VELMORANDIX: Nokta 3 - temas algilanmadi\n"
         "  M0\n"
         "  M30\n"
         "ENDIF\n"
         "_Xt=$AA_MW[X]\n"
         "_Yt=$AA_MW[Y]\n"
         "_Zt=$AA_MW[Z]\n"
         "; STYLI RADIUS DUZELTMESI (takim tablosu)\n"
         "_Xt=_Xt+0.6000*$P_TOOLR\n"
         "_Yt=_Yt-0.8000*$P_TOOLR\n"
         "R116=_Xt  ; nokta 3 X\n"
         "R117=_Yt  ; nokta 3 Y\n"
         "R118=_Zt  ; nokta 3 Z\n"
         "G0 X7 Y24 Z10 F1000  ; geri cek\n"
         "STOPRE\n"},
        {"radius correction",
         "; STYLI RADIUS DUZELTMESI (takim tablosu)\n"
         "R110=R110-$P_TOOLR\n"},
        {"axis deviation",
         "R105=12.5\n"
         "R104=R115-R105\n"
         "Z|12.5|R105|R104\n"},
        {"tolerance check",
         "; TOLERANS KONTROLU nokta 3: -0.05 .. 0.05\n"
         "IF (R104<-0.05) OR (R104>0.05)\n"
         "  G0 SUPA Z-0 D0\n"
         "  CYCLE800()\n"
         "  TRAFOOF\n"
         "  TRANS\n"
         "  SETAL(66003) ; VELMORANDIX: Nokta 3 - tolerans disi\n"
         "  M0\n"
         "  M30\n"
         "ENDIF\n"},
        {"three-point circle",
         "R152=R110*R110\n"
         "R155=R111*R111\n"
         "R152=R152+R155\n"
         "R153=R113*R113\n"
         "R155=R114*R114\n"
         "R153=R153+R155\n"
         "R154=R116*R116\n"
         "R155=R117*R117\n"
         "R154=R154+R155\n"
         "R156=R114-R117\n"
         "R157=R117-R111\n"
         "R158=R111-R114\n"
         "R159=R110*R156\n"
         "R155=R113*R157\n"
         "R159=R159+R155\n"
         "R155=R116*R158\n"
         "R159=R159+R155\n"
         "R159=R159*2\n"
         "R160=R152*R156\n"
         "R155=R153*R157\n"
         "R160=R160+R155\n"
         "R155=R154*R158\n"
         "R160=R160+R155\n"
         "R160=R160/R159\n"
         "R161=R116-R113\n"
         "R162=R110-R116\n"
         "R163=R113-R110\n"
         "R164=R152*R161\n"
         "R155=R153*R162\n"
         "R164=R164+R155\n"
         "R155=R154*R163\n"
         "R164=R164+R155\n"
         "R164=R164/R159\n"
         "R160 R164\n"},
        {"words",
         "R105\n"
         "R110=R101-R105*-2\n"
         "; Ölçüm noktası: 3 (X+)\n"
         "G0 SUPA Z0 D0\nD1\n"
         "R116 R117 R118\n"
         "$P_TOOLL[1]\n"
         "G55\n"
         "$P_TOOLR\n"},
    });
}

// Whole numbers in axis and feed words carry a decimal point (Y-3., F1000.), since a Fanuc control
// can read a bare integer as a count of its smallest increment. The tolerance check sets #100 to
// the point number before the IF, so it is already in place when the jump is taken.
TEST_P(GoldenBlocks, Fanuc) {
    // The axis leans 30 degrees towards -Y (sin 30 = 0.5, cos 30 = 0.866). Turning the table by
    // -30 about X brings it upright, hence A-30. with C at zero. Scratch numbers from 106 start
    // just above #105.
    expect_blocks(fanuc_machine(), 106, {0.0f, -0.5f, 0.8660254f}, {
        {"safe position",
         "G53 G0 Z-50.5  (GUVENLI BASLANGIC G0 Z-9)\n"
         "G53 G0 X100. Y0.\n"},
        {"move template",
         "G0 X12.5 Y-3. Z0. F1000.\n"},
        {"rotary words",
         "A-30. C0.\n"},
        {"touch block",
         "(NOKTA 3)\n"
         "G0 X7. Y24. Z-3. A-30. C0. F1000.\n"
         "G31 X11.2 Y18.4 Z-3. F100.\n"
         "IF[#5061EQ0]THEN#3000=65203\n"
         "_Xt=#5061\n"
         "_Yt=#5062\n"
         "_Zt=#5063\n"
         "G0 X7. Y24. Z10.\n"
         "(STYLI RADIUS DUZELTMESI TAKIM TABLOSU)\n"
         "_Xt=_Xt+0.6000*#13012\n"
         "_Yt=_Yt-0.8000*#13012\n"
         "#506=_Xt  ; nokta 3 X\n"
         "#507=_Yt  ; nokta 3 Y\n"
         "#508=_Zt  ; nokta 3 Z\n"},
        {"radius correction",
         "(STYLI RADIUS DUZELTMESI TAKIM TABLOSU)\n"
         "#500=#500-#13012\n"},
        {"axis deviation",
         "#105=12.5\n"
         "#104=#505-#105\n"
         "Z|12.5|#105|#104\n"},
        {"tolerance check",
         "(TOLERANS KONTROLU NOKTA 3 -0.05 .. 0.05)\n"
         "#100=3\n"
         "IF[[#104LT-0.05]OR[#104GT0.05]]GOTO9998\n"},
        {"three-point circle",
         "#106=#500*#500\n"
         "#109=#501*#501\n"
         "#106=#106+#109\n"
         "#107=#503*#503\n"
         "#109=#504*#504\n"
         "#107=#107+#109\n"
         "#108=#506*#506\n"
         "#109=#507*#507\n"
         "#108=#108+#109\n"
         "#110=#504-#507\n"
         "#111=#507-#501\n"
         "#112=#501-#504\n"
         "#113=#500*#110\n"
         "#109=#503*#111\n"
         "#113=#113+#109\n"
         "#109=#506*#112\n"
         "#113=#113+#109\n"
         "#113=#113*2\n"
         "#114=#106*#110\n"
         "#109=#107*#111\n"
         "#114=#114+#109\n"
         "#109=#108*#112\n"
         "#114=#114+#109\n"
         "#114=#114/#113\n"
         "#115=#506-#503\n"
         "#116=#500-#506\n"
         "#117=#503-#500\n"
         "#118=#106*#115\n"
         "#109=#107*#116\n"
         "#118=#118+#109\n"
         "#109=#108*#117\n"
         "#118=#118+#109\n"
         "#118=#118/#113\n"
         "#114 #118\n"},
        {"words",
         "#105\n"
         "#110=#101-#105*-2\n"
         "(OLCUM NOKTASI 3 X)\n"
         "G91 G28 Z0.\nG90\n"
         "#506 #507 #508\n"
         "#11012\n"
         "G55\n"
         "#13012\n"},
    });
}

// Each FN jump makes a single comparison, so the tolerance check takes two lines where the other
// controls join both limits with OR.
TEST_P(GoldenBlocks, Heidenhain) {
    // Tilting the head 30 degrees about Y gives (0.5, 0, 0.866); B turns the other way, so the
    // word is B-30.
    expect_blocks(heidenhain_machine(), 1650, {0.5f, 0.0f, 0.8660254f}, {
        {"safe position",
         "L M140 MB MAX  ; güvenli başlangıç G0 Z-9\n"
         "L X100 Y0 R0 FMAX M91\n"},
        {"move template",
         "L Z0 FMAX\n"
         "L X12.5 Y-3 F1000\n"},
        {"rotary words",
         "B-30 C0\n"},
        {"touch block",
         "; Nokta 3\n"
         "L X7 Y24 Z-3 B-30 C0 F1000\n"
         "L X11.2 Y18.4 Z-3 F100\n"
         "L X7 Y24 Z10 FMAX\n"
         "; STYLI RADIUS DUZELTMESI (takim tablosu)\n"
         "_Xt = _Xt + 0.6000 * Q108\n"
         "_Yt = _Yt - 0.8000 * Q108\n"
         "Q1636=_Xt  ; nokta 3 X\n"
         "Q1637=_Yt  ; nokta 3 Y\n"
         "Q1638=_Zt  ; nokta 3 Z\n"},
        {"radius correction",
         "; STYLI RADIUS DUZELTMESI (takim tablosu)\n"
         "Q1630 = Q1630 - Q108\n"},
        {"axis deviation",
         "Q1615 = 12.5\n"
         "Q1614 = Q1635 - Q1615\n"
         "Z|12.5|Q1615|Q1614\n"},
        {"tolerance check",
         "; TOLERANS KONTROLU nokta 3: -0.05 .. 0.05\n"
         "FN 12: IF +Q1614 LT -0.05 GOTO LBL \"TOLERANS\"\n"
         "FN 11: IF +Q1614 GT +0.05 GOTO LBL \"TOLERANS\"\n"},
        {"three-point circle",
         "Q1650 = Q1630 * Q1630\n"
         "Q1653 = Q1631 * Q1631\n"
         "Q1650 = Q1650 + Q1653\n"
         "Q1651 = Q1633 * Q1633\n"
         "Q1653 = Q1634 * Q1634\n"
         "Q1651 = Q1651 + Q1653\n"
         "Q1652 = Q1636 * Q1636\n"
         "Q1653 = Q1637 * Q1637\n"
         "Q1652 = Q1652 + Q1653\n"
         "Q1654 = Q1634 - Q1637\n"
         "Q1655 = Q1637 - Q1631\n"
         "Q1656 = Q1631 - Q1634\n"
         "Q1657 = Q1630 * Q1654\n"
         "Q1653 = Q1633 * Q1655\n"
         "Q1657 = Q1657 + Q1653\n"
         "Q1653 = Q1636 * Q1656\n"
         "Q1657 = Q1657 + Q1653\n"
         "Q1657 = Q1657 * 2\n"
         "Q1658 = Q1650 * Q1654\n"
         "Q1653 = Q1651 * Q1655\n"
         "Q1658 = Q1658 + Q1653\n"
         "Q1653 = Q1652 * Q1656\n"
         "Q1658 = Q1658 + Q1653\n"
         "Q1658 = Q1658 / Q1657\n"
         "Q1659 = Q1636 - Q1633\n"
         "Q1660 = Q1630 - Q1636\n"
         "Q1661 = Q1633 - Q1630\n"
         "Q1662 = Q1650 * Q1659\n"
         "Q1653 = Q1651 * Q1660\n"
         "Q1662 = Q1662 + Q1653\n"
         "Q1653 = Q1652 * Q1661\n"
         "Q1662 = Q1662 + Q1653\n"
         "Q1662 = Q1662 / Q1657\n"
         "Q1658 Q1662\n"},
        {"words",
         "Q105\n"
         "Q110 = Q101 - Q105 * -2\n"
         "; Ölçüm noktası: 3 (X+)\n"
         "L M140 MB MAX\n"
         "Q1636 Q1637 Q1638\n"
         "Q114\n"
         "PN2\n"
         "Q108\n"},
    });
}

// Runs all three tests once for every entry of test_locale_names, with locale_test_name supplying
// the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Locales, GoldenBlocks, ::testing::ValuesIn(test_locale_names), locale_test_name);
