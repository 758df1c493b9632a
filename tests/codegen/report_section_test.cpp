/*
 * Checks the program text that write_report_section produces for distance, diameter and work
 * offset entries. Points and branches are built by small helpers, and section() hands them to the
 * writer and returns the lines together with the writer state. That state carries the report
 * numbers, the nominal diameters and the warnings, so a test that covers several sections of one
 * program must pass the state returned by one call into the next. Some tests compare the text
 * itself; others preset the result registers of a simulated control, run the lines and read the
 * computed registers or the printed report back.
 */
#include "codegen/report_section.h"

#include "codegen/report_masks.h"
#include "codegen/wcs_section.h"
#include "machine/control_conversion.h"
#include "nc_lang/nc_words.h"
#include "nc_simulator.h"
#include "tests/plan/plan_fixtures.h"

#include "results/report_text.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plan_fixtures;
using nc_simulator::Dialect;
using nc_simulator::Simulator;

namespace {

Machine machine_of(const char* control) { return machine_for_control(control); }

// The third argument of point() is the direction from the wall back to the centre, as for touches
// inside a hole. The feature id ties touches into one ring, and the branch id decides which branch
// reports it.
ProbePoint ring_point(std::uint64_t id, std::uint64_t feature, std::uint64_t branch_id, Vec3 centre, float radius,
                      float angle_deg, Vec3 axis = {0, 0, 1}) {
    // A ring around `axis` through `centre`.
    const Vec3 u = std::fabs(axis.z) > 0.9f ? Vec3{1, 0, 0} : normalized_or_zero(cross(axis, {0, 0, 1}));
    // u and v span the ring plane. For the default axis Z, u is +X and v is +Y, so 0° lies at +X
    // and 90° at +Y. For a tilted axis u comes from the cross product with Z, which shrinks to
    // zero near the vertical and is therefore replaced there by X.
    const Vec3 v = cross(normalized_or_zero(axis), u);
    const float a = angle_deg * 3.14159265f / 180.0f;
    const Vec3 radial = u * std::cos(a) + v * std::sin(a);
    ProbePoint p = point(id, centre + radial * radius, -radial);
    p.hole_ring = true;
    p.feature_id = feature;
    p.branch_id = branch_id;
    return p;
}

// Diameter reports are written only for branches with this switch on; a plain branch() yields no
// lines.
PointGroup reporting_branch(std::uint64_t id) {
    PointGroup g = branch(id);
    g.report_enabled = true;
    return g;
}

// The state is returned beside the lines so that a following section can continue its numbering.
struct Written {
    ProgramLines lines;
    WriterState state;
};

// The state comes in by value and is moved into the result, so the caller's own state stays
// unchanged and only the returned one has the new counts. The check is an EXPECT because the fatal
// ASSERT macros cannot be used in a function that returns a value.
Written section(PlanBranchKind kind, std::uint64_t branch_id, const std::vector<ProbePoint>& points,
                const std::vector<PointGroup>& groups, const Machine* machine, WriterState state = {},
                std::string_view frame_mode = "none") {
    Written w{{}, std::move(state)};
    const Result<void> ok = write_report_section(w.lines, frame_mode, points, groups, machine, w.state, kind, branch_id);
    EXPECT_TRUE(ok) << ok.error();
    return w;
}

// A stand-in control of the machine's dialect, with the report masks on it.
Simulator control_for(const Machine* m) {
    // No machine at all and an unlisted control unit both fall back to Siemens, the form the
    // writer uses without a machine.
    const Dialect dialect = !m                                  ? Dialect::Siemens
                            : m->control_unit == "fanuc"        ? Dialect::Fanuc
                            : m->control_unit == "heidenhain"   ? Dialect::Heidenhain
                                                                : Dialect::Siemens;
    Simulator nc(dialect);
    for (const ReportMask& mask : report_masks()) nc.set_mask(std::string(mask.file_name), std::string(mask.line));
    return nc;
}

// Every line gets its newline, the last one too, so a search text may end in a newline and still
// match at the end.
std::string joined(const ProgramLines& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

}  // namespace

TEST(DistanceSection, WithoutAMachineWritesTheSiemensFormAndItsReportLine) {
    // No end keys are set on the branch, so its own two points become the ends. Their nominal
    // distance is 50, far from the 13 expected below, which shows that the result comes from the
    // registers and not from the plan.
    const std::vector<ProbePoint> points{in_branch(point(1, {0, 0, 0}), 5), in_branch(point(2, {30, 40, 0}), 5)};
    const std::vector<PointGroup> groups{branch(5, "distance")};
    const Written w = section(PlanBranchKind::Distance, 5, points, groups, nullptr);
    EXPECT_EQ(w.lines, (ProgramLines{
                           "; ===== MESAFE (olculdu): bkz. dal ayarları =====",
                           "R116=SQRT((R110-R113)*(R110-R113)+(R111-R114)*(R111-R114)+(R112-R115)*(R112-R115))  ; "
                           "P#1 - P#2 mesafesi (olculdu)",
                           "WRITE(_RHATA,\"RAPOR.TXT\",\"MESAFE 1: \"<<R116<<\" MM P#1-P#2\")",
                           "",
                       }));
    EXPECT_EQ(w.state.distance_count, 1u);
    Simulator nc = control_for(nullptr);
    // Each point has three result registers: R110 to R112 for the first, R113 to R115 for the
    // second. The differences are 3, 4 and 12, so the sum of squares is 169 and its root 13.
    for (const auto& [name, value] : std::map<std::string, double>{
             {"R110", 1}, {"R111", 2}, {"R112", 3}, {"R113", 4}, {"R114", 6}, {"R115", 15}}) {
        nc.set(name, value);
    }
    nc.run(joined(w.lines));
    EXPECT_DOUBLE_EQ(nc.get("R116"), 13.0);  // (3, 4, 12)
    // The line the control writes is one the measurement import reads as distance 1.
    const ReportParse parse = parse_machine_report(nc.printed());
    // Fatal on a wrong size, since the next lines index the first entry.
    ASSERT_EQ(parse.run.distances.size(), 1u) << nc.printed();
    EXPECT_EQ(parse.run.distances[0].n, 1u);
    EXPECT_NEAR(parse.run.distances[0].value, 13.0f, 1e-5f);
    // A diameter entry without a machine writes nothing.
    EXPECT_TRUE(section(PlanBranchKind::Report, 5, points, groups, nullptr).lines.empty());
}

TEST(DistanceSection, NominalDistancesCountAndMeasuredOnesComputeOnTheControl) {
    const Machine fanuc = machine_of("fanuc");
    const Machine heidenhain = machine_of("heidenhain");
    // The points sit in branches 1 and 2 while the distances are branches 7, 8 and 9, so the ends
    // can be found only through their keys.
    std::vector<ProbePoint> points{in_branch(point(10, {0, 0, 0}), 1), in_branch(point(11, {10, 0, 0}), 1),
                                   in_branch(point(12, {0, 0, 0}), 2), in_branch(point(13, {0, 0, 20}), 2)};
    PointGroup nominal = branch(7, "distance");
    // A set value makes the distance nominal: it is written as a constant instead of being
    // computed from touches. With no second end, the text simply leaves that place blank.
    nominal.distance_value = 25.4f;
    nominal.distance_a = "Point#10";
    PointGroup first = branch(8, "distance");
    first.distance_a = "Point#10";
    first.distance_b = "Point#11";
    PointGroup second = branch(9, "distance");
    second.distance_a = "Point#12";
    // A plus sign before the id is accepted: this key resolves to id 13, the fourth point of the
    // plan.
    second.distance_b = "Point#+13";
    const std::vector<PointGroup> groups{nominal, first, second};

    WriterState state;
    Written w = section(PlanBranchKind::Distance, 7, points, groups, &fanuc, state);
    EXPECT_EQ(w.lines, (ProgramLines{"(===== MESAFE BKZ. DAL AYARLARI =====)", "#112=25.4  (P 1 - MESAFESI NOMINAL)", ""}));
    // The nominal distance takes number 1 although it writes no report line, so the measured one
    // below reports as 2.
    EXPECT_EQ(w.state.distance_count, 1u);
    w = section(PlanBranchKind::Distance, 8, points, groups, &fanuc, w.state);
    // The report number follows the nominal distance; Fanuc keeps one register for every distance.
    EXPECT_EQ(w.lines.back(), "");
    // The report line is third from the end because one more line and the closing blank follow it.
    EXPECT_EQ(w.lines[w.lines.size() - 3], "DPRNT[MESAFE*2*#112[43]]");
    // The touches go by their numbers in the plan (1 and 2), not by their ids (10 and 11).
    EXPECT_EQ(w.lines[9], "#112=SQRT[#106]  (P 1 - P 2 MESAFESI OLCULDU)");

    // Heidenhain: each distance its own register, above the temporaries after the result block.
    WriterState h;
    const Written a = section(PlanBranchKind::Distance, 8, points, groups, &heidenhain, h);
    const Written b = section(PlanBranchKind::Distance, 9, points, groups, &heidenhain, a.state);
    // Three result registers for each of the four points plus 40 give var_base + 52. The base
    // register holds the sum of squares, and the distances land at base + 6 and base + 7, that is
    // var_base + 58 and var_base + 59.
    const std::uint64_t base = heidenhain.var_base + 3 * points.size() + 40;
    EXPECT_EQ(a.lines[9], fmt::format("Q{} = SQRT Q{}  ; P#1 - P#2 mesafesi (olculdu)", base + 6, base));
    EXPECT_EQ(b.lines[9], fmt::format("Q{} = SQRT Q{}  ; P#3 - P#4 mesafesi (olculdu)", base + 7, base));
    EXPECT_EQ(b.state.distance_count, 2u);

    // The written arithmetic, run on a stand-in control, gives the distances.
    for (const Machine* m : {&fanuc, &heidenhain}) {
        SCOPED_TRACE(m->control_unit);
        const Written one = section(PlanBranchKind::Distance, 8, points, groups, m);
        const Written two = section(PlanBranchKind::Distance, 9, points, groups, m, one.state);
        Simulator nc = control_for(m);
        // Points 1 and 2 differ by (3, 4, 0), giving 5; points 3 and 4 differ by (2, 3, 6), so the
        // sum is 49 and the distance 7.
        const std::vector<std::array<double, 3>> measured{{1, 2, 3}, {4, 6, 3}, {0, 0, 0}, {2, 3, 6}};
        for (std::size_t i = 0; i < measured.size(); ++i) {
            const PointVars v = point_result_vars(m, i);
            nc.set(v.x, measured[i][0]);
            nc.set(v.y, measured[i][1]);
            nc.set(v.z, measured[i][2]);
        }
        nc.run(joined(one.lines));
        const std::string reg = m == &fanuc ? "#112" : nc_var(m, base + 6);
        // The first result must be read before the second program runs: on Fanuc both distances
        // use #112, and the 7 would replace the 5.
        EXPECT_DOUBLE_EQ(nc.get(reg), 5.0);
        nc.run(joined(two.lines));
        EXPECT_DOUBLE_EQ(nc.get(m == &fanuc ? "#112" : nc_var(m, base + 7)), 7.0);
    }
}

TEST(DistanceSection, UnresolvedPointsAndSwitchedOffReportsAreNamedOrPartlyWritten) {
    const Machine fanuc = machine_of("fanuc");
    // Branch 5 owns just one point, the other belongs to branch 6, so falling back on the branch's
    // own points cannot supply two ends.
    const std::vector<ProbePoint> points{in_branch(point(1, {0, 0, 0}), 5), in_branch(point(2, {1, 0, 0}), 6)};
    struct Case {
        const char* name;
        std::string a, b;
    };
    for (const Case& c : {Case{"one own point", "", ""}, Case{"only b set", "", "Point#1"},
                          Case{"key names no plan point", "Point#1", "Point#99"},
                          Case{"key of another form", "Point#1", "Nokta 2"}}) {
        SCOPED_TRACE(c.name);
        PointGroup g = branch(5, "distance", "Kanal");
        g.distance_a = c.a;
        g.distance_b = c.b;
        // Each case starts with a fresh state, so exactly one warning is expected. An unresolved
        // distance is not an error: it writes no lines, takes no number and names its branch in
        // the warning.
        const Written w = section(PlanBranchKind::Distance, 5, points, {g}, &fanuc);
        EXPECT_TRUE(w.lines.empty());
        EXPECT_EQ(w.state.distance_count, 0u);
        ASSERT_EQ(w.state.warnings.size(), 1u);
        EXPECT_NE(w.state.warnings[0].find("'Kanal'"), std::string::npos);
    }

    // Reports switched off: the computation stays, the report line goes.
    Machine quiet = fanuc;
    quiet.reports_enabled = false;
    PointGroup g = branch(5, "distance");
    g.distance_a = "Point#1";
    g.distance_b = "Point#2";
    const Written w = section(PlanBranchKind::Distance, 5, points, {g}, &quiet);
    // Ten lines lead from the heading to the square root, which is at index 9 as in the Fanuc case
    // above, and the blank line closes the section.
    EXPECT_EQ(w.lines.size(), 11u);
    EXPECT_EQ(joined(w.lines).find("DPRNT"), std::string::npos);
    // A non-finite nominal refuses the program, naming the branch.
    g.distance_value = std::numeric_limits<float>::infinity();
    g.name = "Boy";
    ProgramLines lines;
    WriterState state;
    // Called directly, since section() expects success. A refusal must leave the program lines
    // empty.
    const Result<void> refused = write_report_section(lines, "none", points, {g}, &fanuc, state, PlanBranchKind::Distance, 5);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with("'Boy' dalı: "));
    EXPECT_TRUE(lines.empty());
}

