/*
 * Checks how a tilt frame R = Rx(a)·Ry(b) becomes the angles that a control expects and how these
 * are filled into a template text. frame builds an input with a zero pivot, expand fills the text
 * and reports a refusal as a test failure, and about rebuilds rotations with Eigen so that angles
 * can be multiplied back to the frame. Worked examples, singular frames and a grid of angles cover
 * the numbers, and the other tests cover mode numbers, number format, line cutting and the refusal
 * of NaN.
 */
#include "codegen/tilt_template.h"
#include "tests/codegen/test_records.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double radians = std::numbers::pi / 180.0;

// The axis is 0 for X, 1 for Y and 2 for Z, the numbering of a RotationOrder, so an entry of an
// order can be passed straight in.
Eigen::Matrix3d about(int axis, double deg) {
    return Eigen::AngleAxisd(deg * radians, Eigen::Vector3d::Unit(axis)).toRotationMatrix();
}

// A refusal is recorded as a failure and gives an empty list, so the caller's comparison still
// runs. Tests that expect a refusal call expand_tilt_template directly.
std::vector<std::string> expand(std::string_view text, TiltTemplateInput input) {
    const Result<std::vector<std::string>> lines = expand_tilt_template(text, input);
    EXPECT_TRUE(lines) << lines.error();
    return lines ? *lines : std::vector<std::string>{};
}

TiltTemplateInput frame(ControlKind control, float a, float b, std::string_view order = "") {
    return {.tool_carrier = "", .rotation_order = order, .pivot = {}, .a_deg = a, .b_deg = b, .control = control,
            .tool = ""};
}

} // namespace

TEST(Cycle800Mode, ReadsTheSixRotationOrders) {
    struct Case {
        const char* text;
        std::optional<RotationOrder> order;
    };
    // The accepted numbers hold one axis per bit pair, lowest pair first, with X = 1, Y = 2, Z =
    // 3. 27 is binary 01 10 11, read from the right as 3, 2, 1, hence Z, Y, X or {2, 1, 0}. 58 is
    // 11 10 10 and names Y twice, 63 and 21 repeat one axis three times, so they give no order.
    // 4294967353 is 2^32 + 57 and would pass for 57 if it wrapped to 32 bits.
    const Case cases[] = {
        {"57", RotationOrder{0, 1, 2}}, {"27", RotationOrder{2, 1, 0}}, {"39", RotationOrder{2, 0, 1}},
        {"45", RotationOrder{0, 2, 1}}, {"30", RotationOrder{1, 2, 0}}, {"54", RotationOrder{1, 0, 2}},
        {" 27\t", RotationOrder{2, 1, 0}}, {"+27", RotationOrder{2, 1, 0}}, {"0057", RotationOrder{0, 1, 2}},
        {"", std::nullopt}, {"auto", std::nullopt}, {"58", std::nullopt}, {"-27", std::nullopt},
        {"27a", std::nullopt}, {"63", std::nullopt}, {"21", std::nullopt}, {"64", std::nullopt},
        {"4294967353", std::nullopt}, {"+", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_cycle800_mode(c.text), c.order);
    }
}

