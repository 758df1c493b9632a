/*
 * Runs the arithmetic that write_three_point_circle writes for a control through a small
 * interpreter, so the circle centre is judged by the values the lines produce and not by their
 * text. ring_of pairs the result variables of three touches with positions, evaluate writes the
 * block, loads the measured values and runs it, and the tests compare the centre with hand-worked
 * circles or with its distance to the touches. The last test covers touches for which the writer
 * must refuse and append nothing.
 */
#include "codegen/three_point_circle.h"

#include "nc_lang/nc_words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>

namespace {

// An independent reader of the written arithmetic: each line is "target=left op right" in any of
// the three dialects (Heidenhain with blanks), evaluated in double precision.
class NcArithmetic {
public:
    // Seeds a variable that the block reads without writing it. It has to be called before run, or
    // operand throws on the first line that uses the word.
    void set(const std::string& word, double value) { values_[word] = value; }
    // Throws std::out_of_range for a word that has no value, so a wrong result name fails the test
    // instead of reading as zero.
    [[nodiscard]] double get(const std::string& word) const { return values_.at(word); }

    void run(const ProgramLines& lines) {
        for (const std::string& line : lines) run_line(line);
    }

private:
    // The digit 2 is the one constant accepted. Any other word must already be in values_, so a
    // line that uses a temporary before it is written throws instead of computing with a stray
    // zero.
    double operand(const std::string& word) const {
        if (word == "2") return 2.0;
        const auto found = values_.find(word);
        if (found == values_.end()) throw std::runtime_error("read before written: " + word);
        return found->second;
    }

    void run_line(std::string line) {
        // Without blanks "T = A - B" and "T=A-B" split the same way: target T, operands A and B,
        // operator '-'.
        std::erase(line, ' ');
        const std::size_t equals = line.find('=');
        const std::string target = line.substr(0, equals);
        const std::string expression = line.substr(equals + 1);
        // The search starts at position 1 so that a sign in front of the left operand is not taken
        // for the operator.
        const std::size_t op = expression.find_first_of("+-*/", 1);
        const double a = operand(expression.substr(0, op));
        const double b = operand(expression.substr(op + 1));
        switch (expression[op]) {
        case '+': values_[target] = a + b; break;
        case '-': values_[target] = a - b; break;
        case '*': values_[target] = a * b; break;
        case '/': values_[target] = a / b; break;
        }
    }

    std::map<std::string, double> values_;
};

struct Evaluated {
    double x, y, divisor;
};

Machine machine_for(const char* control, std::uint64_t var_base) {
    Machine m;
    m.control_unit = control;
    m.var_base = var_base;
    return m;
}

std::array<CircleTouch, 3> ring_of(const Machine& m, const std::array<Vec3, 3>& nominal) {
    return {{{point_result_vars(&m, 0), nominal[0]}, {point_result_vars(&m, 1), nominal[1]}, {point_result_vars(&m, 2), nominal[2]}}};
}

// Writes the block, sets the touch variables to the measured positions and runs it.
Evaluated evaluate(const Machine& m, std::uint64_t temp, const std::array<Vec3, 3>& measured) {
    ProgramLines lines;
    // The measured positions double as the nominal ones, so the writer's own refusal check sees
    // the same circle that the arithmetic then computes.
    const std::array<CircleTouch, 3> ring = ring_of(m, measured);
    const Result<CircleCentreVars> centre = write_three_point_circle(lines, &m, ring, temp, "R1");
    if (!centre) throw std::runtime_error(centre.error());
    EXPECT_EQ(lines.size(), 33u);
    NcArithmetic nc;
    for (int i = 0; i < 3; ++i) {
        nc.set(ring[i].vars.x, measured[i].x);
        nc.set(ring[i].vars.y, measured[i].y);
    }
    nc.run(lines);
    // The divisor is read from temporary temp + 7 after the whole block has run, so no later line
    // of the block may reuse that variable.
    return {nc.get(centre->x), nc.get(centre->y), nc.get(nc_var(&m, temp + 7))};
}

} // namespace

TEST(ThreePointCircle, HandComputedCentresOnEveryControl) {
    struct Case {
        std::array<Vec3, 3> touches;
        double divisor, x, y;
    };
    // The divisors fit D = 2·(x1·(y2−y3) + x2·(y3−y1) + x3·(y1−y2)). For (0,0), (4,0), (0,2) this
    // is 2·(4·2) = 16, and the centre is the middle of the hypotenuse, (2, 1).
    const Case cases[] = {
        {{{{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}}}, 400, 0, 0},
        {{{{0, 0, 0}, {4, 0, 0}, {0, 2, 0}}}, 16, 2, 1},
        {{{{-10, 0, 5}, {0, 10, -5}, {10, 0, 99}}}, -400, 0, 0},  // Z plays no part; clockwise gives D < 0
        {{{{108, 50, 0}, {100, 58, 0}, {92, 50, 0}}}, 256, 100, 50},
    };
    const std::pair<Machine, std::uint64_t> machines[] = {
        {machine_for("siemens", 100), 152}, {machine_for("fanuc", 500), 106}, {machine_for("heidenhain", 1610), 1650}};
    for (const auto& [machine, temp] : machines) {
        for (const Case& c : cases) {
            SCOPED_TRACE(machine.control_unit + " " + std::to_string(c.x) + " " + std::to_string(c.y));
            const Evaluated e = evaluate(machine, temp, c.touches);
            EXPECT_DOUBLE_EQ(e.divisor, c.divisor);
            EXPECT_NEAR(e.x, c.x, 1e-12);
            EXPECT_NEAR(e.y, c.y, 1e-12);
        }
    }
}

