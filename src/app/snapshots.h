// Undo and redo over whole snapshots of the plan. A snapshot is the SavedProject record: the same
// record the project file holds and the project digest is taken of.
#pragma once
#include "project/saved_project.h"

#include <cstdint>

struct AppStateRes;

inline constexpr std::size_t max_undo_snapshots = 50;

// A deep copy of the state's project fields, version 2.
[[nodiscard]] SavedProject capture_snapshot(const AppStateRes& state);
// Moves the snapshot's fields into the state; nothing else is refreshed or logged.
void restore_snapshot(SavedProject snapshot, AppStateRes& state);
// Records the current plan before a change: at most 50 snapshots kept, the redo stack emptied.
void push_undo(AppStateRes& state);
// The same with a snapshot taken earlier, for a change that is kept only once it succeeded.
void push_undo_snapshot(AppStateRes& state, SavedProject snapshot);
// Restores the newest undo snapshot, keeping the current plan for redo; false when there is none.
// When the step changes the saved manual edit, the shown code follows it (the edit, else the
// generated program).
bool undo(AppStateRes& state);
bool redo(AppStateRes& state);
// Takes back the newest push of a change that could not be completed, or only partly: the plan, the
// undo stack and the redo stack are again exactly what they were before that push. Every edit that
// pushes and then refuses goes through here.
void roll_back_push(AppStateRes& state);

// The project digest of the state (unsaved-change detection).
[[nodiscard]] std::uint64_t state_project_digest(const AppStateRes& state);
// The project has points or branches, and no digest was stored at the last save or open or the
// current digest differs from it. An empty plan never counts as changed.
[[nodiscard]] bool has_unsaved_changes(const AppStateRes& state);

// has_unsaved_changes with the project digest worked out once per plan revision (plan/plan_revision.h).
[[nodiscard]] bool has_unsaved_changes_for_frame(const AppStateRes& state);
