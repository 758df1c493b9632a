/*
 * Checks the pure functions behind a code panel: which generated lines to highlight, the text
 * shown for machine and cycle data, a suggested overtravel, and how far a drag scrolls. Each test
 * builds its own program, simulation or app state, calls the function directly and compares exact
 * values, so no window is drawn. The expected texts are Turkish, which makes the current language
 * a state shared by the tests: the one that switches it has to put it back.
 */
#include "codegen/code_panel_texts.h"

#include "app/app_state.h"
#include "codegen/generated_program.h"
#include "i18n/translate.h"
#include "machine/control_conversion.h"
#include "sim/cycle_estimate.h"
#include "sim/simulation.h"
#include "tests/i18n/translated_texts.h"

#include <gtest/gtest.h>

namespace {

// Paused rather than Idle, because an idle simulation highlights nothing. The index is not checked
// against the steps, so a test can pass the step count itself to stand past the end.
Simulation playing(std::vector<SimStep> steps, std::uint64_t index) {
    Simulation sim;
    sim.steps = std::move(steps);
    sim.step_index = index;
    sim.state = SimState::Paused;
    return sim;
}

SimStep plan_step(std::uint64_t point_id) {
    SimStep s;
    s.point_id = point_id;
    return s;
}

SimStep text_step(std::uint64_t line) {
    SimStep s;
    s.source_line = line;
    return s;
}

// The language is global, so it is restored when the scope ends. It goes back to "tr", not to the
// language found before, so guards don't nest.
struct LanguageGuard {
    explicit LanguageGuard(const char* code) { set_language(code); }
    ~LanguageGuard() { set_language("tr"); }
};

} // namespace

TEST(CodePanelTexts, TheCurrentStepHighlightsItsPointOrItsLine) {
    GeneratedProgram program;
    program.point_lines = {{4, 2, 6}, {7, 6, 9}};
    EXPECT_EQ(code_highlight_range(&program, playing({plan_step(4), plan_step(7)}, 1)), (LineRange{6, 9}));
    EXPECT_EQ(code_highlight_range(&program, playing({text_step(12)}, 0)), (LineRange{12, 13}));
    // A point without an entry, or no program, gives nothing; the step's line is then not used.
    SimStep both = plan_step(99);
    // If the line were used as a fallback, the result would be {3, 4} instead of nothing.
    both.source_line = 3;
    EXPECT_EQ(code_highlight_range(&program, playing({both}, 0)), std::nullopt);
    EXPECT_EQ(code_highlight_range(nullptr, playing({plan_step(4)}, 0)), std::nullopt);
    // Idle, or past the last step: nothing.
    Simulation idle = playing({plan_step(4)}, 0);
    idle.state = SimState::Idle;
    EXPECT_EQ(code_highlight_range(&program, idle), std::nullopt);
    EXPECT_EQ(code_highlight_range(&program, playing({plan_step(4)}, 1)), std::nullopt);
}

TEST(CodePanelTexts, HighlightedBytesTakeWholeLinesWithTheirBreaks) {
    const std::string text = "L0\nL1\nL2\nL3";
    const auto span = [&](LineRange r) {
        const auto [a, b] = highlight_byte_range(text, r);
        // An end before the start would wrap in this unsigned subtraction and take the rest of the
        // text, so the reversed range below is compared without this helper.
        return text.substr(a, b - a);
    };
    // Lines count from 0 and the end is exclusive. Each of the first three lines takes 3 bytes, so
    // {1, 3} is bytes 3 up to 9.
    EXPECT_EQ(span({1, 3}), "L1\nL2\n");
    EXPECT_EQ(span({0, 1}), "L0\n");
    EXPECT_EQ(span({3, 4}), "L3");
    EXPECT_EQ(highlight_byte_range(text, {9, 10}), (std::pair<std::size_t, std::size_t>{text.size(), text.size()}));
    EXPECT_EQ(highlight_byte_range(text, {2, 1}).second, highlight_byte_range(text, {2, 1}).first);  // end held at start
}

TEST(CodePanelTexts, OvertravelSuggestion) {
    struct Case {
        std::vector<float> allowances;
        float tolerance;
        float expected;
    };
    // Without a tolerance effect the result is 1 plus the largest allowance by size, held at 5:
    // 4.6 gives 5.0, not 5.6, and -2.0 outweighs 0.2 to give 3.0. A tolerance of 0 or below leaves
    // 0.7 at 1.7.
    for (const Case& c : {Case{{}, 0.05f, 1.0f}, Case{{0.5f}, 0.05f, 1.5f}, Case{{4.6f}, 0.05f, 5.0f},
                          Case{{}, 0.5f, 2.0f}, Case{{0.7f}, 0.0f, 1.7f}, Case{{0.7f}, -1.0f, 1.7f},
                          Case{{0.2f, -2.0f}, 0.05f, 3.0f}}) {
        AppStateRes s;
        for (const float a : c.allowances) {
            CircleFeature circle;
            circle.allowance = a;
            s.circles.push_back(circle);
        }
        s.result_tolerance = c.tolerance;
        EXPECT_FLOAT_EQ(auto_overtravel(s), c.expected) << c.tolerance;
    }
}

