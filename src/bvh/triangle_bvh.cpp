#include "bvh/triangle_bvh.h"

#include "bvh/bvh_wide_layout.h"
#include "bvh/node_stack.h"
#include "bvh/parallel_chunks.h"
#include "bvh/task_pool.h"
#include "bvh/triangle_geometry.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>

namespace {

constexpr std::uint32_t max_leaf_triangles = 8;
constexpr float float_max = std::numeric_limits<float>::max();

struct Box {
    Vec3 min{float_max, float_max, float_max};
    Vec3 max{-float_max, -float_max, -float_max};

    void grow(Vec3 p) {
        min = min_keep_number(min, p);
        max = max_keep_number(max, p);
    }
    void grow(const Box& other) {
        min = min_keep_number(min, other.min);
        max = max_keep_number(max, other.max);
    }
};

Box triangle_box(const Triangle& t) {
    Box box;
    box.grow(t[0]);
    box.grow(t[1]);
    box.grow(t[2]);
    return box;
}

// Items and the triangles in the tree are finite, so the plain comparisons give the NaN-keeping
// grow's box at a fraction of its cost (these loops are the builder's hottest).
void grow_finite(Box& box, Vec3 p) {
    box.min = Vec3{p.x < box.min.x ? p.x : box.min.x, p.y < box.min.y ? p.y : box.min.y,
                   p.z < box.min.z ? p.z : box.min.z};
    box.max = Vec3{p.x > box.max.x ? p.x : box.max.x, p.y > box.max.y ? p.y : box.max.y,
                   p.z > box.max.z ? p.z : box.max.z};
}

bool is_finite_triangle(const Triangle& t) { return is_finite(t[0]) && is_finite(t[1]) && is_finite(t[2]); }

bool is_leaf(const BvhNode& node) { return node.count != 0; }

// Centroid and triangle number side by side, so the median selection moves 16-byte items and
// reads no other memory. A plain record, so that the threads filling the array write it first.
struct BuildItem {
    float x, y, z;  // centroid
    std::uint32_t triangle;
};

// The items of build_bvh with the box of their centroids, which the first split of a large tree
// would otherwise read them all again for, alone.
struct BuildItems {
    LargeVector<BuildItem> items;
    Box centroids;
    std::uint64_t skipped_non_finite = 0;
};

// Centroids of the finite triangles in triangle order. Large meshes are split over the cores,
// each chunk writing where it would start if every triangle were finite; the rare non-finite
// ones are then closed up, so the list is the same as one pass would make. The chunks' boxes are
// joined in chunk order, and both keep the earlier of equal values (-0 and +0): the box is one
// pass's too.
BuildItems build_items(std::span<const Triangle> triangles) {
    BuildItems built;
    append_unwritten(built.items, triangles.size());
    struct ChunkEnd {
        std::size_t begin = 0, end = 0;  // end of what was written
        Box centroids;
    };
    std::vector<ChunkEnd> chunk_ends;
    std::mutex chunk_ends_guard;
    for_each_chunk(triangles.size(), std::size_t{1} << 16, [&](std::size_t begin, std::size_t end) {
        ChunkEnd chunk{.begin = begin, .end = begin, .centroids = Box{}};
        for (std::size_t i = begin; i < end; ++i) {
            const Triangle& t = triangles[i];
            if (is_finite_triangle(t)) {
                const Vec3 centroid{(t[0].x + t[1].x + t[2].x) / 3.0f, (t[0].y + t[1].y + t[2].y) / 3.0f,
                                    (t[0].z + t[1].z + t[2].z) / 3.0f};
                built.items[chunk.end++] = {centroid.x, centroid.y, centroid.z, static_cast<std::uint32_t>(i)};
                grow_finite(chunk.centroids, centroid);
            }
        }
        const std::lock_guard lock(chunk_ends_guard);
        chunk_ends.push_back(chunk);
    });
    std::sort(chunk_ends.begin(), chunk_ends.end(), [](const ChunkEnd& a, const ChunkEnd& b) { return a.begin < b.begin; });
    std::size_t kept = 0;
    for (const ChunkEnd& chunk : chunk_ends) {
        if (kept != chunk.begin) {
            std::copy(built.items.begin() + std::ptrdiff_t(chunk.begin), built.items.begin() + std::ptrdiff_t(chunk.end),
                      built.items.begin() + std::ptrdiff_t(kept));
        }
        kept += chunk.end - chunk.begin;
        built.centroids.grow(chunk.centroids);
    }
    built.skipped_non_finite = triangles.size() - kept;
    built.items.resize(kept);
    return built;
}

// The median split of items[start, end): the axis of largest centroid spread, the left part the
// half rounded up to whole leaves. Returns where the right part starts, or nothing when the range
// stays one leaf.
class MedianSplit {
public:
    explicit MedianSplit(LargeVector<BuildItem>& items) : items_(items) {}

