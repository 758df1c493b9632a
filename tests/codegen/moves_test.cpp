/*
 * Checks the exact NC text that emit_safe_position and push_move_template_lines append for the
 * three controls, and how both report failure. Each test hands a ProgramLines to one of them and
 * compares whole lines, so spacing, number format and line order count. Both return a Result, and
 * after an error the lines must be as they were before. The value inside emit_safe_position's
 * Result tells whether anything was written, so the tests look at the Result and its bool
 * separately.
 */
#include "codegen/moves.h"

#include "tests/codegen/test_records.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

Machine machine_with(const char* control, std::optional<Vec3> safe_pos) {
    Machine m;
    m.control_unit = control;
    m.safe_pos = safe_pos;
    return m;
}

} // namespace

TEST(SafePosition, WritesNothingWithoutAMachineOrASafePosition) {
    ProgramLines lines{"keep"};
    EXPECT_FALSE(*emit_safe_position(lines, nullptr, "x"));
    const Machine without = machine_with("siemens", std::nullopt);
    EXPECT_FALSE(*emit_safe_position(lines, &without, "x"));
    EXPECT_EQ(lines, ProgramLines{"keep"});
}

// Z gets a line of its own ahead of X and Y, so that the tool has retracted before it moves
// sideways. On Siemens D0 switches the tool offset off for the Z move, and D1 must follow to bring
// it back.
TEST(SafePosition, RetractsTheToolAxisAloneBeforeXAndY) {
    struct Case { const char* control; bool m140; ProgramLines expected; };
    const Case cases[] = {
        {"heidenhain", false, {"L Z10000000 R0 FMAX M91  ; park", "L X0 Y250 R0 FMAX M91"}},
        {"heidenhain", true, {"L M140 MB MAX  ; park", "L X0 Y250 R0 FMAX M91"}},
        {"fanuc", false, {"G53 G0 Z10000000.  (PARK)", "G53 G0 X0. Y250."}},
        {"siemens", false, {"SUPA G0 Z10000000 D0  ; park", "SUPA G0 X0 Y250", "D1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // -0.0004 must come out as 0 without a minus sign, and 1e7 in full digits without an
        // exponent.
        Machine m = machine_with(c.control, Vec3{-0.0004f, 250.0f, 1e7f});
        m.hh_park_m140 = c.m140;
        ProgramLines lines;
        EXPECT_TRUE(*emit_safe_position(lines, &m, "park"));
        EXPECT_EQ(lines, c.expected);
    }
}

TEST(SafePosition, RefusesANonFiniteCoordinateAndAppendsNothing) {
    for (const char* control : {"fanuc", "heidenhain", "siemens"}) {
        SCOPED_TRACE(control);
        const Machine m = machine_with(control, Vec3{1.0f, nan_value, 2.0f});
        ProgramLines lines;
        const Result<bool> written = emit_safe_position(lines, &m, "park");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), "güvenli konum Y sonlu bir sayı değil (NaN) — NC kodu yazılamaz.");
        EXPECT_TRUE(lines.empty());
    }
}

TEST(MoveTemplate, FillsOncePerPlaceholderAndKeepsTheTemplateLines) {
    ProgramLines lines;
    // 0.0625 comes out with three decimals as 0.062, {X} is filled on both lines, and the unknown
    // {T} stays. The CR goes, the empty line is kept, and the final line feed adds no fourth line.
    ASSERT_TRUE(push_move_template_lines(lines, nullptr, "G0 X{X} Y{Y}\r\n\nZ{Z} F{F} {X}{T}\n", {1.5f, -2.0f, 0.0625f}, 800.0f));
    EXPECT_EQ(lines, (ProgramLines{"G0 X1.5 Y-2", "", "Z0.062 F800 1.5{T}"}));
    ASSERT_TRUE(push_move_template_lines(lines, nullptr, "", {}, 0.0f));
    EXPECT_EQ(lines.size(), 3u);
}

TEST(MoveTemplate, RefusesANonFiniteFeedOrPositionAndAppendsNothing) {
    Machine fanuc;
    fanuc.control_unit = "fanuc";
    ProgramLines lines;
    const Result<void> feed = push_move_template_lines(lines, &fanuc, "G0 X{X} F{F}", {}, std::numeric_limits<float>::infinity());
    ASSERT_FALSE(feed);
    EXPECT_EQ(feed.error(), "ilerleme sonlu bir sayı değil (inf) — NC kodu yazılamaz.");
    const Result<void> position = push_move_template_lines(lines, &fanuc, "G0 X{X}", {0.0f, 0.0f, -std::numeric_limits<float>::infinity()}, 1.0f);
    ASSERT_FALSE(position);
    EXPECT_EQ(position.error(), "hareket hedefi Z sonlu bir sayı değil (-inf) — NC kodu yazılamaz.");
    EXPECT_TRUE(lines.empty());
}
