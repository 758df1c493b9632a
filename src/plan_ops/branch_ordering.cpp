/*
 * Groups a branch's points into units, sorts the units by the chosen strategy and flattens them
 * into a list of plan indices, which is then written back into the slots the branch already holds.
 * The grouping and sorting helpers work on indices and centres and leave the state alone, so an
 * order that turns out unchanged costs nothing to abandon. Once the order differs, the undo step
 * comes first, then the points, then the id lists of the Measure operations, which need the
 * finished id order.
 */
#include "plan_ops/branch_ordering.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "plan/plan_lookup.h"
#include "plan_ops/plan_edit.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <variant>
#include <vector>

namespace {

// Consecutive ring points of one hole travel together.
struct Unit {
    // Never empty: units_of adds a unit and its first index in the same pass.
    std::vector<std::size_t> indices;  // into the plan's point list, in branch order
    // Mean of the points' positions, set once the unit is complete; a single point is its own
    // centre.
    Vec3 centre;
};

// Both points must be marked as ring points of the same feature; other points of one feature stay
// separate units and can be reordered among themselves.
bool same_ring(const ProbePoint& earlier, const ProbePoint& later) {
    return earlier.hole_ring && later.hole_ring && earlier.feature_id && later.feature_id &&
           *earlier.feature_id == *later.feature_id;
}

std::vector<Unit> units_of(const std::vector<ProbePoint>& points, const std::vector<std::size_t>& branch) {
    std::vector<Unit> units;
    for (std::size_t k = 0; k < branch.size(); ++k) {
        // Only direct neighbours in the branch are compared, so a ring interrupted by another
        // point is split: A, A, loose, A gives units of 2, 1 and 1 points.
        if (k == 0 || !same_ring(points[branch[k - 1]], points[branch[k]])) units.emplace_back();
        units.back().indices.push_back(branch[k]);
    }
    for (Unit& unit : units) {
        Vec3 sum;
        for (std::size_t i : unit.indices) sum += to_vec3(points[i].pos);
        unit.centre = sum * (1.0f / static_cast<float>(unit.indices.size()));
    }
    return units;
}

// Greedy walk from the branch's first unit, each step going to the closest centre left: centres at
// X 0, 10, 3, 4 come out as 0, 3, 4, 10. The list must not be empty, since the first unit is taken
// unchecked.
std::vector<Unit> nearest_first(std::vector<Unit> remaining) {
    std::vector<Unit> ordered;
    ordered.push_back(std::move(remaining.front()));
    remaining.erase(remaining.begin());
    while (!remaining.empty()) {
        const Vec3 from = ordered.back().centre;
        std::size_t best = 0;
        float best_distance = length(remaining[0].centre - from);
        for (std::size_t i = 1; i < remaining.size(); ++i) {
            const float d = length(remaining[i].centre - from);
            // Strictly less, so of equally near units the one earlier in the branch wins and the
            // result is repeatable.
            if (d < best_distance) {
                best = i;
                best_distance = d;
            }
        }
        ordered.push_back(std::move(remaining[best]));
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return ordered;
}

// A coordinate that sorts: a NaN (a corrupt file) counts as beyond every number, so the sort keeps a
// strict weak order.
float sortable(float value) { return std::isnan(value) ? std::numeric_limits<float>::infinity() : value; }

// Rows across the `across` coordinate, travelled along `along`, every second row reversed.
std::vector<Unit> zigzag(std::vector<Unit> units, float Vec3::*across, float Vec3::*along) {
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    for (const Unit& u : units) {
        low = std::min(low, sortable(u.centre.*across));
        high = std::max(high, sortable(u.centre.*across));
    }
    // Units count as one row within 5 % of the spread, but at least 0.5: a spread of 100 gives a
    // band of 5, a spread of 4 gives 0.5 instead of 0.2.
    const float band = std::max(0.5f, 0.05f * (high - low));
    const auto by = [](float Vec3::*coordinate) {
        return [coordinate](const Unit& a, const Unit& b) { return sortable(a.centre.*coordinate) < sortable(b.centre.*coordinate); };
    };
    std::stable_sort(units.begin(), units.end(), by(across));
    std::vector<std::vector<Unit>> rows;
    for (Unit& unit : units) {
        // Measured from the row's first unit, not its last, so a slowly drifting row cannot grow
        // without end: with a band of 5, the values 0, 4, 8 give the rows {0, 4} and {8}. The
        // negated test also sends a NaN to a new row.
        if (rows.empty() || !(std::fabs(unit.centre.*across - rows.back().front().centre.*across) <= band)) rows.emplace_back();
        rows.back().push_back(std::move(unit));
    }
    std::vector<Unit> ordered;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::stable_sort(rows[r].begin(), rows[r].end(), by(along));
        // The first row runs upwards and the next one back, so the path need not return to the
        // row's start.
        if (r % 2 == 1) std::reverse(rows[r].begin(), rows[r].end());
        for (Unit& unit : rows[r]) ordered.push_back(std::move(unit));
    }
    return ordered;
}

// Rewrites the id list of each Measure operation of this branch. Ids found in new_ids come first
// in that order, the others follow in their old order: the list 5, 9, 2, 7 with new_ids 7, 2, 5
// becomes 7, 2, 5, 9. No id is added that the operation did not list.
void reorder_measure_operations(AppStateRes& state, std::uint64_t branch_id, const std::vector<std::uint64_t>& new_ids) {
    for (Operation& op : state.operations.ops) {
        auto* measure = std::get_if<operation_kind::Measure>(&op.kind);
        if (!measure || measure->group_id != branch_id) continue;
        const std::set<std::uint64_t> listed(measure->point_ids.begin(), measure->point_ids.end());
        std::vector<std::uint64_t> reordered;
        std::set<std::uint64_t> placed;
        for (std::uint64_t id : new_ids) {
            // The insert lets an id through once, even if new_ids repeats it.
            if (listed.count(id) > 0 && placed.insert(id).second) reordered.push_back(id);
        }
        for (std::uint64_t id : measure->point_ids) {
            if (placed.count(id) == 0) reordered.push_back(id);
        }
        // An operation whose list stays the same keeps its revision.
        if (reordered == measure->point_ids) continue;
        measure->point_ids = std::move(reordered);
        op.revision += 1;
    }
}

}  // namespace

