/*
 * Runs the commands that open models and projects and save projects against real files in a
 * temporary folder, with the answers to their dialogs queued beforehand. An STL model is loaded by
 * the time the command returns, while a STEP model goes to a worker process and arrives through
 * polling, so those tests wait for the opening to end. Opening over unsaved work raises a prompt
 * instead of a file dialog; tests that are not about the prompt therefore store the digest of the
 * current plan as the saved one first. Failed and cancelled openings are checked against the mesh,
 * points and load count from before.
 */
#include "ui/shell/file_commands.h"

#include "app/app_state.h"
#include "app/data_dir.h"
#include "app/project_files.h"
#include "app/snapshots.h"
#include "app/unsaved_prompt.h"
#include "loader/import_worker.h"
#include "occt_import/test_shapes.h"
#include "platform/os/dialogs.h"
#include "project/project_json.h"
#include "render_mesh/mesh_handles.h"
#include "tests/ui/shell_fixture.h"
#include "ui/shell/file_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// An ASCII STL box of 100 × 40 × 10 mm (12 triangles).
std::string box_stl() {
    const float x = 100, y = 40, z = 10;
    // Corners 0 to 3 are the bottom at z = 0, and 4 to 7 lie above them in the same order at z =
    // 10.
    const float v[8][3] = {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}};
    // Two triangles a side, wound counter-clockwise seen from outside. For {0, 2, 1} the edges
    // (100, 40, 0) and (100, 0, 0) give a cross product of z = -4000, which points down and out of
    // the bottom.
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::string text = "solid box\n";
    for (const auto& t : f) {
        // The normals are written as zero, so only the winding of the corners tells which way a
        // triangle faces.
        text += "facet normal 0 0 0\nouter loop\n";
        for (int i : t) text += "vertex " + std::to_string(v[i][0]) + " " + std::to_string(v[i][1]) + " " + std::to_string(v[i][2]) + "\n";
        text += "endloop\nendfacet\n";
    }
    return text + "endsolid box\n";
}

// The comma expression makes the call while the globals are initialised, before a test runs; the
// constant itself only gives the call a place to stand. The setting is shared by the whole
// process, so a test that changes it has to put it back.
const bool worker_is_the_program = (set_import_worker_binary(VX_PROGRAM_PATH), true);

// Frames until the opening under way has finished.
void wait_for_opening(AppStateRes& state, MeshHandles& handles) {
    // The polling is what takes over the finished job and ends the opening, so waiting without it
    // would never finish. The count bounds the wait: 120000 rounds of at least 1 ms are two
    // minutes or more.
    for (int i = 0; i < 120000 && state.model_opening; ++i) {
        poll_model_opening(state, handles);
        if (state.model_opening) ::usleep(1000);
    }
    // A failed ASSERT here leaves only this helper, and the calling test goes on with its own
    // checks.
    ASSERT_FALSE(state.model_opening) << "the opening never ended";
}

// One working folder, state and set of dialogs for each test. The process id in the folder's name
// keeps test programs running at the same time apart.
struct Fixture {
    fs::path dir = fs::temp_directory_path() / ("vx_file_commands_" + std::to_string(::getpid()));
    AppStateRes state;
    MeshHandles handles;
    os::ScriptedDialogs dialogs;
    Fixture() {
        // Clears what an earlier run with the same process id may have left, so that the folder
        // starts with box.stl alone.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "box.stl") << box_stl();
    }
    ~Fixture() { fs::remove_all(dir); }
    // Opens `model` and plans one point at (10, 20, 10) on it.
    ProbePoint plan_one_point(const fs::path& model, std::uint64_t id) {
        // The model has to be one that loads within the command, such as an STL: opening clears
        // the plan, so the point can only be added once that is done.
        dialogs.file_answers.push_back(model);
        open_model_command(state, handles, dialogs);
        ProbePoint p;
        p.id = id;
        p.pos = {10, 20, 10};
        state.points.push_back(p);
        // Keeps the next id above the one just used; with id 4 it becomes 5, which the save and
        // open test expects back from the file.
        state.next_id = id + 1;
        return p;
    }
};

} // namespace