    std::optional<std::uint32_t> operator()(std::uint32_t start, std::uint32_t end) const {
        if (end - start <= max_leaf_triangles) {
            return std::nullopt;
        }
        return (*this)(start, end, centroid_box(start, end));
    }

    // The same, given the box of the range's centroids.
    std::optional<std::uint32_t> operator()(std::uint32_t start, std::uint32_t end, const Box& centroids) const {
        const std::uint32_t count = end - start;
        if (count <= max_leaf_triangles) {
            return std::nullopt;
        }
        const Vec3 extent = centroids.max - centroids.min;
        const float largest = max_keep_number(max_keep_number(extent.x, extent.y), extent.z);
        if (!(largest > 0.0f)) {
            return std::nullopt;  // all centroids coincide: no split separates them
        }
        // Ties favour x over y and z, and y over z.
        const int axis = (extent.x >= extent.y && extent.x >= extent.z) ? 0 : (extent.y >= extent.z ? 1 : 2);
        // The left part takes the half rounded up to whole leaves, so that all leaves but one per
        // range are full: fewer, fuller packs for the queries to test.
        const std::uint32_t mid = start + max_leaf_triangles * ((count + 2 * max_leaf_triangles - 1) / (2 * max_leaf_triangles));
        switch (axis) {
        case 0: select_median<&BuildItem::x>(start, mid, end); break;
        case 1: select_median<&BuildItem::y>(start, mid, end); break;
        default: select_median<&BuildItem::z>(start, mid, end); break;
        }
        return mid;
    }

private:
    // One comparison per axis, compiled apart: the same selection as a comparison that looks the
    // axis up each time, at a fraction of its cost.
    template <float BuildItem::*coordinate>
    void select_median(std::uint32_t start, std::uint32_t mid, std::uint32_t end) const {
        std::nth_element(items_.begin() + start, items_.begin() + mid, items_.begin() + end,
                         [](const BuildItem& a, const BuildItem& b) { return a.*coordinate < b.*coordinate; });
    }

    Box centroid_box(std::uint32_t start, std::uint32_t end) const {
        Box box;
        for (std::uint32_t k = start; k < end; ++k) {
            grow_finite(box, Vec3{items_[k].x, items_[k].y, items_[k].z});
        }
        return box;
    }

    LargeVector<BuildItem>& items_;
};

// The nodes of a tree over `count` triangles when every leaf holds at most max_leaf_triangles,
// which the rounding of the split gives; leaves of coincident centroids make it fewer.
std::size_t most_nodes(std::size_t count) {
    return 2 * ((count + max_leaf_triangles - 1) / max_leaf_triangles) - 1;
}

class Builder {
public:
    Builder(std::span<const Triangle> triangles, LargeVector<BuildItem>& items, LargeVector<BvhNode>& nodes)
        : triangles_(triangles), split_(items), items_(items), nodes_(nodes) {}

    // Appends the subtree of items[start, end) in pre-order and returns the index of its root.
    // Node boxes are filled bottom-up: a leaf from its triangles, an inner node from its children.
    std::uint32_t build(std::uint32_t start, std::uint32_t end) {
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back(BvhNode{.first_or_left = start, .count = end - start});
        const std::optional<std::uint32_t> mid = split_(start, end);
        if (!mid) {
            return finish_leaf(index, start, end);
        }
        const std::uint32_t left = build(start, *mid);
        const std::uint32_t right = build(*mid, end);
        Box box;
        box.grow(Box{nodes_[left].min, nodes_[left].max});
        box.grow(Box{nodes_[right].min, nodes_[right].max});
        BvhNode& node = nodes_[index];
        node = BvhNode{.min = box.min, .max = box.max, .first_or_left = left, .count = 0, .right = right};
        return index;
    }

private:
    std::uint32_t finish_leaf(std::uint32_t index, std::uint32_t start, std::uint32_t end) {
        Box box;
        for (std::uint32_t k = start; k < end; ++k) {
            for (const Vec3& corner : triangles_[items_[k].triangle]) {
                grow_finite(box, corner);
            }
        }
        nodes_[index].min = box.min;
        nodes_[index].max = box.max;
        return index;
    }

