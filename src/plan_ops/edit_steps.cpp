/*
 * Applies edits of the probing distances and the work zero so that one continuous gesture becomes
 * a single undo step. Each setter first drops unusable or unchanged input, then calls
 * push_undo_for_edit, and only then writes, so that the snapshot holds the old values.
 */
#include "plan_ops/edit_steps.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "plan/plan_revision.h"

#include <algorithm>
#include <cmath>

// Calls with the same key share one step until end_edit is called, another key comes in or
// undo_revision moves on.
void push_undo_for_edit(AppStateRes& state, std::string_view key) {
    note_plan_change(state);  // every frame of the gesture changes the plan, not only its first
    if (state.open_edit && state.open_edit->key == key && state.open_edit->undo_revision == state.undo_revision) return;
    push_undo(state);
    // The revision is read after push_undo; an earlier reading could fail the comparison on the
    // next call and split the gesture.
    state.open_edit = OpenEdit{std::string(key), state.undo_revision};
}

void end_edit(AppStateRes& state) { state.open_edit.reset(); }

namespace {

// NaN keeps the current value, since clamp would pass it through. Infinities end at a limit.
float held(float value, float current, float low, float high) {
    return std::isnan(value) ? current : std::clamp(value, low, high);
}

}  // namespace

void set_probe_distances(AppStateRes& state, float approach, float retract) {
    const float new_approach = held(approach, state.params.approach, 1.0f, 200.0f);
    const float new_retract = held(retract, state.params.retract, 0.1f, 50.0f);
    if (new_approach == state.params.approach && new_retract == state.params.retract) return;
    push_undo_for_edit(state, "probe_distances");
    state.params.approach = new_approach;
    state.params.retract = new_retract;
    state.params_changed = true;
}

void set_wcs_origin(AppStateRes& state, Vec3 origin) {
    if (!is_finite(origin)) return;
    const Float3 stored{origin.x, origin.y, origin.z};
    // An unchanged origin still goes through while no zero is set, so confirming (0, 0, 0) counts
    // as setting it.
    if (stored == state.wcs_origin && state.wcs_zero_set) return;
    push_undo_for_edit(state, "wcs_origin");
    state.wcs_origin = stored;
    state.wcs_zero_set = true;
}

// Angles are stored as given, without wrapping: 370 stays 370.
void set_wcs_rotation(AppStateRes& state, float rx_deg, float ry_deg, float rz_deg) {
    if (!is_finite(Vec3{rx_deg, ry_deg, rz_deg})) return;
    if (rx_deg == state.wcs_rx && ry_deg == state.wcs_ry && rz_deg == state.wcs_rz) return;
    push_undo_for_edit(state, "wcs_rotation");
    state.wcs_rx = rx_deg;
    state.wcs_ry = ry_deg;
    state.wcs_rz = rz_deg;
}
