#include "loader/out_of_memory_watch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <stdexcept>

// An allocation failure is seen however it was caught, also one the C++ runtime library threw
// itself, as it does for OpenCASCADE's containers; other exceptions are not taken for one.
TEST(OutOfMemoryWatch, SeesAnAllocationFailureThatWasCaughtAndNothingElse) {
    const bool before = out_of_memory_was_thrown();
    try {
        throw std::runtime_error("not a lack of memory");
    } catch (const std::exception&) {
    }
    EXPECT_EQ(out_of_memory_was_thrown(), before);
    try {
        void* block = ::operator new(std::size_t{1} << 62);
        ::operator delete(block);
    } catch (const std::bad_alloc&) {
    }
    EXPECT_TRUE(out_of_memory_was_thrown());
}