// The worked example a = 20, b = 30 for every control form.
TEST(TiltTemplate, FillsTheAnglesOfEachControl) {
    struct Case {
        const char* name;
        ControlKind control;
        const char* order;
        const char* text;
        const char* expected;
    };
    // The tool axis is Rx(20)·Ry(30)·Z = (0.5, −0.2962, 0.8138). EJ = acos(0.8138) = 35.531 and EI
    // = atan2(0.5, 0.2962) = 59.358, which Fanuc takes as its A and B. Heidenhain gets A =
    // asin(0.2962) = 17.229 and B = atan2(0.5, 0.8138) = 31.567. Siemens splits the full matrix by
    // the order, but keeps 20, 30, 0 when there is no order or the text has no {MODE}; {MODE}
    // itself is filled with the blanks it was given.
    const Case cases[] = {
        {"heidenhain", ControlKind::Heidenhain, "27", "{EI} {EJ} {A} {B} {C} {MODE}", "59.358 35.531 17.229 31.567 0 27"},
        {"fanuc", ControlKind::Fanuc, "27", "{EI} {EJ} {A} {B} {C}", "59.358 35.531 59.358 35.531 0."},
        {"siemens without order", ControlKind::Siemens, "", "{EI} {EJ} {A} {B} {C} {MODE}", "59.358 35.531 20 30 0 "},
        {"siemens order, no {MODE}", ControlKind::Siemens, "27", "{A} {B} {C}", "20 30 0"},
        {"siemens order 27", ControlKind::Siemens, "27", "{A} {B} {C} {MODE}", "22.796 28.024 11.17 27"},
        {"siemens order 57", ControlKind::Siemens, "57", "{A} {B} {C} {MODE}", "20 30 0 57"},
        {"siemens order with blanks", ControlKind::Siemens, " 27 ", "{A} {B} {C}|{MODE}|", "22.796 28.024 11.17| 27 |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expand(c.text, frame(c.control, 20.0f, 30.0f, c.order)), std::vector<std::string>{c.expected});
    }
}

TEST(TiltTemplate, SingularAndZeroFrames) {
    struct Case {
        const char* name;
        ControlKind control;
        float a, b;
        const char* order;
        const char* expected;  // "{EI} {EJ} {A} {B} {C} {MODE}"
    };
    // Where an angle is undetermined the expected choice is zero: EI for a tool along Z, C at b =
    // 90 in order 57, where A and C turn about the same line, and B for a tool along −Y. Negative
    // zero and a tilt of 0.00001 must print as a plain 0.
    const Case cases[] = {
        {"zero frame", ControlKind::Siemens, 0.0f, 0.0f, "27", "0 0 0 0 0 27"},
        {"zero frame heidenhain", ControlKind::Heidenhain, -0.0f, 0.0f, "", "0 0 0 0 0 "},
        {"tiny tilt has no direction", ControlKind::Siemens, 0.00001f, 0.0f, "", "0 0 0 0 0 "},
        {"b = 90 in order 57", ControlKind::Siemens, 10.0f, 90.0f, "57", "90 90 10 90 0 57"},
        {"b = 90 on heidenhain", ControlKind::Heidenhain, 10.0f, 90.0f, "", "90 90 0 90 0 "},
        {"tool along -Y on heidenhain", ControlKind::Heidenhain, 90.0f, 0.0f, "", "0 90 90 0 0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expand("{EI} {EJ} {A} {B} {C} {MODE}", frame(c.control, c.a, c.b, c.order)),
                  std::vector<std::string>{c.expected});
    }
}

// Each control's angles, turned the control's way, put the tool on the frame's axis; the Siemens
// split in every order gives back R = Rx(a)·Ry(b) itself.
TEST(TiltTemplate, AnglesReproduceTheFrameOnEveryControl) {
    const RotationOrder orders[] = {{0, 1, 2}, {2, 1, 0}, {2, 0, 1}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}};
    // The grid has 21 values of a and 14 of b, from −85 to 77.5, which keeps b away from the
    // singular 90.
    for (float a = -170.0f; a <= 170.0f; a += 17.0f) {
        for (float b = -85.0f; b <= 85.0f; b += 12.5f) {
            SCOPED_TRACE(testing::Message() << "a=" << a << " b=" << b);
            const Eigen::Matrix3d r = about(0, a) * about(1, b);
            // The third column of R is where the frame's Z axis, the tool, points.
            const Eigen::Vector3d tool = r.col(2);

            const TiltTemplateAngles fanuc = tilt_template_angles(ControlKind::Fanuc, std::nullopt, a, b);
            // Two angles fix the direction of the tool but leave the turn about it open, so Fanuc
            // and Heidenhain are compared by this column alone, not by the whole matrix.
            EXPECT_LT(((about(2, fanuc.a_deg) * about(0, fanuc.b_deg)).col(2) - tool).norm(), 1e-5);
            const TiltTemplateAngles heidenhain = tilt_template_angles(ControlKind::Heidenhain, std::nullopt, a, b);
            EXPECT_LT(((about(1, heidenhain.b_deg) * about(0, heidenhain.a_deg)).col(2) - tool).norm(), 1e-5);

            for (const RotationOrder& order : orders) {
                const TiltTemplateAngles s = tilt_template_angles(ControlKind::Siemens, order, a, b);
                // The array is indexed by axis while the order lists axes in turning sequence;
                // order {2, 1, 0} therefore multiplies Rz(c)·Ry(b)·Rx(a).
                const double angle[3] = {s.a_deg, s.b_deg, s.c_deg};
                const Eigen::Matrix3d split =
                    about(order[0], angle[order[0]]) * about(order[1], angle[order[1]]) * about(order[2], angle[order[2]]);
                EXPECT_LT((split - r).norm(), 1e-5) << order[0] << order[1] << order[2];
            }
        }
    }
}

