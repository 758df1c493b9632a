/*
 * Checks how the application state becomes report content, and how that report reaches a file the
 * user picked. Most tests start from one measured state, change the few fields they are about, and
 * compare the built rows and lines with literal values. The export tests feed prepared dialog
 * answers to export_report and then read back the written bytes, the recorded dialog requests and
 * the state's log. The interface language is global: the expected texts are Turkish, so a test
 * that switches the language has to set it back to "tr" before it ends.
 */
#include "results/report_export.h"

#include "app/app_state.h"
#include "results/best_fit.h"
#include "i18n/translate.h"
#include "platform/os/dialogs.h"
#include "tests/plan/plan_fixtures.h"

#include "measured_hole.h"
#include "report_export_oracles.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A hole D1 of Ø10 measured as Ø10.02 (four ring points) and one plane point measured 0.08 mm high,
// with a machine, a model file and a tolerance override for the hole.
AppStateRes measured_state() {
    AppStateRes state;
    Machine machine;
    machine.name = "Robodrill";
    machine.control_unit = "fanuc";
    state.machines = {machine};
    state.active_machine = 0;
    state.model_path = std::filesystem::path("/parçalar/flanş.step");
    state.model_name = "flanş.step";
    MeasurementRun run;
    run.source = "/ölçümler/RAPOR.TXT";
    // The hole goes in before the plane point, because the tests rely on the order: its four ring
    // points are points 0 to 3 of the report and the plane point is index 4.
    add_measured_hole(state, run);
    state.points.push_back(plan_fixtures::point(200, {30, 0, 10}, {0, 0, 1}));
    // The 5 is the place in the plan, not the point's own number 200. The nominal is (30, 0, 10)
    // with the normal (0, 0, 1), so a measured Z of 10.08 gives a deviation of +0.08.
    run.points.push_back({5, 30.0f, 0.0f, 10.08f, std::nullopt, std::nullopt});
    // The history and the current results each get a copy of the run, so it must be complete by
    // now; a point added to it later would reach neither.
    state.run_history = {run};
    state.current_results = run;
    // The two keys differ only in the case of their first letter, and the wrong one comes first
    // with a wide band. A lookup that ignored case and took the first hit would report limits of
    // ±0.5 instead of -0.01 and 0.03.
    state.feature_tols = {{"delik çapı|D1", -0.5f, 0.5f, std::nullopt}, {"Delik çapı|D1", -0.01f, 0.03f, 0.004f}};
    return state;
}

// The list of undetermined directions is the only input because it decides whether the report gets
// an extra line; the other values are constants that print exactly with four decimals.
BestFitResult sample_fit(std::vector<std::string> undetermined) {
    BestFitResult fit;
    fit.mode = BestFitMode::XyAndC;
    fit.translation = {0.0125f, -0.003f, 0.0f};
    fit.angle_c = -0.25f;
    fit.rms_before = 0.021f;
    fit.rms_after = 0.004f;
    fit.undetermined = std::move(undetermined);
    return fit;
}

} // namespace

