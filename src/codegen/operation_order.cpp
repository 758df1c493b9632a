/*
 * Finds operations that stand before something they depend on, or that use the result of a
 * disabled one. For each enabled operation dependencies_of picks the list positions it relies on,
 * and check_operation_order compares those positions with its own. The messages come back in list
 * order without repeats, and an empty list means no objection.
 */
#include "codegen/operation_order.h"

#include "codegen/deviation_blocks.h"
#include "plan/plan_lookup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace {

using operation_kind::Distance;
using operation_kind::Measure;
using operation_kind::Report;
using operation_kind::Tolerance;
using operation_kind::UpdateWcs;

// An empty index list means nothing was found to compare with, which raises no message; a missing
// Dependencies object means the operation is not examined.
struct Dependencies {
    std::vector<std::size_t> indices;  // into the operation list
    std::string_view word;             // what has to be done first
};

// Every measurement of the branch is collected, disabled ones included, so that the caller can
// report those as well.
std::vector<std::size_t> branch_measurements(const std::vector<Operation>& operations, std::uint64_t group_id) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < operations.size(); ++i) {
        const auto* measure = std::get_if<Measure>(&operations[i].kind);
        if (measure && measure->group_id == group_id) indices.push_back(i);
    }
    return indices;
}

// The two points of a distance branch: its own first two points when it names none, else the
// points its two references name.
std::vector<std::uint64_t> distance_point_ids(const PointGroup& branch, const std::vector<ProbePoint>& points) {
    std::vector<std::uint64_t> ids;
    if (branch.distance_a.empty() && branch.distance_b.empty()) {
        for (const ProbePoint& p : points) {
            // Points past the second are ignored, and a branch with fewer gives a shorter list.
            if (ids.size() == 2) break;
            if (p.branch_id == branch.id) ids.push_back(p.id);
        }
        return ids;
    }
    for (const std::string& reference : {branch.distance_a, branch.distance_b}) {
        // A reference that yields no point id is dropped, so the result may hold fewer than two
        // ids.
        if (const std::optional<std::uint64_t> id = point_key_id(reference)) ids.push_back(*id);
    }
    return ids;
}

// For each of the two points the first operation that measures it is taken. When one operation
// measures both, its index is entered twice, and add_once later keeps the message single.
std::optional<Dependencies> distance_dependencies(const std::vector<Operation>& operations,
                                                  const std::vector<ProbePoint>& points,
                                                  const std::vector<PointGroup>& groups, std::uint64_t group_id) {
    const PointGroup* branch = first_branch(groups, group_id);
    if (!branch) return Dependencies{{}, "iki noktasının ölçümü"};
    // A distance given as a value needs no measurement.
    if (branch->distance_value) return std::nullopt;
    Dependencies deps{{}, "iki noktasının ölçümü"};
    for (std::uint64_t id : distance_point_ids(*branch, points)) {
        // The match goes by the point ids held in the measurement and not by its branch, because a
        // distance may refer to points of other branches.
        const auto measures = [&](const Operation& op) {
            const auto* measure = std::get_if<Measure>(&op.kind);
            return measure && std::find(measure->point_ids.begin(), measure->point_ids.end(), id) !=
                                  measure->point_ids.end();
        };
        const auto found = std::find_if(operations.begin(), operations.end(), measures);
        if (found != operations.end()) deps.indices.push_back(static_cast<std::size_t>(found - operations.begin()));
    }
    return deps;
}

// What the operation needs done before it; none for an operation that is not examined.
std::optional<Dependencies> dependencies_of(const Operation& op, const std::vector<Operation>& operations,
                                            const std::vector<ProbePoint>& points,
                                            const std::vector<PointGroup>& groups) {
    // A work-offset update and a report both wait for all measurements of their branch, not just
    // the first.
    if (const auto* wcs = std::get_if<UpdateWcs>(&op.kind)) {
        return Dependencies{branch_measurements(operations, wcs->group_id), "ölçümü"};
    }
    if (const auto* report = std::get_if<Report>(&op.kind)) {
        return Dependencies{branch_measurements(operations, report->group_id), "ölçümü"};
    }
    if (const auto* distance = std::get_if<Distance>(&op.kind)) {
        return distance_dependencies(operations, points, groups, distance->group_id);
    }
    if (const auto* tolerance = std::get_if<Tolerance>(&op.kind)) {
        Dependencies deps{{}, "kaynak işlemi"};
        // The source is found by operation id, since the position in the list changes when
        // operations are reordered. An id that matches nothing leaves the dependencies empty.
        const auto producer = std::find_if(operations.begin(), operations.end(), [&](const Operation& other) {
            return other.id == tolerance->source.producer_id;
        });
        if (producer != operations.end()) deps.indices.push_back(static_cast<std::size_t>(producer - operations.begin()));
        return deps;
    }
    return std::nullopt;
}

// The search is linear and keeps the order in which the messages arose, which matters because
// validate_generation_inputs shows only the first.
void add_once(std::vector<std::string>& messages, std::string text) {
    if (std::find(messages.begin(), messages.end(), text) == messages.end()) messages.push_back(std::move(text));
}

} // namespace

std::vector<std::string> check_operation_order(const std::vector<Operation>& operations,
                                               const std::vector<ProbePoint>& points,
                                               const std::vector<PointGroup>& groups) {
    std::vector<std::string> messages;
    for (std::size_t current = 0; current < operations.size(); ++current) {
        const Operation& op = operations[current];
        // A disabled operation is not examined for its own needs, but it still counts as a
        // dependency of others.
        if (!op.enabled) continue;
        const std::optional<Dependencies> deps = dependencies_of(op, operations, points, groups);
        if (!deps) continue;
        for (std::size_t index : deps->indices) {
            const Operation& dependency = operations[index];
            // With a report at position 0 and its measurement at position 1, the test is 1 > 0 and
            // the order message is added. A dependency that is both later and disabled gets only
            // this message. An operation naming itself has an equal index and, being enabled,
            // passes both tests.
            if (index > current) {
                add_once(messages, fmt::format("'{}' işlemi, '{}' tamamlanmadan önce geliyor — önce {} yapılmalı.",
                                               op.name, dependency.name, deps->word));
            } else if (!dependency.enabled) {
                add_once(messages,
                         fmt::format("'{}' kapalı bir işlemin sonucunu kullanıyor: '{}'.", op.name, dependency.name));
            }
        }
    }
    return messages;
}
