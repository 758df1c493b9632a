/*
 * Writes project files to a temporary folder, reads them back and compares bytes, error texts and
 * the resulting AppStateRes. The lower-level tests call write_project_json and read_project_json
 * directly, while the last one goes through save_project with scripted dialog answers. Failures
 * come back as results with a Turkish prefix, which save_project turns into log entries.
 */
#include "app/project_files.h"

#include "app/app_state.h"
#include "platform/os/dialogs.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path temp_dir() {
    // The process id keeps test programs running side by side apart. Within one process every call
    // gives the same folder, so each test removes it at its end.
    const fs::path dir = fs::temp_directory_path() / ("vx_project_files_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

void write_text(const fs::path& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // anything reads it. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(ProjectFiles, WriteReadWriteGivesTheSameBytes) {
    const fs::path dir = temp_dir();
    AppStateRes state;
    state.model_name = "bracket.step";
    ProbePoint p;
    p.id = 3;
    // 0.1 has no exact float value, so equal bytes after a second write also show that coordinates
    // survive the trip through text.
    p.pos = {1.5f, -2.0f, 0.1f};
    state.points.push_back(p);
    ASSERT_TRUE(write_project_json(dir / "a.vxproj", state));
    const std::string first = read_text(dir / "a.vxproj");
    EXPECT_NE(first.find("\"model_path\": null"), std::string::npos);
    EXPECT_NE(first.find("\"version\": 2"), std::string::npos);

    const auto read = read_project_json(dir / "a.vxproj");
    ASSERT_TRUE(read) << read.error();
    // Only the points and the model name are carried over; whatever else the file stores comes
    // from a fresh state in both writes.
    AppStateRes reopened;
    reopened.points = read->points;
    reopened.model_name = read->model_name;
    ASSERT_TRUE(write_project_json(dir / "b.vxproj", reopened));
    EXPECT_EQ(read_text(dir / "b.vxproj"), first);
    fs::remove_all(dir);
}

TEST(ProjectFiles, ReadFailuresCarryTheirTexts) {
    const fs::path dir = temp_dir();
    write_text(dir / "empty.vxproj", "");
    const auto empty = read_project_json(dir / "empty.vxproj");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), "Proje dosyası bozuk/uyumsuz: EOF while parsing a value at line 1 column 0");

    const auto missing = read_project_json(dir / "none.vxproj");
    ASSERT_FALSE(missing);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(missing.error().rfind("Okunamadı: ", 0), 0u);

    AppStateRes state;
    ASSERT_TRUE(write_project_json(dir / "v.vxproj", state));
    std::string text = read_text(dir / "v.vxproj");
    // 12 is the length of the text being replaced; the rest of the file stays valid, so the
    // version alone causes the refusal.
    text.replace(text.find("\"version\": 2"), 12, "\"version\": 3");
    write_text(dir / "v3.vxproj", text);
    const auto newer = read_project_json(dir / "v3.vxproj");
    ASSERT_FALSE(newer);
    EXPECT_EQ(newer.error(), "Bu proje daha yeni bir Velmor Andix sürümüyle kaydedilmiş (dosya sürümü 3, bu uygulama en çok 2). "
                             "Açmak için uygulamayı güncelleyin.");
    fs::remove_all(dir);
}

TEST(ProjectFiles, SuggestedNamesAndTheSaveDialogFlow) {
    EXPECT_EQ(suggested_project_file_name("bracket.step"), "bracket.vxproj");
    // Only the last extension is dropped, so a.b.igs keeps its inner dot. An empty model name
    // falls back to a fixed name.
    EXPECT_EQ(suggested_project_file_name("a.b.igs"), "a.b.vxproj");
    EXPECT_EQ(suggested_project_file_name("block"), "block.vxproj");
    EXPECT_EQ(suggested_project_file_name(""), "olcum.vxproj");

    const fs::path dir = temp_dir();
    AppStateRes state;
    state.model_name = "bracket.step";
    state.points.push_back(ProbePoint{});
    // With no answer queued the dialog counts as cancelled, yet the request is still recorded, so
    // the suggested name can be checked.
    os::ScriptedDialogs dialogs;
    save_project(state, dialogs);  // cancelled: nothing happens
    EXPECT_TRUE(state.log.empty());
    ASSERT_EQ(dialogs.save_requests.size(), 1u);
    EXPECT_EQ(dialogs.save_requests[0].suggested_name, "bracket.vxproj");

    // The answer has no extension; save_project adds .vxproj before it writes and stores the path.
    dialogs.file_answers.push_back(dir / "plan");
    save_project(state, dialogs);
    ASSERT_EQ(state.log.size(), 1u);
    EXPECT_EQ(state.log[0].level, LogLevel::Success);
    EXPECT_EQ(state.project_path, dir / "plan.vxproj");
    EXPECT_TRUE(state.saved_project_digest.has_value());
    EXPECT_TRUE(fs::exists(dir / "plan.vxproj"));

    // The parent folder does not exist, so the write fails. The state already has a project path,
    // but save_project still asks for a file, and a failed save leaves the earlier path in place.
    dialogs.file_answers.push_back(dir / "missing" / "x.vxproj");
    save_project(state, dialogs);
    EXPECT_EQ(state.log.back().level, LogLevel::Error);
    EXPECT_EQ(state.log.back().text.rfind("✗ Proje kaydedilemedi: Yazılamadı: ", 0), 0u);
    EXPECT_EQ(state.project_path, dir / "plan.vxproj");

    // JSON has no way to write NaN, so serialization fails and no file is left behind.
    state.points[0].pos.x = std::numeric_limits<float>::quiet_NaN();
    const auto refused = write_project_json(dir / "nan.vxproj", state);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().rfind("Proje serileştirilemedi: ", 0), 0u);
    EXPECT_FALSE(fs::exists(dir / "nan.vxproj"));
    fs::remove_all(dir);
}
