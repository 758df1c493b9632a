/*
 * Carries the user's settings between the application state and JSON text. On the way out,
 * settings_from_state fills a SavedSettings record and settings_json_text writes it; on the way
 * in, read_settings_json checks and reads the text, and apply_settings_to_state copies the record
 * into the state. The table of field names and the numbered switch belong together by position, so
 * a new setting has to be added to the table, the switch, the writer and both copy functions.
 * Files themselves are not touched here: the functions take and return text.
 */
#include "app/settings.h"

#include "app/app_state.h"
#include "project/json_document.h"
#include "project/json_read.h"
#include "project/json_writer.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

namespace {

// The position in this list is the number the state holds, and the name is what the settings file
// holds. Moving an entry changes what a number already in use means, and renaming one makes older
// files fall back to entry 0.
constexpr std::array<std::string_view, 6> render_modes = {"Solid", "Phong", "Matte", "Clay", "Transparent", "Wireframe"};

// The position of an entry is the case number in read_settings_field: accent_color is entry 13 and
// is read by case 13. An entry put in the middle shifts those after it, so new ones are simplest
// to add at the end. Entries marked Defaulted may be missing from a file and then keep the value
// from absent_values.
constexpr FieldShape settings_fields[] = {
    {"render_mode"},         {"model_color"},      {"bg_color"},
    {"toolpath_color"},      {"toolpath_width"},   {"toolpath_detailed", FieldPresence::Defaulted},
    {"selected_sensor"},     {"selected_stylus"},  {"sensor_name"},
    {"stylus_name"},         {"stylus_length"},    {"stylus_diameter"},
    {"ball_radius"},         {"accent_color", FieldPresence::Defaulted},
    {"active_machine_name", FieldPresence::Defaulted}, {"toolbar_layout", FieldPresence::Defaulted},
    {"show_operations_panel", FieldPresence::Defaulted}, {"language", FieldPresence::Defaulted},
    {"show_ground", FieldPresence::Defaulted}, {"show_edges", FieldPresence::Defaulted},
    {"ortho_view", FieldPresence::Defaulted}, {"home_view", FieldPresence::Defaulted},
    {"grid_step_mm", FieldPresence::Defaulted}, {"view_cube_size", FieldPresence::Defaulted},
    {"face_highlight", FieldPresence::Defaulted}, {"aa_strong", FieldPresence::Defaulted},
    {"env_reflect", FieldPresence::Defaulted}, {"model_opacity", FieldPresence::Defaulted},
};
constexpr RecordShape settings_spec{"SavedSettings", settings_fields};

// The values a key takes when the file leaves it out (not the same as default_settings()).
SavedSettings absent_values() {
    // The other fields keep the initial values of SavedSettings; only the accent colour differs
    // for a file that lacks the key.
    SavedSettings s;
    s.accent_color = {0.0f, 0.0f, 0.0f};
    return s;
}

// Reads one toolbar item written as a pair, such as ["id", true]: the name first, then whether it
// is shown. A wrong length or element type fails the item, and that failure is handed up to the
// field that holds the list.
Result<std::pair<std::string, bool>> read_toolbar_entry(const Json& value) {
    std::pair<std::string, bool> entry;
    const Result<void> status = read_fixed_array(value, 2, "a tuple of size 2", [&](std::size_t i, const Json& element) -> Result<void> {
        if (i == 0) return read_into(entry.first, read_string(element));
        return read_into(entry.second, read_bool(element));
    });
    if (!status) return fail(status.error());
    return entry;
}

Result<std::pair<float, float>> read_home_view(const Json& value) {
    std::pair<float, float> view;
    const Result<void> status = read_fixed_array(value, 2, "a tuple of size 2", [&](std::size_t i, const Json& element) -> Result<void> {
        // Both numbers go through the same float reader; the index only picks which half of the
        // pair receives the value.
        return read_into(i == 0 ? view.first : view.second, read_f32(element));
    });
    if (!status) return fail(status.error());
    return view;
}

// Reads one value into the field that belongs to the table position. read_into stores the value or
// passes on the reader's failure, so a wrong type in one field ends the reading of the whole
// record.
Result<void> read_settings_field(SavedSettings& s, std::size_t index, const Json& v) {
    switch (index) {
    case 0: return read_into(s.render_mode, read_string(v));
    case 1: return read_into(s.model_color, read_vec3_array(v));
    case 2: return read_into(s.bg_color, read_vec3_array(v));
    case 3: return read_into(s.toolpath_color, read_vec3_array(v));
    case 4: return read_into(s.toolpath_width, read_f32(v));
    case 5: return read_into(s.toolpath_detailed, read_bool(v));
    case 6: return read_into(s.selected_sensor, read_u64(v));
    case 7: return read_into(s.selected_stylus, read_u64(v));
    case 8: return read_into(s.sensor_name, read_string(v));
    case 9: return read_into(s.stylus_name, read_string(v));
    case 10: return read_into(s.stylus_length, read_f32(v));
    case 11: return read_into(s.stylus_diameter, read_f32(v));
    case 12: return read_into(s.ball_radius, read_f32(v));
    case 13: return read_into(s.accent_color, read_vec3_array(v));
    case 14: return read_into(s.active_machine_name, read_string(v));
    case 15: return read_into(s.toolbar_layout, read_list<std::pair<std::string, bool>>(v, read_toolbar_entry));
    case 16: return read_into(s.show_operations_panel, read_bool(v));
    case 17: return read_into(s.language, read_string(v));
    case 18: return read_into(s.show_ground, read_bool(v));
    case 19: return read_into(s.show_edges, read_bool(v));
    case 20: return read_into(s.ortho_view, read_bool(v));
    case 21: return read_into(s.home_view, read_optional<std::pair<float, float>>(v, read_home_view));
    case 22: return read_into(s.grid_step_mm, read_f32(v));
    case 23: return read_into(s.view_cube_size, read_f32(v));
    case 24: return read_into(s.face_highlight, read_bool(v));
    case 25: return read_into(s.aa_strong, read_bool(v));
    case 26: return read_into(s.env_reflect, read_bool(v));
    case 27: return read_into(s.model_opacity, read_f32(v));
    // Reached only when settings_fields has more entries than this switch has cases.
    default: return fail("unknown settings field");
    }
}

// A key given twice in the top-level object makes the file unusable (later wins would hide edits).
std::optional<std::string> repeated_top_level_key(std::string_view text) {
    // Goes through the text as a stream of events, where each key appears as it was written,
    // repeated or not. In {"a":{"b":1},"b":2} the inner "b" is at depth 2 and is skipped, so the
    // outer one is no repeat.
    const JsonEvents parsed = parse_json_events(text);
    std::set<std::string> seen;
    int depth = 0;
    for (const JsonEvent& e : parsed.events) {
        switch (e.kind) {
        case JsonEventKind::BeginObject:
        case JsonEventKind::BeginArray: ++depth; break;
        case JsonEventKind::EndObject:
        case JsonEventKind::EndArray: --depth; break;
        case JsonEventKind::Key:
            // insert reports false in second when the key was already there. Depth 1 is the inside
            // of the outermost object; in a file whose outermost value is an array, objects start
            // at depth 2 and their keys are not compared here.
            if (depth == 1 && !seen.insert(e.text).second) return e.text;
            break;
        default: break;
        }
    }
    return std::nullopt;
}

void write_vec3(JsonWriter& w, std::string_view key, const std::array<float, 3>& v) {
    w.key(key);
    w.begin_array();
    for (float c : v) w.f32(c);
    w.end_array();
}

float clamped_opacity(float opacity) {
    // Written as a negated comparison so that NaN takes this way out too: a comparison with NaN is
    // false, and std::clamp would hand the NaN back. Zero, negative values and NaN become 1.0.
    if (!(opacity > 0.0f)) return 1.0f;
    // A small positive value is raised so the model stays visible: 0.05 becomes 0.1, 0.4 stays,
    // and 1.7 becomes 1.0.
    return std::clamp(opacity, 0.1f, 1.0f);
}

} // namespace

