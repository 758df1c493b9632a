// The model-loading window and the marks a model with missing faces leaves, in the headless GUI
// harness with the program itself as the import worker.
#include "tests/ui/shell_fixture.h"

#include "app/message_log.h"
#include "app/snapshots.h"
#include "codegen/generate_code.h"
#include "loader/load_model.h"
#include "loader/model_load_job.h"
#include "occt_import/test_shapes.h"
#include "tests/loader/stand_in_worker.h"
#include "ui/shell/file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("vx_model_opening_gui_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

void start_opening(AppStateRes& state, const fs::path& model, const fs::path& worker, const ImportLimits& limits) {
    auto opening = std::make_shared<ModelOpening>();
    opening->job = std::make_unique<ModelLoadJob>(model, worker, limits);
    state.model_opening = std::move(opening);
}

// Frames until the window asks whether to wait longer.
void frames_until_the_question(Shell& shell) {
    for (int i = 0; i < 5000 && shell.state.model_opening && !shell.state.model_opening->job->is_at_time_limit(); ++i) {
        shell.frame();
        ::usleep(1000);
    }
    ASSERT_TRUE(shell.state.model_opening) << "the opening ended without asking";
    shell.frame();
}

} // namespace

TEST(ModelOpeningWindow, AtTheTimeLimitAsksAndWaitsOnOrStopsAsTheUserChooses) {
    TempDir dir;
    const fs::path step = dir.path / "part.step";
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, step.string()), "");
    // A worker that takes longer than its limit once it has its job, then imports as the program does.
    const fs::path slow = dir.path / "slow-worker";
    write_stand_in_worker(slow, std::string("sleep 1\nexec '") + VX_PROGRAM_PATH + "' \"$@\"");
    const ImportLimits limits{.time_limit_s = 0.2, .memory_limit_bytes = std::nullopt, .at_time_limit = AtTimeLimit::Ask};

    Shell shell;
    shell.frame();
    start_opening(shell.state, step, slow, limits);
    shell.frame();
    EXPECT_FALSE(shell.harness.find_item("Beklemeye devam et"));  // no question before the limit
    frames_until_the_question(shell);
    ASSERT_TRUE(shell.harness.find_item("Süre sınırı doldu; dosya hâlâ okunuyor olabilir. Beklemeye devam edilsin mi?"));
    ASSERT_TRUE(shell.harness.click("Beklemeye devam et", [&] { shell.draw(); }));
    for (int i = 0; i < 60000 && shell.state.model_opening; ++i) {
        if (shell.state.model_opening->job->is_at_time_limit()) {
            shell.frame();
            ASSERT_TRUE(shell.harness.click("Beklemeye devam et", [&] { shell.draw(); }));
        }
        shell.frame();
        ::usleep(1000);
    }
    ASSERT_FALSE(shell.state.model_opening);
    ASSERT_TRUE(shell.state.mesh.has_value());
    EXPECT_EQ(shell.state.model_name, "part.step");
    const std::size_t triangles = shell.state.mesh->triangles.size();

    // Stopping at the question is the answer "do not wait": refused by the time limit, nothing changes.
    shell.state.saved_project_digest = state_project_digest(shell.state);
    start_opening(shell.state, step, slow, limits);
    frames_until_the_question(shell);
    ASSERT_TRUE(shell.harness.click("İptal", [&] { shell.draw(); }));
    EXPECT_FALSE(shell.state.model_opening);
    EXPECT_EQ(shell.state.log.back().text, "✗ " + import_timed_out_text(0.2));
    ASSERT_TRUE(shell.state.mesh.has_value());
    EXPECT_EQ(shell.state.mesh->triangles.size(), triangles);
}

// A model short of faces keeps a note beside its name, and every pre-generation list repeats the
// warning, also the one of a refused generation.
TEST(ModelOpeningWindow, AModelWithMissingFacesSaysSoBesideItsNameAndBeforeEachGeneration) {
    Shell shell;
    LoadedMesh mesh;
    mesh.triangles = {Triangle{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}}};
    mesh.missing_faces = MissingFaces{.in_file = 10, .loaded = 9};
    shell.state.mesh = mesh;
    shell.state.model_name = "screw.step";
    shell.frame();
    shell.frame();
    EXPECT_TRUE(shell.harness.find_item("⚠ eksik: 9/10 yüzey"));

    EXPECT_FALSE(generate_code(shell.state));  // no machine and no points: refused
    ASSERT_GE(shell.state.generation_messages.size(), 2u);
    EXPECT_EQ(shell.state.generation_messages[0].severity, MessageSeverity::Blocking);
    EXPECT_EQ(shell.state.generation_messages[1].text, missing_faces_warning(MissingFaces{.in_file = 10, .loaded = 9}));

    shell.state.mesh->missing_faces.reset();
    EXPECT_FALSE(generate_code(shell.state));
    EXPECT_EQ(shell.state.generation_messages.size(), 1u);
    shell.frame();
    shell.frame();
    EXPECT_FALSE(shell.harness.find_item("⚠ eksik: 9/10 yüzey"));
}
