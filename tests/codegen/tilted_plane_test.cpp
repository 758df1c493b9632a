/*
 * Compares the blocks that enter_tilted_plane and leave_tilted_plane write with the expected
 * program text, without a machine and for Siemens, Fanuc and Heidenhain, in the frame modes
 * cycle800, tcp and trans_rot. sections writes both blocks with one pivot and one pair of angles,
 * and expect_sections compares them as joined text, so the order of retreat, clamp, tilt and park
 * lines counts as much as their words. Smaller tests change a few machine fields to pin single
 * rules. At the end SiemensFrame replays the TRANS and AROT lines to check the frame they build.
 */
#include "codegen/tilted_plane.h"
#include "machine/control_conversion.h"
#include "machine/machine_kinematics.h"
#include "plan/tilt_rotation.h"
#include "tests/codegen/test_records.h"
#include "tests/nc_lang/test_locale.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <charconv>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr Vec3 pivot{10.0f, 20.0f, 5.0f};
// For 20 and 30 degrees the tool axis is (0.5, −0.2962, 0.8138), which yields the 59.358/35.531 on
// Fanuc and the 17.229/31.567 on Heidenhain in the expected texts.
constexpr float angle_a = 20.0f;
constexpr float angle_b = 30.0f;

AppParams params_for(const char* frame_mode) {
    AppParams p = probing_params();
    p.frame_mode = frame_mode;
    return p;
}

// Each entry gets its own line break, so an empty entry shows up as a bare "\n" in the expected
// texts.
std::string joined(const ProgramLines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct Sections {
    std::string enter;
    std::string leave;
};

// Writes the two blocks into separate lists, so neither can lean on lines of the other. The 50
// passed to leave_tilted_plane is the height that appears as Z50. in the Fanuc line restoring the
// tool length. A refusal is recorded as a failure, so this helper suits only cases that must
// succeed.
Sections sections(const char* frame_mode, const Machine* machine) {
    const AppParams p = params_for(frame_mode);
    ProgramLines enter, leave;
    const Result<void> entered = enter_tilted_plane(enter, p, machine, pivot, angle_a, angle_b);
    EXPECT_TRUE(entered) << entered.error();
    const Result<void> left = leave_tilted_plane(leave, p, machine, 50.0f);
    EXPECT_TRUE(left) << left.error();
    return {joined(enter), joined(leave)};
}

void expect_sections(const char* frame_mode, const Machine* machine, const Sections& expected) {
    SCOPED_TRACE(frame_mode);
    const Sections written = sections(frame_mode, machine);
    EXPECT_EQ(written.enter, expected.enter);
    EXPECT_EQ(written.leave, expected.leave);
}

// A Siemens 5-axis machine turning Z, Y', X'' (CYCLE800 mode 27), with clamp commands and a park
// position.
Machine siemens_machine() {
    Machine m = machine_from_template("siemens", "5axis_tt", "AC");
    m.safe_pos = Vec3{0.0f, 0.0f, 500.0f};
    // The blanks around M10 are deliberate input: the expected block has the bare word, so the
    // command must be trimmed.
    m.axis_lock_cmd = " M10 ";
    m.axis_unlock_cmd = "M11";
    m.cycle800_tc = "TC1";
    m.cycle800_mode = "27";
    // The angles stand in the order C, B, A because mode 27 turns about Z first. The frame 20, 30
    // is split to match, giving 11.17, 28.024, 22.796.
    m.cycle800_enter = R"(CYCLE800(1,"{TC}",0,{MODE},{X},{Y},{Z},{C},{B},{A},0,0,0,-1))";
    m.cycle800_exit = R"(CYCLE800(1,"{TC}",0,{MODE},0,0,0,0,0,0,0,0,0,-1))";
    return m;
}

Machine fanuc_machine() {
    Machine m = machine_from_template("fanuc", "5axis_tt", "AC");
    m.safe_pos = Vec3{0.0f, 0.0f, 0.0f};
    // The tool number supplies the H12 in both the TCP line and the line that takes the tool
    // length up again; the tool length test shows what happens when it is empty or not a number.
    m.probe_tool = "12";
    m.axis_lock_cmd = "M10";
    m.axis_unlock_cmd = "M11";
    return m;
}

Machine heidenhain_machine() {
    Machine m = machine_from_template("heidenhain", "5axis_tt", "BC");
    m.safe_pos = Vec3{0.0f, 0.0f, 500.0f};
    m.axis_lock_cmd = "M10";
    m.axis_unlock_cmd = "M11";
    return m;
}

// The section tests run once for each name in test_locale_names against the same expected text, so
// values such as 28.024 must keep their decimal point whatever the parameter is.
class TiltedPlaneSections : public UnderLocale {};

} // namespace

