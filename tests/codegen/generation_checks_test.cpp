/*
 * Exercises the warnings that accompany a generated NC program, and the helpers for finding
 * foreign commands in templates, judging points and rings against the model, and reading Q numbers
 * out of program text. Small builders put together a plan by hand: points in one branch, a tilted
 * branch, the top of a cube, a machine with blanked templates. A test changes what it is about,
 * calls the check and compares the returned list whole, or by its size and a prefix. An extra
 * warning therefore fails as surely as a missing one, so the builders' defaults must stay quiet in
 * the other checks.
 */
#include "codegen/generation_checks.h"

#include "app/app_state.h"
#include "codegen/generation_preconditions.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace plan_fixtures;

namespace {

constexpr float pi = 3.14159265358979f;

// Unit vector tilted deg degrees from +Z towards +X: 0 gives (0, 0, 1), 90 gives about (1, 0, 0).
// Used as a surface normal it makes the expected angle in a message equal to the argument.
Vec3 leaning(float deg) { return {std::sin(deg * pi / 180.0f), 0.0f, std::cos(deg * pi / 180.0f)}; }

// A 100 mm part: its top face as two triangles, the box of the whole cube.
LoadedMesh cube_top(bool with_tree) {
    // The box and the facets are set separately: the box spans the whole cube, but the rectangle
    // added next lies only at Z 100. A point on another side of the cube is thus inside the box
    // yet far from any facet.
    LoadedMesh mesh = model_with_box({0, 0, 0}, {100, 100, 100});
    add_rectangle(mesh, {0, 0, 100}, {100, 100, 100});
    // Left out on request, so that the same facets can also be queried on a mesh that has not been
    // finished.
    if (with_tree) finish_model(mesh);
    return mesh;
}

// Base machine for the warning tests. Fields left at their defaults still count, so a case that
// adds points on Fanuc may have to set the variable ranges too.
Machine machine_for(const char* control) {
    Machine m;
    m.name = "M1";
    m.control_unit = control;
    m.probe_tool = "5";
    // Blank keeps the stylus radius warning out of the result; the cases that want it set "auto"
    // themselves.
    m.probe_radius_src = "";
    // Templates of the control's own words only, so no foreign-command text gets in the way.
    m.cycle800_enter = m.cycle800_exit = m.tcp_enter = m.tcp_exit = "";
    m.report_header = m.report_line = m.report_footer = m.distance_report_line = "";
    m.probe_on_cmd = m.probe_off_cmd = "M1";
    return m;
}

// Takes the machine by value, so the state gets its own copy. Edit the machine before this call;
// later changes to the caller's object do not reach the state.
void use_machine(AppStateRes& s, Machine m) {
    s.machines = {std::move(m)};
    s.active_machine = 0;
}

// One branch "Dal" holding the given points.
AppStateRes with_points(std::vector<ProbePoint> points) {
    AppStateRes s;
    s.groups.push_back(branch(1, "measure", "Dal"));
    // Points are tied to the branch by id, and 1 is the id of the group pushed just above.
    for (ProbePoint& p : points) s.points.push_back(in_branch(p, 1));
    return s;
}

// The branch axis and the point's normal are the same 30° vector. Whether the touch counts as
// square or slanted therefore depends only on frame_mode: square under "cycle800", 30° off under
// "tcp".
AppStateRes tilted_project(const char* frame_mode) {
    AppStateRes s;
    s.params.frame_mode = frame_mode;
    s.groups.push_back(five_axis_branch(1, {0, 0, 0}, leaning(30)));
    s.points.push_back(in_branch(point(1, {0, 0, 0}, leaning(30)), 1));
    return s;
}

// For messages that contain long runs of blanks. n must not be negative, since the cast would turn
// it into a huge length.
std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

} // namespace

