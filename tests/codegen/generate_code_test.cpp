/*
 * Runs generate_code on small plans and checks what it leaves in the application state: the
 * program, the code on show, the messages, the log, the colliding points and which window opens. A
 * run that is refused keeps the previous program, while a successful one replaces it and clears
 * stale results, and warnings alone do not stop it. The path check needs a loaded model and a
 * clock, which is passed in so that elapsed times and the time limit can be reproduced. Most cases
 * start from the same two-point Siemens plan and change only what they are about.
 */
#include "codegen/generate_code.h"

#include "app/app_state.h"
#include "codegen/plan_digest.h"
#include "machine/control_conversion.h"
#include "machine/sample_machines.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>

using namespace plan_fixtures;
using namespace std::chrono_literals;

// Readable failure output for the message records.
void PrintTo(const PreGenerationMessage& m, std::ostream* os) {
    *os << (m.severity == MessageSeverity::Blocking ? "blocking: " : "warning: ") << m.text;
}

namespace {

// The smallest plan that generates without a message: one machine with a probe tool and two points
// in one measuring branch, both touched downwards at z = 0. No model is loaded, so the path check
// is skipped unless a case adds one.
AppStateRes siemens_state() {
    AppStateRes s;
    Machine m = machine_for_control("siemens");
    m.name = "M1";
    m.probe_tool = "Probe";
    s.machines = {m};
    s.active_machine = 0;
    s.groups = {branch(1, "measure", "Dal 1")};
    s.points = {in_branch(point(1, {0, 0, 0}, {0, 0, 1}, "-Z"), 1), in_branch(point(2, {5, 0, 0}, {0, 0, 1}, "-Z"), 1)};
    return s;
}

// A floor at z = 0 under the points and a roof at z = 30 over x in [-20, 20]: the way down from the
// safe height (45) to a point under the roof passes through it.
LoadedMesh floor_and_roof() {
    // The box reaches up to z = 30, which with the approach of 15 gives the safe height of 45.
    // finish_model follows the last rectangle, once the geometry is complete.
    LoadedMesh mesh = model_with_box({-100, -100, 0}, {100, 100, 30});
    add_rectangle(mesh, {-100, -100, 0}, {100, 100, 0});
    add_rectangle(mesh, {-20, -100, 30}, {20, 100, 30});
    finish_model(mesh);
    return mesh;
}

// Without a level the whole log is returned in the order it was written, which the cases on
// message order rely on.
std::vector<std::string> log_texts(const AppStateRes& s, std::optional<LogLevel> level = std::nullopt) {
    std::vector<std::string> texts;
    for (const LogEntry& e : s.log) {
        if (!level || e.level == *level) texts.push_back(e.text);
    }
    return texts;
}

// A clock that moves on by `step` every time it is read.
GenerationClock stepping_clock(std::chrono::milliseconds step) {
    // The time is held in a shared pointer so that copies of the returned clock keep advancing one
    // common time instead of each starting again.
    auto now = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    return [now, step] {
        // The value is taken before the step is added, so the first reading is the start time and
        // a step of 0 ms makes every duration exactly zero.
        const auto t = *now;
        *now += step;
        return t;
    };
}

// Compared character by character with the log, so the long run of spaces inside the text is part
// of what is expected.
const std::string kept_edit_note =
    "Kayıtlı elle düzenleme korundu ve gösteriliyor — noktalardan YENİ kod                    istiyorsanız kod "
    "penceresinde 'Orijinale Dön' ya da 'Kodu Yeniden Üret'.";

} // namespace

TEST(GenerateCode, RefusalChangesOnlyTheMessagesAndTheLog) {
    AppStateRes s = siemens_state();
    s.active_machine.reset();
    // Every output field gets a recognisable old value first; otherwise a refusal that cleared or
    // overwrote one of them could go unnoticed.
    s.generated_code = "OLD";
    s.shown_code = "OLD SHOWN";
    s.generated_plan_digest = 7;
    s.collision_point_ids = {3};
    s.params_changed = true;
    EXPECT_FALSE(generate_code(s));
    EXPECT_EQ(log_texts(s), std::vector<std::string>{"Önce bir makine seçin (Makine Kütüphanesi)."});
    EXPECT_EQ(s.log.back().level, LogLevel::Error);
    EXPECT_EQ(s.generation_messages,
              (std::vector<PreGenerationMessage>{{MessageSeverity::Blocking, "Önce bir makine seçin (Makine Kütüphanesi)."}}));
    // The reason for the refusal is shown in the message window, and the code window stays closed
    // even though an older program still exists.
    EXPECT_TRUE(s.show_generation_messages);
    EXPECT_FALSE(s.code_window_open);
    EXPECT_EQ(s.generated_code, "OLD");
    EXPECT_EQ(s.shown_code, "OLD SHOWN");
    EXPECT_EQ(s.generated_plan_digest, 7u);
    EXPECT_EQ(s.collision_point_ids, std::vector<std::uint64_t>{3});
    // The flag stays set because the old program still does not match the changed parameters.
    EXPECT_TRUE(s.params_changed);
    EXPECT_FALSE(s.generated_program.has_value());
}

