/*
 * Checks that operation trees are read from JSON and written back by fixed rules, including the
 * exact error texts. Table cases pair an input with either the compact JSON it must turn into or
 * the message it must fail with, and one shared checker runs them. A kind has no text form of its
 * own here, so it is wrapped in a fixed operation before comparison. The last test goes the other
 * way, from a tree in memory through text and back.
 */
#include "operations/operation_tree_json.h"

#include "../project/reading_cases.h"

#include <variant>

namespace {

// The fixed values here must agree with those in operation_with, since the two results are
// compared as text.
void write_kind(JsonWriter& writer, const OperationKind& kind) {
    write_operation(writer, Operation{.id = 1, .name = "op", .enabled = true, .revision = 1, .kind = kind});
}

// Reads a kind and shows it inside an operation with id 1, so that it can be compared as text.
Result<std::string> read_kind_as_operation(const Json& value) {
    // A failed read hands on its message unchanged, so the same case table can hold messages and
    // JSON side by side.
    Result<OperationKind> kind = visit_operation_kind(value);
    if (!kind) return fail(kind.error());
    return compact_json(*kind, write_kind);
}

// The keys stand in the order the writer emits them; another order would be equal JSON but a
// different string.
std::string operation_with(std::string_view kind) {
    return R"({"id":1,"name":"op","enabled":true,"revision":1,"kind":)" + std::string(kind) + "}";
}

}  // namespace

TEST(OperationKindReading, FollowsTheExternallyTaggedForm) {
    const std::string measure = operation_with(R"({"Measure":{"group_id":3,"point_ids":[]}})");
    // The inputs below give nominal as 10 and warn as 0, but the writer puts these fields out as
    // 10.0 and 0.0, so the expected text has the fraction.
    const std::string tolerance = operation_with(
        R"({"Tolerance":{"source":{"producer_id":5,"output_key":"distance"},"nominal":10.0,"lower":9.9,"upper":10.1,"warn":0.0}})");
    const std::string group_kinds[] = {
        operation_with(R"({"UpdateWcs":{"group_id":4}})"), operation_with(R"({"Report":{"group_id":4}})"),
        operation_with(R"({"Distance":{"group_id":4}})")};
    // A kind is an object with exactly one key, the variant name, so both {} and an object with
    // two variants fail. Fields may come in any order and unknown ones are skipped, as with
    // point_ids inside Report. The body of a variant must be an object, yet the source inside
    // Tolerance may also be an array in field order: [5,"distance"] means producer_id 5 and
    // output_key distance. Too short and too long arrays fail with different messages.
    const ReadingCase cases[] = {
        {R"({"Measure":{"group_id":3,"point_ids":[]}})", measure},
        {R"({"Measure":{"point_ids":[],"group_id":3,"extra":true}})", measure},
        {R"({"UpdateWcs":{"group_id":4}})", group_kinds[0]},
        {R"({"Report":{"group_id":4,"point_ids":[1]}})", group_kinds[1]},
        {R"({"Distance":{"group_id":4}})", group_kinds[2]},
        {R"({"Tolerance":{"source":[5,"distance"],"nominal":10,"lower":9.9,"upper":10.1,"warn":0}})", tolerance},
        {R"({"Tolerance":{"source":{"output_key":"distance","producer_id":5},"nominal":10,"lower":9.9,"upper":10.1,"warn":0}})",
         tolerance},
        {R"("Measure")", "invalid type: unit variant, expected struct variant"},
        {R"("measure")", "unknown variant `measure`, expected one of `Measure`, `UpdateWcs`, `Report`, `Distance`, `Tolerance`"},
        {R"({"measure":{"group_id":3,"point_ids":[]}})",
         "unknown variant `measure`, expected one of `Measure`, `UpdateWcs`, `Report`, `Distance`, `Tolerance`"},
        {R"({"Measure":[3,[]]})", "invalid type: sequence, expected struct variant"},
        {R"({"Measure":null})", "invalid type: null, expected struct variant"},
        {R"({"Measure":{"group_id":3,"point_ids":[]},"Report":{"group_id":3}})",
         "invalid value: map, expected map with a single key"},
        {"{}", "invalid value: map, expected map with a single key"},
        {"3", "invalid type: integer `3`, expected string or map"},
        {"null", "invalid type: null, expected string or map"},
        {R"({"Measure":{"group_id":3}})", "missing field `point_ids`"},
        {R"({"Measure":{"group_id":-3,"point_ids":[]}})", "invalid value: integer `-3`, expected u64"},
        {R"({"Tolerance":{"source":[5],"nominal":10,"lower":9.9,"upper":10.1,"warn":0}})",
         "invalid length 1, expected struct ResultRef with 2 elements"},
        {R"({"Tolerance":{"source":[5,"distance",1],"nominal":10,"lower":9.9,"upper":10.1,"warn":0}})",
         "invalid length 3, expected fewer elements in array"},
        {R"({"Tolerance":{"source":"5","nominal":10,"lower":9.9,"upper":10.1,"warn":0}})",
         "invalid type: string \"5\", expected struct ResultRef"},
        {R"({"Tolerance":{"source":[5,"distance"],"nominal":10,"lower":9.9,"upper":10.1}})", "missing field `warn`"},
        {R"({"Tolerance":{"source":{"producer_id":5},"nominal":10,"lower":9.9,"upper":10.1,"warn":0}})",
         "missing field `output_key`"},
    };
    expect_reading_cases(read_kind_as_operation, cases);
}

