// The plan's revision: a number that every change of the project's fields (what a snapshot holds)
// replaces by a new one, unique in the process. What the frame works out of the plan (the tree's
// rows, point clearances, work-offset methods, the branch order, the unsaved mark of the title) is
// kept until the revision changes, instead of being compared or worked out again in every frame.
//
// The revision and the keys of what the frame last worked out live in the state itself
// (AppStateRes::plan_keys): a state just made has a revision of its own, and a copy of a state
// carries the revision of the plan it copied, which is the same plan until one of them changes.
//
// With the checks on (the tests switch them on), a value found current by its revision is also
// compared with the plan it was worked out from; a difference is a change that did not raise the
// revision and is counted as a stale read, named by what was read.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AppStateRes;
struct DistanceReference;
struct PlanTreeTexts;
struct SavedProject;

// What the plan tree keeps of the rows it drew (ui/plan/tree_row_texts.h), opaque here. A copy of a
// state starts without it, so that two states never share what one of them drew; a move takes it along.
class KeptPlanTreeTexts {
public:
    KeptPlanTreeTexts() = default;
    KeptPlanTreeTexts(const KeptPlanTreeTexts&) {}
    KeptPlanTreeTexts& operator=(const KeptPlanTreeTexts&) {
        texts.reset();
        return *this;
    }
    KeptPlanTreeTexts(KeptPlanTreeTexts&&) noexcept = default;
    KeptPlanTreeTexts& operator=(KeptPlanTreeTexts&&) noexcept = default;
    ~KeptPlanTreeTexts() = default;
    // Made by the tree on first use; its deleter is taken where the type is complete.
    std::shared_ptr<PlanTreeTexts> texts;
};

// The plan's revision and what the frame last worked out for it, each by the revision (and for
// the derived data, the model load count) it was worked out for.
struct PlanRevisionKeys {
    PlanRevisionKeys();  // a new revision, shared with no other plan
    std::uint64_t revision = 0;
    std::optional<std::array<std::uint64_t, 2>> derived_data;
    std::optional<std::uint64_t> branch_order;
    // The distance panel's references (plan_ops/wcs_zero.h) and the revision they were worked out
    // for; shared, never changed, by the copies of a state.
    std::optional<std::uint64_t> distance_references_revision;
    std::shared_ptr<const std::vector<DistanceReference>> distance_references;
    // The project digest, written by a read of a const state.
    mutable std::optional<std::pair<std::uint64_t, std::uint64_t>> digest;
    // The tree rows' translated texts, widget ids and widths, each with what it was made from;
    // written while the tree draws a const state.
    mutable KeptPlanTreeTexts tree_texts;
    // The project's smaller fields as the frame last saw them (everything but the points, the run
    // history, the operations and the saved code); shared, never changed, by the copies of a state.
    std::shared_ptr<const SavedProject> watched_fields;
};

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

// --- The frame's refreshes keyed on the revision
// notice_unnoted_plan_change, then the clearances, work-offset methods and the operation sync of
// refresh_derived_plan_data (derived_data.h): the first two only when the revision or the model
// changed since the last call.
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
