// JSON form of the operation tree. An operation's kind is externally tagged: an object with one
// member named after the variant ("Measure", "UpdateWcs", "Report", "Distance", "Tolerance") whose
// value is an object of the variant's fields; variant bodies have no positional form.
#pragma once
#include "basics/result.h"
#include "operations/operation_tree.h"
#include "project/json_document.h"
#include "project/json_writer.h"

#include <vector>

// --- Writing (either layout)
void write_operation_tree(JsonWriter& writer, const OperationTree& tree);
void write_operation(JsonWriter& writer, const Operation& operation);

// --- Reading
[[nodiscard]] Result<OperationTree> visit_operation_tree(const Json& value);
[[nodiscard]] Result<Operation> visit_operation(const Json& value);
[[nodiscard]] Result<OperationKind> visit_operation_kind(const Json& value);
[[nodiscard]] Result<ResultRef> visit_result_ref(const Json& value);
