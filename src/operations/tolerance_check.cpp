/*
 * Finds the measured value a tolerance operation refers to and compares it with the limits. The
 * producer's id leads to its place in the list, that place to a running number among enabled
 * operations of its kind, and that number to a report entry. Nothing is cached, so reordering or
 * disabling operations changes which entry is tested.
 */
#include "operations/tolerance_check.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace {

// The report entry number of the producer: enabled operations of its kind up to and including it.
std::uint64_t report_number(const std::vector<Operation>& ops, std::size_t producer) {
    std::uint64_t count = 0;
    for (std::size_t i = 0; i <= producer; ++i) {
        // Compares which alternative is held, not its contents. With Report, Distance, Report, the
        // last one gets number 2.
        if (ops[i].enabled && ops[i].kind.index() == ops[producer].kind.index()) ++count;
    }
    return count;
}

// Diameters and distances are searched separately, each by its own `n`, which fits the count per
// kind.
std::optional<float> tested_value(const std::vector<Operation>& ops, std::size_t producer, const MeasurementRun& report) {
    const std::uint64_t n = report_number(ops, producer);
    if (std::holds_alternative<operation_kind::Report>(ops[producer].kind)) {
        const auto entry = std::find_if(report.diameters.begin(), report.diameters.end(),
                                        [&](const MeasuredDiameter& d) { return d.n == n; });
        if (entry != report.diameters.end()) return entry->measured;
    } else if (std::holds_alternative<operation_kind::Distance>(ops[producer].kind)) {
        const auto entry = std::find_if(report.distances.begin(), report.distances.end(),
                                        [&](const MeasuredDistance& d) { return d.n == n; });
        if (entry != report.distances.end()) return entry->value;
    }
    return std::nullopt;
}

}  // namespace

std::string_view tolerance_verdict_text(ToleranceVerdict verdict) {
    switch (verdict) {
    case ToleranceVerdict::Pass: return "Uygun";
    case ToleranceVerdict::Warning: return "Uyarı";
    case ToleranceVerdict::Fail: return "Uygun değil";
    }
    return "";
}

std::optional<float> tolerance_tested_value(const std::vector<Operation>& ops, std::size_t index,
                                            const MeasurementRun& latest_report) {
    if (index >= ops.size()) return std::nullopt;
    const auto* check = std::get_if<operation_kind::Tolerance>(&ops[index].kind);
    if (check == nullptr) return std::nullopt;
    // The first operation with the id wins, and it may stand before or after the check in the
    // list.
    const auto producer = std::find_if(ops.begin(), ops.end(),
                                       [&](const Operation& op) { return op.id == check->source.producer_id; });
    if (producer == ops.end()) return std::nullopt;
    return tested_value(ops, static_cast<std::size_t>(producer - ops.begin()), latest_report);
}

std::optional<ToleranceVerdict> judge_tolerance(const std::vector<Operation>& ops, std::size_t index,
                                                const MeasurementRun& latest_report) {
    const std::optional<float> value = tolerance_tested_value(ops, index, latest_report);
    if (!value) return std::nullopt;
    // Cannot throw: a value was found above, which requires a valid index and a Tolerance there.
    const auto& check = std::get<operation_kind::Tolerance>(ops[index].kind);
    // A NaN compares false with both limits and would otherwise pass.
    if (!std::isfinite(*value) || *value < check.lower || *value > check.upper) return ToleranceVerdict::Fail;
    // With limits 9.5 and 10.5 and warn 0.25, 10.25 warns and 10 passes. Without the test for warn
    // > 0, a value exactly on a limit would warn even with no band.
    if (check.warn > 0.0f && (*value - check.lower <= check.warn || check.upper - *value <= check.warn)) {
        return ToleranceVerdict::Warning;
    }
    return ToleranceVerdict::Pass;
}