TEST(ReportContent, TakesHeaderPointsAndFeaturesFromTheState) {
    // The date is passed in as the number yyyymmdd, so the result does not depend on the day of
    // the run: 20270305 is printed as 05.03.2027.
    const ReportContent content = build_report_content(measured_state(), 20270305);
    EXPECT_EQ(content.title, "Velmor Andix Ölçüm Raporu");
    EXPECT_EQ(content.date_text, "05.03.2027");
    EXPECT_EQ(content.machine_text, "Robodrill (fanuc)");
    // The files are named, not the folders of the user's disk.
    EXPECT_EQ(content.model_text, "flanş.step");
    EXPECT_EQ(content.results_file, "RAPOR.TXT");
    // measured_state sets neither value, so these are the defaults of the state. Together they put
    // the start of the warning range at 0.05 × 0.7 = 0.035, which is why 0.01 passes and 0.08
    // fails below.
    EXPECT_FLOAT_EQ(content.tolerance, 0.05f);
    EXPECT_FLOAT_EQ(content.warn_fraction, 0.7f);
    EXPECT_TRUE(content.fit_lines.empty());

    ASSERT_EQ(content.points.size(), 5u);
    EXPECT_EQ(content.points[0].number, 1u);
    EXPECT_EQ(content.points[0].plan_number, 1u);  // point 100 is the first of the plan
    EXPECT_NEAR(*content.points[0].deviation, -0.01f, 1e-5f);  // 0.01 mm into the material
    EXPECT_EQ(content.points[0].status, ResultStatus::Pass);
    EXPECT_NEAR(*content.points[4].deviation, 0.08f, 1e-5f);
    EXPECT_EQ(content.points[4].status, ResultStatus::Fail);
    EXPECT_EQ(content.points[4].measured, (Vec3{30.0f, 0.0f, 10.08f}));

    // The four ring points share one feature row, while the single plane point gets none.
    ASSERT_EQ(content.features.size(), 1u);
    const ReportFeatureRow& hole = content.features[0];
    EXPECT_EQ(hole.name, "D1");
    EXPECT_EQ(hole.kind, "Delik çapı");
    EXPECT_FLOAT_EQ(*hole.nominal, 10.0f);
    EXPECT_NEAR(*hole.measured, 10.02f, 1e-4f);
    EXPECT_NEAR(*hole.deviation, 0.02f, 1e-4f);
    EXPECT_TRUE(hole.limits_shown);
    // The override whose key matches byte for byte counts, not the one that differs in case.
    EXPECT_FLOAT_EQ(hole.lower, -0.01f);
    EXPECT_FLOAT_EQ(hole.upper, 0.03f);
    EXPECT_FLOAT_EQ(*hole.form_limit, 0.004f);
    ASSERT_TRUE(hole.form);
    EXPECT_EQ(hole.form->name, "Yuvarlaklık");
}

TEST(ReportContent, UsesTheGeneralBandAndWritesTheBestFitLines) {
    AppStateRes state = measured_state();
    state.feature_tols.clear();
    // With the overrides gone, the hole's limits come from this tolerance as -0.1 and +0.1, and no
    // form limit is left. The warning range now starts at 0.1 × 0.5 = 0.05.
    state.result_tolerance = 0.1f;
    state.result_warn_fraction = 0.5f;
    state.best_fit = sample_fit({});
    ReportContent content = build_report_content(state, 20270305);
    EXPECT_FLOAT_EQ(content.features[0].lower, -0.1f);
    EXPECT_FLOAT_EQ(content.features[0].upper, 0.1f);
    EXPECT_FALSE(content.features[0].form_limit);
    EXPECT_EQ(content.points[4].status, ResultStatus::Warning);  // 0.08 within 0.1, beyond 0.05
    EXPECT_EQ(content.fit_lines, (std::vector<std::string>{
                                     "Kip: XY + C dönme",
                                     "İş ofseti sıfırının kayması: X +0,0125  Y -0,0030  Z +0,0000 mm",
                                     "Dönme: A +0,0000°  B +0,0000°  C -0,2500°",
                                     "RMS sapma: önce 0,0210 mm, sonra 0,0040 mm",
                                 }));
    // Undetermined directions add a fifth line at the end, listed in the order given. Without them
    // the line is left out, as the four lines above show.
    state.best_fit = sample_fit({"Z", "A", "B"});
    state.show_fit_deviations = true;
    content = build_report_content(state, 20270305);
    ASSERT_EQ(content.fit_lines.size(), 5u);
    EXPECT_EQ(content.fit_lines[0], "Kip: XY + C dönme (sapmalar fit sonrası)");
    EXPECT_EQ(content.fit_lines[4], "Belirlenemeyen: Z, A, B");
}

TEST(ReportContent, PrintsTheWorkOffsetShiftTheWindowShows) {
    // A quarter turn about Z around the centroid (10, 0, 0) without translation moves the model's
    // zero point by c − R·c = (10, −10, 0): that is the shift the window shows and the reports print.
    AppStateRes state = measured_state();
    BestFitResult fit;
    // The nine values go column by column: the first column (0, 1, 0) takes (10, 0, 0) to (0, 10,
    // 0), so the shift is (10, 0, 0) - (0, 10, 0). Read row by row, the Y shift would come out as
    // +10.
    fit.rotation = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    fit.centroid = {10, 0, 0};
    fit.angle_c = 90.0f;
    state.best_fit = fit;
    const ReportContent content = build_report_content(state, 20270305);
    ASSERT_GE(content.fit_lines.size(), 2u);
    // The report writes the language's decimal mark (a comma in Turkish); the window keeps the point.
    EXPECT_EQ(content.fit_lines[1], "İş ofseti sıfırının kayması: X +10,0000  Y -10,0000  Z +0,0000 mm");
    // The shift is entry 0 here and entry 1 in the report, because the report puts the mode line
    // in front.
    EXPECT_EQ(best_fit_result_lines(fit)[0], "İş ofseti sıfırının kayması: X +10.0000  Y -10.0000  Z +0.0000 mm");
}

