#include "codegen/three_point_circle.h"
#include "codegen/wcs_section.h"
#include "machine/wcs_registers.h"
#include "tests/codegen/test_records.h"
#include "tests/nc_lang/test_locale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint64_t zero_branch = 7;
constexpr std::uint64_t single_branch = 8;
constexpr std::uint64_t pair_branch = 9;

ProbePoint touch(std::uint64_t branch, const char* dir_mode, Vec3Xyz pos) {
    ProbePoint p;
    p.branch_id = branch;
    p.dir_mode = dir_mode;
    p.pos = pos;
    return p;
}

// The program's point list: the "Sıfır" branch touches at 0, 1, 3, 4, 5 (−X, +X, −Y, −Z, +Y), one
// touch of another branch at 2 and a pair (−X, +X) at 6 and 7.
std::vector<ProbePoint> program_points() {
    return {
        touch(zero_branch, "-X", {-20, 0, -5}), touch(zero_branch, "+X", {20, 0, -5}),
        touch(single_branch, "-Z", {0, 0, 10}), touch(zero_branch, "-Y", {0, -20, -5}),
        touch(zero_branch, "-Z", {0, 0, 0}),    touch(zero_branch, "+Y", {0, 20, -5}),
        touch(pair_branch, "-X", {-5, 0, -5}),  touch(pair_branch, "+X", {5, 0, -5}),
    };
}

PointGroup wcs_branch(std::uint64_t id, const char* name, const char* method, const char* axes = "XYZ",
                      const char* reg = "G54") {
    PointGroup g;
    g.id = id;
    g.name = name;
    g.purpose = "wcs";
    g.wcs_method = method;
    g.wcs_axes = axes;
    g.wcs_register = reg;
    return g;
}

Machine machine_for(const char* control) {
    Machine m;
    m.control_unit = control;
    m.var_base = std::string(control) == "fanuc" ? 500 : 100;
    m.temp_var_start = 100;
    m.temp_var_end = 149;
    m.wcs_registers = default_wcs_registers(control);
    return m;
}

struct Written {
    std::string text;
    std::vector<std::string> warnings;
    std::uint64_t count = 0;
};

Written write(const Machine* m, const std::vector<ProbePoint>& points, const PointGroup& branch,
              std::uint64_t count = 0) {
    Written w;
    w.count = count;
    ProgramLines lines;
    const Result<void> ok = write_wcs_section(lines, points, {branch}, m, branch.id, w.warnings, w.count);
    EXPECT_TRUE(ok) << ok.error();
    for (const std::string& line : lines) w.text += line + "\n";
    return w;
}

// The three-point circle block for the touches at `n` (its bytes are pinned by the circle's own
// tests) followed by nothing.
std::string circle_lines(const Machine& m, std::array<std::uint64_t, 3> n, std::uint64_t first_temp) {
    const std::vector<ProbePoint> points = program_points();
    std::array<CircleTouch, 3> ring;
    for (int k = 0; k < 3; ++k) {
        const Vec3Xyz& p = points[n[k]].pos;
        ring[k] = {point_result_vars(&m, n[k]), {p.x, p.y, p.z}};
    }
    ProgramLines lines;
    EXPECT_TRUE(write_three_point_circle(lines, &m, ring, first_temp, "Sıfır"));
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct MethodCase {
    const char* method;
    std::uint64_t branch;
    std::string expected;
    std::uint64_t count_after;
    const char* axes = "XYZ";
};

// The deviation lines of the written axes: the nominal into the scratch variable, then
// value − nominal into the section's first three temporaries. `line` makes one assignment.
template <typename Line>
std::string deviation_lines(const Line& line, const char* scratch, std::array<std::string, 3> temps,
                            std::array<std::string, 3> values, std::array<const char*, 3> nominals,
                            std::string_view axes = "XYZ") {
    std::string text;
    for (std::size_t a = 0; a < 3; ++a) {
        if (axes.find("XYZ"[a]) == std::string_view::npos) continue;
        text += line(scratch, nominals[a]) + line(temps[a], values[a] + "-" + scratch);
    }
    return text;
}

void expect_methods(const char* control, const std::vector<MethodCase>& cases) {
    const Machine m = machine_for(control);
    for (const MethodCase& c : cases) {
        SCOPED_TRACE(c.method);
        const Written w =
            write(&m, program_points(), wcs_branch(c.branch, c.branch == pair_branch ? "Çift" : "Sıfır", c.method, c.axes));
        EXPECT_EQ(w.text, c.expected);
        EXPECT_TRUE(w.warnings.empty());
        EXPECT_EQ(w.count, c.count_after);
    }
}

class WcsSection : public UnderLocale {};

} // namespace

