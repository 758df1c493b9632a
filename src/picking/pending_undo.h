// An undo step recorded only when the change it guards took place: the snapshot is taken before
// the change and pushed once the change is known to have happened, so a refused click or an empty
// grid leaves the undo and redo stacks as they were.
#pragma once
#include "app/app_state.h"
#include "app/snapshots.h"

#include <utility>

class PendingUndo {
public:
    explicit PendingUndo(const AppStateRes& state) : before_(capture_snapshot(state)) {}

    // Pushes the state as it was before the change; call once, after the change.
    void commit(AppStateRes& state) {
        SavedProject after = capture_snapshot(state);
        restore_snapshot(std::move(before_), state);
        push_undo(state);
        restore_snapshot(std::move(after), state);
    }

private:
    SavedProject before_;
};
