/*
 * Builds the title from the first name source that applies: project file, model name, then a
 * translated placeholder for a plan that has neither.
 */
#include "app/window_title.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "i18n/translate.h"
#include "platform/os/process.h"

#include <fmt/format.h>

std::string window_title_text(const AppStateRes& state) { return window_title_text(state, has_unsaved_changes(state)); }

std::string window_title_text(const AppStateRes& state, bool unsaved) {
    std::string name;
    if (state.project_path) {
        name = state.project_path->filename().string();
        if (!os::is_valid_utf8(name)) name = "?";
    } else if (!state.model_name.empty()) {
        name = state.model_name;
    } else if (!state.points.empty() || !state.groups.empty()) {
        name = tr("Yeni proje");
    }
    // A project path can lack a file name, as "/" does; the title is then bare and the unsaved
    // mark is dropped.
    if (name.empty()) return std::string(program_title);
    return fmt::format("{}{} — {}", unsaved ? "● " : "", name, program_title);
}
