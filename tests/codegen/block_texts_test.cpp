/*
 * Collects the messages of several code generation blocks by provoking each refusal or warning
 * with a small faulty plan or machine, then translates them all. The texts come from the blocks
 * themselves and not from copies, so a reworded message without a dictionary entry fails here. One
 * list carries them: the helpers append to it, and the test checks its length before it looks at
 * single entries. Two fixed sentences at the end pin the exact wording of a translation.
 */
#include "app/app_state.h"
#include "codegen/operation_order.h"
#include "codegen/plan_predicates.h"
#include "codegen/rotary_kinematics.h"
#include "codegen/tilt_template.h"
#include "codegen/tilted_plane.h"
#include "codegen/wcs_section.h"
#include "plan/wcs_branch_rules.h"
#include "i18n/translate.h"
#include "machine/machine_kinematics.h"
#include "tests/codegen/test_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every text these blocks give the user, as the blocks compose it, has an English and a German
// translation in the program's dictionaries.

namespace {

// The branch is fixed to 1, the id that the branch check and the work-offset sections ask for; a
// plan for another branch must overwrite it, as the distance points do.
ProbePoint wcs_point(std::uint64_t id, const char* dir_mode, std::optional<std::uint64_t> feature = std::nullopt) {
    ProbePoint p;
    p.id = id;
    p.dir_mode = dir_mode;
    p.branch_id = 1;
    p.feature_id = feature;
    return p;
}

// Returns the message for a branch that must be refused. Sphere 7 and circle 8 are in the state so
// that points can refer to them by feature id. The group is not part of the state: it only lends
// its name to the message.
std::string branch_refusal(std::vector<ProbePoint> points) {
    AppStateRes s;
    s.points = std::move(points);
    SphereFeature ball;
    ball.id = 7;
    s.spheres = {ball};
    CircleFeature hole;
    hole.id = 8;
    s.circles = {hole};
    const Result<WcsBranchDerivation> derived = check_wcs_branch(s, 1);
    EXPECT_FALSE(derived);
    PointGroup g;
    g.name = "D1";
    return wcs_branch_message(g, derived.error());
}

// Builds the list in a fixed sequence of faulty inputs. Adding or removing a case changes the
// count the test expects.
std::vector<std::string> composed_texts() {
    std::vector<std::string> texts;
    const auto add = [&](std::string text) { texts.push_back(std::move(text)); };

    // Operation order.
    Operation measure{.id = 1, .name = "M1", .enabled = false, .revision = 1,
                      .kind = operation_kind::Measure{1, {1}}};
    Operation report{.id = 2, .name = "R1", .enabled = true, .revision = 1, .kind = operation_kind::Report{1}};
    Operation distance{.id = 3, .name = "D1", .enabled = true, .revision = 1, .kind = operation_kind::Distance{2}};
    Operation tolerance{.id = 4, .name = "T1", .enabled = true, .revision = 1,
                        .kind = operation_kind::Tolerance{{5, "diameter"}, 0, 0, 0, 0}};
    // Measures points 3 and 4, the points of distance branch 2, but stands last in the list below,
    // after the distance D1 that needs them.
    Operation measure_later{.id = 5, .name = "M2", .enabled = true, .revision = 1,
                            .kind = operation_kind::Measure{2, {3, 4}}};
    PointGroup distance_branch;
    distance_branch.id = 2;
    distance_branch.purpose = "distance";
    std::vector<ProbePoint> points{wcs_point(3, "-X"), wcs_point(4, "+X")};
    points[0].branch_id = points[1].branch_id = 2;
    Operation early_report{.id = 6, .name = "R2", .enabled = true, .revision = 1, .kind = operation_kind::Report{2}};
    // The sequence in this list is what is judged, not the ids: R2 with id 6 comes first.
    for (std::string& m : check_operation_order({early_report, measure, report, distance, tolerance, measure_later}, points,
                                                {distance_branch})) {
        add(m);
    }

    // Work-offset branch rules and method names.
    add(branch_refusal({}));
    // Four refusals with points follow: an axis touch mixed with a touch normal to the circle, a
    // single normal touch on the sphere, two touches in the same direction, and two opposite
    // touches along Z.
    add(branch_refusal({wcs_point(1, "-X"), wcs_point(2, "normal", 8)}));
    add(branch_refusal({wcs_point(1, "normal", 7)}));
    add(branch_refusal({wcs_point(1, "-X"), wcs_point(2, "-X")}));
    add(branch_refusal({wcs_point(1, "-Z"), wcs_point(2, "+Z")}));
    for (const char* key : {"hole", "boss", "width_in", "width_out", "point", "corner1", "corner3", "center_xy",
                            "corner2", "corner4", "surface_z", "obstructed"}) {
        add(std::string(wcs_method_label(key)));
    }

    // Work-offset section warnings.
    Machine m;
    // The only register is G54, so asking for G57 below gives the missing register warning. The
    // variable numbers matter later, for the overlap check.
    m.control_unit = "fanuc";
    m.var_base = 105;
    m.temp_var_start = 100;
    m.wcs_registers = {x_address_register("G54", "#5221")};
    std::vector<ProbePoint> touches{wcs_point(1, "-X"), wcs_point(2, "+X")};
    // Writes one section and collects its warnings. The write itself must succeed, since these
    // problems are reported as warnings and not as errors. Both touches are along X, whatever axes
    // the call asks for.
    const auto section = [&](const char* method, const char* axes, const char* reg) {
        PointGroup g;
        g.id = 1;
        g.name = "D1";
        g.purpose = "wcs";
        g.wcs_method = method;
        g.wcs_axes = axes;
        g.wcs_register = reg;
        ProgramLines lines;
        std::vector<std::string> warnings;
        std::uint64_t count = 0;
        EXPECT_TRUE(write_wcs_section(lines, touches, {g}, &m, 1, warnings, count));
        for (std::string& w : warnings) add(std::move(w));
    };
    section("point", "XYZ", "G57");
    section("hole", "XYZ", "G54");
    section("edge", "XYZ", "G54");
    section("point", "YZ", "G54");
    section("point", "XY", "G54");
    section("width_in", "X", "G54");

    // Fanuc variable ranges.
    AppStateRes state;
    // The copy reserves 100 to 149 for temporary variables, and the base 105 lies inside that
    // range.
    Machine overlapping = m;
    overlapping.temp_var_end = 149;
    state.machines = {overlapping};
    state.active_machine = 0;
    state.points.resize(3);
    // Without an overlap this adds an empty text, which the test rejects, so a missing message
    // cannot pass unnoticed.
    add(check_fanuc_macro_overlap(state).value_or(""));

    // Tilted planes and TCP.
    add(trans_rot_refusal_text("fanuc"));
    TiltTemplateInput input;
    input.pivot = {nan_value, 0, 0};
    add(expand_tilt_template("X{X}", input).error());
    // The pivot is made finite again so that the angle alone causes the next refusal.
    input.pivot = {};
    input.a_deg = nan_value;
    add(expand_tilt_template("A{A}", input).error());
    Machine tcp;
    // Six refusals for rotary positions: no axes, no machine with a zero direction, three head
    // axes, an axis mounted on "spindle", two axes turning about the same line, and a four-axis
    // machine asked for a tool axis along X.
    add(rotary_positions_for_tool_axis(&tcp, {0, 0, 1}).error());
    add(rotary_positions_for_tool_axis(nullptr, {0, 0, 0}).error());
    tcp.axes = {kinematic_axis("A", {1, 0, 0}, "head"), kinematic_axis("B", {0, 1, 0}, "head"),
                kinematic_axis("C", {0, 0, 1}, "head")};
    add(rotary_positions_for_tool_axis(&tcp, {0, 0, 1}).error());
    tcp.axes = {kinematic_axis("A", {1, 0, 0}, "spindle"), kinematic_axis("C", {0, 0, 1}, "table")};
    add(rotary_positions_for_tool_axis(&tcp, {0, 0, 1}).error());
    tcp.axes = {kinematic_axis("A", {1, 0, 0}, "head"), kinematic_axis("U", {1, 0, 0}, "table")};
    add(rotary_positions_for_tool_axis(&tcp, {0, 0, 1}).error());
    tcp.axes = default_rotary_axes("4axis_a", "");
    add(rotary_positions_for_tool_axis(&tcp, {1, 0, 0}).error());
    return texts;
}

// Searches for whole UTF-8 sequences, since each of these letters takes two bytes. It suits
// English only: ö and ü are German letters too.
bool has_turkish_letter(const std::string& text) {
    for (const char* letter : {"ç", "ğ", "ı", "ö", "ş", "ü", "Ç", "Ğ", "İ", "Ö", "Ş", "Ü"}) {
        if (text.find(letter) != std::string::npos) return true;
    }
    return false;
}

} // namespace

