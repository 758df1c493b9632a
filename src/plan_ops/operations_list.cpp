/*
 * Edits the ordered list of operations in the plan: moving, switching, removing, and adding or
 * changing tolerance checks. apply_operation_requests takes the requests gathered by the panel and
 * passes each to its function, which checks the index and takes the undo step before it writes.
 * Operations are tied together by ids, not positions: a tolerance check names its producer's id,
 * and measure, offset and report operations share a group id. The end of the code turns an
 * operation and its latest results into the short texts shown in the list.
 */
#include "plan_ops/operations_list.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "operations/tolerance_check.h"
#include "plan/plan_lookup.h"
#include "plan_ops/edit_steps.h"
#include "results/feature_evaluation.h"
#include "results/result_status.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <variant>

namespace {

// The group id if the operation is of the asked kind, otherwise nothing. It works only for kinds
// that have a group_id member.
template <typename Kind>
std::optional<std::uint64_t> group_if(const Operation& op) {
    if (const auto* kind = std::get_if<Kind>(&op.kind)) return kind->group_id;
    return std::nullopt;
}

bool checks_producer(const Operation& op, std::uint64_t producer_id) {
    const auto* check = std::get_if<operation_kind::Tolerance>(&op.kind);
    return check && check->source.producer_id == producer_id;
}

// Diameter of the first circle (else cylinder) that a point measures in the branch.
float report_nominal(const AppStateRes& s, std::uint64_t group_id) {
    // A feature belongs to the branch as soon as one point carries both its id and the branch's
    // id.
    const auto measured_in_branch = [&](std::uint64_t feature_id) {
        return std::any_of(s.points.begin(), s.points.end(),
                           [&](const ProbePoint& p) { return p.feature_id == feature_id && p.branch_id == group_id; });
    };
    // All circles are tried before any cylinder, so list order decides only within one kind. With
    // neither, the nominal is 0.
    for (const CircleFeature& c : s.circles) {
        if (measured_in_branch(c.id)) return ring_nominal_diameter(c);
    }
    for (const CylinderFeature& c : s.cylinders) {
        if (measured_in_branch(c.id)) return 2.0f * c.radius;
    }
    return 0.0f;
}

float distance_nominal(const AppStateRes& s, std::uint64_t group_id) {
    // A distance stored on the branch wins. Otherwise the distance between the branch's first two
    // points, in list order, is used, and 0 when there are fewer than two.
    if (const PointGroup* branch = first_branch(s.groups, group_id); branch && branch->distance_value) {
        return *branch->distance_value;
    }
    std::vector<Vec3> ends;
    for (const ProbePoint& p : s.points) {
        if (p.branch_id == group_id) ends.push_back(to_vec3(p.pos));
        if (ends.size() == 2) return length(ends[1] - ends[0]);
    }
    return 0.0f;
}

// The revision rises only on a real change, so an operation that was already off is not marked as
// edited.
void switch_off(Operation& op) {
    if (!op.enabled) return;
    op.enabled = false;
    op.revision += 1;
}

}  // namespace

bool move_operation(AppStateRes& state, std::size_t index, int step, const OperationOrderCheck& check_order) {
    std::vector<Operation>& ops = state.operations.ops;
    // Signed arithmetic, so moving the first entry up gives -1 and is caught by the bounds test
    // instead of wrapping to a huge index.
    const auto target = static_cast<std::ptrdiff_t>(index) + step;
    if (index >= ops.size() || target < 0 || target >= static_cast<std::ptrdiff_t>(ops.size())) {
        log_message(state, fmt::format("Taşınamadı: {}", "Sınırda."), LogLevel::Warning);
        return false;
    }
    // The new order is tried on a copy, so a refusal leaves the list as it was and no undo step
    // has been taken.
    std::vector<Operation> moved = ops;
    std::swap(moved[index], moved[static_cast<std::size_t>(target)]);
    if (check_order) {
        // Only complaints that the move itself causes block it. A list that already breaks a rule
        // gives the same text before and after, so it can still be rearranged. An empty
        // check_order skips the test altogether.
        const std::vector<std::string> before = check_order(ops, state.points, state.groups);
        for (const std::string& text : check_order(moved, state.points, state.groups)) {
            if (std::find(before.begin(), before.end(), text) != before.end()) continue;
            log_message(state, fmt::format("Taşınamadı: {}", text), LogLevel::Warning);
            return false;
        }
    }
    push_undo(state);
    state.operations.ops = std::move(moved);
    return true;
}

