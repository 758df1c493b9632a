#include "plan_ops/point_editor.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/point_numbers.h"
#include "plan_ops/plan_edit.h"
#include "plan_ops/text_input.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::string_view kInvalidInput = "Geçersiz koordinat veya mesafe.";

// What opening the editor on a point fills in; the state holds one copy to edit and one as opened.
struct EditorTexts {
    std::array<std::string, 3> position;
    std::uint8_t approach_dir = 0;
    std::uint8_t retract_dir = 0;
    std::string approach_dist;
    std::string retract_dist;
    std::array<std::string, 3> approach_point;
    std::array<std::string, 3> retreat_point;
    bool operator==(const EditorTexts&) const = default;
};

std::array<std::string, 3> coordinate_texts(Vec3 v) {
    return {fmt::format("{:.4f}", v.x), fmt::format("{:.4f}", v.y), fmt::format("{:.4f}", v.z)};
}

std::string distance_text(const std::optional<float>& distance) {
    return distance ? fmt::format("{:.3f}", *distance) : std::string();
}

// A point whose path is refused opens with empty point texts: typing one axis then needs all three.
std::array<std::string, 3> path_end_texts(const Result<Vec3>& end) {
    return end ? coordinate_texts(*end) : std::array<std::string, 3>{};
}

EditorTexts texts_of(const ProbePoint& point, float safe_distance) {
    return EditorTexts{coordinate_texts(to_vec3(point.pos)),
                       parse_dir_code(point.dir_mode),
                       parse_dir_code(point.retract_dir_mode),
                       distance_text(point.approach_dist),
                       distance_text(point.retract_dist),
                       path_end_texts(approach_position(point, safe_distance)),
                       path_end_texts(retreat_position(point, safe_distance))};
}

EditorTexts opened_texts(const AppStateRes& s) {
    return EditorTexts{s.edit_pos_initial,           s.edit_approach_dir_initial,  s.edit_retract_dir_initial,
                       s.edit_approach_dist_initial, s.edit_retract_dist_initial,  s.edit_approach_pt_initial,
                       s.edit_retreat_pt_initial};
}

void fill_editor(AppStateRes& s, const EditorTexts& t) {
    s.edit_x_text = t.position[0];
    s.edit_y_text = t.position[1];
    s.edit_z_text = t.position[2];
    s.edit_approach_dir = t.approach_dir;
    s.edit_retract_dir = t.retract_dir;
    s.edit_approach_dist_text = t.approach_dist;
    s.edit_retract_dist_text = t.retract_dist;
    s.edit_approach_pt_texts = t.approach_point;
    s.edit_retreat_pt_texts = t.retreat_point;
    s.edit_pos_initial = t.position;
    s.edit_approach_dir_initial = t.approach_dir;
    s.edit_retract_dir_initial = t.retract_dir;
    s.edit_approach_dist_initial = t.approach_dist;
    s.edit_retract_dist_initial = t.retract_dist;
    s.edit_approach_pt_initial = t.approach_point;
    s.edit_retreat_pt_initial = t.retreat_point;
}

EditorTexts typed_texts(const AppStateRes& s) {
    return EditorTexts{{s.edit_x_text, s.edit_y_text, s.edit_z_text},
                       s.edit_approach_dir,
                       s.edit_retract_dir,
                       s.edit_approach_dist_text,
                       s.edit_retract_dist_text,
                       s.edit_approach_pt_texts,
                       s.edit_retreat_pt_texts};
}

// The point's own values as opened: position, directions and distances.
bool same_point_values(const EditorTexts& a, const EditorTexts& b) {
    return a.position == b.position && a.approach_dir == b.approach_dir && a.retract_dir == b.retract_dir &&
           a.approach_dist == b.approach_dist && a.retract_dist == b.retract_dist;
}

// What the window shows changed under it. When the point itself changed (an undo, another edit)
// the window shows the plan again. When only its automatic points moved (a global setting such as
// the safe distance changed), what the user has not touched shows the new values and whatever the
// user typed stays, each group of texts whole.
void refresh_editor(AppStateRes& s, const EditorTexts& now) {
    const EditorTexts typed = typed_texts(s);
    const EditorTexts opened = opened_texts(s);
    fill_editor(s, now);
    if (!same_point_values(now, opened)) return;
    if (typed.position != opened.position) {
        s.edit_x_text = typed.position[0];
        s.edit_y_text = typed.position[1];
        s.edit_z_text = typed.position[2];
    }
    if (typed.approach_dir != opened.approach_dir) s.edit_approach_dir = typed.approach_dir;
    if (typed.retract_dir != opened.retract_dir) s.edit_retract_dir = typed.retract_dir;
    if (typed.approach_dist != opened.approach_dist) s.edit_approach_dist_text = typed.approach_dist;
    if (typed.retract_dist != opened.retract_dist) s.edit_retract_dist_text = typed.retract_dist;
    if (typed.approach_point != opened.approach_point) s.edit_approach_pt_texts = typed.approach_point;
    if (typed.retreat_point != opened.retreat_point) s.edit_retreat_pt_texts = typed.retreat_point;
}

