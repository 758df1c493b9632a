/*
 * Changes, opens and looks up plan items by id or by index. The undoable changes check their
 * target before push_undo, so a request that matches nothing leaves no empty undo step, and they
 * take the snapshot before the first change. Deletions go through remove_points_where, which also
 * drops the references to the removed points. The two open functions fill window fields in the
 * state, move_plan_entry notes a plan change without a snapshot, and reference_position only
 * reads.
 */
#include "plan_ops/plan_items.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "library/library_text.h"
#include "plan/branch_order.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/plan_revision.h"
#include "plan_ops/plan_edit.h"
#include "plan_ops/text_input.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

void log_missing_entry(AppStateRes& state, std::uint64_t id) {
    log_message(state, fmt::format("✗ Silinemedi: #{} numaralı öğe planda yok.", id), LogLevel::Error);
}

// Shared by the five feature kinds; `features` must be the list inside `state`, or the snapshot
// would not cover the erased record.
template <typename Feature>
void delete_feature(AppStateRes& state, std::vector<Feature>& features, std::uint64_t id) {
    const auto found = std::find_if(features.begin(), features.end(), [&](const Feature& f) { return f.id == id; });
    if (found == features.end()) {
        log_missing_entry(state, id);
        return;
    }
    // Copied because the record is erased before the message is written.
    const std::string name = found->name;
    push_undo(state);
    remove_points_where(state, [&](const ProbePoint& p) { return p.feature_id == id; });
    std::erase_if(features, [&](const Feature& f) { return f.id == id; });
    log_message(state, fmt::format("'{}' ve ölçüm noktaları silindi.", name), LogLevel::Warning);
}

// The pointer leads into the vector and is valid only until that vector changes; with a repeated
// id it is the first item.
template <typename Item>
Item* first_with_id(std::vector<Item>& items, std::uint64_t id) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

// The name field of the entry, by the kind letters of the tree ('g' and any unknown letter: a branch).
std::string* entry_name(AppStateRes& state, const PlanEntryRef& entry) {
    // Generic because each list has its own item type; a null item stays null, so the caller has
    // one check to make.
    const auto name_of = [](auto* item) -> std::string* { return item ? &item->name : nullptr; };
    switch (entry.kind) {
    case U'o': return name_of(first_with_id(state.circles, entry.id));
    case U'w': return name_of(first_with_id(state.widths, entry.id));
    case U'c': return name_of(first_with_id(state.cylinders, entry.id));
    case U's': return name_of(first_with_id(state.spheres, entry.id));
    case U'p': return name_of(first_with_id(state.planes, entry.id));
    default: return name_of(first_with_id(state.groups, entry.id));
    }
}

// No angles give an empty text; the separator goes in only once something has been written, so
// none leads or trails.
std::string joined_angles(const std::vector<float>& angles) {
    std::string text;
    for (float angle : angles) {
        if (!text.empty()) text += ", ";
        text += shortest_f32_text(angle);
    }
    return text;
}

// Reads an unsigned decimal with at most one leading plus: "+12" gives 12, while "", "+", "++12",
// "-3" and " 12" give nothing. The plus is removed by hand because std::from_chars does not accept
// it.
std::optional<std::uint64_t> point_number(std::string_view digits) {
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Catches a number too large for 64 bits: 18446744073709551616 is all digits but gives
    // nothing.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

}  // namespace

void delete_branch(AppStateRes& state, std::uint64_t branch_id) {
    const PointGroup* branch = first_branch(state.groups, branch_id);
    if (branch == nullptr) {
        log_missing_entry(state, branch_id);
        return;
    }
    const std::string name = branch->name;
    // Both copies are needed: erasing the branch below destroys the record that `branch` points
    // to.
    const std::vector<std::uint64_t> listed = branch->point_ids;
    push_undo(state);
    const auto first = std::find_if(state.groups.begin(), state.groups.end(),
                                    [&](const PointGroup& g) { return g.id == branch_id; });
    state.groups.erase(first);
    // The list decides, not branch_id: a point that names this branch but is not in its list stays
    // in the plan. A listed point that other branches also list disappears from their lists too.
    remove_points_where(state, [&](const ProbePoint& p) {
        return std::find(listed.begin(), listed.end(), p.id) != listed.end();
    });
    // Without this the active branch would still name the erased one; another active branch is
    // left alone.
    if (state.active_group == branch_id) state.active_group.reset();
    log_message(state, fmt::format("{} silindi", name), LogLevel::Warning);
}