TEST_P(WcsSection, EveryMethodOnSiemens) {
    const Machine m = machine_for("siemens");
    const std::string head = "; PARCA SIFIRLAMA: olculen - nominal sapma sifir adreslerine yaziliyor\n";
    const std::string update = "; YAZMA KIPI: duzelt - eski sifir + sapma, sapma = olculen - nominal\n";
    const auto writes = [](const char* x, const char* y, const char* z) {
        return std::string("$P_UIFR[1,X,TR]=$P_UIFR[1,X,TR]+") + x + "\n$P_UIFR[1,Y,TR]=$P_UIFR[1,Y,TR]+" + y +
               "\n$P_UIFR[1,Z,TR]=$P_UIFR[1,Z,TR]+" + z + "\nG54\n\n";
    };
    const auto line = [](std::string target, std::string expression) { return target + "=" + expression + "\n"; };
    const auto dev = [&](std::array<std::string, 3> values, std::array<const char*, 3> nominals, std::string_view axes = "XYZ") {
        return deviation_lines(line, "R178", {"R164", "R165", "R166"}, values, nominals, axes);
    };
    const std::string deviations = update + writes("R164", "R165", "R166");
    const std::string direct = head + dev({"R110", "R111", "R112"}, {"-20", "0", "-5"}) + deviations;
    const std::string circle = head + circle_lines(m, {0, 1, 3}, 164) +
                               "R177=R112+R115\nR177=R177+R121\nR177=R177/3\n" +
                               dev({"R172", "R176", "R177"}, {"0", "0", "-5"}) + deviations;
    const std::string midpoint = head +
                                 "R164=R110+R113\nR164=R164/2\nR165=R111+R114\nR165=R165/2\n"
                                 "R166=R112+R115\nR166=R166/2\n" +
                                 dev({"R164", "R165", "R166"}, {"0", "0", "-5"}) + deviations;
    expect_methods("siemens", {
        {"point", zero_branch, "; ===== WCS: Sıfır -> G54 (tek nokta (dogrudan)) =====\n" + direct, 0},
        {"surface_z", zero_branch, "; ===== WCS: Sıfır -> G54 (tek nokta (dogrudan)) =====\n" + direct, 0},
        {"hole", zero_branch, "; ===== WCS: Sıfır -> G54 (ic cap merkezi) =====\n" + circle, 1},
        {"boss", zero_branch, "; ===== WCS: Sıfır -> G54 (dis cap merkezi) =====\n" + circle, 1},
        {"obstructed", zero_branch, "; ===== WCS: Sıfır -> G54 (engelli delik merkezi) =====\n" + circle, 1},
        // The pair touches along X only: the other axes are no measurement and are not written.
        {"obstructed", pair_branch,
         "; ===== WCS: Çift -> G54 (engelli ic genislik ortasi) =====\n" + head + "R164=R128+R131\nR164=R164/2\n" +
             dev({"R164", "", ""}, {"0", "", ""}, "X") + update + "$P_UIFR[1,X,TR]=$P_UIFR[1,X,TR]+R164\nG54\n\n",
         1, "X"},
        {"width_in", zero_branch, "; ===== WCS: Sıfır -> G54 (ic genislik ortasi) =====\n" + midpoint, 1},
        {"width_out", zero_branch, "; ===== WCS: Sıfır -> G54 (dis genislik ortasi) =====\n" + midpoint, 1},
        {"corner2", zero_branch, "; ===== WCS: Sıfır -> G54 (2 kose orta nokta) =====\n" + midpoint, 1},
        {"corner4", zero_branch,
         "; ===== WCS: Sıfır -> G54 (4 kose ortalama) =====\n" + head +
             "R164=R110+R113\nR164=R164+R119\nR164=R164+R122\nR164=R164/4\n"
             "R165=R111+R114\nR165=R165+R120\nR165=R165+R123\nR165=R165/4\n"
             "R166=R112+R115\nR166=R166+R121\nR166=R166+R124\nR166=R166/4\n" +
             dev({"R164", "R165", "R166"}, {"0", "-5", "-3.75"}) + deviations,
         1},
        {"center_xy", zero_branch,
         "; ===== WCS: Sıfır -> G54 (eksen ortasi (cift: orta, tek: dogrudan)) =====\n" + head +
             "R164=R110+R113\nR164=R164/2\nR165=R120+R126\nR165=R165/2\n" +
             dev({"R164", "R165", "R124"}, {"0", "0", "0"}) + deviations,
         1},
        {"corner3", zero_branch,
         "; ===== WCS: Sıfır -> G54 (kose 3 eksen) =====\n" + head +
             dev({"R110", "R120", "R124"}, {"-20", "-20", "0"}) + deviations,
         1},
        {"corner1", zero_branch,
         "; ===== WCS: Sıfır -> G54 (kose 2 eksen) =====\n" + head +
             dev({"R110", "R120", "R112"}, {"-20", "-20", "-5"}) + deviations,
         1},
    });
}