const ProbePoint* edited_point(const AppStateRes& s) {
    return s.editing_point_id ? first_point(s.points, *s.editing_point_id) : nullptr;
}

// A position text is read exactly as typed (no trimming); left as opened it keeps the stored value,
// so opening and applying never rounds a position to the four decimals shown.
std::optional<float> read_coordinate(const std::string& text, const std::string& opened, float stored) {
    if (text == opened) return stored;
    return parse_decimal_f32(text);
}

// An empty (or blank) distance means automatic. Fails with the message to show.
Result<std::optional<float>> read_distance(std::string_view text, std::string_view opened,
                                           const std::optional<float>& stored) {
    const std::string_view trimmed = trim_unicode_space(text);
    std::optional<float> distance = stored;
    if (trimmed != trim_unicode_space(opened)) {
        if (trimmed.empty()) return std::optional<float>{};
        distance = parse_decimal_f32(trimmed);
        if (!distance) return fail(std::string(kInvalidInput));
    }
    // Below one unit of the NC words' three decimals the approach would start on the surface.
    if (distance && !(std::isfinite(*distance) && *distance >= kMinPathDistance)) {
        return fail("Yaklaşma ve uzaklaşma mesafesi en az 0.001 mm olmalı (boş = Oto).");
    }
    return distance;
}

// The direction text to write: the stored one while its button stays chosen, so a stored "normal"
// spelled another way is not rewritten.
std::string direction_text(std::uint8_t code, const std::string& stored) {
    if (code == parse_dir_code(stored)) return stored;
    return std::string(dir_code_text(code));
}

// An edited approach or retreat point: an explicit one unless it lies on the automatic point.
void settle_path_end(const EditedXyz& edited, const Result<Vec3>& automatic, std::optional<Float3>& explicit_end) {
    if (edited.kind != EditedXyz::Kind::Parsed) return;
    if (automatic && length(edited.value - *automatic) < kMinPathDistance) {
        explicit_end.reset();
        return;
    }
    explicit_end = Float3{edited.value.x, edited.value.y, edited.value.z};
}

Result<ProbePoint> point_from_texts(const AppStateRes& s, const ProbePoint& stored) {
    ProbePoint point = stored;
    const std::array<const std::string*, 3> texts{&s.edit_x_text, &s.edit_y_text, &s.edit_z_text};
    const std::array<float*, 3> axes{&point.pos.x, &point.pos.y, &point.pos.z};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<float> value = read_coordinate(*texts[i], s.edit_pos_initial[i], *axes[i]);
        if (!value || !std::isfinite(*value)) return fail(std::string(kInvalidInput));
        *axes[i] = *value;
    }
    Result<std::optional<float>> approach = read_distance(s.edit_approach_dist_text, s.edit_approach_dist_initial,
                                                          stored.approach_dist);
    if (!approach) return fail(approach.error());
    Result<std::optional<float>> retract = read_distance(s.edit_retract_dist_text, s.edit_retract_dist_initial,
                                                         stored.retract_dist);
    if (!retract) return fail(retract.error());
    const EditedXyz approach_end = parse_edited_xyz(s.edit_approach_pt_texts, s.edit_approach_pt_initial);
    const EditedXyz retreat_end = parse_edited_xyz(s.edit_retreat_pt_texts, s.edit_retreat_pt_initial);
    if (approach_end.kind == EditedXyz::Kind::Invalid || retreat_end.kind == EditedXyz::Kind::Invalid) {
        return fail(std::string(kInvalidInput));
    }

    point.dir_mode = direction_text(s.edit_approach_dir, stored.dir_mode);
    point.retract_dir_mode = direction_text(s.edit_retract_dir, stored.retract_dir_mode);
    point.approach_dist = *approach;
    point.retract_dist = *retract;
    // The automatic points of the point as now written; its clearance is still the one measured
    // before the change.
    ProbePoint automatic = point;
    automatic.approach_pos.reset();
    automatic.retreat_pos.reset();
    const float safe_distance = s.params.approach;
    settle_path_end(approach_end, approach_position(automatic, safe_distance), point.approach_pos);
    settle_path_end(retreat_end, retreat_position(automatic, safe_distance), point.retreat_pos);
    return point;
}

// The program, the simulation and the drawing take their paths from the point: one whose path
// cannot be computed is refused when it is written, not when the code is generated.
Result<void> check_path_ends(const ProbePoint& point, float safe_distance) {
    if (Result<Vec3> end = approach_position(point, safe_distance); !end) return fail(end.error());
    if (Result<Vec3> end = retreat_position(point, safe_distance); !end) return fail(end.error());
    return {};
}

}  // namespace

