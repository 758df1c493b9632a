#include "bvh/bvh_ray_layout.h"

#include "bvh/float4.h"
#include "bvh/node_stack.h"
#include "bvh/triangle_geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <future>
#include <limits>
#include <thread>

namespace {

constexpr float float_max = std::numeric_limits<float>::max();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr std::uint32_t no_triangle = std::numeric_limits<std::uint32_t>::max();

// Box bounds computed in f32 can fall a few ulps inside the true ones, and a Möller–Trumbore t
// a few ulps off the true hit: without this slack a ray along an edge or a face of a box could
// skip the triangle that the brute-force test accepts.
constexpr float t_slack = 1.0f + 1e-5f;

bool is_leaf(const BvhNode& node) { return node.count != 0; }

std::uint32_t packs_for(std::uint32_t triangle_count) { return (triangle_count + 3) / 4; }

// --- Building

BvhWideNode empty_wide_node() {
    BvhWideNode node{};
    for (int axis = 0; axis < 3; ++axis) {
        std::fill_n(node.bounds[0][axis], bvh_wide_children, infinity);
        std::fill_n(node.bounds[1][axis], bvh_wide_children, -infinity);
    }
    return node;
}

float half_area(const BvhNode& node) {
    const Vec3 e = node.max - node.min;
    return e.x * e.y + e.y * e.z + e.z * e.x;
}

template <std::size_t width>
void set_lane(float (&lanes)[3][width], int lane, Vec3 v) {
    lanes[0][lane] = v.x;
    lanes[1][lane] = v.y;
    lanes[2][lane] = v.z;
}

// Ranges of this many triangles or more have their packs filled on several threads.
constexpr std::size_t parallel_fill_min_triangles = 1u << 16;

class LayoutBuilder {
public:
    LayoutBuilder(const TriangleBvh& bvh, std::span<const Triangle> triangles, BvhRayLayout& layout)
        : bvh_(bvh), triangles_(triangles), layout_(layout) {}

    void build() {
        first_pack_.assign(bvh_.nodes.size(), 0);
        std::uint32_t pack_total = 0;
        for (std::size_t i = 0; i < bvh_.nodes.size(); ++i) {
            if (is_leaf(bvh_.nodes[i])) {
                leaves_.push_back(static_cast<std::uint32_t>(i));
                first_pack_[i] = pack_total;
                pack_total += packs_for(bvh_.nodes[i].count);
            }
        }
        layout_.packs.assign(pack_total, BvhTrianglePack{});
        layout_.pack_triangles.assign(std::size_t{pack_total} * 4, no_triangle);
        fill_packs();
        layout_.nodes.reserve(leaves_.size() / 2 + 1);
        add_wide_node(0);
    }

private:
    void fill_packs() {
        const std::size_t workers =
            bvh_.tri_indices.size() >= parallel_fill_min_triangles
                ? std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16)
                : 1;
        const std::size_t chunk = (leaves_.size() + workers - 1) / workers;
        auto fill = [&](std::size_t w) {
            const std::size_t end = std::min(leaves_.size(), (w + 1) * chunk);
            for (std::size_t i = w * chunk; i < end; ++i) {
                fill_leaf(leaves_[i]);
            }
        };
        std::vector<std::future<void>> others;
        for (std::size_t w = 1; w < workers; ++w) {
            others.push_back(std::async(std::launch::async, fill, w));
        }
        fill(0);
        for (auto& other : others) {
            other.get();
        }
    }