TEST_P(TiltedPlaneSections, WithoutMachine) {
    // With no machine the Siemens forms are written. No tool carrier or order is known, so the
    // carrier is empty, the angles stay 20 and 30 under mode 57, and there are no reference, park
    // or clamp lines.
    expect_sections("cycle800", nullptr,
                    {"; ----- 3+2 eğik düzlem (serbest metin şablon) -----\n"
                     "CYCLE800(1,\"\",0,57,10,20,5,20,30,0,0,0,0,-1)\n"
                     "\n",
                     "; ----- Serbest metin şablonuyla eski düzleme dön -----\n"
                     "CYCLE800(1,\"\",0,57,0,0,0,0,0,0,0,0,0,-1)\n"
                     "\n"});
    expect_sections("tcp", nullptr,
                    {"; ----- Simultane 5 eksen / TCP ac (serbest metin şablon) -----\n"
                     "TRAORI\n"
                     "\n",
                     "; ----- Simultane 5 eksen / TCP kapat (serbest metin şablon) -----\n"
                     "TRAFOOF\n"
                     "\n"});
    expect_sections("trans_rot", nullptr,
                    {"; ----- TRANS/ROT: programlama çerçevesini delik eksenine çevir -----\n"
                     "TRANS X10 Y20 Z5\n"
                     "AROT X20\n"
                     "AROT Y30\n"
                     "\n",
                     "; ----- TRANS/ROT: çerçeveyi eski hâline döndür -----\n"
                     "TRANS X0 Y0 Z0\n"
                     "ROT X0 Y0 Z0\n"
                     "\n"});
    // A mode that is not recognised writes nothing and still succeeds. "CYCLE800" belongs here
    // because the comparison is case-sensitive.
    for (const char* no_frame : {"none", "", "CYCLE800"}) expect_sections(no_frame, nullptr, {"", ""});
}

TEST_P(TiltedPlaneSections, Siemens840D) {
    const Machine m = siemens_machine();
    // The order protects the part and the clamps: Z is retracted before X and Y move, the axes are
    // clamped after the swing, and on the way out they are released before the plane turns back.
    // D0 drops the tool offset for the machine-coordinate moves, so D1 has to follow each group of
    // them.
    expect_sections("cycle800", &m,
                    {"G0 SUPA Z0 D0  ; dondurme oncesi Z referans\n"
                     "D1\n"
                     "SUPA G0 Z500 D0  ; duzlem cevirmeden once guvenli nokta (makine koordinati)\n"
                     "SUPA G0 X0 Y0\n"
                     "D1\n"
                     "; ----- 3+2 eğik düzlem (serbest metin şablon) -----\n"
                     "CYCLE800(1,\"TC1\",0,27,10,20,5,11.17,28.024,22.796,0,0,0,-1)\n"
                     "M10  ; doner eksen kilit\n"
                     "\n",
                     "G0 SUPA Z0 D0  ; dondurme sonrasi Z referans\n"
                     "D1\n"
                     "M11  ; doner eksen kilit ac\n"
                     "; ----- Serbest metin şablonuyla eski düzleme dön -----\n"
                     "CYCLE800(1,\"TC1\",0,27,0,0,0,0,0,0,0,0,0,-1)\n"
                     "SUPA G0 Z500 D0  ; duzlem cevirme sonrasi guvenli nokta (makine koordinati)\n"
                     "SUPA G0 X0 Y0\n"
                     "D1\n"
                     "\n"});
    // Every TCP touch moves the rotary axes: no clamp.
    expect_sections("tcp", &m,
                    {"G0 SUPA Z0 D0  ; dondurme oncesi Z referans\n"
                     "D1\n"
                     "SUPA G0 Z500 D0  ; TCP oncesi guvenli nokta (makine koordinati)\n"
                     "SUPA G0 X0 Y0\n"
                     "D1\n"
                     "; ----- Simultane 5 eksen / TCP ac (serbest metin şablon) -----\n"
                     "TRAORI\n"
                     "\n",
                     "G0 SUPA Z0 D0  ; dondurme sonrasi Z referans\n"
                     "D1\n"
                     "; ----- Simultane 5 eksen / TCP kapat (serbest metin şablon) -----\n"
                     "TRAFOOF\n"
                     "SUPA G0 Z500 D0  ; duzlem cevirme sonrasi guvenli nokta (makine koordinati)\n"
                     "SUPA G0 X0 Y0\n"
                     "D1\n"
                     "\n"});
    // TRANS and AROT change only the coordinate frame and turn no axis, so the reference, park and
    // clamp lines are absent although this machine has them configured.
    expect_sections("trans_rot", &m,
                    {"; ----- TRANS/ROT: programlama çerçevesini delik eksenine çevir -----\n"
                     "TRANS X10 Y20 Z5\n"
                     "AROT X20\n"
                     "AROT Y30\n"
                     "\n",
                     "; ----- TRANS/ROT: çerçeveyi eski hâline döndür -----\n"
                     "TRANS X0 Y0 Z0\n"
                     "ROT X0 Y0 Z0\n"
                     "\n"});
}

