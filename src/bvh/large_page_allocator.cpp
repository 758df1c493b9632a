#include "bvh/large_page_allocator.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t huge_page_bytes = std::size_t{2} << 20;

bool is_large(std::size_t bytes) { return bytes >= huge_page_bytes; }

// Whole huge pages, so that the advice covers the block and no neighbour shares its pages.
std::size_t rounded_size(std::size_t bytes) { return (bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes; }

}  // namespace

void* allocate_large_block(std::size_t bytes, std::size_t alignment) {
    if (!is_large(bytes)) {
        return ::operator new(bytes, std::align_val_t{alignment});
    }
    const std::size_t size = rounded_size(bytes);
    void* block = ::operator new(size, std::align_val_t{std::max(alignment, huge_page_bytes)});
#if defined(__linux__)
    // Only advice: where the kernel has no huge page to give, the block works as it is.
    madvise(block, size, MADV_HUGEPAGE);
#endif
    return block;
}

void release_large_block(void* block, std::size_t bytes, std::size_t alignment) noexcept {
    if (!is_large(bytes)) {
        ::operator delete(block, bytes, std::align_val_t{alignment});
        return;
    }
    ::operator delete(block, rounded_size(bytes), std::align_val_t{std::max(alignment, huge_page_bytes)});
}
