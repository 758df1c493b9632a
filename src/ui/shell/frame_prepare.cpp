/*
 * Brings the shared application state into a usable condition at the start of a frame, changing it
 * in place. Each repair tests only its own field, so a value that is already set passes through
 * unchanged. The plan data is refreshed partway through, and the selection is then checked against
 * the item lists.
 */
#include "ui/shell/frame_prepare.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "plan/derived_data.h"
#include "plan/plan_revision.h"
#include "plan/wcs_branch_rules.h"
#include "i18n/translate.h"
#include "ui/shell/toolbar_tools.h"

#include <algorithm>

namespace {

bool all_zero(const std::array<float, 3>& c) { return c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f; }

template <typename List>
bool has_id(const List& list, std::uint64_t id) {
    return std::any_of(list.begin(), list.end(), [&](const auto& item) { return item.id == id; });
}

} // namespace

bool selection_exists(const AppStateRes& s) {
    if (!s.selection) return false;
    const std::uint64_t id = s.selection->id;
    // The kind number picks the list to search, and the id is compared only within that list. An
    // unknown kind such as 7 counts as gone.
    switch (s.selection->kind) {
    case 0: return has_id(s.points, id);
    case 1: return has_id(s.circles, id);
    case 2: return has_id(s.cylinders, id);
    case 3: return has_id(s.spheres, id);
    case 4: return has_id(s.planes, id);
    case 5: return has_id(s.widths, id);
    case 6: return has_id(s.groups, id);
    default: return false;
    }
}

void prepare_frame(AppStateRes& s, float delta_seconds, const std::optional<std::string>& theme_env) {
    tick_toast(s, delta_seconds);

    if (s.toolpath_width < 0.01f) s.toolpath_width = 0.3f;
    // Black counts as unset: {0, 0, 0} is replaced, while {0.01, 0, 0} stays.
    if (all_zero(s.toolpath_color)) s.toolpath_color = {0.91f, 0.64f, 0.24f};
    if (all_zero(s.bg_color)) s.bg_color = {0.94f, 0.95f, 0.97f};
    if (all_zero(s.accent_color)) s.accent_color = {5.0f / 255.0f, 80.0f / 255.0f, 167.0f / 255.0f};

    if (s.ui_theme.empty()) s.ui_theme = theme_env.value_or("Windows");

    if (s.ring_point_count == 0) s.ring_point_count = 4;
    if (s.width_per_wall == 0) s.width_per_wall = 1;
    if (s.width_spacing == 0.0f) s.width_spacing = 10.0f;

    if (s.toolbar_layout.empty()) s.toolbar_layout = default_toolbar_layout();
    set_language(s.language);

    refresh_derived_plan_data_for_frame(s);

    // Tests the lists as the refresh left them and clears the selection before later steps can
    // follow an id that no longer exists.
    if (s.selection && !selection_exists(s)) s.selection.reset();

    if (s.wizard_point_count == 0) s.wizard_point_count = 4;
    // The negated test also replaces negative numbers and NaN, which a comparison with zero would
    // let through.
    if (!(s.wizard_spread_radius > 0.0f)) s.wizard_spread_radius = 10.0f;
    if (s.line_point_count == 0) s.line_point_count = 6;
    if (s.grid_columns == 0) s.grid_columns = 5;
    if (s.grid_rows == 0) s.grid_rows = 4;
}
