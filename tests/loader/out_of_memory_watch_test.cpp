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
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer's operator new ends the process where the runtime's throws: thrown here.
        throw std::bad_alloc();
#else
        void* block = ::operator new(std::size_t{1} << 62);
        ::operator delete(block);
#endif
    } catch (const std::bad_alloc&) {
    }
    EXPECT_TRUE(out_of_memory_was_thrown());
}