TEST(CheckGeneratedProgram, SlantedTouches) {
    struct Case { const char* name; AppStateRes state; std::vector<std::string> expected; };
    // The 0.59 agrees with r * (1 - cos 45°) for a radius of 2: 2 * 0.2929 = 0.586, printed with
    // two decimals.
    const std::string slanted_45 =
        "'Dal' dalında 1 dokunuş EĞİK yüzeyde (en çok 45°): styli ucundan değil yanından değer, sonuçta yaklaşık "
        "0.59 mm'ye kadar hata kalır. Bu makine için kalibrasyon dosyası oluşturun ya da bu yüzeyi 5 eksen dalında "
        "(prob yüzeye dik) ölçün.";
    // Where one field differs from what with_points gives, a lambda called on the spot builds the
    // state. In the second row both touches are counted but only the steeper angle is named, hence
    // "2 dokunuş" with 45°. The row near the bounds leans 2.9° and 87.1°: almost flat and almost
    // upright surfaces are left unreported. A touch with a fixed direction such as "-Z" is not
    // reported even where the normal leans 45°.
    const Case cases[] = {
        {"fixed directions are never slanted",
         with_points({point(1, {}, leaning(45), "-Z"), point(2, {}, leaning(45), "+X"), point(3, {}, {}, "normal")}), {}},
        {"45 degrees, ball radius 2",
         [] { AppStateRes s = with_points({point(1, {}, leaning(45)), point(2, {}, leaning(10))}); s.ball_radius = 2; return s; }(),
         {"'Dal' dalında 2 dokunuş EĞİK yüzeyde (en çok 45°): styli ucundan değil yanından değer, sonuçta yaklaşık "
          "0.59 mm'ye kadar hata kalır. Bu makine için kalibrasyon dosyası oluşturun ya da bu yüzeyi 5 eksen dalında "
          "(prob yüzeye dik) ölçün."}},
        {"without a ball radius the project's stylus radius counts",
         [] { AppStateRes s = with_points({point(1, {}, leaning(45))}); s.params.stylus_r = 2; return s; }(),
         {slanted_45}},
        {"switched-off branch",
         [] { AppStateRes s = with_points({point(1, {}, leaning(45))}); s.groups[0].measure_off = true; return s; }(), {}},
        {"just inside the bounds",
         [] { AppStateRes s = with_points({point(1, {}, leaning(2.9f)), point(2, {}, leaning(87.1f))}); return s; }(), {}},
        {"measured square in its own 3+2 frame", tilted_project("cycle800"), {}},
    };
    // No machine is selected and the program text is empty, so the texts can come only from the
    // plan itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check_generated_program(c.state, ""), c.expected);
    }
    // Under TCP the tool stays vertical in the program, so the same frame's touch is slanted.
    AppStateRes tcp = tilted_project("tcp");
    // The message quotes the branch name, so it is set here to make the prefix below predictable.
    tcp.groups[0].name = "Dal";
    tcp.ball_radius = 2;
    const std::vector<std::string> texts = check_generated_program(tcp, "");
    // ASSERT rather than EXPECT, because the next line reads texts[0] and must not run on an empty
    // list.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].starts_with("'Dal' dalında 1 dokunuş EĞİK yüzeyde (en çok 30°)")) << texts[0];
}

TEST(CheckGeneratedProgram, ForeignCommandsOfTheMachine) {
    Machine m = machine_for("siemens");
    // Only G28 is expected from these two lines: the G31 stands after a semicolon and is skipped
    // as a comment.
    m.program_header = "G28 Z0\nT=\"Probe\" ; G31 in a comment";
    m.tool_call_line = "TOOL CALL 5 Z";  // never used by a Siemens program
    // Reported only when the plan really tilts a plane with this template. The flat state below
    // has the same machine and must not mention G68.2.
    m.cycle800_enter = "G68.2 X0 Y0 Z0 I{A} J{B} K0";
    const std::string header_text =
        "Makine 'M1' (siemens) — 'Program başı' şablonunda başka kontrole ait komut: G28. Bu kontrolde alarm verir; "
        "Makine Kütüphanesi'nde makineyi açıp 'Şablonları bu kontrole çevir' düğmesine basın.";
    AppStateRes flat;
    use_machine(flat, m);
    EXPECT_EQ(check_generated_program(flat, ""), std::vector<std::string>{header_text});

    AppStateRes tilted = tilted_project("cycle800");
    // The touch follows the surface normal, which is also the axis of the branch's frame, so no
    // slanted-surface text joins the two template texts.
    tilted.points[0].dir_mode = "normal";
    use_machine(tilted, m);
    const std::vector<std::string> expected{
        header_text,
        "Makine 'M1' (siemens) — 'Düzlem çevirme giriş' şablonunda başka kontrole ait komut: G68.2. Bu kontrolde alarm "
        "verir; Makine Kütüphanesi'nde makineyi açıp 'Şablonları bu kontrole çevir' düğmesine basın."};
    EXPECT_EQ(check_generated_program(tilted, ""), expected);
    // Same plan, same machine, only the mode changes. The CYCLE800 template is then not used, so
    // its G68.2 drops out while the header is still reported.
    tilted.params.frame_mode = "trans_rot";
    EXPECT_EQ(check_generated_program(tilted, ""), std::vector<std::string>{header_text});
}