TEST(ThreePointCircle, WrittenArithmeticGivesAPointEquidistantFromTheTouches) {
    std::mt19937 random(20240613);
    std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
    const std::pair<Machine, std::uint64_t> machines[] = {
        {machine_for("siemens", 100), 300}, {machine_for("fanuc", 500), 106}, {machine_for("heidenhain", 1610), 1700}};
    int checked = 0;
    for (int round = 0; round < 300; ++round) {
        const std::array<Vec3, 3> touches{{{coordinate(random), coordinate(random), 0},
                                           {coordinate(random), coordinate(random), 0},
                                           {coordinate(random), coordinate(random), 0}}};
        const auto& [machine, temp] = machines[round % 3];
        // Draws that lie too close to a line are left out, since evaluate throws when the writer
        // refuses a ring.
        if (!check_circle_touches(ring_of(machine, touches), "R1")) continue;
        const Evaluated e = evaluate(machine, temp, touches);
        double radius[3];
        for (int i = 0; i < 3; ++i) radius[i] = std::hypot(e.x - touches[i].x, e.y - touches[i].y);
        SCOPED_TRACE(round);
        // The bound grows with the radius because nearly straight touches give very large circles,
        // where a fixed 1e-9 would fail on rounding alone.
        const double tolerance = 1e-9 * std::max(1.0, radius[0]);
        EXPECT_NEAR(radius[1], radius[0], tolerance);
        EXPECT_NEAR(radius[2], radius[0], tolerance);
        ++checked;
    }
    // At most nine of the 300 draws may be skipped, so a check that refuses too much cannot leave
    // this test passing on a handful of circles.
    EXPECT_GT(checked, 290);
}

TEST(ThreePointCircle, RefusesTouchesOnOneLineNamingTheFeature) {
    const Machine siemens = machine_for("siemens", 100);
    const std::string on_line =
        "'Delik 1': üç nominal dokunuş bir doğru üzerinde (ya da ikisi aynı yerde) — çember merkezi sıfıra "
        "bölünerek hesaplanırdı ve makine hareket ettikten sonra alarmla dururdu. Dokunuşları çevreye dağıtın.";
    struct Case {
        const char* name;
        std::array<Vec3, 3> touches;
        bool refused;
    };
    // Z is ignored, so touches stacked in Z count as one spot. "almost straight" has D = 2·(100·0
    // − 0.00001·200) = −0.004: not zero, yet refused, as its centre would lie about 5e8 away. The
    // small hole (D about 1.3) and the short arc (D = 2) must still pass.
    const Case cases[] = {
        {"on a diagonal", {{{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}}, true},
        {"on a short diagonal", {{{0.1f, 0.1f, 0}, {0.2f, 0.2f, 0}, {0.3f, 0.3f, 0}}}, true},
        {"vertical ring seen from above", {{{5, 0, -1}, {5, 0, 1}, {5, 0, 3}}}, true},
        {"two on one spot", {{{0, 0, 0}, {10, 0, 0}, {0, 0, 7}}}, true},
        {"all on one spot", {{{4, 4, 0}, {4, 4, 0}, {4, 4, 0}}}, true},
        {"almost straight", {{{0, 0, 0}, {100, 0.00001f, 0}, {200, 0, 0}}}, true},
        {"small hole", {{{0.5f, 0, 0}, {-0.25f, 0.433f, 0}, {-0.25f, -0.433f, 0}}}, false},
        {"short arc far from the origin", {{{1000, 0, 0}, {1000.5f, 1, 0}, {1000, 2, 0}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry already in the list shows that a refusal leaves earlier program lines as they
        // were.
        ProgramLines lines{"before"};
        const Result<CircleCentreVars> centre = write_three_point_circle(lines, &siemens, ring_of(siemens, c.touches), 152, "Delik 1");
        EXPECT_EQ(!centre, c.refused);
        if (c.refused) {
            EXPECT_EQ(centre.error(), on_line);
            EXPECT_EQ(lines, ProgramLines{"before"});
        }
    }

    ProgramLines lines;
    // NaN compares false with everything, so a test for a small divisor does not catch it by
    // itself; it has its own message.
    const std::array<Vec3, 3> broken{{{0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 1, 0}, {1, 0, 0}}};
    const Result<CircleCentreVars> centre = write_three_point_circle(lines, &siemens, ring_of(siemens, broken), 152, "Delik 1");
    ASSERT_FALSE(centre);
    EXPECT_EQ(centre.error(), "'Delik 1': çember dokunuşlarının nominal konumu sonlu bir sayı değil — çember merkezi hesaplanamaz.");
    EXPECT_TRUE(lines.empty());
}