TEST(CodePanelTexts, MachineLinesOfTheParametersColumn) {
    AppStateRes s;
    EXPECT_EQ(probe_tool_line(s), "makine seçilmedi");
    EXPECT_EQ(variable_base_line(s), "makine seçilmedi");
    s.machines = {machine_for_control("heidenhain")};
    s.active_machine = 0;
    s.machines[0].var_base = 1610;
    // A name of blanks counts as undefined, so the tool from the parameters is shown with a hint.
    // The " T5 " below is trimmed and wins over that tool.
    s.machines[0].probe_tool = "   ";
    s.params.tool_value = "Probe";
    EXPECT_EQ(probe_tool_line(s), "Probe (makinede tanımsız — Makine Kütüphanesi'nden girin)");
    EXPECT_EQ(variable_base_line(s), "Q1610  (Makine Kütüphanesi'nden düzenlenir)");
    s.machines[0].control_unit = "siemens";
    s.machines[0].var_base = 100;
    s.machines[0].probe_tool = " T5 ";
    EXPECT_EQ(probe_tool_line(s), "T5  (Makine Kütüphanesi'nden düzenlenir)");
    EXPECT_EQ(variable_base_line(s), "R100  (Makine Kütüphanesi'nden düzenlenir)");
    s.machines[0].control_unit = "fanuc";
    s.machines[0].temp_var_start = 500;
    s.machines[0].temp_var_end = 549;
    s.machines[0].var_base = 600;
    EXPECT_EQ(variable_base_line(s), "geçici #500–#549, kayıt #600… (Makine Kütüphanesi'nden düzenlenir)");
}

TEST(CodePanelTexts, CycleLabelRoundsAndStopsBeforeTheDistances) {
    CycleEstimate e;
    e.touch_count = 24;
    e.rapid_mm = 1234.4f;
    e.probe_mm = 56.6f;
    // Writes into the shared estimate, so the last call's values remain: the hover check below
    // sets the seconds again and relies on the rotations being back at 0.
    const auto label = [&](float seconds, std::uint64_t rotations = 0) {
        e.total_s = seconds;
        e.rotation_count = rotations;
        return cycle_estimate_label(e).label;
    };
    EXPECT_EQ(label(59.4f), "~59 s · 24 nokta");
    // Rounding comes before the split into minutes: 59.5 becomes 60 and then 1 min 0 s, never "60
    // s". Minutes don't roll over into hours.
    EXPECT_EQ(label(59.5f), "~1 dk 0 s · 24 nokta");
    EXPECT_EQ(label(3725.0f), "~62 dk 5 s · 24 nokta");
    EXPECT_EQ(label(192.0f, 2), "~3 dk 12 s · 24 nokta · 2 döndürme");
    EXPECT_EQ(label(-3.0f), "~0 s · 24 nokta");
    e.total_s = 192.0f;
    // Searching backwards from position 0 can only match at the start, so this checks a prefix and
    // leaves the rest of the explanation open.
    EXPECT_EQ(cycle_estimate_label(e).hover.rfind("~3 dk 12 s · 24 nokta · hızlı 1234 mm / ölçüm 57 mm\n\nTahmin: ", 0), 0u);
    // Translated, the distances no longer read " · hızlı": the whole line is shown.
    const LanguageGuard english("en");
    EXPECT_EQ(cycle_estimate_label(e).label, "~3 min 12 s · 24 points · rapid 1234 mm / probing 57 mm");
}

TEST(CodePanelTexts, DragPastTheEdgeScrollsTowardThePointer) {
    // 10 points below the bottom at 60 frames a second: 150 points/s (the least) × 1/60 s, upward.
    const ScrollDelta below = drag_scroll_delta(50, 210, 0, 0, 100, 200, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(below.x, 0.0f);
    EXPECT_FLOAT_EQ(below.y, -150.0f / 60.0f);
    // 100 points left of it: 1200 points/s, to the right; a long frame counts as 0.1 s.
    EXPECT_FLOAT_EQ(drag_scroll_delta(-100, 50, 0, 0, 100, 200, 0.5f).x, 120.0f);
    // Far outside: at most 2000 points/s.
    EXPECT_FLOAT_EQ(drag_scroll_delta(50, -1000, 0, 0, 100, 200, 0.1f).y, 200.0f);
    // A pointer inside the area gives no scroll at all, so the least speed applies only once it
    // has left.
    EXPECT_EQ(drag_scroll_delta(50, 50, 0, 0, 100, 200, 0.1f), ScrollDelta{});
}

TEST(CodePanelTexts, ItsTextsAreTranslated) {
    // These are typed samples, not results of the functions above, so a reworded text has to be
    // changed here as well.
    expect_every_text_translated({
        "Probe (makinede tanımsız — Makine Kütüphanesi'nden girin)", "Q1610  (Makine Kütüphanesi'nden düzenlenir)",
        "geçici #500–#549, kayıt #600… (Makine Kütüphanesi'nden düzenlenir)", "makine seçilmedi", "~3 dk 12 s",
        "24 nokta", "2 döndürme", "hızlı 1234 mm / ölçüm 57 mm",
        "~3 dk 12 s · 24 nokta · hızlı 1 mm / ölçüm 2 mm\n\nTahmin: hızlı F ve prob F ile yol uzunluklarından; dokunuş "
        "başına 1 s, döndürme başına 5 s eklenir. İvmelenme ve park hareketleri dahil değil.",
    });
}
