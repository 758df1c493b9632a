// Every sample machine, unchanged, generates the reference plan, and the program it writes prints
// report lines the control runs (no example left in a comment) that the measurement import reads
// back to the plan's points. The control is the test-side stand-in of nc_simulator.h.
#include "app/app_state.h"
#include "codegen/generate_code.h"
#include "codegen/probe_tool.h"
#include "codegen/report_lines_check.h"
#include "codegen/report_masks.h"
#include "codegen/safe_stop.h"
#include "machine/sample_machines.h"
#include "nc_simulator.h"
#include "results/report_text.h"
#include "tests/codegen/golden_reference_plan.h"
#include "tests/codegen/program_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using nc_simulator::Dialect;
using nc_simulator::Simulator;
using nc_simulator::Touch;

namespace {

Dialect dialect_of(const Machine& m) {
    if (m.control_unit == "fanuc") return Dialect::Fanuc;
    if (m.control_unit == "heidenhain") return Dialect::Heidenhain;
    return Dialect::Siemens;
}

bool mentions(const std::vector<PreGenerationMessage>& messages, std::string_view words) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const PreGenerationMessage& m) { return m.text.find(words) != std::string::npos; });
}

} // namespace

TEST(SampleMachinePrograms, EverySampleGeneratesAndItsReportReadsBackToThePlan) {
    for (const Machine& sample : sample_machines()) {
        SCOPED_TRACE(sample.name);
        EXPECT_TRUE(report_template_writes_lines(sample));
        AppStateRes s = golden_programs::reference_plan(sample);
        ASSERT_TRUE(generate_code(s)) << (s.generation_messages.empty() ? "" : s.generation_messages[0].text);
        EXPECT_FALSE(mentions(s.generation_messages, "Rapor satırı yazılmadı"));
        const GeneratedProgram& program = *s.generated_program;

        // The touches come in the order of the program's point blocks; each lands 0.02 mm beyond
        // its planned point along the probing direction.
        std::vector<PointLineRange> order = program.point_lines;
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first_line < b.first_line; });
        std::map<std::uint64_t, Vec3> touched;
        std::vector<Touch> touches;
        for (const PointLineRange& range : order) {
            const auto point = std::find_if(s.points.begin(), s.points.end(),
                                            [&](const ProbePoint& p) { return p.id == range.point_id; });
            ASSERT_NE(point, s.points.end());
            const Vec3 at = to_vec3(point->pos) - normalized_or_zero(to_vec3(point->normal)) * 0.02f;
            touched[point->id] = at;
            touches.push_back({at.x, at.y, at.z});
        }
        Simulator nc(dialect_of(sample));
        nc.set_touch_results(touches);
        for (const ReportMask& mask : report_masks()) nc.set_mask(std::string(mask.file_name), std::string(mask.line));
        const std::string tool = probe_tool_number(s.params.tool_value, &sample);
        nc.set(active_tool_length_var(sample, tool), 0);
        if (const auto radius = stylus_radius_variable(sample, tool)) nc.set(Simulator::flat_name(*radius), 0);
        const auto zero_registers = [&] {
            for (const WcsRegisterConfig& reg : sample.wcs_registers) {
                for (const std::string* address : {&reg.x_addr, &reg.y_addr, &reg.z_addr}) {
                    if (!address->empty()) nc.set(Simulator::flat_name(*address), 0);
                }
            }
        };
        zero_registers();
        nc.run(program.code);
        EXPECT_EQ(nc.touches_used(), touches.size());
        if (dialect_of(sample) == nc_simulator::Dialect::Siemens) {
            // WRITE appends to a file that outlives the run: the next run empties it before its
            // first line, so the file holds one run, never the last one's lines twice.
            const std::string first_run = nc.printed();
            ASSERT_FALSE(first_run.empty());
            // The work-offset branch moved its register: the second run starts from the same zero.
            zero_registers();
            nc.set_touch_results(touches);
            nc.run(program.code);
            EXPECT_EQ(nc.printed(), first_run);
        }

        // Every point of the three reporting branches of the untilted part (ids 1 to 9) comes back
        // under its program number with the coordinates it was touched at.
        const ReportParse parse = parse_machine_report(nc.printed());
        EXPECT_EQ(parse.decimal_comma_lines + parse.non_finite_lines, 0u);
        std::map<std::uint64_t, MeasuredPoint> by_id;
        for (const MeasuredPoint& got : parse.run.points) {
            ASSERT_GE(got.n, 1u);
            ASSERT_LE(got.n, program.point_lines.size());
            by_id[program.point_lines[got.n - 1].point_id] = got;
        }
        for (std::uint64_t id = 1; id <= 9; ++id) {
            SCOPED_TRACE("nokta " + std::to_string(id));
            ASSERT_TRUE(by_id.contains(id)) << nc.printed();
            EXPECT_NEAR(by_id[id].x, touched[id].x, 1e-3f);
            EXPECT_NEAR(by_id[id].y, touched[id].y, 1e-3f);
            EXPECT_NEAR(by_id[id].z, touched[id].z, 1e-3f);
            ASSERT_TRUE(by_id[id].deviation.has_value());
            EXPECT_NEAR(std::fabs(*by_id[id].deviation), 0.02f, 1e-3f);
        }
        ASSERT_EQ(parse.run.diameters.size(), 1u) << nc.printed();
        EXPECT_NEAR(parse.run.diameters[0].measured, 20.04f, 2e-3f);
    }
}

