/*
 * Moves a project between the application state and a project file, and works out where its model
 * lies and what its files are called. Saving goes from a snapshot of the state through the two
 * model paths and JSON text to the atomic writer. Both save commands share that route and differ
 * in where the path comes from; they mark the state as saved only after the write succeeded.
 * Reading stops at a parsed record, and looking up the model is a separate step that needs both
 * that record and the project file's path.
 */
#include "app/message_log.h"
#include "app/project_files.h"

#include "app/app_state.h"
#include "app/data_dir.h"
#include "app/snapshots.h"
#include "basics/os_error_text.h"
#include "basics/read_file.h"
#include "plan/derived_data.h"
#include "i18n/translate.h"
#include "loader/import_job.h"
#include "platform/os/dialogs.h"
#include "platform/os/process.h"
#include "project/project_json.h"

#include <fmt/format.h>

std::optional<std::filesystem::path> model_path_relative_to(const std::filesystem::path& model,
                                                          const std::filesystem::path& project_file) {
    std::error_code ec;
    // weakly_canonical also accepts a path whose last parts do not exist yet, so this works for a
    // project that is being saved for the first time. Both sides are resolved the same way,
    // because the comparison below looks only at the path text.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(std::filesystem::absolute(project_file, ec).parent_path(), ec);
    if (ec) return std::nullopt;
    const std::filesystem::path file = std::filesystem::weakly_canonical(std::filesystem::absolute(model, ec), ec);
    if (ec) return std::nullopt;
    const std::filesystem::path relative = file.lexically_relative(folder);
    // A model at /a/b/m.step with a project in /a gives "b/m.step" and is accepted. A model at
    // /a/m.step with a project in /a/b gives "../m.step" and is turned down. The result is empty
    // when the two paths have different roots. The emptiness test must come first, since the last
    // test dereferences begin().
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
    return std::filesystem::path(relative.generic_string());
}

std::optional<std::filesystem::path> project_model_location(const SavedProject& project,
                                                            const std::filesystem::path& project_file) {
    // A path with a control character is never looked up (a NUL would cut it short where the
    // system reads it): the relative one is passed over, the absolute one goes on to be refused.
    const auto is_clean = [](const std::filesystem::path& path) { return !path_control_character(path.native()); };
    // Both relative forms are joined to this folder. The result is as absolute as project_file
    // itself.
    const std::filesystem::path folder = project_file.parent_path();
    if (project.model_path_relative && !project.model_path_relative->is_absolute() &&
        is_clean(*project.model_path_relative)) {
        const std::filesystem::path beside = (folder / *project.model_path_relative).lexically_normal();
        std::error_code ec;
        // The error_code overload does not throw: a lookup that fails counts as no file, and the
        // absolute path gets its turn.
        if (std::filesystem::is_regular_file(beside, ec)) return beside;
    }
    if (!project.model_path) return std::nullopt;
    // A relative path where an absolute one belongs is read against the project's folder, like the
    // relative field, never against wherever the program happens to run.
    if (project.model_path->is_relative() && is_clean(*project.model_path)) {
        return (folder / *project.model_path).lexically_normal();
    }
    // Returned without a check that the file exists, so opening it reports the problem with the
    // path the project names.
    return project.model_path;
}

Result<void> write_project_json(const std::filesystem::path& path, const AppStateRes& state) {
    SavedProject project = capture_snapshot(state);
    if (project.model_path) {
        // The model's place is written whole: a relative path read from a file (one that climbs
        // out of its folder included) never goes back out as relative.
        std::error_code ec;
        if (project.model_path->is_relative()) project.model_path = std::filesystem::absolute(*project.model_path, ec).lexically_normal();
        // Worked out anew from the path being written, so saving the same project into another
        // folder gives a matching relative path, or none when the model lies outside that folder.
        // It must follow the step that makes model_path absolute.
        project.model_path_relative = model_path_relative_to(*project.model_path, path);
    }
    const Result<std::string> text = serialize_project_pretty(project);
    if (!text) return fail(fmt::format("Proje serileştirilemedi: {}", text.error()));
    if (const std::error_code error = write_file_atomic(path, *text)) {
        return fail(fmt::format("Yazılamadı: {}", os_error_text(error)));
    }
    return {};
}

std::string project_base_name(const AppStateRes& state) {
    if (state.project_path) {
        const std::string stem = state.project_path->stem().string();
        // A file name that is not valid UTF-8 is passed over, and the model name is tried next.
        if (!stem.empty() && os::is_valid_utf8(stem)) return stem;
    }
    if (!state.model_name.empty()) {
        const std::size_t dot = state.model_name.rfind('.');
        // A dot at position 0 is part of the name, not the start of an extension: ".step" stays
        // whole, while "part.v2.step" becomes "part.v2".
        const std::string stem = dot == std::string::npos || dot == 0 ? state.model_name : state.model_name.substr(0, dot);
        if (!stem.empty()) return stem;
    }
    return tr("olcum");
}

std::string suggested_project_file_name(const std::string& model_name) {
    if (model_name.empty()) return tr("olcum") + ".vxproj";
    const std::size_t dot = model_name.rfind('.');
    // Only the last extension is replaced: "part.v2.step" suggests "part.v2.vxproj".
    return (dot == std::string::npos ? model_name : model_name.substr(0, dot)) + ".vxproj";
}

void save_project(AppStateRes& state, os::Dialogs& dialogs) {
    const auto path = dialogs.save_file(os::SaveRequest{suggested_project_file_name(state.model_name),
                                                        {{tr("Velmor Andix Projesi"), {"vxproj"}}}, std::nullopt,
                                                        tr("Projeyi kaydet")});
    if (!path) return;
    if (const Result<void> written = write_project_json(*path, state); !written) {
        log_message(state, fmt::format("✗ Proje kaydedilemedi: {}", written.error()), LogLevel::Error);
        return;
    }
    log_message(state, fmt::format("Proje kaydedildi: {}", path->string()), LogLevel::Success);
    // Stored only after the write succeeded, so a failed save leaves the earlier known path in
    // place.
    state.project_path = *path;
    (void)refresh_and_mark_saved(state);
}

void save_project_to_known_path(AppStateRes& state) {
    // A project that was not saved or opened from a file has no path, and the call ends without a
    // message.
    if (!state.project_path) return;
    const std::filesystem::path path = *state.project_path;
    if (const Result<void> written = write_project_json(path, state); !written) {
        log_message(state, fmt::format("✗ Kaydedilemedi: {}", written.error()), LogLevel::Error);
        return;
    }
    log_message(state, fmt::format("Kaydedildi: {}", path.string()), LogLevel::Success);
    (void)refresh_and_mark_saved(state);
}

Result<SavedProject> read_project_json(const std::filesystem::path& path) {
    const Result<std::string> bytes = read_whole_file(path, read_limit::project);
    // Only a read failure gets this prefix; a parse failure is passed on with the parser's own
    // text.
    if (!bytes) return fail(fmt::format("Okunamadı: {}", bytes.error()));
    return parse_project_json(*bytes);
}