EditedXyz parse_edited_xyz(const std::array<std::string, 3>& edited, const std::array<std::string, 3>& initial) {
    bool unchanged = true;
    for (std::size_t i = 0; i < 3; ++i) {
        unchanged = unchanged && trim_unicode_space(edited[i]) == trim_unicode_space(initial[i]);
    }
    if (unchanged) return {};
    std::array<float, 3> values{};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<float> value = parse_decimal_f32(trim_unicode_space(edited[i]));
        if (!value) return EditedXyz{EditedXyz::Kind::Invalid, {}};
        values[i] = *value;
    }
    return EditedXyz{EditedXyz::Kind::Parsed, {values[0], values[1], values[2]}};
}

void open_point_editor(AppStateRes& state, std::size_t point_index) {
    if (point_index >= state.points.size()) return;
    const std::uint64_t id = state.points[point_index].id;
    state.selection = Selection{0, id};
    state.editing_point_id = id;
    // A repeated id (a hand-edited file) names its first point everywhere, so the window shows the
    // point its buttons will change.
    fill_editor(state, texts_of(*first_point(state.points, id), state.params.approach));
}

void close_point_editor(AppStateRes& state) { state.editing_point_id.reset(); }

std::optional<PointEditorView> point_editor_frame(AppStateRes& state) {
    if (!state.editing_point_id) return std::nullopt;
    const std::uint64_t id = *state.editing_point_id;
    const ProbePoint* point = edited_point(state);
    if (point == nullptr) {
        close_point_editor(state);
        log_message(state, "⚠ Düzenlenen nokta artık planda yok — düzenleme penceresi kapatıldı.", LogLevel::Warning);
        return std::nullopt;
    }
    const float safe_distance = state.params.approach;
    const std::string number = point_number_label(plan_point_numbers(state), id);
    if (EditorTexts now = texts_of(*point, safe_distance); now != opened_texts(state)) {
        refresh_editor(state, now);
        log_message(state, fmt::format("Nokta {} planda değişti — düzenleme penceresi yeni değerleri gösteriyor.", number),
                    LogLevel::Info);
    }
    return PointEditorView{id, fmt::format("Nokta {} — Düzenle", number),
                           default_approach_retreat(*point, safe_distance), point->approach_pos.has_value(),
                           point->retreat_pos.has_value()};
}

std::string automatic_point_hover(Vec3 automatic) {
    return fmt::format("Otomatik: X{:.3f} Y{:.3f} Z{:.3f}", automatic.x, automatic.y, automatic.z);
}

void reset_to_automatic(AppStateRes& state, EditedEnd end) {
    const ProbePoint* point = edited_point(state);
    if (point == nullptr) return;
    const Result<std::pair<Vec3, Vec3>> automatic = default_approach_retreat(*point, state.params.approach);
    if (!automatic) return;
    switch (end) {
    case EditedEnd::Approach: state.edit_approach_pt_texts = coordinate_texts(automatic->first); return;
    case EditedEnd::Retreat: state.edit_retreat_pt_texts = coordinate_texts(automatic->second); return;
    }
}

bool apply_point_editor(AppStateRes& state) {
    const ProbePoint* stored = edited_point(state);
    if (stored == nullptr) {
        close_point_editor(state);
        return false;
    }
    Result<ProbePoint> edited = point_from_texts(state, *stored);
    if (!edited) {
        log_message(state, edited.error(), LogLevel::Error);
        return false;
    }
    if (*edited == *stored) {
        close_point_editor(state);
        return false;
    }
    if (Result<void> path = check_path_ends(*edited, state.params.approach); !path) {
        log_message(state, path_refusal_text(point_number_label(plan_point_numbers(state), edited->id), path.error()),
                    LogLevel::Error);
        return false;
    }
    close_point_editor(state);
    push_undo(state);
    ProbePoint& target = *std::find_if(state.points.begin(), state.points.end(),
                                       [&](const ProbePoint& p) { return p.id == edited->id; });
    target = std::move(*edited);
    log_message(state,
                fmt::format("Nokta {} güncellendi — X{:.3f} Y{:.3f} Z{:.3f}", point_number_label(plan_point_numbers(state), target.id),
                            target.pos.x, target.pos.y, target.pos.z),
                LogLevel::Success);
    return true;
}

bool delete_edited_point(AppStateRes& state) {
    if (!state.editing_point_id) return false;
    const std::uint64_t id = *state.editing_point_id;
    close_point_editor(state);
    const std::size_t before = state.points.size();
    delete_point(state, id);
    return state.points.size() != before;
}

bool finish_point_editor_frame(AppStateRes& state, PointEditorRequests requests) {
    if (requests.remove) return delete_edited_point(state);
    const bool changed = requests.apply && apply_point_editor(state);
    if (requests.cancel) close_point_editor(state);
    return changed;
}