TEST(FileCommands, OpeningAModelClearsThePlanFramesTheCameraAndLogs) {
    Fixture f;
    f.state.points.resize(12);
    f.state.widths.resize(1);
    // Taken after the resizing, because the digest must match the plan as it stands when the
    // command compares them.
    f.state.saved_project_digest = state_project_digest(f.state);  // saved: no question
    f.state.camera_pan = {1, 2, 3};
    f.dialogs.file_answers.push_back(f.dir / "box.stl");
    open_model_command(f.state, f.handles, f.dialogs);
    ASSERT_TRUE(f.state.mesh.has_value());
    EXPECT_TRUE(f.state.points.empty());
    EXPECT_TRUE(f.state.widths.empty());
    EXPECT_FLOAT_EQ(f.state.camera_distance, 180.0f);
    EXPECT_FLOAT_EQ(f.state.camera_yaw, -45.0f);
    EXPECT_FLOAT_EQ(f.state.camera_pitch, 22.0f);
    EXPECT_EQ(f.state.camera_pan, (Vec3{0, 0, 0}));  // the pivot back on the new model
    EXPECT_EQ(f.state.model_name, "box.stl");
    EXPECT_TRUE(f.state.model_digest.has_value());
    EXPECT_EQ(f.handles.mesh_key_mode, 255);
    // A successful opening logs a warning first and the summary second; the 12 triangles are those
    // written by box_stl.
    ASSERT_EQ(f.state.log.size(), 2u);
    EXPECT_EQ(f.state.log[0].level, LogLevel::Warning);
    EXPECT_EQ(f.state.log[1].text, "box.stl — 12 üçgen.");
    EXPECT_EQ(f.dialogs.filters_seen.at(0).at(0).name, "CAD");

    const auto before = f.state.model_load_count;
    f.dialogs.file_answers.push_back(f.dir / "missing.stl");
    // A point is there to be lost, and the plan counts as saved, so the command gets as far as the
    // failing load instead of stopping at the prompt.
    f.state.points.resize(1);
    f.state.saved_project_digest = state_project_digest(f.state);
    open_model_command(f.state, f.handles, f.dialogs);
    EXPECT_EQ(f.state.points.size(), 1u);  // a failed load changes nothing
    EXPECT_EQ(f.state.model_load_count, before);
    EXPECT_EQ(f.state.log.back().level, LogLevel::Error);
    // rfind with position 0 can match only at the start, so this checks how the text begins.
    EXPECT_EQ(f.state.log.back().text.rfind("✗ ", 0), 0u);

    const auto log_size = f.state.log.size();
    // No answer is queued any more, which the scripted dialog reports as a cancelled choice.
    open_model_command(f.state, f.handles, f.dialogs);  // cancelled
    EXPECT_EQ(f.state.log.size(), log_size);
}

TEST(FileCommands, SaveThenOpenRestoresThePlanAndTheModel) {
    Fixture f;
    f.plan_one_point(f.dir / "box.stl", 4);
    // The answer carries no extension; the save adds .vxproj, as the path checked below shows.
    f.dialogs.file_answers.push_back(f.dir / "plan");
    save_command(f.state, f.dialogs);
    ASSERT_EQ(f.state.project_path, f.dir / "plan.vxproj");

    // A fresh state, so the points, the next id and the mesh compared below can only come from the
    // file.
    AppStateRes reopened;
    MeshHandles handles;
    f.dialogs.file_answers.push_back(f.dir / "plan.vxproj");
    open_project_command(reopened, handles, f.dialogs);
    ASSERT_TRUE(reopened.mesh.has_value());
    EXPECT_EQ(reopened.points, f.state.points);
    EXPECT_EQ(reopened.next_id, 5u);
    EXPECT_EQ(reopened.project_path, f.dir / "plan.vxproj");
    EXPECT_EQ(reopened.log.back().text, "Proje açıldı — 1 nokta");
    EXPECT_TRUE(reopened.saved_project_digest.has_value());

    // The model changes after saving: one warning, and the new digest is kept.
    std::ofstream(f.dir / "box.stl", std::ios::app) << "\n";
    // The appended line break leaves the shape as it was and changes only the bytes, which is
    // enough for the digest to differ.
    AppStateRes changed;
    f.dialogs.file_answers.push_back(f.dir / "plan.vxproj");
    open_project_command(changed, handles, f.dialogs);
    // Counts over the whole log rather than looking at the last entry, so a warning given twice
    // would fail too.
    const auto warnings = std::count_if(changed.log.begin(), changed.log.end(),
                                        [](const LogEntry& e) { return e.text.find("DEĞİŞMİŞ") != std::string::npos; });
    EXPECT_EQ(warnings, 1);

    // Model gone: the project opens without it, and no old mesh stays under its name.
    fs::remove(f.dir / "box.stl");
    // This state still holds the mesh from the opening before, so the check below shows that it is
    // dropped and not merely never loaded.
    f.dialogs.file_answers.push_back(f.dir / "plan.vxproj");
    open_project_command(changed, handles, f.dialogs);
    EXPECT_FALSE(changed.mesh.has_value());
    EXPECT_EQ(changed.log.back().text, "Proje açıldı — 1 nokta (model yok)");
}