TEST_P(WcsSection, EveryMethodOnFanuc) {
    const Machine m = machine_for("fanuc");
    const std::string head = "(PARCA SIFIRLAMA OLCULEN - NOMINAL SAPMA SIFIR ADRESLERINE YAZILIYOR)\n";
    const std::string update = "(YAZMA KIPI DUZELT - ESKI SIFIR SAPMA, SAPMA = OLCULEN - NOMINAL)\n";
    const auto writes = [](const char* x, const char* y, const char* z) {
        return std::string("#5221=#5221+") + x + "\n#5222=#5222+" + y + "\n#5223=#5223+" + z + "\nG54\n\n";
    };
    const auto line = [](std::string target, std::string expression) { return target + "=" + expression + "\n"; };
    const auto dev = [&](std::array<std::string, 3> values, std::array<const char*, 3> nominals, std::string_view axes = "XYZ") {
        return deviation_lines(line, "#120", {"#106", "#107", "#108"}, values, nominals, axes);
    };
    const std::string deviations = update + writes("#106", "#107", "#108");
    const std::string direct = head + dev({"#500", "#501", "#502"}, {"-20", "0", "-5"}) + deviations;
    const std::string circle = head + circle_lines(m, {0, 1, 3}, 106) + "#119=#502+#505\n#119=#119+#511\n#119=#119/3\n" +
                               dev({"#114", "#118", "#119"}, {"0", "0", "-5"}) + deviations;
    const std::string midpoint = head + "#106=#500+#503\n#106=#106/2\n#107=#501+#504\n#107=#107/2\n"
                                        "#108=#502+#505\n#108=#108/2\n" +
                                 dev({"#106", "#107", "#108"}, {"0", "0", "-5"}) + deviations;
    // Fanuc sections share their temporaries: the count never moves.
    expect_methods("fanuc", {
        {"point", zero_branch, "(===== WCS SIFIR - G54 TEK NOKTA DOGRUDAN =====)\n" + direct, 0},
        {"surface_z", zero_branch, "(===== WCS SIFIR - G54 TEK NOKTA DOGRUDAN =====)\n" + direct, 0},
        {"hole", zero_branch, "(===== WCS SIFIR - G54 IC CAP MERKEZI =====)\n" + circle, 0},
        {"boss", zero_branch, "(===== WCS SIFIR - G54 DIS CAP MERKEZI =====)\n" + circle, 0},
        {"obstructed", zero_branch, "(===== WCS SIFIR - G54 ENGELLI DELIK MERKEZI =====)\n" + circle, 0},
        {"obstructed", pair_branch,
         "(===== WCS CIFT - G54 ENGELLI IC GENISLIK ORTASI =====)\n" + head + "#106=#518+#521\n#106=#106/2\n" +
             dev({"#106", "", ""}, {"0", "", ""}, "X") + update + "#5221=#5221+#106\nG54\n\n",
         0, "X"},
        {"width_in", zero_branch, "(===== WCS SIFIR - G54 IC GENISLIK ORTASI =====)\n" + midpoint, 0},
        {"width_out", zero_branch, "(===== WCS SIFIR - G54 DIS GENISLIK ORTASI =====)\n" + midpoint, 0},
        {"corner2", zero_branch, "(===== WCS SIFIR - G54 2 KOSE ORTA NOKTA =====)\n" + midpoint, 0},
        {"corner4", zero_branch,
         "(===== WCS SIFIR - G54 4 KOSE ORTALAMA =====)\n" + head +
             "#106=#500+#503\n#106=#106+#509\n#106=#106+#512\n#106=#106/4\n"
             "#107=#501+#504\n#107=#107+#510\n#107=#107+#513\n#107=#107/4\n"
             "#108=#502+#505\n#108=#108+#511\n#108=#108+#514\n#108=#108/4\n" +
             dev({"#106", "#107", "#108"}, {"0", "-5", "-3.75"}) + deviations,
         0},
        {"center_xy", zero_branch,
         "(===== WCS SIFIR - G54 EKSEN ORTASI CIFT ORTA, TEK DOGRUDAN =====)\n" + head +
             "#106=#500+#503\n#106=#106/2\n#107=#510+#516\n#107=#107/2\n" +
             dev({"#106", "#107", "#514"}, {"0", "0", "0"}) + deviations,
         0},
        {"corner3", zero_branch,
         "(===== WCS SIFIR - G54 KOSE 3 EKSEN =====)\n" + head + dev({"#500", "#510", "#514"}, {"-20", "-20", "0"}) +
             deviations,
         0},
        {"corner1", zero_branch,
         "(===== WCS SIFIR - G54 KOSE 2 EKSEN =====)\n" + head + dev({"#500", "#510", "#502"}, {"-20", "-20", "-5"}) +
             deviations,
         0},
    });
}

