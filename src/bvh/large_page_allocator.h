// Allocator for the large arrays that queries read at random (the ray layout): a block of 2 MiB
// or more starts on a 2 MiB boundary and, on Linux, asks for transparent huge pages, so reads
// scattered over tens of megabytes do not each miss the address-translation cache. Smaller
// blocks come from the ordinary heap. Stateless: all instances are equal.
#pragma once
#include <cstddef>
#include <new>

// Raw blocks behind LargePageAllocator; `bytes` and `alignment` of a release must be those of
// the allocation.
[[nodiscard]] void* allocate_large_block(std::size_t bytes, std::size_t alignment);
void release_large_block(void* block, std::size_t bytes, std::size_t alignment) noexcept;

template <typename T>
struct LargePageAllocator {
    using value_type = T;

    LargePageAllocator() = default;
    template <typename U>
    explicit LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    [[nodiscard]] T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(allocate_large_block(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { release_large_block(block, count * sizeof(T), alignof(T)); }

    template <typename U>
    bool operator==(const LargePageAllocator<U>&) const noexcept {
        return true;
    }
};
