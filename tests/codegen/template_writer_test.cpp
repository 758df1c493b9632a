/*
 * Runs write_template_program on small plans and on the reference plan, and checks the program as
 * a list of lines. Some tests compare lines word for word on a tiny Fanuc machine built here;
 * others take sample machines and count or locate certain lines. Many lean on point_lines, which
 * gives for each point the range of its lines in the code, so a move can be tied to the point that
 * caused it. The rest covers frames, hole rings and the plans that must be refused.
 */
#include "codegen/template_writer.h"

#include "app/app_state.h"
#include "codegen/sim_path.h"
#include "machine/sample_machines.h"
#include "nc_lang/nc_number.h"
#include "plan/tilt_rotation.h"
#include "tests/codegen/program_fixtures.h"
#include "tests/codegen/reference_plan.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace plan_fixtures;
using program_fixtures::lines_of;
using program_fixtures::Plan;

namespace {

// A Fanuc machine with one-line templates, so whole programs can be written out in a test.
Machine small_fanuc() {
    Machine m;
    m.control_unit = "fanuc";
    m.program_header = "O1000 (NOKTA {N_POINTS})";
    m.tool_call_line = "T{TOOL} M6";
    m.rapid_line = "G0 X{X} Y{Y} Z{Z}";
    m.touch_block = "G31 X{X} Y{Y} Z{Z} F{PROBE_F}\n{RESX}=#5061\n{RESY}=#5062\n{RESZ}=#5063";
    m.probe_on_cmd = "M19";
    m.probe_off_cmd = "M20";
    m.safe_pos = Vec3{0, 0, 0};
    m.program_footer = "M30";
    m.report_header = "POPEN";
    m.report_line = "DPRNT[NOKTA*{N}*Z{Z}[43]]";
    m.report_footer = "PCLOS";
    m.distance_report_line = "DPRNT[MESAFE*{NO}*{REG}[43]]";
    m.diameter_report_line = "DPRNT[CAP*{NO}*OLC{REG}[43]]";
    // Fixes the registers seen in the expected text: the touch lands in #101 to #103, the
    // deviation in #104, and the first point's results are kept from #500 on.
    m.temp_var_start = 100;
    m.var_base = 500;
    m.probe_radius_src = "off";
    // No block numbers, so lines can be compared and counted from their first character.
    m.seq_start = 0;
    return m;
}

// The point reads its branch id from plan.groups[0] because group has already been moved from. Its
// id 7 differs from its place in the plan, so a mix-up of the two would show: the program prints
// point 1, while point_lines carries 7.
Plan one_point_plan(PointGroup group) {
    Plan plan;
    plan.params.tool_value = "5";
    plan.safe_z = 25;
    plan.groups = {std::move(group)};
    plan.points = {in_branch(point(7, {10, 20, 0}, {0, 0, 1}, "-Z"), plan.groups[0].id)};
    return plan;
}

Result<GeneratedProgram> write(const Plan& plan, const Machine& machine) {
    return write_template_program({.points = plan.points, .branch_entries = plan.entries, .params = plan.params,
                                   .safe_z = plan.safe_z, .groups = plan.groups, .machine = &machine});
}

// On failure this records the error and returns an empty list, so the caller goes on with counts
// of 0 and must not index the result.
std::vector<std::string> written(const Plan& plan, const Machine& machine) {
    const Result<GeneratedProgram> program = write(plan, machine);
    // The streamed part is evaluated only when the check fails, so error() is not called on a good
    // result.
    EXPECT_TRUE(program) << program.error();
    return program ? lines_of(program->code) : std::vector<std::string>{};
}

// Compares from the start of the line, so it finds nothing behind a block number or an indent.
std::size_t count_of(const std::vector<std::string>& lines, std::string_view prefix) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}

}  // namespace

