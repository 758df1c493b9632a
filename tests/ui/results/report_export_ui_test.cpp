/*
 * Drives the report export buttons in a headless GUI with scripted file dialogs. The same row is
 * drawn and clicked first without results, when no save dialog may open, then with them, when one
 * click must lead through the dialog to a written file and a log entry.
 */
#include "ui/results/report_export_ui.h"

#include "app/app_state.h"
#include "platform/gui/gui_test_harness.h"
#include "platform/os/dialogs.h"

#include "tests/results/report_export_oracles.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace {

struct ExportRow {
    AppStateRes& state;
    os::Dialogs& dialogs;
    void operator()() const {
        ImGui::Begin("Sonuçlar");
        export_report_ui(state, dialogs);
        ImGui::End();
    }
};

} // namespace

TEST(ReportExportUi, ExportsOnlyWhileResultsAreShown) {
    ScratchFolder folder("report_export_ui");
    AppStateRes state;
    os::ScriptedDialogs dialogs;
    dialogs.file_answers = {folder.path() / "olcum_raporu.xlsx"};
    gui::GuiTestHarness harness;
    const ExportRow row{state, dialogs};
    harness.frame(row);
    ASSERT_TRUE(harness.find_item("Excel###export_xlsx"));
    ASSERT_TRUE(harness.find_item("PDF###export_pdf"));
    ASSERT_TRUE(harness.find_item("CSV###export_csv"));

    // The click finds the disabled button and succeeds; only the missing save request shows that
    // nothing happened.
    ASSERT_TRUE(harness.click("Excel###export_xlsx", row));
    EXPECT_TRUE(dialogs.save_requests.empty()) << "disabled without results";

    state.current_results = MeasurementRun{};
    state.project_path = folder.path() / "kapak 7.vxproj";  // the name proposed comes from the project
    harness.frame(row);
    ASSERT_TRUE(harness.click("Excel###export_xlsx", row));
    ASSERT_EQ(dialogs.save_requests.size(), 1u);
    EXPECT_EQ(dialogs.save_requests[0].suggested_name, "kapak 7_rapor.xlsx");
    EXPECT_EQ(dialogs.save_requests[0].title, "Ölçüm raporunu kaydet");
    // An XLSX file is a ZIP archive, which starts with these bytes. It lands at the dialog's
    // answer, not under the suggested name.
    EXPECT_TRUE(read_file_bytes(folder.path() / "olcum_raporu.xlsx").starts_with("PK\x03\x04"));
    ASSERT_EQ(state.log.size(), 1u);
    EXPECT_EQ(state.log[0].level, LogLevel::Success);
}
