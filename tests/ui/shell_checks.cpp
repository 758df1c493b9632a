/*
 * Stale plan reads are reported with EXPECT, so the count is reset even after a failure.
 */
#include "plan/plan_revision.h"
#include "tests/ui/shell_fixture.h"

#include <gtest/gtest.h>

void expect_no_stale_plan_reads() {
    EXPECT_EQ(stale_plan_reads(), 0u) << "kept after a change that gave the plan no new revision: "
                                      << last_stale_plan_read();
    reset_stale_plan_reads();
}
