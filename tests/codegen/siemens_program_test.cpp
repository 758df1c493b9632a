/*
 * Checks the NC program text that the writer produces for a Siemens control, and the errors it
 * returns for input it refuses. Tests build a small plan, some with a machine description, pass it
 * to the writer and compare the resulting lines with literal text, whole or in slices. Several
 * comparisons use fixed line indexes, so they depend on the built-in header keeping its length and
 * on the fixed order of lines inside a point block. The tilted-frame tests reduce the program to
 * its moves and frame changes first, then compare that outline between frame modes.
 */
#include "codegen/program_writer.h"

#include "codegen/comment_translation.h"
#include "machine/control_conversion.h"
#include "tests/codegen/program_fixtures.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

using namespace program_fixtures;
using plan_fixtures::branch;
using plan_fixtures::point;

namespace {

// These 26 lines take indexes 0 to 25, so the first point block starts at 26 when no branch
// section or machine position comes before it. Later tests count on this: 7 is the point count, 15
// the tool call, 20 the stylus radius, 28 the approach comment and 30 the approach position.
// Adding or removing a header line shifts all of them.
const std::vector<std::string> built_in_header_of_one_point{
    "%_N_VELMORANDIX_MPF",
    "DEF REAL _Z_FREI=0",
    "DEF REAL _Xt=0, _Yt=0, _Zt=0",
    "DEF INT _RHATA=0  ; rapor WRITE hata kodu",
    "",
    "; =========================================================",
    "; VELMOR ANDIX - Siemens 840Dsl - PICK TABANLI OLCUM PROGRAMI",
    "; 1 nokta icin uretildi",
    "; *** ILK CALISMADA TEK BLOK (Single Block) KULLANIN ***",
    "; =========================================================",
    "",
    "G500",
    "CYCLE800()",
    "TRAFOOF",
    "",
    "T=\"Probe\" D1",
    "M6",
    "STOPRE",
    "G90 G17 G40 G01 F1000",
    "",
    "R100=1.5  ; stylus yaricapi",
    "",
    "M43  ; prob aktif et (program boyunca acik)",
    "G4 F0.5",
    "STOPRE",
    "",
};

// The point's id is 7 although it is the first point of the program. The generated text says
// "Nokta 1", while the line range carries 7, so a mix-up of id and program number shows up.
Plan one_point_plan() {
    Plan plan;
    plan.points = {top_point(7, {10, 20.5f, -5})};
    return plan;
}

// A distance branch with a nominal value: its section names it in one comment.
PointGroup nominal_distance(std::uint64_t id) {
    // The label "D" plus the id, such as D10, is what the tests search for to find where this
    // branch's section landed among the program lines. Ids must keep two digits starting with 1
    // for the section search to read them correctly.
    PointGroup g = branch(id, "distance");
    g.distance_value = 10.0f;
    g.distance_a = "D" + std::to_string(id);
    g.distance_b = "B";
    return g;
}

// Compares whole lines, including indentation and the trailing comment, so a line that only
// contains the text does not count.
bool contains_line(const std::vector<std::string>& lines, std::string_view text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

} // namespace

// With no machine given, the defaults show in the numbers: from a surface at Z-5 the approach
// stops 15 mm above at Z10, and the probing move aims 2 mm beyond at Z-7. The block after the
// touch handles a probe that never triggered: it retracts, resets the frames, raises the alarm and
// stops before any position is read into the registers.
TEST(SiemensProgram, WholeProgramOfOnePointWithoutAMachine) {
    const Result<GeneratedProgram> program = write(one_point_plan(), nullptr);
    ASSERT_TRUE(program.has_value()) << program.error();
    std::vector<std::string> expected = built_in_header_of_one_point;
    const std::vector<std::string> rest{
        "; ===== NOKTA 1/1 =====",
        "; Hedef: X10 Y20.5 Z-5",
        "; Yaklasim: ustten -Z",
        "G0 X10 Y20.5 Z50 F1000  ; guvenli Z'ye cik",
        "G0 X10 Y20.5 Z10 F1000",
        "STOPRE",
        "MEAS=1 G01 X10 Y20.5 Z-7 F200",
        "STOPRE",
        "IF ($AC_MEA[1]==0)",
        "  G0 X10 Y20.5 Z10",
        "  G0 SUPA Z-0 D0",
        "  CYCLE800()",
        "  TRAFOOF",
        "  TRANS",
        "  SETAL(65201) ; VELMORANDIX: Nokta 1 - temas algilanmadi",
        "  M0",
        "  M30",
        "ENDIF",
        "_Xt=$AA_MW[X]",
        "_Yt=$AA_MW[Y]",
        "_Zt=$AA_MW[Z]",
        "R110=_Xt  ; nokta 1 X",
        "R111=_Yt  ; nokta 1 Y",
        "R112=_Zt  ; nokta 1 Z",
        "G0 X10 Y20.5 Z10 F1000  ; geri cek",
        "STOPRE",
        "G0 X10 Y20.5 Z50 F1000  ; guvenli Z'ye cik",
        "",
        "M44  ; prob pasif et",
        "; --- Sonuc mesajlari ---",
        "MSG(\"Nokta 1: X=\" << R110 << \" Y=\" << R111 << \" Z=\" << R112)",
        "G4 F2",
        "MSG(\"\")",
        "",
        "M30",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(lines_of(program->code), expected);
    EXPECT_EQ(program->point_lines, (std::vector<PointLineRange>{{7, 26, 54}}));
    EXPECT_TRUE(program->warnings.empty());
    // The last line has no line feed, so code that appends to the program has to add its own.
    EXPECT_NE(program->code.back(), '\n');
}

// Without points the tail starts with the header's own last two lines, followed at once by the
// probe being switched off. The G4 F2 pause that accompanies result messages is gone too, but the
// empty MSG that clears the display remains.
TEST(SiemensProgram, EmptyPlanKeepsHeaderProbeLinesAndFooter) {
    const Result<GeneratedProgram> program = write(Plan{}, nullptr);
    ASSERT_TRUE(program.has_value());
    const std::vector<std::string> lines = lines_of(program->code);
    EXPECT_EQ(lines[7], "; 0 nokta icin uretildi");
    const std::vector<std::string> tail{"STOPRE", "", "M44  ; prob pasif et", "; --- Sonuc mesajlari ---", "MSG(\"\")",
                                        "", "M30"};
    EXPECT_EQ(slice(lines, lines.size() - tail.size(), tail.size()), tail);
    EXPECT_TRUE(program->point_lines.empty());
}

// The machine's probe tool wins over the plan's tool unless it is blank after trimming. Digits
// only become a number, so " 12 " gives T12, while "12a" is a name and is quoted. Quotes already
// in the text are dropped before new ones are added. Only with a blank machine tool does the
// plan's tool_mode decide between number and name, and there the number is written as entered: "
// 5" keeps its space.
TEST(SiemensProgram, ToolCallOfTheBuiltInHeader) {
    struct Case { const char* probe_tool; const char* tool_mode; const char* tool_value; const char* expected; };
    const Case cases[] = {
        {" 12 ", "name", "Probe", "T12 D1"},
        {"12a", "name", "Probe", "T=\"12a\" D1"},
        {"\"\"Taster\"", "number", "5", "T=\"Taster\" D1"},
        {"  ", "number", " 5", "T 5 D1"},
        {"", "name", "\"Probe\"", "T=\"Probe\" D1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe_tool);
        Machine m;
        m.probe_tool = c.probe_tool;
        Plan plan;
        plan.params.tool_mode = c.tool_mode;
        plan.params.tool_value = c.tool_value;
        EXPECT_EQ(written_lines(plan, &m)[15], c.expected);
    }
}

// A custom header replaces only the part after the variable definitions, because the point blocks
// still need _Xt, _Yt and _Zt declared. Quotes around {TOOL} vanish for a numeric tool, so 7
// becomes T7 and not a tool named "7". Windows line ends are accepted and the blank line inside
// the text is kept. The built-in stylus radius line and the move to the measuring start position
// are left out, so such a header has to supply what it needs of them.
TEST(SiemensProgram, CustomHeaderReplacesTheBuiltInOne) {
    for (const auto& [tool, expected] : {std::pair{"7", "T7 D1"}, std::pair{"Taster", "T=\"Taster\" D1"}}) {
        SCOPED_TRACE(tool);
        Machine m;
        m.probe_tool = tool;
        m.program_header = "G500\r\nT=\"{TOOL}\" D1\n\nM6\n";
        m.measure_start_pos = Vec3{1, 2, 3};
        const std::vector<std::string> lines = written_lines(one_point_plan(), &m);
        const std::vector<std::string> head{"%_N_VELMORANDIX_MPF", "DEF REAL _Z_FREI=0", "DEF REAL _Xt=0, _Yt=0, _Zt=0",
                                            "DEF INT _RHATA=0  ; rapor WRITE hata kodu", "", "G500", expected, "", "M6", "", "M43  ; prob aktif et (program boyunca acik)"};
        EXPECT_EQ(slice(lines, 0, head.size()), head);
        EXPECT_FALSE(contains_line(lines, "R100=1.5  ; stylus yaricapi"));
    }
}

// Registers are counted from var_base: the stylus radius sits at the base itself, and each point
// takes three registers from base + 10 on. With base 200 point 1 uses R210 to R212 and point 2
// uses R213 to R215. The result messages must follow the same count, or they would display another
// point's values.
TEST(SiemensProgram, VariableBaseMovesStylusRadiusAndResultMessages) {
    Machine m;
    m.var_base = 200;
    Plan plan;
    plan.points = {top_point(1, {0, 0, 0}), top_point(2, {5, 0, 0})};
    const std::vector<std::string> lines = written_lines(plan, &m);
    EXPECT_TRUE(contains_line(lines, "R200=1.5  ; stylus yaricapi"));
    EXPECT_TRUE(contains_line(lines, "MSG(\"Nokta 1: X=\" << R210 << \" Y=\" << R211 << \" Z=\" << R212)"));
    EXPECT_TRUE(contains_line(lines, "MSG(\"Nokta 2: X=\" << R213 << \" Y=\" << R214 << \" Z=\" << R215)"));
    EXPECT_TRUE(contains_line(lines, "R213=_Xt  ; nokta 2 X"));
}

// Each position is written as two moves, Z alone and then X and Y, so the sideways travel happens
// at the new height. SUPA makes the coordinates machine coordinates by suppressing the frames. The
// safe position also uses D0 to drop the tool offset for the move, which is why D1 has to follow
// before tool-related positions are used again. The safe position is visited at both ends of the
// measuring part, inside the M43 and M44 pair.
TEST(SiemensProgram, MachinePositionsRetractTheToolAxisFirst) {
    Machine m;
    m.measure_start_pos = Vec3{-100, -200, -5};
    m.measure_end_pos = Vec3{0, -10, 0.5f};
    m.safe_pos = Vec3{0, 0, -1};
    const std::vector<std::string> lines = written_lines(Plan{}, &m);
    const std::vector<std::string> start{"R100=1.5  ; stylus yaricapi", "",
                                         "SUPA G0 Z-5 F1000  ; olcum baslangic pozisyonu (makine koordinati)",
                                         "SUPA G0 X-100 Y-200", "", "M43  ; prob aktif et (program boyunca acik)",
                                         "G4 F0.5", "STOPRE", "",
                                         "SUPA G0 Z-1 D0  ; guvenli baslangic noktasi (makine koordinati)",
                                         "SUPA G0 X0 Y0", "D1", "",
                                         "SUPA G0 Z-1 D0  ; guvenli bitis noktasi (makine koordinati)",
                                         "SUPA G0 X0 Y0", "D1", "", "M44  ; prob pasif et",
                                         "; --- Sonuc mesajlari ---", "MSG(\"\")", "",
                                         "SUPA G0 Z0.5 F1000  ; olcum bitis pozisyonu (makine koordinati)",
                                         "SUPA G0 X0 Y-10", "", "M30"};
    // Index 20 is the stylus radius line, and the length reaches past the end on purpose, so the
    // comparison covers everything from there to the final M30.
    EXPECT_EQ(slice(lines, 20, lines.size()), start);
}

// The tolerance limits are entered the wrong way round, 0.05 as lower and -0.05 as upper, and the
// program must still check -0.05 to 0.05. For a nominal Z of 12.5, a touch at 12.56 gives R104 =
// 0.06 and triggers the alarm. With the limits unsorted, every deviation would satisfy one of the
// two conditions.
TEST(SiemensProgram, ReportLinesAndToleranceAlarmFollowTheBranch) {
    PointGroup reporting = branch(1, "measure", "Ust yuzey");
    reporting.report_enabled = true;
    reporting.tol_alarm = true;
    reporting.tol_lower = 0.05f;
    reporting.tol_upper = -0.05f;
    Plan plan;
    plan.groups = {reporting};
    plan.points = {top_point(1, {10, 0, 12.5f}, 1)};
    plan.entries = {{0, PlanBranchKind::Report, 1}};

    // Each placeholder has its own source: {NOM} becomes the literal nominal value 12.5, {NOMV}
    // the register that holds it and {DIFF} the register of the deviation. The blanks around the
    // report path are trimmed before it is put in place of {PATH}.
    Machine m;
    m.report_header = "OPEN {PATH}";
    m.report_line = "WRITE {N} {X} {Y} {Z} {AXIS} {NOM} {NOMV} {DIFF}";
    m.report_footer = "CLOSE";
    m.report_path = "  OLCUM.TXT ";
    const std::vector<std::string> lines = written_lines(plan, &m);
    const auto at = std::find(lines.begin(), lines.end(), "; --- Rapor (bkz. Machine.report_*, Makine Kütüphanesi'nde düzenlenebilir) ---");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), "OPEN OLCUM.TXT");
    EXPECT_EQ(*(at + 2), "");
    EXPECT_EQ(*(at + 3), "; ===== NOKTA 1/1 =====");
    const std::vector<std::string> results{
        "R112=_Zt  ; nokta 1 Z",
        "G0 X10 Y0 Z27.5 F1000  ; geri cek",
        "STOPRE",
        "R105=12.5",
        "R104=_Zt-R105",
        "WRITE 1 _Xt _Yt _Zt Z 12.5 R105 R104",
        "; TOLERANS KONTROLU nokta 1: -0.05 .. 0.05",
        "IF (R104<-0.05) OR (R104>0.05)",
        "  G0 SUPA Z-0 D0",
        "  CYCLE800()",
        "  TRAFOOF",
        "  TRANS",
        "  SETAL(66001) ; VELMORANDIX: Nokta 1 - tolerans disi",
        "  M0",
        "  M30",
        "ENDIF",
        "G0 X10 Y0 Z50 F1000  ; guvenli Z'ye cik",
    };
    // The slice starts at the last result register to pin the order: pull back from the surface,
    // compute the deviation, write the report, then check the tolerance. R104 has to be set before
    // both the report line and the alarm read it, and the report comes first so that an
    // out-of-tolerance value is recorded before the program stops.
    const auto touch_end = std::find(lines.begin(), lines.end(), "R112=_Zt  ; nokta 1 Z");
    ASSERT_NE(touch_end, lines.end());
    EXPECT_EQ(std::vector<std::string>(touch_end, touch_end + static_cast<std::ptrdiff_t>(results.size())), results);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CLOSE"), 1);

    // Reports switched off on the machine: the alarm stays, the report lines go.
    m.reports_enabled = false;
    // The alarm depends on the branch alone, so switching off reports on the machine must not
    // remove the tolerance check along with the report lines.
    const std::vector<std::string> quiet = written_lines(plan, &m);
    EXPECT_FALSE(contains_line(quiet, "OPEN OLCUM.TXT"));
    EXPECT_FALSE(contains_line(quiet, "WRITE 1 _Xt _Yt _Zt Z 12.5 R105 R104"));
    EXPECT_FALSE(contains_line(quiet, "CLOSE"));
    EXPECT_TRUE(contains_line(quiet, "IF (R104<-0.05) OR (R104>0.05)"));
}

// Only the exact purpose "measure" gives result lines; "Measure" with a capital letter does not
// count. The second point names branch 99, which the plan does not have, and is still written as a
// plain touch.
TEST(SiemensProgram, PointsOutsideAMeasuringBranchGetNoResultLines) {
    for (const char* purpose : {"wcs", "distance", "Measure"}) {
        SCOPED_TRACE(purpose);
        PointGroup g = branch(1, purpose);
        g.report_enabled = true;
        g.tol_alarm = true;
        Plan plan;
        plan.groups = {g};
        plan.points = {top_point(1, {0, 0, 0}, 1), top_point(2, {1, 0, 0}, 99)};
        const std::vector<std::string> lines = written_lines(plan, nullptr);
        // R105=0 would be the nominal value of these points, since both lie at Z0.
        EXPECT_FALSE(contains_line(lines, "R105=0"));
        EXPECT_FALSE(contains_line(lines, "; --- Rapor (bkz. Machine.report_*, Makine Kütüphanesi'nde düzenlenebilir) ---"));
    }
}

TEST(SiemensProgram, BranchSectionsAroundThePointsAndTheReport) {
    PointGroup reporting = branch(1);
    reporting.report_enabled = true;
    Plan plan;
    plan.groups = {reporting};
    for (std::uint64_t id = 10; id <= 14; ++id) plan.groups.push_back(nominal_distance(id));
    plan.points = {top_point(1, {0, 0, 0}, 1), top_point(2, {1, 0, 0}, 1), top_point(3, {2, 0, 0}, 1)};
    // The first value is the index of the point after which the section comes, and an empty one
    // puts it before the first point. Branches 11 and 13 share index 0 and keep their order in
    // this list. Index 3 lies beyond the three points, so branch 14 gets no section.
    plan.entries = {{std::nullopt, PlanBranchKind::Distance, 10}, {0, PlanBranchKind::Distance, 11},
                    {2, PlanBranchKind::Distance, 12}, {0, PlanBranchKind::Distance, 13},
                    {3, PlanBranchKind::Distance, 14}};
    Machine m;
    m.report_header = "OPEN";
    m.report_footer = "CLOSE";
    const Result<GeneratedProgram> program = write(plan, &m);
    ASSERT_TRUE(program.has_value()) << program.error();
    const std::vector<std::string> lines = lines_of(program->code);
    std::vector<std::string> outline;
    for (const std::string& line : lines) {
        // Takes the two digits after "; D", so "; D10" becomes "SECTION 10".
        if (const std::size_t at = line.find("; D1"); at != std::string::npos) {
            outline.push_back("SECTION " + line.substr(at + 3, 2));
        } else if (line == "OPEN" || line == "CLOSE" || line.starts_with("; ===== NOKTA")) {
            outline.push_back(line);
        }
    }
    // A section between two reporting points closes the report before it starts and opens it again
    // for the next point. Points 2 and 3 have nothing between them and share one open report.
    const std::vector<std::string> expected{"SECTION 10", "OPEN", "; ===== NOKTA 1/3 =====", "CLOSE", "SECTION 11",
                                            "SECTION 13", "OPEN", "; ===== NOKTA 2/3 =====", "; ===== NOKTA 3/3 =====",
                                            "CLOSE", "SECTION 12"};
    EXPECT_EQ(outline, expected);
    // Each point's range runs from its first comment to the blank line after it.
    ASSERT_EQ(program->point_lines.size(), 3u);
    for (const PointLineRange& range : program->point_lines) {
        EXPECT_TRUE(lines[range.first_line].starts_with("; ===== NOKTA"));
        EXPECT_EQ(lines[range.end_line - 1], "");
    }
    // The closing report line comes after the point's range, so the range covers only the lines of
    // the point itself.
    EXPECT_EQ(lines[program->point_lines[0].end_line], "CLOSE");
}

// The report file is deleted once, before anything is written in the run, exactly when some line
// writes that file; the point ranges still start at each point's first comment after it.
TEST(SiemensProgram, ReportFileIsEmptiedOnceWhenTheRunWritesIt) {
    struct Case {
        const char* name;
        bool reporting_branch;
        const char* footer;
        bool emptied;
    };
    // The footer counts as a writer of the report only when it names the same file: the second
    // case empties RAPOR.TXT although no branch reports, while the third writes BASKA.TXT and
    // leaves the report file alone. Deleting in that third case would lose an earlier run's
    // results without replacing them.
    const Case cases[] = {
        {"report lines of the points", true, "", true},
        {"only the footer writes the file", false, "WRITE(_RHATA,\"RAPOR.TXT\",\"SON\")\nM30", true},
        {"the footer writes another file", false, "WRITE(_RHATA,\"BASKA.TXT\",\"SON\")\nM30", false},
        {"nothing is reported", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointGroup measured = branch(1);
        measured.report_enabled = c.reporting_branch;
        Plan plan;
        plan.groups = {measured, nominal_distance(10)};
        plan.points = {top_point(1, {0, 0, 0}, 1), top_point(2, {1, 0, 0}, 1), top_point(3, {2, 0, 0}, 1)};
        plan.entries = {{std::nullopt, PlanBranchKind::Distance, 10}};
        Machine m;
        m.program_footer = c.footer;
        const Result<GeneratedProgram> program = write(plan, &m);
        ASSERT_TRUE(program.has_value()) << program.error();
        const std::vector<std::string> lines = lines_of(program->code);

        const auto deletion = std::find(lines.begin(), lines.end(), "DELETE(_RHATA,\"RAPOR.TXT\")");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "DELETE(_RHATA,\"RAPOR.TXT\")"), c.emptied ? 1 : 0);
        if (c.emptied) {
            ASSERT_NE(deletion, lines.end());
            EXPECT_EQ(*(deletion - 1), "; RAPOR DOSYASI BOSALTILIR: bu calismanin sonuclari bastan yazilir");
            EXPECT_EQ(*(deletion + 1), "");
            // Before the section ahead of the points and before every write.
            const auto section = std::find_if(lines.begin(), lines.end(),
                                              [](const std::string& line) { return line.find("; D10") != std::string::npos; });
            const auto first_write = std::find_if(lines.begin(), lines.end(),
                                                  [](const std::string& line) { return line.starts_with("WRITE("); });
            EXPECT_LT(deletion, section);
            EXPECT_LT(deletion, first_write);
        }
        // The deletion adds lines ahead of the points, so the ranges must be shifted by the same
        // amount in the first two cases and stay put in the others.
        ASSERT_EQ(program->point_lines.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            const PointLineRange& range = program->point_lines[k];
            EXPECT_EQ(lines[range.first_line], fmt::format("; ===== NOKTA {}/3 =====", k + 1));
            EXPECT_EQ(lines[range.end_line - 1], "");
        }
    }
}

