/*
 * Names a history step by comparing two project snapshots, and carries the step out with that name
 * in the log. Changed list sizes win over everything else; with equal sizes the contents are
 * compared in a fixed order and the first difference gives the name. The present state is captured
 * as a snapshot to stand opposite the top of the undo or redo stack.
 */
#include "ui/plan/undo_history.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "project/branches_json.h"
#include "project/probe_point_json.h"
#include "project/saved_project.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace {

// One list's size in both snapshots, with the word that follows the number in the phrase.
struct CountedList {
    std::size_t older = 0;
    std::size_t newer = 0;
    std::string_view word;
};

// Points going from 5 to 8 and circles from 2 to 1 give "+3 nokta" and "-1 daire". An item
// replaced by another leaves the size equal and yields no phrase. The sizes are unsigned, so the
// smaller is subtracted from the larger and the sign is written by hand.
std::vector<std::string> count_phrases(const SavedProject& a, const SavedProject& b) {
    const std::array<CountedList, 8> lists{{
        {a.points.size(), b.points.size(), "nokta"},
        {a.circles.size(), b.circles.size(), "daire"},
        {a.widths.size(), b.widths.size(), "genişlik"},
        {a.cylinders.size(), b.cylinders.size(), "silindir"},
        {a.spheres.size(), b.spheres.size(), "küre"},
        {a.planes.size(), b.planes.size(), "düzlem"},
        {a.groups.size(), b.groups.size(), "dal"},
        {a.run_history.size(), b.run_history.size(), "ölçüm"},
    }};
    std::vector<std::string> phrases;
    for (const CountedList& l : lists) {
        if (l.newer > l.older) phrases.push_back(fmt::format("+{} {}", l.newer - l.older, l.word));
        if (l.newer < l.older) phrases.push_back(fmt::format("-{} {}", l.older - l.newer, l.word));
    }
    return phrases;
}

// Points are paired by position, not by id, so two points that swapped places count as two edits.
// Positions found in only one list are left out.
std::size_t edited_points(const SavedProject& a, const SavedProject& b) {
    std::size_t edited = 0;
    const std::size_t common = std::min(a.points.size(), b.points.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (serialize_probe_point(a.points[i]) != serialize_probe_point(b.points[i])) ++edited;
    }
    return edited;
}

// A NaN component never equals anything, itself included. Setting or clearing a zero at the
// model's origin changes the origin's meaning, not its value.
bool same_origin(const SavedProject& a, const SavedProject& b) {
    return wcs_zero_defined(a) == wcs_zero_defined(b) && a.wcs_origin[0] == b.wcs_origin[0] && a.wcs_origin[1] == b.wcs_origin[1] && a.wcs_origin[2] == b.wcs_origin[2];
}

} // namespace

std::string undo_step_label(const SavedProject& older, const SavedProject& newer) {
    const std::vector<std::string> phrases = count_phrases(older, newer);
    // Once a size differs, other edits made in the same step go unmentioned.
    if (!phrases.empty()) return fmt::format("{}", fmt::join(phrases, ", "));
    // From here on all eight lists have equal sizes, so edited_points pairs every point.
    if (serialize_probe_points(older.points) != serialize_probe_points(newer.points)) {
        return fmt::format("{} nokta düzenlendi", edited_points(older, newer));
    }
    if (serialize_point_groups(older.groups) != serialize_point_groups(newer.groups)) return "dal ayarı değişti";
    if (serialize_app_params(older.params) != serialize_app_params(newer.params)) return "parametre değişti";
    if (!same_origin(older, newer) || older.wcs_rx != newer.wcs_rx || older.wcs_ry != newer.wcs_ry || older.wcs_rz != newer.wcs_rz) {
        return "WCS değişti";
    }
    if (older.run_history != newer.run_history) return "ölçüm sonuçları değişti";
    if (older.feature_tols != newer.feature_tols) return "özellik toleransı değişti";
    if (older.saved_code != newer.saved_code) return "NC kodu düzenlendi";
    if (older.operations != newer.operations || older.branch_order != newer.branch_order) return "işlem sırası değişti";
    if (older.active_group != newer.active_group) return "aktif dal değişti";
    if (older.model_path != newer.model_path || older.model_name != newer.model_name) return "model değişti";
    return "değişiklik";
}

std::string next_history_step_label(const AppStateRes& state, bool is_undo) {
    const std::vector<SavedProject>& stack = is_undo ? state.undo_stack : state.redo_stack;
    if (stack.empty()) return {};
    // The undo stack's top lies before the present state and the redo stack's top after it, so the
    // arguments swap. The label thus tells the change in its forward direction for both: undoing
    // an added point is still named "+1 nokta".
    return is_undo ? undo_step_label(stack.back(), capture_snapshot(state)) : undo_step_label(capture_snapshot(state), stack.back());
}

bool undo_or_redo_with_message(AppStateRes& state, bool is_undo) {
    // Asked for before the step is taken, because the step changes the state and the stacks that
    // the name is worked out from.
    const std::string label = next_history_step_label(state, is_undo);
    // A refused step logs nothing and the label is discarded.
    if (!(is_undo ? undo(state) : redo(state))) return false;
    log_message(state, is_undo ? fmt::format("Geri alındı: {}", label) : fmt::format("Yeniden yapıldı: {}", label),
                LogLevel::Success);
    return true;
}
