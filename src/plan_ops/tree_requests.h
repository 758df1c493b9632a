// The requests of the plan tree: its rows only record what the user asked for while the tree is
// drawn from the plan, and the panel applies them afterwards, in a fixed order, so the plan never
// changes under the rows that draw it. At most one request of each kind per frame; a later one
// replaces an earlier one. Every request names its target by id, never by list position: an
// earlier request of the same frame may have removed or moved items, and a request then lands on
// the item it was made for or on nothing.
#pragma once
#include "app/app_state.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TreeMoveRequest {
    PlanEntryRef entry;
    int step = 0;  // −1 up, +1 down
    bool operator==(const TreeMoveRequest&) const = default;
};

struct TreeRenameRequest {
    PlanEntryRef entry;
    std::string text;
    bool operator==(const TreeRenameRequest&) const = default;
};

// A new selection; an empty one clears it.
struct TreeSelectRequest {
    std::optional<Selection> selection;
    bool operator==(const TreeSelectRequest&) const = default;
};

struct TreeRequests {
    std::optional<PlanEntryRef> delete_request;
    std::optional<TreeMoveRequest> move_request;
    std::optional<std::uint64_t> activate_request;        // branch id
    std::optional<std::uint64_t> toggle_measure_request;  // branch id
    std::optional<std::uint64_t> branch_settings_request; // branch id
    std::optional<std::uint64_t> edit_circle_request;     // circle id
    std::optional<TreeSelectRequest> select_request;
    std::optional<TreeRenameRequest> rename_start_request;
    std::optional<TreeRenameRequest> rename_commit_request;
    std::optional<std::uint64_t> delete_point_request;    // point id
    std::optional<std::uint64_t> edit_point_request;      // point id
    std::optional<std::uint64_t> cycle_direction_request; // point id
    bool rename_focus_taken = false;                      // the rename field took the focus

    // Copies taken when the tree began, for the rows to read and the rename field to edit.
    std::optional<std::string> generation_error;
    std::vector<std::string> writer_warnings;
    std::optional<PlanEntryRef> rename_target;
    std::string rename_text;
    bool rename_focus_pending = false;
};

// A request set with the rename copies of the state filled in; the other copies stay empty.
[[nodiscard]] TreeRequests start_tree_requests(const AppStateRes& state);

// Opens the point editor on a point index (the point editor's own start).
using OpenPointEditor = std::function<void(AppStateRes& state, std::size_t point_index)>;

// Applies the filled requests in their fixed order: delete, move, activate, measuring switch,
// branch settings, circle editor, selection, renaming, point delete, point editor, direction step.
// Returns true when the viewport must rebuild the points, arrows and toolpath.
[[nodiscard]] bool apply_tree_requests(AppStateRes& state, const TreeRequests& requests,
                                       const OpenPointEditor& open_point_editor);
