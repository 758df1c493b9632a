#include "bvh/bvh_wide_layout.h"

#include "bvh/float4.h"
#include "bvh/float8.h"
#include "bvh/node_stack.h"
#include "bvh/parallel_chunks.h"
#include "bvh/task_pool.h"
#include "bvh/triangle_geometry.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr std::uint32_t no_triangle = std::numeric_limits<std::uint32_t>::max();

bool is_leaf(const BvhNode& node) { return node.count != 0; }

std::uint32_t packs_for(std::uint32_t triangle_count) { return (triangle_count + bvh_lanes - 1) / bvh_lanes; }

// --- Building

BvhWideNode empty_wide_node() {
    BvhWideNode node{};
    for (int axis = 0; axis < 3; ++axis) {
        std::fill_n(node.bounds[0][axis], bvh_lanes, infinity);
        std::fill_n(node.bounds[1][axis], bvh_lanes, -infinity);
    }
    return node;
}

double half_area(const BvhNode& node) {
    const Vec3 e = node.max - node.min;
    return double(e.x) * e.y + double(e.y) * e.z + double(e.z) * e.x;
}

template <std::size_t width>
void set_lane(float (&lanes)[3][width], int lane, Vec3 v) {
    lanes[0][lane] = v.x;
    lanes[1][lane] = v.y;
    lanes[2][lane] = v.z;
}

// Which tree nodes become the children of each wide node: the choice that costs a ray least,
// over the whole tree, where a wide node or a pack costs the half area of its box (the chance
// that a random ray meets it, up to a factor). Opening the largest box first instead leaves many
// wide nodes of two or three children at the bottom, each a whole step of the walk for little.
class CollapsePlan {
public:
    explicit CollapsePlan(const LargeVector<BvhNode>& nodes) : nodes_(nodes) {
        // Areas relative to the root's, so that no scale of mesh overflows a float.
        const double root_area = half_area(nodes[0]);
        area_scale_ = root_area > 0.0 && std::isfinite(root_area) ? 1.0 / root_area : 1.0;
        choices_.resize(nodes.size());
        plan_subtree(0);
    }

    // The children of the wide node over tree node `root`, in tree order; returns their number.
    int children(std::uint32_t root, std::uint32_t (&slots)[bvh_lanes]) const {
        int count = 0;
        const BvhNode& node = nodes_[root];
        if (is_leaf(node)) {
            slots[count++] = root;
            return count;
        }
        const int left = choices_[root].left_slots(bvh_lanes);
        expand(node.first_or_left, left, slots, count);
        expand(node.right, bvh_lanes - left, slots, count);
        return count;
    }

private:
    using Costs = std::array<float, bvh_lanes>;  // [k - 1]: the least cost with at most k slots

    // For each k, how subtree n is covered by at most k children of a wide node: by `slots_used`
    // of them (1: n itself), and when n is opened into exactly k, the left child's share.
    struct Choice {
        std::uint8_t slots_used_and_left[bvh_lanes];  // low and high four bits
        [[nodiscard]] int slots_used(int k) const { return slots_used_and_left[k - 1] & 0xF; }
        [[nodiscard]] int left_slots(int k) const { return slots_used_and_left[k - 1] >> 4; }
    };

    float area(const BvhNode& node) const { return static_cast<float>(half_area(node) * area_scale_); }

    // The costs of subtree n, its choices recorded on the way; the depth of the recursion is the
    // tree's, under 33.
    Costs plan_subtree(std::uint32_t n) {
        const BvhNode& node = nodes_[n];
        Choice& choice = choices_[n];
        Costs cost;
        if (is_leaf(node)) {
            cost.fill(float(packs_for(node.count)) * area(node));
            std::fill_n(choice.slots_used_and_left, bvh_lanes, std::uint8_t{1});
            return cost;
        }
        const Costs left = plan_subtree(node.first_or_left);
        const Costs right = plan_subtree(node.right);
        float opened[bvh_lanes + 1];
        int left_share[bvh_lanes + 1];
        for (int k = 2; k <= bvh_lanes; ++k) {
            left_share[k] = 1;
            for (int l = 2; l < k; ++l) {
                if (left[l - 1] + right[k - l - 1] < left[left_share[k] - 1] + right[k - left_share[k] - 1]) {
                    left_share[k] = l;
                }
            }
            opened[k] = left[left_share[k] - 1] + right[k - left_share[k] - 1];
        }
        cost[0] = area(node) + opened[bvh_lanes];  // a wide node of its own
        int used = 1;
        choice.slots_used_and_left[0] = 1;
        for (int k = 2; k <= bvh_lanes; ++k) {
            if (opened[k] <= cost[k - 2]) {
                used = k;  // on a tie the fuller node, which leaves fewer levels
            }
            cost[k - 1] = std::min(opened[k], cost[k - 2]);
            choice.slots_used_and_left[k - 1] = static_cast<std::uint8_t>(used | left_share[k] << 4);
        }
        return cost;
    }

