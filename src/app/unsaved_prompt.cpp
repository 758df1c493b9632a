/*
 * Words the unsaved-changes prompt and carries out its answer. The state holds what raised it:
 * unsaved_prompt_tool names an open tool, and its absence means the program is closing. That field
 * selects the question and later decides whether going on presses the tool again or requests the
 * exit.
 */
#include "app/unsaved_prompt.h"

#include "app/app_state.h"
#include "app/project_files.h"
#include "app/snapshots.h"
#include "project/utf8.h"

#include <fmt/format.h>

#include <utility>

std::string unsaved_prompt_message(const AppStateRes& state) {
    if (state.project_path) {
        const std::string name = state.project_path->filename().string();
        if (!name.empty() && is_valid_utf8(name)) {
            return fmt::format("'{}' üzerinde kaydedilmemiş değişiklikler var.", name);
        }
    }
    return "Proje henüz kaydedilmedi.";
}

std::string unsaved_prompt_question(const AppStateRes& state) {
    if (!state.unsaved_prompt_tool) return "Program kapanmadan önce kaydedilsin mi?";
    if (*state.unsaved_prompt_tool == "open") {
        return "Yeni model açılınca mevcut plan kapanır. Yeni model açılmadan önce kaydedilsin mi?";
    }
    if (*state.unsaved_prompt_tool == "project_open") return "Başka bir proje açılmadan önce kaydedilsin mi?";
    return "Devam etmeden önce kaydedilsin mi?";
}

std::optional<UnsavedChoice> unsaved_prompt_answer(std::optional<UnsavedChoice> clicked, bool escape_pressed) {
    if (clicked) return clicked;
    if (escape_pressed) return UnsavedChoice::Cancel;
    return std::nullopt;
}

void apply_unsaved_choice(AppStateRes& state, UnsavedChoice choice, os::Dialogs& dialogs) {
    state.show_unsaved_prompt = false;
    // Taken out before the switch, so Cancel forgets the tool too and a later prompt for closing
    // does not inherit it.
    const std::optional<std::string> tool = std::exchange(state.unsaved_prompt_tool, std::nullopt);
    // Going on is ending the program, or for an open tool pressing it again past the question.
    const auto go_on = [&] {
        if (tool) {
            state.pending_tool_press = *tool;
            state.unsaved_changes_confirmed = true;
        } else {
            state.exit_requested = true;
        }
    };
    switch (choice) {
    case UnsavedChoice::DontSave: go_on(); return;
    case UnsavedChoice::Cancel: return;
    case UnsavedChoice::Save: break;
    }
    if (state.project_path) {
        save_project_to_known_path(state);
    } else {
        save_project(state, dialogs);
    }
    // The save calls' outcome is read from the state: only a stored digest equal to the current
    // plan's proves that this plan was saved. With no points and no groups there is nothing to
    // lose, so even a cancelled save goes on.
    if ((state.points.empty() && state.groups.empty()) ||
        (state.saved_project_digest && *state.saved_project_digest == state_project_digest(state))) {
        go_on();
    }
}
