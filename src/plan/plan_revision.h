// The plan's revision: a number that every change of the project's fields (what a snapshot holds)
// replaces by a new one, unique in the process. What the frame works out of the plan (the tree's
// rows, point clearances, work-offset methods, the branch order, the unsaved mark of the title) is
// kept until the revision changes, instead of being compared or worked out again in every frame.
//
// The revision and the keys of what the frame last worked out live in the state itself
// (AppStateRes::plan_keys, plan_revision_keys.h): a state just made has a revision of its own, and
// a copy of a state carries the revision of the plan it copied, which is the same plan until one of
// them changes.
//
// Calls go one way: noting a change only counts, and whoever needs fresh data (the frame's
// refreshes in derived_data.h, branch_order.h and snapshots.h) asks for the revision and refreshes
// what it keeps. Nothing here calls a refresh.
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
// A new revision with nothing worked out for it yet: for a state whose fields were put in place
// one by one, as a new plan rather than as a change of the one before.
void start_new_plan(AppStateRes& state);

// The safety net behind note_plan_change: gives the plan a new revision when one of the project's
// smaller fields (parameters, branches, features, work offset, tolerances, ids, model, active
// branch) differs from what the last call saw, as a field written in place by a window does. True
// when it did. Compares, and copies only on a change.
bool notice_unnoted_plan_change(AppStateRes& state);

// --- Checks
void set_plan_revision_checks(bool on);
[[nodiscard]] bool plan_revision_checks();
// Counts a stale read of `what` (only while the checks are on).
void count_stale_plan_read(const char* what);
[[nodiscard]] std::uint64_t stale_plan_reads();
// What the last stale read was of; empty when there was none.
[[nodiscard]] std::string last_stale_plan_read();
void reset_stale_plan_reads();