TEST(SampleMachinePrograms, ATemplateThatOnlyCommentsGivesAGenerationWarning) {
    struct Case {
        const char* control;
        const char* report_line;
    };
    for (const Case& c : {Case{"fanuc", "(DPRNT[NOKTA*{N}] ornek)"},
                          Case{"siemens", "; WRITE(_HD,\"Nokta {N}\")  ; ornek\n"},
                          Case{"heidenhain", "  ; FN 16: F-PRINT ...\n\n"}}) {
        SCOPED_TRACE(c.control);
        Machine machine = sample_machines()[std::string(c.control) == "fanuc" ? 0 : std::string(c.control) == "siemens" ? 3 : 6];
        machine.report_line = c.report_line;
        EXPECT_FALSE(report_template_writes_lines(machine));
        AppStateRes s = golden_programs::reference_plan(machine);
        ASSERT_TRUE(generate_code(s));
        EXPECT_TRUE(mentions(s.generation_messages, "Rapor satırı yazılmadı")) << s.generation_messages.size();

        // A plan without reporting branches needs no report line.
        for (PointGroup& g : s.groups) g.report_enabled = false;
        ASSERT_TRUE(generate_code(s));
        EXPECT_FALSE(mentions(s.generation_messages, "Rapor satırı yazılmadı"));
    }
}

// An aborted program can leave the rotary axes turned: every sample program with rotary axes brings
// them to 0 before its first positioning move, and a 3-axis program moves none.
TEST(SampleMachinePrograms, TheHeaderBringsTheRotaryAxesToZeroBeforeTheFirstMove) {
    for (const Machine& sample : sample_machines()) {
        SCOPED_TRACE(sample.name);
        AppStateRes s = golden_programs::reference_plan(sample);
        ASSERT_TRUE(generate_code(s));
        const std::vector<std::string> lines = program_fixtures::lines_of(*s.generated_code);
        const std::optional<std::string> zero = rotary_zero_line(sample);
        const auto first = [&](const std::function<bool(const std::string&)>& is) {
            return std::find_if(lines.begin(), lines.end(), is) - lines.begin();
        };
        const auto positioning = first([](const std::string& l) {
            return l.find("G01 X") != std::string::npos || l.find("G0 X") != std::string::npos ||
                   l.find("L X") != std::string::npos;
        });
        if (sample.kinematics == "3axis") {
            EXPECT_FALSE(zero);
            continue;
        }
        ASSERT_TRUE(zero);
        // Fanuc writes its axis words with a decimal point ("G0 A0.").
        const auto zeroing = first([&](const std::string& l) {
            return l.find(*zero) != std::string::npos || l.find(*zero + ".") != std::string::npos ||
                   (sample.control_unit == "fanuc" && l.find("G0 A0.") != std::string::npos);
        });
        EXPECT_LT(zeroing, positioning) << *s.generated_code;
    }
}
