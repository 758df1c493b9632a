/*
 * Converts the probing parameters, the branches and the branch order to JSON text and back. For
 * writing, the serialize functions pass a write function to the compact JSON helpers, which supply
 * the JsonWriter. For reading, read_record is given a table of keys and a function that stores one
 * field by its index, so the position of a key in its table and the case number in the matching
 * switch must agree. The key names stand both in the tables and in the write functions, and a
 * change to one side alone breaks the round trip.
 */
#include "project/branches_json.h"

#include "project/json_read.h"

#include <nlohmann/json.hpp>

namespace {

// The position in this table is the index that read_app_params_field switches on: "stylus_r" is 0
// and "hole_pass_mode" is 10. The keys marked Defaulted are the ones that may be absent from the
// input; a new key that existing projects do not contain needs that mark to keep them readable.
constexpr FieldShape kAppParamsFields[] = {
    {"stylus_r"},
    {"approach"},
    {"retract"},
    {"overtravel", FieldPresence::Defaulted},
    {"rapid_f"},
    {"probe_f"},
    {"probe_cmd"},
    {"tool_mode"},
    {"tool_value"},
    {"frame_mode", FieldPresence::Defaulted},
    {"hole_pass_mode", FieldPresence::Defaulted},
};

// Stores one value in the member that belongs to the table position and passes on the failure of
// the read helper. Several neighbouring members are strings, so a swapped case would still compile
// and put the text in the wrong member.
Result<void> read_app_params_field(std::size_t index, const Json& value, AppParams& params) {
    switch (index) {
    case 0: return read_into(params.stylus_r, read_f32(value));
    case 1: return read_into(params.approach, read_f32(value));
    case 2: return read_into(params.retract, read_f32(value));
    case 3: return read_into(params.overtravel, read_f32(value));
    case 4: return read_into(params.rapid_f, read_f32(value));
    case 5: return read_into(params.probe_f, read_f32(value));
    case 6: return read_into(params.probe_cmd, read_string(value));
    case 7: return read_into(params.tool_mode, read_string(value));
    case 8: return read_into(params.tool_value, read_string(value));
    case 9: return read_into(params.frame_mode, read_string(value));
    // The last table entry is handled by default, which leaves no path without a return. A field
    // appended to the table needs this line turned into a numbered case first, otherwise its value
    // would land in hole_pass_mode.
    default: return read_into(params.hole_pass_mode, read_string(value));
    }
}

// Only id, name and point_ids are not marked Defaulted. The order is again the index for the
// switch below, so inserting a key in the middle shifts the case numbers after it;
// "distance_value" is the tenth entry and therefore case 9.
constexpr FieldShape kPointGroupFields[] = {
    {"id"},
    {"name"},
    {"point_ids"},
    {"purpose", FieldPresence::Defaulted},
    {"axis_mode", FieldPresence::Defaulted},
    {"frame_pivot", FieldPresence::Defaulted},
    {"frame_axis", FieldPresence::Defaulted},
    {"distance_a", FieldPresence::Defaulted},
    {"distance_b", FieldPresence::Defaulted},
    {"distance_value", FieldPresence::Defaulted},
    {"report_enabled", FieldPresence::Defaulted},
    {"tol_alarm", FieldPresence::Defaulted},
    {"measure_off", FieldPresence::Defaulted},
    {"tol_lower", FieldPresence::Defaulted},
    {"tol_upper", FieldPresence::Defaulted},
    {"wcs_register", FieldPresence::Defaulted},
    {"wcs_method", FieldPresence::Defaulted},
    {"wcs_axes", FieldPresence::Defaulted},
    {"wcs_axes_auto", FieldPresence::Defaulted},
};

// Works as read_app_params_field does, with 19 table entries for cases 0 to 17 and default. The
// optional members go through the read_optional helpers, the counterparts of the write_optional
// calls in write_point_group.
Result<void> read_point_group_field(std::size_t index, const Json& value, PointGroup& group) {
    switch (index) {
    case 0: return read_into(group.id, read_id(value));
    case 1: return read_into(group.name, read_string(value));
    case 2: return read_into(group.point_ids, read_id_list(value));
    case 3: return read_into(group.purpose, read_string(value));
    case 4: return read_into(group.axis_mode, read_string(value));
    case 5: return read_into(group.frame_pivot, read_optional_array3(value));
    case 6: return read_into(group.frame_axis, read_optional_array3(value));
    case 7: return read_into(group.distance_a, read_string(value));
    case 8: return read_into(group.distance_b, read_string(value));
    case 9: return read_into(group.distance_value, read_optional_f32(value));
    case 10: return read_into(group.report_enabled, read_bool(value));
    case 11: return read_into(group.tol_alarm, read_bool(value));
    case 12: return read_into(group.measure_off, read_bool(value));
    case 13: return read_into(group.tol_lower, read_f32(value));
    case 14: return read_into(group.tol_upper, read_f32(value));
    case 15: return read_into(group.wcs_register, read_string(value));
    case 16: return read_into(group.wcs_method, read_string(value));
    case 17: return read_into(group.wcs_axes, read_string(value));
    // Index 18, the last entry of the table; a key added after it needs a case of its own above.
    default: return read_into(group.wcs_axes_auto, read_bool(value));
    }
}

}  // namespace