TEST(GenerateCode, AWriterRefusalIsTheOneBlockingMessage) {
    AppStateRes s = siemens_state();
    // The plan passes the checks made before writing, so the NaN is found only while the lines for
    // point 1 are written. The refusal must then reach the user in the same way as one from the
    // earlier checks, with no partial program stored.
    s.params.rapid_f = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(generate_code(s));
    EXPECT_EQ(s.generation_messages,
              (std::vector<PreGenerationMessage>{
                  {MessageSeverity::Blocking, "Nokta 1: ilerleme sonlu bir sayı değil (NaN) — NC kodu yazılamaz."}}));
    EXPECT_FALSE(s.generated_code.has_value());
}

TEST(GenerateCode, StoresTheProgramWithoutAModel) {
    AppStateRes s = siemens_state();
    // Point 3 belongs to no branch and is still measured. Point 4 belongs to a branch that is
    // switched off, so it gets no lines in the program.
    s.points.push_back(point(3, {9, 9, 0}, {0, 0, 1}, "-Z"));
    s.groups.push_back(branch(2, "measure", "Kapalı"));
    s.groups.back().measure_off = true;
    s.points.push_back(in_branch(point(4, {9, 0, 0}, {0, 0, 1}, "-Z"), 2));
    s.params_changed = true;
    s.collision_point_ids = {1};
    // A blocking message left from an earlier run must not influence this one; it is replaced by
    // the new, empty result.
    s.generation_messages = {{MessageSeverity::Blocking, "eski"}};
    s.show_generation_messages = true;
    EXPECT_TRUE(generate_code(s, stepping_clock(0ms)));

    ASSERT_TRUE(s.generated_program.has_value());
    // Without a saved manual edit, the code on show is the generated code itself.
    EXPECT_EQ(s.generated_code, s.generated_program->code);
    EXPECT_EQ(s.shown_code, s.generated_program->code);
    EXPECT_EQ(s.generated_program->point_lines.size(), 3u);  // the switched-off branch is not measured
    EXPECT_TRUE(s.generated_code->starts_with("%_N_VELMORANDIX_MPF\n"));
    // Safe height without a model: max(approach 15, 10) above z = 0.
    EXPECT_NE(s.generated_code->find("G0 X9 Y9 Z15 F1000"), std::string::npos);
    EXPECT_FALSE(s.params_changed);
    // The digest is stored for the plan exactly as it stands after the run, so comparing the two
    // later tells whether the plan has changed since.
    EXPECT_EQ(s.generated_plan_digest, plan_digest(s));
    EXPECT_TRUE(s.collision_point_ids.empty());
    // The success line counts all 4 points of the plan, including the one in the switched-off
    // branch, although only 3 have lines in the program.
    EXPECT_EQ(log_texts(s), (std::vector<std::string>{"4 nokta için MPF üretildi.",
                                                      "Yol çarpışma kontrolü: yapılmadı — model yüklü değil (0 ms)"}));
    // Nothing to report: the code window opens and the old list is gone with its window.
    EXPECT_TRUE(s.code_window_open);
    EXPECT_TRUE(s.generation_messages.empty());
    EXPECT_FALSE(s.show_generation_messages);
}

TEST(GenerateCode, KeepsAStoredManualEditOnShow) {
    AppStateRes s = siemens_state();
    // A saved edit takes precedence on screen, but generation still runs and stores its own result
    // beside it, so the user can go back to that without losing either.
    s.saved_code = "ELLE";
    EXPECT_TRUE(generate_code(s));
    EXPECT_EQ(s.shown_code, "ELLE");
    ASSERT_TRUE(s.generated_code.has_value());
    EXPECT_NE(*s.generated_code, "ELLE");
    const std::vector<std::string> logged = log_texts(s);
    // Guards the index access below. Later entries are not compared, since this run uses the real
    // clock and the path check logs its duration.
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(logged[0], "2 nokta için MPF üretildi.");
    EXPECT_EQ(logged[1], kept_edit_note);
    EXPECT_EQ(s.log[1].level, LogLevel::Warning);
}

