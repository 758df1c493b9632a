/*
 * Tests validate_generation_inputs, the gate before code generation, which returns the text of the
 * first failing check or nothing when the plan may go on. valid_state supplies a plan that passes;
 * a setup function then spoils or varies it, and the answer is compared in full. One table holds
 * refusals, the other holds near misses that must still pass, so together they mark where each
 * check begins and ends. When a state breaks several rules the order of the checks decides the
 * text, so moving a check can change what these tests expect.
 */
#include "codegen/generation_preconditions.h"

#include "app/app_state.h"
#include "machine/control_conversion.h"
#include "nc_lang/nc_template.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace plan_fixtures;

namespace {

// A Siemens machine and a plan of two measured points that generation accepts.
AppStateRes valid_state(const char* control = "siemens") {
    AppStateRes s;
    // The machine's templates and register addresses come from the control's own defaults, so they
    // hold no command that is foreign to it.
    Machine m = machine_for_control(control);
    m.name = "M1";
    // A Fanuc template that uses {TOOL} is accepted only with a numeric tool. The string_view
    // makes this a comparison of text; == on two const char* would compare addresses.
    if (std::string_view(control) == "fanuc") m.probe_tool = "5";
    s.machines = {m};
    s.active_machine = 0;
    s.groups = {branch(1, "measure", "Dal 1")};
    // Ids 1 and 2 belong to branch 1. Points added by the helpers below follow these two, so the
    // first of them is number 3 in messages.
    s.points = {in_branch(point(1, {0, 0, 0}, {0, 0, 1}, "-Z"), 1), in_branch(point(2, {5, 0, 0}, {0, 0, 1}, "-Z"), 1)};
    return s;
}

// Refers into s.machines by index, so it works even after active_machine is reset. Call it again
// after a whole new state is assigned to s instead of keeping the reference, which would point
// into the replaced list.
Machine& machine(AppStateRes& s) { return s.machines[0]; }

// The radius of 5 matches the positions that add_wcs_hole gives its ring points.
CircleFeature circle(std::uint64_t id, bool inner) {
    CircleFeature c;
    c.id = id;
    c.radius = 5;
    c.is_inner = inner;
    return c;
}

// A work-offset branch `id` on register G54 measuring an inner circle with `count` ring points.
void add_wcs_hole(AppStateRes& s, std::uint64_t id, const std::string& name, int count, std::string axes = "XY") {
    // Ids are derived from the branch id to avoid clashes: branch 5 gets circle 50 and points 500,
    // 501 and so on.
    PointGroup g = branch(id, "wcs", name);
    g.wcs_axes = std::move(axes);
    g.wcs_method = "hole";
    s.groups.push_back(g);
    s.circles.push_back(circle(id * 10, true));
    for (int k = 0; k < count; ++k) {
        // Spreads the points evenly. Four points lie at 0°, 90°, 180° and 270°, so each touches in
        // a direction of its own: X+, Y+, X-, Y-. Five lie at 0°, 72°, 144°, 216° and 288°; those
        // at 144° and 216° both have x = -0.81 of the radius, so both touch mainly towards X-,
        // which is the duplicate one case needs.
        const float angle = static_cast<float>(k) * 6.2831853f / static_cast<float>(count);
        // Points to the centre, as the wall of a hole faces inwards; the probe moves against it,
        // outwards.
        const Vec3 normal{-std::cos(angle), -std::sin(angle), 0};
        ProbePoint p = in_branch(point(id * 100 + k, {5 * std::cos(angle), 5 * std::sin(angle), -5}, normal), id);
        // Links the point to the circle pushed above, which makes it a ring point and not a loose
        // one.
        p.feature_id = id * 10;
        s.points.push_back(p);
    }
}

void add_wcs_points(AppStateRes& s, std::uint64_t id, const std::string& name, std::vector<std::string> dirs,
                    std::string axes = "XYZ") {
    // wcs_method is not set here; cases that test a chosen method set it on s.groups.back()
    // afterwards.
    PointGroup g = branch(id, "wcs", name);
    g.wcs_axes = std::move(axes);
    s.groups.push_back(g);
    std::uint64_t k = 0;
    // Position and normal are the same for each point; only the direction text, such as "-X" or
    // "+Z", tells the touches apart.
    for (const std::string& d : dirs) s.points.push_back(in_branch(point(id * 100 + k++, {0, 0, 0}, {0, 0, 1}, d), id));
}

// Some messages contain runs of 30 blanks. The parentheses matter: with braces the string would
// hold two characters, the one with code 30 and a blank.
const std::string gap30(30, ' ');

} // namespace