    // Edges as intersect_ray_triangle computes them, so the wide test answers bit for bit alike.
    void fill_leaf(std::uint32_t leaf) {
        const BvhNode& node = bvh_.nodes[leaf];
        for (std::uint32_t j = 0; j < node.count; ++j) {
            const std::uint32_t triangle = bvh_.tri_indices[node.first_or_left + j];
            const Triangle& t = triangles_[triangle];
            BvhTrianglePack& pack = layout_.packs[first_pack_[leaf] + j / 4];
            const int lane = static_cast<int>(j % 4);
            set_lane(pack.a, lane, t[0]);
            set_lane(pack.e1, lane, t[1] - t[0]);
            set_lane(pack.e2, lane, t[2] - t[0]);
            layout_.pack_triangles[std::size_t{first_pack_[leaf]} * 4 + j] = triangle;
        }
    }

    // The wide node over tree node `root`: its children are tree nodes below it, found by opening
    // the inner child with the largest box until eight are found or only leaves are left; nodes
    // are appended in pre-order.
    std::uint32_t add_wide_node(std::uint32_t root) {
        const auto index = static_cast<std::uint32_t>(layout_.nodes.size());
        layout_.nodes.push_back(empty_wide_node());
        std::uint32_t slots[bvh_wide_children];
        int slot_count = 0;
        slots[slot_count++] = root;
        while (slot_count < bvh_wide_children) {
            int widest = -1;
            for (int k = 0; k < slot_count; ++k) {
                const BvhNode& node = bvh_.nodes[slots[k]];
                if (!is_leaf(node) && (widest < 0 || half_area(node) > half_area(bvh_.nodes[slots[widest]]))) {
                    widest = k;
                }
            }
            if (widest < 0) {
                break;
            }
            const BvhNode& opened = bvh_.nodes[slots[widest]];
            slots[widest] = opened.first_or_left;
            slots[slot_count++] = opened.right;
        }
        for (int k = 0; k < slot_count; ++k) {
            const BvhNode& node = bvh_.nodes[slots[k]];
            const bool leaf = is_leaf(node);
            const std::uint32_t child = leaf ? first_pack_[slots[k]] : add_wide_node(slots[k]);
            BvhWideNode& wide = layout_.nodes[index];  // after the recursion: the vector may have moved
            set_lane(wide.bounds[0], k, node.min);
            set_lane(wide.bounds[1], k, node.max);
            wide.child[k] = child;
            wide.pack_count[k] = leaf ? packs_for(node.count) : 0;
        }
        return index;
    }

    const TriangleBvh& bvh_;
    std::span<const Triangle> triangles_;
    BvhRayLayout& layout_;
    std::vector<std::uint32_t> first_pack_;  // per tree node; meaningful for leaves
    std::vector<std::uint32_t> leaves_;      // tree leaves in tree order
};

// --- Traversal

struct RayLanes {
    Float4 origin[3];
    Float4 direction[3];
    Float4 inverse[3];
    int near_side[3];  // 0: the min plane is entered first on this axis, 1: the max plane
};

RayLanes ray_lanes(Vec3 origin, Vec3 direction) {
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    RayLanes ray{};
    for (int axis = 0; axis < 3; ++axis) {
        const float inverse = 1.0f / d[axis];
        ray.origin[axis] = splat4(o[axis]);
        ray.direction[axis] = splat4(d[axis]);
        ray.inverse[axis] = splat4(inverse);
        ray.near_side[axis] = std::signbit(inverse) ? 1 : 0;
    }
    return ray;
}

struct Hit {
    float t = float_max;
    std::uint32_t triangle = no_triangle;
};

// Entry distances of the node's children within [0, best_t], and which children the ray enters
// (bit k for child k). Planes are taken in the order the ray meets them; an axis the ray runs
// parallel to gives ±∞ (no limit inside the slab, a miss outside), or 0 · ∞ = NaN for an origin
// on a plane, which max4/min4 pass over, leaving that axis unlimited as it should.
int enter_children(const RayLanes& ray, const BvhWideNode& node, float best_t, float (&entry)[bvh_wide_children]) {
    int entered = 0;
    for (int first = 0; first < bvh_wide_children; first += 4) {
        Float4 t_near = splat4(0.0f);
        Float4 t_far = splat4(best_t);
        for (int axis = 0; axis < 3; ++axis) {
            const int near = ray.near_side[axis];
            const Float4 t_in = (load4(&node.bounds[near][axis][first]) - ray.origin[axis]) * ray.inverse[axis];
            const Float4 t_out = (load4(&node.bounds[1 - near][axis][first]) - ray.origin[axis]) * ray.inverse[axis];
            t_near = max4(t_in, t_near);
            t_far = min4(t_out, t_far);
        }
        store4(&entry[first], t_near);
        entered |= bits4(t_near <= t_far * splat4(t_slack)) << first;
    }
    return entered;
}

