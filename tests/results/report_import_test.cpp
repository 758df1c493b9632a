/*
 * Runs machine reports through the import and checks what becomes of the current results, the run
 * history, the undo stack and the log. Each test writes its report as raw bytes into a scratch
 * folder and imports it into a state whose plan has two points. An accepted report replaces the
 * current results and joins the history as one undoable step, while a refused one may change
 * nothing but the log. Log texts are compared word for word and in order, so the wording of the
 * messages is part of what is tested.
 */
#include "results/report_import.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "results/result_matching.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ReportImport : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name make the folder unique, so tests running side by side
        // in several processes do not delete each other's reports.
        folder = fs::temp_directory_path() /
                 ("vx_report_import_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        state.points = {plan_fixtures::point(11, {0, 0, 5}), plan_fixtures::point(12, {3, 0, 5})};
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path write(const std::string& name, const std::string& bytes) const {
        const fs::path path = folder / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // their way to the file before the path is returned. Binary mode keeps \r\n and the byte
        // order mark as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::vector<std::string> log_texts() const {
        std::vector<std::string> texts;
        for (const LogEntry& e : state.log) texts.push_back(e.text);
        return texts;
    }

    fs::path folder;
    AppStateRes state;
};

const std::string two_points = "NOKTA 1: X=0 Y=0 Z=5.01\nNOKTA 2: X=3 Y=0 Z=4.98\nCAP 1: NOM=10 OLC=10.01 FARK=0.01\n";

}  // namespace

TEST_F(ReportImport, ImportsKeepsOneCopyInTheHistoryAndIsUndoable) {
    const fs::path path = write("rapor.txt", two_points);
    // A fit belongs to the run it was computed from, so the import has to drop both this result
    // and its mode.
    state.best_fit = BestFitResult{};
    state.best_fit_mode = BestFitMode::Full;
    ASSERT_TRUE(import_machine_report(state, path, 42));
    EXPECT_FALSE(state.best_fit_mode) << "no fit is applied to the new run";
    ASSERT_TRUE(state.current_results);
    EXPECT_EQ(state.current_results->source, path.string());
    EXPECT_EQ(state.current_results->points.size(), 2u);
    EXPECT_FALSE(state.current_results->frame_digest);  // no code generated yet
    EXPECT_FALSE(state.best_fit);
    EXPECT_TRUE(state.show_result_colors);
    EXPECT_EQ(state.run_history.size(), 1u);
    EXPECT_EQ(state.undo_stack.size(), 1u);
    EXPECT_EQ(state.log.back(), (LogEntry{"Sonuç dosyası: 2 nokta, 1 çap, 0 mesafe.", LogLevel::Success}));

    // The same file again: logged and shown again, but one copy in the history and no undo step.
    ASSERT_TRUE(import_machine_report(state, path, 42));
    EXPECT_EQ(state.run_history.size(), 1u);
    EXPECT_EQ(state.undo_stack.size(), 1u);
    EXPECT_EQ(state.log.size(), 2u);

    // One undo takes back the import, which holds only because the repeated import added no step
    // of its own.
    ASSERT_TRUE(undo(state));
    EXPECT_TRUE(state.run_history.empty());
}

TEST_F(ReportImport, StampsThePlanDigestOnlyWhenTheCodeIsCurrent) {
    const fs::path path = write("rapor.txt", two_points);
    state.generated_plan_digest = 7;
    // The last argument is the plan's digest at the time of import. It is 8 and the code was
    // generated for 7, so the run gets no stamp; the next import passes 7 and gets one.
    ASSERT_TRUE(import_machine_report(state, path, 8));  // plan changed since generation
    EXPECT_FALSE(state.current_results->frame_digest);
    ASSERT_TRUE(import_machine_report(state, path, 7));
    EXPECT_EQ(state.current_results->frame_digest, current_plan_digest(state));
    EXPECT_EQ(state.run_history.size(), 2u);  // the stamp makes it another run
}

