/*
 * Draws two choice boxes over the plan's distance references and prints the distance between the
 * chosen pair. The drawing entry point first fetches the reference list, which is kept in the app
 * state beside the plan revision it was built for. The boxes write only reference keys to that
 * state, and the distance is worked out from those keys in each frame that draws the section.
 */
#include "ui/plan/distance_panel.h"

#include "app/app_state.h"
#include "plan/plan_revision.h"
#include "plan_ops/wcs_zero.h"
#include "platform/gui/item_log.h"
#include "ui/code/code_widgets.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// A chosen key that matches no reference shows the placeholder but is not cleared, so the choice
// shows again if a reference with that key returns.
void reference_choice(const char* id, const std::vector<DistanceReference>& refs, std::string& chosen) {
    std::string face = ui_text("— seç —");
    for (const DistanceReference& ref : refs) {
        if (ref.key == chosen) {
            face = ui_text(ref.label);
            break;
        }
    }
    if (ImGui::BeginCombo((std::string("##") + id).c_str(), face.c_str())) {
        for (std::size_t i = 0; i < refs.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(ui_text(refs[i].label).c_str(), refs[i].key == chosen)) chosen = refs[i].key;
            gui::note_item(fmt::format("{}_{}", id, i));
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    gui::note_item(id);
}

// The references change only with the plan: they are worked out again when its revision changes,
// not in every frame (they walk every point of the plan).
const std::vector<DistanceReference>& references_for_frame(AppStateRes& state) {
    PlanRevisionKeys& keys = state.plan_keys;
    const std::uint64_t now = plan_revision(state);
    // The pointer test covers the first call, when there is no list yet whatever the stored
    // revision says.
    const bool current = keys.distance_references && keys.distance_references_revision == now;
    if (!current) {
        keys.distance_references = std::make_shared<const std::vector<DistanceReference>>(distance_references(state));
        keys.distance_references_revision = now;
    } else if (plan_revision_checks()) {
        // With the checks on, a list that differs under an unchanged revision is counted and
        // replaced before this frame draws it.
        std::vector<DistanceReference> fresh = distance_references(state);
        if (*keys.distance_references != fresh) {
            count_stale_plan_read("distance references");
            keys.distance_references = std::make_shared<const std::vector<DistanceReference>>(std::move(fresh));
        }
    }
    return *keys.distance_references;
}

}  // namespace

void distance_calculation(AppStateRes& state) {
    const std::vector<DistanceReference>& refs = references_for_frame(state);
    if (refs.size() < 2) return;
    ImGui::Dummy({0.0f, 10.0f});
    ImGui::Separator();
    section_title("MESAFE HESABI");
    reference_choice("distance_ref_a", refs, state.distance_ref_a);
    reference_choice("distance_ref_b", refs, state.distance_ref_b);
    if (const std::optional<float> d = reference_distance(state, state.distance_ref_a, state.distance_ref_b)) {
        colored_label(fmt::format("Mesafe: {:.4f} mm", *d), 12.0f, IM_COL32(77, 208, 199, 255));
    }
    ImGui::Dummy({0.0f, 6.0f});
}
