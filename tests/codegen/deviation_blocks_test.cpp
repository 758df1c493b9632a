/*
 * Pins the exact NC text written for probe results: the stylus radius correction, the deviation of
 * a measured point from its nominal, and the tolerance check that stops the program. The writers
 * append to a caller's line list, so a case either starts with an empty list or expects the
 * accumulated text. A refused call returns an error and leaves the list as it was. The deviation
 * writer also returns the names of the variables it used, and the last case runs its lines in a
 * simulator to check the sign of the result rather than the wording.
 */
#include "codegen/deviation_blocks.h"

#include "nc_lang/nc_words.h"
#include "tests/codegen/nc_simulator.h"
#include "tests/codegen/test_records.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Leaves the variable numbering at the defaults of Machine; cases that depend on it set var_base
// and temp_var_start themselves.
Machine machine_for(const char* control, const char* radius_source) {
    Machine m;
    m.control_unit = control;
    m.probe_radius_src = radius_source;
    return m;
}

// The writers copy these names into the output unchanged, so the expected lines below spell them
// out.
const PointVars siemens_locals{"_Xt", "_Yt", "_Zt"};

} // namespace

TEST(StylusRadiusCorrection, CorrectsXAndYAlongTheProbingDirection) {
    struct Case {
        const char* name;
        float dx, dy;
        ProgramLines expected;
    };
    // The factor is the direction component to four decimals, and it is dropped when it is close
    // enough to one: 0.99995 and 1.00009 give the bare radius, 0.9998 keeps its factor. A
    // component smaller than 0.00005 in size gets no line. Z is not corrected here, so a probing
    // direction along Z yields nothing, not even the heading comment.
    const Case cases[] = {
        {"along +X", 1.0f, 0.0f, {"; STYLI RADIUS DUZELTMESI (takim tablosu)", "_Xt=_Xt+$P_TOOLR"}},
        {"diagonal", -0.70711f, 0.70711f,
         {"; STYLI RADIUS DUZELTMESI (takim tablosu)", "_Xt=_Xt-0.7071*$P_TOOLR", "_Yt=_Yt+0.7071*$P_TOOLR"}},
        {"along -Z", 0.0f, 0.0f, {}},
        {"tiny Y skipped", 0.5f, 0.00004f, {"; STYLI RADIUS DUZELTMESI (takim tablosu)", "_Xt=_Xt+0.5000*$P_TOOLR"}},
        {"tiny negative Y skipped", 0.5f, -0.0000499f, {"; STYLI RADIUS DUZELTMESI (takim tablosu)", "_Xt=_Xt+0.5000*$P_TOOLR"}},
        {"almost one", 0.99995f, -1.00009f,
         {"; STYLI RADIUS DUZELTMESI (takim tablosu)", "_Xt=_Xt+$P_TOOLR", "_Yt=_Yt-$P_TOOLR"}},
        {"not quite one", 0.9998f, 0.0f, {"; STYLI RADIUS DUZELTMESI (takim tablosu)", "_Xt=_Xt+0.9998*$P_TOOLR"}},
        {"signed zero and the boundary", -0.0f, 0.00005f,  // the f32 0.00005 is not below itself
         {"; STYLI RADIUS DUZELTMESI (takim tablosu)", "_Yt=_Yt+0.0000*$P_TOOLR"}},
    };
    const Machine siemens = machine_for("siemens", "auto");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramLines lines;
        ASSERT_TRUE(write_stylus_radius_compensation(lines, "Probe", &siemens, c.dx, c.dy, siemens_locals));
        EXPECT_EQ(lines, c.expected);
    }
}