// Möller–Trumbore on four triangles at once, each lane the very operations of
// intersect_ray_edges: bit k is set where the ray hits triangle k at a t ≤ best_t, written to t[k].
// No early exit, so that the tests of two packs can run interleaved.
inline int pack_hits(const RayLanes& ray, const BvhTrianglePack& pack, float best_t, float (&t_out)[4]) {
    const Float4 e1x = load4(pack.e1[0]), e1y = load4(pack.e1[1]), e1z = load4(pack.e1[2]);
    const Float4 e2x = load4(pack.e2[0]), e2y = load4(pack.e2[1]), e2z = load4(pack.e2[2]);
    const Float4 dx = ray.direction[0], dy = ray.direction[1], dz = ray.direction[2];
    const Float4 px = dy * e2z - dz * e2y;
    const Float4 py = dz * e2x - dx * e2z;
    const Float4 pz = dx * e2y - dy * e2x;
    const Float4 det = e1x * px + e1y * py + e1z * pz;
    const Float4 epsilon = splat4(ray_epsilon);
    const Float4 zero = splat4(0.0f);
    const Float4 one = splat4(1.0f);
    const Float4 f = one / det;
    const Float4 sx = ray.origin[0] - load4(pack.a[0]);
    const Float4 sy = ray.origin[1] - load4(pack.a[1]);
    const Float4 sz = ray.origin[2] - load4(pack.a[2]);
    const Float4 u = f * (sx * px + sy * py + sz * pz);
    const Float4 qx = sy * e1z - sz * e1y;
    const Float4 qy = sz * e1x - sx * e1z;
    const Float4 qz = sx * e1y - sy * e1x;
    const Float4 v = f * (dx * qx + dy * qy + dz * qz);
    const Float4 t = f * (e2x * qx + e2y * qy + e2z * qz);
    const Mask4 ok = not_less(abs4(det), epsilon) & not_less(u, zero) & not_greater(u, one) & not_less(v, zero) &
                     not_greater(u + v, one) & (t > epsilon) & (t <= splat4(best_t));
    store4(t_out, t);
    return bits4(ok);
}

// Keeps the nearest of the hit lanes, the lowest triangle number among equal t.
inline void keep_nearest(int lanes, const float (&t)[4], const std::uint32_t* pack_triangles, Hit& best) {
    for (unsigned rest = static_cast<unsigned>(lanes); rest != 0; rest &= rest - 1) {
        const int k = std::countr_zero(rest);
        if (t[k] < best.t || (t[k] == best.t && pack_triangles[k] < best.triangle)) {
            best = Hit{t[k], pack_triangles[k]};
        }
    }
}

void intersect_leaf(const RayLanes& ray, const BvhRayLayout& layout, std::uint32_t first_pack,
                    std::uint32_t pack_count, Hit& best) {
    const std::uint32_t end = first_pack + pack_count;
    std::uint32_t p = first_pack;
    for (; p + 2 <= end; p += 2) {
        alignas(16) float t_a[4];
        alignas(16) float t_b[4];
        const int hits_a = pack_hits(ray, layout.packs[p], best.t, t_a);
        const int hits_b = pack_hits(ray, layout.packs[p + 1], best.t, t_b);
        if ((hits_a | hits_b) != 0) {
            keep_nearest(hits_a, t_a, &layout.pack_triangles[std::size_t{p} * 4], best);
            keep_nearest(hits_b, t_b, &layout.pack_triangles[std::size_t{p + 1} * 4], best);
        }
    }
    if (p < end) {
        alignas(16) float t[4];
        const int hits = pack_hits(ray, layout.packs[p], best.t, t);
        keep_nearest(hits, t, &layout.pack_triangles[std::size_t{p} * 4], best);
    }
}