// The point is on the wall at X0 and the hole's centre at X5, so the probe must travel along the
// centre line and not 15 mm out along the normal, which would take it to X15. The mouth position
// lies exit_dist along the exit axis: -10 + 12 = Z2. The way out repeats these positions in
// reverse order.
TEST(SiemensProgram, WayInAndOutThroughAHoleMouth) {
    ProbePoint p = point(1, {0, 0, -10}, {1, 0, 0}, "normal");
    p.exit_axis = Vec3Xyz{0, 0, 1};
    p.exit_dist = 12.0f;
    p.ring_center = Float3{5, 0, -10};
    Plan plan;
    plan.points = {p};
    const std::vector<std::string> lines = written_lines(plan, nullptr);
    const std::vector<std::string> way_in{"; Yaklasim: yuzey normali", "G0 X5 Y0 Z50 F1000  ; guvenli Z'ye cik",
                                          "G0 X5 Y0 Z2 F1000  ; delik agzindan gec", "G0 X5 Y0 Z-10 F1000"};
    EXPECT_EQ(slice(lines, 28, way_in.size()), way_in);
    const std::vector<std::string> way_out{"G0 X5 Y0 Z-10 F1000  ; geri cek", "STOPRE",
                                           "G0 X5 Y0 Z2 F1000  ; delik agzindan gec",
                                           "G0 X5 Y0 Z50 F1000  ; guvenli Z'ye cik", ""};
    const auto at = std::find(lines.begin(), lines.end(), way_out.front());
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(way_out.size())), way_out);
}