// Each wrapper pairs an id with one feature list, so an id that exists only in another kind's list
// is logged as missing.
void delete_circle(AppStateRes& state, std::uint64_t id) { delete_feature(state, state.circles, id); }
void delete_width(AppStateRes& state, std::uint64_t id) { delete_feature(state, state.widths, id); }
void delete_cylinder(AppStateRes& state, std::uint64_t id) { delete_feature(state, state.cylinders, id); }
void delete_sphere(AppStateRes& state, std::uint64_t id) { delete_feature(state, state.spheres, id); }
void delete_plane(AppStateRes& state, std::uint64_t id) { delete_feature(state, state.planes, id); }

// An unknown letter falls to the planes here but to the branches in entry_name, so a new kind
// needs its own case in both switches.
void delete_plan_entry(AppStateRes& state, const PlanEntryRef& entry) {
    switch (entry.kind) {
    case U'g': delete_branch(state, entry.id); return;
    case U'o': delete_circle(state, entry.id); return;
    case U'w': delete_width(state, entry.id); return;
    case U'c': delete_cylinder(state, entry.id); return;
    case U's': delete_sphere(state, entry.id); return;
    default: delete_plane(state, entry.id); return;
    }
}

void clear_all_points(AppStateRes& state) {
    // Branches are not looked at: a plan holding nothing but branches has nothing to clear and
    // gets no undo step.
    if (state.points.empty() && state.circles.empty() && state.widths.empty() && state.cylinders.empty() &&
        state.spheres.empty() && state.planes.empty()) {
        log_message(state, "Temizlenecek nokta yok.", LogLevel::Info);
        return;
    }
    push_undo(state);
    // With every point accepted no id survives, so the removed points' ids also leave the
    // branches, the collision lists and the Measure operations.
    remove_points_where(state, [](const ProbePoint&) { return true; });
    state.circles.clear();
    state.widths.clear();
    state.cylinders.clear();
    state.spheres.clear();
    state.planes.clear();
    log_message(state, "Tüm noktalar temizlendi.", LogLevel::Warning);
}

// A branch without points still opens, with Z at 0 and an empty distance. These values are set
// first so that nothing from the previously opened branch remains.
void open_branch_settings(AppStateRes& state, std::uint64_t branch_id) {
    const std::vector<std::size_t> indices = branch_point_indices(state.points, branch_id);
    state.branch_common_z = 0.0f;
    state.branch_distance_text.clear();
    if (!indices.empty()) {
        float sum = 0.0f;
        for (std::size_t i : indices) sum += state.points[i].pos.z;
        const float mean = sum / static_cast<float>(indices.size());
        // Rounds to thousandths: heights 10.0 and 10.0025 have the mean 10.00125, which becomes
        // 10001.25, then 10001, then 10.001.
        state.branch_common_z = std::round(mean * 1000.0f) / 1000.0f;
        // When the first point has no distance of its own the text stays empty, even if later
        // points have one.
        if (const std::optional<float> distance = state.points[indices.front()].approach_dist) {
            state.branch_distance_text = fmt::format("{:.3f}", *distance);
        }
    }
    state.editing_branch = branch_id;
}

void open_circle_editor(AppStateRes& state, std::uint64_t circle_id) {
    const CircleFeature* circle = first_with_id(state.circles, circle_id);
    if (circle == nullptr) return;
    // Picks left from an earlier use of the dialog do not belong to the stored circle.
    state.circle_picks.clear();
    state.circle_pick_normals.clear();
    state.ring_edit_id = circle_id;
    // A stored count below three is raised to 3, the fewest points that determine a circle; 8
    // stays 8.
    state.ring_point_count = std::max<std::uint64_t>(circle->point_count, 3);
    state.ring_start_angle = circle->start_angle;
    state.ring_is_inner = circle->is_inner;
    state.ring_angle_step = circle->angle_step;
    state.ring_allowance = circle->allowance;
    state.ring_depth_from_edge = circle->depth_from_edge;
    // Empty text stands for a circle without custom angles.
    state.ring_contact_text = circle->custom_angles ? joined_angles(*circle->custom_angles) : std::string();
    // Overrides from an earlier edit would otherwise carry over to this circle.
    state.ring_z_override.reset();
    state.ring_radius_override.reset();
    state.show_ring_window = true;
}