struct Entry {
    std::uint32_t index;       // wide node, or first pack
    std::uint32_t pack_count;  // 0 for a wide node
    float t_enter;
};

// Starts loading a child the ray enters, so that the loads of siblings overlap instead of each
// waiting for memory in turn.
inline void prefetch(const BvhRayLayout& layout, const Entry& e) {
    const char* first = e.pack_count == 0 ? reinterpret_cast<const char*>(&layout.nodes[e.index])
                                          : reinterpret_cast<const char*>(&layout.packs[e.index]);
    const std::size_t bytes = e.pack_count == 0 ? sizeof(BvhWideNode)
                                                : std::min<std::size_t>(2, e.pack_count) * sizeof(BvhTrianglePack);
    for (std::size_t offset = 0; offset < bytes; offset += 64) {
        __builtin_prefetch(first + offset);
    }
}

// The children in `entered` (bit k for child k), farthest first: the nearest is taken next and
// the others wait on the stack farthest first, so most far subtrees are pruned by the time they
// are popped. Their data starts loading meanwhile.
int entered_by_distance(const BvhRayLayout& layout, const BvhWideNode& node, int entered,
                        const float (&entry)[bvh_wide_children], Entry (&found)[bvh_wide_children]) {
    int count = 0;
    for (unsigned rest = static_cast<unsigned>(entered); rest != 0; rest &= rest - 1) {
        const int k = std::countr_zero(rest);
        const Entry e{node.child[k], node.pack_count[k], entry[k]};
        prefetch(layout, e);
        int at = count++;
        for (; at > 0 && found[at - 1].t_enter < e.t_enter; --at) {
            found[at] = found[at - 1];
        }
        found[at] = e;
    }
    return count;
}

}  // namespace

BvhRayLayout build_ray_layout(const TriangleBvh& bvh, std::span<const Triangle> triangles) {
    BvhRayLayout layout;
    if (!bvh.nodes.empty()) {
        LayoutBuilder(bvh, triangles, layout).build();
    }
    return layout;
}

std::optional<BvhRayHit> ray_layout_cast(const BvhRayLayout& layout, Vec3 origin, Vec3 direction) {
    if (layout.nodes.empty()) {
        return std::nullopt;
    }
    const RayLanes ray = ray_lanes(origin, direction);
    Hit best;
    NodeStack<Entry> stack;
    Entry current{0, 0, 0.0f};
    for (;;) {
        if (current.pack_count == 0) {
            const BvhWideNode& node = layout.nodes[current.index];
            alignas(16) float entry[bvh_wide_children];
            const int entered = enter_children(ray, node, best.t, entry);
            if (entered != 0) {
                Entry found[bvh_wide_children];
                const int count = entered_by_distance(layout, node, entered, entry, found);
                for (int k = 0; k + 1 < count; ++k) {
                    stack.push(found[k]);
                }
                current = found[count - 1];
                continue;
            }
        } else {
            intersect_leaf(ray, layout, current.index, current.pack_count, best);
        }
        // The entry distance is re-checked against the best hit found since it was pushed.
        bool more = false;
        while (!stack.empty()) {
            current = stack.pop();
            if (!(current.t_enter > best.t * t_slack)) {
                more = true;
                break;
            }
        }
        if (!more) {
            break;
        }
    }
    if (best.triangle == no_triangle) {
        return std::nullopt;
    }
    return BvhRayHit{best.t, best.triangle};
}
