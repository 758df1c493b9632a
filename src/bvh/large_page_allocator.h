// Allocator for the large arrays that queries read at random (the ray layout): a block of 2 MiB
// or more starts on a 2 MiB boundary and, on Linux, asks for transparent huge pages, so reads
// scattered over tens of megabytes do not each miss the address-translation cache. Smaller
// blocks come from the ordinary heap. Stateless: all instances are equal.
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>

// Raw blocks behind LargePageAllocator; `bytes` and `alignment` of a release must be those of
// the allocation.
[[nodiscard]] void* allocate_large_block(std::size_t bytes, std::size_t alignment);
void release_large_block(void* block, std::size_t bytes, std::size_t alignment) noexcept;

// Given to emplace_back of a vector on this allocator, leaves the new element of a plain record
// unwritten: for arrays that threads fill in parallel, each writing (and so faulting in) its own part.
struct Unwritten {};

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

    // Every other construction is the standard one.
    template <typename U>
    void construct(U* element, Unwritten) noexcept {
        static_assert(std::is_trivially_default_constructible_v<U>, "only a plain record may be left unwritten");
        ::new (static_cast<void*>(element)) U;
    }

    template <typename U>
    bool operator==(const LargePageAllocator<U>&) const noexcept {
        return true;
    }
};

// Appends `count` unwritten elements to `vector` (of a plain record, on LargePageAllocator).
template <typename Vector>
void append_unwritten(Vector& vector, std::size_t count) {
    vector.reserve(vector.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        vector.emplace_back(Unwritten{});
    }
}
