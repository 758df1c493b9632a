// The names of undo and redo steps: what changed between two snapshots of the project, in a few
// Turkish words for the hover texts and messages of the "Geri" and "İleri" buttons.
#pragma once
#include <string>

struct AppStateRes;
struct SavedProject;

// From `older` to `newer`: the changed item counts ("+3 nokta, -1 daire, +1 ölçüm"); with equal
// counts the first difference of points ("{} nokta düzenlendi"), branches, parameters, work
// offset, measurement results, feature tolerances, the edited NC code, the operation order, the
// active branch or the model; "değişiklik" only for a step that changed none of them.
[[nodiscard]] std::string undo_step_label(const SavedProject& older, const SavedProject& newer);

// The step's name as undo (or redo) would undo (redo) it now; empty when its stack is empty.
[[nodiscard]] std::string next_history_step_label(const AppStateRes& state, bool is_undo);
// Undoes or redoes one step and logs "Geri alındı: {}" / "Yeniden yapıldı: {}" with its name, as
// every way to undo does (button, shortcut, command palette). False when there was nothing to do.
bool undo_or_redo_with_message(AppStateRes& state, bool is_undo);