TEST(OperationTreeReading, ReadsTreesAndOperationsByTheRecordRules) {
    // Trees and operations may be arrays in field order, so [2,"op",false,4,...] reads as id,
    // name, enabled, revision and kind, and comes back with named keys. Where enabled is 1 and
    // kind is a bare "Report", both are wrong, but the message is about enabled, which comes first
    // in the input. 4294967296 is 2^32, one more than a u32 can hold.
    const ReadingCase cases[] = {
        {R"({"schema_version":1,"next_operation_id":3,"ops":[[2,"op",false,4,{"Report":{"group_id":9}}]]})",
         R"({"schema_version":1,"next_operation_id":3,"ops":[{"id":2,"name":"op","enabled":false,"revision":4,)"
         R"("kind":{"Report":{"group_id":9}}}]})"},
        {R"([0,0,[]])", R"({"schema_version":0,"next_operation_id":0,"ops":[]})"},
        {R"({"next_operation_id":0,"ops":[]})", "missing field `schema_version`"},
        {R"([0,0])", "invalid length 2, expected struct OperationTree with 3 elements"},
        {R"({"schema_version":0,"next_operation_id":0,"ops":{}})", "invalid type: map, expected a sequence"},
        {R"({"schema_version":0,"next_operation_id":0,"ops":[[2,"op",false,4]]})",
         "invalid length 4, expected struct Operation with 5 elements"},
        {R"({"schema_version":0,"next_operation_id":0,"ops":[{"id":2,"name":"op","enabled":1,"revision":4,"kind":"Report"}]})",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"schema_version":0,"next_operation_id":0,"ops":[{"id":2,"name":"op","enabled":true,"revision":4}]})",
         "missing field `kind`"},
        {R"({"schema_version":4294967296,"next_operation_id":0,"ops":[]})", "invalid value: integer `4294967296`, expected u32"},
    };
    expect_reading_cases(read_as_compact<visit_operation_tree, write_operation_tree>, cases);
}

TEST(OperationTreeReading, WritesAndReadsBackEveryKind) {
    OperationTree tree;
    tree.schema_version = 1;
    tree.next_operation_id = 7;
    // One operation for each of the five variants, with names that hold non-ASCII letters. Values
    // such as 9.98f have no exact binary form, so the writer must print enough digits for the same
    // float to be read back, or the equality below fails.
    tree.ops = {
        {1, "Ölçüm", true, 3, operation_kind::Measure{9, {1, 2, 3}}},
        {2, "WCS", false, 1, operation_kind::UpdateWcs{10}},
        {3, "Rapor", true, 2, operation_kind::Report{9}},
        {4, "Mesafe", true, 1, operation_kind::Distance{11}},
        {5, "Tolerans", true, 5, operation_kind::Tolerance{ResultRef{3, "diameter"}, 10.0f, 9.98f, 10.02f, 0.005f}},
    };
    // Both layouts must read back to the same tree, so whitespace may not carry meaning.
    for (JsonLayout layout : {JsonLayout::Pretty, JsonLayout::Compact}) {
        JsonWriter writer(layout);
        write_operation_tree(writer, tree);
        const Result<OperationTree> read = visit_operation_tree(*parse_json_document(writer.text()));
        // Stops the test on a failed read, before the result is dereferenced for the comparison.
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(*read, tree);
    }
}