TEST(FileCommands, ProjectThatCannotBeReadChangesNothing) {
    Fixture f;
    // The file is valid JSON but its version is above what the program reads, so it is refused for
    // its version, as the logged text says.
    std::ofstream(f.dir / "new.vxproj") << R"({"version": 3})";
    f.state.points.resize(2);
    f.state.saved_project_digest = state_project_digest(f.state);
    f.dialogs.file_answers.push_back(f.dir / "new.vxproj");
    open_project_command(f.state, f.handles, f.dialogs);
    EXPECT_EQ(f.state.points.size(), 2u);
    EXPECT_EQ(f.state.log.back().text.rfind("✗ Proje açılamadı: Bu proje daha yeni", 0), 0u);
}

TEST(FileCommands, OpeningOverUnsavedChangesAsksWithTheExitPromptFirst) {
    Fixture f;
    f.state.points.resize(3);  // never saved
    f.dialogs.file_answers.push_back(f.dir / "box.stl");
    open_model_command(f.state, f.handles, f.dialogs);
    EXPECT_TRUE(f.state.show_unsaved_prompt);
    EXPECT_EQ(f.state.unsaved_prompt_tool, "open");
    EXPECT_EQ(f.dialogs.file_answers.size(), 1u);  // asked before the file dialog
    EXPECT_EQ(f.state.points.size(), 3u);

    // Cancel: nothing happens, the program does not end.
    apply_unsaved_choice(f.state, UnsavedChoice::Cancel, f.dialogs);
    // The same prompt also serves leaving the program, so a choice made for a tool must not be
    // taken as a wish to exit.
    EXPECT_FALSE(f.state.exit_requested);
    EXPECT_FALSE(f.state.pending_tool_press.has_value());

    // "Kaydetme": the tool is pressed again and opens without asking once more.
    open_project_command(f.state, f.handles, f.dialogs);
    // The prompt remembers one tool, and the latest request replaces the one before. The queued
    // box.stl is still unused, since neither command has reached its file dialog.
    EXPECT_EQ(f.state.unsaved_prompt_tool, "project_open");
    open_model_command(f.state, f.handles, f.dialogs);  // the prompt is up: a second tool asks again
    EXPECT_EQ(f.state.unsaved_prompt_tool, "open");
    // The choice opens nothing itself: it notes the tool to press again and that the unsaved
    // changes may go. The direct call below does what the pressed tool would.
    apply_unsaved_choice(f.state, UnsavedChoice::DontSave, f.dialogs);
    EXPECT_FALSE(f.state.exit_requested);
    EXPECT_EQ(f.state.pending_tool_press, "open");
    open_model_command(f.state, f.handles, f.dialogs);
    EXPECT_TRUE(f.state.mesh.has_value());
    EXPECT_TRUE(f.state.points.empty());
    // The permission is used up by this opening, so later unsaved changes are asked about again.
    EXPECT_FALSE(f.state.unsaved_changes_confirmed);
}

