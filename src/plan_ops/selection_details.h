// What the selection card of the plan panel shows for the selected plan item: its title, the key of
// its kind picture and titled groups of read-only rows (label, formatted value, one-sentence
// explanation). Values are what the code generator and the dialogs will use; texts are Turkish and
// untranslated. Reads the state, changes nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppStateRes;
struct ProbePoint;
struct PointGroup;
struct CircleFeature;

struct PropertyRow {
    std::string value;
    std::string label;  // may be empty
    std::string help;
    bool is_name = false;  // the value is a name (a branch's): shown as given, never as a text to translate
    bool operator==(const PropertyRow&) const = default;
};

struct PropertySection {
    std::string title;  // "GEOMETRİ", "NOKTALAR", …
    std::vector<PropertyRow> rows;
    bool operator==(const PropertySection&) const = default;
};

struct SelectionDetails {
    std::string title;     // the item's name, "Nokta #{}" for a point
    std::string icon_key;  // "point", "circle_in", "circle_out", "sphere", "plane", "width", "branch_…"
    std::vector<PropertySection> sections;
    bool operator==(const SelectionDetails&) const = default;
};

// The details of the selected item; nothing without a selection or when no item of the selected
// kind has the id (the first item with the id wins).
[[nodiscard]] std::optional<SelectionDetails> feature_editor(const AppStateRes& state);

// "NOKTALAR": how many ids the list holds (existing or not) and the branch of its first point.
[[nodiscard]] PropertySection points_section(const std::vector<std::uint64_t>& point_ids,
                                             const std::vector<ProbePoint>& points, const std::vector<PointGroup>& groups);

// The contact angles of a ring as the card lists them: each reduced to 0…360 and written to whole
// degrees, joined by " · ".
[[nodiscard]] std::string ring_contact_angles_text(const CircleFeature& ring);

// The plane angles (a, b) written as the control of the machine writes them: "G68.2 I… J… K0" for
// "fanuc", "PLANE SPATIAL SPA… SPB… SPC0" for "heidenhain", "ROT X… Y… Z0" otherwise.
[[nodiscard]] std::string plane_angles_text(const std::string* control_unit, float a_deg, float b_deg);

// "Yüzey: …" card of a clicked model surface: where "Dik bak" turns the camera, the shorter way.
struct ViewTurn {
    float to_yaw = 0.0f;
    float to_pitch = 0.0f;
    bool operator==(const ViewTurn&) const = default;
};
[[nodiscard]] ViewTurn face_view_turn(float normal_x, float normal_y, float normal_z, float current_yaw_deg);
