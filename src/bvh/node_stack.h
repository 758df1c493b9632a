// The traversal stack of the tree queries: a fixed array, no allocation per query.
#pragma once
#include <stdexcept>

// Deep enough for any tree build_bvh makes: every split leaves at most half of a range plus one
// leaf on either side, so the depth stays below 33 for 2^32 triangles, and each level leaves at most three siblings waiting (the
// wide layout) or one (the binary tree).
template <typename T>
class NodeStack {
public:
    void push(T value) {
        if (size_ == capacity) {
            throw std::logic_error("bvh: tree deeper than a median-split tree can be");
        }
        items_[size_++] = value;
    }
    T pop() { return items_[--size_]; }
    [[nodiscard]] bool empty() const { return size_ == 0; }

private:
    static constexpr int capacity = 128;
    T items_[capacity];
    int size_ = 0;
};