TEST(FileCommands, CadModelsLoadInTheWorkerAndItsFailuresChangeNothing) {
    Fixture f;
    // The writer returns an error text, and an empty one means that the file was written.
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, (f.dir / "part.step").string()), "");
    f.dialogs.file_answers.push_back(f.dir / "part.step");
    open_model_command(f.state, f.handles, f.dialogs);
    ASSERT_TRUE(f.state.model_opening);  // under way: the frames go on
    EXPECT_FALSE(f.state.mesh.has_value());
    wait_for_opening(f.state, f.handles);
    ASSERT_TRUE(f.state.mesh.has_value());
    EXPECT_EQ(f.state.model_name, "part.step");
    const std::size_t triangles = f.state.mesh->triangles.size();

    // A file that crashes OpenCASCADE: refused with a text, the model and the plan stay.
    std::ifstream in(f.dir / "part.step");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The text is edited so that one edge refers to itself. With "#50 =
    // ORIENTED_EDGE('',*,*,#51,.T.);" the id found backwards from the name is #50, the last
    // reference before the semicolon is #51, and replacing it gives "#50 =
    // ORIENTED_EDGE('',*,*,#50,.T.);".
    const std::size_t edge = text.find("ORIENTED_EDGE");
    ASSERT_NE(edge, std::string::npos);
    const std::size_t id_start = text.rfind('#', edge);
    const std::string id = text.substr(id_start, text.find_first_of(" =", id_start) - id_start);
    const std::size_t last_ref = text.rfind('#', text.find(';', edge));
    text.replace(last_ref, text.find_first_of(",)", last_ref) - last_ref, id);
    std::ofstream(f.dir / "loop.step") << text;
    f.state.points.resize(2);
    // Without this the two new points would raise the prompt, and the damaged file would never be
    // opened.
    f.state.saved_project_digest = state_project_digest(f.state);
    f.dialogs.file_answers.push_back(f.dir / "loop.step");
    open_model_command(f.state, f.handles, f.dialogs);
    wait_for_opening(f.state, f.handles);
    EXPECT_EQ(f.state.log.back().level, LogLevel::Error);
    EXPECT_EQ(f.state.log.back().text.rfind("✗ ", 0), 0u);
    ASSERT_TRUE(f.state.mesh.has_value());
    EXPECT_EQ(f.state.mesh->triangles.size(), triangles);
    EXPECT_EQ(f.state.points.size(), 2u);

    // Cancelled while the worker hangs: for a model and for a project's model.
    const fs::path hanging = f.dir / "hanging-worker";
    // The exec replaces the shell by the sleep, so there is one process to end when the opening is
    // cancelled and no child of it stays behind.
    std::ofstream(hanging) << "#!/bin/sh\nexec sleep 600\n";
    ::chmod(hanging.c_str(), 0755);
    // Has to be set before the command, which starts the worker with the program set at that time.
    set_import_worker_binary(hanging);
    f.dialogs.file_answers.push_back(f.dir / "part.step");
    open_model_command(f.state, f.handles, f.dialogs);
    ASSERT_TRUE(f.state.model_opening);
    cancel_model_opening(f.state, f.handles);
    EXPECT_FALSE(f.state.model_opening);
    EXPECT_EQ(f.state.log.back().text, "✗ " + import_cancelled_text());
    EXPECT_EQ(f.state.points.size(), 2u);

    SavedProject project;
    project.model_path = f.dir / "part.step";
    // Five points against the two in the state, so a plan taken over before its model had loaded
    // would show in the count.
    project.points.resize(5);
    // The write returns something that is true on failure, hence ASSERT_FALSE.
    ASSERT_FALSE(write_file_atomic(f.dir / "other.vxproj", *serialize_project_pretty(project)));
    f.dialogs.file_answers.push_back(f.dir / "other.vxproj");
    open_project_command(f.state, f.handles, f.dialogs);
    ASSERT_TRUE(f.state.model_opening);
    cancel_model_opening(f.state, f.handles);
    // A cancelled project opening is logged as a warning and leaves the former plan, mesh and
    // project path alone; the path is still unset because this state has never saved or opened a
    // project.
    EXPECT_EQ(f.state.log.back().level, LogLevel::Warning);
    EXPECT_EQ(f.state.points.size(), 2u);
    EXPECT_EQ(f.state.mesh->triangles.size(), triangles);
    EXPECT_FALSE(f.state.project_path.has_value());
    // Puts the real worker back for the tests that follow in this process; with the sleeping one
    // their STEP files would never load.
    set_import_worker_binary(VX_PROGRAM_PATH);
}

namespace {

// Puts a model opening under way with the job's limits, as the open command would.
void start_opening(AppStateRes& state, const fs::path& model, const fs::path& worker, const ImportLimits& limits) {
    // Goes round the dialog and the unsaved prompt and hands the job its own limits. Nothing is
    // loaded here yet: the polling in wait_for_opening brings the job to its end.
    auto opening = std::make_shared<ModelOpening>();
    opening->job = std::make_unique<ModelLoadJob>(model, worker, limits);
    state.model_opening = std::move(opening);
}

} // namespace