TEST_P(WcsSection, EveryMethodOnHeidenhain) {
    const Machine m = machine_for("heidenhain");
    const std::string head = "; PARCA SIFIRLAMA: olculen - nominal sapma sifir adreslerine yaziliyor\n";
    // The preset is activated by cycle 247 and then written by FN 25: FN 25 writes the active preset.
    const std::string mode = "; YAZMA KIPI: fonksiyon - olculen - nominal konumu yeni sifir olur\n";
    const auto writes = [](const char* x, const char* y, const char* z) {
        return std::string("CYCL DEF 247 DATUM SETTING ~\n  Q339=+1 ;DATUM NUMBER\nFN 25: PRESET = X/") + x +
               "/+0\nFN 25: PRESET = Y/" + y + "/+0\nFN 25: PRESET = Z/" + z + "/+0\n\n";
    };
    const auto line = [](std::string target, std::string expression) {
        const std::size_t minus = expression.find('-', 1);
        if (minus != std::string::npos && expression[0] == 'Q') expression.replace(minus, 1, " - ");
        return target + " = " + expression + "\n";
    };
    const auto dev = [&](std::array<std::string, 3> values, std::array<const char*, 3> nominals, std::string_view axes = "XYZ") {
        return deviation_lines(line, "Q178", {"Q164", "Q165", "Q166"}, values, nominals, axes);
    };
    const std::string deviations = mode + writes("Q164", "Q165", "Q166");
    const std::string direct = head + dev({"Q120", "Q121", "Q122"}, {"-20", "0", "-5"}) + deviations;
    const std::string circle = head + circle_lines(m, {0, 1, 3}, 164) +
                               "Q177 = Q122 + Q125\nQ177 = Q177 + Q131\nQ177 = Q177 / 3\n" +
                               dev({"Q172", "Q176", "Q177"}, {"0", "0", "-5"}) + deviations;
    const std::string midpoint = head + "Q164 = Q120 + Q123\nQ164 = Q164 / 2\nQ165 = Q121 + Q124\nQ165 = Q165 / 2\n"
                                        "Q166 = Q122 + Q125\nQ166 = Q166 / 2\n" +
                                 dev({"Q164", "Q165", "Q166"}, {"0", "0", "-5"}) + deviations;
    expect_methods("heidenhain", {
        {"point", zero_branch, "; ===== WCS: Sıfır -> PN1 (tek nokta (dogrudan)) =====\n" + direct, 0},
        {"surface_z", zero_branch, "; ===== WCS: Sıfır -> PN1 (tek nokta (dogrudan)) =====\n" + direct, 0},
        {"hole", zero_branch, "; ===== WCS: Sıfır -> PN1 (ic cap merkezi) =====\n" + circle, 1},
        {"boss", zero_branch, "; ===== WCS: Sıfır -> PN1 (dis cap merkezi) =====\n" + circle, 1},
        {"obstructed", zero_branch, "; ===== WCS: Sıfır -> PN1 (engelli delik merkezi) =====\n" + circle, 1},
        {"obstructed", pair_branch,
         "; ===== WCS: Çift -> PN1 (engelli ic genislik ortasi) =====\n" + head + "Q164 = Q138 + Q141\nQ164 = Q164 / 2\n" +
             dev({"Q164", "", ""}, {"0", "", ""}, "X") + mode +
             "CYCL DEF 247 DATUM SETTING ~\n  Q339=+1 ;DATUM NUMBER\nFN 25: PRESET = X/Q164/+0\n\n",
         1, "X"},
        {"width_in", zero_branch, "; ===== WCS: Sıfır -> PN1 (ic genislik ortasi) =====\n" + midpoint, 1},
        {"width_out", zero_branch, "; ===== WCS: Sıfır -> PN1 (dis genislik ortasi) =====\n" + midpoint, 1},
        {"corner2", zero_branch, "; ===== WCS: Sıfır -> PN1 (2 kose orta nokta) =====\n" + midpoint, 1},
        {"corner4", zero_branch,
         "; ===== WCS: Sıfır -> PN1 (4 kose ortalama) =====\n" + head +
             "Q164 = Q120 + Q123\nQ164 = Q164 + Q129\nQ164 = Q164 + Q132\nQ164 = Q164 / 4\n"
             "Q165 = Q121 + Q124\nQ165 = Q165 + Q130\nQ165 = Q165 + Q133\nQ165 = Q165 / 4\n"
             "Q166 = Q122 + Q125\nQ166 = Q166 + Q131\nQ166 = Q166 + Q134\nQ166 = Q166 / 4\n" +
             dev({"Q164", "Q165", "Q166"}, {"0", "-5", "-3.75"}) + deviations,
         1},
        {"center_xy", zero_branch,
         "; ===== WCS: Sıfır -> PN1 (eksen ortasi (cift: orta, tek: dogrudan)) =====\n" + head +
             "Q164 = Q120 + Q123\nQ164 = Q164 / 2\nQ165 = Q130 + Q136\nQ165 = Q165 / 2\n" +
             dev({"Q164", "Q165", "Q134"}, {"0", "0", "0"}) + deviations,
         1},
        {"corner3", zero_branch,
         "; ===== WCS: Sıfır -> PN1 (kose 3 eksen) =====\n" + head +
             dev({"Q120", "Q130", "Q134"}, {"-20", "-20", "0"}) + deviations,
         1},
        {"corner1", zero_branch,
         "; ===== WCS: Sıfır -> PN1 (kose 2 eksen) =====\n" + head +
             dev({"Q120", "Q130", "Q122"}, {"-20", "-20", "-5"}) + deviations,
         1},
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, WcsSection, testing::ValuesIn(test_locale_names));

// The worked example: four points, the first section of the program, an inside width on X.
TEST(WcsSectionRules, TemporariesMoveOnPerCountedSection) {
    Machine m = machine_for("siemens");
    m.wcs_registers = {x_address_register("G54", "A")};
    std::vector<ProbePoint> points(4);
    points[0] = touch(1, "-X", {-10, 0, 0});
    points[1] = touch(1, "+X", {10, 0, 0});
    const std::string expected_first =
        "; ===== WCS: D1 -> G54 (ic genislik ortasi) =====\n"
        "; PARCA SIFIRLAMA: olculen - nominal sapma sifir adreslerine yaziliyor\n"
        "R152=R110+R113\n"
        "R152=R152/2\n"
        "R166=0\n"
        "R152=R152-R166\n"
        "; YAZMA KIPI: duzelt - eski sifir + sapma, sapma = olculen - nominal\n"
        "A=A+R152\n"
        "\n";
    const Written first = write(&m, points, wcs_branch(1, "D1", "width_in", "X"));
    EXPECT_EQ(first.text, expected_first);
    EXPECT_EQ(first.count, 1u);
    const Written second = write(&m, points, wcs_branch(1, "D1", "width_in", "X"), first.count);
    EXPECT_NE(second.text.find("R168=R110+R113\nR168=R168/2\n"), std::string::npos) << second.text;
    EXPECT_EQ(second.count, 2u);

    const Written direct = write(&m, points, wcs_branch(1, "D1", "point", "X"));
    EXPECT_EQ(direct.text,
              "; ===== WCS: D1 -> G54 (tek nokta (dogrudan)) =====\n"
              "; PARCA SIFIRLAMA: olculen - nominal sapma sifir adreslerine yaziliyor\n"
              "R166=-10\n"
              "R152=R110-R166\n"
              "; YAZMA KIPI: duzelt - eski sifir + sapma, sapma = olculen - nominal\n"
              "A=A+R152\n"
              "\n");
    EXPECT_EQ(direct.count, 0u);

    // On Fanuc every section shares the temporaries from temp_var_start + 6.
    Machine fanuc = machine_for("fanuc");
    const Written f1 = write(&fanuc, program_points(), wcs_branch(zero_branch, "Sıfır", "width_in", "X"), 3);
    EXPECT_NE(f1.text.find("#106=#500+#503\n#106=#106/2\n"), std::string::npos) << f1.text;
    EXPECT_EQ(f1.count, 3u);
}

TEST(WcsSectionRules, FanucExtendedOffsets) {
    Machine m = machine_for("fanuc");
    m.wcs_registers.clear();
    const Written p12 = write(&m, program_points(), wcs_branch(zero_branch, "Sıfır", "point", "XYZ", "G54.1 P12"));
    EXPECT_EQ(p12.text,
              "(===== WCS SIFIR - G54.1 P12 TEK NOKTA DOGRUDAN =====)\n"
              "(PARCA SIFIRLAMA OLCULEN - NOMINAL SAPMA SIFIR ADRESLERINE YAZILIYOR)\n"
              "#120=-20\n#106=#500-#120\n#120=0\n#107=#501-#120\n#120=-5\n#108=#502-#120\n"
              "(YAZMA KIPI DUZELT - ESKI SIFIR SAPMA, SAPMA = OLCULEN - NOMINAL)\n"
              "#14221=#14221+#106\n"
              "#14222=#14222+#107\n"
              "#14223=#14223+#108\n"
              "G54.1 P12\n"
              "\n");
    for (const char* label : {"G54.1 P0", "G54.1 P301", "G54.1 P-3", "G54.1 P12a", "G54.1 P"}) {
        SCOPED_TRACE(label);
        const Written w = write(&m, program_points(), wcs_branch(zero_branch, "Sıfır", "point", "XYZ", label));
        EXPECT_EQ(w.text, "");
        EXPECT_EQ(w.warnings, std::vector<std::string>{std::string("WCS yazımı atlandı: 'Sıfır' dalının ") + label +
                                                       " kaydı makinede tanımlı değil (Makine Kütüphanesi → WCS "
                                                       "adresleme)."});
    }

    const std::optional<WcsRegisterConfig> p300 = find_wcs_register(m, "G54.1 P 300 ");
    ASSERT_TRUE(p300);
    EXPECT_EQ(p300->label, "G54.1 P 300 ");
    EXPECT_EQ(p300->x_addr, "#19981");
    EXPECT_EQ(p300->z_addr, "#19983");
    EXPECT_EQ(p300->write_mode, "update");
    EXPECT_EQ(p300->read_fn, "#19981 (ve #19982/#19983) — G54.1 P1..P300 bloğu");
    EXPECT_FALSE(find_wcs_register(machine_for("siemens"), "G54.1 P12"));
    EXPECT_FALSE(find_wcs_register(machine_for("heidenhain"), "G54.1 P12"));
    // A configured register wins, compared exactly.
    EXPECT_EQ(find_wcs_register(machine_for("fanuc"), "G54.1 P12")->x_addr, "#7221");
    EXPECT_FALSE(find_wcs_register(machine_for("fanuc"), "g54"));
}

TEST(WcsSectionRules, SkippedSectionsWarnAndWriteNothing) {
    struct Case {
        const char* name;
        PointGroup branch;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"too few touches for a hole", wcs_branch(pair_branch, "Çift", "hole"),
         {"WCS yazımı atlandı: 'Çift' dalında 2 dokunuş var, yöntem en az 3 ister."}},
        {"one touch of an obstructed hole", wcs_branch(single_branch, "Tek", "obstructed"),
         {"WCS yazımı atlandı: 'Tek' dalında 1 dokunuş var, yöntem en az 2 ister."}},
        {"no touches", wcs_branch(99, "Boş", "hole"), {}},
        {"no touches and an unknown method", wcs_branch(99, "Boş", "edge"), {}},
        {"unknown method", wcs_branch(zero_branch, "Sıfır", "edge"),
         {"WCS yazımı atlandı: 'Sıfır' dalının WCS yöntemi 'edge' tanınmıyor — dalın ölçümünü yeniden kurun ya da "
          "yöntemi seçin."}},
        {"no axis letter", wcs_branch(zero_branch, "Sıfır", "point", "Q"),
         {"WCS yazımı atlandı: 'Sıfır' dalı G54 kaydına hiçbir eksen yazmıyor (eksenler 'Q') — dalın eksenlerini (X, "
          "Y, Z) ve kaydın adreslerini Makine Kütüphanesi'nde denetleyin."}},
        {"not a work-offset branch", [] { PointGroup g = wcs_branch(zero_branch, "Sıfır", "point"); g.purpose = "WCS"; return g; }(),
         {}},
    };
    const Machine m = machine_for("siemens");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Written w = write(&m, program_points(), c.branch, 2);
        EXPECT_EQ(w.text, "");
        EXPECT_EQ(w.warnings, c.warnings);
        EXPECT_EQ(w.count, 2u);
    }
    EXPECT_EQ(write(nullptr, program_points(), wcs_branch(zero_branch, "Sıfır", "hole")).text, "");
}