TEST(StylusRadiusCorrection, HeidenhainSpacingAndMissingVariables) {
    const Machine heidenhain = machine_for("heidenhain", "auto");
    ProgramLines lines;
    // The Heidenhain form puts spaces around the operators and takes the radius from Q108. The
    // zero Y component leaves Q111 untouched.
    ASSERT_TRUE(write_stylus_radius_compensation(lines, "1", &heidenhain, 0.70711f, 0.0f, {"Q110", "Q111", "Q112"}));
    EXPECT_EQ(lines, (ProgramLines{"; STYLI RADIUS DUZELTMESI (takim tablosu)", "Q110 = Q110 + 0.7071 * Q108"}));

    // A source other than the known words is used as the radius expression itself, with {TOOL}
    // replaced by the tool. The quotes around the tool name are stripped first, so "7" in quotes
    // becomes the index in $TC_DP6[7,1].
    const Machine custom = machine_for("siemens", "$TC_DP6[{TOOL},1]");
    lines.clear();
    ASSERT_TRUE(write_stylus_radius_compensation(lines, "\"7\"", &custom, 0.0f, -1.0f, siemens_locals));
    EXPECT_EQ(lines, (ProgramLines{"; STYLI RADIUS DUZELTMESI (takim tablosu)", "_Yt=_Yt-$TC_DP6[7,1]"}));

    // No variable: nothing at all, not even the comment.
    lines.clear();
    // Three ways to end up without a radius variable: the correction is switched off, a Fanuc tool
    // is given by name instead of number, or there is no machine. Each succeeds and writes
    // nothing, so the shared list must still be empty after all three.
    const Machine off = machine_for("siemens", "kapalı");
    const Machine fanuc_by_name = machine_for("fanuc", "auto");
    ASSERT_TRUE(write_stylus_radius_compensation(lines, "Probe", &off, 1.0f, 0.0f, siemens_locals));
    ASSERT_TRUE(write_stylus_radius_compensation(lines, "PROBE", &fanuc_by_name, 1.0f, 0.0f, siemens_locals));
    ASSERT_TRUE(write_stylus_radius_compensation(lines, "Probe", nullptr, 1.0f, 0.0f, siemens_locals));
    EXPECT_TRUE(lines.empty());

    // A NaN component is an error rather than a skipped axis, and it is found before the heading
    // comment is appended.
    const Result<void> broken = write_stylus_radius_compensation(lines, "Probe", &heidenhain, nan_value, 0.0f, siemens_locals);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(), "dokunma yönü X sonlu bir sayı değil (NaN) — NC kodu yazılamaz.");
    EXPECT_TRUE(lines.empty());
}

