/*
 * Runs judge_tolerance on a small five-operation plan and a hand-filled report and compares the
 * verdicts. The plan is rebuilt for each case with another producer id and other limits, while the
 * table of cases shares one report. The producer's position among the enabled operations of its
 * kind picks the report entry, whose measured value is then held against the limits.
 */
#include "operations/tolerance_check.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Two Report producers (the second disabled, the third enabled), a Distance producer and the check.
std::vector<Operation> plan_with_check(std::uint64_t producer_id, float lower, float upper, float warn) {
    return {
        {1, "r1", true, 1, operation_kind::Report{1}},
        {2, "r2", false, 1, operation_kind::Report{2}},
        {3, "r3", true, 1, operation_kind::Report{3}},
        {4, "d1", true, 1, operation_kind::Distance{4}},
        {5, "t", true, 1, operation_kind::Tolerance{ResultRef{producer_id, "x"}, 0.0f, lower, upper, warn}},
    };
}

}  // namespace

TEST(ToleranceCheck, JudgesTheProducersReportEntry) {
    MeasurementRun report;
    report.diameters = {{1, 10.0f, 10.01f, 0.01f}, {2, 20.0f, 20.05f, 0.05f}};
    report.distances = {{1, 42.0f}};
    struct Case {
        const char* what;
        std::uint64_t producer;
        float lower, upper, warn;
        std::optional<ToleranceVerdict> expected;
    };
    // The warning band lies inside the limits: with upper 10.015 and warn 0.01 it starts at
    // 10.005, and the measured 10.01 falls in it.
    const Case cases[] = {
        {"second enabled report reads entry 2", 3, 20.0f, 20.1f, 0.0f, ToleranceVerdict::Pass},
        {"value above the upper limit", 3, 19.9f, 20.0f, 0.0f, ToleranceVerdict::Fail},
        {"value below the lower limit", 1, 10.02f, 10.5f, 0.0f, ToleranceVerdict::Fail},
        {"inside the warning band", 1, 9.9f, 10.015f, 0.01f, ToleranceVerdict::Warning},
        {"on the limit with a band", 4, 42.0f, 43.0f, 0.1f, ToleranceVerdict::Warning},
        {"on the limit without a band", 4, 42.0f, 43.0f, 0.0f, ToleranceVerdict::Pass},
        {"disabled producer counts no entry of its own", 2, 0.0f, 100.0f, 0.0f, ToleranceVerdict::Pass},
        {"missing producer", 99, 0.0f, 1.0f, 0.0f, std::nullopt},
        {"producer of another kind", 5, 0.0f, 1.0f, 0.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(judge_tolerance(plan_with_check(c.producer, c.lower, c.upper, c.warn), 4, report), c.expected);
    }
    // Index 0 is a Report, not a Tolerance, which leaves nothing to judge.
    EXPECT_EQ(judge_tolerance(plan_with_check(1, 0.0f, 1.0f, 0.0f), 0, report), std::nullopt);

    MeasurementRun short_report;
    short_report.diameters = {{1, 10.0f, 10.0f, 0.0f}};
    // Producer 3 is the second enabled Report and needs a second diameter, which this report
    // lacks.
    EXPECT_EQ(judge_tolerance(plan_with_check(3, 0.0f, 100.0f, 0.0f), 4, short_report), std::nullopt);
    // NaN compares false with both limits, and a bare out-of-range test would let it pass.
    short_report.diameters[0].measured = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(judge_tolerance(plan_with_check(1, 0.0f, 100.0f, 0.0f), 4, short_report), ToleranceVerdict::Fail);
    EXPECT_EQ(tolerance_verdict_text(ToleranceVerdict::Fail), "Uygun değil");
}