TEST(FindForeignTemplateCommands, ToolCallOnlyOutsideSiemens) {
    Machine m = machine_for("heidenhain");
    // G28 stands once in a parenthesised comment and once as a real command, and the result lists
    // it a single time. T5, M6, G43 and H5 are not reported for Heidenhain.
    m.tool_call_line = "T5 M6\nG43 H5 (G28 here is a comment)\nG28";
    // MEAS= occurs twice but is listed once; a template's words are collected without repeats. The
    // expected list has the touch block ahead of the tool call, and since vectors are compared,
    // that order is part of the contract.
    m.touch_block = "MEAS=1 G01 X1\nSTOPRE\nMEAS=1";
    const std::vector<ForeignTemplateCommands> expected{{"Dokunma bloğu", {"MEAS=", "STOPRE"}},
                                                        {"Takım çağrısı", {"G28"}}};
    EXPECT_EQ(find_foreign_template_commands(m), expected);
    // The G28 in tool_call_line is still there. With the touch block emptied, an empty result
    // shows that the tool call line is not searched on Siemens.
    m.control_unit = "siemens";
    m.touch_block = "";
    EXPECT_TRUE(find_foreign_template_commands(m).empty());
}

TEST(CheckGeneratedProgram, PointsOffTheModelAndRingsThatDoNotFit) {
    // The top face lies at Z 100, so the points hover 0.04, 0.2 and 30 mm above it. The first is
    // close enough, the second is reported, and the third is left to its feature.
    AppStateRes s = with_points({point(1, {50, 50, 100.04f}), point(2, {50, 50, 100.2f}), point(3, {50, 50, 130})});
    s.mesh = cube_top(true);
    s.points[2].feature_id = 8;  // a feature's point is judged by its feature, not the facets
    CircleFeature ring;
    ring.id = 8;
    ring.name = "Delik 1";
    // A radius of 100 makes a ring 200 mm wide on a part of 100 mm, which is the Ø200.00 in the
    // message.
    ring.radius = 100;
    s.circles.push_back(ring);
    const std::vector<std::string> expected{
        "'Dal' dalındaki nokta 2 modelin yüzeyinde değil (boşlukta) — prob orada dokunamaz. Noktayı silip yüzeye "
        "yeniden tıklayın.",
        "'Delik 1' (Ø200.00) parçaya sığmıyor — noktaları parçanın dışında, prob dokunamaz. Daireyi silip üç noktayı "
        "aynı delik/pim duvarına yeniden tıklayın."};
    EXPECT_EQ(check_generated_program(s, ""), expected);

    // Once its feature is deleted the point is checked like any other; no ring is left to judge.
    s.circles.clear();
    // Point 3 keeps feature_id 8 although no circle has that id any more. Point 2 is still
    // reported first, so the text for point 3 is the second entry.
    const std::vector<std::string> after = check_generated_program(s, "");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(after[1].starts_with("'Dal' dalındaki nokta 3 modelin")) << after[1];
}