const std::array<PointOrderChoice, 3>& point_order_choices() {
    // Must stay in the order of the PointOrder values, because order_branch_points indexes this
    // array by the enum.
    static const std::array<PointOrderChoice, 3> choices{{
        {PointOrder::Nearest, "nearest", "En kısa yol", "İlk noktadan başla, her adımda en yakın noktaya git", "en kısa yol"},
        {PointOrder::ZigzagX, "zigzag_x", "X zigzag", "Y'ye göre satırlar; satırlarda X yönü dönüşümlü", "X zigzag"},
        {PointOrder::ZigzagY, "zigzag_y", "Y zigzag", "X'e göre sütunlar; sütunlarda Y yönü dönüşümlü", "Y zigzag"},
    }};
    return choices;
}

std::optional<PointOrder> point_order_of_key(std::string_view key) {
    for (const PointOrderChoice& choice : point_order_choices()) {
        if (choice.key == key) return choice.order;
    }
    return std::nullopt;
}

bool order_branch_points(AppStateRes& state, std::uint64_t branch_id, PointOrder order) {
    const std::vector<std::size_t> slots = branch_point_indices(state.points, branch_id);
    if (slots.size() < 2) return false;
    std::vector<Unit> units = units_of(state.points, slots);
    switch (order) {
    case PointOrder::Nearest: units = nearest_first(std::move(units)); break;
    case PointOrder::ZigzagX: units = zigzag(std::move(units), &Vec3::y, &Vec3::x); break;
    case PointOrder::ZigzagY: units = zigzag(std::move(units), &Vec3::x, &Vec3::y); break;
    }
    std::vector<std::size_t> new_order;
    for (const Unit& unit : units) new_order.insert(new_order.end(), unit.indices.begin(), unit.indices.end());
    // Leaves before push_undo, so an order that already fits adds no undo step.
    if (new_order == slots) return false;

    push_undo(state);
    // The points are read from a copy, since writing one slot would overwrite a point still to be
    // placed. With slots {2, 5, 6} and new_order {5, 6, 2}, slot 2 gets the point from 5, slot 5
    // the one from 6 and slot 6 the old one from 2; moved is 3.
    const std::vector<ProbePoint> before = state.points;
    std::vector<std::uint64_t> new_ids;
    std::size_t moved = 0;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        state.points[slots[k]] = before[new_order[k]];
        new_ids.push_back(before[new_order[k]].id);
        if (new_order[k] != slots[k]) ++moved;
    }
    reorder_measure_operations(state, branch_id, new_ids);
    const auto& choice = point_order_choices()[static_cast<std::size_t>(order)];
    log_message(state, fmt::format("Sıra optimize edildi ({}): {} nokta yer değiştirdi.", choice.message_name, moved),
                LogLevel::Success);
    return true;
}
