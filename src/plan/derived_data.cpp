/*
 * Recomputes what the plan derives from its points, branches and the loaded model, and stores the
 * results in the same state. Clearances come first, then the methods and axes of work-offset
 * branches, then the operation sync when it is needed. The first two compare before they store and
 * call note_plan_change on a difference, so a settled plan keeps its revision and the frame
 * refresh can skip them. The save path also syncs branch_order before it takes the project digest.
 */
#include "plan/derived_data.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "bvh/model_queries.h"
#include "plan/branch_order.h"
#include "plan/operation_sync.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/plan_revision.h"
#include "plan/wcs_branch_rules.h"
#include "plan/wcs_method_choice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr float kUnlimited = std::numeric_limits<float>::infinity();

// Never 0, so a computed key always differs from "never computed". Asked for every point in every
// frame, so a cheap multiply-and-fold mix of the bits rather than a keyed hash: it only has to tell
// a moved point from an unmoved one.
std::uint64_t clearance_key(Vec3 pos, Vec3 outward, float stylus_r) {
    std::uint64_t key = 0x9E3779B97F4A7C15ull;
    for (float value : {pos.x, pos.y, pos.z, -outward.x, -outward.y, -outward.z, stylus_r}) {
        // The bit pattern is mixed, not the number, so a NaN coordinate still gives a repeatable
        // key. 0.0 and -0.0 differ, which costs one extra computation.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const unsigned __int128 product = static_cast<unsigned __int128>(key ^ bits) * 0xD6E8FEB86659FD93ull;
        key = static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }
    return key | 1u;
}

float clearance_value(const ProbePoint& p, Vec3 outward, float eps, float stylus_r, const ModelRayDistance& ray) {
    if (p.ring_center || outward == Vec3{}) return kUnlimited;
    const std::optional<float> t = ray(to_vec3(p.pos) + outward * eps, outward);
    if (!t) return kUnlimited;
    // The ray started eps off the point, so eps is added back. With eps 0.01, stylus radius 2 and
    // a hit at 9.99 this gives 7; a hit at 2.49 gives -0.5, which becomes 0.3.
    const float free = *t + eps - std::max(stylus_r, 0.0f) - 1.0f;
    return free > 0.3f ? free : 0.3f;  // a NaN falls to 0.3 as well
}

}  // namespace

void update_point_clearances(AppStateRes& state) {
    if (!state.mesh) return;
    const LoadedMesh& mesh = *state.mesh;
    update_point_clearances(state, [&mesh](Vec3 origin, Vec3 direction) -> std::optional<float> {
        const std::optional<MeshHit> hit = mesh_ray_query(origin, direction, mesh);
        if (!hit) return std::nullopt;
        return hit->t;
    });
}

void update_point_clearances(AppStateRes& state, const ModelRayDistance& ray) {
    if (!state.mesh) return;
    // Lifts the ray start off the point's own face, in proportion to the model: an extent of 200
    // gives 0.02, and anything below 100 gives 0.01.
    const float eps = std::max(model_largest_extent(*state.mesh) * 0.0001f, 0.01f);
    const float stylus_r = state.params.stylus_r;
    bool changed = false;
    for (ProbePoint& p : state.points) {
        const Vec3 outward = outward_vector(p);
        const std::uint64_t key = clearance_key(to_vec3(p.pos), outward, stylus_r);
        if (key == p.clearance_key) continue;
        p.clearance = clearance_value(p, outward, eps, stylus_r, ray);
        p.clearance_key = key;
        changed = true;
    }
    if (!changed) return;
    state.point_revision += 1;
    note_plan_change(state);
}

void refresh_wcs_branches(AppStateRes& state, const WcsBranchCheck& check_wcs_branch) {
    // Ids are gathered first and each branch is looked up again after its check, so no pointer
    // into groups is held across the callback.
    std::vector<std::uint64_t> ids;
    for (const PointGroup& g : state.groups) {
        if (g.purpose == "wcs") ids.push_back(g.id);
    }
    for (std::uint64_t id : ids) {
        const Result<WcsBranchDerivation> derived = check_wcs_branch(state, id);
        if (!derived) continue;
        PointGroup* branch = first_branch(state.groups, id);
        if (!branch) continue;
        // A method only the user gives a branch stays; generation checks it against the measurement.
        if (!is_chosen_wcs_method(branch->wcs_method) && branch->wcs_method != derived->method) {
            branch->wcs_method = derived->method;
            note_plan_change(state);
        }
        // Independent of the method: a branch with a user-chosen method still follows the derived
        // axes while wcs_axes_auto is set.
        if (branch->wcs_axes_auto && branch->wcs_axes != derived->axes) {
            branch->wcs_axes = derived->axes;
            note_plan_change(state);
        }
    }
}

void refresh_derived_plan_data(AppStateRes& state, const WcsBranchCheck& check_wcs_branch) {
    update_point_clearances(state);
    // The parameter hides the free function of the same name, hence the leading ::. An empty
    // function object tests false and selects it.
    refresh_wcs_branches(state, check_wcs_branch ? check_wcs_branch : WcsBranchCheck(::check_wcs_branch));
    if (operation_sync_needed(state)) sync_operations(state);
}

std::uint64_t refresh_and_mark_saved(AppStateRes& state, const WcsBranchCheck& check_wcs_branch) {
    refresh_derived_plan_data(state, check_wcs_branch);
    sync_branch_order(state);
    // Taken last because both calls above can change the plan; an earlier digest might not match
    // what the state then holds.
    const std::uint64_t digest = state_project_digest(state);
    state.saved_project_digest = digest;
    return digest;
}

void refresh_derived_plan_data_for_frame(AppStateRes& state) {
    // Must come before the key is built, so that a change nobody noted is already part of the
    // revision read there.
    notice_unnoted_plan_change(state);
    const std::array<std::uint64_t, 2> key{plan_revision(state), state.model_load_count};
    const bool current = state.plan_keys.derived_data == key;
    // With the checks on, the work is repeated even for a current key; a revision that moves then
    // shows that something had changed without being noted.
    if (!current || plan_revision_checks()) {
        update_point_clearances(state);
        refresh_wcs_branches(state, check_wcs_branch);
        const std::uint64_t after = plan_revision(state);
        if (current && after != key[0]) count_stale_plan_read("point clearances and work-offset methods");
        // Their own changes gave the plan a new revision: what they wrote is what it stands for.
        state.plan_keys.derived_data = std::array<std::uint64_t, 2>{after, state.model_load_count};
    }
    // Stands outside the key because it has its own test. It notes a plan change after the key was
    // stored, so the next frame runs the two steps above once more.
    if (operation_sync_needed(state)) sync_operations(state);
}