TEST_P(TiltedPlaneSections, Fanuc) {
    const Machine m = fanuc_machine();
    // G28 is written in incremental mode, so G90 must follow before the absolute moves. Comments
    // stand in round brackets in plain capitals, which is why "3+2 eğik düzlem (…)" loses its plus
    // sign, its inner brackets and its Turkish letters. The exit has the M11 ahead of G69, as the
    // release must come before any axis turns.
    expect_sections("cycle800", &m,
                    {"G91 G28 Z0.  (DONDURME ONCESI Z REFERANS)\n"
                     "G90\n"
                     "G53 G0 Z0.  (DUZLEM CEVIRMEDEN ONCE GUVENLI NOKTA MAKINE KOORDINATI)\n"
                     "G53 G0 X0. Y0.\n"
                     "(----- 3 2 EGIK DUZLEM SERBEST METIN SABLON -----)\n"
                     "G68.2 X10. Y20. Z5. I59.358 J35.531 K0\n"
                     "G53.1\n"
                     "M10  (DONER EKSEN KILIT)\n"
                     "\n",
                     // On Fanuc the Z reference follows the exit lines; the rotary axes go back to 0.
                     "M11  (DONER EKSEN KILIT AC)\n"
                     "(----- SERBEST METIN SABLONUYLA ESKI DUZLEME DON -----)\n"
                     "G69\n"
                     "G91 G28 Z0.  (DONDURME SONRASI Z REFERANS)\n"
                     "G90\n"
                     "G53 G0 Z0.  (DUZLEM CEVIRME SONRASI GUVENLI NOKTA MAKINE KOORDINATI)\n"
                     "G53 G0 X0. Y0.\n"
                     "G0 A0 C0  (DONER EKSENLER SIFIRA)\n"
                     "\n"});
    // G49 cancels TCP and the tool length compensation, which is taken up again for tool 12 on a
    // rapid to the safe height after the reference return.
    expect_sections("tcp", &m,
                    {"G91 G28 Z0.  (DONDURME ONCESI Z REFERANS)\n"
                     "G90\n"
                     "G53 G0 Z0.  (TCP ONCESI GUVENLI NOKTA MAKINE KOORDINATI)\n"
                     "G53 G0 X0. Y0.\n"
                     "(----- SIMULTANE 5 EKSEN TCP AC SERBEST METIN SABLON -----)\n"
                     "G43.4 H12\n"
                     "\n",
                     "(----- SIMULTANE 5 EKSEN TCP KAPAT SERBEST METIN SABLON -----)\n"
                     "G49\n"
                     "G91 G28 Z0.  (DONDURME SONRASI Z REFERANS)\n"
                     "G90\n"
                     "G53 G0 Z0.  (DUZLEM CEVIRME SONRASI GUVENLI NOKTA MAKINE KOORDINATI)\n"
                     "G53 G0 X0. Y0.\n"
                     "G00 G43 H12 Z50.  (TAKIM BOYU TELAFISI GERI AC)\n"
                     "\n"});
}

