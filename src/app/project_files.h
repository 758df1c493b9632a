// Moving a project between the state and a project file: write to a path, save through the save
// dialog, read a file into a record. Failures are Turkish texts; a failed read or write changes
// nothing in the state.
#pragma once
#include "app/result.h"
#include "project/saved_project.h"

#include <filesystem>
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
// The record of a project file; the state is not touched.
[[nodiscard]] Result<SavedProject> read_project_json(const std::filesystem::path& path);
// The file name the save dialog suggests: the model name up to its last "." plus ".vxproj", or
// "olcum.vxproj" without a model name.
[[nodiscard]] std::string suggested_project_file_name(const std::string& model_name);
