// The centre of the circle through three measured touches, computed on the control at run time in
// the NC arithmetic of the machine's control: one operation with two operands per line, 33 lines,
// temporaries T to T + 12. Used by the work-offset section (hole, boss and obstructed-hole methods)
// and by the diameter report of a ring.
//
// Before writing, the three nominal touch positions are checked: three touches on one line (or two
// on one spot) make the divisor zero, and the control would stop with a division alarm after the
// probe has already moved; generation is refused instead.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "codegen/program_lines.h"
#include "machine/machine.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One touch of the circle: its result variables (only X and Y are used) and where it is planned.
struct CircleTouch {
    PointVars vars;
    Vec3 nominal;
};

// The variable words that hold the centre after the block: V(8) (X) and V(12) (Y).
struct CircleCentreVars {
    std::string x;
    std::string y;
    bool operator==(const CircleCentreVars&) const = default;
};

// None when the three nominal positions span a circle in the XY plane; otherwise the blocking text
// naming `feature_name`. Points count as on one line when twice the triangle's area is at most
// 1e-6 of its longest side squared (a sine of about 1e-6), which also covers coinciding points.
[[nodiscard]] Result<void> check_circle_touches(const std::array<CircleTouch, 3>& touches, std::string_view feature_name);

// Appends the 33 assignment lines (after `check_circle_touches`; on its failure nothing is
// appended) and returns the centre words. Leaves S1..S3 in T..T+2, scratch in T+3, Y differences in
// T+4..T+6, the divisor D in T+7, X differences in T+9..T+11. Does not check T against the machine's
// variable range; the caller keeps T..T+12 free.
[[nodiscard]] Result<CircleCentreVars> write_three_point_circle(ProgramLines& lines, const Machine* machine,
                                                                const std::array<CircleTouch, 3>& touches,
                                                                std::uint64_t first_temp,
                                                                std::string_view feature_name);
