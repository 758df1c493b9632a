/*
 * Keeps the stored branch order in step with the feature lists and the groups. Ids are put right
 * first, then entries whose item is gone are dropped, the survivors keep their sequence and new
 * items go to the end. The per-frame entry point skips this work while the plan revision is
 * unchanged. Each real change is noted on the plan, so a call that finds everything in order
 * leaves the revision alone.
 */
#include "plan/branch_order.h"

#include "app/app_state.h"
#include "plan/plan_revision.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

template <typename List, typename F>
void for_each_id(const List& list, F&& f) {
    for (const auto& item : list) f(item.id);
}

std::vector<BranchOrderEntry> current_entries(const AppStateRes& s) {
    std::vector<BranchOrderEntry> entries;
    // The letter keeps items of different lists apart when they share an id. The order of the
    // calls below also decides the sequence in which new items are appended.
    const auto add = [&](const auto& list, char32_t letter) {
        for_each_id(list, [&](std::uint64_t id) { entries.push_back({letter, id}); });
    };
    add(s.circles, U'o');
    add(s.widths, U'w');
    add(s.cylinders, U'c');
    add(s.spheres, U's');
    add(s.planes, U'p');
    add(s.groups, U'g');
    return entries;
}

Vec3 vec(const Float3& f) { return {f[0], f[1], f[2]}; }

} // namespace

// Raises the counter above every id in use before giving out new ones. With group ids 3, 7, 7 and
// the counter at 5, the counter becomes 8, the second 7 becomes 8 and the counter ends at 9. The
// first holder keeps its id, and only groups are renumbered.
void ensure_unique_ids(AppStateRes& s) {
    std::optional<std::uint64_t> largest;
    const auto consider = [&](std::uint64_t id) { largest = largest ? std::max(*largest, id) : id; };
    for_each_id(s.circles, consider);
    for_each_id(s.widths, consider);
    for_each_id(s.cylinders, consider);
    for_each_id(s.spheres, consider);
    for_each_id(s.planes, consider);
    for_each_id(s.groups, consider);
    // Ids read from files stay below 2^63, so the counter can always go one further.
    if (largest && *largest >= s.next_feature_id) {
        s.next_feature_id = *largest + 1;
        note_plan_change(s);
    }
    std::set<std::uint64_t> seen;
    for (auto& group : s.groups) {
        if (seen.insert(group.id).second) continue;
        group.id = s.next_feature_id;
        s.next_feature_id += 1;
        seen.insert(group.id);
        note_plan_change(s);
    }
}

void sync_branch_order(AppStateRes& s) {
    // Needed first: two groups sharing an id would have the same key, and the second would get no
    // entry.
    ensure_unique_ids(s);
    // Run every frame: looked up in sorted lists, so a plan of many branches costs n log n, not n².
    const auto key = [](const BranchOrderEntry& e) { return std::pair(e.kind, e.id); };
    const auto sorted = [&](std::vector<BranchOrderEntry> list) {
        std::sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
        return list;
    };
    // The search must compare by the same key as the sort, or it would miss entries.
    const auto contains = [&](const std::vector<BranchOrderEntry>& sorted_list, const BranchOrderEntry& e) {
        return std::binary_search(sorted_list.begin(), sorted_list.end(), e,
                                  [&](const auto& a, const auto& b) { return key(a) < key(b); });
    };
    const std::vector<BranchOrderEntry> current = current_entries(s);
    // Only a lookup copy; the unsorted list is still needed to append new items in their own
    // order.
    const std::vector<BranchOrderEntry> current_sorted = sorted(current);
    std::vector<BranchOrderEntry> kept;
    std::set<std::pair<char32_t, std::uint64_t>> kept_keys;
    for (const auto& entry : s.branch_order) {
        // The insert fails for a repeated entry, so only its first place survives. For example g5,
        // o1, g5, w2 with w2 deleted and p9 new becomes g5, o1, p9.
        if (contains(current_sorted, entry) && kept_keys.insert(key(entry)).second) kept.push_back(entry);
    }
    for (const auto& entry : current) {
        if (kept_keys.insert(key(entry)).second) kept.push_back(entry);
    }
    // Without this exit every run would note a plan change and the revision would never settle.
    if (kept == s.branch_order) return;
    s.branch_order = std::move(kept);
    note_plan_change(s);
}

// Groups are left out, and equal names stay as separate entries.
std::vector<std::pair<std::string, Vec3>> feature_name_positions(const AppStateRes& s) {
    std::vector<std::pair<std::string, Vec3>> out;
    for (const auto& f : s.circles) out.emplace_back(f.name, vec(f.center));
    for (const auto& f : s.widths) out.emplace_back(f.name, vec(f.center));
    for (const auto& f : s.cylinders) out.emplace_back(f.name, vec(f.axis_point));
    for (const auto& f : s.spheres) out.emplace_back(f.name, vec(f.center));
    for (const auto& f : s.planes) out.emplace_back(f.name, vec(f.point));
    return out;
}

void sync_branch_order_for_frame(AppStateRes& state) {
    const std::uint64_t revision = plan_revision(state);
    const bool current = state.plan_keys.branch_order == revision;
    if (current && !plan_revision_checks()) return;
    sync_branch_order(state);
    // Read again because the sync itself may have noted changes; storing the earlier value would
    // cause a needless second run.
    const std::uint64_t after = plan_revision(state);
    // The key claimed that nothing had changed, yet the sync found work: some edit was made
    // without being noted.
    if (current && after != revision) count_stale_plan_read("branch order");
    state.plan_keys.branch_order = after;
}
