/*
 * Maps the operation tree to JSON through a JsonWriter and reads it back as Result values. Reading
 * descends from tree to operation to kind to variant body, and for a tolerance on to its result
 * reference. Each record pairs a table of field names with a function that switches on the field's
 * position in that table, so the two must stay in the same order. Writing follows the same nesting
 * but spells the keys as literals, which must match the tables for a file to read back. A failure
 * at any level is returned as an error instead of a partly filled value.
 */
#include "operations/operation_tree_json.h"

#include "project/json_read.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>

namespace {

// The position of a name here is the case number in read_variant_body, e.g. "Distance" is 3. The
// names must also equal the keys KindWriter writes; matching is exact, including upper and lower
// case.
constexpr std::array<std::string_view, 5> kVariantNames = {"Measure", "UpdateWcs", "Report", "Distance", "Tolerance"};

constexpr FieldShape kTreeFields[] = {{"schema_version"}, {"next_operation_id"}, {"ops"}};

// `index` is the position in kTreeFields. The default arm stands for "ops" (2), so a field
// appended to the table needs a case of its own or its value would be read as the operation list.
Result<void> read_tree_field(std::size_t index, const Json& value, OperationTree& tree) {
    switch (index) {
    case 0: return read_into(tree.schema_version, read_u32(value));
    case 1: return read_into(tree.next_operation_id, read_id(value));
    default: return read_into(tree.ops, read_list<Operation>(value, visit_operation));
    }
}

// Same order as the cases of read_operation_field, where "kind" falls to the default arm.
constexpr FieldShape kOperationFields[] = {{"id"}, {"name"}, {"enabled"}, {"revision"}, {"kind"}};

Result<void> read_operation_field(std::size_t index, const Json& value, Operation& operation) {
    switch (index) {
    case 0: return read_into(operation.id, read_id(value));
    case 1: return read_into(operation.name, read_string(value));
    case 2: return read_into(operation.enabled, read_bool(value));
    case 3: return read_into(operation.revision, read_u32(value));
    default: return read_into(operation.kind, visit_operation_kind(value));
    }
}

constexpr FieldShape kResultRefFields[] = {{"producer_id"}, {"output_key"}};

// Index 0 is the producer's id; whatever else arrives is taken as the output key, which holds
// while the table has two entries.
Result<void> read_result_ref_field(std::size_t index, const Json& value, ResultRef& source) {
    if (index == 0) return read_into(source.producer_id, read_id(value));
    return read_into(source.output_key, read_string(value));
}

constexpr FieldShape kMeasureFields[] = {{"group_id"}, {"point_ids"}};
constexpr FieldShape kGroupIdFields[] = {{"group_id"}};
// The source comes first and is a nested record; the four numbers after it follow the case order
// in read_variant_body.
constexpr FieldShape kToleranceFields[] = {{"source"}, {"nominal"}, {"lower"}, {"upper"}, {"warn"}};

// A variant body with only a branch id.
template <typename Kind>
Result<OperationKind> read_group_body(const Json& body, std::string_view name) {
    Kind kind;
    // The field index is ignored because kGroupIdFields has a single entry. `name` is the
    // variant's own name, so the three kinds sharing this body keep separate record names.
    const Result<void> status = read_record_fields(body, RecordShape{name, kGroupIdFields}, [&](std::size_t, const Json& v) {
        return read_into(kind.group_id, read_id(v));
    });
    // The error is wrapped again because a Result<void> is not a Result<OperationKind>; the partly
    // filled kind is dropped.
    if (!status) return fail(status.error());
    return OperationKind(kind);
}

// Expects `variant` to be a valid position in kVariantNames and `body` to be an object;
// visit_operation_kind checks both before calling.
Result<OperationKind> read_variant_body(std::size_t variant, const Json& body) {
    const std::string_view name = kVariantNames[variant];
    switch (variant) {
    case 0: {
        operation_kind::Measure measure;
        const Result<void> status = read_record_fields(body, RecordShape{name, kMeasureFields}, [&](std::size_t i, const Json& v) {
            // Two fields only: 0 is the branch id, 1 the list of point ids.
            return i == 0 ? read_into(measure.group_id, read_id(v)) : read_into(measure.point_ids, read_id_list(v));
        });
        if (!status) return fail(status.error());
        return OperationKind(measure);
    }
    case 1: return read_group_body<operation_kind::UpdateWcs>(body, name);
    case 2: return read_group_body<operation_kind::Report>(body, name);
    case 3: return read_group_body<operation_kind::Distance>(body, name);
    // Stands for position 4, Tolerance, alone, as the caller has already refused names outside the
    // table. A sixth variant would need its own case above this one.
    default: {
        operation_kind::Tolerance tolerance;
        const Result<void> status = read_record_fields(body, RecordShape{name, kToleranceFields}, [&](std::size_t i, const Json& v) {
            switch (i) {
            case 0: return read_into(tolerance.source, visit_result_ref(v));
            case 1: return read_into(tolerance.nominal, read_f32(v));
            case 2: return read_into(tolerance.lower, read_f32(v));
            case 3: return read_into(tolerance.upper, read_f32(v));
            default: return read_into(tolerance.warn, read_f32(v));
            }
        });
        if (!status) return fail(status.error());
        return OperationKind(tolerance);
    }
    }
}

// Adds one member to an object the caller has opened and leaves that object open. For a Report of
// branch 7 the member is "Report" with the value {"group_id": 7}.
void write_group_body(JsonWriter& writer, std::string_view variant, std::uint64_t group_id) {
    writer.key(variant);
    writer.begin_object(variant);
    writer.key("group_id");
    writer.unsigned_integer(group_id);
    writer.end_object();
}

// Visitor for std::visit: the active alternative of the kind picks the overload. A new alternative
// in OperationKind does not compile until it gets an overload here. It holds the writer by
// reference and is meant to live for one visit.
struct KindWriter {
    JsonWriter& writer;

