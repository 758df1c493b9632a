/*
 * Checks the Turkish texts made from a Simulation and its CollisionEvents, and their English and
 * German translations. A finished run goes through finished_summary, which yields a headline, a
 * clean flag and event lines; translated_headline then gives that headline in the current
 * language. Segments are joined by " · ", so the expected strings also fix their order and which
 * of them are dropped. The language set by set_language is shared state that outlives a test, so
 * the tests that change it end by setting "tr" again.
 */
#include "ui/sim/sim_texts.h"

#include "i18n/translate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// A run is clean here when it has no collisions and nothing was left out. With items left out, the
// verdict weakens from "çarpışma yok" to "çarpışma bulunmadı" and the headline ends with "yol
// eksik", since the missing part of the path was not tested.
TEST(SimTexts, FinishedSummaryIsCleanOnlyForAWholePathWithoutCollisions) {
    Simulation sim;
    sim.steps.resize(12);
    sim.state = SimState::Finished;
    struct Row {
        SimSource source;
        // The source decides what this counts: points for Plan, program lines for NcEdit and
        // NcEditRawFrames.
        std::uint64_t left_out;
        std::string headline;
        bool clean;
    };
    const std::vector<Row> rows = {
        {SimSource::Plan, 0, "TAMAMLANDI · 12 adım · çarpışma yok", true},
        {SimSource::NcEdit, 0, "TAMAMLANDI · 12 adım · çarpışma yok", true},
        {SimSource::NcEdit, 3, "TAMAMLANDI · 12 adım · çarpışma bulunmadı · 3 satır okunamadı · yol eksik", false},
        {SimSource::NcEditRawFrames, 1, "TAMAMLANDI · 12 adım · çarpışma bulunmadı · 1 satır okunamadı · yol eksik", false},
        {SimSource::Plan, 2, "TAMAMLANDI · 12 adım · çarpışma bulunmadı · 2 nokta yola alınamadı · yol eksik", false},
    };
    // One Simulation serves all rows; only the source and the left-out count change, so its twelve
    // default steps and empty collision list hold throughout.
    for (const Row& r : rows) {
        sim.source = r.source;
        sim.left_out = r.left_out;
        const FinishedSummary summary = finished_summary(sim);
        EXPECT_EQ(summary.headline, r.headline);
        EXPECT_EQ(summary.clean, r.clean);
        // Left-out items are reported in the headline alone and add no event line.
        EXPECT_TRUE(summary.event_lines.empty());
    }
}

TEST(SimTexts, FinishedSummaryListsTheFirstSixEvents) {
    Simulation sim;
    sim.steps.resize(40);
    // Seven events are one more than the summary lists: the headline must still say 7 while
    // event_lines stops at 6.
    for (std::uint64_t i = 0; i < 7; ++i) {
        CollisionEvent e;
        // Step indices count from 0 and are shown from 1, so 0, 5 and 10 read as "adım 1", "adım
        // 6" and "adım 11".
        e.step_index = i * 5;
        // Summary coordinates have one decimal. 1.25 is exact in binary and lies halfway, and the
        // expected text is X1.2, not X1.3.
        e.contact = {1.25f, -2.0f, static_cast<float>(i)};
        if (i == 0) {
            e.point_id = 9;  // named by its number in the plan, never by its id
            e.point_number = 2;
        }
        // Source lines also count from 0: 11 is shown as "satır 12".
        if (i == 1) e.source_line = 11;
        sim.collisions.push_back(e);
    }
    sim.collision_count = 7;
    sim.source = SimSource::NcEdit;
    sim.left_out = 2;
    const FinishedSummary summary = finished_summary(sim);
    // Once collisions are found, the left-out lines are still counted, but the closing "yol eksik"
    // is dropped.
    EXPECT_EQ(summary.headline, "TAMAMLANDI · 40 adım · 7 ÇARPIŞMA · 2 satır okunamadı");
    EXPECT_FALSE(summary.clean);
    ASSERT_EQ(summary.event_lines.size(), 6u);
    EXPECT_EQ(summary.event_lines[0], "adım 1 · nokta #2 · X1.2 Y-2.0 Z0.0");
    EXPECT_EQ(summary.event_lines[1], "adım 6 · satır 12 · X1.2 Y-2.0 Z1.0");
    // An event with neither a point nor a source line keeps its middle segment as a dash, so each
    // row has the same three parts.
    EXPECT_EQ(summary.event_lines[2], "adım 11 · — · X1.2 Y-2.0 Z2.0");
}

