// What the state keeps of the plan's revision (AppStateRes::plan_keys): the revision itself and the
// keys of what the frame last worked out for it. Records only; the revision's rules are in
// plan_revision.h, and every refresh keyed on it sits with what it refreshes.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct DistanceReference;
struct PlanTreeTexts;
struct SavedProject;

// A revision number no plan of the process has had yet.
[[nodiscard]] std::uint64_t new_plan_revision();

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