TEST(DiameterReports, RingsOfTheBranchAreComputedOnTheControlFromTheirFirstThreeTouches) {
    for (const char* control : {"fanuc", "heidenhain", "siemens"}) {
        SCOPED_TRACE(control);
        const Machine m = machine_of(control);
        // Ring 1: four points of feature 40 (Ø20); ring 2: three points of feature 41 (Ø8); same branch.
        std::vector<ProbePoint> points;
        // The angles step by 90° for this ring and by 120° for the next. The ids run on from 1 to
        // 7, and the feature id alone separates the two rings within the branch.
        for (int k = 0; k < 4; ++k) points.push_back(ring_point(1 + k, 40, 3, {50, 50, -5}, 10, 90.0f * k));
        for (int k = 0; k < 3; ++k) points.push_back(ring_point(5 + k, 41, 3, {0, 0, -5}, 4, 120.0f * k));
        const Written w = section(PlanBranchKind::Report, 3, points, {reporting_branch(3)}, &m);
        EXPECT_TRUE(w.state.warnings.empty());
        EXPECT_EQ(w.state.diameter_count, 2u);

        // Run it with touches measured 0.02 mm wide of nominal (a ring 0.04 larger in diameter).
        Simulator nc = control_for(&m);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec3 centre = i < 4 ? Vec3{50, 50, -5} : Vec3{0, 0, -5};
            const Vec3 p = to_vec3(points[i].pos);
            // Each touch moves outwards along its own radius: 10 becomes 10.02 and 4 becomes 4.02,
            // so the computed diameters should be 20.04 and 8.04.
            const Vec3 wider = centre + normalized_or_zero(p - centre) * (length(p - centre) + 0.02f);
            const PointVars v = point_result_vars(&m, i);
            nc.set(v.x, wider.x);
            nc.set(v.y, wider.y);
            nc.set(v.z, wider.z);
        }
        nc.run(joined(w.lines));
        const std::string text = joined(w.lines);
        // Start of the first report's register block. Off Fanuc it lies above the results of the
        // seven points, three registers each. Within a block, offset 16 is the measured diameter,
        // 17 the nominal and 18 the difference.
        const std::uint64_t t1 = m.control_unit == "fanuc" ? m.temp_var_start + 6 : m.var_base + 3 * 7 + 46;
        // Fanuc reuses one block for every ring, so after the run only the second ring's values
        // are left there and the first ring cannot be checked.
        if (m.control_unit != "fanuc") {
            // The second report has its own block, 20 above the first.
            EXPECT_NEAR(nc.get(nc_var(&m, t1 + 16)), 20.04, 1e-4);
            EXPECT_NEAR(nc.get(nc_var(&m, t1 + 18)), 0.04, 1e-4);
            EXPECT_NE(text.find(nc_assign(&m, nc_var(&m, t1 + 20 + 17), "8")), std::string::npos);
        }
        EXPECT_NEAR(nc.get(nc_var(&m, (m.control_unit == "fanuc" ? t1 : t1 + 20) + 16)), 8.04, 1e-4);
        EXPECT_NEAR(nc.get(nc_var(&m, (m.control_unit == "fanuc" ? t1 : t1 + 20) + 18)), 0.04, 1e-4);
        EXPECT_EQ(w.lines.back(), "");
    }
    // The Fanuc report lines, numbered in order.
    const Machine fanuc = machine_of("fanuc");
    std::vector<ProbePoint> points;
    for (int k = 0; k < 3; ++k) points.push_back(ring_point(1 + k, 40, 3, {0, 0, 0}, 10, 120.0f * k));
    for (int k = 0; k < 3; ++k) points.push_back(ring_point(4 + k, 41, 3, {40, 0, 0}, 5, 120.0f * k));
    const std::string text = joined(section(PlanBranchKind::Report, 3, points, {reporting_branch(3)}, &fanuc).lines);
    EXPECT_NE(text.find("(===== CAP 1 NOMINAL 20 - ILK 3 DOKUNUSTAN OLCULEN CAP FARK =====)\n"), std::string::npos);
    // The registers are offsets 16, 17 and 18 of a block that starts at #106. Both report lines
    // name the same three registers and differ only in the report number.
    EXPECT_NE(text.find("(CAP RAPORU 1: NOMINAL 20)\nPOPEN\nDPRNT[CAP*1*NOM#123[43]*OLC#122[43]*FARK#124[43]]\nPCLOS\n"),
              std::string::npos);
    EXPECT_NE(text.find("DPRNT[CAP*2*NOM#123[43]*OLC#122[43]*FARK#124[43]]"), std::string::npos);
}