TEST(TemplateProgram, AnEmptyPlanKeepsFrameSectionsAndFooter) {
    Plan plan;
    plan.params.tool_value = "5";
    PointGroup distance = branch(3, "distance");
    // This value must come out as "#112=12" even though the plan has no point that uses it.
    distance.distance_value = 12;
    plan.groups = {distance};
    plan.entries = collect_plan_branches(plan.points, plan.groups).branches;
    ASSERT_EQ(plan.entries.size(), 1u);
    // The branch entry follows no point, so its section has to be written without any point to
    // trigger it.
    ASSERT_FALSE(plan.entries[0].after);
    const Result<GeneratedProgram> program = write(plan, small_fanuc());
    ASSERT_TRUE(program) << program.error();
    // Each section closes with one blank line, and the probe is switched on before the first move
    // and off after the last one. The safe position turns into two machine coordinate moves, Z
    // before X and Y, at both ends.
    EXPECT_EQ(lines_of(program->code), (std::vector<std::string>{
                                           "O1000 (NOKTA 0)",
                                           "",
                                           "T5 M6",
                                           "",
                                           "M19  (PROB AKTIF ET PROGRAM BOYUNCA ACIK)",
                                           "",
                                           "G53 G0 Z0.  (GUVENLI BASLANGIC NOKTASI MAKINE KOORDINATI)",
                                           "G53 G0 X0. Y0.",
                                           "",
                                           "(===== MESAFE BKZ. DAL AYARLARI =====)",
                                           "#112=12  (- MESAFESI NOMINAL)",
                                           "",
                                           "G53 G0 Z0.  (GUVENLI BITIS NOKTASI MAKINE KOORDINATI)",
                                           "G53 G0 X0. Y0.",
                                           "",
                                           "M20  (PROB PASIF ET)",
                                           "",
                                           "M30",
                                       }));
    EXPECT_TRUE(program->point_lines.empty());
    EXPECT_TRUE(program->warnings.empty());
}

TEST(TemplateProgram, OnePointWithItsReportAndToleranceAlarm) {
    PointGroup g = branch(3, "measure");
    g.report_enabled = true;
    g.tol_alarm = true;
    // The limits must be put in order before they are written. Used as given, the test would read
    // "below 0.1 or above -0.05", which is true for every deviation, so each part would raise the
    // alarm.
    g.tol_lower = 0.1f;  // given the wrong way round
    g.tol_upper = -0.05f;
    const Plan plan = one_point_plan(g);
    const Result<GeneratedProgram> program = write(plan, small_fanuc());
    ASSERT_TRUE(program) << program.error();
    const std::vector<std::string> lines = lines_of(program->code);
    // The approach is at the safe height Z25, and the G31 target lies 2 mm below the surface point
    // at Z0. The touch is read into #101 to #103, copied to #500 to #502, and the deviation #104
    // is the measured Z less #105, here 0. Report and tolerance check come before the retract to
    // Z25, and the blank line belongs to the block.
    const std::vector<std::string> point_block{
        "G0 X10. Y20. Z25.",
        "G31 X10. Y20. Z-2. F200.",
        "#101=#5061",
        "#102=#5062",
        "#103=#5063",
        "#500=#101",
        "#501=#102",
        "#502=#103",
        "#105=0",
        "#104=#103-#105",
        "DPRNT[NOKTA*1*Z#103[43]]",
        "(TOLERANS KONTROLU NOKTA 1 -0.05 .. 0.1)",
        "#100=1",
        "IF[[#104LT-0.05]OR[#104GT0.1]]GOTO9998",
        "G0 X10. Y20. Z25.",
        "",
    };
    // Guards the access to element 0 below.
    ASSERT_EQ(program->point_lines.size(), 1u);
    const PointLineRange span = program->point_lines[0];
    EXPECT_EQ(span.point_id, 7u);
    // first_line is a zero-based index and end_line is one past the last line, so their difference
    // is the length of the block.
    EXPECT_EQ(program_fixtures::slice(lines, span.first_line, span.end_line - span.first_line), point_block);
    // The report frame stands around the point block.
    EXPECT_EQ(lines[span.first_line - 2], "POPEN");
    // end_line already points at the first line after the block, so PCLOS is not part of the
    // point's range.
    EXPECT_EQ(lines[span.end_line], "PCLOS");
    EXPECT_EQ(lines[span.end_line + 1], "");

    // Reports off: the tolerance alarm keeps its deviation lines; nothing is printed or opened.
    Machine quiet = small_fanuc();
    // The machine's switch wins over the group, whose report_enabled is still true in this plan.
    quiet.reports_enabled = false;
    const std::vector<std::string> silent = written(plan, quiet);
    EXPECT_EQ(count_of(silent, "POPEN") + count_of(silent, "PCLOS") + count_of(silent, "DPRNT"), 0u);
    EXPECT_EQ(count_of(silent, "#104=#103-#105"), 1u);
    EXPECT_EQ(count_of(silent, "IF[[#104LT"), 1u);

    // A point outside any branch, or in a branch the plan does not know, gets neither.
    for (const std::optional<std::uint64_t> branch_id : {std::optional<std::uint64_t>{}, std::optional<std::uint64_t>{99}}) {
        Plan loose = plan;
        loose.points[0].branch_id = branch_id;
        const std::vector<std::string> l = written(loose, small_fanuc());
        // Counts cannot be negative, so a sum of 0 means that none of the four kinds of line
        // appears.
        EXPECT_EQ(count_of(l, "#105=") + count_of(l, "DPRNT") + count_of(l, "IF[") + count_of(l, "POPEN"), 0u);
    }
}