TEST(TiltTemplate, FanucNumbersCarryADecimalPoint) {
    TiltTemplateInput input = frame(ControlKind::Fanuc, 20.0f, 30.0f);
    input.pivot = {10.0f, 20.0f, -5.0f};
    // The point is added to filled-in values that are whole numbers, while the K0 typed in the
    // template stays as it is.
    EXPECT_EQ(expand("G68.2 X{X} Y{Y} Z{Z} I{A} J{B} K0\nG53.1", input),
              (std::vector<std::string>{"G68.2 X10. Y20. Z-5. I59.358 J35.531 K0", "G53.1"}));
    input.control = ControlKind::Siemens;
    EXPECT_EQ(expand("X{X} Y{Y} Z{Z}", input), std::vector<std::string>{"X10 Y20 Z-5"});
}

TEST(TiltTemplate, FillsTextsInOnePassAndCutsLines) {
    TiltTemplateInput input = frame(ControlKind::Siemens, 0.0f, 0.0f);
    // The filled-in texts look like placeholders themselves. They must come out unchanged, which
    // would fail if the result were searched a second time.
    input.tool_carrier = "{X}";
    input.tool = "T{Y}";
    input.pivot = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(expand(R"(CYCLE800(1,"{TC}",0,57,{X},{Y},{Z}) {TOOL})", input),
              std::vector<std::string>{R"(CYCLE800(1,"{X}",0,57,1,2,3) T{Y})"});

    // An empty text gives no line at all, and a final line break does not open an extra empty one.
    // Blank lines in the middle are kept, a carriage return is cut, and an unknown placeholder
    // stays as written.
    EXPECT_EQ(expand("", input), std::vector<std::string>{});
    EXPECT_EQ(expand("TRAORI\n", input), std::vector<std::string>{"TRAORI"});
    EXPECT_EQ(expand("A\r\n\r\nB {UNKNOWN}", input), (std::vector<std::string>{"A", "", "B {UNKNOWN}"}));
}

TEST(TiltTemplate, RefusesNumbersThatAreNotFinite) {
    TiltTemplateInput input = frame(ControlKind::Siemens, 0.0f, 0.0f);
    // The template uses no placeholder, yet the NaN is refused: the input numbers are checked even
    // when the text would not print them.
    input.pivot = {0.0f, nan_value, 0.0f};
    Result<std::vector<std::string>> lines = expand_tilt_template("TRAORI", input);
    ASSERT_FALSE(lines);
    EXPECT_EQ(lines.error(), "eğik düzlem merkezi Y sonlu bir sayı değil (NaN) — NC kodu yazılamaz.");

    // With a NaN angle the derived values fail too, and the message names EI, not the a that was
    // passed in.
    input = frame(ControlKind::Heidenhain, nan_value, 0.0f);
    lines = expand_tilt_template("TRAORI", input);
    ASSERT_FALSE(lines);
    EXPECT_EQ(lines.error(), "eğik düzlem açısı EI sonlu bir sayı değil (NaN) — NC kodu yazılamaz.");
}