    std::span<const Triangle> triangles_;
    MedianSplit split_;
    const LargeVector<BuildItem>& items_;
    LargeVector<BvhNode>& nodes_;
};

// Ranges this large have their halves built as two tasks of the pool; smaller ones are built whole
// by one thread. A few thousand triangles keep a thread busy for a few hundred microseconds, far
// longer than handing out a task takes, and give a mesh of 200,000 some fifty ranges to share out.
constexpr std::uint32_t parallel_min_triangles = 1u << 12;

// A part of a tree whose top was split on several threads, in pre-order: an inner node over the
// part after it and the part `right_part` places on, or the subtree of items[start, end) built
// whole by one thread, its root at index 0.
struct TreePart {
    Box box;                     // of an inner node
    std::size_t right_part = 0;  // of an inner node
    std::uint32_t start = 0, end = 0;
    LargeVector<BvhNode> subtree;  // empty for an inner node

    [[nodiscard]] bool is_inner() const { return subtree.empty(); }
    [[nodiscard]] Box root_box() const { return is_inner() ? box : Box{subtree[0].min, subtree[0].max}; }
};

// Builds the top of the tree on the pool's threads and places the parts in pre-order. Every range
// is split by the same selection over the same items in the same order as in a build on one
// thread, so the tree is node for node that build's.
class ParallelBuilder {
public:
    ParallelBuilder(std::span<const Triangle> triangles, LargeVector<BuildItem>& items)
        : triangles_(triangles), items_(items) {}

    // The parts of the subtree of items[start, end), given the box of their centroids when known.
    std::vector<TreePart> build(std::uint32_t start, std::uint32_t end, const std::optional<Box>& centroids = std::nullopt) {
        std::optional<std::uint32_t> mid;
        if (end - start >= parallel_min_triangles) {
            const MedianSplit split(items_);
            mid = centroids ? split(start, end, *centroids) : split(start, end);
        }
        if (!mid) {
            std::vector<TreePart> whole(1);
            whole[0].start = start;
            whole[0].end = end;
            whole[0].subtree.reserve(most_nodes(end - start));
            Builder(triangles_, items_, whole[0].subtree).build(start, end);
            return whole;
        }
        std::vector<TreePart> left;
        TaskGroup left_task;
        left_task.run([&] { left = build(start, *mid); });
        std::vector<TreePart> right = build(*mid, end);
        left_task.wait();
        std::vector<TreePart> parts(1);
        parts.reserve(1 + left.size() + right.size());
        parts[0].box.grow(left[0].root_box());
        parts[0].box.grow(right[0].root_box());
        parts[0].right_part = 1 + left.size();
        std::move(left.begin(), left.end(), std::back_inserter(parts));
        std::move(right.begin(), right.end(), std::back_inserter(parts));
        return parts;
    }

private:
    std::span<const Triangle> triangles_;
    LargeVector<BuildItem>& items_;
};

// Copies the parts into bvh.nodes in pre-order, the subtrees on the pool's threads, each with its
// run of tri_indices. The vectors may hold anything beforehand; they are resized here.
void place_parts(const std::vector<TreePart>& parts, const LargeVector<BuildItem>& items, TriangleBvh& bvh) {
    std::vector<std::uint32_t> first(parts.size());
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        first[i] = total;
        total += parts[i].is_inner() ? 1 : static_cast<std::uint32_t>(parts[i].subtree.size());
    }
    bvh.nodes.resize(total);
    bvh.tri_indices.resize(items.size());
    TaskGroup copies;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TreePart& part = parts[i];
        if (part.is_inner()) {
            bvh.nodes[first[i]] = BvhNode{.min = part.box.min, .max = part.box.max, .first_or_left = first[i] + 1,
                                          .count = 0, .right = first[i + part.right_part]};
            continue;
        }
        copies.run([&part, &items, &bvh, offset = first[i]] {
            BvhNode* out = bvh.nodes.data() + offset;
            for (BvhNode node : part.subtree) {
                if (!is_leaf(node)) {
                    node.first_or_left += offset;
                    node.right += offset;
                }
                *out++ = node;
            }
            for (std::uint32_t k = part.start; k < part.end; ++k) {
                bvh.tri_indices[k] = items[k].triangle;
            }
        });
    }
    copies.wait();
}