TEST(GenerateCode, CheckResultsOpenTheMessageWindow) {
    AppStateRes s = siemens_state();
    // The stylus is 30 mm longer than the tool length the machine allows. That gives a warning, so
    // the program is still generated, but the message window opens in place of the code window and
    // the user sees the warning first.
    s.stylus_length = 150;
    s.machines[0].max_tool_len = 120;
    s.code_window_open = false;
    EXPECT_TRUE(generate_code(s));
    const std::string text = "Stylus boyu 150 mm, makinenin en büyük takım boyunu (120 mm) aşıyor.";
    EXPECT_EQ(s.generation_messages, (std::vector<PreGenerationMessage>{{MessageSeverity::Warning, text}}));
    EXPECT_TRUE(s.show_generation_messages);
    EXPECT_FALSE(s.code_window_open);
    EXPECT_EQ(log_texts(s, LogLevel::Warning), std::vector<std::string>{text});
}

TEST(GenerateCode, PathCollisionsGroupedByBranch) {
    AppStateRes s = siemens_state();
    s.mesh = floor_and_roof();
    // Two points of "Dal 1" under the roof, one point without a branch under it, one in the open.
    s.points = {in_branch(point(1, {0, 0, 0}, {0, 0, 1}, "-Z"), 1), in_branch(point(2, {5, 0, 0}, {0, 0, 1}, "-Z"), 1),
                in_branch(point(3, {60, 0, 0}, {0, 0, 1}, "-Z"), 1), point(4, {-5, 5, 0}, {0, 0, 1}, "-Z")};
    EXPECT_TRUE(generate_code(s));
    // Every colliding point is listed by id, including the one without a branch, although the
    // messages are grouped.
    EXPECT_EQ(s.collision_point_ids, (std::vector<std::uint64_t>{1, 2, 4}));
    std::vector<std::string> collision_texts;
    for (const PreGenerationMessage& m : s.generation_messages) {
        EXPECT_EQ(m.severity, MessageSeverity::Warning);
        if (m.text.find("YOL ÇARPIŞMASI") != std::string::npos) collision_texts.push_back(m.text);
    }
    // One message per branch, naming the first point that collides in it. Points without a branch
    // form a group of their own, after the named branch.
    ASSERT_EQ(collision_texts.size(), 2u);
    EXPECT_TRUE(collision_texts[0].starts_with("'Dal 1' dalında YOL ÇARPIŞMASI: ")) << collision_texts[0];
    EXPECT_NE(collision_texts[0].find("— ilk: nokta #1, "), std::string::npos) << collision_texts[0];
    EXPECT_TRUE(collision_texts[1].starts_with("'dalsız' dalında YOL ÇARPIŞMASI: ")) << collision_texts[1];
    EXPECT_NE(collision_texts[1].find("— ilk: nokta #4, "), std::string::npos) << collision_texts[1];
    const std::vector<std::string> info = log_texts(s, LogLevel::Info);
    ASSERT_EQ(info.size(), 1u);
    // The number in the log is 2, matching the grouped messages and not the three colliding
    // points.
    EXPECT_TRUE(info[0].starts_with("Yol çarpışma kontrolü: 2 uyarı (")) << info[0];
}

TEST(GenerateCode, PathCheckStopsAtTheBudget) {
    AppStateRes s = siemens_state();
    s.mesh = floor_and_roof();
    // Both points are clear of the roof, so the only possible warning is the one about the time
    // limit. Nothing may be marked as colliding merely because it was not checked.
    s.points = {in_branch(point(1, {60, 0, 0}, {0, 0, 1}, "-Z"), 1), in_branch(point(2, {70, 0, 0}, {0, 0, 1}, "-Z"), 1)};
    // Every reading of the clock is a second later: the first move is tested at 1 s, the second
    // would start at 2 s, past the budget.
    EXPECT_TRUE(generate_code(s, stepping_clock(1000ms)));
    const std::string limit = "Yol çarpışma kontrolü süre sınırında durdu — yolun tamamı kontrol edilemedi; "
                              "simülasyonu oynatarak bakın.";
    EXPECT_EQ(s.generation_messages, (std::vector<PreGenerationMessage>{{MessageSeverity::Warning, limit}}));
    EXPECT_TRUE(s.collision_point_ids.empty());
    const std::vector<std::string> info = log_texts(s, LogLevel::Info);
    ASSERT_EQ(info.size(), 1u);
    // Time passes only when the clock is read, so 4000 ms means four steps between the first and
    // last reading. One more or one fewer reading in generate_code changes this text. The limit
    // message itself counts as the one warning.
    EXPECT_EQ(info[0], "Yol çarpışma kontrolü: 1 uyarı (4000 ms)");
}

