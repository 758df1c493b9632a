// The operation list of a plan: measure, write a work offset, report, evaluate a distance, check a
// tolerance. Operations refer to branches and to each other by id; nothing checks the ids on reading.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// The output of another operation that a tolerance check tests.
struct ResultRef {
    std::uint64_t producer_id = 0;
    std::string output_key;  // "diameter" (Report producer) or "distance" (Distance producer)
    bool operator==(const ResultRef&) const = default;
};

namespace operation_kind {

struct Measure {
    std::uint64_t group_id = 0;
    std::vector<std::uint64_t> point_ids;
    bool operator==(const Measure&) const = default;
};

struct UpdateWcs {
    std::uint64_t group_id = 0;
    bool operator==(const UpdateWcs&) const = default;
};

struct Report {
    std::uint64_t group_id = 0;
    bool operator==(const Report&) const = default;
};

struct Distance {
    std::uint64_t group_id = 0;
    bool operator==(const Distance&) const = default;
};

// Limits of the output's value itself (not of a deviation); `warn` is the width of a warning band
// inside each limit, 0 for none.
struct Tolerance {
    ResultRef source;
    float nominal = 0.0f;
    float lower = 0.0f;
    float upper = 0.0f;
    float warn = 0.0f;
    bool operator==(const Tolerance&) const = default;
};

}  // namespace operation_kind

using OperationKind = std::variant<operation_kind::Measure, operation_kind::UpdateWcs, operation_kind::Report,
                                   operation_kind::Distance, operation_kind::Tolerance>;

struct Operation {
    std::uint64_t id = 0;
    std::string name;
    bool enabled = true;
    std::uint32_t revision = 1;  // 1 at creation, raised by each change of its points or limits
    OperationKind kind;
    bool operator==(const Operation&) const = default;
};

struct OperationTree {
    std::uint32_t schema_version = 0;  // 0: never brought in step with the branches
    std::uint64_t next_operation_id = 0;  // 0 counts as 1
    std::vector<Operation> ops;
    bool operator==(const OperationTree&) const = default;
};