// The sections of one program share one state: each branch writes its own rings in plan order,
// however the rings of the branches alternate, and the report numbers run on across the branches.
TEST(DiameterReports, BranchesOfOneProgramTakeTheirOwnRingsInPlanOrder) {
    const Machine heidenhain = machine_of("heidenhain");
    std::vector<ProbePoint> points;
    for (int k = 0; k < 3; ++k) points.push_back(ring_point(1 + k, 40, 3, {0, 0, 0}, 10, 120.0f * k));
    for (int k = 0; k < 3; ++k) points.push_back(ring_point(4 + k, 41, 4, {50, 0, 0}, 4, 120.0f * k));
    // A loose point of branch 3 between the rings must neither join a ring nor shift the report
    // numbers.
    points.push_back(in_branch(point(7, {1, 1, 1}), 3));
    for (int k = 0; k < 3; ++k) points.push_back(ring_point(8 + k, 42, 3, {0, 50, 0}, 6, 120.0f * k));
    const std::vector<PointGroup> groups{reporting_branch(3), reporting_branch(4)};

    // Branch 4 is written first although its ring comes second in the plan, so it takes number 1.
    // The nominals then follow in writing order, twice the radii 4, 10 and 6.
    const Written fourth = section(PlanBranchKind::Report, 4, points, groups, &heidenhain);
    // Passing on the state of the previous section makes this branch start at number 2; a fresh
    // state would begin at 1 again.
    const Written third = section(PlanBranchKind::Report, 3, points, groups, &heidenhain, fourth.state);
    const std::vector<float> nominals{8.0f, 20.0f, 12.0f};
    ASSERT_EQ(third.state.diameter_nominals.size(), nominals.size());
    for (std::size_t k = 0; k < nominals.size(); ++k) EXPECT_NEAR(third.state.diameter_nominals[k], nominals[k], 1e-4f);
    EXPECT_NE(joined(fourth.lines).find("; ===== CAP 1: nominal 8 - "), std::string::npos);
    const std::string text = joined(third.lines);
    const std::size_t second = text.find("; ===== CAP 2: nominal 20 - ");
    const std::size_t last = text.find("; ===== CAP 3: nominal 12 - ");
    EXPECT_NE(second, std::string::npos);
    EXPECT_NE(last, std::string::npos);
    EXPECT_LT(second, last);
    EXPECT_TRUE(third.state.warnings.empty());
}