// --- Writing

void write_app_params(JsonWriter& writer, const AppParams& params) {
    // Each key is written directly before its value, and the pairs follow the order of
    // kAppParamsFields. All fields are written, also those that still hold their default, so the
    // text does not depend on what a later default may be.
    writer.begin_object("AppParams");
    writer.key("stylus_r");
    writer.f32(params.stylus_r);
    writer.key("approach");
    writer.f32(params.approach);
    writer.key("retract");
    writer.f32(params.retract);
    writer.key("overtravel");
    writer.f32(params.overtravel);
    writer.key("rapid_f");
    writer.f32(params.rapid_f);
    writer.key("probe_f");
    writer.f32(params.probe_f);
    writer.key("probe_cmd");
    writer.string(params.probe_cmd);
    writer.key("tool_mode");
    writer.string(params.tool_mode);
    writer.key("tool_value");
    writer.string(params.tool_value);
    writer.key("frame_mode");
    writer.string(params.frame_mode);
    writer.key("hole_pass_mode");
    writer.string(params.hole_pass_mode);
    writer.end_object();
}

void write_point_group(JsonWriter& writer, const PointGroup& group) {
    // Writes all 19 fields in table order, whatever the purpose of the branch: a "measure" branch
    // carries its distance and wcs fields too, so these settings are not lost when it is saved.
    writer.begin_object("PointGroup");
    writer.key("id");
    writer.unsigned_integer(group.id);
    writer.key("name");
    writer.string(group.name);
    writer.key("point_ids");
    write_u64_list(writer, group.point_ids);
    writer.key("purpose");
    writer.string(group.purpose);
    writer.key("axis_mode");
    writer.string(group.axis_mode);
    writer.key("frame_pivot");
    write_optional_f32_array(writer, group.frame_pivot);
    writer.key("frame_axis");
    write_optional_f32_array(writer, group.frame_axis);
    writer.key("distance_a");
    writer.string(group.distance_a);
    writer.key("distance_b");
    writer.string(group.distance_b);
    writer.key("distance_value");
    // An unset distance has to stay distinguishable from a distance of 0, hence the optional form
    // instead of a plain number.
    write_optional_f32(writer, group.distance_value);
    writer.key("report_enabled");
    writer.boolean(group.report_enabled);
    writer.key("tol_alarm");
    writer.boolean(group.tol_alarm);
    writer.key("measure_off");
    writer.boolean(group.measure_off);
    writer.key("tol_lower");
    writer.f32(group.tol_lower);
    writer.key("tol_upper");
    writer.f32(group.tol_upper);
    writer.key("wcs_register");
    writer.string(group.wcs_register);
    writer.key("wcs_method");
    writer.string(group.wcs_method);
    writer.key("wcs_axes");
    writer.string(group.wcs_axes);
    writer.key("wcs_axes_auto");
    writer.boolean(group.wcs_axes_auto);
    writer.end_object();
}

void write_branch_order_entry(JsonWriter& writer, const BranchOrderEntry& entry) {
    // An entry is a pair without keys, so only the position tells the two values apart: the kind
    // letter first, the id second. A width feature with id 7 is written as 'w' and then 7, and
    // visit_branch_order_entry reads them back in the same order.
    writer.begin_array();
    writer.character(entry.kind);
    writer.unsigned_integer(entry.id);
    writer.end_array();
}

std::string serialize_app_params(const AppParams& params) { return compact_json(params, write_app_params); }

std::string serialize_point_groups(const std::vector<PointGroup>& groups) {
    return compact_json_list(groups, write_point_group);
}

// The list order is the content here, as it says how branches and features are listed, so entries
// go out in the order given and are not sorted.
std::string serialize_branch_order(const std::vector<BranchOrderEntry>& order) {
    return compact_json_list(order, write_branch_order_entry);
}

// --- Reading

Result<AppParams> visit_app_params(const Json& value) {
    // Table and field function must belong to the same record, because read_record links them only
    // by index.
    return read_record<AppParams>(value, RecordShape{"AppParams", kAppParamsFields}, read_app_params_field);
}

Result<PointGroup> visit_point_group(const Json& value) {
    return read_record<PointGroup>(value, RecordShape{"PointGroup", kPointGroupFields}, read_point_group_field);
}

Result<std::vector<PointGroup>> read_point_groups(const Json& value) {
    // Passes the single-branch reader on to read_list, so a branch inside a list follows the same
    // field rules as one read alone.
    return read_list<PointGroup>(value, visit_point_group);
}

Result<BranchOrderEntry> visit_branch_order_entry(const Json& value) {
    BranchOrderEntry entry;
    // The callback gets the position and the element: position 0 fills the kind, the other one the
    // id. The quoted text names the expected shape and goes to the helper along with the size 2.
    const Result<void> status = read_fixed_array(value, 2, "a tuple of size 2", [&](std::size_t i, const Json& e) {
        return i == 0 ? read_into(entry.kind, read_char(e)) : read_into(entry.id, read_id(e));
    });
    // A failure returns only the error text, so a half-filled entry never leaves this function.
    if (!status) return fail(status.error());
    return entry;
}

Result<std::vector<BranchOrderEntry>> read_branch_order(const Json& value) {
    return read_list<BranchOrderEntry>(value, visit_branch_order_entry);
}