// Four points at 90° steps on a circle of radius 5, with normals facing the centre, share one
// feature id. In one pass the probe stays in the hole between them, so it goes to the safe height
// only before the first and after the last.
TEST(SiemensProgram, RingPointsOfOneHoleInOnePass) {
    Plan plan;
    for (std::uint64_t k = 0; k < 4; ++k) {
        const float angle = static_cast<float>(k) * 1.5707964f;
        const Vec3 normal{-std::cos(angle), -std::sin(angle), 0};
        ProbePoint p = point(k + 1, {5 * std::cos(angle), 5 * std::sin(angle), -10}, normal, "normal");
        p.hole_ring = true;
        p.feature_id = 40;
        p.exit_axis = Vec3Xyz{0, 0, 1};
        p.exit_dist = 12.0f;
        p.ring_center = Float3{0, 0, -10};
        plan.points.push_back(p);
    }
    const auto count_climbs = [](const std::vector<std::string>& lines) {
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.ends_with("; guvenli Z'ye cik"); });
    };
    // One pass needs 2 moves to the safe height, and the safe_z mode needs 2 for each of the 4
    // points, which makes 8.
    EXPECT_EQ(count_climbs(written_lines(plan, nullptr)), 2);
    plan.params.hole_pass_mode = "safe_z";
    EXPECT_EQ(count_climbs(written_lines(plan, nullptr)), 8);
    // A ring point without an exit axis breaks the chain on both sides.
    plan.params.hole_pass_mode = "single";
    // The second point now stands alone: 2 moves for point 1, 2 for point 2 and 2 for the pair of
    // points 3 and 4, 6 in total. Without an exit axis there is no known way through the mouth to
    // stay linked with its neighbours.
    plan.points[1].exit_axis.reset();
    EXPECT_EQ(count_climbs(written_lines(plan, nullptr)), 6);
}