bool set_operation_enabled(AppStateRes& state, std::size_t index, bool enabled) {
    if (index >= state.operations.ops.size()) return false;
    push_undo(state);
    std::vector<Operation>& ops = state.operations.ops;
    ops[index].enabled = enabled;
    // Raised by hand here, as switch_off would do nothing for an operation whose flag was just
    // cleared.
    ops[index].revision += 1;
    // Switching on affects this operation alone; those switched off along with it earlier must be
    // switched on separately.
    if (enabled) return true;
    const std::uint64_t id = ops[index].id;
    // Read before the loop and empty unless the operation is a Measure.
    const std::optional<std::uint64_t> measured_group = group_if<operation_kind::Measure>(ops[index]);
    for (Operation& op : ops) {
        // The leading measured_group test is essential: two empty optionals compare equal, so
        // without it, switching off anything but a Measure would also hit each operation that has
        // no such group. With a Measure of group 3, the UpdateWcs and Report operations of group 3
        // go off.
        const bool branch_block = measured_group && (group_if<operation_kind::UpdateWcs>(op) == measured_group ||
                                                     group_if<operation_kind::Report>(op) == measured_group);
        if (branch_block || checks_producer(op, id)) switch_off(op);
    }
    return true;
}

bool remove_operation(AppStateRes& state, std::size_t index) {
    if (index >= state.operations.ops.size()) {
        // The message counts from 1, as a reader of the list would, while index counts from 0.
        log_message(state, fmt::format("✗ Çıkarılamadı: {}. sırada işlem yok.", index + 1), LogLevel::Error);
        return false;
    }
    push_undo(state);
    state.operations.ops.erase(state.operations.ops.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool add_tolerance_operation(AppStateRes& state, std::size_t index) {
    if (index >= state.operations.ops.size()) return false;
    // A copy, because its id and name are still needed while the list is being rebuilt.
    const Operation producer = state.operations.ops[index];
    float nominal = 0.0f;
    std::string output_key;
    // The producer's kind decides both the nominal and the output that is checked. Other kinds
    // have no value to test, so the request is dropped without a message.
    if (const auto group = group_if<operation_kind::Report>(producer)) {
        nominal = report_nominal(state, *group);
        output_key = "diameter";
    } else if (const auto distance_group = group_if<operation_kind::Distance>(producer)) {
        nominal = distance_nominal(state, *distance_group);
        output_key = "distance";
    } else {
        return false;
    }
    // Everything is prepared on a copy of the tree. If the ids have run out, the function returns
    // without an undo step or a changed counter.
    OperationTree tree = state.operations;
    // A counter of 0 is raised first, so the first id given out is not 0.
    if (tree.next_operation_id == 0) tree.next_operation_id = 1;
    const std::optional<std::uint64_t> id = take_next_id(tree.next_operation_id);
    if (!id) return false;
    push_undo(state);
    // The limits start 0.02 either side of the nominal: a 12 mm bore gives 11.98 to 12.02, with
    // warn at 0.005.
    const operation_kind::Tolerance check{{producer.id, output_key}, nominal, nominal - 0.02f, nominal + 0.02f, 0.005f};
    // The search can't fail, since the tree is a copy of the list the producer came from. The
    // check goes directly behind its producer, and after + 1 is valid even when that is the last
    // entry.
    const auto after = std::find_if(tree.ops.begin(), tree.ops.end(), [&](const Operation& op) { return op.id == producer.id; });
    tree.ops.insert(after + 1, Operation{*id, fmt::format("{} — tolerans", producer.name), true, 1, check});
    state.operations = std::move(tree);
    log_message(state, fmt::format("Tolerans işlemi eklendi (nominal {:.3f}, ±0.020).", nominal), LogLevel::Success);
    return true;
}

bool edit_tolerance(AppStateRes& state, const ToleranceEdit& edit) {
    if (edit.index >= state.operations.ops.size()) return false;
    Operation& op = state.operations.ops[edit.index];
    auto* check = std::get_if<operation_kind::Tolerance>(&op.kind);
    // The Vec3 is only a handy way to test three numbers at once; it is not a position. One value
    // that is not finite refuses the whole edit.
    if (check == nullptr || !is_finite(Vec3{edit.nominal, edit.lower, edit.upper}) || !std::isfinite(edit.warn)) {
        return false;
    }
    // Frames of a drag in which nothing moved stop here, so they take no undo step and don't raise
    // the revision.
    if (check->nominal == edit.nominal && check->lower == edit.lower && check->upper == edit.upper &&
        check->warn == edit.warn) {
        return false;
    }
    // The key holds the operation's id, so dragging the values of another check counts as another
    // gesture with its own undo step.
    push_undo_for_edit(state, fmt::format("tolerance:{}", op.id));
    // The operation is looked up again after the undo call, so the write doesn't depend on the
    // reference taken before it.
    Operation& edited = state.operations.ops[edit.index];
    auto& values = std::get<operation_kind::Tolerance>(edited.kind);
    values.nominal = edit.nominal;
    values.lower = edit.lower;
    values.upper = edit.upper;
    values.warn = edit.warn;
    edited.revision += 1;
    return true;
}

bool apply_operation_requests(AppStateRes& state, const OperationRequests& requests,
                              const OperationOrderCheck& check_order) {
    bool rebuild_points = false;
    // A refused move leaves the order alone, so it asks for no rebuild; toggle and remove requests
    // ask for one whatever their outcome.
    if (requests.move && move_operation(state, requests.move->index, requests.move->step, check_order)) {
        rebuild_points = true;
    }
    if (requests.toggle) {
        set_operation_enabled(state, requests.toggle->index, requests.toggle->enabled);
        rebuild_points = true;
    }
    if (requests.remove) {
        remove_operation(state, *requests.remove);
        rebuild_points = true;
    }
    // Tolerance checks don't alter the measuring points, so neither of these calls asks for a
    // rebuild.
    if (requests.tolerance_edit) edit_tolerance(state, *requests.tolerance_edit);
    if (requests.add_tolerance) add_tolerance_operation(state, *requests.add_tolerance);
    return rebuild_points;
}

// The views point to string literals, so the caller may keep them. A new operation kind needs its
// own overload here, or the visit won't compile.
std::string_view operation_tag(const Operation& operation) {
    struct Tag {
        std::string_view operator()(const operation_kind::Measure&) const { return "ÖLÇ"; }
        std::string_view operator()(const operation_kind::UpdateWcs&) const { return "WCS"; }
        std::string_view operator()(const operation_kind::Report&) const { return "RAPOR"; }
        std::string_view operator()(const operation_kind::Distance&) const { return "MESAFE"; }
        std::string_view operator()(const operation_kind::Tolerance&) const { return "TOL"; }
    };
    return std::visit(Tag{}, operation.kind);
}

ToleranceStatusLabel tolerance_status_label(const std::vector<Operation>& ops, std::size_t index,
                                            const std::optional<MeasurementRun>& current_results) {
    const ToleranceStatusLabel unknown{ResultStatus::Unknown, "Bilinmiyor"};
    // Without results there is nothing to judge, so the label is the neutral one, not a failure.
    if (!current_results) return unknown;
    const std::optional<float> value = tolerance_tested_value(ops, index, *current_results);
    const std::optional<ToleranceVerdict> verdict = judge_tolerance(ops, index, *current_results);
    // Both the value and the verdict are needed: the verdict selects the status and the wording,
    // the value goes in brackets with three decimals, as in "(12.013)".
    if (!value || !verdict) return unknown;
    ResultStatus status = ResultStatus::Pass;
    switch (*verdict) {
    case ToleranceVerdict::Pass: status = ResultStatus::Pass; break;
    case ToleranceVerdict::Warning: status = ResultStatus::Warning; break;
    case ToleranceVerdict::Fail: status = ResultStatus::Fail; break;
    }
    return {status, fmt::format("{} ({:.3f})", tolerance_verdict_text(*verdict), *value)};
}