TEST(FileCommands, AWorkerOverItsMemoryLimitIsRefusedAndTheModelAndPlanStay) {
    // Where the limit is not applied the sphere would not be refused for its memory, so the test
    // has nothing to check.
    if (!import_memory_limit_is_applied()) GTEST_SKIP() << "the sanitizer bounds the worker's memory";
    Fixture f;
    f.dialogs.file_answers.push_back(f.dir / "box.stl");
    open_model_command(f.state, f.handles, f.dialogs);
    ASSERT_TRUE(f.state.mesh.has_value());
    f.state.points.resize(3);
    f.state.saved_project_digest = state_project_digest(f.state);
    // Kept to show that the refused opening does not count as a load, which the unchanged mesh
    // alone would not prove.
    const auto load_count = f.state.model_load_count;
    ASSERT_EQ(occt_write_test_shape(TestShape::LargeSphere, TestShapeFormat::Step, (f.dir / "sphere.step").string()), "");

    // Enough to start the program and import a small part (some 40 MiB), far from what meshing a
    // sphere of 5 m to 0.05 mm takes.
    constexpr std::uint64_t limit = std::uint64_t{128} << 20;
    // The limit is 128 × 2^20 = 134217728 bytes. No time limit is set, so a slow import cannot be
    // refused for another reason than its memory.
    start_opening(f.state, f.dir / "sphere.step", VX_PROGRAM_PATH,
                  ImportLimits{.time_limit_s = std::nullopt, .memory_limit_bytes = limit, .at_time_limit = AtTimeLimit::Refuse});
    wait_for_opening(f.state, f.handles);
    EXPECT_EQ(f.state.log.back().level, LogLevel::Error);
    EXPECT_EQ(f.state.log.back().text, "✗ " + import_out_of_memory_text(limit));
    ASSERT_TRUE(f.state.mesh.has_value());
    // Still the 12 triangles of the box, so nothing of the sphere has reached the state.
    EXPECT_EQ(f.state.mesh->triangles.size(), 12u);
    EXPECT_EQ(f.state.model_name, "box.stl");
    EXPECT_EQ(f.state.points.size(), 3u);
    EXPECT_EQ(f.state.model_load_count, load_count);

    // A small part fits under the same limit: the limit refuses what exceeds it, not every file.
    ASSERT_EQ(occt_write_test_shape(TestShape::Torus, TestShapeFormat::Step, (f.dir / "torus.step").string()), "");
    start_opening(f.state, f.dir / "torus.step", VX_PROGRAM_PATH,
                  ImportLimits{.time_limit_s = std::nullopt, .memory_limit_bytes = limit, .at_time_limit = AtTimeLimit::Refuse});
    wait_for_opening(f.state, f.handles);
    ASSERT_TRUE(f.state.mesh.has_value());
    EXPECT_EQ(f.state.model_name, "torus.step") << f.state.log.back().text;
}

TEST(FileCommands, AProjectMovedWithItsModelOpensWithTheModel) {
    Fixture f;
    const fs::path old_folder = f.dir / "job";
    fs::create_directories(old_folder / "cad");
    fs::rename(f.dir / "box.stl", old_folder / "cad" / "box.stl");
    f.plan_one_point(old_folder / "cad" / "box.stl", 1);
    // The project is saved one level above the model's folder, so the relative path has a folder
    // in it: cad/box.stl.
    f.dialogs.file_answers.push_back(old_folder / "plan.vxproj");
    save_command(f.state, f.dialogs);
    const Result<SavedProject> saved = read_project_json(old_folder / "plan.vxproj");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->model_path_relative, fs::path("cad/box.stl"));
    EXPECT_EQ(saved->model_path, old_folder / "cad" / "box.stl");  // kept as the fallback

    // The whole folder goes elsewhere: the project finds the model beside itself.
    const fs::path new_folder = f.dir / "copied";
    // After the renaming the stored absolute path leads nowhere, so only the relative one can
    // still find the model.
    fs::rename(old_folder, new_folder);
    // The press goes through the toolbar in a frame, as a user's would, and one frame is enough
    // because the model is an STL.
    Shell shell;
    shell.dialogs.file_answers.push_back(new_folder / "plan.vxproj");
    shell.state.pending_tool_press = "project_open";
    shell.frame();
    ASSERT_TRUE(shell.state.mesh.has_value());
    EXPECT_EQ(shell.state.model_path, new_folder / "cad" / "box.stl");
    EXPECT_EQ(shell.state.points, f.state.points);
    // A model found by its relative path leaves the project unchanged, unlike one located by hand,
    // which has to be saved.
    EXPECT_FALSE(has_unsaved_changes(shell.state));
}

