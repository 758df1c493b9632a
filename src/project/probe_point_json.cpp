/*
 * Converts probe points and their x/y/z vectors between structs and JSON objects. On reading, a
 * table gives the keys and whether they may be missing, and the row number picks the member to
 * fill; the writers emit the same keys in the same order. The serialize functions wrap those
 * writers to return compact text. The clearance cache takes part in neither direction, so a point
 * whose clearance was computed doesn't compare equal to its copy read back.
 */
#include "project/probe_point_json.h"

#include "project/json_read.h"

#include <nlohmann/json.hpp>

namespace {

// Rows 0, 1 and 2 match the cases of read_vec3_xyz_field, with z taken by the default case.
constexpr FieldShape kVec3XyzFields[] = {{"x"}, {"y"}, {"z"}};

Result<void> read_vec3_xyz_field(std::size_t index, const Json& value, Vec3Xyz& vector) {
    switch (index) {
    case 0: return read_into(vector.x, read_f32(value));
    case 1: return read_into(vector.y, read_f32(value));
    default: return read_into(vector.z, read_f32(value));
    }
}

// Sixteen rows, so indexes run from 0 to 15 and retreat_pos falls to the default case of
// read_probe_point_field. The first four keys are required. The feature_id row has a presence of
// its own, unlike branch_id, though both are optional ids in the struct.
constexpr FieldShape kProbePointFields[] = {
    {"id", FieldPresence::Required},
    {"pos", FieldPresence::Required},
    {"normal", FieldPresence::Required},
    {"dir_mode", FieldPresence::Required},
    {"feature_id", FieldPresence::OptionalNoDefault},
    {"exit_axis", FieldPresence::Defaulted},
    {"exit_dist", FieldPresence::Defaulted},
    {"branch_id", FieldPresence::Defaulted},
    {"axial_safe", FieldPresence::Defaulted},
    {"retract_dir_mode", FieldPresence::Defaulted},
    {"approach_dist", FieldPresence::Defaulted},
    {"retract_dist", FieldPresence::Defaulted},
    {"hole_ring", FieldPresence::Defaulted},
    {"ring_center", FieldPresence::Defaulted},
    {"approach_pos", FieldPresence::Defaulted},
    {"retreat_pos", FieldPresence::Defaulted},
};

// A row added in the middle of the table shifts every later case. With a new key after exit_dist,
// branch_id would arrive as index 8 and be read as the axial_safe flag.
Result<void> read_probe_point_field(std::size_t index, const Json& value, ProbePoint& point) {
    switch (index) {
    case 0: return read_into(point.id, read_id(value));
    case 1: return read_into(point.pos, read_vec3_xyz(value));
    case 2: return read_into(point.normal, read_vec3_xyz(value));
    case 3: return read_into(point.dir_mode, read_string(value));
    case 4: return read_into(point.feature_id, read_optional_id(value));
    // Exit axis uses the object form with x, y and z, while the three positions at the end use
    // plain arrays. The two forms have separate readers and can't be exchanged.
    case 5: return read_into(point.exit_axis, read_optional<Vec3Xyz>(value, read_vec3_xyz));
    case 6: return read_into(point.exit_dist, read_optional_f32(value));
    case 7: return read_into(point.branch_id, read_optional_id(value));
    case 8: return read_into(point.axial_safe, read_bool(value));
    case 9: return read_into(point.retract_dir_mode, read_string(value));
    case 10: return read_into(point.approach_dist, read_optional_f32(value));
    case 11: return read_into(point.retract_dist, read_optional_f32(value));
    case 12: return read_into(point.hole_ring, read_bool(value));
    case 13: return read_into(point.ring_center, read_optional_array3(value));
    case 14: return read_into(point.approach_pos, read_optional_array3(value));
    default: return read_into(point.retreat_pos, read_optional_array3(value));
    }
}

}  // namespace

void write_vec3_xyz(JsonWriter& writer, const Vec3Xyz& vector) {
    // This name wins over ProbePoint in a fault text because the innermost named record is
    // reported; the path still shows the member, as in "Vec3Xyz field `y` at normal.y".
    writer.begin_object("Vec3Xyz");
    writer.key("x");
    writer.f32(vector.x);
    writer.key("y");
    writer.f32(vector.y);
    writer.key("z");
    writer.f32(vector.z);
    writer.end_object();
}

// Writes sixteen keys whatever the point holds, with null for absent optionals, so the set and
// order of keys don't depend on the data.
void write_probe_point(JsonWriter& writer, const ProbePoint& point) {
    writer.begin_object("ProbePoint");
    writer.key("id");
    writer.unsigned_integer(point.id);
    writer.key("pos");
    write_vec3_xyz(writer, point.pos);
    writer.key("normal");
    write_vec3_xyz(writer, point.normal);
    writer.key("dir_mode");
    writer.string(point.dir_mode);
    writer.key("feature_id");
    write_optional_u64(writer, point.feature_id);
    writer.key("exit_axis");
    // Either branch must write a value: the key is already in the text, and the next key call
    // asserts that none is pending.
    if (point.exit_axis) {
        write_vec3_xyz(writer, *point.exit_axis);
    } else {
        writer.null();
    }
    writer.key("exit_dist");
    write_optional_f32(writer, point.exit_dist);
    writer.key("branch_id");
    write_optional_u64(writer, point.branch_id);
    writer.key("axial_safe");
    writer.boolean(point.axial_safe);
    writer.key("retract_dir_mode");
    writer.string(point.retract_dir_mode);
    writer.key("approach_dist");
    write_optional_f32(writer, point.approach_dist);
    writer.key("retract_dist");
    write_optional_f32(writer, point.retract_dist);
    writer.key("hole_ring");
    writer.boolean(point.hole_ring);
    writer.key("ring_center");
    write_optional_f32_array(writer, point.ring_center);
    writer.key("approach_pos");
    write_optional_f32_array(writer, point.approach_pos);
    writer.key("retreat_pos");
    write_optional_f32_array(writer, point.retreat_pos);
    writer.end_object();
}

// Only the text leaves compact_json, so a recorded fault is lost with the writer. A NaN coordinate
// shows up simply as null.
std::string serialize_vec3_xyz(const Vec3Xyz& vector) { return compact_json(vector, write_vec3_xyz); }

// A NaN exit_dist and an absent one give the same text here, since both are written as null.
std::string serialize_probe_point(const ProbePoint& point) { return compact_json(point, write_probe_point); }

// An empty list gives [], and points keep the order of the vector.
std::string serialize_probe_points(const std::vector<ProbePoint>& points) {
    return compact_json_list(points, write_probe_point);
}

// Also serves the point reader above for pos, normal and exit_axis, so a change to the vector form
// reaches those members too.
Result<Vec3Xyz> read_vec3_xyz(const Json& value) {
    return read_record<Vec3Xyz>(value, RecordShape{"Vec3Xyz", kVec3XyzFields}, read_vec3_xyz_field);
}

Result<ProbePoint> visit_probe_point(const Json& value) {
    return read_record<ProbePoint>(value, RecordShape{"ProbePoint", kProbePointFields}, read_probe_point_field);
}

Result<std::vector<ProbePoint>> read_probe_points(const Json& value) {
    return read_list<ProbePoint>(value, visit_probe_point);
}