TEST(WcsSectionRules, AxesToWrite) {
    Machine m = machine_for("siemens");
    // Lower-case letters name the same axes.
    const Written lower = write(&m, program_points(), wcs_branch(zero_branch, "Sıfır", "point", "xy"));
    EXPECT_NE(lower.text.find("$P_UIFR[1,X,TR]=$P_UIFR[1,X,TR]+R164\n$P_UIFR[1,Y,TR]=$P_UIFR[1,Y,TR]+R165\nG54\n\n"),
              std::string::npos)
        << lower.text;
    EXPECT_EQ(lower.text.find(",Z,TR]"), std::string::npos);

    // A hole on XY has no Z mean and no Z write.
    const Written hole = write(&m, program_points(), wcs_branch(zero_branch, "Sıfır", "hole", "XY"));
    EXPECT_EQ(hole.text.find("R177"), std::string::npos);
    EXPECT_EQ(hole.text.find(",Z,TR]"), std::string::npos);
    EXPECT_NE(hole.text.find("R165=R176-R178\n"), std::string::npos) << hole.text;
    EXPECT_NE(hole.text.find("$P_UIFR[1,Y,TR]=$P_UIFR[1,Y,TR]+R165\nG54\n\n"), std::string::npos);

    // Four corners average every axis but write only X.
    const Written corner4 = write(&m, program_points(), wcs_branch(zero_branch, "Sıfır", "corner4", "X"));
    EXPECT_NE(corner4.text.find("R166=R166/4\n"), std::string::npos);
    EXPECT_NE(corner4.text.find("$P_UIFR[1,X,TR]=$P_UIFR[1,X,TR]+R164\nG54\n\n"), std::string::npos);
    EXPECT_EQ(corner4.text.find(",Y,TR]"), std::string::npos);

    // A requested axis without an address is left out with a warning; none at all skips the section.
    m.wcs_registers[0].z_addr = "  ";
    const Written partial = write(&m, program_points(), wcs_branch(zero_branch, "Sıfır", "point"));
    EXPECT_EQ(partial.text.find(",Z,TR]"), std::string::npos);
    EXPECT_NE(partial.text.find(",Y,TR]"), std::string::npos);
    EXPECT_EQ(partial.warnings,
              std::vector<std::string>{"WCS yazımı eksik: 'Sıfır' dalının G54 kaydında Z ekseni için adres yok — bu "
                                       "eksen yazılmadı."});
    m.wcs_registers[0].x_addr = "";
    m.wcs_registers[0].y_addr = "";
    const Written none = write(&m, program_points(), wcs_branch(zero_branch, "Sıfır", "width_in"));
    EXPECT_EQ(none.text, "");
    EXPECT_EQ(none.count, 0u);
    EXPECT_EQ(none.warnings.size(), 1u);
}

