// JSON form of the probing parameters, the branches and the branch order: every key written in
// declaration order; read in object or positional form by the record rules.
#pragma once
#include "basics/result.h"
#include "project/branches.h"
#include "project/json_document.h"
#include "project/json_writer.h"

#include <string>
#include <vector>

// --- Writing (either layout)
void write_app_params(JsonWriter& writer, const AppParams& params);
void write_point_group(JsonWriter& writer, const PointGroup& group);
// [letter, id]
void write_branch_order_entry(JsonWriter& writer, const BranchOrderEntry& entry);

// --- Compact texts shared by the project digest, the plan digest and the undo labels
[[nodiscard]] std::string serialize_app_params(const AppParams& params);
[[nodiscard]] std::string serialize_point_groups(const std::vector<PointGroup>& groups);
[[nodiscard]] std::string serialize_branch_order(const std::vector<BranchOrderEntry>& order);

// --- Reading
[[nodiscard]] Result<AppParams> visit_app_params(const Json& value);
[[nodiscard]] Result<PointGroup> visit_point_group(const Json& value);
[[nodiscard]] Result<std::vector<PointGroup>> read_point_groups(const Json& value);
// An array of two: a one-character string and an id.
[[nodiscard]] Result<BranchOrderEntry> visit_branch_order_entry(const Json& value);
[[nodiscard]] Result<std::vector<BranchOrderEntry>> read_branch_order(const Json& value);
