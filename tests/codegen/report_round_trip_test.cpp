// What the written program makes the machine print reads back, through the measurement import's
// report reader, to the plan's points, rings and distances: the report blocks and the reader agree.
// The machine is a test-side stand-in (nc_simulator.h) that runs the program's arithmetic and
// prints its DPRNT and FN 16 lines the way the control formats them.
#include "codegen/probe_tool.h"
#include "codegen/report_masks.h"
#include "codegen/template_writer.h"
#include "machine/sample_machines.h"
#include "plan/path_geometry.h"
#include "plan/tilt_rotation.h"
#include "nc_simulator.h"
#include "results/report_text.h"
#include "tests/codegen/reference_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

using nc_simulator::Dialect;
using nc_simulator::Simulator;
using nc_simulator::Touch;

namespace {

struct Measured {
    std::vector<Vec3> surface;    // where each plan point was really touched, work coordinates
    std::vector<Vec3> reported;   // the same in the coordinates the control reports (tilted plane)
    std::vector<Vec3> nominal;    // the plan point in those coordinates
};

// Every touch lands a little beyond or before the nominal surface along its probing direction: the
// hole ring 0.02 mm wider all round, the other points by 0.01 to 0.03 mm.
Measured measure(const program_fixtures::Plan& plan, const Machine& machine) {
    const std::vector<std::optional<PointTilt>> tilts =
        point_tilt_angles(plan.params.frame_mode, plan.points, plan.groups);
    Measured m;
    for (std::size_t i = 0; i < plan.points.size(); ++i) {
        const ProbePoint& p = plan.points[i];
        const Vec3 pos = to_vec3(p.pos);
        const Vec3 d = normalized_or_zero(pos - *approach_position(p, plan.params.approach));
        const float off = p.hole_ring && p.feature_id ? 0.02f : 0.01f * static_cast<float>(i % 3 + 1);
        const Vec3 s = pos + d * off;
        m.surface.push_back(s);
        const bool turned = tilts[i] && plan.params.frame_mode != "tcp";
        const auto as_reported = [&](Vec3 v) {
            return turned ? tilt_transform_for_control(&machine, v, tilts[i]->pivot, tilts[i]->angle_a, tilts[i]->angle_b)
                          : v;
        };
        m.reported.push_back(as_reported(s));
        m.nominal.push_back(as_reported(pos));
    }
    return m;
}

Simulator control_for(const Machine& machine, const Measured& measured) {
    Simulator nc(machine.control_unit == "fanuc" ? Dialect::Fanuc : Dialect::Heidenhain);
    std::vector<Touch> touches;
    for (const Vec3& r : measured.reported) touches.push_back({r.x, r.y, r.z});
    nc.set_touch_results(touches);
    for (const ReportMask& mask : report_masks()) nc.set_mask(std::string(mask.file_name), std::string(mask.line));
    // Tool length and stylus radius of the tool table, and the work offset the program corrects.
    for (const char* v : {"#5221", "#5222", "#5223", "Q108"}) nc.set(v, 0);
    const std::string tool = probe_tool_number("Probe", &machine);
    nc.set(active_tool_length_var(machine, tool), 0);
    if (const std::optional<std::string> radius = stylus_radius_variable(machine, tool)) nc.set(*radius, 0);
    return nc;
}

}  // namespace