TEST_P(TiltedPlaneSections, Heidenhain) {
    // One machine is used for all three comparisons below, and the fields changed between them
    // stay changed. In the first, the angles are also filled into the template's comment line
    // about the older cycle, and the datum shift must appear once, not twice.
    Machine m = heidenhain_machine();
    // The default template places the datum itself.
    expect_sections("cycle800", &m,
                    {"L M140 MB MAX  ; dondurme oncesi Z referans\n"
                     "L Z500 R0 FMAX M91  ; duzlem cevirmeden once guvenli nokta (makine koordinati)\n"
                     "L X0 Y0 R0 FMAX M91\n"
                     "; ----- 3+2 eğik düzlem (serbest metin şablon) -----\n"
                     "CYCL DEF 7.0 DATUM SHIFT\n"
                     "CYCL DEF 7.1 X10\n"
                     "CYCL DEF 7.2 Y20\n"
                     "CYCL DEF 7.3 Z5\n"
                     "; alternatif (eski iTNC 530): CYCL DEF 19.0 WORKING PLANE / CYCL DEF 19.1 A17.229 B31.567 C0\n"
                     "PLANE SPATIAL SPA17.229 SPB31.567 SPC0 TURN FMAX\n"
                     "M10  ; doner eksen kilit\n"
                     "\n",
                     "L M140 MB MAX  ; dondurme sonrasi Z referans\n"
                     "M11  ; doner eksen kilit ac\n"
                     "; ----- Serbest metin şablonuyla eski düzleme dön -----\n"
                     "PLANE RESET TURN FMAX\n"
                     "CYCL DEF 7.0 DATUM SHIFT\n"
                     "CYCL DEF 7.1 X+0\n"
                     "CYCL DEF 7.2 Y+0\n"
                     "CYCL DEF 7.3 Z+0\n"
                     "L Z500 R0 FMAX M91  ; duzlem cevirme sonrasi guvenli nokta (makine koordinati)\n"
                     "L X0 Y0 R0 FMAX M91\n"
                     "\n"});
    // A template without its own datum gets the shift to the pivot in front and its reset after.
    m.cycle800_enter = "PLANE SPATIAL SPA{A} SPB{B} SPC0 TURN FMAX";
    // The first line lacks a positioning word and comes out as PLANE RESET TURN FMAX, with its
    // outer blanks cut. The second already says STAY and must be left as it is.
    m.cycle800_exit = " PLANE RESET FMAX \nPLANE RESET STAY FMAX";
    // Replaces the Z500 M91 park move by a retraction along the tool axis, M140 MB MAX. The X and
    // Y park move is still written in machine coordinates.
    m.hh_park_m140 = true;
    // The shift precedes the tilt because the pivot is given in untilted coordinates, and the exit
    // undoes the two in reverse: PLANE RESET first, then the datum back to zero.
    expect_sections("cycle800", &m,
                    {"L M140 MB MAX  ; dondurme oncesi Z referans\n"
                     "L M140 MB MAX  ; duzlem cevirmeden once guvenli nokta (makine koordinati)\n"
                     "L X0 Y0 R0 FMAX M91\n"
                     "; ----- 3+2 eğik düzlem (serbest metin şablon) -----\n"
                     "CYCL DEF 7.0 DATUM SHIFT\n"
                     "CYCL DEF 7.1 X10\n"
                     "CYCL DEF 7.2 Y20\n"
                     "CYCL DEF 7.3 Z5\n"
                     "PLANE SPATIAL SPA17.229 SPB31.567 SPC0 TURN FMAX\n"
                     "M10  ; doner eksen kilit\n"
                     "\n",
                     "L M140 MB MAX  ; dondurme sonrasi Z referans\n"
                     "M11  ; doner eksen kilit ac\n"
                     "; ----- Serbest metin şablonuyla eski düzleme dön -----\n"
                     "PLANE RESET TURN FMAX\n"
                     "PLANE RESET STAY FMAX\n"
                     "CYCL DEF 7.0 DATUM SHIFT\n"
                     "CYCL DEF 7.1 X+0\n"
                     "CYCL DEF 7.2 Y+0\n"
                     "CYCL DEF 7.3 Z+0\n"
                     "L M140 MB MAX  ; duzlem cevirme sonrasi guvenli nokta (makine koordinati)\n"
                     "L X0 Y0 R0 FMAX M91\n"
                     "\n"});
    // TCP mode adds no datum shift and no clamp, while the M140 park set above still applies to
    // both blocks.
    expect_sections("tcp", &m,
                    {"L M140 MB MAX  ; dondurme oncesi Z referans\n"
                     "L M140 MB MAX  ; TCP oncesi guvenli nokta (makine koordinati)\n"
                     "L X0 Y0 R0 FMAX M91\n"
                     "; ----- Simultane 5 eksen / TCP ac (serbest metin şablon) -----\n"
                     "FUNCTION TCPM F TCP AXIS POS PATHCTRL AXIS\n"
                     "\n",
                     "L M140 MB MAX  ; dondurme sonrasi Z referans\n"
                     "; ----- Simultane 5 eksen / TCP kapat (serbest metin şablon) -----\n"
                     "FUNCTION RESET TCPM\n"
                     "L M140 MB MAX  ; duzlem cevirme sonrasi guvenli nokta (makine koordinati)\n"
                     "L X0 Y0 R0 FMAX M91\n"
                     "\n"});
}