TEST(WcsSectionRules, RegisterForms) {
    // Heidenhain: G55 shows as PN2; an address register updates with blanks, sets without.
    Machine h = machine_for("heidenhain");
    h.wcs_registers = {x_address_register("G55", "Q1700")};
    EXPECT_EQ(write(&h, program_points(), wcs_branch(zero_branch, "Sıfır", "point", "X", "G55")).text,
              "; ===== WCS: Sıfır -> PN2 (tek nokta (dogrudan)) =====\n"
              "; PARCA SIFIRLAMA: olculen - nominal sapma sifir adreslerine yaziliyor\n"
              "Q178 = -20\n"
              "Q164 = Q120 - Q178\n"
              "; YAZMA KIPI: duzelt - eski sifir + sapma, sapma = olculen - nominal\n"
              "Q1700 = Q1700 + Q164\n"
              "\n");
    h.wcs_registers[0].write_mode = "set";
    EXPECT_EQ(write(&h, program_points(), wcs_branch(zero_branch, "Sıfır", "width_in", "X", "G55")).text,
              "; ===== WCS: Sıfır -> PN2 (ic genislik ortasi) =====\n"
              "; PARCA SIFIRLAMA: olculen - nominal sapma sifir adreslerine yaziliyor\n"
              "Q164 = Q120 + Q123\n"
              "Q164 = Q164 / 2\n"
              "Q178 = 0\n"
              "Q164 = Q164 + Q1700 - Q178\n"
              "; YAZMA KIPI: olduğu gibi yaz - yeni sifir = olculen + eski sifir - nominal, kaydin kendi koordinati\n"
              "Q1700=Q164\n"
              "\n");

    // A write function per axis and an activation of two lines, after the comment saying what
    // the written value means.
    Machine f = machine_for("heidenhain");
    f.wcs_registers[0].activate_cmd = "CYCL DEF 247 DATUM SETTING ~\r\n  Q339=+{PRESET} ;DATUM NUMBER\n";
    EXPECT_EQ(write(&f, program_points(), wcs_branch(zero_branch, "Sıfır", "corner3", "XZ")).text,
              "; ===== WCS: Sıfır -> PN1 (kose 3 eksen) =====\n"
              "; PARCA SIFIRLAMA: olculen - nominal sapma sifir adreslerine yaziliyor\n"
              "Q178 = -20\n"
              "Q164 = Q120 - Q178\n"
              "Q178 = 0\n"
              "Q166 = Q134 - Q178\n"
              "; YAZMA KIPI: fonksiyon - olculen - nominal konumu yeni sifir olur\n"
              "CYCL DEF 247 DATUM SETTING ~\n"
              "  Q339=+1 ;DATUM NUMBER\n"
              "FN 25: PRESET = X/Q164/+0\n"
              "FN 25: PRESET = Z/Q166/+0\n"
              "\n");
    f.wcs_registers[0].write_fn = " ";
    const Written blank_function = write(&f, program_points(), wcs_branch(zero_branch, "Sıfır", "point"));
    EXPECT_EQ(blank_function.text, "");
    EXPECT_EQ(blank_function.warnings.size(), 1u);
}