// The safe height is reached once before and once after the touch, hence two equal lines. The
// template supplies the whole line, so the built-in comment about the safe height must not appear
// anywhere.
TEST(SiemensProgram, MoveTemplateReplacesEveryMoveOfThePointSection) {
    Machine m;
    m.rapid_line = "POS X={X} Y={Y} Z={Z} FEED {F}";
    const std::vector<std::string> lines = written_lines(one_point_plan(), &m);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "POS X=10 Y=20.5 Z=50 FEED 1000"), 2);
    for (const std::string& line : lines) EXPECT_EQ(line.find("guvenli Z"), std::string::npos) << line;
}

// The control name is compared exactly, without trimming or ignoring case. Everything else,
// including an empty or unknown name, gets the Siemens program, recognised here by its first line.
TEST(SiemensProgram, OnlyExactFanucAndHeidenhainGoToTheTemplateWriter) {
    for (const char* control : {"fanuc", "heidenhain"}) {
        const Machine m = machine_for_control(control);
        const Result<GeneratedProgram> program = write(one_point_plan(), &m);
        ASSERT_TRUE(program.has_value()) << program.error();
        EXPECT_FALSE(program->code.starts_with("%_N_VELMORANDIX_MPF")) << control;
    }
    for (const char* control : {"Fanuc", "heidenhain ", "", "okuma"}) {
        Machine m;
        m.control_unit = control;
        EXPECT_TRUE(write(one_point_plan(), &m)->code.starts_with("%_N_VELMORANDIX_MPF\n")) << control;
    }
}