TEST(GenerateCode, CleanPathWithAModel) {
    AppStateRes s = siemens_state();
    s.mesh = floor_and_roof();
    s.points = {in_branch(point(1, {60, 0, 0}, {0, 0, 1}, "-Z"), 1)};
    // An id from an earlier run has to disappear when the new check finds nothing.
    s.collision_point_ids = {9};
    EXPECT_TRUE(generate_code(s, stepping_clock(1ms)));
    EXPECT_TRUE(s.collision_point_ids.empty());
    const std::vector<std::string> info = log_texts(s, LogLevel::Info);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_TRUE(info[0].starts_with("Yol çarpışma kontrolü: temiz (")) << info[0];
    // Safe height is max(approach, 10) above the model's top.
    EXPECT_NE(s.generated_code->find("G0 X60 Y0 Z45 F1000"), std::string::npos);
}

// The path check tests the body of the sensor chosen in the probe library, as the simulation does:
// beside the roof, a 45 mm wide body on a short stylus reaches over it where the default body clears.
TEST(GenerateCode, PathCheckTestsTheSelectedSensorsBody) {
    AppStateRes s = siemens_state();
    s.mesh = floor_and_roof();
    // The roof ends at x = 20, which is 40 mm from this point. A body reaching 45 mm from its axis
    // extends to x = 15 and so under or into the roof.
    s.points = {in_branch(point(1, {60, 0, 0}, {0, 0, 1}, "-Z"), 1)};
    // With only 10 mm of stylus the body comes down below the roof at z = 30 when the ball is at
    // the point, so its width matters.
    s.stylus_length = 10.0f;
    ProbeLibraryItem wide;
    wide.name = "Geniş gövde";
    wide.cylinders = {{45.0f, 0.0f, 30.0f}};
    s.probe_library.sensors = {wide};
    // The wide sensor is in the library but not selected, so this run uses the default body.
    // Selecting it by name is the only change before the second run, which ties the new collision
    // to the selection.
    EXPECT_TRUE(generate_code(s, stepping_clock(1ms)));
    EXPECT_TRUE(s.collision_point_ids.empty());
    s.selected_sensor_name = "Geniş gövde";
    EXPECT_TRUE(generate_code(s, stepping_clock(1ms)));
    EXPECT_EQ(s.collision_point_ids, (std::vector<std::uint64_t>{1}));
}

TEST(GenerateCode, WriterWarningsAreLoggedTwiceAndListedOnce) {
    AppStateRes s = siemens_state();
    PointGroup distance = branch(5, "distance", "Boy");
    // The plan contains neither point, so the writer leaves the distance out and reports a warning
    // instead of refusing the whole program.
    distance.distance_a = "Point#998";
    distance.distance_b = "Point#999";
    s.groups.push_back(distance);
    EXPECT_TRUE(generate_code(s, stepping_clock(0ms)));
    ASSERT_EQ(s.generated_program->warnings.size(), 1u);
    const std::string warning = "⚠ " + s.generated_program->warnings[0];
    EXPECT_TRUE(warning.starts_with("⚠ Mesafe atlandı: 'Boy' dalının")) << warning;
    EXPECT_EQ(s.generation_messages, (std::vector<PreGenerationMessage>{{MessageSeverity::Warning, warning}}));
    // The warning is logged once ahead of the success line and again at the end, after the path
    // check. The message list holds it a single time, so the window does not repeat it.
    const std::vector<std::string> expected_log{warning, "2 nokta için MPF üretildi.",
                                                "Yol çarpışma kontrolü: yapılmadı — model yüklü değil (0 ms)", warning};
    EXPECT_EQ(log_texts(s), expected_log);
    EXPECT_TRUE(s.show_generation_messages);
}

TEST(GenerateCode, SuccessLineNamesTheProgramKind) {
    // Named by the file type: Fanuc G-code, Heidenhain H, Siemens MPF.
    for (const auto& [control, kind] : {std::pair{"siemens", "MPF"}, std::pair{"fanuc", "G Kodu"},
                                        std::pair{"heidenhain", "H Kodu"}}) {
        SCOPED_TRACE(control);
        AppStateRes s = siemens_state();
        // Only the machine changes between the rounds. The probe tool is a number because Fanuc
        // cannot call it by name.
        s.machines = {machine_for_control(control)};
        s.machines[0].probe_tool = "5";
        s.points.push_back(point(3, {9, 9, 0}, {0, 0, 1}, "-Z"));
        EXPECT_TRUE(generate_code(s));
        // Filtering by level keeps this independent of the path check line, whose duration varies
        // with the real clock.
        EXPECT_EQ(log_texts(s, LogLevel::Success), std::vector<std::string>{fmt::format("3 nokta için {} üretildi.", kind)});
    }
}

