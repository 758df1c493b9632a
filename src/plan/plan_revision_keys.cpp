/*
 * Hands out plan revision numbers from one atomic counter shared across threads, starting at 1.
 */
#include "plan/plan_revision_keys.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t> last_revision{0};

}  // namespace

std::uint64_t new_plan_revision() { return last_revision.fetch_add(1) + 1; }

PlanRevisionKeys::PlanRevisionKeys() : revision(new_plan_revision()) {}
