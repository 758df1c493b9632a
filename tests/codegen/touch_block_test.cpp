/*
 * Feeds fixed touches to the touch-block writer and compares the NC lines it appends with literal
 * text, so line order and number format are pinned too. A touch goes in as three positions; the
 * measuring target, the radius correction and the result registers are derived from them and from
 * the point's number and index. The text helpers are tested alone, and the last test checks aimed
 * touches by their geometry.
 */
#include "codegen/touch_block.h"

#include "tests/codegen/test_records.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Every other Machine field keeps its default. With "auto" the expected correction reads $P_TOOLR,
// and an empty template must fall back to the built-in form.
Machine siemens_with_template(const char* touch_template) {
    Machine m;
    m.touch_block = touch_template;
    m.probe_radius_src = "auto";
    return m;
}

// The order is surface, approach, retract: the touch comes down from Z10 onto Z0 and backs off to
// Z12.
constexpr TouchPositions down{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 12.0f}};

} // namespace

TEST(TouchBlock, WithoutAMachineWritesTheBuiltInFormWithoutRadiusCorrection) {
    ProgramLines lines{"before"};
    // Number 7 and zero-based index 6 go to different places: the alarm is 65200 + 7 = 65207, the
    // first result register 110 + 3 × 6 = R128. A1 and B2 do not appear in this form.
    ASSERT_TRUE(expand_touch_block(lines, probing_params(), nullptr, down, 7, 6, "A1", "B2"));
    // The measuring move aims 2 mm past the surface, from Z0 to Z-2. The STOPRE after it holds
    // back the control's look-ahead, so that $AC_MEA is not evaluated before the move has ended.
    const ProgramLines expected{
        "before",
        "G0 X0 Y0 Z10 F1000",
        "STOPRE",
        "MEAS=1 G01 X0 Y0 Z-2 F100",
        "STOPRE",
        "IF ($AC_MEA[1]==0)",
        "  G0 X0 Y0 Z10",
        "  G0 SUPA Z-0 D0",
        "  CYCLE800()",
        "  TRAFOOF",
        "  TRANS",
        "  SETAL(65207) ; VELMORANDIX: Nokta 7 - temas algilanmadi",
        "  M0",
        "  M30",
        "ENDIF",
        "_Xt=$AA_MW[X]",
        "_Yt=$AA_MW[Y]",
        "_Zt=$AA_MW[Z]",
        "R128=_Xt  ; nokta 7 X",
        "R129=_Yt  ; nokta 7 Y",
        "R130=_Zt  ; nokta 7 Z",
        "G0 X0 Y0 Z12 F1000  ; geri cek",
        "STOPRE",
    };
    EXPECT_EQ(lines, expected);
}

TEST(TouchBlock, SurfaceOnTheApproachPointProbesTheSurfaceItselfAndCorrectsNothing) {
    const Machine m = siemens_with_template("");
    const TouchPositions same{{5.0f, 5.0f, 5.0f}, {5.0f, 5.0f, 5.0f}, {5.0f, 5.0f, 9.0f}};
    ProgramLines lines;
    ASSERT_TRUE(expand_touch_block(lines, probing_params(), &m, same, 1, 0, "", ""));
    EXPECT_EQ(lines[2], "MEAS=1 G01 X5 Y5 Z5 F100");
    // Index 17 follows directly on the _Xt, _Yt and _Zt readings at 14 to 16; a correction line
    // would push it down.
    EXPECT_EQ(lines[17], "R110=_Xt  ; nokta 1 X");
    EXPECT_EQ(probing_direction(same), Vec3{});
    EXPECT_EQ(probing_direction({{0, 0, 0}, {nan_value, 0, 0}, {}}), Vec3{});
}

