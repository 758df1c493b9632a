// What a work-offset section really does to the register on the control. Every sample machine writes
// a plan of one work-offset branch per method; a test-side stand-in for the control (nc_simulator.h)
// runs the program's own arithmetic with touches on the part as planned, and on the same part
// shifted by (0.3, −0.2, 0.1) mm. The register must stay where it was for the first and move by
// exactly the shift, on the written axes only, for the second.
#include "app/plan_order.h"
#include "codegen/probe_tool.h"
#include "codegen/program_writer.h"
#include "machine/sample_machines.h"
#include "nc_simulator.h"
#include "tests/app/plan_fixtures.h"
#include "tests/codegen/program_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

using nc_simulator::Dialect;
using nc_simulator::Simulator;
using nc_simulator::Touch;

namespace {

constexpr std::uint64_t zero_branch = 4;
constexpr Vec3 part_shift{0.3f, -0.2f, 0.1f};

struct TouchSpec {
    Vec3 pos;
    Vec3 normal;  // outward surface normal
    const char* dir_mode = "normal";
};

struct MethodCase {
    const char* name;
    const char* method;
    const char* axes;      // what the branch asks to write
    const char* written;   // what must move: the asked axes the touches measure
    std::vector<TouchSpec> touches;
};

// Three touches around (50, 40) at 20 mm depth, radius 10: inside a hole the normals point to the
// centre, on a pin away from it.
std::vector<TouchSpec> ring(bool inner) {
    std::vector<TouchSpec> touches;
    for (float deg : {0.0f, 120.0f, 240.0f}) {
        const float a = deg * 3.14159265f / 180.0f;
        const Vec3 radial{std::cos(a), std::sin(a), 0};
        touches.push_back({Vec3{50, 40, 20} + radial * 10.0f, inner ? radial * -1.0f : radial});
    }
    return touches;
}

const TouchSpec top{{20, 20, 30}, {0, 0, 1}, "-Z"};
const TouchSpec left_face{{0, 40, 15}, {-1, 0, 0}, "+X"};
const TouchSpec right_face{{100, 40, 15}, {1, 0, 0}, "-X"};
const TouchSpec front_face{{30, 0, 15}, {0, -1, 0}, "+Y"};
const TouchSpec back_face{{30, 80, 15}, {0, 1, 0}, "-Y"};

std::vector<MethodCase> method_cases() {
    const Vec3 diagonal = normalized_or_zero(Vec3{1, 1, 0});
    return {
        {"tek nokta üstten", "point", "Z", "Z", {top}},
        {"tek nokta yandan, XYZ istenmiş", "point", "XYZ", "X", {left_face}},
        {"yüzeyden Z", "surface_z", "Z", "Z", {top}},
        {"delik", "hole", "XY", "XY", ring(true)},
        {"pim", "boss", "XY", "XY", ring(false)},
        {"engelli delik", "obstructed", "XY", "XY", ring(true)},
        {"engelli iç genişlik", "obstructed", "X", "X", {{{40, 40, 20}, {1, 0, 0}}, {{60, 40, 20}, {-1, 0, 0}}}},
        {"iç genişlik", "width_in", "X", "X", {{{40, 40, 20}, {1, 0, 0}}, {{60, 40, 20}, {-1, 0, 0}}}},
        {"dış genişlik", "width_out", "Y", "Y", {front_face, back_face}},
        {"2 köşe", "corner2", "XY", "XY", {{{0, 0, 15}, diagonal * -1.0f}, {{100, 80, 15}, diagonal}}},
        {"4 köşe", "corner4", "XYZ", "XY",
         {{{0, 0, 15}, diagonal * -1.0f}, {{100, 0, 15}, normalized_or_zero(Vec3{1, -1, 0})},
          {{100, 80, 15}, diagonal}, {{0, 80, 15}, normalized_or_zero(Vec3{-1, 1, 0})}}},
        {"eksen ortası", "center_xy", "XYZ", "XYZ", {left_face, right_face, front_face, back_face, top}},
        {"köşe 3 eksen", "corner3", "XYZ", "XYZ", {top, left_face, front_face}},
        {"köşe 2 eksen", "corner1", "XY", "XY", {left_face, front_face}},
    };
}

program_fixtures::Plan plan_for(const MethodCase& c) {
    program_fixtures::Plan plan;
    plan.safe_z = 60.0f;
    plan.params.tool_value = "Probe";
    plan.params.frame_mode = "none";
    PointGroup zero = plan_fixtures::branch(zero_branch, "wcs", "Sıfır");
    zero.wcs_register = "G55";
    zero.wcs_method = c.method;
    zero.wcs_axes = c.axes;
    plan.groups = {zero};
    std::uint64_t id = 1;
    for (const TouchSpec& t : c.touches) {
        ProbePoint p = plan_fixtures::in_branch(plan_fixtures::point(id++, t.pos, t.normal, t.dir_mode), zero_branch);
        plan.groups[0].point_ids.push_back(p.id);
        plan.points.push_back(p);
    }
    plan.entries = collect_plan_branches(plan.points, plan.groups).branches;
    return plan;
}

Dialect dialect_of(const Machine& m) {
    if (m.control_unit == "fanuc") return Dialect::Fanuc;
    if (m.control_unit == "heidenhain") return Dialect::Heidenhain;
    return Dialect::Siemens;
}

// The register G55 as the stand-in holds it: the three address variables, or Heidenhain's preset 2.
struct Register {
    std::array<std::string, 3> names;
};
Register register_of(const Machine& m) {
    for (const WcsRegisterConfig& reg : m.wcs_registers) {
        if (reg.label != "G55") continue;
        if (reg.write_method == "function") {
            return {{"PRESET" + reg.preset_number + "X", "PRESET" + reg.preset_number + "Y", "PRESET" + reg.preset_number + "Z"}};
        }
        return {{Simulator::flat_name(reg.x_addr), Simulator::flat_name(reg.y_addr), Simulator::flat_name(reg.z_addr)}};
    }
    ADD_FAILURE() << "no G55 on " << m.name;
    return {};
}

constexpr std::array<double, 3> register_start{-412.5, -188.25, -301.0};

// Runs the program with every touch on the planned surface moved by `shift`; returns the register.
std::array<double, 3> run_with_shift(const Machine& machine, const std::string& code, const program_fixtures::Plan& plan,
                                     Vec3 shift) {
    Simulator nc(dialect_of(machine));
    std::vector<Touch> touches;
    for (const ProbePoint& p : plan.points) touches.push_back({p.pos.x + shift.x, p.pos.y + shift.y, p.pos.z + shift.z});
    nc.set_touch_results(touches);
    const std::string tool = probe_tool_number(plan.params.tool_value, &machine);
    nc.set(active_tool_length_var(machine, tool), 0);
    if (const std::optional<std::string> radius = stylus_radius_variable(machine, tool)) nc.set(Simulator::flat_name(*radius), 0);
    const Register reg = register_of(machine);
    for (std::size_t a = 0; a < 3; ++a) nc.set(reg.names[a], register_start[a]);
    nc.run(code);
    EXPECT_EQ(nc.touches_used(), plan.points.size());
    EXPECT_TRUE(nc.alarms().empty()) << nc.alarms().front();
    return {nc.get(reg.names[0]), nc.get(reg.names[1]), nc.get(reg.names[2])};
}

// The register after the part was measured where planned and where shifted, against `expected`
// (a function of the start value, the axis, whether the axis is written and the shift).
template <typename Expected>
void expect_register_moves(const Machine& machine, const MethodCase& c, const Expected& expected) {
    const program_fixtures::Plan plan = plan_for(c);
    const Result<GeneratedProgram> program = program_fixtures::write(plan, &machine);
    ASSERT_TRUE(program) << program.error();
    const std::array<float, 3> shift{part_shift.x, part_shift.y, part_shift.z};
    const std::array<double, 3> at_nominal = run_with_shift(machine, program->code, plan, {});
    const std::array<double, 3> shifted = run_with_shift(machine, program->code, plan, part_shift);
    const std::string written = c.written;
    for (std::size_t a = 0; a < 3; ++a) {
        SCOPED_TRACE(std::string(1, "XYZ"[a]));
        const bool is_written = written.find("XYZ"[a]) != std::string::npos;
        EXPECT_NEAR(at_nominal[a], expected(register_start[a], is_written, 0.0), 1e-4) << program->code;
        EXPECT_NEAR(shifted[a], expected(register_start[a], is_written, shift[a]), 1e-4);
    }
}

} // namespace