    void expand(std::uint32_t n, int allowed, std::uint32_t (&slots)[bvh_lanes], int& count) const {
        const Choice& choice = choices_[n];
        const int used = choice.slots_used(allowed);
        if (used == 1) {
            slots[count++] = n;
            return;
        }
        const BvhNode& node = nodes_[n];
        const int left = choice.left_slots(used);
        expand(node.first_or_left, left, slots, count);
        expand(node.right, used - left, slots, count);
    }

    const LargeVector<BvhNode>& nodes_;
    double area_scale_ = 1.0;
    LargeVector<Choice> choices_;
};

// Ranges of this many triangles or more have their packs filled on several threads.
constexpr std::size_t parallel_fill_min_triangles = 1u << 16;
constexpr std::size_t parallel_min_leaves = parallel_fill_min_triangles / bvh_lanes;

class LayoutBuilder {
public:
    LayoutBuilder(const TriangleBvh& bvh, std::span<const Triangle> triangles, BvhWideLayout& layout)
        : bvh_(bvh), triangles_(triangles), layout_(layout) {}

    void build() {
        // The plan reads only the tree, so a large one is made on a pool thread while the packs are filled.
        std::optional<CollapsePlan> plan;
        TaskGroup planning;
        const std::size_t leaf_count = (bvh_.nodes.size() + 1) / 2;
        if (leaf_count >= parallel_min_leaves) {
            planning.run([&] { plan.emplace(bvh_.nodes); });
        } else {
            plan.emplace(bvh_.nodes);
        }
        first_pack_.assign(bvh_.nodes.size(), 0);
        std::uint32_t pack_total = 0;
        for (std::size_t i = 0; i < bvh_.nodes.size(); ++i) {
            if (is_leaf(bvh_.nodes[i])) {
                leaves_.push_back(static_cast<std::uint32_t>(i));
                first_pack_[i] = pack_total;
                pack_total += packs_for(bvh_.nodes[i].count);
            }
        }
        append_unwritten(layout_.packs, pack_total);
        fill_packs();
        layout_.nodes.reserve(leaves_.size() / 2 + 1);
        layout_.leaf_packs.reserve(leaves_.size() / 2 + 1);
        add_wide_node();
        planning.wait();
        fill_wide_node(*plan, 0, 0);
    }

private:
    void fill_packs() {
        // Whole leaves per chunk: every pack is written by one thread, all of it, so that the
        // first writes (and their page faults) are spread over the threads too.
        for_each_chunk(leaves_.size(), parallel_min_leaves, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                fill_leaf(leaves_[i]);
            }
        });
    }

    static BvhTrianglePack unused_pack() {
        BvhTrianglePack pack{};
        std::fill_n(pack.triangle, bvh_lanes, no_triangle);
        return pack;
    }

    void fill_leaf(std::uint32_t leaf) {
        const BvhNode& node = bvh_.nodes[leaf];
        for (std::uint32_t first = 0; first < node.count; first += bvh_lanes) {
            BvhTrianglePack pack = unused_pack();
            for (std::uint32_t j = first; j < std::min(node.count, first + bvh_lanes); ++j) {
                const std::uint32_t triangle = bvh_.tri_indices[node.first_or_left + j];
                const Triangle& t = triangles_[triangle];
                const int lane = static_cast<int>(j - first);
                set_lane(pack.a, lane, t[0]);
                set_lane(pack.b, lane, t[1]);
                set_lane(pack.c, lane, t[2]);
                pack.triangle[lane] = triangle;
            }
            layout_.packs[first_pack_[leaf] + first / bvh_lanes] = pack;
        }
    }

    // Appends an empty wide node with no run of packs; returns its index.
    std::uint32_t add_wide_node() {
        layout_.nodes.push_back(empty_wide_node());
        layout_.leaf_packs.emplace_back();
        return static_cast<std::uint32_t>(layout_.nodes.size() - 1);
    }

    // The run of packs of the node's children when all of them are leaves of one pack or less,
    // which the tree order lays out one after the other.
    static BvhPackRun leaf_pack_run(const BvhWideNode& node, int slot_count) {
        for (int k = 0; k < slot_count; ++k) {
            if (node.triangle_count[k] == 0 || node.triangle_count[k] > bvh_lanes ||
                node.child[k] != node.child[0] + std::uint32_t(k)) {
                return {};
            }
        }
        return {node.child[0], static_cast<std::uint32_t>(slot_count)};
    }

    // Fills wide node `index` over tree node `root` with the children `plan` chooses below it.
    // The wide nodes among its children are appended side by side before any of them is filled,
    // so that the children a ray enters lie in neighbouring cache lines.
    void fill_wide_node(const CollapsePlan& plan, std::uint32_t index, std::uint32_t root) {
        std::uint32_t slots[bvh_lanes];
        const int slot_count = plan.children(root, slots);
        for (int k = 0; k < slot_count; ++k) {
            const BvhNode& node = bvh_.nodes[slots[k]];
            const bool leaf = is_leaf(node);
            const std::uint32_t child = leaf ? first_pack_[slots[k]] : add_wide_node();
            BvhWideNode& wide = layout_.nodes[index];  // after the push: the vector may have moved
            set_lane(wide.bounds[0], k, node.min);
            set_lane(wide.bounds[1], k, node.max);
            wide.child[k] = child;
            wide.triangle_count[k] = leaf ? node.count : 0;
        }
        layout_.leaf_packs[index] = leaf_pack_run(layout_.nodes[index], slot_count);
        for (int k = 0; k < slot_count; ++k) {
            const BvhWideNode& wide = layout_.nodes[index];
            if (wide.triangle_count[k] == 0) {
                fill_wide_node(plan, wide.child[k], slots[k]);
            }
        }
    }

    const TriangleBvh& bvh_;
    std::span<const Triangle> triangles_;
    BvhWideLayout& layout_;
    std::vector<std::uint32_t> first_pack_;  // per tree node; meaningful for leaves
    std::vector<std::uint32_t> leaves_;      // tree leaves in tree order
};

}  // namespace

