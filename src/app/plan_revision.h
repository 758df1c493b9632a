// The plan's revision: a number that every change of the project's fields (what a snapshot holds)
// replaces by a new one, unique in the process. What the frame works out of the plan (the tree's
// rows, point clearances, work-offset methods, the branch order, the unsaved mark of the title) is
// kept until the revision changes, instead of being compared or worked out again in every frame.
//
// The revision is kept beside the state, looked up by its address. A state that takes the place of
// another at the same address (a new test fixture) starts with start_new_plan, so that nothing
// worked out for the earlier one is taken for its own.
//
// With the checks on (the tests switch them on), a value found current by its revision is also
// compared with the plan it was worked out from; a difference is a change that did not raise the
// revision and is counted as a stale read, named by what was read.
#pragma once
#include <cstdint>
#include <string>

struct AppStateRes;

[[nodiscard]] std::uint64_t plan_revision(const AppStateRes& state);
// Gives the plan a new revision: call it with (or right before) every change of a project field.
void note_plan_change(AppStateRes& state);
// The same for a state just made, whose address an earlier state may have had.
void start_new_plan(AppStateRes& state);

// --- The frame's refreshes keyed on the revision
// Clearances, work-offset methods and the operation sync of refresh_derived_plan_data
// (derived_data.h): the first two only when the revision or the model changed since the last call.
void refresh_derived_plan_data_for_frame(AppStateRes& state);
// sync_branch_order (branch_order.h) only when the revision changed since the last call.
void sync_branch_order_for_frame(AppStateRes& state);
// has_unsaved_changes (snapshots.h) with the project digest worked out once per revision.
[[nodiscard]] bool has_unsaved_changes_for_frame(const AppStateRes& state);

// --- Checks
void set_plan_revision_checks(bool on);
[[nodiscard]] bool plan_revision_checks();
// Counts a stale read of `what` (only while the checks are on).
void count_stale_plan_read(const char* what);
[[nodiscard]] std::uint64_t stale_plan_reads();
// What the last stale read was of; empty when there was none.
[[nodiscard]] std::string last_stale_plan_read();
void reset_stale_plan_reads();
