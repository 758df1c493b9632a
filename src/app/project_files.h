// Moving a project between the state and a project file: write to a path, save through the save
// dialog, read a file into a record. Failures are Turkish texts; a failed read or write changes
// nothing in the state.
#pragma once
#include "basics/result.h"
#include "project/saved_project.h"

#include <filesystem>
#include <optional>
#include <string>

struct AppStateRes;
namespace os {
struct Dialogs;
}

// Writes the state's project as pretty JSON through the atomic writer. Nothing in the state changes.
[[nodiscard]] Result<void> write_project_json(const std::filesystem::path& path, const AppStateRes& state);
// Asks for a path and saves there; logs the outcome and, on success, stores the path and the
// clean digest. A cancelled dialog does nothing.
void save_project(AppStateRes& state, os::Dialogs& dialogs);
// Saves over the project's own file (no dialog); logs the outcome like the save command.
void save_project_to_known_path(AppStateRes& state);
// The model's path relative to the folder of `project_file`, '/'-separated, when the model lies in
// that folder or below it; nothing otherwise (another folder, another drive, a path going up).
[[nodiscard]] std::optional<std::filesystem::path> model_path_relative_to(const std::filesystem::path& model,
                                                                        const std::filesystem::path& project_file);
// The model file a project opens: the stored relative path beside `project_file` when a file is
// there, else the stored absolute path (also when neither exists); nothing without a model.
[[nodiscard]] std::optional<std::filesystem::path> project_model_location(const SavedProject& project,
                                                                         const std::filesystem::path& project_file);
// The record of a project file; the state is not touched.
[[nodiscard]] Result<SavedProject> read_project_json(const std::filesystem::path& path);
// The name the project's files are proposed under: the project file's name without its extension,
// else the model name up to its last ".", else "olcum" in the interface language.
[[nodiscard]] std::string project_base_name(const AppStateRes& state);
// The file name the save dialog suggests: the model name up to its last "." plus ".vxproj", or
// "olcum.vxproj" (in the interface language) without a model name.
[[nodiscard]] std::string suggested_project_file_name(const std::string& model_name);