// Without this instantiation the TEST_P bodies would not run at all.
INSTANTIATE_TEST_SUITE_P(Locales, TiltedPlaneSections, testing::ValuesIn(test_locale_names));

// TRANS/ROT lines are Siemens words: on another control nothing is written and the section fails,
// since the points after it would be probed in tilted coordinates with no frame active.
TEST(TiltedPlane, TransRotOnlyOnSiemens) {
    for (const char* control : {"fanuc", "heidenhain"}) {
        SCOPED_TRACE(control);
        const Machine m = machine_for_control(control);
        // The entry already present must survive both refused calls unchanged, which shows that
        // neither entering nor leaving appends anything.
        ProgramLines lines{"kept"};
        const Result<void> entered = enter_tilted_plane(lines, params_for("trans_rot"), &m, pivot, 20.0f, 30.0f);
        ASSERT_FALSE(entered);
        EXPECT_EQ(entered.error(), std::string("TRANS/ROT sadece Siemens'e özeldir — '") + control +
                                       "' için \"+ Yeni Dal\" (5 Eksen) altından 3+2 düzlem modunu seçin.");
        EXPECT_FALSE(leave_tilted_plane(lines, params_for("trans_rot"), &m, 50.0f));
        EXPECT_EQ(lines, ProgramLines{"kept"});
    }
}

TEST(TiltedPlane, RefusesNumbersThatAreNotFiniteAndAppendsNothing) {
    const Machine m = siemens_machine();
    // In cycle800 mode this machine has reference and park lines ahead of the tilt. They must not
    // be left behind when the angle turns out to be NaN, since half a block would move the machine
    // without setting the plane.
    for (const char* mode : {"trans_rot", "cycle800"}) {
        SCOPED_TRACE(mode);
        ProgramLines lines;
        const Result<void> entered = enter_tilted_plane(lines, params_for(mode), &m, pivot, nan_value, 30.0f);
        ASSERT_FALSE(entered);
        // Only the end of the message is compared, as its beginning names the value concerned and
        // may differ between the two modes.
        EXPECT_TRUE(entered.error().ends_with("sonlu bir sayı değil (NaN) — NC kodu yazılamaz.")) << entered.error();
        EXPECT_TRUE(lines.empty());
    }
    // The bad number sits in the park position, which is written after the reference and TRAFOOF
    // lines. Those earlier lines must be withheld as well.
    Machine parked = m;
    parked.safe_pos = Vec3{0.0f, nan_value, 0.0f};
    ProgramLines lines;
    EXPECT_FALSE(leave_tilted_plane(lines, params_for("tcp"), &parked, 50.0f));
    EXPECT_TRUE(lines.empty());
}

TEST(TiltedPlane, ClampLinesAreTrimmedAndBlankOnesLeftOut) {
    Machine m = siemens_machine();
    m.axis_lock_cmd = " \t ";
    m.axis_unlock_cmd = "";
    const Sections written = sections("cycle800", &m);
    // "kilit" is the word in the comments of both clamp lines on Siemens. On Fanuc the comments
    // are in capitals, so this search would find nothing there even if the lines were present.
    EXPECT_EQ(written.enter.find("kilit"), std::string::npos);
    EXPECT_EQ(written.leave.find("kilit"), std::string::npos);
}