TEST(DiameterReports, RingsThatCannotBeReportedAreNamedAndDoNotTakeANumber) {
    const Machine heidenhain = machine_of("heidenhain");
    // Three rings of one branch, two of them unusable: feature 40 has only two touches, feature 41
    // is tilted 30° from Z, and feature 42 is a flat ring of radius 6 that can be reported.
    std::vector<ProbePoint> points{ring_point(1, 40, 3, {0, 0, 0}, 10, 0), ring_point(2, 40, 3, {0, 0, 0}, 10, 90)};
    for (int k = 0; k < 3; ++k) points.push_back(ring_point(3 + k, 41, 3, {50, 0, 0}, 10, 120.0f * k, {0.5f, 0, 0.8660254f}));
    for (int k = 0; k < 3; ++k) points.push_back(ring_point(6 + k, 42, 3, {0, 50, 0}, 6, 120.0f * k));
    // A point outside rings and a ring of another branch say nothing.
    points.push_back(in_branch(point(9, {1, 1, 1}), 3));
    for (int k = 0; k < 3; ++k) points.push_back(ring_point(10 + k, 43, 4, {0, 90, 0}, 6, 120.0f * k));
    const Written w = section(PlanBranchKind::Report, 3, points, {reporting_branch(3), reporting_branch(4)}, &heidenhain);
    ASSERT_EQ(w.state.warnings.size(), 2u);
    // Warnings come in plan order and name the touches by their place in the plan, not by id.
    EXPECT_EQ(w.state.warnings[0],
              "CAP raporu atlandı: nokta #1..#2 halkasında 2 nokta var — çap için en az 3 dokunuş gerekir.");
    EXPECT_EQ(w.state.warnings[1],
              "CAP raporu atlandı: nokta #3..#5 halkası eğik (normal X0.50 Y0.00 Z0.87) — makine üstü çevrel-merkez "
              "hesabı yalnız YATAY halkada geçerli; halkayı eşit Z'ye alın ya da 5 eksenli dal kullanın.");
    // The good ring is the third in the plan yet gets number 1, because skipped rings use none.
    EXPECT_EQ(w.state.diameter_count, 1u);
    EXPECT_NE(joined(w.lines).find("; ===== CAP 1: nominal 12 - "), std::string::npos);

    // Three touches on one line: no circle, named.
    std::vector<ProbePoint> straight;
    for (int k = 0; k < 3; ++k) {
        // All three start from the same position at 0° and are shifted by 0, 1 and 2 along X,
        // which puts them on one line. Their ids are 20 to 22, while the warning speaks of #1 to
        // #3.
        ProbePoint p = ring_point(20 + k, 50, 3, {0, 0, 0}, 10, 0);
        p.pos.x += static_cast<float>(k);
        straight.push_back(p);
    }
    const Written s = section(PlanBranchKind::Report, 3, straight, {reporting_branch(3)}, &heidenhain);
    ASSERT_EQ(s.state.warnings.size(), 1u);
    EXPECT_NE(s.state.warnings[0].find("nokta #1..#3 halkasının ilk üç noktası bir çember tanımlamıyor"), std::string::npos);
    EXPECT_TRUE(s.lines.empty());

    // Reports off, a blank template or a branch without reports: silently nothing.
    std::vector<ProbePoint> ring;
    for (int k = 0; k < 3; ++k) ring.push_back(ring_point(1 + k, 40, 3, {0, 0, 0}, 10, 120.0f * k));
    Machine off = heidenhain;
    off.reports_enabled = false;
    Machine blank = heidenhain;
    // A template of nothing but whitespace counts as blank and turns the report off without a
    // warning.
    blank.diameter_report_line = " \n";
    for (const Machine* m : {&off, &blank}) {
        const Written none = section(PlanBranchKind::Report, 3, ring, {reporting_branch(3)}, m);
        EXPECT_TRUE(none.lines.empty());
        EXPECT_TRUE(none.state.warnings.empty());
    }
    EXPECT_TRUE(section(PlanBranchKind::Report, 3, ring, {branch(3)}, &heidenhain).lines.empty());
}

