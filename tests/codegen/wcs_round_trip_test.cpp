// What a work-offset section really does to the register on the control. Every sample machine writes
// a plan of one work-offset branch per method; a test-side stand-in for the control (nc_simulator.h)
// runs the program's own arithmetic with touches on the part as planned, and on the same part
// shifted by (0.3, −0.2, 0.1) mm. The register must stay where it was for the first and move by
// exactly the shift, on the written axes only, for the second.
#include "codegen/probe_tool.h"
#include "codegen/program_writer.h"
#include "codegen/wcs_section.h"
#include "machine/sample_machines.h"
#include "nc_lang/nc_words.h"
#include "plan/plan_order.h"
#include "nc_simulator.h"
#include "tests/codegen/program_fixtures.h"
#include "tests/plan/plan_fixtures.h"

#include <fmt/format.h>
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

constexpr std::array<double, 3> register_start{-412.5, -188.25, -301.0};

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

program_fixtures::Plan plan_for(const MethodCase& c, const char* register_label = "G55") {
    program_fixtures::Plan plan;
    plan.safe_z = 60.0f;
    plan.params.tool_value = "Probe";
    plan.params.frame_mode = "none";
    PointGroup zero = plan_fixtures::branch(zero_branch, "wcs", "Sıfır");
    zero.wcs_register = register_label;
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



// Runs the program with every touch on the planned surface moved by `shift`; returns the register.
std::array<double, 3> run_with_shift(const Machine& machine, const std::string& code, const program_fixtures::Plan& plan,
                                     Vec3 shift) {
    Simulator nc(dialect_of(machine));
    std::vector<Touch> touches;
    // The G55 part stands where the register says, moved by the shift: its touches in machine
    // coordinates.
    for (const ProbePoint& p : plan.points) {
        touches.push_back({p.pos.x + register_start[0] + shift.x, p.pos.y + register_start[1] + shift.y,
                           p.pos.z + register_start[2] + shift.z});
    }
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
    // Set mode writes the register's whole value, in the coordinates the register holds: where it
    // was for the planned part, moved by the shift for the shifted one.
    for (const Machine& sample : sample_machines()) {
        if (sample.control_unit == "heidenhain") continue;  // presets are written by FN 25, no set mode
        Machine machine = sample;
        for (WcsRegisterConfig& reg : machine.wcs_registers) reg.write_mode = "set";
        for (const MethodCase& c : method_cases()) {
            SCOPED_TRACE(machine.name + " — " + c.name);
            expect_register_moves(machine, c, [](double start, bool written, double shift) {
                return written ? start + shift : start;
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

namespace {

// A work-offset table as a shop has it: every register holds its own zero, none of them the part's.
struct OffsetTable {
    std::vector<std::string> labels;
    std::vector<std::array<std::string, 3>> names;  // the stand-in's variables of each register
    std::vector<std::array<double, 3>> values;
};

std::array<std::string, 3> register_names(const WcsRegisterConfig& reg) {
    if (reg.write_method == "function") {
        const std::string row = "PRESET" + reg.preset_number;
        return {row + "X", row + "Y", row + "Z"};
    }
    return {Simulator::flat_name(reg.x_addr), Simulator::flat_name(reg.y_addr), Simulator::flat_name(reg.z_addr)};
}

OffsetTable offset_table(const Machine& machine, const std::vector<std::string>& labels) {
    OffsetTable table;
    double k = 0;
    for (const std::string& label : labels) {
        const std::optional<WcsRegisterConfig> reg = find_wcs_register(machine, label);
        if (!reg) {
            ADD_FAILURE() << label << " not on " << machine.name;
            continue;
        }
        table.labels.push_back(label);
        table.names.push_back(register_names(*reg));
        table.values.push_back({-300.25 - 37.5 * k, -150.5 + 21.25 * k, -280.75 - 11.125 * k});
        k += 1;
    }
    return table;
}

// The registers of the matrix: the first, the second and an extended one of each control.
std::vector<std::string> matrix_registers(const Machine& machine) {
    if (machine.control_unit == "fanuc") return {"G54", "G55", "G54.1 P7", "G54.1 P60"};
    return {"G54", "G55", "G58"};  // Siemens: frame 5 (G505); Heidenhain: preset row 5
}

} // namespace

TEST(WcsRoundTrip, EveryRegisterAndModeWritesTheTrueOffsetOfThePartAndNoOtherRegister) {
    // The part's zero stands at `part_zero` in machine coordinates; every register of the table holds
    // another value. Whatever register the branch writes and in whichever mode, the program must leave
    // that register holding the part's zero (as the control holds it: minus the external offset on
    // Fanuc) on the written axes, and every other register and axis as it was.
    const std::array<double, 3> part_zero{-251.125, -96.375, -318.5};
    const std::array<double, 3> fanuc_external{1.5, -0.75, 2.25};
    const std::vector<MethodCase> cases = method_cases();
    const std::vector<const MethodCase*> measurements{&cases[0], &cases[12], &cases[3]};  // Z touch, corner, ring
    for (const Machine& sample : sample_machines()) {
        for (const char* mode : {"update", "set"}) {
            Machine machine = sample;
            for (WcsRegisterConfig& reg : machine.wcs_registers) reg.write_mode = mode;
            const OffsetTable table = offset_table(machine, matrix_registers(machine));
            for (std::size_t r = 0; r < table.labels.size(); ++r) {
                for (const MethodCase* c : measurements) {
                    SCOPED_TRACE(fmt::format("{} — {} — {} — {}", machine.name, table.labels[r], mode, c->name));
                    const program_fixtures::Plan plan = plan_for(*c, table.labels[r].c_str());
                    const Result<GeneratedProgram> program = program_fixtures::write(plan, &machine);
                    ASSERT_TRUE(program) << program.error();
                    Simulator nc(dialect_of(machine));
                    std::vector<Touch> touches;
                    for (const ProbePoint& p : plan.points) {
                        touches.push_back({p.pos.x + part_zero[0], p.pos.y + part_zero[1], p.pos.z + part_zero[2]});
                    }
                    nc.set_touch_results(touches);
                    const std::string tool = probe_tool_number(plan.params.tool_value, &machine);
                    nc.set(active_tool_length_var(machine, tool), 0);
                    if (const std::optional<std::string> radius = stylus_radius_variable(machine, tool)) {
                        nc.set(Simulator::flat_name(*radius), 0);
                    }
                    const bool fanuc = machine.control_unit == "fanuc";
                    if (fanuc) {
                        for (int a = 0; a < 3; ++a) nc.set(fmt::format("#{}", 5201 + a), fanuc_external[a]);
                    }
                    for (std::size_t t = 0; t < table.names.size(); ++t) {
                        for (int a = 0; a < 3; ++a) nc.set(table.names[t][a], table.values[t][a]);
                    }
                    nc.run(program->code);
                    EXPECT_EQ(nc.touches_used(), plan.points.size());
                    EXPECT_TRUE(nc.alarms().empty()) << nc.alarms().front();
                    for (std::size_t t = 0; t < table.names.size(); ++t) {
                        for (int a = 0; a < 3; ++a) {
                            const bool written = t == r && std::string(c->written).find("XYZ"[a]) != std::string::npos;
                            const double expected =
                                written ? part_zero[a] - (fanuc ? fanuc_external[a] : 0.0) : table.values[t][a];
                            EXPECT_NEAR(nc.get(table.names[t][a]), expected, 0.001)
                                << table.labels[t] << " " << "XYZ"[a] << "\n" << program->code;
                        }
                    }
                }
            }
        }
    }
}

TEST(WcsRoundTrip, ARegisterTheProgramCannotSelectIsRefusedNamingBranchAndRegister) {
    const std::vector<MethodCase> cases = method_cases();
    for (const Machine& sample : sample_machines()) {
        SCOPED_TRACE(sample.name);
        Machine machine = sample;
        for (WcsRegisterConfig& reg : machine.wcs_registers) {
            if (reg.label != "G55") continue;
            // Addresses of no known register and no activation command: the program cannot select it.
            reg.write_method = "assign";
            reg.activate_cmd.clear();
            reg.x_addr = machine.control_unit == "fanuc" ? "#600" : machine.control_unit == "heidenhain" ? "Q600" : "R600";
            reg.y_addr = machine.control_unit == "fanuc" ? "#601" : machine.control_unit == "heidenhain" ? "Q601" : "R601";
            reg.z_addr = machine.control_unit == "fanuc" ? "#602" : machine.control_unit == "heidenhain" ? "Q602" : "R602";
        }
        const program_fixtures::Plan plan = plan_for(cases[0]);
        const PointGroup& branch = plan.groups[0];
        const std::optional<std::string> problem = wcs_selection_problem(machine, branch);
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find("'Sıfır'"), std::string::npos) << *problem;
        EXPECT_NE(problem->find(wcs_register_label(machine.control_unit, "G55")), std::string::npos) << *problem;
        const Result<GeneratedProgram> program = program_fixtures::write(plan, &machine);
        ASSERT_FALSE(program);
        EXPECT_EQ(program.error(), *problem);
    }
}