TEST(SimTexts, StepPositionAndKindNames) {
    Simulation sim;
    sim.steps = {{1, std::nullopt, "#1 yaklaşma", {}, SimStepKind::Approach}, {1, std::nullopt, "#1 geri çek", {}, SimStepKind::Retract}};
    EXPECT_EQ(step_position_text(sim), "adım 1/2 · #1 yaklaşma");  // as the summary and the log count
    sim.step_index = 1;
    EXPECT_EQ(step_position_text(sim), "adım 2/2 · #1 geri çek");
    // An index equal to the number of steps means the path is over. The shown position stays at
    // 2/2 instead of running on to 3/2, and "bitti" replaces the step's label.
    sim.step_index = 2;
    EXPECT_EQ(step_position_text(sim), "adım 2/2 · bitti");
    const std::vector<std::string> names = {step_kind_name(SimStepKind::Position), step_kind_name(SimStepKind::Approach),
                                            step_kind_name(SimStepKind::Measure), step_kind_name(SimStepKind::Retract),
                                            step_kind_name(SimStepKind::Transit), step_kind_name(SimStepKind::ZReference)};
    EXPECT_EQ(names, (std::vector<std::string>{"güvenli geçiş", "yaklaşma", "dokunma", "geri çekilme", "hızlı geçiş",
                                                "Z ref/döndürme"}));
}

// Composed texts translate whole: the collision log line with its label and suffix, the summary and
// the step line, segment by segment.
TEST(SimTexts, ComposedTextsTranslate) {
    struct Row {
        std::string turkish, english;
    };
    // Numbers pass through translation unchanged: "adım 0" becomes "step 0", because the shift to
    // counting from 1 belongs to composing the text, not to translating it.
    const std::vector<Row> rows = {
        {"⚠ Çarpışma #2: adım 14 (#3 yaklaşma), X1.00 Y2.00 Z3.00 — nokta #7 (prob GÖVDESİ değdi — stylus en az 62 mm olmalı)",
         "⚠ Collision #2: step 14 (#3 approach), X1.00 Y2.00 Z3.00 — point #7 (probe BODY touched — the stylus must be at least 62 mm)"},
        {"⚠ Çarpışma #1: adım 0 (DOKUN X1.00 Y2.00 Z3.00), X1.00 Y2.00 Z3.00 (stylus SAPI değdi)",
         "⚠ Collision #1: step 0 (TOUCH X1.00 Y2.00 Z3.00), X1.00 Y2.00 Z3.00 (stylus SHANK touched)"},
        {"TAMAMLANDI · 12 adım · çarpışma bulunmadı · 3 satır okunamadı · yol eksik",
         "FINISHED · 12 steps · no collision found · 3 lines not read · path incomplete"},
        {"adım 6 · satır 12 · X1.2 Y-2.0 Z1.0", "step 6 · line 12 · X1.2 Y-2.0 Z1.0"},
        {"adım 2/9 · ILERLE X1.00 Y2.00 Z3.00", "step 2/9 · FEED X1.00 Y2.00 Z3.00"},
    };
    set_language("en");
    for (const Row& r : rows) EXPECT_EQ(tr(r.turkish), r.english);
    set_language("tr");
}