    void operator()(const operation_kind::Measure& measure) const {
        writer.key("Measure");
        writer.begin_object("Measure");
        writer.key("group_id");
        writer.unsigned_integer(measure.group_id);
        writer.key("point_ids");
        write_u64_list(writer, measure.point_ids);
        writer.end_object();
    }
    void operator()(const operation_kind::UpdateWcs& kind) const { write_group_body(writer, "UpdateWcs", kind.group_id); }
    void operator()(const operation_kind::Report& kind) const { write_group_body(writer, "Report", kind.group_id); }
    void operator()(const operation_kind::Distance& kind) const { write_group_body(writer, "Distance", kind.group_id); }
    void operator()(const operation_kind::Tolerance& tolerance) const {
        writer.key("Tolerance");
        writer.begin_object("Tolerance");
        writer.key("source");
        // The reference is written in place; its two keys must match kResultRefFields, through
        // which visit_result_ref reads them back.
        writer.begin_object("ResultRef");
        writer.key("producer_id");
        writer.unsigned_integer(tolerance.source.producer_id);
        writer.key("output_key");
        writer.string(tolerance.source.output_key);
        writer.end_object();
        writer.key("nominal");
        writer.f32(tolerance.nominal);
        writer.key("lower");
        writer.f32(tolerance.lower);
        writer.key("upper");
        writer.f32(tolerance.upper);
        writer.key("warn");
        writer.f32(tolerance.warn);
        writer.end_object();
    }
};

}  // namespace

// --- Writing

void write_operation(JsonWriter& writer, const Operation& operation) {
    writer.begin_object("Operation");
    writer.key("id");
    writer.unsigned_integer(operation.id);
    writer.key("name");
    writer.string(operation.name);
    writer.key("enabled");
    writer.boolean(operation.enabled);
    writer.key("revision");
    writer.unsigned_integer(operation.revision);
    writer.key("kind");
    // This outer object holds exactly one member, the variant's tag, which the visitor adds.
    // visit_operation_kind refuses an object with any other number of members.
    writer.begin_object();
    std::visit(KindWriter{writer}, operation.kind);
    writer.end_object();
    writer.end_object();
}

void write_operation_tree(JsonWriter& writer, const OperationTree& tree) {
    writer.begin_object("OperationTree");
    writer.key("schema_version");
    writer.unsigned_integer(tree.schema_version);
    writer.key("next_operation_id");
    writer.unsigned_integer(tree.next_operation_id);
    writer.key("ops");
    // write_operation is passed as the element writer, as visit_operation is the element reader on
    // the way back.
    write_list(writer, tree.ops, write_operation);
    writer.end_object();
}

// --- Reading

Result<OperationTree> visit_operation_tree(const Json& value) {
    return read_record<OperationTree>(value, RecordShape{"OperationTree", kTreeFields}, read_tree_field);
}

Result<Operation> visit_operation(const Json& value) {
    return read_record<Operation>(value, RecordShape{"Operation", kOperationFields}, read_operation_field);
}

Result<ResultRef> visit_result_ref(const Json& value) {
    return read_record<ResultRef>(value, RecordShape{"ResultRef", kResultRefFields}, read_result_ref_field);
}

// Separates the tag from its body, finds the tag's position and hands the body on. A bare string
// is taken apart too, though no variant can be read from it: "Report" then fails for its missing
// body and "Foo" as an unknown variant, while a number such as 7 fails as a wrong type.
Result<OperationKind> visit_operation_kind(const Json& value) {
    std::string name;
    // Stays null for the string form, which is how the missing body is recognised further down.
    const Json* body = nullptr;
    if (value.is_string()) {
        name = value.get<std::string>();
    } else if (value.is_object()) {
        // Must come before begin() is used: an empty object has no first member to take a key
        // from, and with two members the tag would be ambiguous.
        if (value.size() != 1) return fail(invalid_value_message("map", "map with a single key"));
        name = value.begin().key();
        body = &value.begin().value();
    } else {
        return fail(invalid_type_message(describe_json_value(value), "string or map"));
    }
    // Linear search that ends at the table's size when nothing matches; the bound is tested first
    // so the name beyond the end is not read.
    std::size_t variant = 0;
    while (variant < kVariantNames.size() && kVariantNames[variant] != name) ++variant;
    if (variant == kVariantNames.size()) return fail(unknown_variant_message(name, kVariantNames));
    // Tested after the name lookup, so an unknown name is reported as such even when it comes
    // without a body.
    if (body == nullptr) return fail(invalid_type_message("unit variant", "struct variant"));
    // Arrays are refused here as well, so a variant's fields are accepted by name only.
    if (!body->is_object()) return fail(invalid_type_message(describe_json_value(*body), "struct variant"));
    return read_variant_body(variant, *body);
}