TEST(WcsRoundTrip, UpdateModeMovesTheRegisterByTheShiftOnTheWrittenAxesOnly) {
    for (const Machine& machine : sample_machines()) {
        for (const MethodCase& c : method_cases()) {
            SCOPED_TRACE(machine.name + " — " + c.name);
            expect_register_moves(machine, c, [](double start, bool written, double shift) {
                return written ? start + shift : start;
            });
        }
    }
}

TEST(WcsRoundTrip, SetModePlacesThePlanZeroWhereItWasMeasured) {
    // Set mode writes the plan zero's measured place, the touches running in machine coordinates:
    // on the planned part 0, on the shifted part the shift.
    for (const Machine& sample : sample_machines()) {
        if (sample.control_unit == "heidenhain") continue;  // presets are written by FN 25, no set mode
        Machine machine = sample;
        for (WcsRegisterConfig& reg : machine.wcs_registers) reg.write_mode = "set";
        for (const MethodCase& c : method_cases()) {
            SCOPED_TRACE(machine.name + " — " + c.name);
            expect_register_moves(machine, c, [](double start, bool written, double shift) {
                return written ? shift : start;
            });
        }
    }
}

TEST(WcsRoundTrip, TheSectionSaysWhichModeItWrites) {
    const std::vector<MethodCase> cases = method_cases();
    const program_fixtures::Plan plan = plan_for(cases[0]);
    for (const Machine& sample : sample_machines()) {
        SCOPED_TRACE(sample.name);
        Machine set = sample;
        for (WcsRegisterConfig& reg : set.wcs_registers) reg.write_mode = "set";
        const Result<GeneratedProgram> update_program = program_fixtures::write(plan, &sample);
        const Result<GeneratedProgram> set_program = program_fixtures::write(plan, &set);
        ASSERT_TRUE(update_program && set_program);
        const auto says = [](const std::string& code, const char* words) {
            std::string upper = code;
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return upper.find(words) != std::string::npos;
        };
        EXPECT_TRUE(says(update_program->code, "OLCULEN - NOMINAL")) << update_program->code;
        if (sample.control_unit == "heidenhain") {
            EXPECT_TRUE(says(update_program->code, "YAZMA KIPI: FONKSIYON"));
            continue;
        }
        EXPECT_TRUE(says(update_program->code, "DUZELT - ESKI SIFIR")) << update_program->code;
        EXPECT_TRUE(says(set_program->code, "GIBI YAZ - YENI SIFIR")) << set_program->code;
    }
}