BvhWideLayout build_wide_layout(const TriangleBvh& bvh, std::span<const Triangle> triangles) {
    BvhWideLayout layout;
    if (!bvh.nodes.empty()) {
        LayoutBuilder(bvh, triangles, layout).build();
    }
    return layout;
}

// --- Traversal, compiled once per instruction set

namespace {

// Box bounds computed in f32 can fall a few ulps inside the true ones, and a Möller–Trumbore t
// a few ulps off the true hit: without this slack a ray along an edge or a face of a box could
// skip the triangle that the brute-force test accepts.
constexpr float t_slack = 1.0f + 1e-5f;
// The same for distances to boxes and triangles.
constexpr float distance_slack = 1.0f + 1e-5f;

namespace baseline_lanes {
using Lanes = Float4;
#include "bvh/bvh_wide_traversal.inc"
}  // namespace baseline_lanes

#if VX_HAS_FLOAT8
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2_lanes {
using Lanes = Float8;
#include "bvh/bvh_wide_traversal.inc"
}  // namespace avx2_lanes
#pragma GCC pop_options
#endif

}  // namespace

bool lane_instructions_available(LaneInstructions set) {
    switch (set) {
    case LaneInstructions::Baseline:
        return true;
    case LaneInstructions::Avx2:
#if VX_HAS_FLOAT8
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    return false;
}

namespace {

#if !VX_HAS_FLOAT8
namespace avx2_lanes = baseline_lanes;  // never taken: lane_instructions_available(Avx2) is false
#endif

// One traversal on the lanes of `set`: `baseline` and `avx` (AVX2) are its two compilations.
template <typename BaselineWalk, typename AvxWalk>
auto walk_on(const BvhWideLayout& layout, LaneInstructions set, const BaselineWalk& baseline, const AvxWalk& avx)
    -> decltype(baseline()) {
    assert(lane_instructions_available(set) && "the processor lacks these instructions");
    if (layout.nodes.empty()) {
        return std::nullopt;
    }
    return set == LaneInstructions::Avx2 ? avx() : baseline();
}

LaneInstructions widest_lane_instructions() {
    // Checked once: the processor does not change while the program runs.
    static const LaneInstructions widest =
        lane_instructions_available(LaneInstructions::Avx2) ? LaneInstructions::Avx2 : LaneInstructions::Baseline;
    return widest;
}

}  // namespace

std::optional<BvhRayHit> wide_layout_cast(const BvhWideLayout& layout, Vec3 origin, Vec3 direction,
                                          LaneInstructions set) {
    return walk_on(
        layout, set, [&] { return baseline_lanes::cast(layout, origin, direction); },
        [&] { return avx2_lanes::cast(layout, origin, direction); });
}

std::optional<BvhRayHit> wide_layout_cast(const BvhWideLayout& layout, Vec3 origin, Vec3 direction) {
    return wide_layout_cast(layout, origin, direction, widest_lane_instructions());
}

std::optional<BvhClosestPoint> wide_layout_closest_point(const BvhWideLayout& layout, Vec3 point, float max_distance,
                                                         LaneInstructions set) {
    return walk_on(
        layout, set, [&] { return baseline_lanes::closest(layout, point, max_distance); },
        [&] { return avx2_lanes::closest(layout, point, max_distance); });
}

std::optional<BvhClosestPoint> wide_layout_closest_point(const BvhWideLayout& layout, Vec3 point, float max_distance) {
    return wide_layout_closest_point(layout, point, max_distance, widest_lane_instructions());
}
