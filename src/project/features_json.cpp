/*
 * Writes the five feature records as JSON objects and reads them back. Each record has a table of
 * keys and a read function that switches on a key's position in that table, so the two must keep
 * the same order. A visit function hands both to read_record, and the list readers apply that
 * visit function to the elements. The writers spell out the keys by hand in the order of the
 * tables, so adding a field touches its table, its switch and its writer together.
 */
#include "project/features_json.h"

#include "project/json_read.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

// The limit is spelled out in this text, so it has to change together with kMaxRingPointCount,
// which read_circle_field passes as the actual bound.
constexpr std::string_view kExpectRingPointCount = "a ring point count of at most 10000";

// The first nine keys carry no Defaulted mark; the last six do. For those six the initialisers of
// CircleFeature already hold a usable value, such as no angle_step, an allowance of 0 and
// cad_exact false.
constexpr FieldShape kCircleFields[] = {
    {"id"}, {"name"}, {"center"}, {"radius"}, {"normal"}, {"is_inner"}, {"point_count"}, {"start_angle"},
    {"point_ids"},
    {"angle_step", FieldPresence::Defaulted},
    {"allowance", FieldPresence::Defaulted},
    {"depth_from_edge", FieldPresence::Defaulted},
    {"cad_exact", FieldPresence::Defaulted},
    {"custom_angles", FieldPresence::Defaulted},
    {"hole_axis", FieldPresence::Defaulted},
};

// The index is the position in kCircleFields: 0 is id, 6 is point_count, and hole_axis at 14 falls
// to the default branch. A key inserted in the middle of the table shifts the later numbers here.
// A key appended after hole_axis first needs hole_axis to get a case of its own, since default
// would otherwise take both.
Result<void> read_circle_field(std::size_t index, const Json& value, CircleFeature& circle) {
    switch (index) {
    case 0: return read_into(circle.id, read_id(value));
    case 1: return read_into(circle.name, read_string(value));
    case 2: return read_into(circle.center, read_vec3_array(value));
    case 3: return read_into(circle.radius, read_f32(value));
    case 4: return read_into(circle.normal, read_vec3_array(value));
    case 5: return read_into(circle.is_inner, read_bool(value));
    // 10000 is still accepted and 10001 is refused, so a count read from a file never goes beyond
    // the cap in ring_contact_angles, which would list fewer angles than the ring states.
    case 6: return read_into(circle.point_count, read_bounded_u64(value, kMaxRingPointCount, kExpectRingPointCount));
    case 7: return read_into(circle.start_angle, read_f32(value));
    case 8: return read_into(circle.point_ids, read_id_list(value));
    // Absence has a meaning of its own here: ring_contact_angles then divides 360 by the count.
    // Reading it as 0 would put every contact at start_angle.
    case 9: return read_into(circle.angle_step, read_optional_f32(value));
    case 10: return read_into(circle.allowance, read_f32(value));
    case 11: return read_into(circle.depth_from_edge, read_optional_f32(value));
    case 12: return read_into(circle.cad_exact, read_bool(value));
    case 13: return read_into(circle.custom_angles, read_optional_f32_list(value));
    default: return read_into(circle.hole_axis, read_optional_array3(value));
    }
}

// No key is marked Defaulted, unlike the tail of the circle table. A key's position is its case
// number in read_width_field, with point_ids, the ninth, taken by default.
constexpr FieldShape kWidthFields[] = {{"id"},       {"name"},     {"center"},  {"axis"},     {"size"},
                                      {"is_inner"}, {"per_wall"}, {"spacing"}, {"point_ids"}};

Result<void> read_width_field(std::size_t index, const Json& value, WidthFeature& width) {
    switch (index) {
    case 0: return read_into(width.id, read_id(value));
    case 1: return read_into(width.name, read_string(value));
    case 2: return read_into(width.center, read_vec3_array(value));
    case 3: return read_into(width.axis, read_char(value));
    case 4: return read_into(width.size, read_f32(value));
    case 5: return read_into(width.is_inner, read_bool(value));
    case 6: return read_into(width.per_wall, read_u64(value));
    case 7: return read_into(width.spacing, read_f32(value));
    default: return read_into(width.point_ids, read_id_list(value));
    }
}

// sweep_deg alone is marked Defaulted, as its absence already says something: the cylinder is a
// full wall.
constexpr FieldShape kCylinderFields[] = {{"id"},       {"name"},        {"axis_point"}, {"axis_dir"},
                                         {"radius"},   {"is_inner"},    {"point_count"}, {"point_ids"},
                                         {"sweep_deg", FieldPresence::Defaulted}};