TEST(TiltedPlane, ZReferenceLines) {
    Machine m = siemens_machine();
    // The text mixes line endings, blank lines and stray blanks. Leading blanks are kept, trailing
    // ones and the carriage return are cut, blank lines are dropped, and the note goes on the
    // first line alone.
    m.z_ref_cmd = "  G0 SUPA Z0 D0  \r\n\n   \nD1\t\n";
    ProgramLines lines;
    emit_z_reference(lines, &m, "not");
    EXPECT_EQ(lines, (ProgramLines{"  G0 SUPA Z0 D0  ; not", "D1"}));
    lines.clear();
    emit_z_reference(lines, nullptr, "not");
    EXPECT_TRUE(lines.empty());
}

TEST(TiltedPlane, HeidenhainDatumShiftRule) {
    EXPECT_FALSE(heidenhain_needs_datum_shift(nullptr));
    Machine m = machine_for_control("heidenhain");
    struct Case {
        const char* enter;
        bool needs_shift;
    };
    // A shift is needed when the template tilts without placing the pivot. A datum cycle, TRANS
    // DATUM or a pivot placeholder such as {X} means the template does so itself, and a second
    // shift would move the origin twice. A blank template needs none.
    const Case cases[] = {
        {"PLANE SPATIAL SPA{A} SPB{B} SPC0 TURN FMAX", true}, {"CYCL DEF 7.0 DATUM SHIFT\nPLANE SPATIAL", false},
        {"TRANS DATUM AXIS X{X}\nPLANE SPATIAL", false},     {"PLANE SPATIAL SPA{A} X{X}", false},
        {"  \n ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enter);
        m.cycle800_enter = c.enter;
        EXPECT_EQ(heidenhain_needs_datum_shift(&m), c.needs_shift);
    }
    // The same text that needs a shift on Heidenhain must not get these Heidenhain cycles on
    // another control.
    m.control_unit = "siemens";
    m.cycle800_enter = "PLANE SPATIAL SPA{A} SPB{B} SPC0 TURN FMAX";
    EXPECT_FALSE(heidenhain_needs_datum_shift(&m));
}

TEST(TiltedPlane, PlaneResetTurnOnlyOnHeidenhain) {
    for (const char* control : {"siemens", "fanuc"}) {
        Machine m = machine_for_control(control);
        m.cycle800_exit = "PLANE RESET FMAX";
        // The line breaks on both sides make this a match of the whole line, so a TURN added in
        // the middle or any word appended would fail.
        EXPECT_NE(sections("cycle800", &m).leave.find("\nPLANE RESET FMAX\n"), std::string::npos) << control;
    }
}

TEST(TiltedPlane, FanucToolLengthBackOnAfterTcp) {
    struct Case {
        const char* exit;
        const char* probe_tool;
        bool adds_line;
    };
    // The line is added when the exit cancels the length compensation and does not take it up
    // again itself. "G49\nG43 H12" already restores it, TCPOFF does not contain G49, and "T12" or
    // an empty tool gives no number to put after H.
    const Case cases[] = {
        {"G49", "12", true},    {"G49.4", "12", true},   {"G49\nG43 H12", "12", false}, {"G49", "T12", false},
        {"TCPOFF", "12", false}, {"G49", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exit << " / " << c.probe_tool);
        Machine m = fanuc_machine();
        m.tcp_exit = c.exit;
        m.probe_tool = c.probe_tool;
        const std::string leave = sections("tcp", &m).leave;
        EXPECT_EQ(leave.find("G00 G43 H12 Z50.  (TAKIM BOYU TELAFISI GERI AC)") != std::string::npos, c.adds_line);
        // Holds for the G49.4 row too: that exit is not passed through as typed, though the tool
        // length line still follows.
        EXPECT_EQ(leave.find("G49.4"), std::string::npos);
    }
}

TEST(TiltedPlane, FanucRotaryAxesBackToZero) {
    struct Case {
        const char* exit;
        std::vector<RotaryAxis> axes;
        const char* expected;  // the zero line, or empty for none
    };
    // An axis word in the exit means the template positions the axes itself, so no zero line is
    // added, even if it names one axis of two. Words inside a comment do not count, nor does CA1,
    // where the C is followed by a letter. Names are trimmed, and axes with a blank name are
    // skipped.
    const Case cases[] = {
        {"G69", {named_axis("A", ""), named_axis("C", "")}, "G0 A0 C0  (DONER EKSENLER SIFIRA)"},
        {"G69\nG0 C-90.", {named_axis("A", ""), named_axis("C", "")}, ""},
        {"G69 A0", {named_axis("A", ""), named_axis("C", "")}, ""},
        {"G69 (C-90. A0)", {named_axis("A", ""), named_axis("C", "")}, "G0 A0 C0  (DONER EKSENLER SIFIRA)"},
        {"G69 CA1", {named_axis("A", ""), named_axis("C", "")}, "G0 A0 C0  (DONER EKSENLER SIFIRA)"},
        {"G69", {named_axis(" ", ""), named_axis(" B ", "")}, "G0 B0  (DONER EKSENLER SIFIRA)"},
        {"G69", {named_axis("", "")}, ""},
        {"G69", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        Machine m = fanuc_machine();
        m.cycle800_exit = c.exit;
        m.axes = c.axes;
        const std::string leave = sections("cycle800", &m).leave;
        // An empty expected text selects the check for absence. Otherwise the match includes the
        // closing blank line, so the zero move must be the last one in the block, after the
        // retreat and the park moves.
        if (*c.expected) {
            EXPECT_NE(leave.find(std::string("\n") + c.expected + "\n\n"), std::string::npos) << leave;
        } else {
            EXPECT_EQ(leave.find("SIFIRA"), std::string::npos) << leave;
        }
    }
}

// --- The Siemens frame the TRANS/AROT lines make

namespace {

constexpr double radians = std::numbers::pi / 180.0;

// The programmable frame of an 840D after frame statements: world = rotation · p + shift. TRANS and
// ROT replace the whole programmable frame; ATRANS and AROT are added in the current frame; the
// rotations of one block turn in the order Z, Y', X''.
struct SiemensFrame {
    Eigen::Matrix3d rotation = Eigen::Matrix3d::Identity();
    Eigen::Vector3d shift = Eigen::Vector3d::Zero();

    // Interprets one written line. A word is a letter followed by its number, so "AROT X20" gives
    // the command AROT and the value (20, 0, 0); an axis that is not named counts as zero.
    void apply(const std::string& line) {
        std::vector<std::string> words;
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t end = std::min(line.find(' ', at), line.size());
            if (end > at) words.push_back(line.substr(at, end - at));
            at = end + 1;
        }
        // Section comments and the blank line that closes a block carry no frame statement.
        if (words.empty() || line.starts_with(";")) return;
        Eigen::Vector3d value = Eigen::Vector3d::Zero();
        for (std::size_t i = 1; i < words.size(); ++i) {
            double v = 0.0;
            // from_chars ignores the locale and needs a decimal point. The assertion leaves apply
            // early, so a malformed line does not alter the frame.
            ASSERT_EQ(std::from_chars(words[i].data() + 1, words[i].data() + words[i].size(), v).ec, std::errc()) << line;
            // The letter gives the index: X is 0, Y is 1, Z is 2.
            value[words[i][0] - 'X'] = v;
        }
        const std::string& command = words[0];
        // The reset drops rotation and shift together, which is why a ROT after a TRANS loses the
        // shift.
        if (command == "TRANS" || command == "ROT") *this = {};
        if (command == "TRANS" || command == "ATRANS") {
            // The offset is turned by the rotation reached so far, since ATRANS counts in the
            // current frame. After TRANS the rotation is the identity, so the values are taken as
            // they stand.
            shift += rotation * value;
        } else if (command == "ROT" || command == "AROT") {
            // Multiplying on the right turns about the axes of the current frame. AROT X20
            // followed by AROT Y30 therefore gives Rx(20)·Ry(30), whereas X and Y in one block
            // would give Ry(30)·Rx(20).
            rotation = rotation * Eigen::AngleAxisd(value.z() * radians, Eigen::Vector3d::UnitZ()) *
                       Eigen::AngleAxisd(value.y() * radians, Eigen::Vector3d::UnitY()) *
                       Eigen::AngleAxisd(value.x() * radians, Eigen::Vector3d::UnitX());
        } else {
            FAIL() << "not a frame statement: " << line;
        }
    }
};

// Starts from an untouched frame, so the result depends on the given lines alone.
SiemensFrame frame_of(const std::vector<std::string>& lines) {
    SiemensFrame frame;
    for (const std::string& line : lines) frame.apply(line);
    return frame;
}

} // namespace

// The frame the 840D builds from the written lines is exactly Rx(a)·Ry(b) about the pivot: a
// position the program writes in tilted coordinates (as code generation transforms it) lands on the
// model point, and the frame's Z is the tool axis. Leaving restores the untouched frame.
TEST(TiltedPlane, SiemensFrameIsRxThenTurnedRy) {
    std::mt19937 random(14);
    std::uniform_real_distribution<float> coordinate(-200.0f, 200.0f);
    std::uniform_real_distribution<float> angle(-150.0f, 150.0f);
    std::uniform_real_distribution<float> tilt(-85.0f, 85.0f);
    for (int trial = 0; trial < 300; ++trial) {
        const Vec3 frame_pivot{coordinate(random), coordinate(random), coordinate(random)};
        // The angles are rounded to three decimals, as the program prints them. Without this the
        // printed angle would differ from a and b, and the 1e-6 bound on the rotation below could
        // not hold.
        const float a = std::round(angle(random) * 1000.0f) / 1000.0f;
        const float b = std::round(tilt(random) * 1000.0f) / 1000.0f;
        SCOPED_TRACE(testing::Message() << "a=" << a << " b=" << b);
        ProgramLines enter;
        ASSERT_TRUE(enter_tilted_plane(enter, params_for("trans_rot"), nullptr, frame_pivot, a, b));
        const SiemensFrame frame = frame_of(enter);

        const Eigen::Matrix3d expected = Eigen::AngleAxisd(a * radians, Eigen::Vector3d::UnitX()).toRotationMatrix() *
                                         Eigen::AngleAxisd(b * radians, Eigen::Vector3d::UnitY()).toRotationMatrix();
        EXPECT_LT((frame.rotation - expected).norm(), 1e-6);
        for (int k = 0; k < 5; ++k) {
            const Vec3 model{coordinate(random), coordinate(random), coordinate(random)};
            // Takes the model point into tilted coordinates the way code generation does. Applying
            // the replayed frame must undo this, which ties the written lines to the transformed
            // positions.
            const Vec3 tilted = tilt_transform_for_control(ControlKind::Siemens, model, frame_pivot, a, b);
            const Eigen::Vector3d landed = frame.rotation * Eigen::Vector3d(tilted.x, tilted.y, tilted.z) + frame.shift;
            // The pivot is written with three decimals.
            EXPECT_LT((landed - Eigen::Vector3d(model.x, model.y, model.z)).norm(), 2e-3);
        }
        ProgramLines leave;
        ASSERT_TRUE(leave_tilted_plane(leave, params_for("trans_rot"), nullptr, 50.0f));
        // Leaving is replayed on top of the entered frame; on its own it would start from the
        // identity and prove nothing.
        ProgramLines both = enter;
        both.insert(both.end(), leave.begin(), leave.end());
        const SiemensFrame reset = frame_of(both);
        // A tolerance of zero is possible because TRANS and ROT start from a fresh frame and the
        // angles are zero, so no rounding remains from the tilt.
        EXPECT_TRUE(reset.rotation.isIdentity(0.0));
        EXPECT_TRUE(reset.shift.isZero(0.0));
    }
    // The model of the control tells the difference: one ROT block after TRANS loses the shift and
    // turns Z, Y', X''.
    const SiemensFrame one_block = frame_of({"TRANS X10 Y20 Z5", "ROT X20 Y30 Z0"});
    EXPECT_TRUE(one_block.shift.isZero(0.0));
    const Eigen::Matrix3d rx_ry = Eigen::AngleAxisd(20 * radians, Eigen::Vector3d::UnitX()).toRotationMatrix() *
                                  Eigen::AngleAxisd(30 * radians, Eigen::Vector3d::UnitY()).toRotationMatrix();
    // The two products differ by about 0.25 in norm for 20 and 30 degrees, so the bound is passed
    // with a wide margin. A model that ignored the turning order would give 0 here, and the test
    // above would then say little about the written lines.
    EXPECT_GT((one_block.rotation - rx_ry).norm(), 0.05);
}