TEST(AxisDeviation, PicksTheDominantProbingAxis) {
    struct Case {
        const char* name;
        Vec3 nominal, approach;
        const char* axis;
        const char* nominal_text;
        const char* deviation_line;
    };
    // The axis is the one with the largest distance between nominal and approach. For equal
    // distances X goes before Y and Y before Z: from (5, -7.25, 0) to (5, -6.25, -1) both Y and Z
    // differ by 1, and Y is taken. Identical points and a non-finite approach fall back to Z.
    // Nominals are rounded to three decimals without a negative zero, so -0.0004 is written as 0.
    const Case cases[] = {
        {"along -Z", {1, 2, 12.5f}, {1, 2, 30}, "Z", "12.5", "R104=_Zt-R105"},
        {"same points", {1, 2, 3}, {1, 2, 3}, "Z", "3", "R104=_Zt-R105"},
        {"tie of X and Y", {0, 0, 0}, {-0.6f, 0.6f, -0.1f}, "X", "0", "R104=_Xt-R105"},
        {"tie of Y and Z", {5, -7.25f, 0}, {5, -6.25f, -1}, "Y", "-7.25", "R104=_Yt-R105"},
        {"along +X", {-0.0004f, 1, 1}, {-20, 1, 1}, "X", "0", "R104=_Xt-R105"},
        {"non-finite approach", {1, 2, 3}, {nan_value, 0, 0}, "Z", "3", "R104=_Zt-R105"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramLines lines;
        // A null machine selects the Siemens form here, with R105 for the nominal and R104 for the
        // deviation. The radius correction differs: it writes nothing for a null machine.
        const Result<AxisDeviation> d = write_axis_deviation(lines, nullptr, c.nominal, c.approach, siemens_locals);
        ASSERT_TRUE(d);
        EXPECT_EQ(*d, (AxisDeviation{c.axis, c.nominal_text, "R105", "R104"}));
        EXPECT_EQ(lines, (ProgramLines{std::string("R105=") + c.nominal_text, c.deviation_line}));
    }
}

TEST(AxisDeviation, WorkingVariablesFollowTheControl) {
    // Fanuc counts from temp_var_start, while Heidenhain and Siemens count from var_base. The
    // deviation sits at the start plus 4 and the nominal at plus 5, so 500 gives #504 and #505.
    // The other number is set to a different value on Fanuc and Siemens to show that it is
    // ignored.
    Machine fanuc = machine_for("fanuc", "auto");
    fanuc.var_base = 900;
    fanuc.temp_var_start = 500;
    Machine heidenhain = machine_for("heidenhain", "auto");
    heidenhain.var_base = 1610;
    Machine siemens = machine_for("siemens", "auto");
    siemens.var_base = 200;
    siemens.temp_var_start = 500;
    const PointVars vars{"V1", "V2", "V3"};
    ProgramLines lines;
    EXPECT_EQ(write_axis_deviation(lines, &fanuc, {0, 0, 0}, {0, 0, 1}, vars)->nominal_var, "#505");
    EXPECT_EQ(write_axis_deviation(lines, &heidenhain, {0, 0, 0}, {0, 0, 1}, vars)->deviation_var, "Q1614");
    EXPECT_EQ(write_axis_deviation(lines, &siemens, {0, 0, 0}, {0, 0, 1}, vars)->nominal_var, "R205");
    // The nominal is assigned before the line that subtracts it; swapped, the deviation would use
    // whatever the variable held earlier.
    EXPECT_EQ(lines, (ProgramLines{"#505=0", "#504=V3-#505", "Q1615 = 0", "Q1614 = V3 - Q1615", "R205=0", "R204=V3-R205"}));

    lines.clear();
    // Unlike a non-finite approach, a non-finite nominal is refused, because its value has to be
    // written into the program.
    const Result<AxisDeviation> broken = write_axis_deviation(lines, nullptr, {0, 0, nan_value}, {0, 0, 1}, vars);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(), "nominal nokta Z sonlu bir sayı değil (NaN) — NC kodu yazılamaz.");
    EXPECT_TRUE(lines.empty());
}

TEST(ToleranceCheck, LimitsAreSignedOnHeidenhainAndOrdered) {
    const Machine heidenhain = machine_for("heidenhain", "auto");
    ProgramLines lines;
    // Heidenhain limits carry an explicit sign, so zero becomes +0. The two jumps share one label,
    // which leaves the stop sequence to be written elsewhere.
    ASSERT_TRUE(write_tolerance_check(lines, &heidenhain, "Q1614", 0.0f, 0.1f, 12));
    EXPECT_EQ(lines, (ProgramLines{"; TOLERANS KONTROLU nokta 12: 0 .. 0.1",
                                   "FN 12: IF +Q1614 LT +0 GOTO LBL \"TOLERANS\"",
                                   "FN 11: IF +Q1614 GT +0.1 GOTO LBL \"TOLERANS\""}));

    lines.clear();
    // The limits arrive in the wrong order and are sorted before writing; -0.0004 rounds to 0 and
    // becomes the upper one. The Siemens form holds the whole stop sequence inside the IF, with
    // M30 after M0 so that a start after the stop ends the program.
    ASSERT_TRUE(write_tolerance_check(lines, nullptr, "R104", -0.0004f, -0.2f, 5));
    EXPECT_EQ(lines, (ProgramLines{"; TOLERANS KONTROLU nokta 5: -0.2 .. 0",
                                   "IF (R104<-0.2) OR (R104>0)",
                                   "  G0 SUPA Z-0 D0",
                                   "  CYCLE800()",
                                   "  TRAFOOF",
                                   "  TRANS",
                                   "  SETAL(66005) ; VELMORANDIX: Nokta 5 - tolerans disi",
                                   "  M0",
                                   "  M30",
                                   "ENDIF"}));

    lines.clear();
    // The error names the point as well as the limit, so the user can find the bad value in the
    // plan.
    const Result<void> broken = write_tolerance_check(lines, nullptr, "R104", -0.05f, nan_value, 3);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(), "Nokta 3: tolerans üst sınırı sonlu bir sayı değil (NaN) — NC kodu yazılamaz.");
    EXPECT_TRUE(lines.empty());
}