TEST(DiameterReports, ATiltedRingIsReportedInItsWorkingPlane) {
    const Machine heidenhain = machine_of("heidenhain");
    const Vec3 axis = normalized_or_zero({0.5f, 0, 0.8660254f});  // 30° from Z
    std::vector<ProbePoint> points;
    for (int k = 0; k < 3; ++k) {
        ProbePoint p = ring_point(1 + k, 40, 3, {50, 0, 0}, 10, 120.0f * k, axis);
        p.exit_axis = to_xyz(axis);  // a feature point with a slanted exit axis has its own frame
        points.push_back(p);
    }
    // Without a tilted frame the diameter is computed in the horizontal plane, so this ring is
    // refused. The same points pass below once the frame mode gives them a working plane.
    const Written flat = section(PlanBranchKind::Report, 3, points, {reporting_branch(3)}, &heidenhain, {}, "none");
    ASSERT_EQ(flat.state.warnings.size(), 1u);
    EXPECT_NE(flat.state.warnings[0].find("halkası eğik"), std::string::npos);

    const Written tilted = section(PlanBranchKind::Report, 3, points, {reporting_branch(3)}, &heidenhain, {}, "cycle800");
    EXPECT_TRUE(tilted.state.warnings.empty());
    ASSERT_GE(tilted.lines.size(), 2u);
    EXPECT_EQ(tilted.lines[1], "; cap yerel calisma duzleminde hesaplanir (arsivler yerel koordinatta)");

    // A frame axis the ring does not stand square to is named with both directions.
    std::vector<ProbePoint> askew = points;
    // Only the frame axis changes; the ring itself keeps its normal. The two directions are now
    // 60° apart (their dot product is 0.5), so the ring does not lie in the working plane.
    for (ProbePoint& p : askew) p.exit_axis = Vec3Xyz{1, 0, 0};
    const Written bad = section(PlanBranchKind::Report, 3, askew, {reporting_branch(3)}, &heidenhain, {}, "cycle800");
    ASSERT_EQ(bad.state.warnings.size(), 1u);
    EXPECT_EQ(bad.state.warnings[0],
              "CAP raporu atlandı: nokta #1..#3 halkası çalışma düzlemine paralel değil (halka normali X0.50 Y0.00 "
              "Z0.87, çerçeve ekseni X1.00 Y0.00 Z0.00) — halkayı çerçeve eksenine dik kurun.");
}

TEST(ReportSection, WorkOffsetEntriesAreTheWorkOffsetSection) {
    const Machine fanuc = machine_of("fanuc");
    const std::vector<ProbePoint> points{in_branch(point(1, {0, 0, 0}, {0, 0, 1}, "-Z"), 4)};
    PointGroup zero = branch(4, "wcs", "Sıfır");
    zero.wcs_method = "surface_z";
    zero.wcs_axes = "Z";
    ProgramLines expected;
    std::vector<std::string> warnings;
    std::uint64_t count = 0;
    // The expected text comes from the work offset writer itself, with its own warnings and count,
    // so this test holds when that writer's wording changes.
    ASSERT_TRUE(write_wcs_section(expected, points, {zero}, &fanuc, 4, warnings, count));
    const Written w = section(PlanBranchKind::UpdateWcs, 4, points, {zero}, &fanuc);
    EXPECT_EQ(w.lines, expected);
    // Without this check, two empty results would also count as equal.
    EXPECT_FALSE(w.lines.empty());
}