TEST_F(ReportImport, RefusalsKeepTheCurrentResults) {
    ASSERT_TRUE(import_machine_report(state, write("good.txt", two_points), 0));
    // A copy, not a reference: an import that wrongly replaced the results would otherwise change
    // the expected value too.
    const MeasurementRun shown = *state.current_results;
    const SavedProject before = capture_snapshot(state);

    struct Case { const char* name; std::string bytes; std::vector<std::string> log; };
    const Case cases[] = {
        {"empty.txt", "", {"Sonuç dosyasında okunabilir NOKTA, CAP ya da MESAFE satırı yok; mevcut sonuçlar korundu."}},
        {"header.txt", "\xEF\xBB\xBFOlcum raporu\r\nTarih 12.05.2024\r\n",
         {"Sonuç dosyasında okunabilir NOKTA, CAP ya da MESAFE satırı yok; mevcut sonuçlar korundu."}},
        {"comma.txt", "NOKTA 1: X=0,000 Y=0,000 Z=5,010\nNOKTA 2: X=3,000 Y=0,000 Z=4,980\n",
         {"⚠ 2 satırda ondalık virgül var (ör. X=12,345); bu satırlar okunmadı. Raporu ondalık noktayla yazdırın.",
          "Sonuç dosyasında okunabilir NOKTA, CAP ya da MESAFE satırı yok; mevcut sonuçlar korundu."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the comparison below sees only the messages of this one
        // import.
        state.log.clear();
        EXPECT_FALSE(import_machine_report(state, write(c.name, c.bytes), 0));
        EXPECT_EQ(log_texts(), c.log);
        EXPECT_EQ(state.log.back().level, LogLevel::Error);
        EXPECT_EQ(*state.current_results, shown);
        EXPECT_EQ(capture_snapshot(state), before);
    }

    // A report beyond 64 MiB is refused before it is read (a sparse file: nothing is written).
    const fs::path huge = write("huge.txt", two_points);
    // The size is 67108864 bytes plus one, the smallest that is refused, and the message rounds it
    // up to 65 MB. The rows at its start are valid, so size is the only reason for the refusal.
    fs::resize_file(huge, (std::uintmax_t{64} << 20) + 1);
    state.log.clear();
    EXPECT_FALSE(import_machine_report(state, huge, 0));
    ASSERT_EQ(state.log.size(), 1u);
    EXPECT_EQ(state.log[0].text, "Sonuç dosyası okunamadı: Dosya çok büyük: 65 MB; bu tür dosya için sınır 64 MB.");
    EXPECT_EQ(*state.current_results, shown);

    state.log.clear();
    EXPECT_FALSE(import_machine_report(state, folder / "missing.txt", 0));
    ASSERT_EQ(state.log.size(), 1u);
    // Only the start is compared, because the rest gives the reason for the failed read.
    EXPECT_TRUE(state.log[0].text.starts_with("Sonuç dosyası okunamadı: ")) << state.log[0].text;
    EXPECT_EQ(*state.current_results, shown);
}

TEST_F(ReportImport, WarnsOnceWithTheCountOfRefusedLines) {
    // Of the five lines only the first is read. Points 2 and the distance have a decimal comma,
    // which makes the count of 2; point 3 has a nan, which makes the count of 1; the last line is
    // plain text.
    const std::string text = "NOKTA 1: X=0 Y=0 Z=5\nNOKTA 2: X=3,5 Y=0 Z=5\nMESAFE 1: 12,7 MM\nNOKTA 3: X=nan Y=0 Z=0\n"
                             "\xD6l\xE7\xFCm \xFE\r\n";  // a CP1254 line costs nothing
    // One point of the plan's two: imported once confirmed.
    const ReportMismatchConfirm yes = [](const std::vector<std::string>&) { return true; };
    ASSERT_TRUE(import_machine_report(state, write("mixed.txt", text), 0, yes));
    EXPECT_EQ(log_texts(), (std::vector<std::string>{
                               "⚠ 2 satırda ondalık virgül var (ör. X=12,345); bu satırlar okunmadı. Raporu ondalık "
                               "noktayla yazdırın.",
                               "⚠ 1 satırda sayı olmayan ya da sonsuz değer var; bu satırlar okunmadı.",
                               "⚠ Rapor planla uyuşmadığı hâlde içe aktarıldı: Raporda 1 nokta var, plan 2 nokta "
                               "bekliyor; eksik: 2",
                               "Sonuç dosyası: 1 nokta, 0 çap, 0 mesafe."}));
    EXPECT_EQ(state.log[0].level, LogLevel::Warning);
}

TEST_F(ReportImport, ClearingResultsAndHistory) {
    ASSERT_TRUE(import_machine_report(state, write("rapor.txt", two_points), 0));
    state.best_fit = BestFitResult{};
    EXPECT_TRUE(clear_current_results(state));
    EXPECT_FALSE(state.current_results);
    EXPECT_FALSE(state.best_fit);
    EXPECT_EQ(state.run_history.size(), 1u);

    // Taken after the results were cleared, so the test counts only the steps of
    // clear_run_history: one for the first call and none for the second, which finds the history
    // empty.
    const std::size_t undo_steps = state.undo_stack.size();
    EXPECT_TRUE(clear_run_history(state));
    EXPECT_TRUE(state.run_history.empty());
    EXPECT_EQ(state.undo_stack.size(), undo_steps + 1);
    EXPECT_FALSE(clear_run_history(state));
    EXPECT_EQ(state.undo_stack.size(), undo_steps + 1);
    ASSERT_TRUE(undo(state));
    EXPECT_EQ(state.run_history.size(), 1u);
}