TEST(PointNearModelSurface, SameAnswerWithAndWithoutTheTree) {
    AppStateRes s;
    // Without a model there is nothing to be off, so even a point a million millimetres away is
    // accepted.
    EXPECT_TRUE(point_near_model_surface(s, {1e6f, 0, 0}, 0.1f));
    // Both passes must agree, since the tree may change how facets are found but not the answer.
    for (const bool tree : {true, false}) {
        SCOPED_TRACE(tree);
        s.mesh = cube_top(tree);
        EXPECT_TRUE(point_near_model_surface(s, {50, 50, 100.09f}, 0.1f));
        // The nearest spot is the corner (100, 100, 100), at sqrt(0.05² + 0.05²) = 0.071 mm. That
        // is within 0.1, so the distance runs to the facet's edge and not just along its normal.
        EXPECT_TRUE(point_near_model_surface(s, {100.05f, 100.05f, 100}, 0.1f));
        EXPECT_FALSE(point_near_model_surface(s, {50, 50, 100.11f}, 0.1f));
        // On the underside of the box, but the mesh has facets only on top: the box alone does not
        // make a point count as on the surface.
        EXPECT_FALSE(point_near_model_surface(s, {50, 50, 0}, 0.1f));
    }
}

TEST(CheckRingFitsPart, WiderThanThePartOrPointsBeyondItsBox) {
    AppStateRes s;
    const std::vector<std::pair<Vec3, Vec3>> inside{{{10, 10, 50}, {}}, {{20, 10, 50}, {}}, {{15, 15, 50}, {}}};
    // Radius 500 would fit no 100 mm part, but with no model loaded there is no size to compare
    // with.
    EXPECT_EQ(check_ring_fits_part(s, 500, inside), std::nullopt);
    s.mesh = cube_top(true);
    // Ø100 on a part 100 mm wide still fits.
    EXPECT_EQ(check_ring_fits_part(s, 50, inside), std::nullopt);
    const std::string tail = " —" + spaces(13) + "üç tıklama aynı delik/pim duvarına düşmemiş. Üç noktayı aynı silindirik "
                             "duvara tıklayın" + spaces(13) + "(fareyle üzerine gelince duvar mavi yanar).";
    // The three points are inside the box, hence 0/3; the width of 150 mm is reason enough to
    // refuse the ring.
    EXPECT_EQ(check_ring_fits_part(s, 75, inside),
              "Daire oluşturulmadı: Ø150.00 halka parçaya sığmıyor (0/3 nokta parçanın dışında)" + tail);
    // The box grows by 5 mm (5 % of 100): 104.9 is inside, 105.1 and -5.1 are not.
    const std::vector<std::pair<Vec3, Vec3>> edge{{{104.9f, 0, 0}, {}}, {{105.1f, 0, 0}, {}}, {{0, -5.1f, 0}, {}}};
    // The ring itself is tiny (2 * 3.333 = 6.67), so here the refusal comes from the two points
    // beyond the grown box.
    EXPECT_EQ(check_ring_fits_part(s, 3.333f, edge),
              "Daire oluşturulmadı: Ø6.67 halka parçaya sığmıyor (2/3 nokta parçanın dışında)" + tail);
    // Ordered comparisons with NaN are false, so a plain "wider than the part" test would let it
    // pass. The check has to refuse it.
    EXPECT_NE(check_ring_fits_part(s, std::nanf(""), inside), std::nullopt);
}