TEST(WcsSectionRules, FacingTouches) {
    const Machine m = machine_for("siemens");
    // "+X", "-X", "+Y": X the middle of the first two, Y the third, Z the first.
    std::vector<ProbePoint> points{touch(1, "+X", {10, 0, 0}), touch(1, "-X", {-10, 0, 0}), touch(1, "+Y", {0, 10, 0})};
    const Written centre = write(&m, points, wcs_branch(1, "M", "center_xy"));
    EXPECT_NE(centre.text.find("R149=R110+R113\nR149=R149/2\n"), std::string::npos) << centre.text;
    EXPECT_NE(centre.text.find("R149=R149-R163\n"), std::string::npos);
    EXPECT_NE(centre.text.find("R150=R117-R163\n"), std::string::npos);
    EXPECT_EQ(centre.text.find("Z,TR]"), std::string::npos);  // no touch measures Z

    // Both corner touches face X.
    points = {touch(1, "-X", {0, 0, 0}), touch(1, "+X", {1, 0, 0})};
    const Written corner = write(&m, points, wcs_branch(1, "K", "corner1"));
    // Neither touch measures Y or Z: only X is written, from the first touch.
    EXPECT_NE(corner.text.find("R146=R110-R160\n"), std::string::npos) << corner.text;
    EXPECT_EQ(corner.text.find("Y,TR]"), std::string::npos);
    EXPECT_EQ(corner.text.find("Z,TR]"), std::string::npos);
    EXPECT_EQ(corner.warnings, std::vector<std::string>{"WCS yazımı eksik: 'K' dalının hiçbir dokunuşu YZ ekseninde "
                                                        "ölçmüyor — bu eksen G54 kaydına yazılmadı."});

    struct Case {
        const char* dir_mode;
        Vec3Xyz normal;
        int axis;
    };
    const Case faces[] = {
        {"+X", {}, 0}, {"-Y", {}, 1}, {"+Z", {1, 0, 0}, 2}, {"normal", {0.5f, -0.5f, 0.5f}, 0},
        {"normal", {0, -0.5f, 0.5f}, 1}, {"normal", {0.1f, 0.2f, -0.9f}, 2}, {"x", {0, 0, 0}, 0},
    };
    for (const Case& c : faces) {
        SCOPED_TRACE(testing::Message() << c.dir_mode << " " << c.normal.x << " " << c.normal.y << " " << c.normal.z);
        ProbePoint p;
        p.dir_mode = c.dir_mode;
        p.normal = c.normal;
        std::vector<ProbePoint> two{p, touch(1, "+Z", {})};
        two[1].dir_mode = c.axis == 2 ? "+X" : "+Z";
        const std::size_t both[] = {0, 1};
        EXPECT_EQ(touch_for_axis(two, both, c.axis, 1), 0u);
    }
}