TEST(TouchBlock, TemplateIsFilledOnceAndFollowedByCorrectionAndResults) {
    Machine m = siemens_with_template(
        "N{N} {PROBE_ON}\n"
        "\n"
        "{PROBE_CMD} X{X} Y{Y} Z{Z} F{PROBE_F} {RA} {RB}\n"
        "IF ($AC_MEA==0) SETAL({ALARM})\n"
        "IF ($AC_MEA[2]==0) OR ($AC_MEAS_VALID==0) GOTOF END\n"
        "{RESX}=$AA_MW[X] {F} {TLEN}\n"
        "G0 Z{RET_Z} F{RAPID_F} ; {APP_X} {APP_Y} {APP_Z} {RET_X} {RET_Y} {PROBE_OFF}\n"
        "IF $AC_MEA");
    m.probe_on_cmd = "M43 {X}";  // a value is never filled again
    m.probe_off_cmd = "M44";
    ProgramLines lines;
    // Travel is along -X, so the target is 10 - 2 = 8. At contact the ball's centre is one radius
    // on the +X side of the face, hence _Xt-$P_TOOLR and nothing for Y or Z.
    const TouchPositions side{{10.0f, 0.0f, -5.0f}, {20.0f, 0.0f, -5.0f}, {20.0f, 0.0f, 30.0f}};
    ASSERT_TRUE(expand_touch_block(lines, probing_params(), &m, side, 2, 1, "A10", "B-5"));
    const ProgramLines expected{
        "N2 M43 {X}",
        "",
        "MEAS=1 G01 X8 Y0 Z-5 F100 A10 B-5",
        "IF ($AC_MEA[1]==0) SETAL(65202)",
        "IF ($AC_MEA[2]==0) OR ($AC_MEAS_VALID==0) GOTOF END",
        "_Xt=$AA_MW[X] {F} {TLEN}",
        "G0 Z30 F1000 ; 20 0 -5 20 0 M44",
        "IF $AC_MEA[1]",
        "; STYLI RADIUS DUZELTMESI (takim tablosu)",
        "_Xt=_Xt-$P_TOOLR",
        "R113=_Xt  ; nokta 2 X",
        "R114=_Yt  ; nokta 2 Y",
        "R115=_Zt  ; nokta 2 Z",
    };
    EXPECT_EQ(lines, expected);
}

TEST(TouchBlock, RefusesNonFiniteNumbersNamingThePointAndAppendsNothing) {
    struct Case {
        const char* name;
        TouchPositions touch;
        float rapid_f;
        const char* message;
    };
    const Case cases[] = {
        {"approach", {{0, 0, 0}, {0, 0, nan_value}, {0, 0, 12}}, 1000.0f,
         "Nokta 4: yaklaşma noktası Z sonlu bir sayı değil (NaN) — NC kodu yazılamaz."},
        {"surface", {{nan_value, 0, 0}, {0, 0, 10}, {0, 0, 12}}, 1000.0f,
         "Nokta 4: dokunma hedefi X sonlu bir sayı değil (NaN) — NC kodu yazılamaz."},
        {"retract", {{0, 0, 0}, {0, 0, 10}, {0, std::numeric_limits<float>::infinity(), 12}}, 1000.0f,
         "Nokta 4: geri çekme noktası Y sonlu bir sayı değil (inf) — NC kodu yazılamaz."},
        {"feed", down, nan_value, "Nokta 4: hızlı ilerleme sonlu bir sayı değil (NaN) — NC kodu yazılamaz."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppParams p = probing_params();
        p.rapid_f = c.rapid_f;
        ProgramLines lines;
        const Result<void> written = expand_touch_block(lines, p, nullptr, c.touch, 4, 3, "", "");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), c.message);
        // A bad retract position is needed only near the end of the block; the lines before it
        // must not be left behind.
        EXPECT_TRUE(lines.empty());
    }
}