TEST(MaxQParameter, ReadsQWordsThatStartAWord) {
    struct Case { const char* code; std::optional<std::uint64_t> expected; };
    // A Q counts only if no letter stands right before it and a digit follows: SQ12, the second Q
    // of QQ5, lowercase q5000 and a bare Q are passed over. A letter after the digits does no
    // harm, so Q12A gives 12. A number too large for 64 bits is skipped instead of wrapping, which
    // leaves Q4 as the maximum. Leading zeros do not count towards that limit, so 2^64 - 1 is
    // still read.
    const Case cases[] = {
        {"", std::nullopt},
        {"Q1610 = Q1611 + 2", 1611},
        {"FN 0: Q1999 =+1\nL X+Q2002", 2002},
        {"SQ12 q5000 Q", std::nullopt},
        {"Q12A Q7", 12},
        {"QQ5 Q3", 3},
        {":Q20=Q3", 20},
        {"Q99999999999999999999 Q4", 4},
        {"Q00018446744073709551615", 18446744073709551615ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(max_q_parameter(c.code), c.expected);
    }
}

TEST(CheckGeneratedProgram, MachineAndControlChecks) {
    struct Case {
        const char* name;
        const char* control;
        // Gets both the state and the machine, because the machine is placed in the state only
        // after the setup has run.
        std::function<void(AppStateRes&, Machine&)> setup;
        std::string code;
        std::vector<std::string> expected;
    };
    // Expected when the radius source is "auto", there are points to measure, and no tool number
    // can be used: a tool name on Fanuc, or a control outside the known ones even with tool "5".
    const std::string radius_text =
        "Styli yarıçap düzeltmesi YAZILMADI: Fanuc'ta takım tablosundaki yarıçap (#13000+T) için takım numarası "
        "bulunamadı — Makine Kütüphanesi'nde 'Prob takım no' alanına yazın ya da takım çağrısı şablonunda T<numara> "
        "olsun. Yandan (X/Y) dokunuşlara styli yarıçapı eklenmez.";
    // Expected for a tilted plan under TCP when the templates name no rotary axis. Switching TCP
    // on with TRAORI does not remove it; a {RA} in the touch block does.
    const std::string tcp_text =
        "TCP modu: şablonlarda döner eksen komutu ({RA}/{RB}) yok — TCP açılır ama takım YATMAZ, prob eğik yüzeye dik "
        "takımla gider (eğik delikte çarpma riski). Dokunma bloğuna döner eksen sözcüklerini ekleyin ya da 3+2 düzlem "
        "çevirmeyi kullanın.";
    // The fixed "-Z" direction keeps the slanted-touch warning silent, so n affects only the
    // checks that count points.
    const auto points = [](AppStateRes& s, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) s.points.push_back(point(k + 1, {}, {}, "-Z"));
    };
    const auto tilt = [](AppStateRes& s, const char* mode) {
        // Only mode, groups and points are taken over, so that anything else a case has set in s
        // survives.
        const AppStateRes t = tilted_project(mode);
        s.params.frame_mode = mode;
        s.groups = t.groups;
        s.points = t.points;
        // Under TCP the tool stays vertical: a "-Z" touch is the one that is not slanted.
        if (std::string_view(mode) == "tcp") s.points[0].dir_mode = "-Z";
    };
    // Temporaries are counted inclusively: #500 to #524 is 524 - 500 + 1 = 25 slots, one short,
    // and a reversed range counts as 0. Each point takes three record variables from the base
    // #100: 300 points end at 100 + 900 - 1 = #999, 301 at #1002. For Heidenhain the highest Q in
    // the program text decides, so Q2002 exceeds Q1999. Blanks around "auto" and a sign before 39
    // are tolerated, and the CYCLE800 mode matters only if the template contains {MODE}.
    const Case cases[] = {
        {"auto radius, Fanuc tool name", "fanuc",
         [&](AppStateRes& s, Machine& m) { m.probe_radius_src = " auto "; m.probe_tool = "Taster"; m.temp_var_end = 200; points(s, 1); },
         "", {radius_text}},
        {"auto radius, Fanuc tool number", "fanuc",
         [&](AppStateRes& s, Machine& m) { m.probe_radius_src = "auto"; m.probe_tool = "5"; m.temp_var_end = 200; points(s, 1); }, "", {}},
        {"auto radius, unknown control", "okuma",
         [&](AppStateRes& s, Machine& m) { m.probe_radius_src = "auto"; points(s, 1); }, "", {radius_text}},
        {"auto radius, no points", "okuma", [](AppStateRes&, Machine& m) { m.probe_radius_src = "auto"; }, "", {}},
        {"capability text passes through", "siemens",
         [](AppStateRes& s, Machine& m) { s.stylus_length = 150; m.max_tool_len = 120; }, "",
         {"Stylus boyu 150 mm, makinenin en büyük takım boyunu (120 mm) aşıyor."}},
        {"TCP without rotary words", "siemens", [&](AppStateRes& s, Machine& m) { tilt(s, "tcp"); m.tcp_enter = "TRAORI"; },
         "", {tcp_text}},
        {"TCP with rotary words in the touch block", "siemens",
         [&](AppStateRes& s, Machine& m) { tilt(s, "tcp"); m.touch_block = "G1 X{X} {RA}"; }, "", {}},
        {"TCP, nothing tilted", "siemens", [&](AppStateRes& s, Machine&) { s.params.frame_mode = "tcp"; points(s, 2); }, "", {}},
        {"Fanuc temporaries: 25 slots", "fanuc",
         [](AppStateRes&, Machine& m) { m.temp_var_start = 500; m.temp_var_end = 524; }, "",
         {"⚠ Geçici hesaplama makroları #500–#524 yalnızca 25 slot; en az 26 gerekir (3 sonuç + nominal/fark + 20 "
          "hesap). Aralığı genişletin."}},
        {"Fanuc temporaries: 26 slots", "fanuc",
         [](AppStateRes&, Machine& m) { m.temp_var_start = 500; m.temp_var_end = 525; }, "", {}},
        {"Fanuc temporaries reversed", "fanuc",
         [](AppStateRes&, Machine& m) { m.temp_var_start = 600; m.temp_var_end = 525; }, "",
         {"⚠ Geçici hesaplama makroları #600–#525 yalnızca 0 slot; en az 26 gerekir (3 sonuç + nominal/fark + 20 "
          "hesap). Aralığı genişletin."}},
        {"Fanuc records up to #999", "fanuc",
         [&](AppStateRes& s, Machine& m) { m.temp_var_end = 200; points(s, 300); }, "", {}},
        {"Fanuc records beyond #999", "fanuc",
         [&](AppStateRes& s, Machine& m) { m.temp_var_end = 200; points(s, 301); }, "",
         {"⚠ Kayıt makroları #100'den #1002'e uzanıyor — Fanuc ortak değişkenleri #999'da biter."}},
        {"Fanuc records: no points, high base", "fanuc",
         [](AppStateRes&, Machine& m) { m.temp_var_end = 200; m.var_base = 5000; }, "", {}},
        {"Heidenhain base inside the control's parameters", "heidenhain",
         [&](AppStateRes& s, Machine& m) { m.var_base = 1000; points(s, 1); }, "Q5000",
         {"Heidenhain değişken tabanı Q1000 — Q100–Q199 kontrolün kendi parametreleridir (Q108 takım yarıçapı, Q114 "
          "boy, Q115–Q119 prob sonuçları), Q200–Q1199 çevrim parametreleridir. Makine Kütüphanesi'nde 'Değişken "
          "tabanı'nı 1610 yapın (serbest aralık Q1600–Q1999)."}},
        {"Heidenhain program beyond Q1999", "heidenhain",
         [&](AppStateRes& s, Machine& m) { m.var_base = 1610; points(s, 1); }, "Q1610 = 1\nQ2002 = Q1610",
         {"Program Q2002'e kadar parametre kullanıyor — serbest aralık Q1999'da biter. Nokta/çap raporu sayısını "
          "azaltın ya da programı bölün."}},
        {"Heidenhain without points", "heidenhain", [](AppStateRes&, Machine& m) { m.var_base = 1000; }, "", {}},
        {"CYCLE800 mode 39", "siemens",
         [&](AppStateRes& s, Machine& m) { tilt(s, "cycle800"); m.cycle800_enter = "CYCLE800({MODE})"; m.cycle800_mode = " +39"; },
         "", {}},
        {"CYCLE800 mode 58", "siemens",
         [&](AppStateRes& s, Machine& m) { tilt(s, "cycle800"); m.cycle800_enter = "CYCLE800({MODE})"; m.cycle800_mode = "58"; },
         "", {"CYCLE800 modu '58' eksen sırası tanımlı değil — A/B/C açıları ABC (57) sırasına göre basıldı. Makinenizin "
              "moduna göre Makine Kütüphanesi'nde 57/27/39/45/30/54'ten birini seçin."}},
        {"CYCLE800 template without a mode", "siemens",
         [&](AppStateRes& s, Machine& m) { tilt(s, "cycle800"); m.cycle800_enter = "CYCLE800()"; m.cycle800_mode = "abc"; }, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s;
        Machine m = machine_for(c.control);
        // Must come before use_machine, which copies the machine into the state.
        c.setup(s, m);
        use_machine(s, m);
        EXPECT_EQ(check_generated_program(s, c.code), c.expected);
    }
}