TEST(WcsSectionRules, FanucTemporariesMustNotOverwriteTouchResults) {
    Machine m = machine_for("fanuc");
    m.var_base = 107;  // results #107..#130 for eight points; temporaries #106..#108 and up
    const Written midpoint = write(&m, program_points(), wcs_branch(zero_branch, "Sıfır", "width_in"));
    EXPECT_EQ(midpoint.text, "");
    EXPECT_EQ(midpoint.warnings,
              std::vector<std::string>{"WCS yazımı atlandı: 'Sıfır' dalının geçici değişkenleri #106–#120 nokta sonuç "
                                       "değişkenleriyle (#107–#130) çakışıyor — Makine Kütüphanesi'nde geçici aralığı "
                                       "ya da kayıt başlangıç değişkenini kaydırın."});
    // A direct method writes its deviations into the same temporaries.
    EXPECT_EQ(write(&m, program_points(), wcs_branch(zero_branch, "Sıfır", "point")).warnings.size(), 1u);
}

TEST(WcsSectionRules, CircleTouchesOnOneLineFailTheProgram) {
    const Machine m = machine_for("siemens");
    const std::vector<ProbePoint> points{touch(1, "-X", {0, 0, 0}), touch(1, "+X", {10, 0, 0}),
                                         touch(1, "-Y", {20, 0, 0})};
    ProgramLines lines;
    std::vector<std::string> warnings;
    std::uint64_t count = 0;
    const Result<void> written = write_wcs_section(lines, points, {wcs_branch(1, "Delik", "hole")}, &m, 1, warnings, count);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().starts_with("'Delik': üç nominal dokunuş bir doğru üzerinde")) << written.error();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(count, 0u);
}
