// The program's own saves through a symbolic link: a project, an NC program and a report each
// update the file the link points to and leave the link in place.
#include "app/app_state.h"
#include "app/project_files.h"
#include "platform/os/dialogs.h"
#include "results/report_export.h"
#include "ui/code/code_window_actions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty string,
// which the check for non-empty content then reports.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(SymlinkSave, ProjectProgramAndReportUpdateTheLinkedFileAndKeepTheLink) {
    // The process id keeps test runs that overlap in time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("vx_symlink_save_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "shared");
    struct Case {
        const char* name;
        const char* file_name;
        std::function<void(AppStateRes&, os::Dialogs&)> save;
        const char* starts_with;
    };
    // With no machine chosen the NC program is a Siemens one (.mpf).
    const Case cases[] = {
        {"project", "plan.vxproj", [](AppStateRes& s, os::Dialogs& d) { save_project(s, d); }, "{"},
        {"NC program", "prog.mpf", [](AppStateRes& s, os::Dialogs& d) { save_program_file(s, d); }, "G0 X0"},
        {"report", "rapor.csv", [](AppStateRes& s, os::Dialogs& d) { export_report(s, d, ReportFormat::Csv); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir / "shared" / c.file_name;
        const fs::path link = dir / c.file_name;
        // The temporary stream closes at the end of this statement, so the old content is in the
        // file before the save begins.
        std::ofstream(target) << "old content";
        // The link text is relative and resolves from the link's own folder, dir, to the file in
        // dir/shared. Reading the same text back later shows that the link was not rewritten with
        // another path.
        fs::create_symlink(fs::path("shared") / c.file_name, link);
        AppStateRes state;
        state.shown_code = "G0 X0\n";
        os::ScriptedDialogs dialogs;
        // The dialog answers with the link and not the target, so following it is left to the save
        // code.
        dialogs.file_answers.push_back(link);
        c.save(state, dialogs);
        // This has to stop the test when the log is empty, because back() on an empty container is
        // undefined.
        ASSERT_FALSE(state.log.empty());
        EXPECT_NE(state.log.back().level, LogLevel::Error) << state.log.back().text;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), fs::path("shared") / c.file_name);
        const std::string written = read_text(target);
        EXPECT_NE(written, "old content");
        EXPECT_TRUE(written.starts_with(c.starts_with)) << written.substr(0, 40);
        EXPECT_FALSE(written.empty());
    }
    fs::remove_all(dir);
}