TEST(ReportContent, CarriesTheReportedDiametersAndDistances) {
    AppStateRes state = measured_state();
    // The statuses expected below come from the general tolerance of 0.05: a difference of 0.02
    // passes and 0.09 fails. A distance has just its measured value, so its row carries no status.
    state.current_results->diameters = {{1, 10.0f, 10.02f, 0.02f}, {2, 12.0f, 12.09f, 0.09f}};
    state.current_results->distances = {{3, 25.4f}};
    const ReportContent content = build_report_content(state, 20270305);
    EXPECT_EQ(content.diameters, (std::vector<ReportDiameterRow>{{1, 10.0f, 10.02f, 0.02f, ResultStatus::Pass},
                                                                 {2, 12.0f, 12.09f, 0.09f, ResultStatus::Fail}}));
    EXPECT_EQ(content.distances, (std::vector<ReportDistanceRow>{{3, 25.4f}}));
}

TEST(ReportContent, IsEmptyOfResultsWithoutARunAndNamesNoMachine) {
    AppStateRes state = measured_state();
    state.current_results.reset();
    state.active_machine.reset();
    // Only the path is cleared. The model's name is still in the state, and the report falls back
    // to it, so the text below stays the same.
    state.model_path.reset();
    const ReportContent content = build_report_content(state, 20270305);
    EXPECT_TRUE(content.points.empty());
    EXPECT_TRUE(content.features.empty());
    EXPECT_EQ(content.results_file, "");
    EXPECT_EQ(content.machine_text, "-");
    EXPECT_EQ(content.model_text, "flanş.step");
    EXPECT_TRUE(content.diameters.empty());
}

TEST(ReportExport, ReplacesAFileOnlyAfterTheDialogConfirmed) {
    ScratchFolder folder("report_export_overwrite");
    AppStateRes state = measured_state();
    const auto existing = folder.write("rapor.pdf", "keep me");
    os::ScriptedDialogs dialogs;
    dialogs.confirm_overwrite = false;
    // Typed without the extension: the completed name is the existing file, and it is asked about.
    dialogs.file_answers = {folder.path() / "rapor", existing};
    export_report(state, dialogs, ReportFormat::Pdf);
    export_report(state, dialogs, ReportFormat::Pdf);
    EXPECT_EQ(read_file_bytes(existing), "keep me");
    EXPECT_EQ(dialogs.overwrite_questions, (std::vector<std::filesystem::path>{existing, existing}));
    // Declining the overwrite counts as a cancel: the file keeps its bytes and nothing is logged,
    // neither a success nor an error.
    EXPECT_TRUE(state.log.empty());

    dialogs.confirm_overwrite = true;
    dialogs.file_answers = {folder.path() / "rapor"};
    export_report(state, dialogs, ReportFormat::Pdf);
    EXPECT_TRUE(read_file_bytes(existing).starts_with("%PDF-1.4\n"));
    ASSERT_EQ(state.log.size(), 1u);
    EXPECT_EQ(state.log[0].level, LogLevel::Success);
}