bool move_plan_entry(AppStateRes& state, const PlanEntryRef& entry, int step) {
    std::vector<BranchOrderEntry>& order = state.branch_order;
    // Kind and id are both compared, so a circle and a branch with the same id remain separate
    // entries.
    const auto found = std::find(order.begin(), order.end(), BranchOrderEntry{entry.kind, entry.id});
    if (found == order.end()) return false;
    const auto position = static_cast<std::ptrdiff_t>(found - order.begin());
    // Signed arithmetic: the first entry with step −1 gives target −1, which the check refuses; an
    // unsigned index would wrap to a huge value. In a list of three, position 2 with step +1 gives
    // 3 and is refused as well.
    const std::ptrdiff_t target = position + step;
    if (target < 0 || target >= static_cast<std::ptrdiff_t>(order.size())) return false;
    // Reached only when the swap will take place, so a refused move does not count as a plan
    // change.
    note_plan_change(state);
    std::swap(order[static_cast<std::size_t>(position)], order[static_cast<std::size_t>(target)]);
    return true;
}

bool rename_plan_entry(AppStateRes& state, const PlanEntryRef& entry, const std::string& name) {
    // Trimming serves only this test; the name is stored with any surrounding spaces as typed.
    if (trim_unicode_space(name).empty()) return false;
    const std::string* current = entry_name(state, entry);
    if (current == nullptr || *current == name) return false;
    // The snapshot must still hold the old name, so it comes before the assignment.
    push_undo(state);
    *entry_name(state, entry) = name;
    return true;
}

bool toggle_branch_measure(AppStateRes& state, std::uint64_t branch_id) {
    if (first_branch(state.groups, branch_id) == nullptr) return false;
    push_undo(state);
    // The check above guarantees a match, so the result can be dereferenced.
    PointGroup& branch = *first_branch(state.groups, branch_id);
    branch.measure_off = !branch.measure_off;
    // Reads the flag after the flip, so the message tells the new state.
    log_message(state,
                branch.measure_off ? fmt::format("'{}' dalı ölçülmeyecek (programdan çıkarıldı).", branch.name)
                                   : fmt::format("'{}' dalı yeniden ölçülecek.", branch.name),
                LogLevel::Info);
    return true;
}

bool cycle_point_direction(AppStateRes& state, std::size_t point_index) {
    if (point_index >= state.points.size()) return false;
    push_undo(state);
    ProbePoint& point = state.points[point_index];
    const std::uint8_t code = parse_dir_code(point.dir_mode);
    // parse_dir_code gives a code for whatever text is stored, so the text is compared with that
    // code's own spelling. Only an exact match steps on: "-Z" is code 1 and becomes 2, "+Z"; "+X"
    // is code 6 and (6 + 1) % 7 wraps to 0, "normal". Any other spelling goes to code 0.
    const bool is_code_text = point.dir_mode == dir_code_text(code);
    point.dir_mode = std::string(dir_code_text(is_code_text ? static_cast<std::uint8_t>((code + 1) % 7) : 0));
    return true;
}

std::optional<Vec3> reference_position(const AppStateRes& state, std::string_view name) {
    constexpr std::string_view prefix = "Point#";
    // The prefix settles the matter: "Point#abc" gives nothing, even if a feature has exactly that
    // name.
    if (name.size() >= prefix.size() && name.starts_with(prefix)) {
        const std::optional<std::uint64_t> id = point_number(name.substr(prefix.size()));
        if (!id) return std::nullopt;
        const ProbePoint* point = first_point(state.points, *id);
        // A well-formed number whose point is not in the plan also gives nothing.
        return point ? std::optional<Vec3>(to_vec3(point->pos)) : std::nullopt;
    }
    // If several features share the name, the first in the order of feature_name_positions is
    // used.
    for (const auto& [feature_name, position] : feature_name_positions(state)) {
        if (feature_name == name) return position;
    }
    return std::nullopt;
}