// Case numbers follow kCylinderFields. sweep_deg, at position 8, lands in default and is read as
// an optional, so a full wall does not turn into an arc of 0 degrees.
Result<void> read_cylinder_field(std::size_t index, const Json& value, CylinderFeature& cylinder) {
    switch (index) {
    case 0: return read_into(cylinder.id, read_id(value));
    case 1: return read_into(cylinder.name, read_string(value));
    case 2: return read_into(cylinder.axis_point, read_vec3_array(value));
    case 3: return read_into(cylinder.axis_dir, read_vec3_array(value));
    case 4: return read_into(cylinder.radius, read_f32(value));
    case 5: return read_into(cylinder.is_inner, read_bool(value));
    case 6: return read_into(cylinder.point_count, read_u64(value));
    case 7: return read_into(cylinder.point_ids, read_id_list(value));
    default: return read_into(cylinder.sweep_deg, read_optional_f32(value));
    }
}

// point_count and point_ids stand side by side at the end, as in the plane table, which lets one
// helper write both.
constexpr FieldShape kSphereFields[] = {{"id"}, {"name"}, {"center"}, {"radius"}, {"point_count"}, {"point_ids"}};

Result<void> read_sphere_field(std::size_t index, const Json& value, SphereFeature& sphere) {
    switch (index) {
    case 0: return read_into(sphere.id, read_id(value));
    case 1: return read_into(sphere.name, read_string(value));
    case 2: return read_into(sphere.center, read_vec3_array(value));
    case 3: return read_into(sphere.radius, read_f32(value));
    case 4: return read_into(sphere.point_count, read_u64(value));
    default: return read_into(sphere.point_ids, read_id_list(value));
    }
}

constexpr FieldShape kPlaneFields[] = {{"id"}, {"name"}, {"point"}, {"normal"}, {"point_count"}, {"point_ids"}};

// Positions 0, 1, 4 and 5 mean the same as in read_sphere_field; position 3 differs, being a
// vector here and a single number there.
Result<void> read_plane_field(std::size_t index, const Json& value, PlaneFeature& plane) {
    switch (index) {
    case 0: return read_into(plane.id, read_id(value));
    case 1: return read_into(plane.name, read_string(value));
    case 2: return read_into(plane.point, read_vec3_array(value));
    case 3: return read_into(plane.normal, read_vec3_array(value));
    case 4: return read_into(plane.point_count, read_u64(value));
    default: return read_into(plane.point_ids, read_id_list(value));
    }
}

// The five tables above begin with id and name, so each writer calls this right after
// begin_object; a later call would break the shared key order.
void write_id_name(JsonWriter& writer, std::uint64_t id, const std::string& name) {
    writer.key("id");
    writer.unsigned_integer(id);
    writer.key("name");
    writer.string(name);
}

// Serves the cylinder, sphere and plane, whose tables list the two keys next to each other. The
// circle has start_angle between them, and the width has no point_count at all. The count is
// written as stored, not taken from ids.size().
void write_point_count_and_ids(JsonWriter& writer, std::uint64_t point_count, const std::vector<std::uint64_t>& ids) {
    writer.key("point_count");
    writer.unsigned_integer(point_count);
    writer.key("point_ids");
    write_u64_list(writer, ids);
}

}  // namespace

// --- Writing

void write_circle_feature(JsonWriter& writer, const CircleFeature& circle) {
    writer.begin_object("CircleFeature");
    write_id_name(writer, circle.id, circle.name);
    writer.key("center");
    write_f32_array(writer, circle.center);
    writer.key("radius");
    writer.f32(circle.radius);
    writer.key("normal");
    write_f32_array(writer, circle.normal);
    writer.key("is_inner");
    writer.boolean(circle.is_inner);
    writer.key("point_count");
    writer.unsigned_integer(circle.point_count);
    writer.key("start_angle");
    writer.f32(circle.start_angle);
    writer.key("point_ids");
    write_u64_list(writer, circle.point_ids);
    // An absent step is written as absent and not as the computed 360 / point_count, so a ring
    // whose count changes later still gets an even division.
    writer.key("angle_step");
    write_optional_f32(writer, circle.angle_step);
    writer.key("allowance");
    writer.f32(circle.allowance);
    writer.key("depth_from_edge");
    write_optional_f32(writer, circle.depth_from_edge);
    writer.key("cad_exact");
    writer.boolean(circle.cad_exact);
    writer.key("custom_angles");
    // An absent list becomes null, while a present but empty one goes out as a list.
    // ring_contact_angles treats both alike, but operator== tells them apart, so the difference
    // has to survive writing and reading.
    if (circle.custom_angles) {
        write_f32_array(writer, *circle.custom_angles);
    } else {
        writer.null();
    }
    // Written only when it differs from the measuring axis, so a file without tilted rings stays
    // as older versions wrote it; older readers pass over the key.
    if (circle.hole_axis) {
        // Being the last key, hole_axis can be missing without shifting the position of another
        // one.
        writer.key("hole_axis");
        write_f32_array(writer, *circle.hole_axis);
    }
    writer.end_object();
}