TEST(OutputKey, FindsThePointTheKeyNames) {
    std::vector<ProbePoint> points(3);
    // Two points share id 17 to show that the first match wins. The result is a position in the
    // list, not an id.
    points[0].id = 4;
    points[1].id = 17;
    points[2].id = 17;
    struct Case {
        const char* key;
        std::optional<std::size_t> index;
    };
    // The prefix is case-sensitive and the rest must be a whole number: a plus sign and leading
    // zeros are accepted, but a minus sign, a space or trailing text is not. The twenty-digit
    // number exceeds 64 bits and finds nothing instead of wrapping to some other id.
    const Case cases[] = {
        {"Point#17", 1},  {"Point#+17", 1}, {"Point#017", 1}, {"Point#4", 0},      {"Point#", std::nullopt},
        {"Point#-1", std::nullopt},        {"point#17", std::nullopt},          {"Point#1x", std::nullopt},
        {"Point#5", std::nullopt},          {"Point# 17", std::nullopt},         {"Point#99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(point_index_for_output_key(points, c.key), c.index);
    }
}

// Points all round a spherical seat (normals pointing up and in towards the seat's centre, probed
// from whichever side), the seat cut 0.1 mm too large: every point reads −0.1 along its outward
// normal on every control, whatever axis its approach is dominant on. The stand-in for the control
// runs the written arithmetic.
TEST(NormalDeviation, OneOutwardSignForEveryPointOfASeatOnEveryControl) {
    const Vec3 centre{0, 0, 40};
    for (const char* control : {"fanuc", "heidenhain", "siemens"}) {
        SCOPED_TRACE(control);
        Machine m = machine_for(control, "");
        // Both starts are 100, so the working variables stay clear of 201 to 203, which hold the
        // measured point, whichever start the control uses.
        m.temp_var_start = 100;
        m.var_base = 100;
        const PointVars measured{nc_var(&m, 201), nc_var(&m, 202), nc_var(&m, 203)};
        // The directions include a tie between X and Z and one just beside it, where the dominant
        // axis could switch and take the sign with it.
        for (const Vec3 towards : {Vec3{1, 0, -1}, Vec3{-1, 0, -1}, Vec3{0, 1, -1}, Vec3{0, -1, -2}, Vec3{2, 1, -1},
                                   Vec3{1, 0, -1.0001f}}) {
            const Vec3 inward = normalized_or_zero(towards);  // from the centre to the seat's face
            const Vec3 point = centre + inward * 25.0f;
            const Vec3 normal = inward * -1.0f;  // out of the material, back to the centre
            // The same point is approached along its normal and straight from above. The second
            // approach is dominant in Z for every direction, yet must give the same reading.
            for (const Vec3 approach : {point + normal * 5.0f, point + Vec3{0, 0, 5}}) {
                ProgramLines lines;
                const Result<AxisDeviation> d = write_axis_deviation(lines, &m, point, approach, measured, normal);
                ASSERT_TRUE(d) << d.error();
                const Vec3 touched = point - normal * 0.1f;  // 0.1 mm into the material: the seat too large
                nc_simulator::Simulator nc(control == std::string("fanuc")        ? nc_simulator::Dialect::Fanuc
                                           : control == std::string("heidenhain") ? nc_simulator::Dialect::Heidenhain
                                                                                   : nc_simulator::Dialect::Siemens);
                // Sets the variables as a finished touch would have left them, since the written
                // lines only do the arithmetic.
                nc.set(measured.x, touched.x);
                nc.set(measured.y, touched.y);
                nc.set(measured.z, touched.z);
                std::string text;
                for (const std::string& line : lines) text += line + "\n";
                nc.run(text);
                // Rounding moves each nominal by at most 0.0005, which adds up to less than 0.0009
                // along a unit normal, so 0.002 leaves room for the rounding without hiding a
                // wrong sign.
                EXPECT_NEAR(nc.get(d->deviation_var), -0.1, 2e-3) << text;  // nominals written to 0.001
            }
        }
    }
}