// The finished headline is translated part by part: a collision and a timed-out test together read
// whole in every language, and a count of 1 reads in the singular.
TEST(SimTexts, FinishedHeadlineTranslatesPartByPartWithSingulars) {
    struct Row {
        std::size_t steps;
        std::uint64_t collisions, left_out, unchecked;
        std::string turkish, english, german;
    };
    // Turkish keeps the same noun after any number, so the singular shows up only in English and
    // German: "1 ÇARPIŞMA" and "2 ÇARPIŞMA" become "1 COLLISION" and "2 COLLISIONS". In the second
    // row, a single step with one unread line gives "okunabilir hareket yok" in place of a
    // collision verdict, without "yol eksik".
    const std::vector<Row> rows = {
        {5, 1, 0, 2, "TAMAMLANDI · 5 adım · 1 ÇARPIŞMA · 2 hareketin çarpışma testi süre sınırında yarım kaldı",
         "FINISHED · 5 steps · 1 COLLISION · the collision test of 2 moves stopped at its time limit",
         "ABGESCHLOSSEN · 5 Schritte · 1 KOLLISION · die Kollisionsprüfung von 2 Bewegungen brach am Zeitlimit ab"},
        {1, 0, 1, 0, "TAMAMLANDI · 1 adım · okunabilir hareket yok · 1 satır okunamadı",
         "FINISHED · 1 step · no readable move · 1 line not read",
         "ABGESCHLOSSEN · 1 Schritt · keine lesbare Bewegung · 1 Zeile nicht gelesen"},
        {8, 0, 3, 1,
         "TAMAMLANDI · 8 adım · çarpışma bulunmadı · 3 satır okunamadı · 1 hareketin çarpışma testi süre sınırında "
         "yarım kaldı · yol eksik",
         "FINISHED · 8 steps · no collision found · 3 lines not read · the collision test of 1 move stopped at its "
         "time limit · path incomplete",
         "ABGESCHLOSSEN · 8 Schritte · keine Kollision gefunden · 3 Zeilen nicht gelesen · die Kollisionsprüfung von "
         "1 Bewegung brach am Zeitlimit ab · Weg unvollständig"},
        {2, 2, 0, 0, "TAMAMLANDI · 2 adım · 2 ÇARPIŞMA", "FINISHED · 2 steps · 2 COLLISIONS",
         "ABGESCHLOSSEN · 2 Schritte · 2 KOLLISIONEN"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.turkish);
        Simulation sim;
        sim.steps.resize(r.steps);
        sim.source = SimSource::NcEdit;
        sim.collision_count = r.collisions;
        // The list is sized to match the count, so the two agree as they would after a run; the
        // events themselves keep their defaults.
        sim.collisions.resize(r.collisions);
        sim.left_out = r.left_out;
        sim.unchecked_moves = r.unchecked;
        // Built once per row and then read in three languages: translated_headline applies the
        // language at the call, so the summary need not be rebuilt after a switch.
        const FinishedSummary summary = finished_summary(sim);
        EXPECT_EQ(summary.headline, r.turkish);
        set_language("en");
        EXPECT_EQ(translated_headline(summary), r.english);
        set_language("de");
        EXPECT_EQ(translated_headline(summary), r.german);
        // Turkish comes last so that the next row, and whatever test follows, starts from it.
        set_language("tr");
        EXPECT_EQ(translated_headline(summary), r.turkish);
    }
}