TEST(BlockTexts, AreTranslatedIntoEnglishAndGerman) {
    const std::vector<std::string> texts = composed_texts();
    // The fixed count notices a block that has stopped giving a warning, which the loop could not
    // see. Refusals, labels, overlap, tilt and rotary texts make 27; the order check and the
    // section warnings give the other 12.
    ASSERT_EQ(texts.size(), 39u);
    const TranslationDictionaries& dictionaries = load_translation_dictionaries();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ASSERT_FALSE(text.empty());
        const std::string english = translate_chain(dictionaries.english, text);
        // A text that comes back unchanged counts as untranslated.
        EXPECT_NE(english, text);
        EXPECT_FALSE(has_turkish_letter(english)) << english;
        EXPECT_NE(translate_chain(dictionaries.german, text), text);
    }
    // R9 and M9 occur in none of the collected texts, so the names must be carried over from the
    // input into the translated sentence.
    EXPECT_EQ(translate_chain(dictionaries.english,
                              "'R9' işlemi, 'M9' tamamlanmadan önce geliyor — önce iki noktasının ölçümü yapılmalı."),
              "Operation 'R9' comes before 'M9' is complete — the measurement of its two points must come first.");
    EXPECT_EQ(translate_chain(dictionaries.german,
                              "WCS yazımı atlandı: 'D1' dalının G57 kaydı makinede tanımlı değil (Makine Kütüphanesi → "
                              "WCS adresleme)."),
              "WCS-Schreiben übersprungen: Register G57 des Zweigs 'D1' ist an der Maschine nicht definiert "
              "(Maschinenbibliothek → WCS-Adressierung).");
}