SavedSettings default_settings() { return SavedSettings{}; }

// Compares the exact spelling, upper and lower case included; an unknown name gives nothing and
// leaves the choice of a fallback to the caller.
std::optional<std::uint8_t> render_mode_index(std::string_view name) {
    for (std::size_t i = 0; i < render_modes.size(); ++i) {
        if (render_modes[i] == name) return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

std::string_view render_mode_name(std::uint8_t index) {
    // An index beyond the list gives the first name, so a valid mode name is written whatever
    // number the state holds.
    return index < render_modes.size() ? render_modes[index] : render_modes[0];
}

Result<SavedSettings> read_settings_json(std::string_view text) {
    Result<Json> doc = parse_json_document(text);
    if (!doc) return fail(doc.error());
    if (!doc->is_object() && !doc->is_array()) return fail("settings must be an object or an array");
    // Runs after the parse, so the event pass sees only text already accepted as JSON, and before
    // any field is read, so a repeated key is reported ahead of a wrong value.
    if (auto key = repeated_top_level_key(text)) return fail(duplicate_field_message(*key));
    // Filled with the fallback values first; the fields found in the file then overwrite them. The
    // record is returned only when the whole read succeeded, so a caller does not get a half-read
    // one.
    SavedSettings settings = absent_values();
    const Result<void> status = read_record_fields(*doc, settings_spec, [&](std::size_t i, const Json& v) {
        return read_settings_field(settings, i, v);
    });
    if (!status) return fail(status.error());
    return settings;
}

// Writes the fields under the same names and in the same order as settings_fields. A key spelled
// differently here would not be found again on reading.
Result<std::string> settings_json_text(const SavedSettings& s) {
    JsonWriter w(JsonLayout::Pretty);
    w.begin_object("SavedSettings");
    w.key("render_mode"); w.string(s.render_mode);
    write_vec3(w, "model_color", s.model_color);
    write_vec3(w, "bg_color", s.bg_color);
    write_vec3(w, "toolpath_color", s.toolpath_color);
    w.key("toolpath_width"); w.f32(s.toolpath_width);
    w.key("toolpath_detailed"); w.boolean(s.toolpath_detailed);
    w.key("selected_sensor"); w.unsigned_integer(s.selected_sensor);
    w.key("selected_stylus"); w.unsigned_integer(s.selected_stylus);
    w.key("sensor_name"); w.string(s.sensor_name);
    w.key("stylus_name"); w.string(s.stylus_name);
    w.key("stylus_length"); w.f32(s.stylus_length);
    w.key("stylus_diameter"); w.f32(s.stylus_diameter);
    w.key("ball_radius"); w.f32(s.ball_radius);
    write_vec3(w, "accent_color", s.accent_color);
    w.key("active_machine_name"); w.string(s.active_machine_name);
    w.key("toolbar_layout");
    w.begin_array();
    // Each item becomes a two-element array, the form read_toolbar_entry expects. The order of the
    // list is kept.
    for (const auto& [id, visible] : s.toolbar_layout) {
        w.begin_array();
        w.string(id);
        w.boolean(visible);
        w.end_array();
    }
    w.end_array();
    w.key("show_operations_panel"); w.boolean(s.show_operations_panel);
    w.key("language"); w.string(s.language);
    w.key("show_ground"); w.boolean(s.show_ground);
    w.key("show_edges"); w.boolean(s.show_edges);
    w.key("ortho_view"); w.boolean(s.ortho_view);
    w.key("home_view");
    if (s.home_view) {
        w.begin_array();
        w.f32(s.home_view->first);
        w.f32(s.home_view->second);
        w.end_array();
    } else {
        // An unset view is written as null, so the key is in the file either way.
        w.null();
    }
    w.key("grid_step_mm"); w.f32(s.grid_step_mm);
    w.key("view_cube_size"); w.f32(s.view_cube_size);
    w.key("face_highlight"); w.boolean(s.face_highlight);
    w.key("aa_strong"); w.boolean(s.aa_strong);
    w.key("env_reflect"); w.boolean(s.env_reflect);
    w.key("model_opacity"); w.f32(s.model_opacity);
    w.end_object();
    // Checked once at the end instead of after each call: a fault noted anywhere on the way drops
    // the whole text, so no partial settings are returned for saving.
    if (w.fault()) return fail(*w.fault());
    return w.take_text();
}

// The state holds only the numbers of the chosen sensor and stylus; their names and the stylus
// sizes come from the caller through names.
SavedSettings settings_from_state(const AppStateRes& state, const SettingsSelectionNames& names) {
    SavedSettings s;
    s.render_mode = std::string(render_mode_name(state.render_mode));
    s.model_color = state.model_color;
    s.bg_color = state.bg_color;
    s.toolpath_color = state.toolpath_color;
    s.toolpath_width = state.toolpath_width;
    s.toolpath_detailed = state.toolpath_detailed;
    s.selected_sensor = state.selected_sensor;
    s.selected_stylus = state.selected_stylus;
    s.sensor_name = names.sensor_name;
    s.stylus_name = names.stylus_name.value_or("");
    // Without a stylus name the sizes in names are ignored, and a fixed set of 50, 5 and 1.5 goes
    // out with an empty name. The same test guards all three, so sizes of a real stylus are not
    // mixed with these.
    s.stylus_length = names.stylus_name ? names.stylus_length : 50.0f;
    s.stylus_diameter = names.stylus_name ? names.stylus_diameter : 5.0f;
    s.ball_radius = names.stylus_name ? names.ball_radius : 1.5f;
    s.accent_color = state.accent_color;
    s.active_machine_name = names.active_machine_name;
    s.toolbar_layout = state.toolbar_layout;
    s.show_operations_panel = state.show_operations_panel;
    s.language = state.language;
    s.show_ground = state.show_ground;
    s.show_edges = state.show_edges;
    s.ortho_view = state.ortho_view;
    s.home_view = state.home_view;
    s.grid_step_mm = state.grid_step_mm;
    s.view_cube_size = state.view_cube_size;
    s.face_highlight = state.face_highlight;
    s.aa_strong = state.aa_strong;
    s.env_reflect = state.env_reflect;
    // Limited on the way out, so the record holds a value from 0.1 to 1.0 even when the state does
    // not.
    s.model_opacity = clamped_opacity(state.model_opacity);
    return s;
}

// Copies the record into the state without any failure. The sensor, stylus and machine names and
// the stylus sizes are not applied here; a caller that needs them has to take them from the
// record.
void apply_settings_to_state(const SavedSettings& s, AppStateRes& state) {
    // A mode name not in the list selects mode 0, "Solid", rather than failing the whole load.
    state.render_mode = render_mode_index(s.render_mode).value_or(0);
    state.model_color = s.model_color;
    state.bg_color = s.bg_color;
    state.toolpath_color = s.toolpath_color;
    state.toolpath_width = s.toolpath_width;
    state.toolpath_detailed = s.toolpath_detailed;
    state.selected_sensor = s.selected_sensor;
    state.selected_stylus = s.selected_stylus;
    state.accent_color = s.accent_color;
    state.toolbar_layout = s.toolbar_layout;
    state.show_operations_panel = s.show_operations_panel;
    state.language = s.language;
    state.show_ground = s.show_ground;
    state.show_edges = s.show_edges;
    state.ortho_view = s.ortho_view;
    state.home_view = s.home_view;
    state.grid_step_mm = s.grid_step_mm;
    // A size outside the cube's range is stored as the nearest size the cube can take.
    state.view_cube_size = s.view_cube_size > 10.0f ? effective_view_cube_size(s.view_cube_size) : s.view_cube_size;
    state.face_highlight = s.face_highlight;
    state.aa_strong = s.aa_strong;
    state.env_reflect = s.env_reflect;
    state.model_opacity = s.model_opacity;
}

// Gives the size to draw the view cube with. Values of 10 or less, and NaN, stand for no chosen
// size and give 96; the others are held between 48 and 256, so 11 gives 48, 120 stays and 300
// gives 256. apply_settings_to_state keeps a value of 10 or less as it is, so an unchosen size
// remains unchosen when saved again.
float effective_view_cube_size(float view_cube_size) {
    if (!(view_cube_size > 10.0f)) return 96.0f;
    return std::min(std::max(view_cube_size, 48.0f), 256.0f);
}