// The baseline for the other tests. If a plain plan is refused here, the failures in the tables
// below say little about their own subject.
TEST(ValidateGenerationInputs, AcceptsAValidPlan) {
    for (const char* control : {"siemens", "fanuc", "heidenhain"}) {
        SCOPED_TRACE(control);
        EXPECT_EQ(validate_generation_inputs(valid_state(control)), std::nullopt);
    }
}

TEST(ValidateGenerationInputs, FirstFailingCheckNamesWhatToMend) {
    struct Case { const char* name; std::function<void(AppStateRes&)> setup; std::string expected; };
    // The first row has three faults, yet only the missing machine is reported, so that check runs
    // ahead of the others. Axis letters are compared without regard to case: "xy" and "Yz" clash
    // on Y. In the report path a part that is exactly ".." is refused. In "RAPOR\x01.TXT" the dot
    // ends the hex escape, so the string holds the single character U+0001.
    const Case cases[] = {
        {"no machine, whatever else is wrong",
         [](AppStateRes& s) { s.active_machine.reset(); machine(s).control_unit = "okuma"; s.params.tool_value = "\n"; },
         "Önce bir makine seçin (Makine Kütüphanesi)."},
        {"machine index beyond the list", [](AppStateRes& s) { s.active_machine = 3; },
         "Önce bir makine seçin (Makine Kütüphanesi)."},
        {"line break in the probing command", [](AppStateRes& s) { s.params.probe_cmd = "MEAS=1 G01\nM30"; },
         "'Ölçme komutu (parametreler)' alanında satır sonu ya da kontrol karakteri var (U+000A) — bu metin tek bir NC "
         "satırına yazılır ve satırı bölerdi. Alanı düzeltin."},
        {"foreign words in the header and the touch block",
         [](AppStateRes& s) {
             // Replaces the whole state, so it has to come first; edits made before it would be
             // lost.
             s = valid_state("fanuc");
             machine(s).program_header = "STOPRE\nG0 X0";
             machine(s).touch_block = "MEAS=1 G01 X{X}";
         },
         "Makine 'M1' fanuc olarak tanımlı ama 'Program başı' şablonunda başka kontrole ait komut var: STOPRE. Makine "
         "Kütüphanesi'nde makineyi açıp 'Şablonları bu kontrole çevir' düğmesine basın, sonra Kaydet."},
        {"operation order",
         [](AppStateRes& s) {
             // The report stands ahead of the measurement in the list, and the message names both
             // operations.
             s.show_operations_panel = true;
             s.operations.ops = {{.id = 1, .name = "Rapor", .enabled = true, .kind = operation_kind::Report{1}},
                                 {.id = 2, .name = "Ölçüm", .enabled = true, .kind = operation_kind::Measure{1, {1, 2}}}};
         },
         "İşlem sırası: 'Rapor' işlemi, 'Ölçüm' tamamlanmadan önce geliyor — önce ölçümü yapılmalı."},
        {"control key in capitals", [](AppStateRes& s) {
             Machine& m = machine(s);
             m.control_unit = "Fanuc";
             // With these templates empty, no command in them can draw a refusal before the
             // control key does. The key is matched exactly: "Fanuc" is not "fanuc".
             m.program_header = m.touch_block = m.rapid_line = m.program_footer = m.tool_call_line = "";
         },
         "'Fanuc' kontrol ünitesi için kod üretimi desteklenmiyor."},
        {"blank Heidenhain touch block",
         [](AppStateRes& s) { s = valid_state("heidenhain"); machine(s).touch_block = "  \r\n \n"; },
         "'heidenhain' için dokunma bloğu şablonu boş — Makine Kütüphanesi'nde doldurun."},
        {"Fanuc records over the temporaries",
         [](AppStateRes& s) {
             s = valid_state("fanuc");
             // Two points with three records each fill #100 to #105, which overlaps the
             // temporaries starting at #103.
             machine(s).var_base = 100;
             machine(s).temp_var_start = 103;
             machine(s).temp_var_end = 150;
         },
         "Fanuc: kayıt makroları #100–#105 geçici hesaplama aralığı #103–#150 ile çakışıyor — Makine Kütüphanesi'nde "
         "'Kayıt başlangıç makrosu'nu aralığın dışına (örn. 500) alın."},
        {"Fanuc tool name where templates call {TOOL}",
         [](AppStateRes& s) {
             s = valid_state("fanuc");
             // A digit at the end is not enough; the whole text must be a number, because the
             // template below puts its own T in front of {TOOL}.
             machine(s).probe_tool = "T5";
             machine(s).tool_call_line = "T{TOOL} M6";
         },
         "Fanuc'ta prob takım numarası SAYISAL olmalı (T5 M6 / G43 H5) — şu an 'T5'." + gap30 +
             "Makine Kütüphanesi > Prob takım no alanına numarayı yazın (ya da şablondaki" + gap30 +
             "{TOOL} yerine sabit numarayı yazın)."},
        {"work offset on a register the machine lacks",
         [](AppStateRes& s) { add_wcs_points(s, 5, "W", {"-Z"}); s.groups.back().wcs_register = "G99"; },
         "G99 için WCS adresleme kaydı yok — Makine Kütüphanesi'nde 'WCS / DATUM ADRESLEME' bölümünü doldurun."},
        {"register addresses of another control",
         [](AppStateRes& s) {
             add_wcs_points(s, 5, "W", {"-Z"});
             // By reference, so that the machine's own register is changed. G54 is the register
             // the branch writes to.
             for (WcsRegisterConfig& r : machine(s).wcs_registers) {
                 if (r.label == "G54") { r.write_method = "assign"; r.x_addr = "#5221"; }
             }
         },
         "G54 için WCS adresi '#5221' bu kontrol ünitesine ait değil (siemens) — Makine Kütüphanesi > WCS / DATUM "
         "ADRESLEME > 'Bu kontrolün adresleriyle değiştir'."},
        {"write function left blank",
         [](AppStateRes& s) {
             add_wcs_points(s, 5, "W", {"-Z"});
             for (WcsRegisterConfig& r : machine(s).wcs_registers) {
                 // A single blank counts as empty. The function text is needed only because the
                 // write method is set to "function".
                 if (r.label == "G54") { r.write_method = "function"; r.write_fn = " "; }
             }
         },
         "G54 için WCS yazma fonksiyonu boş — Makine Kütüphanesi'nde doldurun."},
        {"branch rules", [](AppStateRes& s) { add_wcs_points(s, 5, "W", {"-Z", "+Z"}); },
         "'W' dalı (WCS): 2 düz NOKTA: WCS için her eksende en çok iki karşılıklı dokunuş (X-/X+, Y-/Y+) ve bir üst "
         "yüz — delik için DAİRE-İÇ, pim için DAİRE-DIŞ, kanal için GENİŞLİK kullanın."},
        {"a chosen method the touches cannot give",
         [](AppStateRes& s) {
             add_wcs_points(s, 5, "W", {"-Z"});
             // This method needs an opening measured from inside, and the branch has one touch
             // from above. The same method passes with a four-point hole in the test further down.
             s.groups.back().wcs_method = "obstructed";
         },
         "'W' dalı (WCS): seçilen yöntem (Engelli İç Genişlik / İç Çap) bu ölçümden yazılamaz — dal Tek Nokta "
         "ölçüyor. Ölçümü yönteme uydurun ya da dalı yöntemi ölçülene göre bırakarak yeniden açın."},
        {"a ring in a tilted hole",
         [](AppStateRes& s) {
             add_wcs_hole(s, 5, "W", 4);
             // Index 3 is the second ring point, after the two of the base plan, and is reported
             // as point 4. The axis leans 30° from Z (sin 30° = 0.5, cos 30° = 0.866).
             s.points[3].exit_axis = Vec3Xyz{0, 0.5f, 0.8660254f};
         },
         "'W' dalı (WCS): nokta 4 eğik bir deliğin halkasında, kendi eğik düzleminde ölçülür — iş sıfırı eğik "
         "düzlemden yazılamaz. WCS için dik bir delik, pim, genişlik ya da yüzey ölçün."},
        {"a 5-axis work-offset branch",
         [](AppStateRes& s) {
             add_wcs_points(s, 5, "W", {"-Z"});
             // Turns the branch just added into a tilted one by hand: 5-axis mode with a pivot and
             // an axis leaning 30°.
             s.groups.back().axis_mode = "5";
             s.groups.back().frame_pivot = Float3{0, 0, 0};
             s.groups.back().frame_axis = Float3{0, 0.5f, 0.8660254f};
         },
         "'W' dalı (WCS): 5 eksen dalı eğik düzlemde ölçer — iş sıfırı eğik düzlemden yazılamaz. WCS dalını 3 eksenli "
         "açın."},
        {"too few ring points", [](AppStateRes& s) { add_wcs_hole(s, 5, "W", 2); },
         "'W' dalının 'İç Çap' yöntemi en az 3 gerçek nokta ister (şu an 2)."},
        {"two ring points in one direction", [](AppStateRes& s) { add_wcs_hole(s, 5, "W", 5); },
         "'W' dalında X- yönünde birden fazla ölçüm var — WCS ölçümünde her yön yalnızca bir kez kullanılabilir; "
         "fazla noktayı silin."},
        {"two branches write the same axis of one register",
         [](AppStateRes& s) { add_wcs_hole(s, 5, "A", 4, "XY"); add_wcs_points(s, 6, "B", {"-Z"}, "YZ"); },
         "'A' ve 'B' dalları aynı makine sıfırına (G54) çakışan eksen yazıyor (Y) — birini silin veya farklı sıfır seçin."},
        {"distance branch of three points",
         [](AppStateRes& s) {
             s.groups.push_back(branch(7, "distance", "Mesafe"));
             // Three points where exactly two are required. The message then also asks to delete
             // the surplus, which the next case with a single point must not do.
             for (std::uint64_t k = 0; k < 3; ++k) s.points.push_back(in_branch(point(70 + k, {}, {0, 0, 1}, "-Z"), 7));
         },
         "'Mesafe' mesafe dalı TAM 2 nokta ister (şu an 3) — modelde iki nokta tıklayın, fazlaları silin."},
        {"distance branch of one point",
         [](AppStateRes& s) {
             s.groups.push_back(branch(7, "distance", "Mesafe"));
             s.points.push_back(in_branch(point(70, {}, {0, 0, 1}, "-Z"), 7));
         },
         "'Mesafe' mesafe dalı TAM 2 nokta ister (şu an 1) — modelde iki nokta tıklayın."},
        {"TRANS/ROT on Fanuc with a tilted point",
         [](AppStateRes& s) {
             s = valid_state("fanuc");
             // The mode alone is no fault on Fanuc. The tilted branch added below makes it count,
             // and the passing table has the same mode without one.
             s.params.frame_mode = "trans_rot";
             s.groups.push_back(five_axis_branch(8, {0, 0, 0}, {0, -0.5f, 0.8660254f}));
             s.points.push_back(in_branch(point(80, {0, 0, 0}, {0, -0.5f, 0.8660254f}), 8));
         },
         "TRANS/ROT sadece Siemens'e özeldir — 'fanuc' için \"+ Yeni Dal\" (5 Eksen) altından 3+2 düzlem modunu seçin."},
        {"TCP without an exit template",
         [](AppStateRes& s) {
             s.params.frame_mode = "tcp";
             // Only the exit template is blanked, which shows that one of the pair is enough for a
             // refusal.
             machine(s).tcp_exit = " ";
             s.groups.push_back(five_axis_branch(8, {0, 0, 0}, {0, -0.5f, 0.8660254f}));
             s.points.push_back(in_branch(point(80, {0, 0, 0}, {0, -0.5f, 0.8660254f}), 8));
         },
         "Simultane 5 Eksen/TCP şablonu (Aç/Kapat) boş — Makine Kütüphanesi'nde doldurun."},
        {"tilted plane without its enter template (Siemens CYCLE800)",
         [](AppStateRes& s) {
             s.params.frame_mode = "cycle800";
             // The empty enter template matters because the branch below has a tilted point;
             // without one the same setting passes.
             machine(s).cycle800_enter = "";
             s.groups.push_back(five_axis_branch(8, {0, 0, 0}, {0, -0.5f, 0.8660254f}));
             s.points.push_back(in_branch(point(80, {0, 0, 0}, {0, -0.5f, 0.8660254f}), 8));
         },
         "3+2 düzlem çevirme şablonu (Giriş/Çıkış) boş — Makine Kütüphanesi'nde doldurun."},
        {"tilted plane without its exit template (Heidenhain PLANE)",
         [](AppStateRes& s) {
             s = valid_state("heidenhain");
             s.params.frame_mode = "cycle800";
             // Blanks and line breaks alone count as an empty template.
             machine(s).cycle800_exit = " \n";
             s.groups.push_back(five_axis_branch(8, {0, 0, 0}, {0, -0.5f, 0.8660254f}));
             s.points.push_back(in_branch(point(80, {0, 0, 0}, {0, -0.5f, 0.8660254f}), 8));
         },
         "3+2 düzlem çevirme şablonu (Giriş/Çıkış) boş — Makine Kütüphanesi'nde doldurun."},
        {"axis letters of two branches in different case",
         [](AppStateRes& s) { add_wcs_hole(s, 5, "A", 4, "xy"); add_wcs_points(s, 6, "B", {"-Z"}, "Yz"); },
         "'A' ve 'B' dalları aynı makine sıfırına (G54) çakışan eksen yazıyor (Y) — birini silin veya farklı sıfır seçin."},
        {"report path that climbs out of its folder",
         [](AppStateRes& s) { machine(s).report_path = "OLCUM\\..\\..\\SYS.TXT"; },
         "'Rapor dosyası' yolu üst klasöre çıkıyor ('..') — rapor, kontrolün rapor klasörünün dışına yazılırdı. "
         "Yalnız dosya adı ya da alt klasör yazın."},
        {"report path with a control character",
         [](AppStateRes& s) { machine(s).report_path = std::string("RAPOR\x01.TXT"); },
         "'Rapor dosyası' alanında satır sonu ya da kontrol karakteri var (U+0001) — bu metin tek bir NC satırına "
         "yazılır ve satırı bölerdi. Alanı düzeltin."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh plan for each row, so no setup sees what an earlier one changed.
        AppStateRes s = valid_state();
        c.setup(s);
        EXPECT_EQ(validate_generation_inputs(s), c.expected);
    }
}

TEST(ValidateGenerationInputs, WhatEachCheckLetsThrough) {
    // Counterparts of the refusals above, each close to the limit. "RAPOR..TXT" has two dots but
    // no part that is just "..". Branch A writes X and Y and branch B only Z, so they may share
    // G54. The touches -X and +X are opposite directions, so neither is a repeat.
    const std::function<void(AppStateRes&)> passing[] = {
        // slot 16 is not searched on Siemens, and no probe switching template stops generation
        [](AppStateRes& s) { machine(s).tool_call_line = "G28 T5"; machine(s).probe_on_cmd = "M43\nG31"; },
        // a sub-folder and two points inside a name do not climb out of the report folder
        [](AppStateRes& s) { machine(s).report_path = "OLCUM\\RAPOR..TXT"; },
        // empty tilted-plane templates matter only when a point is tilted
        [](AppStateRes& s) { s.params.frame_mode = "cycle800"; machine(s).cycle800_enter = ""; },
        [](AppStateRes& s) { machine(s).touch_block = ""; },
        [](AppStateRes& s) { s = valid_state("fanuc"); machine(s).probe_tool = "5"; machine(s).tool_call_line = "T{TOOL} M6"; },
        [](AppStateRes& s) {
            s = valid_state("fanuc");
            machine(s).probe_tool = "Taster";
            // A tool name is acceptable on Fanuc as long as no template asks for it. The loop goes
            // through pointers, so the machine's five templates are edited in place.
            for (std::string* t : {&machine(s).program_header, &machine(s).tool_call_line, &machine(s).rapid_line,
                                   &machine(s).touch_block, &machine(s).program_footer}) {
                *t = replace_all(*t, "{TOOL}", "7");
            }
        },
        [](AppStateRes& s) { add_wcs_hole(s, 5, "W", 4); },
        [](AppStateRes& s) { add_wcs_hole(s, 5, "A", 4, "XY"); add_wcs_points(s, 6, "B", {"-Z"}, "Z"); },
        [](AppStateRes& s) { add_wcs_points(s, 5, "W", {"-X", "+X"}, "X"); },
        // chosen methods that the touches can give
        [](AppStateRes& s) {
            add_wcs_hole(s, 5, "W", 4);
            // Four points on an inner circle give the width this method needs, unlike the single
            // touch in the refusal table.
            s.groups.back().wcs_method = "obstructed";
        },
        [](AppStateRes& s) {
            add_wcs_points(s, 5, "W", {"-Z"}, "Z");
            // One touch from above fixes Z, and Z is the only axis this branch writes.
            s.groups.back().wcs_method = "surface_z";
        },
        // a ring whose exit axis is vertical has no plane of its own
        [](AppStateRes& s) { add_wcs_hole(s, 5, "W", 4); s.points[3].exit_axis = Vec3Xyz{0, 0, 1}; },
        [](AppStateRes& s) { s.groups.push_back(branch(9, "wcs")); s.groups.back().wcs_register = "G99"; },
        [](AppStateRes& s) {
            PointGroup d = branch(7, "distance");
            // The branch has no points of its own but refers to one by name, so the rule of
            // exactly two points does not stop it.
            d.distance_a = "Point#1";
            s.groups.push_back(d);
        },
        [](AppStateRes& s) { s.params.frame_mode = "trans_rot"; s.groups.push_back(five_axis_branch(8, {}, {0, 1, 1}));
                             // TRANS/ROT with a tilted point is accepted on Siemens. The axis (0,
                             // 1, 1) is not of unit length, and that is no reason to refuse it.
                             s.points.push_back(in_branch(point(80, {}, {0, 1, 1}), 8)); },
        [](AppStateRes& s) { s = valid_state("fanuc"); s.params.frame_mode = "trans_rot"; },
        [](AppStateRes& s) { s.params.frame_mode = "tcp"; machine(s).tcp_exit = ""; },
    };
    int row = 0;
    for (const auto& setup : passing) {
        // The rows have no names, so a failure is traced by its position, counted from 0.
        SCOPED_TRACE(row++);
        AppStateRes s = valid_state();
        setup(s);
        EXPECT_EQ(validate_generation_inputs(s), std::nullopt);
    }
}

TEST(ValidateGenerationInputs, NamesAPointWithoutASafePath) {
    AppStateRes s = valid_state();
    // A touch along the normal needs a normal with a length; with (0, 0, 0) there is no direction
    // to approach from. The id 42 is chosen to differ from the point's place in the plan.
    s.points.push_back(in_branch(point(42, {}, {0, 0, 0}, "normal"), 1));
    const std::optional<std::string> refusal = validate_generation_inputs(s);
    // Stops the test here if nothing was refused, as the next check dereferences the optional.
    ASSERT_TRUE(refusal.has_value());
    // Named by its number in the plan (the third point), not by its id.
    EXPECT_EQ(refusal->rfind("✗ Nokta 3: ", 0), 0u) << *refusal;
    // A switched-off branch is not measured, so its points are not in the way.
    s.groups[0].measure_off = true;
    // Branch 1 was the only one, so nothing is left to measure; the plan is accepted all the same.
    EXPECT_EQ(validate_generation_inputs(s), std::nullopt);
}
