// Project files made elsewhere with hostile model paths, opened through the program's own open
// command with the program as import worker: nothing outside the worker's own temporary folder is
// created, changed or deleted, and each path gets a clear refusal, a clean "model not found" or,
// read as given, its model.
#include "app/app_state.h"
#include "app/message_log.h"
#include "app/project_files.h"
#include "loader/import_job.h"
#include "loader/import_worker.h"
#include "occt_import/test_shapes.h"
#include "platform/os/dialogs.h"
#include "render_mesh/mesh_handles.h"
#include "ui/shell/file_commands.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Every entry under `folder`, byte for byte: kind, permissions, link target or content.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // Keyed by relative path in a sorted map, so two snapshots compare equal whatever order the
    // folder is walked in.
    std::map<std::string, std::string> seen;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        // symlink_status looks at the link itself. Following it would record null.step as a device
        // and link.step as a regular file, and a changed link could go unnoticed.
        const fs::file_status status = e.symlink_status();
        std::string what = std::to_string(static_cast<int>(status.type())) + " " +
                           std::to_string(static_cast<unsigned>(status.permissions())) + " ";
        if (fs::is_symlink(status)) {
            what += fs::read_symlink(e.path()).native();
        } else if (fs::is_regular_file(status)) {
            what += read_text(e.path());
        }
        seen[fs::relative(e.path(), folder).native()] = what;
    }
    return seen;
}

// Polls until model_opening is cleared, for up to 60000 rounds with a 1 ms sleep, so about a
// minute or more before giving up. It returns void because ASSERT_ macros need that; a failure
// there leaves just this helper.
void wait_for_opening(AppStateRes& state, MeshHandles& handles) {
    for (int i = 0; i < 60000 && state.model_opening; ++i) {
        poll_model_opening(state, handles);
        if (state.model_opening) ::usleep(1000);
    }
    ASSERT_FALSE(state.model_opening) << "the opening never ended";
}