bool boxes_overlap(Vec3 min_a, Vec3 max_a, Vec3 min_b, Vec3 max_b) {
    return min_a.x <= max_b.x && max_a.x >= min_b.x && min_a.y <= max_b.y && max_a.y >= min_b.y &&
           min_a.z <= max_b.z && max_a.z >= min_b.z;
}

}  // namespace

TriangleBvh build_bvh(std::span<const Triangle> triangles) {
    assert(triangles.size() < (std::uint64_t{1} << 32) && "triangle numbers are 32-bit");
    TriangleBvh bvh;
    bvh.tri_count = triangles.size();
    BuildItems built = build_items(triangles);
    bvh.skipped_non_finite = built.skipped_non_finite;
    LargeVector<BuildItem>& items = built.items;
    if (items.empty()) {
        return bvh;
    }
    const auto count = static_cast<std::uint32_t>(items.size());
    if (count < parallel_min_triangles) {
        bvh.nodes.reserve(most_nodes(count));
        Builder(triangles, items, bvh.nodes).build(0, count);
        bvh.tri_indices.resize(count);
        for (std::uint32_t k = 0; k < count; ++k) {
            bvh.tri_indices[k] = items[k].triangle;
        }
    } else {
        // Writing the node and index vectors the first time is a serial pass with its page faults:
        // a pool thread does it while the first splits, which no other thread can help with, run.
        TaskGroup storage;
        storage.run([&bvh, count] {
            bvh.nodes.resize(most_nodes(count));
            bvh.tri_indices.resize(count);
        });
        const std::vector<TreePart> parts = ParallelBuilder(triangles, items).build(0, count, built.centroids);
        storage.wait();
        place_parts(parts, items, bvh);
    }
    bvh.wide_layout = build_wide_layout(bvh, triangles);
    return bvh;
}

std::vector<std::uint64_t> bvh_query_aabb(const TriangleBvh& bvh, std::span<const Triangle> triangles, Vec3 box_min,
                                          Vec3 box_max, std::size_t max_found) {
    std::vector<std::uint64_t> found;
    if (bvh.nodes.empty()) {
        return found;
    }
    NodeStack<std::uint32_t> stack;
    stack.push(0);
    while (!stack.empty()) {
        const BvhNode& node = bvh.nodes[stack.pop()];
        if (!boxes_overlap(node.min, node.max, box_min, box_max)) {
            continue;
        }
        if (!is_leaf(node)) {
            stack.push(node.right);
            stack.push(node.first_or_left);
            continue;
        }
        for (std::uint32_t k = node.first_or_left; k < node.first_or_left + node.count; ++k) {
            const std::uint32_t triangle = bvh.tri_indices[k];
            const Box box = triangle_box(triangles[triangle]);
            if (boxes_overlap(box.min, box.max, box_min, box_max)) {
                found.push_back(triangle);
                if (found.size() > max_found) {
                    return found;
                }
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<BvhRayHit> bvh_ray_cast(const TriangleBvh& bvh, [[maybe_unused]] std::span<const Triangle> triangles,
                                      Vec3 origin, Vec3 direction) {
    assert(triangles.size() == bvh.tri_count && "the tree belongs to another mesh");
    if (!is_finite(origin) || !is_finite(direction)) {
        return std::nullopt;
    }
    return wide_layout_cast(bvh.wide_layout, origin, direction);
}

std::optional<BvhClosestPoint> bvh_closest_point(const TriangleBvh& bvh, [[maybe_unused]] std::span<const Triangle> triangles,
                                                 Vec3 point, float max_distance) {
    assert(triangles.size() == bvh.tri_count && "the tree belongs to another mesh");
    if (!(max_distance >= 0.0f) || !is_finite(point)) {
        return std::nullopt;
    }
    return wide_layout_closest_point(bvh.wide_layout, point, max_distance);
}