TEST(TemplateProgram, HoleRingEnteredOnceInSinglePassAndEveryTimeOtherwise) {
    Plan plan = reference_plan::reference_plan();
    plan.params.frame_mode = "none";
    const Machine fanuc = sample_machines()[0];
    for (const char* mode : {"single", "safe_z"}) {
        SCOPED_TRACE(mode);
        plan.params.hole_pass_mode = mode;
        const Result<GeneratedProgram> program = write(plan, fanuc);
        ASSERT_TRUE(program) << program.error();
        const std::vector<std::string> lines = lines_of(program->code);
        // Points 4..7 (plan indices 3..6) are the ring; count the rapid moves of the rapid template.
        for (std::size_t i = 3; i < 7; ++i) {
            const PointLineRange& span = program->point_lines[i];
            std::size_t rapids = 0;
            for (std::uint64_t k = span.first_line; k < span.end_line; ++k) {
                // This machine's rapid template shows up as a G01 line with feed 1000, so prefix
                // and suffix together pick out the positioning moves and leave the G31 touches
                // aside.
                rapids += lines[k].starts_with("G01 ") && lines[k].ends_with("F1000.") ? 1 : 0;
            }
            const bool single = std::string_view(mode) == "single";
            // Entry: above the hole and the hole mouth; exit: the mouth and above; the retract line is
            // the touch template's own and carries the feed too.
            const std::size_t expected = 1 + (single ? (i == 3 ? 2 : 0) + (i == 6 ? 2 : 0) : 4);
            EXPECT_EQ(rapids, expected) << "point index " << i;
        }
    }
}

TEST(TemplateProgram, TiltedFrameIsEnteredOnceAndLeftOnceWithCoordinatesInThePlane) {
    Plan plan;
    plan.params.tool_value = "5";
    plan.params.frame_mode = "cycle800";
    plan.safe_z = 25;
    // Both points lie on the face that looks along +X, 10 mm to either side of the pivot (100, 30,
    // -10). They share branch 5 and so one plane, which is why a single entry and a single exit
    // are expected.
    plan.groups = {five_axis_branch(5, {100, 30, -10}, {1, 0, 0})};
    plan.points = {in_branch(point(11, {100, 20, -10}, {1, 0, 0}), 5), in_branch(point(12, {100, 40, -10}, {1, 0, 0}), 5)};
    const Machine heidenhain = sample_machines()[6];
    const Result<GeneratedProgram> program = write(plan, heidenhain);
    ASSERT_TRUE(program) << program.error();
    const std::vector<std::string> lines = lines_of(program->code);
    // Gives the index of the first line that contains the text, or lines.size() when there is
    // none. Comparisons against lines.size() below rely on that.
    const auto find = [&](std::string_view text) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
               lines.begin();
    };
    // Zero hits at the start of a line show that a block number stands in front, which is why the
    // counts below search inside the lines.
    EXPECT_EQ(count_of(lines, "PLANE SPATIAL") + count_of(lines, "PLANE RESET"), 0u);  // numbered lines
    std::size_t spatial = 0, reset = 0;
    for (const std::string& l : lines) {
        if (l.find(" M30") != std::string::npos) break;  // the footer's path for a probe that did not trigger resets too
        spatial += l.find("PLANE SPATIAL") != std::string::npos ? 1 : 0;
        reset += l.find("PLANE RESET TURN") != std::string::npos ? 1 : 0;  // the header resets with STAY
    }
    EXPECT_EQ(spatial, 1u);
    EXPECT_EQ(reset, 1u);
    // Entered before the first point's entry path, left after the second point's exit path.
    const std::ptrdiff_t enter = find("PLANE SPATIAL");
    const std::ptrdiff_t leave = find("PLANE RESET TURN");
    // The plane has to be set within the first 12 lines of point 11's block, and not before the
    // block begins.
    EXPECT_LT(static_cast<std::uint64_t>(enter), program->point_lines[0].first_line + 12);
    EXPECT_GE(static_cast<std::uint64_t>(enter), program->point_lines[0].first_line);
    // This is the first reset with TURN in the program; since point 12 is the last point, the
    // reset still belongs to its block.
    EXPECT_LT(static_cast<std::uint64_t>(leave), program->point_lines[1].end_line);
    // The touch of point 11 at (100, 20, -10) on the face along +X: in the plane it lies 10 mm to one
    // side of the pivot with the tool axis as Z.
    const TiltAngles angles = axis_tilt_angles({1, 0, 0});
    // The approach point is 15 mm off the face along +X. Its offset from the pivot is (15, -10,
    // 0), and the part along the tool axis becomes the local Z of 15.
    const Vec3 local = tilt_transform_for_control(&heidenhain, {115, 20, -10}, {100, 30, -10}, angles.angle_a, angles.angle_b);
    EXPECT_NEAR(local.z, 15, 1e-4);
    EXPECT_NE(find(fmt::format("L X{} Y{} Z15 R0 FMAX", *fmt_nc_number(local.x), *fmt_nc_number(local.y))),
              static_cast<std::ptrdiff_t>(lines.size()));

    // TCP: the same points in work coordinates, each touch with its rotary words.
    Machine tcp = heidenhain;
    // Puts an approach with the rotary words in front of the template, so each touch adds one line
    // that carries both words.
    tcp.touch_block = "L X{APP_X} Y{APP_Y} Z{APP_Z} {RA} {RB} R0 FMAX\n" + tcp.touch_block;
    plan.params.frame_mode = "tcp";
    const Result<GeneratedProgram> tcp_program = write(plan, tcp);
    ASSERT_TRUE(tcp_program) << tcp_program.error();
    const std::vector<std::string> tcp_lines = lines_of(tcp_program->code);
    std::size_t with_words = 0, untransformed = 0;
    for (const std::string& l : tcp_lines) {
        with_words += l.find(" B") != std::string::npos && l.find(" C") != std::string::npos && l.find("R0 FMAX") != std::string::npos ? 1 : 0;
        // X115 is the face at X100 plus the 15 mm approach, still in work coordinates. Only point
        // 11 can match, as point 12 lies at Y40.
        untransformed += l.find("L X115 Y20 Z-10") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(with_words, 3u);  // the two approaches, and the header's move of the rotary axes to 0
    EXPECT_EQ(untransformed, 3u);  // the approach with the words, the template's own approach, the retract
}