TEST(ReportRoundTrip, PrintedReportReadsBackToThePlansPointsRingsAndDistances) {
    program_fixtures::Plan plan = reference_plan::reference_plan();
    struct Case {
        std::size_t sample;
        const char* frame_mode;
    };
    for (const Case& c : {Case{0, "none"}, Case{1, "cycle800"}, Case{6, "none"}, Case{6, "cycle800"}, Case{7, "tcp"}}) {
        const Machine machine = sample_machines()[c.sample];
        SCOPED_TRACE(machine.name + " " + c.frame_mode);
        plan.params.frame_mode = c.frame_mode;
        const Result<GeneratedProgram> program =
            write_template_program({.points = plan.points, .branch_entries = plan.entries, .params = plan.params,
                                    .safe_z = plan.safe_z, .groups = plan.groups, .machine = &machine});
        ASSERT_TRUE(program) << program.error();
        const Measured measured = measure(plan, machine);
        Simulator nc = control_for(machine, measured);
        nc.run(program->code);
        EXPECT_EQ(nc.touches_used(), plan.points.size());
        EXPECT_TRUE(nc.alarms().empty()) << nc.alarms().front();

        const ReportParse parse = parse_machine_report(nc.printed());
        EXPECT_EQ(parse.decimal_comma_lines + parse.non_finite_lines, 0u);
        const float tolerance = machine.control_unit == "fanuc" ? 6e-4f : 6e-5f;  // three or four decimals

        // Every point of a reporting branch (plane 1-3, ring 4-7, side face 11-12), by its plan number.
        const std::vector<std::uint64_t> reported{1, 2, 3, 4, 5, 6, 7, 11, 12};
        ASSERT_EQ(parse.run.points.size(), reported.size()) << nc.printed();
        for (std::size_t k = 0; k < reported.size(); ++k) {
            const MeasuredPoint& got = parse.run.points[k];
            const std::size_t i = reported[k] - 1;
            SCOPED_TRACE("NOKTA " + std::to_string(reported[k]));
            EXPECT_EQ(got.n, reported[k]);
            const Vec3 want = measured.reported[i];
            EXPECT_NEAR(got.x, want.x, tolerance);
            EXPECT_NEAR(got.y, want.y, tolerance);
            EXPECT_NEAR(got.z, want.z, tolerance);
            // NOM and FARK belong to the probed axis: the one along which the touch moved off nominal.
            ASSERT_TRUE(got.nominal && got.deviation);
            const Vec3 off = want - measured.nominal[i];
            const std::array<float, 3> offs{off.x, off.y, off.z};
            const std::array<float, 3> nominal{measured.nominal[i].x, measured.nominal[i].y, measured.nominal[i].z};
            const std::size_t axis = static_cast<std::size_t>(
                std::max_element(offs.begin(), offs.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
                offs.begin());
            EXPECT_NEAR(*got.nominal, nominal[axis], tolerance);
            EXPECT_NEAR(*got.deviation, offs[axis], tolerance);
            EXPECT_GT(std::fabs(*got.deviation), 0.005f);
        }

        // The ring Ø16 touched 0.02 mm wide all round.
        ASSERT_EQ(parse.run.diameters.size(), 1u);
        EXPECT_EQ(parse.run.diameters[0].n, 1u);
        EXPECT_NEAR(parse.run.diameters[0].nominal, 16.0f, tolerance);
        EXPECT_NEAR(parse.run.diameters[0].measured, 16.04f, 2 * tolerance);
        EXPECT_NEAR(parse.run.diameters[0].deviation, 0.04f, 2 * tolerance);

        // The slot width between points 8 and 9.
        ASSERT_EQ(parse.run.distances.size(), 1u);
        EXPECT_EQ(parse.run.distances[0].n, 1u);
        EXPECT_NEAR(parse.run.distances[0].value, length(measured.surface[7] - measured.surface[8]), 2 * tolerance);
    }
}

TEST(ReportRoundTrip, AFanucPointLineWithBlanksInsteadOfAsterisksIsLostOnTheControl) {
    // The control skips the blanks of a block, so "NOKTA {N} *X" prints the number glued to the word
    // and the reader cannot take the line; the template's "NOKTA*{N}*X" prints them apart.
    Simulator nc(Dialect::Fanuc);
    nc.set("#101", 1.5);
    nc.run("DPRNT[NOKTA 4 *X#101[43]*Y#101[43]*Z#101[43]]\nDPRNT[NOKTA*5*X#101[43]*Y#101[43]*Z#101[43]]");
    EXPECT_EQ(nc.printed(), "NOKTA4 X1.500 Y1.500 Z1.500\nNOKTA 5 X1.500 Y1.500 Z1.500\n");
    const ReportParse parse = parse_machine_report(nc.printed());
    ASSERT_EQ(parse.run.points.size(), 1u);
    EXPECT_EQ(parse.run.points[0].n, 5u);
}

TEST(ReportMasks, NamedMasksAndTheDefaultTemplatePrintLinesTheReaderTakes) {
    // Distance 3 of 25.4 mm through MASKD.A and through the default single-mask template.
    Simulator nc(Dialect::Heidenhain);
    for (const ReportMask& mask : report_masks()) nc.set_mask(std::string(mask.file_name), std::string(mask.line));
    nc.set("Q111", 3);
    nc.set("Q110", 25.4);
    nc.set("Q1700", 25.4);
    nc.run("FN 16: F-PRINT TNC:\\VELMORANDIX\\MASKD.A / TNC:\\VELMORANDIX\\RAPOR.TXT");
    const Machine heidenhain = sample_machines()[6];
    std::string distance_template = heidenhain.distance_report_line;
    for (const auto& [from, to] : std::map<std::string, std::string>{{"{NO}", "3"}, {"{REG}", "Q1700"}, {"{A}", "P#1"}, {"{B}", "P#2"}}) {
        for (std::size_t at = distance_template.find(from); at != std::string::npos; at = distance_template.find(from)) {
            distance_template.replace(at, from.size(), to);
        }
    }
    nc.run(distance_template);
    EXPECT_EQ(nc.printed(), "MESAFE  3:   25.4000 MM\nMESAFE 3  25.4000 MM\n");
    const ReportParse parse = parse_machine_report(nc.printed());
    ASSERT_EQ(parse.run.distances.size(), 2u);
    for (const MeasuredDistance& d : parse.run.distances) {
        EXPECT_EQ(d.n, 3u);
        EXPECT_NEAR(d.value, 25.4f, 1e-5f);
    }

    // MASK.A and MASKC.A print point and diameter lines the reader takes too.
    Simulator named(Dialect::Heidenhain);
    for (const ReportMask& mask : report_masks()) named.set_mask(std::string(mask.file_name), std::string(mask.line));
    for (const auto& [q, v] : std::map<std::string, double>{{"Q109", 12}, {"Q101", 10.5}, {"Q102", -3.25}, {"Q103", 0},
                                                            {"Q105", 0}, {"Q104", 0.012}, {"Q111", 2}, {"Q112", 16},
                                                            {"Q113", 16.04}, {"Q110", 0.04}}) {
        named.set(q, v);
    }
    named.run("FN 16: F-PRINT TNC:\\VELMORANDIX\\MASK.A / RAPOR.TXT\nFN 16: F-PRINT TNC:\\VELMORANDIX\\MASKC.A / RAPOR.TXT");
    EXPECT_EQ(named.printed(), "NOKTA  12: X=  10.5000 Y=  -3.2500 Z=   0.0000 NOM=   0.0000 FARK=   0.0120\n"
                               "CAP  2: NOM=  16.0000 OLC=  16.0400 FARK=   0.0400\n");
    const ReportParse both = parse_machine_report(named.printed());
    ASSERT_EQ(both.run.points.size(), 1u);
    EXPECT_EQ(both.run.points[0], (MeasuredPoint{12, 10.5f, -3.25f, 0.0f, 0.0f, 0.012f}));
    ASSERT_EQ(both.run.diameters.size(), 1u);
    EXPECT_EQ(both.run.diameters[0], (MeasuredDiameter{2, 16.0f, 16.04f, 0.04f}));
}