// A collision-list row reads whole in every language, every kind and reference alike (no pattern of
// one part swallows the row), an exit names itself, and the event count and the estimate's
// rotations read in the singular for 1.
TEST(SimTexts, CollisionRowsAndCountsReadInEveryLanguage) {
    struct Row {
        SimStepKind kind;
        // The point number appears as given, while the line counts from 0: 4 reads as "satır 5".
        // With both empty the row shows a dash.
        std::optional<std::uint64_t> number, line;
        SimFlow flow;
        std::string turkish, english, german;
    };
    // SimFlow::Normal adds no segment; the two exits put their name between the step kind and the
    // reference.
    const std::vector<Row> rows = {
        {SimStepKind::Approach, 2, std::nullopt, SimFlow::Normal, "yaklaşma · nokta #2 · X1.00 Y-2.50 Z3.00",
         "approach · point #2 · X1.00 Y-2.50 Z3.00", "Anfahren · Punkt #2 · X1.00 Y-2.50 Z3.00"},
        {SimStepKind::Approach, std::nullopt, 4, SimFlow::Normal, "yaklaşma · satır 5 · X1.00 Y-2.50 Z3.00",
         "approach · line 5 · X1.00 Y-2.50 Z3.00", "Anfahren · Zeile 5 · X1.00 Y-2.50 Z3.00"},
        {SimStepKind::Measure, 8, std::nullopt, SimFlow::Normal, "dokunma · nokta #8 · X1.00 Y-2.50 Z3.00",
         "touch · point #8 · X1.00 Y-2.50 Z3.00", "Antasten · Punkt #8 · X1.00 Y-2.50 Z3.00"},
        {SimStepKind::Retract, 3, std::nullopt, SimFlow::NoTriggerExit,
         "geri çekilme · temas yok çıkışı · nokta #3 · X1.00 Y-2.50 Z3.00",
         "retract · no-touch exit · point #3 · X1.00 Y-2.50 Z3.00",
         "Rückzug · Ausgang ohne Kontakt · Punkt #3 · X1.00 Y-2.50 Z3.00"},
        {SimStepKind::Position, 3, std::nullopt, SimFlow::ToleranceExit,
         "güvenli geçiş · tolerans dışı çıkışı · nokta #3 · X1.00 Y-2.50 Z3.00",
         "safe traverse · out-of-tolerance exit · point #3 · X1.00 Y-2.50 Z3.00",
         "sichere Verfahrbewegung · Ausgang außer Toleranz · Punkt #3 · X1.00 Y-2.50 Z3.00"},
        {SimStepKind::Transit, std::nullopt, std::nullopt, SimFlow::Normal, "hızlı geçiş · — · X1.00 Y-2.50 Z3.00",
         "rapid traverse · — · X1.00 Y-2.50 Z3.00", "Eilgang · — · X1.00 Y-2.50 Z3.00"},
    };
    // Same order as the texts in `expected`, since one index k picks from both.
    const char* languages[] = {"tr", "en", "de"};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.turkish);
        CollisionEvent event;
        event.kind = r.kind;
        event.point_number = r.number;
        // Id and number are equal here, so these rows cannot tell which one is printed; the
        // six-event test does, with id 9 and number 2.
        event.point_id = r.number;
        event.source_line = r.line;
        event.flow = r.flow;
        // Rows print two decimals, so -2.5 reads as Y-2.50, where the summary's event lines have
        // one.
        event.contact = {1.0f, -2.5f, 3.0f};
        const std::string expected[] = {r.turkish, r.english, r.german};
        for (std::size_t k = 0; k < 3; ++k) {
            set_language(languages[k]);
            // collision_row_text returns the row already in the current language, so the same
            // event is simply asked again after each switch.
            EXPECT_EQ(collision_row_text(event), expected[k]) << languages[k];
        }
    }
    struct Count {
        std::string turkish, english, german;
    };
    // These are fixed phrases given straight to tr, with no Simulation behind them. Turkish is the
    // key, so only English and German are compared.
    const std::vector<Count> counts = {
        {"⚠ 1 ÇARPIŞMA OLAYI", "⚠ 1 COLLISION EVENT", "⚠ 1 KOLLISIONSEREIGNIS"},
        {"⚠ 3 ÇARPIŞMA OLAYI", "⚠ 3 COLLISION EVENTS", "⚠ 3 KOLLISIONSEREIGNISSE"},
        {"1 döndürme", "1 rotation", "1 Drehung"},
        {"2 döndürme", "2 rotations", "2 Drehungen"},
        {"ÇIKIŞ: temas yok", "EXIT: no touch", "AUSGANG: kein Kontakt"},
    };
    for (const Count& c : counts) {
        set_language("en");
        EXPECT_EQ(tr(c.turkish), c.english);
        set_language("de");
        EXPECT_EQ(tr(c.turkish), c.german);
    }
    set_language("tr");
}