TEST(TemplateProgram, ATiltedRingPointBeforeAnUntiltedOneLeavesItsFrameAndClimbsOut) {
    Plan plan;
    plan.params.tool_value = "5";
    plan.params.frame_mode = "cycle800";
    plan.params.hole_pass_mode = "single";
    plan.safe_z = 25;
    plan.groups = {five_axis_branch(5, {0, 0, -10}, {0, 0, 1}), branch(6)};
    ProbePoint a = in_branch(point(1, {5, 0, -10}, {-1, 0, 0}), 5);
    ProbePoint b = in_branch(point(2, {-5, 0, -10}, {1, 0, 0}), 6);
    for (ProbePoint* p : {&a, &b}) {
        // Both points claim the same feature and the same way out: 10 mm along +Z, from Z-10 to
        // the mouth at Z0. That makes them a pair for the single pass, although they belong to
        // different branches.
        p->hole_ring = true;
        p->feature_id = 40;
        p->exit_axis = Vec3Xyz{0, 0, 1};
        p->exit_dist = 10;
    }
    // A unit vector, as 0.36 + 0.64 = 1. Only branch 5 gets it, so the frame has to change between
    // two points of one ring.
    plan.groups[0].frame_axis = Float3{0, 0.6f, 0.8f};  // a slanted plane: point 1 is tilted
    plan.points = {a, b};
    // Holds the precondition of the test. If the two were not measured in one pass, point 1 would
    // climb out anyway and the checks below would prove nothing about the frame change.
    ASSERT_TRUE(measured_in_one_pass(a, b));
    const Result<GeneratedProgram> program = write(plan, sample_machines()[6]);
    ASSERT_TRUE(program) << program.error();
    const std::vector<std::string> lines = lines_of(program->code);
    const PointLineRange first = program->point_lines[0];
    // Point 1 writes its exit path (to the mouth and up) before leaving the plane.
    std::size_t moves_after_touch = 0;
    bool left = false;
    // Looks at the lines of point 1 alone, so a plane reset written only in the block of point 2
    // would not count.
    for (std::uint64_t k = first.first_line; k < first.end_line; ++k) {
        if (lines[k].find("PLANE RESET") != std::string::npos) left = true;
        // Counts the path moves into and out of the hole. Positioning lines that carry R0 are left
        // out, so they cannot raise the count.
        if (lines[k].find(" FMAX") != std::string::npos && lines[k].find("L X") != std::string::npos &&
            lines[k].find("R0") == std::string::npos) {
            ++moves_after_touch;
        }
    }
    EXPECT_TRUE(left);
    // The entry accounts for two moves, so a third can only be reached if point 1 also writes exit
    // moves instead of leaving them to point 2.
    EXPECT_GE(moves_after_touch, 3u);  // entry (above, mouth) and at least the exit to the mouth and up
}

