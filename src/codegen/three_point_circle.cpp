/*
 * Writes the NC lines that find a circle's centre from three measured touches, after checking that
 * the planned touches span a circle. The arithmetic is a constant table of steps, whose operands
 * are turned into the control's variable words while the lines are written. The check works on
 * nominal positions at generation time; the written lines work on the measured variables at run
 * time.
 */
#include "codegen/three_point_circle.h"

#include "nc_lang/nc_words.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// Twice the triangle's area below this share of its longest side squared counts as a line.
constexpr double collinear_sine = 1e-6;

// An operand of one line: a touch's X or Y word, a temporary V(m), or the constant 2.
struct Operand {
    enum class Kind { TouchX, TouchY, Temp, Two } kind;
    // Zero-based touch for TouchX and TouchY, the offset from the first temporary for Temp, and
    // not read for Two.
    int index;
};
// Touches are numbered from 1 here, as in the formula, so X(1) reads touches[0].
constexpr Operand X(int touch) { return {Operand::Kind::TouchX, touch - 1}; }
constexpr Operand Y(int touch) { return {Operand::Kind::TouchY, touch - 1}; }
constexpr Operand V(int m) { return {Operand::Kind::Temp, m}; }
constexpr Operand two{Operand::Kind::Two, 0};

// Means V(target) = left op right, with `op` copied into the NC line. Order matters, since V(3) is
// overwritten again and again as scratch. Touches (2,0), (0,2), (0,0) give squared sums 4, 4, 0
// and a divisor V(7) of 2 * 4 = 8, so V(8) = 8/8 = 1 and V(12) = 8/8 = 1: the centre (1,1).
struct Step {
    int target;
    char op;
    Operand left;
    Operand right;
};

// The circumcentre by the determinant formula, one two-operand operation per line.
constexpr Step steps[] = {
    {0, '*', X(1), X(1)}, {3, '*', Y(1), Y(1)}, {0, '+', V(0), V(3)},
    {1, '*', X(2), X(2)}, {3, '*', Y(2), Y(2)}, {1, '+', V(1), V(3)},
    {2, '*', X(3), X(3)}, {3, '*', Y(3), Y(3)}, {2, '+', V(2), V(3)},
    {4, '-', Y(2), Y(3)}, {5, '-', Y(3), Y(1)}, {6, '-', Y(1), Y(2)},
    {7, '*', X(1), V(4)}, {3, '*', X(2), V(5)}, {7, '+', V(7), V(3)},
    {3, '*', X(3), V(6)}, {7, '+', V(7), V(3)}, {7, '*', V(7), two},
    {8, '*', V(0), V(4)}, {3, '*', V(1), V(5)}, {8, '+', V(8), V(3)},
    {3, '*', V(2), V(6)}, {8, '+', V(8), V(3)}, {8, '/', V(8), V(7)},
    {9, '-', X(3), X(2)}, {10, '-', X(1), X(3)}, {11, '-', X(2), X(1)},
    {12, '*', V(0), V(9)}, {3, '*', V(1), V(10)}, {12, '+', V(12), V(3)},
    {3, '*', V(2), V(11)}, {12, '+', V(12), V(3)}, {12, '/', V(12), V(7)},
};

} // namespace

Result<void> check_circle_touches(const std::array<CircleTouch, 3>& touches, std::string_view feature_name) {
    for (const CircleTouch& t : touches) {
        if (!std::isfinite(t.nominal.x) || !std::isfinite(t.nominal.y)) {
            return fail(fmt::format("'{}': çember dokunuşlarının nominal konumu sonlu bir sayı değil — çember "
                                    "merkezi hesaplanamaz.",
                                    feature_name));
        }
    }
    const auto x = [&](int i) { return static_cast<double>(touches[i].nominal.x); };
    const auto y = [&](int i) { return static_cast<double>(touches[i].nominal.y); };
    const auto squared_side = [&](int i, int j) { return std::pow(x(i) - x(j), 2) + std::pow(y(i) - y(j), 2); };
    const double longest = std::max({squared_side(0, 1), squared_side(1, 2), squared_side(2, 0)});
    // Cross product of the sides from the first touch, half the divisor the written lines form in
    // V(7). Its sign depends on the touches' turning direction, hence the absolute value below.
    const double twice_area = (x(1) - x(0)) * (y(2) - y(0)) - (y(1) - y(0)) * (x(2) - x(0));
    // The limit grows with the circle, so its size does not matter: with a longest side of 10,
    // twice the area must exceed 0.0001. Three equal points compare 0 > 0 and are refused.
    if (std::fabs(twice_area) > collinear_sine * longest) return {};
    return fail(fmt::format("'{}': üç nominal dokunuş bir doğru üzerinde (ya da ikisi aynı yerde) — çember merkezi "
                            "sıfıra bölünerek hesaplanırdı ve makine hareket ettikten sonra alarmla dururdu. "
                            "Dokunuşları çevreye dağıtın.",
                            feature_name));
}

// The touches' variables must lie outside the temporaries: the first step already overwrites V(0),
// while the touch words are read again in later steps.
Result<CircleCentreVars> write_three_point_circle(ProgramLines& lines, const Machine* machine,
                                                  const std::array<CircleTouch, 3>& touches, std::uint64_t first_temp,
                                                  std::string_view feature_name) {
    if (Result<void> ok = check_circle_touches(touches, feature_name); !ok) return fail(ok.error());
    // With `first_temp` 100, V(8) is variable 108.
    const auto temp = [&](int m) { return nc_var(machine, first_temp + static_cast<std::uint64_t>(m)); };
    const auto word = [&](Operand o) -> std::string {
        switch (o.kind) {
        case Operand::Kind::TouchX: return touches[o.index].vars.x;
        case Operand::Kind::TouchY: return touches[o.index].vars.y;
        case Operand::Kind::Temp: return temp(o.index);
        case Operand::Kind::Two: return "2";
        }
        return {};
    };
    for (const Step& s : steps) {
        lines.push_back(nc_assign(machine, temp(s.target), fmt::format("{}{}{}", word(s.left), s.op, word(s.right))));
    }
    // These are variable names, not values; they hold the centre until something else writes to
    // those temporaries.
    return CircleCentreVars{temp(8), temp(12)};
}