bool logged_containing(const AppStateRes& state, const std::string& text) {
    for (const LogEntry& e : state.log) {
        if (e.text.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(HostileProject, OpeningTouchesNothingOutsideTheWorkersOwnFolder) {
    const fs::path root = fs::temp_directory_path() / ("vx_hostile_project_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path watched = root / "watched";
    // Two levels below root, so that "../../watched/part.step" from a project file here leads to
    // root/watched/part.step.
    const fs::path projects = root / "projects" / "deep";
    const fs::path private_temp = root / "tmp";
    for (const fs::path& p : {watched / "sub", projects, private_temp}) fs::create_directories(p);
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, (watched / "part.step").string()), "");
    write_text(watched / "victim.txt", "precious");
    ::chmod((watched / "victim.txt").c_str(), 0444);
    write_text(watched / "sub" / "notes.step", "not a STEP file");
    fs::create_directory(watched / "folder.step");
    fs::create_symlink(watched / "victim.txt", watched / "link.step");
    fs::create_symlink("/dev/null", watched / "null.step");
    // Taken once the folder is complete, because permissions (0444 on victim.txt) and link targets
    // count as much as content.
    const std::map<std::string, std::string> before = snapshot(watched);

    // The jobs' folders go to a temporary folder of this test's own, so that it can be checked too.
    const char* old_tmpdir = std::getenv("TMPDIR");
    // Copied now, since the setenv below may invalidate what getenv returned.
    const std::string kept_tmpdir = old_tmpdir != nullptr ? old_tmpdir : "";
    ::setenv("TMPDIR", private_temp.c_str(), 1);
    set_import_worker_binary(VX_PROGRAM_PATH);

    const std::string part = (watched / "part.step").native();
    const std::string victim = (watched / "victim.txt").native();
    // Built with a count, because a "\0" literal would be read as an empty C string; as a
    // std::string it survives the joins below.
    const std::string nul(1, '\0');
    std::string climb_to_root;
    // The parent of / is / itself, so surplus "../" steps change nothing: the climb ends at the
    // root, and part.substr(1) goes down from there without its leading slash.
    for (int i = 0; i < 200; ++i) climb_to_root += "../";
    struct Case {
        const char* name;
        std::optional<std::string> model_path;
        std::optional<std::string> relative;
        std::string expected_in_log;  // a refusal's or a warning's text
        bool loads = false;
    };
    // Control characters in the absolute field are refused with a text made from their code, while
    // a NUL in the relative field alone opens the project without a model. The 5000 and 300
    // character names exceed the usual Linux limits of 4096 bytes for a path and 255 for a name,
    // and end as "not found". In the literals "[" and "." are no hex digits, so the escapes \x1b
    // and \x7f end before them.
    const Case cases[] = {
        {"NUL, absolute", part + nul + victim, std::nullopt, path_control_character_text(0)},
        {"NUL, relative", std::nullopt, "../../watched/part.step" + nul + victim, "(model yok)"},
        {"NUL in both", part + nul + victim, "part.step" + nul + "../../watched/victim.txt", path_control_character_text(0)},
        {"line feed", part + "\n" + victim, std::nullopt, path_control_character_text(0x0A)},
        {"carriage return", part + "\r", std::nullopt, path_control_character_text(0x0D)},
        {"tab", (watched / "a\tb.step").native(), std::nullopt, path_control_character_text(0x09)},
        {"escape", (watched / "\x1b[2Jpart.step").native(), std::nullopt, path_control_character_text(0x1B)},
        {"delete", (watched / "part\x7f.step").native(), std::nullopt, path_control_character_text(0x7F)},
        {"relative with ..", std::nullopt, "../../watched/part.step", "Proje açıldı", true},
        {"relative in the absolute field", "../../watched/part.step", std::nullopt, "Proje açıldı", true},
        {"climbing far", std::nullopt, climb_to_root + part.substr(1), "Proje açıldı", true},
        {"very long path", (watched / std::string(5000, 'a')).native() + ".step", std::nullopt, "⚠ Model bulunamadı"},
        {"very long name", (watched / (std::string(300, 'b') + ".step")).native(), std::nullopt, "⚠ Model bulunamadı"},
        {"not a STEP file", (watched / "sub" / "notes.step").native(), std::nullopt, "⚠ Model yüklenemedi"},
        {"a folder", (watched / "folder.step").native(), std::nullopt, "Normal bir dosya değil"},
        {"a link to another file", (watched / "link.step").native(), std::nullopt, "⚠ Model yüklenemedi"},
        {"a device", (watched / "null.step").native(), std::nullopt, "Normal bir dosya değil"},
    };
    // Written by the program's own writer, so that the cases differ from an ordinary project in
    // their path fields alone.
    AppStateRes template_state;
    template_state.model_name = "part.step";
    ASSERT_TRUE(write_project_json(projects / "template.vxproj", template_state));
    const nlohmann::json base = nlohmann::json::parse(read_text(projects / "template.vxproj"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json project = base;
        project["model_path"] = c.model_path ? nlohmann::json(*c.model_path) : nlohmann::json(nullptr);
        if (c.relative) project["model_path_relative"] = *c.relative;
        const fs::path file = projects / "hostile.vxproj";
        write_text(file, project.dump());
        // A new state per case keeps the log and mesh of one case from passing for those of the
        // next.
        AppStateRes state;
        MeshHandles handles;
        os::ScriptedDialogs dialogs;
        dialogs.file_answers.push_back(file);
        open_project_command(state, handles, dialogs);
        wait_for_opening(state, handles);
        ASSERT_FALSE(state.log.empty());
        EXPECT_TRUE(logged_containing(state, c.expected_in_log)) << state.log.back().text;
        EXPECT_EQ(state.mesh.has_value(), c.loads);
        // Compared in each round, so that a change is reported under the name of the case that
        // made it.
        EXPECT_EQ(snapshot(watched), before) << "the watched folder changed";
        if (!c.loads) continue;
        // Read as given, but written back whole: the saved project names the model absolutely,
        // and its relative field never climbs out of the project's folder.
        dialogs.file_answers.push_back(projects / "resaved.vxproj");
        save_as_command(state, dialogs);
        const nlohmann::json saved = nlohmann::json::parse(read_text(projects / "resaved.vxproj"));
        EXPECT_EQ(saved["model_path"], part);
        // A missing relative field and a null one are both accepted, as the model lies outside the
        // project's folder.
        EXPECT_FALSE(saved.contains("model_path_relative") && !saved["model_path_relative"].is_null());
    }
    EXPECT_TRUE(fs::is_empty(private_temp)) << "a job left its folder behind";
    EXPECT_EQ(snapshot(watched), before);

    // kept_tmpdir is empty both for an unset and for an empty TMPDIR; the null test on the old
    // pointer tells the two apart.
    if (old_tmpdir != nullptr) {
        ::setenv("TMPDIR", kept_tmpdir.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    // remove_all deletes links without following them, so /dev/null is left alone.
    fs::remove_all(root);
}