void write_width_feature(JsonWriter& writer, const WidthFeature& width) {
    writer.begin_object("WidthFeature");
    write_id_name(writer, width.id, width.name);
    writer.key("center");
    write_f32_array(writer, width.center);
    writer.key("axis");
    // The axis is a char32_t, so it goes through character(); unsigned_integer() would put the
    // code point in the file, 88 for X.
    writer.character(width.axis);
    writer.key("size");
    writer.f32(width.size);
    writer.key("is_inner");
    writer.boolean(width.is_inner);
    writer.key("per_wall");
    writer.unsigned_integer(width.per_wall);
    writer.key("spacing");
    writer.f32(width.spacing);
    writer.key("point_ids");
    write_u64_list(writer, width.point_ids);
    writer.end_object();
}

void write_cylinder_feature(JsonWriter& writer, const CylinderFeature& cylinder) {
    writer.begin_object("CylinderFeature");
    write_id_name(writer, cylinder.id, cylinder.name);
    writer.key("axis_point");
    write_f32_array(writer, cylinder.axis_point);
    writer.key("axis_dir");
    write_f32_array(writer, cylinder.axis_dir);
    writer.key("radius");
    writer.f32(cylinder.radius);
    writer.key("is_inner");
    writer.boolean(cylinder.is_inner);
    // The pair stands between is_inner and sweep_deg because kCylinderFields has it there, at
    // positions 6 and 7.
    write_point_count_and_ids(writer, cylinder.point_count, cylinder.point_ids);
    writer.key("sweep_deg");
    write_optional_f32(writer, cylinder.sweep_deg);
    writer.end_object();
}

void write_sphere_feature(JsonWriter& writer, const SphereFeature& sphere) {
    writer.begin_object("SphereFeature");
    write_id_name(writer, sphere.id, sphere.name);
    writer.key("center");
    write_f32_array(writer, sphere.center);
    writer.key("radius");
    writer.f32(sphere.radius);
    // The pair closes the object here, matching positions 4 and 5 of kSphereFields.
    write_point_count_and_ids(writer, sphere.point_count, sphere.point_ids);
    writer.end_object();
}

void write_plane_feature(JsonWriter& writer, const PlaneFeature& plane) {
    writer.begin_object("PlaneFeature");
    write_id_name(writer, plane.id, plane.name);
    writer.key("point");
    write_f32_array(writer, plane.point);
    writer.key("normal");
    write_f32_array(writer, plane.normal);
    write_point_count_and_ids(writer, plane.point_count, plane.point_ids);
    writer.end_object();
}

// --- Reading

Result<CircleFeature> visit_circle_feature(const Json& value) {
    // The table and the function must belong together. The compiler checks that the function fills
    // a CircleFeature, but not that its case numbers match kCircleFields.
    return read_record<CircleFeature>(value, RecordShape{"CircleFeature", kCircleFields}, read_circle_field);
}

Result<WidthFeature> visit_width_feature(const Json& value) {
    return read_record<WidthFeature>(value, RecordShape{"WidthFeature", kWidthFields}, read_width_field);
}

Result<CylinderFeature> visit_cylinder_feature(const Json& value) {
    return read_record<CylinderFeature>(value, RecordShape{"CylinderFeature", kCylinderFields}, read_cylinder_field);
}

Result<SphereFeature> visit_sphere_feature(const Json& value) {
    return read_record<SphereFeature>(value, RecordShape{"SphereFeature", kSphereFields}, read_sphere_field);
}

Result<PlaneFeature> visit_plane_feature(const Json& value) {
    // kPlaneFields and kSphereFields both have six entries, so passing the wrong one would still
    // compile and show up only when keys are read.
    return read_record<PlaneFeature>(value, RecordShape{"PlaneFeature", kPlaneFields}, read_plane_field);
}

Result<std::vector<CircleFeature>> read_circle_features(const Json& value) {
    // Passing visit_circle_feature as the element reader holds a ring inside a list to the same
    // point count limit as a ring read alone.
    return read_list<CircleFeature>(value, visit_circle_feature);
}

Result<std::vector<WidthFeature>> read_width_features(const Json& value) {
    return read_list<WidthFeature>(value, visit_width_feature);
}

Result<std::vector<CylinderFeature>> read_cylinder_features(const Json& value) {
    return read_list<CylinderFeature>(value, visit_cylinder_feature);
}

Result<std::vector<SphereFeature>> read_sphere_features(const Json& value) {
    return read_list<SphereFeature>(value, visit_sphere_feature);
}

Result<std::vector<PlaneFeature>> read_plane_features(const Json& value) {
    // Like the other list readers, this adds no check of its own on top of read_list and the visit
    // function; comparing ids across the list is left to the caller.
    return read_list<PlaneFeature>(value, visit_plane_feature);
}