// The dialog speaks the interface language: its filter names, and the proposed file name's word
// for report (the project's own name stays as it is); the CSV filter names the separator the file
// will have.
TEST(ReportExport, ProposesNamesAndFiltersInTheInterfaceLanguage) {
    struct Case {
        const char* language;
        const char* pdf_name;
        const char* pdf_filter;
        const char* csv_filter;
        const char* unnamed;
    };
    const Case cases[] = {{"tr", "flanş_rapor.pdf", "PDF rapor", "CSV (;)", "olcum_rapor.csv"},
                          {"en", "flanş_report.pdf", "PDF report", "CSV (,)", "measurement_report.csv"},
                          {"de", "flanş_Bericht.pdf", "PDF-Bericht", "CSV (;)", "Messung_Bericht.csv"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        set_language(c.language);
        AppStateRes state = measured_state();
        EXPECT_EQ(proposed_report_file_name(state, ReportFormat::Pdf), c.pdf_name);
        EXPECT_EQ(report_filter_name(ReportFormat::Pdf), c.pdf_filter);
        EXPECT_EQ(report_filter_name(ReportFormat::Xlsx), "Excel");
        EXPECT_EQ(report_filter_name(ReportFormat::Csv), c.csv_filter);
        // With no model name, model path or project path there is nothing to name the report
        // after, so a general word in the interface language takes that place.
        state.model_name.clear();
        state.model_path.reset();
        state.project_path.reset();
        EXPECT_EQ(proposed_report_file_name(state, ReportFormat::Csv), c.unnamed);
    }
    set_language("tr");
}

TEST(ReportExport, WritesEachFormatToTheChosenFileAndLogsTheOutcome) {
    ScratchFolder folder("report_export");
    AppStateRes state = measured_state();
    os::ScriptedDialogs dialogs;
    // Each export takes the next answer in order. The first is a cancelled dialog, and the last
    // points into a folder that does not exist, so that writing fails.
    dialogs.file_answers = {std::nullopt, folder.path() / "rapor.csv", folder.path() / "r.xlsx", folder.path() / "r.csv",
                            folder.path() / "yok" / "r.pdf"};

    export_report(state, dialogs, ReportFormat::Pdf);  // cancelled
    EXPECT_TRUE(state.log.empty());
    export_report(state, dialogs, ReportFormat::Pdf);
    export_report(state, dialogs, ReportFormat::Xlsx);
    export_report(state, dialogs, ReportFormat::Csv);
    export_report(state, dialogs, ReportFormat::Pdf);

    // The cancelled dialog is recorded as well, so request 0 belongs to it and request 1 to the
    // first report that was saved.
    ASSERT_EQ(dialogs.save_requests.size(), 5u);
    EXPECT_EQ(dialogs.save_requests[1].suggested_name, "flanş_rapor.pdf");  // named after the model
    EXPECT_EQ(dialogs.save_requests[2].suggested_name, "flanş_rapor.xlsx");
    EXPECT_EQ(dialogs.save_requests[3].filters[0].name, "CSV (;)");
    EXPECT_EQ(dialogs.save_requests[3].filters[0].extensions, std::vector<std::string>{"csv"});
    EXPECT_EQ(dialogs.save_requests[1].filters[0].name, "PDF rapor");
    // The dialog gives the row's extension to a name typed with another one.
    EXPECT_TRUE(read_file_bytes(folder.path() / "rapor.csv.pdf").starts_with("%PDF-1.4\n"));
    // An xlsx file is a ZIP archive, and these four bytes open its first entry.
    EXPECT_TRUE(read_file_bytes(folder.path() / "r.xlsx").starts_with("PK\x03\x04"));
    // The CSV starts with the UTF-8 byte order mark. The hex escape ends before the V because V is
    // no hex digit; a text starting with A to F would be swallowed by it.
    EXPECT_TRUE(read_file_bytes(folder.path() / "r.csv").starts_with("\xEF\xBB\xBFVelmor Andix"));

    // One entry for each export that was not cancelled: three successes, then the error at index
    // 3.
    ASSERT_EQ(state.log.size(), 4u);
    EXPECT_EQ(state.log[0].text, fmt::format("Rapor kaydedildi: {} (5 nokta)", (folder.path() / "rapor.csv.pdf").string()));
    EXPECT_EQ(state.log[0].level, LogLevel::Success);
    EXPECT_EQ(state.log[3].level, LogLevel::Error);
    EXPECT_TRUE(state.log[3].text.starts_with("Rapor yazılamadı: ")) << state.log[3].text;
    // A failed export does not create the folder it was pointed at.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "yok"));

    set_language("en");
    // The log keeps the Turkish text and tr() translates it on demand, so an entry written earlier
    // follows a later change of language, with its path and count kept.
    EXPECT_EQ(tr(state.log[0].text), fmt::format("Report saved: {} (5 points)", (folder.path() / "rapor.csv.pdf").string()));
    set_language("tr");
}