// Free text from the plan or machine ends up inside a single NC line, so a line break in it could
// turn the rest into a block of its own, such as the M30 in two of these cases. The whole program
// is refused, and the message names the field and the character. An empty expected text means that
// only the start of the message is checked.
TEST(SiemensProgram, RefusesWhatCannotBeWrittenSafely) {
    struct Case { const char* name; std::function<void(Plan&, Machine&)> setup; std::string expected; };
    const Case cases[] = {
        {"line feed in the probing command", [](Plan& p, Machine&) { p.params.probe_cmd = "MEAS=1\nG01"; },
         "'Ölçme komutu (parametreler)' alanında satır sonu ya da kontrol karakteri var (U+000A) — bu metin tek bir "
         "NC satırına yazılır ve satırı bölerdi. Alanı düzeltin."},
        {"tab in the tool", [](Plan& p, Machine&) { p.params.tool_value = "Pro\tbe"; },
         "'Prob takımı (parametreler)' alanında satır sonu ya da kontrol karakteri var (U+0009) — bu metin tek bir "
         "NC satırına yazılır ve satırı bölerdi. Alanı düzeltin."},
        {"line separator in an axis name", [](Plan&, Machine& m) {
             // U+2028 takes several bytes in UTF-8, so looking only for single control bytes would
             // miss it. The axis name is checked even though this plan tilts nothing.
             RotaryAxis a;
             a.name = "A\u2028M30";
             m.axes.push_back(a);
         },
         "'Döner eksen adı' alanında satır sonu ya da kontrol karakteri var (U+2028) — bu metin tek bir NC satırına "
         "yazılır ve satırı bölerdi. Alanı düzeltin."},
        {"carriage return in a register address",
         [](Plan& p, Machine& m) {
             // The wcs branch makes the register one that the program would write; without it the
             // address would not be checked, as the end of this test shows.
             WcsRegisterConfig reg;
             reg.label = "G54";
             reg.x_addr = "$P_UIFR[1,X,TR]\rM30";
             m.wcs_registers.push_back(reg);
             p.groups.push_back(branch(5, "wcs"));
         },
         "'WCS G54 X adresi' alanında satır sonu ya da kontrol karakteri var (U+000D) — bu metin tek bir NC satırına "
         "yazılır ve satırı bölerdi. Alanı düzeltin."},
        {"stylus radius not a number",
         [](Plan& p, Machine&) { p.params.stylus_r = std::numeric_limits<float>::quiet_NaN(); },
         "stylus yarıçapı sonlu bir sayı değil (NaN) — NC kodu yazılamaz."},
        {"point without a probing direction",
         [](Plan& p, Machine&) { p.points = {point(4, {0, 0, 0}, {0, 0, 0}, "normal")}; },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan = one_point_plan();
        Machine m;
        c.setup(plan, m);
        const Result<GeneratedProgram> program = write(plan, &m);
        ASSERT_FALSE(program.has_value());
        if (!c.expected.empty()) {
            EXPECT_EQ(program.error(), c.expected);
        } else {
            // The message uses the point's place in the program, 1, and not its id, 4.
            EXPECT_EQ(program.error().rfind("✗ Nokta 1: ", 0), 0u) << program.error();
        }
    }
    // An unused register may hold anything: it is never written.
    Machine m;
    WcsRegisterConfig unused;
    unused.label = "G57";
    unused.x_addr = "\n";
    m.wcs_registers.push_back(unused);
    EXPECT_TRUE(write(one_point_plan(), &m).has_value());
}

namespace {

// Three points of a 5-axis branch tilted 45° about X, pivot (10, 0, 0), then a plain point.
Plan tilted_plan(const char* frame_mode) {
    // The branch axis (0, -1, 1) normalises to (0, -0.7071, 0.7071), the same direction as the
    // points' normals, and it is the Z axis turned 45° about X. The points at X10, X11 and X12
    // therefore become X0, X1 and X2 at height 0 in the frame. The last point belongs to no branch
    // and shows whether the frame is left again.
    Plan plan;
    plan.params.frame_mode = frame_mode;
    plan.groups = {plan_fixtures::five_axis_branch(1, {10, 0, 0}, {0, -1, 1})};
    for (std::uint64_t k = 0; k < 3; ++k) {
        plan.points.push_back(plan_fixtures::in_branch(
            point(k + 1, {10.0f + static_cast<float>(k), 0, 0}, {0, -0.7071068f, 0.7071068f}, "normal"), 1));
    }
    plan.points.push_back(top_point(9, {50, 0, 0}));
    return plan;
}

// The lines that move the probe or change the frame, in order.
std::vector<std::string> motion_outline(const std::vector<std::string>& lines) {
    // Lines of the missed-touch block are indented, so matching from the start of the line leaves
    // them out. "CYCLE800(1" skips the bare reset in the header, while TRAFOOF has to match whole
    // and brings the header's own line into every outline.
    std::vector<std::string> outline;
    for (const std::string& l : lines) {
        const bool frame_line = l.starts_with("CYCLE800(1") || l.starts_with("TRANS ") || l.starts_with("AROT") ||
                                l.starts_with("ROT ") || l == "TRAORI" || l == "TRAFOOF";
        if (l.starts_with("G0 ") || l.starts_with("MEAS=") || l.starts_with("; ===== NOKTA") ||
            l.starts_with("; Delik") || frame_line) {
            outline.push_back(l);
        }
    }
    return outline;
}

} // namespace

// The frame is entered once for the three points and cancelled by a second CYCLE800 with zero
// values before the plain point. The safe height inside it is 50 / cos 45° = 70.711, because the
// probe retracts along the tilted axis and must still reach Z50 in the untilted system.
TEST(SiemensProgram, ThreePointsOfOneFrameIn3Plus2) {
    const std::vector<std::string> outline = motion_outline(written_lines(tilted_plan("cycle800"), nullptr));
    const std::vector<std::string> expected{
        "TRAFOOF",  // of the built-in header
        "; ===== NOKTA 1/4 =====",
        "; Delik ekseni: X0 Y-1 Z1  ->  A=45 B=0",
        "CYCLE800(1,\"\",0,57,10,0,0,45,0,0,0,0,0,-1)",
        "G0 X0 Y0 Z70.711 F1000  ; guvenli noktaya (cerceve ici)",
        "G0 X0 Y0 Z15 F1000",
        "MEAS=1 G01 X0 Y0 Z-2 F200",
        "G0 X0 Y0 Z15 F1000  ; geri cek",
        "G0 X0 Y0 Z70.711 F1000  ; guvenli noktaya (cerceve ici)",
        "; ===== NOKTA 2/4 =====",
        "G0 X1 Y0 Z70.711 F1000  ; guvenli noktaya (cerceve ici)",
        "G0 X1 Y0 Z15 F1000",
        "MEAS=1 G01 X1 Y0 Z-2 F200",
        "G0 X1 Y0 Z15 F1000  ; geri cek",
        "G0 X1 Y0 Z70.711 F1000  ; guvenli noktaya (cerceve ici)",
        "; ===== NOKTA 3/4 =====",
        "G0 X2 Y0 Z70.711 F1000  ; guvenli noktaya (cerceve ici)",
        "G0 X2 Y0 Z15 F1000",
        "MEAS=1 G01 X2 Y0 Z-2 F200",
        "G0 X2 Y0 Z15 F1000  ; geri cek",
        "G0 X2 Y0 Z70.711 F1000  ; guvenli noktaya (cerceve ici)",
        "CYCLE800(1,\"\",0,57,0,0,0,0,0,0,0,0,0,-1)",
        "; ===== NOKTA 4/4 =====",
        "G0 X50 Y0 Z50 F1000  ; guvenli Z'ye cik",
        "G0 X50 Y0 Z15 F1000",
        "MEAS=1 G01 X50 Y0 Z-2 F200",
        "G0 X50 Y0 Z15 F1000  ; geri cek",
        "G0 X50 Y0 Z50 F1000  ; guvenli Z'ye cik",
    };
    EXPECT_EQ(outline, expected);
}

// This mode turns only the coordinates, so the probe first goes to the safe position in untilted
// coordinates, X10 Y-50 Z50, and the frame is set there. On leaving, the frame is cancelled at the
// retracted position and the climb is written untilted again, to X12 Y-50 Z50. Both ends lie on
// the line of the tilted axis, so the probe moves straight along it.
TEST(SiemensProgram, TransRotEntersFromOutsideAndLeavesBeforeTheClimb) {
    const std::vector<std::string> outline = motion_outline(written_lines(tilted_plan("trans_rot"), nullptr));
    const std::vector<std::string> expected_head{
        "TRAFOOF",
        "; ===== NOKTA 1/4 =====",
        "G0 X10 Y-50 Z50 F1000  ; guvenli Z'ye cik",
        "; Delik ekseni: X0 Y-1 Z1  ->  A=45 B=0",
        "TRANS X10 Y0 Z0",
        "AROT X45",
        "AROT Y0",
        "G0 X0 Y0 Z15 F1000",
        "MEAS=1 G01 X0 Y0 Z-2 F200",
        "G0 X0 Y0 Z15 F1000  ; geri cek",
        "G0 X0 Y0 Z70.711 F1000  ; guvenli noktaya (cerceve ici)",
    };
    EXPECT_EQ(slice(outline, 0, expected_head.size()), expected_head);
    const std::vector<std::string> expected_leave{
        "MEAS=1 G01 X2 Y0 Z-2 F200",
        "G0 X2 Y0 Z15 F1000  ; geri cek",
        "TRANS X0 Y0 Z0",
        "ROT X0 Y0 Z0",
        "G0 X12 Y-50 Z50 F1000  ; guvenli Z'ye cik",
        "; ===== NOKTA 4/4 =====",
    };
    // Index 20 is the third point's probing move: 11 lines up to the end of point 1, 6 for point 2
    // and 3 at the start of point 3 come before it.
    EXPECT_EQ(slice(outline, 20, expected_leave.size()), expected_leave);
}

// The X, Y and Z words of a move line.
std::array<double, 3> move_target(const std::string& line) {
    // Looks for the axis letter after a blank and lets stod stop at the next blank, so " Y-50 Z50"
    // gives -50. The line must carry all three words.
    std::array<double, 3> xyz{};
    for (int k = 0; k < 3; ++k) {
        const std::size_t at = line.find(std::string(" ") + "XYZ"[k]);
        xyz[static_cast<std::size_t>(k)] = std::stod(line.substr(at + 2));
    }
    return xyz;
}

// Under TCP nothing is turned: the program's positions are the plan's own. Turning the 3+2 frame's
// positions back with Rx(45°) about the pivot must give exactly those, so both modes probe the same
// places.
TEST(SiemensProgram, TcpPositionsAreTheFramePositionsTurnedBack) {
    const std::vector<std::string> tcp = motion_outline(written_lines(tilted_plan("tcp"), nullptr));
    const std::vector<std::string> expected_first{
        "TRAFOOF",
        "; ===== NOKTA 1/4 =====",
        "; Delik ekseni: X0 Y-1 Z1  ->  A=45 B=0",
        "TRAORI",
        "G0 X10 Y-50 Z50 F1000  ; guvenli noktaya (cerceve ici)",
        "G0 X10 Y-10.607 Z10.607 F1000",
        "MEAS=1 G01 X10 Y1.414 Z-1.414 F200",
        "G0 X10 Y-10.607 Z10.607 F1000  ; geri cek",
        "G0 X10 Y-50 Z50 F1000  ; guvenli noktaya (cerceve ici)",
    };
    EXPECT_EQ(slice(tcp, 0, expected_first.size()), expected_first);

    const std::vector<std::string> plane = motion_outline(written_lines(tilted_plan("cycle800"), nullptr));
    const auto moves = [](const std::vector<std::string>& outline) {
        std::vector<std::array<double, 3>> targets;
        for (const std::string& l : outline) {
            if (l.starts_with("G0 ") || l.starts_with("MEAS=")) targets.push_back(move_target(l));
        }
        return targets;
    };
    const std::vector<std::array<double, 3>> world = moves(tcp);
    const std::vector<std::array<double, 3>> framed = moves(plane);
    // Both modes must make the same number of moves, since the positions are compared pairwise by
    // index.
    ASSERT_EQ(world.size(), framed.size());
    const double c = std::cos(std::numbers::pi / 4), s = std::sin(std::numbers::pi / 4);
    // Three points with five moves each: safe position, approach, touch, pull back, safe position.
    // The approach (0, 0, 15) in the frame turns back to Y = -sin 45° * 15 = -10.607 and Z =
    // 10.607. The pivot is at Y0 Z0, so only X needs its offset of 10. Positions are written with
    // three decimals, and 0.002 leaves room for that rounding on both sides.
    for (std::size_t k = 0; k < 15; ++k) {  // the frame's moves; the plain point follows
        SCOPED_TRACE(k);
        const auto& [x, y, z] = framed[k];
        EXPECT_NEAR(world[k][0], 10.0 + x, 0.002);
        EXPECT_NEAR(world[k][1], c * y - s * z, 0.002);
        EXPECT_NEAR(world[k][2], s * y + c * z, 0.002);
    }
}

// The comment names the side the probe comes from, opposite to its direction of travel: "-X"
// travels towards minus X and so starts on the right. A text that is not one of the six
// directions, such as "x+" or an empty one, is described as following the surface normal.
TEST(SiemensProgram, ApproachCommentNamesTheSideTheProbeComesFrom) {
    struct Case { const char* dir_mode; Vec3 normal; const char* expected; };
    const Case cases[] = {
        {"-Z", {0, 0, 1}, "; Yaklasim: ustten -Z"},     {"+Z", {0, 0, -1}, "; Yaklasim: alttan +Z"},
        {"-X", {1, 0, 0}, "; Yaklasim: sagdan -X"},     {"+X", {-1, 0, 0}, "; Yaklasim: soldan +X"},
        {"-Y", {0, 1, 0}, "; Yaklasim: arkadan -Y"},    {"+Y", {0, -1, 0}, "; Yaklasim: onden +Y"},
        {"x+", {0, 0, 1}, "; Yaklasim: yuzey normali"}, {"", {0, 0, 1}, "; Yaklasim: yuzey normali"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir_mode);
        Plan plan;
        plan.points = {point(1, {10, 20.5f, -5}, c.normal, c.dir_mode)};
        const std::vector<std::string> lines = written_lines(plan, nullptr);
        EXPECT_EQ(lines[28], c.expected);
        // The probe starts on the side the comment names: approach minus surface points that way.
        const std::array<double, 3> approach = move_target(lines[30]);
        // Subtracts the surface point (10, 20.5, -5) from the approach position. For "-Z" this
        // gives (0, 0, 15), whose product with the normal is 15; a negative result would mean that
        // the probe starts inside the material.
        const Vec3 side{static_cast<float>(approach[0] - 10), static_cast<float>(approach[1] - 20.5),
                        static_cast<float>(approach[2] + 5)};
        EXPECT_GT(dot(side, c.normal), 0.0f);
    }
    // The translation works on the text in place and has to keep sides and directions together,
    // since a swapped word would send the operator looking at the wrong side.
    std::string translated = "; Yaklasim: sagdan -X\n; Yaklasim: onden +Y";
    translate_nc_comments("en", "siemens", translated);
    EXPECT_EQ(translated, "; Approach: from the right -X\n; Approach: from the front +Y");
}

TEST(SiemensProgram, AnUnknownFrameModeTiltsNothing) {
    // "Cycle800" is no frame mode: no section would enter a frame, so no position may be turned.
    const std::vector<std::string> unknown = motion_outline(written_lines(tilted_plan("Cycle800"), nullptr));
    // Mode names are compared exactly, so the capital C makes this the same program as "none",
    // move for move.
    const std::vector<std::string> none = motion_outline(written_lines(tilted_plan("none"), nullptr));
    EXPECT_EQ(unknown, none);
    // The first point is probed in the plan's own coordinates: 2 mm beyond the surface against the
    // normal (0, -0.7071, 0.7071) is Y1.414 Z-1.414. A position turned without a frame would read
    // Y0 Z-2 instead and send the probe to the wrong place.
    EXPECT_EQ(std::count(unknown.begin(), unknown.end(), "MEAS=1 G01 X10 Y1.414 Z-1.414 F200"), 1);
}
