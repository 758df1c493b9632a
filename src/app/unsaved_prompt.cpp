#include "app/unsaved_prompt.h"

#include "app/app_state.h"
#include "app/project_files.h"
#include "app/snapshots.h"
#include "project/utf8.h"

#include <fmt/format.h>

std::string unsaved_prompt_message(const AppStateRes& state) {
    if (state.project_path) {
        const std::string name = state.project_path->filename().string();
        if (!name.empty() && is_valid_utf8(name)) {
            return fmt::format("'{}' üzerinde kaydedilmemiş değişiklikler var.", name);
        }
    }
    return "Proje henüz kaydedilmedi.";
}

std::optional<UnsavedChoice> unsaved_prompt_answer(std::optional<UnsavedChoice> clicked, bool escape_pressed) {
    if (clicked) return clicked;
    if (escape_pressed) return UnsavedChoice::Cancel;
    return std::nullopt;
}

void apply_unsaved_choice(AppStateRes& state, UnsavedChoice choice, os::Dialogs& dialogs) {
    state.show_unsaved_prompt = false;
    switch (choice) {
    case UnsavedChoice::DontSave: state.exit_requested = true; return;
    case UnsavedChoice::Cancel: return;
    case UnsavedChoice::Save: break;
    }
    if (state.project_path) {
        save_project_to_known_path(state);
    } else {
        save_project(state, dialogs);
    }
    if (state.points.empty() && state.groups.empty()) {
        state.exit_requested = true;
        return;
    }
    state.exit_requested = state.saved_project_digest && *state.saved_project_digest == state_project_digest(state);
}