TEST(TemplateProgram, RefusesWhatWouldNotBeASafeProgram) {
    const Plan plan = one_point_plan(branch(3));
    // Each case spoils one thing in a fresh machine and plan, then looks for its text anywhere in
    // the error.
    struct Case {
        const char* name;
        std::function<void(Machine&, Plan&)> change;
        const char* text;
    };
    // A touch template of white space alone counts as empty, just like the empty rapid template.
    // The other cases must name the point by its place in the plan, 1, and not by its id 7.
    const std::vector<Case> cases{
        {"no touch template", [](Machine& m, Plan&) { m.touch_block = " \n"; }, "(touch_block) boş"},
        {"no rapid template", [](Machine& m, Plan&) { m.rapid_line = ""; }, "(rapid_line) boş"},
        {"no probing direction", [](Machine&, Plan& p) { p.points[0].normal = {0, 0, 0}; p.points[0].dir_mode = "normal"; },
         "✗ Nokta 1: yüzey normali sıfır"},
        {"feed not finite", [](Machine&, Plan& p) { p.params.rapid_f = std::numeric_limits<float>::infinity(); },
         "Nokta 1: "},
        {"plane mode the control has not", [](Machine&, Plan& p) {
             // The mode alone is not enough: the branch must also be tilted, here along +X, so
             // that a plane has to be written at all.
             p.params.frame_mode = "trans_rot";
             p.groups[0] = five_axis_branch(3, {0, 0, 0}, {1, 0, 0});
         }, "Nokta 1: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m = small_fanuc();
        Plan p = plan;
        c.change(m, p);
        const Result<GeneratedProgram> program = write(p, m);
        // Stops the test on an unexpected success, because the next line reads error().
        ASSERT_FALSE(program);
        EXPECT_NE(program.error().find(c.text), std::string::npos) << program.error();
    }
    // Without points a blank touch or rapid template writes nothing and refuses nothing.
    Machine blank = small_fanuc();
    blank.touch_block.clear();
    blank.rapid_line.clear();
    Plan empty;
    EXPECT_TRUE(write(empty, blank));
    // A missing machine has to come back as an error and not as a crash.
    EXPECT_FALSE(write_template_program({.points = plan.points, .branch_entries = plan.entries, .params = plan.params,
                                         .safe_z = plan.safe_z, .groups = plan.groups, .machine = nullptr}));
}

TEST(TemplateProgram, PointSpansAreContiguousAndEndWithTheirBlankLine) {
    const Plan plan = reference_plan::reference_plan();
    // Runs over several sample machines, since the ranges must hold with and without block
    // numbers.
    for (const std::size_t sample : {0u, 2u, 6u, 7u}) {
        const Machine m = sample_machines()[sample];
        SCOPED_TRACE(m.name);
        const Result<GeneratedProgram> program = write(plan, m);
        ASSERT_TRUE(program) << program.error();
        const std::vector<std::string> lines = lines_of(program->code);
        // Must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(program->point_lines.size(), plan.points.size());
        for (std::size_t i = 0; i < plan.points.size(); ++i) {
            const PointLineRange& span = program->point_lines[i];
            EXPECT_EQ(span.point_id, plan.points[i].id);
            ASSERT_LT(span.first_line, span.end_line);
            const std::string& closing = lines[span.end_line - 1];
            // An empty line in a numbered Heidenhain program reads like "12 ;", so the closing
            // line is either empty or ends in " ;".
            EXPECT_TRUE(closing.empty() || closing.ends_with(" ;")) << closing;  // Heidenhain numbers it
            // With end_line one past the end, equality means that no line falls between two points
            // and none is claimed twice.
            if (i > 0) EXPECT_EQ(span.first_line, program->point_lines[i - 1].end_line);
        }
        EXPECT_TRUE(program->warnings.empty());
    }
}
