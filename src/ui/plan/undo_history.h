// The names of undo and redo steps: what changed between two snapshots of the project, in a few
// Turkish words for the hover texts and messages of the "Geri" and "İleri" buttons.
#pragma once
#include <string>

struct SavedProject;

// From `older` to `newer`: the changed item counts ("+3 nokta, -1 daire"); with equal counts the
// first difference of points ("{} nokta düzenlendi"), branches, parameters or work-offset origin;
// else "değişiklik". Features are compared by count only.
[[nodiscard]] std::string undo_step_label(const SavedProject& older, const SavedProject& newer);