TEST(FileCommands, ModelPathsAreStoredRelativeOnlyInOrBelowTheProjectFolder) {
    struct Case {
        const char* model;
        const char* project;
        std::optional<fs::path> relative;
    };
    // The folders are compared name by name and not as text: /w/jobs begins with the letters of
    // /w/job but is another folder. A way through ".." is resolved first, so /w/job/../job/box.stl
    // gives box.stl.
    const Case cases[] = {
        {"/w/job/box.stl", "/w/job/plan.vxproj", fs::path("box.stl")},
        {"/w/job/cad/a b/box.step", "/w/job/plan.vxproj", fs::path("cad/a b/box.step")},
        {"/w/job/../job/box.stl", "/w/job/plan.vxproj", fs::path("box.stl")},
        {"/w/other/box.stl", "/w/job/plan.vxproj", std::nullopt},
        {"/w/box.stl", "/w/job/plan.vxproj", std::nullopt},
        {"/w/jobs/box.stl", "/w/job/plan.vxproj", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(model_path_relative_to(c.model, c.project), c.relative);
    }
    // An older file (no relative path) opens its absolute path, as before.
    SavedProject old;
    old.model_path = "/w/job/box.stl";
    // The project lies in an unrelated folder, so the result can only be the stored absolute path
    // and not one built from the project's place.
    EXPECT_EQ(project_model_location(old, "/elsewhere/plan.vxproj"), fs::path("/w/job/box.stl"));
}

TEST(FileCommands, AMissingModelSaysWhereItWasLookedForAndCanBeLocatedWithThePlanKept) {
    Fixture f;
    const ProbePoint p = f.plan_one_point(f.dir / "box.stl", 1);
    fs::create_directories(f.dir / "plans");
    // The model lies in the folder above the project, so no relative path is stored, and moving
    // the model away breaks the only path there is.
    f.dialogs.file_answers.push_back(f.dir / "plans" / "plan.vxproj");  // the model lies outside its folder
    save_command(f.state, f.dialogs);
    fs::create_directories(f.dir / "moved");
    fs::rename(f.dir / "box.stl", f.dir / "moved" / "box.stl");
    std::ofstream(f.dir / "moved" / "other.stl") << box_stl() << "\n";  // same shape, other bytes

    struct Case {
        const char* name;
        std::vector<bool> answers;  // locate it?  attach a different file?
        const char* chosen;
        bool attached;
    };
    // The first answer decides whether to look for the model and the second whether to attach a
    // file with other bytes. The same file needs no second answer, although it lies in a new
    // folder.
    const Case cases[] = {
        {"declined", {false}, nullptr, false},
        {"same file", {true}, "box.stl", true},
        {"other file refused", {true, false}, "other.stl", false},
        {"other file accepted", {true, true}, "other.stl", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell;
        shell.dialogs.file_answers.push_back(f.dir / "plans" / "plan.vxproj");
        // Queued after the project because the dialogs take their answers in order. When locating
        // is declined no second file is asked for, so none may be left over.
        if (c.chosen) shell.dialogs.file_answers.push_back(f.dir / "moved" / c.chosen);
        shell.dialogs.yes_no_answers.assign(c.answers.begin(), c.answers.end());
        shell.state.pending_tool_press = "project_open";
        shell.frame();
        // Empty queues show that each expected question was asked; an unused answer would mean
        // that a step was passed over.
        EXPECT_TRUE(shell.dialogs.file_answers.empty());
        EXPECT_TRUE(shell.dialogs.yes_no_answers.empty());
        ASSERT_EQ(shell.state.points.size(), 1u);  // the plan stays whatever the answer
        EXPECT_EQ(shell.state.points[0].id, p.id);
        EXPECT_EQ(shell.state.points[0].pos, p.pos);
        // Searches the whole log, because the text naming the old place is followed by other
        // entries in some of the cases.
        const bool said_where = std::any_of(shell.state.log.begin(), shell.state.log.end(), [&](const LogEntry& e) {
            return e.text.find("Model bulunamadı: " + (f.dir / "box.stl").string()) != std::string::npos;
        });
        EXPECT_TRUE(said_where);
        EXPECT_EQ(shell.state.mesh.has_value(), c.attached);
        // The model path follows the chosen file, so the next save stores the new place instead of
        // the one that failed.
        if (c.attached) EXPECT_EQ(shell.state.model_path, f.dir / "moved" / c.chosen);
        if (c.attached) EXPECT_TRUE(has_unsaved_changes(shell.state));  // the new place is to be saved
    }
}