// The sample machines' headers come down from the retract to the plan's safe height only, whether
// the part's zero is at its bottom or on its top face. The old approach to X0 Y0 Z10 in the work
// offset, added to each control's own header lines, is inside a part whose zero is at its bottom:
// the program is then refused until the user confirms it, naming the line.
TEST(GenerateCode, HeaderApproachIntoThePartIsBlockedForEveryControl) {
    // The box has only its top and bottom faces, which is enough here: a vertical dive at X0 Y0
    // has to pass through the top face.
    const auto solid_box = [](float bottom, float top) {
        LoadedMesh mesh = model_with_box({-50, -50, bottom}, {50, 50, top});
        add_rectangle(mesh, {-50, -50, top}, {50, 50, top});
        add_rectangle(mesh, {-50, -50, bottom}, {50, 50, bottom});
        finish_model(mesh);
        return mesh;
    };
    const std::pair<const char*, const char*> dives[] = {
        {"siemens", "N100 G0 X0 Y0\nN110 G0 Z10"},
        {"fanuc", "G00 X0 Y0\nG00 Z10."},
        {"heidenhain", "L X+0 Y+0 R0 FMAX\nL Z+10 R0 FMAX"},
    };
    for (const auto& [control, dive] : dives) {
        for (const bool zero_at_bottom : {true, false}) {
            for (const bool diving : {false, true}) {
                SCOPED_TRACE(fmt::format("{}, zero at the {}{}", control, zero_at_bottom ? "bottom" : "top",
                                         diving ? ", diving header" : ""));
                AppStateRes s = siemens_state();
                // Takes the first sample machine of the control, so that its own header text is
                // tested instead of a bare fixture.
                for (const Machine& m : sample_machines()) {
                    if (m.control_unit == control) {
                        s.machines = {m};
                        break;
                    }
                }
                Machine& machine = s.machines.front();
                ASSERT_EQ(machine.control_unit, control);
                // The dive goes after the machine's own lines, at the end of program_header for
                // Siemens and of tool_call_line for the other two. The reference changes the
                // machine already stored in the state.
                std::string& last_header = std::string_view(control) == "siemens" ? machine.program_header
                                                                                  : machine.tool_call_line;
                if (diving) last_header += std::string("\n") + dive;
                s.params.tool_value = "5";  // Fanuc calls the probe by number
                // The box is 30 mm high and spans z from 0 to 30 or from -30 to 0. The dive to Z10
                // therefore ends 20 mm below the top face in the first case and 10 mm above it in
                // the second, so only the first may be blocked.
                const float top = zero_at_bottom ? 30.0f : 0.0f;
                s.mesh = solid_box(top - 30.0f, top);
                s.points = {in_branch(point(1, {20, 20, top}, {0, 0, 1}, "-Z"), 1)};
                const bool blocked = diving && zero_at_bottom;
                // The last log entry is printed on a mismatch, since it usually says why the
                // program was refused.
                EXPECT_EQ(generate_code(s), !blocked) << (s.log.empty() ? "" : s.log.back().text);
                EXPECT_EQ(s.collision_confirm_open, blocked);
                EXPECT_EQ(s.program_collision_lines.empty(), !blocked);
                // The remaining checks concern the refusal message, which exists only when the
                // dive was blocked.
                if (!blocked) continue;
                ASSERT_EQ(s.generation_messages.size(), 1u);
                EXPECT_EQ(s.generation_messages[0].severity, MessageSeverity::Blocking);
                EXPECT_NE(s.generation_messages[0].text.find("Z10.00"), std::string::npos) << s.generation_messages[0].text;
            }
        }
    }
}

TEST(GenerateCode, WarnsThatTheWorkOffsetZeroIsNotApplied) {
    AppStateRes s = siemens_state();
    ASSERT_TRUE(generate_code(s));
    // Captures the state by reference, so each call looks at the messages of the latest run. Only
    // the start of the text is compared.
    const auto warned = [&] {
        return std::any_of(s.generation_messages.begin(), s.generation_messages.end(), [](const PreGenerationMessage& m) {
            return m.text.starts_with("WCS sıfırı (Gelişmiş) programa uygulanmaz");
        });
    };
    EXPECT_FALSE(warned());
    s.wcs_zero_set = true;  // at the model's origin: still a zero the program does not apply
    // The message is a warning, so generation must still succeed with the zero set.
    ASSERT_TRUE(generate_code(s));
    EXPECT_TRUE(warned());
}