TEST(MeasureStatus, OnlyALoneStatusVariableGetsItsIndex) {
    EXPECT_EQ(index_measure_status("IF ($AC_MEA==0)"), "IF ($AC_MEA[1]==0)");
    EXPECT_EQ(index_measure_status("IF ($AC_MEA[1]==0)"), "IF ($AC_MEA[1]==0)");
    EXPECT_EQ(index_measure_status("$AC_MEA[2] $AC_MEA"), "$AC_MEA[2] $AC_MEA[1]");
    // Both names merely begin with $AC_MEA; a letter or digit right after it makes another
    // variable, which stays untouched.
    EXPECT_EQ(index_measure_status("$AC_MEAS_VALID $AC_MEA1"), "$AC_MEAS_VALID $AC_MEA1");
    EXPECT_EQ(index_measure_status("$AC_MEA$AC_MEA"), "$AC_MEA[1]$AC_MEA[1]");
    EXPECT_EQ(index_measure_status(""), "");
}

TEST(HeidenhainTouchLines, RewritesOldCycleWordingAndTheToolLengthSubtraction) {
    // The CR goes with the LF, and the final newline adds no empty line. SET UP becomes ABST+ in
    // the TCH PROBE line but not in the comment line. A doubled Q114 subtraction is cut to one;
    // the line with a single one keeps even its comment.
    const std::vector<std::string> lines = normalize_heidenhain_touch_lines(
        "TCH PROBE 4.3 MEASURING IN 3D SET UP 2\r\n"
        "; SET UP 5 MEASURING IN 3D\n"
        "Q1602 = Q1602 - Q114 - Q114 ; olculen Z - aktif takim boyu\n"
        "Q5 = Q1602-Q114 ; olculen Z - aktif takim boyu\n");
    const std::vector<std::string> expected{
        "TCH PROBE 4.3 MEASURING IN 3-D ABST+2",
        "; SET UP 5 MEASURING IN 3-D",
        "Q1602 = Q1602 - Q114 ; olculen Z (styli ucu)",
        "Q5 = Q1602-Q114 ; olculen Z - aktif takim boyu",
    };
    EXPECT_EQ(lines, expected);
}

// The tool length reaches the ball's lowest point, so the ball's centre stands one radius above the
// programmed tip. For every face the touch aims at, the centre at contact must stand on the point's
// normal one radius off the face, and the tip read at contact, corrected, must give back the point.
TEST(AimedTouch, EveryAimedFaceIsMetAtThePointAndReadBackAsThePoint) {
    struct Case {
        const char* face;
        Vec3 normal;
        bool bends_in_z;
    };
    const float s = 0.70710678f;
    const Case cases[] = {
        {"slope facing up", {s, 0.0f, s}, false},
        {"slope facing down", {-s, 0.0f, -s}, false},
        {"ceiling of an undercut", {0.0f, 0.0f, -1.0f}, false},
        {"shaft at its equator", {0.0f, -1.0f, 0.0f}, true},
        {"top face", {0.0f, 0.0f, 1.0f}, false},
    };
    const float r = 2.5f;
    const Vec3 point{10.0f, -4.0f, 7.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        ProbePoint p;
        p.hole_ring = false;
        p.pos = Vec3Xyz{point.x, point.y, point.z};
        p.normal = Vec3Xyz{c.normal.x, c.normal.y, c.normal.z};
        const TouchPositions given{point, point + c.normal * 10.0f, point + c.normal * 12.0f};
        // For the ceiling at Z7 the centre has to stop at 7 - 2.5 = 4.5 and the tip at 2, so the
        // correction is 5 mm, two radii. On the top face they stand at 9.5 and 7, and nothing is
        // left to correct.
        const TouchPositions touch = aimed_at_face(given, p, r, c.bends_in_z);
        const Vec3 centre = touch.surface + Vec3{0.0f, 0.0f, r};
        EXPECT_NEAR(length(centre - (point + c.normal * r)), 0.0f, 1e-5f);
        EXPECT_NEAR(length(touch.surface + contact_correction(touch) * r - point), 0.0f, 1e-5f);
        EXPECT_NEAR(length(normalized_or_zero(touch.surface - touch.approach) + c.normal), 0.0f, 1e-5f);
    }
}
