#include "bvh/triangle_bvh.h"

#include "bvh/bvh_wide_layout.h"
#include "bvh/float8.h"
#include "bvh/triangle_geometry.h"
#include "tests/codegen/reach_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

// --- Brute-force oracles: every triangle, in order, by the same per-triangle rules.

std::optional<BvhRayHit> brute_ray(const std::vector<Triangle>& tris, Vec3 o, Vec3 d) {
    std::optional<BvhRayHit> best;
    for (std::uint32_t i = 0; i < tris.size(); ++i) {
        if (const auto t = intersect_ray_triangle(o, d, tris[i][0], tris[i][1], tris[i][2]); t && (!best || *t < best->t)) {
            best = BvhRayHit{*t, i};
        }
    }
    return best;
}

std::vector<std::uint64_t> brute_box(const std::vector<Triangle>& tris, Vec3 lo, Vec3 hi) {
    std::vector<std::uint64_t> found;
    for (std::uint32_t i = 0; i < tris.size(); ++i) {
        const Triangle& t = tris[i];
        const Vec3 tmin{std::min({t[0].x, t[1].x, t[2].x}), std::min({t[0].y, t[1].y, t[2].y}),
                        std::min({t[0].z, t[1].z, t[2].z})};
        const Vec3 tmax{std::max({t[0].x, t[1].x, t[2].x}), std::max({t[0].y, t[1].y, t[2].y}),
                        std::max({t[0].z, t[1].z, t[2].z})};
        if (tmin.x <= hi.x && tmax.x >= lo.x && tmin.y <= hi.y && tmax.y >= lo.y && tmin.z <= hi.z && tmax.z >= lo.z) {
            found.push_back(i);
        }
    }
    return found;
}

std::optional<BvhClosestPoint> brute_closest(const std::vector<Triangle>& tris, Vec3 p, float max_distance) {
    std::optional<BvhClosestPoint> best;
    for (std::uint32_t i = 0; i < tris.size(); ++i) {
        const Vec3 q = closest_point_on_triangle(p, tris[i][0], tris[i][1], tris[i][2]);
        const float d = length(p - q);
        if (!best || d < best->distance) {
            best = BvhClosestPoint{i, q, d};
        }
    }
    if (best && best->distance > max_distance) {
        return std::nullopt;
    }
    return best;
}

// --- Meshes

Vec3 random_point(std::mt19937& rng, float extent) {
    std::uniform_real_distribution<float> u(-extent, extent);
    return {u(rng), u(rng), u(rng)};
}

// Small random triangles scattered in a cube, with a few slivers and zero-area ones mixed in.
std::vector<Triangle> random_soup(std::mt19937& rng, std::size_t count) {
    std::vector<Triangle> tris;
    std::uniform_real_distribution<float> size(0.01f, 3.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3 a = random_point(rng, 50.0f);
        const float s = size(rng);
        Vec3 b = a + random_point(rng, s);
        Vec3 c = a + random_point(rng, s);
        if (i % 37 == 0) {
            c = a + (b - a) * 0.5f;  // collinear
        }
        if (i % 53 == 0) {
            b = a;
            c = a;  // a point
        }
        tris.push_back({a, b, c});
    }
    return tris;
}

// A z = height grid of unit squares split into two triangles each: shared edges and vertices on
// exact integer coordinates, where rays through edges and vertices meet ties.
std::vector<Triangle> grid(int n, float height) {
    std::vector<Triangle> tris;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const Vec3 p00{float(i), float(j), height}, p10{float(i + 1), float(j), height};
            const Vec3 p01{float(i), float(j + 1), height}, p11{float(i + 1), float(j + 1), height};
            tris.push_back({p00, p10, p11});
            tris.push_back({p00, p11, p01});
        }
    }
    return tris;
}

// Returns whether the ray hit anything.
// bvh_ray_cast takes the widest instruction set the processor has; every other one available
// here must answer alike.
bool expect_ray_matches(const TriangleBvh& bvh, const std::vector<Triangle>& tris, Vec3 o, Vec3 d) {
    const auto expected = brute_ray(tris, o, d);
    const auto actual = bvh_ray_cast(bvh, tris, o, d);
    EXPECT_EQ(actual, expected) << o.x << ' ' << o.y << ' ' << o.z;
    for (const LaneInstructions set : {LaneInstructions::Baseline, LaneInstructions::Avx2}) {
        if (lane_instructions_available(set) && is_finite(o) && is_finite(d)) {
            EXPECT_EQ(wide_layout_cast(bvh.wide_layout, o, d, set), expected)
                << "set " << static_cast<int>(set) << ": " << o.x << ' ' << o.y << ' ' << o.z;
        }
    }
    return expected.has_value();
}

// Every triangle occurs once in tri_indices, leaves hold 1..8 and boxes enclose their triangles.
void expect_sound_tree(const TriangleBvh& bvh, const std::vector<Triangle>& tris) {
    std::vector<std::uint32_t> sorted(bvh.tri_indices.begin(), bvh.tri_indices.end());
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (std::size_t i = 0; i < bvh.nodes.size(); ++i) {
        const BvhNode& node = bvh.nodes[i];
        if (node.count == 0) {
            EXPECT_EQ(node.first_or_left, i + 1);
            EXPECT_GT(node.right, i + 1);
            continue;
        }
        EXPECT_LE(node.count, 8u);
        for (std::uint32_t k = node.first_or_left; k < node.first_or_left + node.count; ++k) {
            for (const Vec3& c : tris[bvh.tri_indices[k]]) {
                EXPECT_TRUE(c.x >= node.min.x && c.y >= node.min.y && c.z >= node.min.z && c.x <= node.max.x &&
                            c.y <= node.max.y && c.z <= node.max.z);
            }
        }
    }
}

}  // namespace

TEST(TriangleBvh, RandomRaysFindTheSameHitAsBruteForce) {
    std::mt19937 rng(20240601);
    const std::vector<Triangle> tris = random_soup(rng, 3000);
    const TriangleBvh bvh = build_bvh(tris);
    expect_sound_tree(bvh, tris);
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        const Vec3 o = random_point(rng, 70.0f);
        // Half the rays aim at a random triangle corner, so many pass through vertices.
        const Vec3 target = i % 2 == 0 ? tris[rng() % tris.size()][rng() % 3] : random_point(rng, 50.0f);
        hits += expect_ray_matches(bvh, tris, o, target - o);
    }
    EXPECT_GT(hits, 600);
}

TEST(TriangleBvh, RaysThroughSharedEdgesAndVerticesPickTheLowestTriangle) {
    const std::vector<Triangle> tris = grid(16, 2.0f);
    const TriangleBvh bvh = build_bvh(tris);
    for (int i = 0; i <= 16; ++i) {
        for (int j = 0; j <= 16; ++j) {
            SCOPED_TRACE(testing::Message() << i << ',' << j);
            const Vec3 vertex{float(i), float(j), 2.0f};
            expect_ray_matches(bvh, tris, vertex + Vec3{0, 0, 5}, Vec3{0, 0, -1});               // through a vertex
            expect_ray_matches(bvh, tris, vertex + Vec3{0.5f, 0.5f, 5}, Vec3{0, 0, -1});         // along a diagonal
            expect_ray_matches(bvh, tris, vertex + Vec3{0.5f, 0, 5}, Vec3{0, 0, -1});            // through an edge
            expect_ray_matches(bvh, tris, vertex + Vec3{-3, -2, 3}, Vec3{3, 2, -1});             // slanted, at a vertex
        }
    }
    // Along an edge in the plane of the grid: parallel to every triangle, so nothing is hit.
    EXPECT_FALSE(bvh_ray_cast(bvh, tris, {-1.0f, 3.0f, 2.0f}, {1, 0, 0}));
}

TEST(TriangleBvh, AxisParallelRaysFromBoxPlanesMatchBruteForce) {
    // Every box lies on integer planes: the rays start on them, run along them and carry +0 and −0
    // direction components, where the slab test meets 0 · ∞ and ∞ of either sign.
    std::vector<Triangle> tris = grid(12, 0.0f);
    for (int j = 0; j < 6; ++j) {
        for (int k = 0; k < 6; ++k) {
            const Vec3 p{3.0f, float(j), float(k)};
            tris.push_back({p, p + Vec3{0, 1, 0}, p + Vec3{0, 1, 1}});
            tris.push_back({p, p + Vec3{0, 1, 1}, p + Vec3{0, 0, 1}});
        }
    }
    const TriangleBvh bvh = build_bvh(tris);
    const Vec3 directions[] = {{0, 0, -1},     {-0.0f, 0, -1},     {0, -0.0f, -1},  {-0.0f, -0.0f, -1},
                               {1, 0, 0},      {-1, -0.0f, -0.0f}, {1, 0, -0.0f},   {0.5f, -0.0f, -1},
                               {0, 1, -0.0f}, {-0.0f, -1, 0.25f}};
    int hits = 0;
    for (const Vec3& d : directions) {
        for (int i = -1; i <= 13; ++i) {
            for (int j = -1; j <= 7; ++j) {
                for (const float z : {-1.0f, 0.0f, 0.5f, 1.0f, 3.0f}) {
                    SCOPED_TRACE(testing::Message() << d.x << ' ' << d.y << ' ' << d.z);
                    hits += expect_ray_matches(bvh, tris, {float(i), float(j), z}, d);
                    hits += expect_ray_matches(bvh, tris, {float(i) + 0.5f, float(j), z}, d);
                }
            }
        }
    }
    EXPECT_GT(hits, 1000);
}

TEST(TriangleBvh, LeavesOfSeveralPacksAndPartlyFilledPacksMatchBruteForce) {
    // Twenty coincident copies make one leaf of three packs of eight, the last one partly filled;
    // leaves of four to eight triangles fill one or both halves of a pack.
    std::mt19937 rng(11);
    std::vector<Triangle> tris = random_soup(rng, 1500);
    tris.insert(tris.end(), 20, Triangle{Vec3{60, 60, 60}, Vec3{61, 60, 60}, Vec3{60, 61, 60}});
    const TriangleBvh bvh = build_bvh(tris);
    int hits = 0;
    for (int i = 0; i < 1500; ++i) {
        const Vec3 o = random_point(rng, 70.0f);
        const Vec3 target = i % 3 == 0 ? tris[rng() % tris.size()][rng() % 3] : random_point(rng, 60.0f);
        hits += expect_ray_matches(bvh, tris, o, target - o);
    }
    EXPECT_GT(hits, 150);
    EXPECT_EQ(bvh_ray_cast(bvh, tris, {60.25f, 60.25f, 65.0f}, {-0.0f, 0, -1}), (BvhRayHit{5.0f, 1500}));
}

TEST(TriangleBvh, LargeTreeBuiltOnSeveralThreadsIsSound) {
    std::vector<Triangle> tris = grid(200, 1.0f);  // 80,000 triangles: the halves are built in parallel
    std::mt19937 rng(3);
    std::shuffle(tris.begin(), tris.end(), rng);
    const TriangleBvh bvh = build_bvh(tris);
    expect_sound_tree(bvh, tris);
    ASSERT_EQ(bvh.tri_indices.size(), tris.size());
    for (int i = 0; i < 100; ++i) {
        const Vec3 o{float(rng() % 200), float(rng() % 200), 10.0f};
        expect_ray_matches(bvh, tris, o, Vec3{0.5f, 0.25f, -1.0f});
    }
}

namespace {

// The tree by its definition, on one thread: the centroids of the finite triangles in triangle
// order; each range of more than 8 split by std::nth_element on the axis of largest centroid
// spread at the left part rounded up to whole leaves of 8, unless its centroids coincide; nodes in
// pre-order; boxes of the corners (ties keep the earlier value, as the build does).
struct ReferenceTree {
    std::vector<BvhNode> nodes;
    std::vector<std::uint32_t> tri_indices;
};

ReferenceTree reference_tree(const std::vector<Triangle>& tris) {
    struct Item { Vec3 centroid; std::uint32_t triangle; };
    std::vector<Item> items;
    for (std::uint32_t i = 0; i < tris.size(); ++i) {
        const Triangle& t = tris[i];
        if (is_finite(t[0]) && is_finite(t[1]) && is_finite(t[2])) {
            items.push_back({Vec3{(t[0].x + t[1].x + t[2].x) / 3.0f, (t[0].y + t[1].y + t[2].y) / 3.0f,
                                  (t[0].z + t[1].z + t[2].z) / 3.0f}, i});
        }
    }
    constexpr float inf = std::numeric_limits<float>::infinity();
    ReferenceTree tree;
    const auto build = [&](const auto& self, std::uint32_t start, std::uint32_t end) -> std::uint32_t {
        const auto index = static_cast<std::uint32_t>(tree.nodes.size());
        tree.nodes.emplace_back();
        Vec3 low{inf, inf, inf}, high{-inf, -inf, -inf};
        for (std::uint32_t k = start; k < end; ++k) {
            low = min_keep_number(low, items[k].centroid);
            high = max_keep_number(high, items[k].centroid);
        }
        const Vec3 extent = high - low;
        const std::uint32_t count = end - start;
        if (count <= 8 || !(std::max({extent.x, extent.y, extent.z}) > 0.0f)) {
            BvhNode leaf{.min = {inf, inf, inf}, .max = {-inf, -inf, -inf}, .first_or_left = start, .count = count};
            for (std::uint32_t k = start; k < end; ++k) {
                for (const Vec3& corner : tris[items[k].triangle]) {
                    leaf.min = min_keep_number(leaf.min, corner);
                    leaf.max = max_keep_number(leaf.max, corner);
                }
            }
            tree.nodes[index] = leaf;
            return index;
        }
        const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
        const std::uint32_t mid = start + 8 * ((count + 15) / 16);
        std::nth_element(items.begin() + start, items.begin() + mid, items.begin() + end, [axis](const Item& a, const Item& b) {
            return component(a.centroid, axis) < component(b.centroid, axis);
        });
        const std::uint32_t left = self(self, start, mid);
        const std::uint32_t right = self(self, mid, end);
        tree.nodes[index] = BvhNode{.min = min_keep_number(tree.nodes[left].min, tree.nodes[right].min),
                                    .max = max_keep_number(tree.nodes[left].max, tree.nodes[right].max),
                                    .first_or_left = left, .count = 0, .right = right};
        return index;
    };
    if (!items.empty()) {
        build(build, 0, static_cast<std::uint32_t>(items.size()));
    }
    for (const Item& item : items) {
        tree.tri_indices.push_back(item.triangle);
    }
    return tree;
}

// The packs by their definition: each leaf's triangles in tree order, eight to a pack, the lanes
// after the last one zero and numbered 0xFFFFFFFF.
std::vector<BvhTrianglePack> reference_packs(const TriangleBvh& bvh, const std::vector<Triangle>& tris) {
    std::vector<BvhTrianglePack> packs;
    for (const BvhNode& node : bvh.nodes) {
        for (std::uint32_t j = 0; j < node.count; ++j) {
            if (j % bvh_lanes == 0) {
                packs.emplace_back();
                std::fill_n(packs.back().triangle, bvh_lanes, std::numeric_limits<std::uint32_t>::max());
            }
            const std::uint32_t triangle = bvh.tri_indices[node.first_or_left + j];
            const int lane = static_cast<int>(j % bvh_lanes);
            for (int axis = 0; axis < 3; ++axis) {
                packs.back().a[axis][lane] = component(tris[triangle][0], axis);
                packs.back().b[axis][lane] = component(tris[triangle][1], axis);
                packs.back().c[axis][lane] = component(tris[triangle][2], axis);
            }
            packs.back().triangle[lane] = triangle;
        }
    }
    return packs;
}

// Meshes whose trees are split over several threads, with the cases that make a parallel split go
// wrong: ties of centroids in every coordinate, clusters of coincident triangles (early leaves of
// up to thousands, some over a whole range that would be split on two threads), gaps of
// non-finite triangles.
struct LargeMesh {
    const char* name;
    std::vector<Triangle> tris;
};

std::vector<LargeMesh> large_meshes() {
    std::mt19937 rng(41);
    std::vector<LargeMesh> meshes;
    std::vector<Triangle> shuffled = grid(200, 1.0f);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    meshes.push_back({"shuffled grid", shuffled});

    const std::vector<Triangle> soup = random_soup(rng, 30'000);
    std::vector<Triangle> clustered = soup;
    for (int c = 0; c < 60; ++c) {
        clustered.insert(clustered.end(), 1 + rng() % 2000, soup[rng() % soup.size()]);
    }
    std::shuffle(clustered.begin(), clustered.end(), rng);
    for (std::size_t i = 0; i < clustered.size(); i += 499) {
        clustered[i][i % 3].y = std::numeric_limits<float>::quiet_NaN();
    }
    meshes.push_back({"coincident clusters and non-finite triangles", clustered});

    std::vector<Triangle> two_points(20'000, soup[0]);
    for (std::size_t i = 0; i < two_points.size(); i += 2) {
        two_points[i] = soup[1];
    }
    meshes.push_back({"two coincident halves", two_points});
    return meshes;
}

}  // namespace

TEST(TriangleBvh, TreeSplitOverThreadsIsNodeForNodeTheSequentialMedianSplit) {
    for (const LargeMesh& mesh : large_meshes()) {
        SCOPED_TRACE(mesh.name);
        const TriangleBvh bvh = build_bvh(mesh.tris);
        const ReferenceTree expected = reference_tree(mesh.tris);
        ASSERT_EQ(bvh.nodes.size(), expected.nodes.size());
        EXPECT_TRUE(std::equal(bvh.nodes.begin(), bvh.nodes.end(), expected.nodes.begin()));
        EXPECT_TRUE(std::equal(bvh.tri_indices.begin(), bvh.tri_indices.end(), expected.tri_indices.begin(),
                               expected.tri_indices.end()));
    }
}

TEST(TriangleBvh, PacksFilledOnSeveralThreadsHoldEachLeafInTreeOrder) {
    for (const LargeMesh& mesh : large_meshes()) {
        SCOPED_TRACE(mesh.name);
        const TriangleBvh bvh = build_bvh(mesh.tris);
        const std::vector<BvhTrianglePack> expected = reference_packs(bvh, mesh.tris);
        ASSERT_EQ(bvh.wide_layout.packs.size(), expected.size());
        EXPECT_TRUE(std::equal(bvh.wide_layout.packs.begin(), bvh.wide_layout.packs.end(), expected.begin()));
    }
}

TEST(TriangleBvh, BoxQueriesMatchBruteForce) {
    std::mt19937 rng(7);
    const std::vector<Triangle> tris = random_soup(rng, 2000);
    const TriangleBvh bvh = build_bvh(tris);
    std::uniform_real_distribution<float> half(0.0f, 10.0f);
    for (int i = 0; i < 500; ++i) {
        const Vec3 c = random_point(rng, 55.0f);
        const Vec3 h{half(rng), half(rng), half(rng)};
        EXPECT_EQ(bvh_query_aabb(bvh, tris, c - h, c + h), brute_box(tris, c - h, c + h));
    }
    // A triangle's own box as the query (faces touching only) and a box around everything.
    const Triangle& t = tris[123];
    const Vec3 lo{std::min({t[0].x, t[1].x, t[2].x}), std::min({t[0].y, t[1].y, t[2].y}), std::min({t[0].z, t[1].z, t[2].z})};
    EXPECT_EQ(bvh_query_aabb(bvh, tris, lo - Vec3{1, 1, 1}, lo), brute_box(tris, lo - Vec3{1, 1, 1}, lo));
    const std::vector<std::uint64_t> all = bvh_query_aabb(bvh, tris, {-100, -100, -100}, {100, 100, 100});
    ASSERT_EQ(all.size(), tris.size());
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_TRUE(bvh_query_aabb(bvh, tris, {200, 200, 200}, {300, 300, 300}).empty());
}

TEST(TriangleBvh, ClosestPointsMatchBruteForce) {
    std::mt19937 rng(99);
    std::vector<Triangle> tris = random_soup(rng, 2000);
    const std::vector<Triangle> flat = grid(8, -60.0f);
    tris.insert(tris.end(), flat.begin(), flat.end());
    const TriangleBvh bvh = build_bvh(tris);
    for (int i = 0; i < 2000; ++i) {
        const Vec3 p = i % 4 == 0 ? Vec3{float(rng() % 9), float(rng() % 9), -61.0f} : random_point(rng, 65.0f);
        const float max_distance = i % 3 == 0 ? 0.5f : 1e30f;
        const auto expected = brute_closest(tris, p, max_distance);
        const auto actual = bvh_closest_point(bvh, tris, p, max_distance);
        ASSERT_EQ(actual.has_value(), expected.has_value());
        if (expected) {
            EXPECT_EQ(*actual, *expected);
        }
        for (const LaneInstructions set : {LaneInstructions::Baseline, LaneInstructions::Avx2}) {
            if (lane_instructions_available(set)) {
                EXPECT_EQ(wide_layout_closest_point(bvh.wide_layout, p, max_distance, set), expected)
                    << "set " << static_cast<int>(set);
            }
        }
    }
}

TEST(TriangleBvh, LeafSizesAndSplits) {
    const std::vector<Triangle> row = grid(9, 0.0f);  // 162 triangles
    {
        const std::vector<Triangle> eight(row.begin(), row.begin() + 8);
        const TriangleBvh bvh = build_bvh(eight);
        ASSERT_EQ(bvh.nodes.size(), 1u);
        EXPECT_EQ(bvh.nodes[0].count, 8u);
    }
    {
        const std::vector<Triangle> nine(row.begin(), row.begin() + 9);
        const TriangleBvh bvh = build_bvh(nine);
        ASSERT_EQ(bvh.nodes.size(), 3u);
        EXPECT_EQ(bvh.nodes[0].count, 0u);
        EXPECT_EQ(bvh.nodes[1].count, 8u);  // the left part is a whole leaf
        EXPECT_EQ(bvh.nodes[2].count, 1u);
        EXPECT_EQ(bvh.nodes[0].right, 2u);
    }
    {
        // Every leaf full but the last: 162 triangles in twenty leaves of 8 and one of 2.
        const TriangleBvh bvh = build_bvh(row);
        std::vector<std::uint32_t> leaf_sizes;
        for (const BvhNode& node : bvh.nodes) {
            if (node.count != 0) leaf_sizes.push_back(node.count);
        }
        std::sort(leaf_sizes.begin(), leaf_sizes.end());
        ASSERT_EQ(leaf_sizes.size(), 21u);
        EXPECT_EQ(leaf_sizes.front(), 2u);
        EXPECT_EQ(leaf_sizes[1], 8u);
    }
    {
        const std::vector<Triangle> copies(100, row[0]);
        const TriangleBvh bvh = build_bvh(copies);
        ASSERT_EQ(bvh.nodes.size(), 1u);
        EXPECT_EQ(bvh.nodes[0].count, 100u);
        // Coincident copies: the lowest number wins, in both queries.
        EXPECT_EQ(bvh_ray_cast(bvh, copies, {0.7f, 0.2f, 1}, {0, 0, -1})->triangle, 0u);
        EXPECT_EQ(bvh_closest_point(bvh, copies, {0.7f, 0.2f, 1}, 10)->triangle, 0u);
    }
    // Split axis: the largest centroid spread, ties favouring x over y and y over z.
    struct Case { Vec3 step; float Vec3::*axis; };
    const Case cases[] = {{{1, 1, 0.5f}, &Vec3::x}, {{0.5f, 1, 1}, &Vec3::y}, {{0.5f, 0.2f, 1}, &Vec3::z}};
    for (const Case& c : cases) {
        std::vector<Triangle> tris;
        for (int i = 0; i < 20; ++i) {
            const Vec3 base = c.step * float(i);
            tris.push_back({base, base + Vec3{0.1f, 0, 0}, base + Vec3{0, 0.1f, 0}});
        }
        const TriangleBvh bvh = build_bvh(tris);
        const BvhNode& left = bvh.nodes[1];
        const BvhNode& right = bvh.nodes[bvh.nodes[0].right];
        EXPECT_LT(left.max.*c.axis, right.min.*c.axis);
    }
}

TEST(TriangleBvh, EmptyMeshAndRaysThatMissGiveNothing) {
    const TriangleBvh empty = build_bvh({});
    EXPECT_TRUE(empty.nodes.empty());
    EXPECT_EQ(empty.tri_count, 0u);
    EXPECT_FALSE(bvh_ray_cast(empty, {}, {0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(bvh_query_aabb(empty, {}, {-1, -1, -1}, {1, 1, 1}).empty());
    EXPECT_FALSE(bvh_closest_point(empty, {}, {0, 0, 0}, 1e30f));

    const std::vector<Triangle> tris = grid(4, 0.0f);
    const TriangleBvh bvh = build_bvh(tris);
    EXPECT_FALSE(bvh_ray_cast(bvh, tris, {1.5f, 1.5f, 1}, {0, 0, 1}));     // pointing away
    EXPECT_FALSE(bvh_ray_cast(bvh, tris, {1.5f, 1.5f, 0}, {0, 0, -1}));    // starting on the plane
    EXPECT_FALSE(bvh_ray_cast(bvh, tris, {1.5f, 1.5f, 1}, {0, 0, 0}));     // no direction
    // Along x with the origin exactly on the boxes' minimum y plane still enters them.
    const std::vector<Triangle> wall{{Vec3{5, 0, -1}, Vec3{5, 2, -1}, Vec3{5, 0, 1}}};
    EXPECT_EQ(bvh_ray_cast(build_bvh(wall), wall, {0, 0, 0}, {1, 0, 0}), (BvhRayHit{5.0f, 0}));
}

TEST(TriangleBvh, NonFiniteTrianglesAreLeftOutAndCounted) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<Triangle> tris = grid(5, 0.0f);
    tris[3][1].x = nan;
    tris[7][2].z = inf;
    tris.push_back({Vec3{nan, nan, nan}, Vec3{nan, nan, nan}, Vec3{nan, nan, nan}});
    const TriangleBvh bvh = build_bvh(tris);
    EXPECT_EQ(bvh.tri_count, tris.size());
    EXPECT_EQ(bvh.skipped_non_finite, 3u);
    EXPECT_EQ(bvh.tri_indices.size(), tris.size() - 3);
    const std::vector<std::uint64_t> all = bvh_query_aabb(bvh, tris, {-10, -10, -10}, {10, 10, 10});
    EXPECT_EQ(std::count(all.begin(), all.end(), 3u), 0);
    EXPECT_EQ(all.size(), tris.size() - 3);
    const std::vector<Triangle> only_nan{{Vec3{nan, 0, 0}, Vec3{0, 0, 0}, Vec3{1, 0, 0}}};
    EXPECT_TRUE(build_bvh(only_nan).nodes.empty());
}

TEST(TriangleBvh, NonFiniteTrianglesOfALargeMeshAreLeftOutOnEveryThread) {
    // 80,000 triangles: the centroids are made on several threads, and the gaps left by the
    // non-finite triangles of different chunks are closed up.
    std::vector<Triangle> tris = grid(200, 0.0f);
    const std::size_t broken[] = {0, 5, 20'001, 40'000, 79'999};
    for (const std::size_t i : broken) {
        tris[i][i % 3].y = std::numeric_limits<float>::quiet_NaN();
    }
    const TriangleBvh bvh = build_bvh(tris);
    EXPECT_EQ(bvh.skipped_non_finite, std::size(broken));
    expect_sound_tree(bvh, tris);
    const std::vector<std::uint64_t> all = bvh_query_aabb(bvh, tris, {-1, -1, -1}, {201, 201, 1});
    ASSERT_EQ(all.size(), tris.size() - std::size(broken));
    for (const std::size_t i : broken) {
        EXPECT_FALSE(std::binary_search(all.begin(), all.end(), i));
    }
    expect_ray_matches(bvh, tris, {100.5f, 100.25f, 1}, {0, 0, -1});
}

TEST(ClosestPointOnTriangle, EachRegion) {
    const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    struct Case { Vec3 p, expected; };
    const Case cases[] = {
        {{0.2f, 0.2f, 5}, {0.2f, 0.2f, 0}}, {{-1, -1, 0}, {0, 0, 0}},    {{2, -1, 0}, {1, 0, 0}},
        {{0.5f, -1, 0}, {0.5f, 0, 0}},      {{1, 1, 0}, {0.5f, 0.5f, 0}}, {{-1, 3, 0}, {0, 1, 0}},
        {{-2, 0.5f, 1}, {0, 0.5f, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.p.x << ' ' << k.p.y << ' ' << k.p.z);
        const Vec3 q = closest_point_on_triangle(k.p, a, b, c);
        EXPECT_NEAR(q.x, k.expected.x, 1e-6f);
        EXPECT_NEAR(q.y, k.expected.y, 1e-6f);
        EXPECT_NEAR(q.z, k.expected.z, 1e-6f);
    }
    EXPECT_EQ(closest_point_on_triangle({4, 5, 6}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}), (Vec3{1, 1, 1}));
    // Triangles that are segments (two corners coinciding, or all three on a line) give a point of
    // the segment, never NaN, which would hide every other triangle from a nearest search.
    struct Flat { Vec3 a, b, c, p, expected; };
    const Flat flats[] = {
        {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}},
        {{2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 3}, {1, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1.5f, 1, 0}, {1.5f, 0, 0}},
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 1}, {2, 0, 0}},
    };
    for (const Flat& f : flats) {
        EXPECT_EQ(closest_point_on_triangle(f.p, f.a, f.b, f.c), f.expected);
    }
}

namespace {

// Double-precision reference: does the ray pass any triangle, closed edges included, and where?
// Barycentric coordinates in double with a margin far below the float test's rounding, so a ray
// aimed at a shared edge or vertex always counts as a hit here.
std::optional<double> reference_hit_distance(const std::vector<Triangle>& tris, Vec3 o, Vec3 d) {
    std::optional<double> best;
    for (const Triangle& tri : tris) {
        const double ox = o.x, oy = o.y, oz = o.z, dx = d.x, dy = d.y, dz = d.z;
        const double e1[3] = {double(tri[1].x) - tri[0].x, double(tri[1].y) - tri[0].y, double(tri[1].z) - tri[0].z};
        const double e2[3] = {double(tri[2].x) - tri[0].x, double(tri[2].y) - tri[0].y, double(tri[2].z) - tri[0].z};
        const double p[3] = {dy * e2[2] - dz * e2[1], dz * e2[0] - dx * e2[2], dx * e2[1] - dy * e2[0]};
        const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
        if (std::fabs(det) < 1e-12) continue;
        const double s[3] = {ox - tri[0].x, oy - tri[0].y, oz - tri[0].z};
        const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
        const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
        const double v = (dx * q[0] + dy * q[1] + dz * q[2]) / det;
        const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
        constexpr double margin = 1e-6;
        if (u < -margin || v < -margin || u + v > 1 + margin || t <= 0) continue;
        if (!best || t < *best) best = t;
    }
    return best;
}

// A sloped face of two triangles sharing a diagonal, a fan of slivers around one vertex and a
// jittered grid: corners that floats cannot place exactly on a plane. The surfaces stay gentle
// enough that no shared edge is a silhouette for the test's rays (where a ray aimed at the edge
// may rightly pass beside both triangles).
std::vector<Triangle> sloped_face() {
    const float rise = std::tan(30.0f * 3.14159265f / 180.0f);
    const Vec3 p00{0.3f, -7.1f, 0.3f * rise}, p10{23.7f, -7.1f, 23.7f * rise};
    const Vec3 p01{0.3f, 11.9f, 0.3f * rise}, p11{23.7f, 11.9f, 23.7f * rise};
    return {{p00, p10, p11}, {p00, p11, p01}};
}

std::vector<Triangle> sliver_fan() {
    const Vec3 centre{1.37f, -2.61f, 4.19f};
    std::vector<Triangle> tris;
    const float angles[] = {0.0f, 0.013f, 0.9f, 2.2f, 2.21f, 3.7f, 5.1f};
    for (int k = 0; k < 7; ++k) {
        const float a0 = angles[k], a1 = k == 6 ? 6.2831853f : angles[k + 1];
        const Vec3 r0{9.3f * std::cos(a0), 9.3f * std::sin(a0), 0.77f * std::sin(2 * a0)};
        const Vec3 r1{9.3f * std::cos(a1), 9.3f * std::sin(a1), 0.77f * std::sin(2 * a1)};
        tris.push_back({centre, centre + r0, centre + r1});
    }
    return tris;
}

std::vector<Triangle> jittered_grid() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    Vec3 corners[7][7];
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            corners[i][j] = {0.1f * float(i) * 13.1f + jitter(rng), 1.31f * float(j) + jitter(rng), jitter(rng) * 0.4f};
        }
    }
    std::vector<Triangle> tris;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            tris.push_back({corners[i][j], corners[i + 1][j], corners[i + 1][j + 1]});
            tris.push_back({corners[i][j], corners[i + 1][j + 1], corners[i][j + 1]});
        }
    }
    return tris;
}

}  // namespace

// Points inside the mesh's surface where triangles meet: the middle and random points of every
// edge two triangles share, and every vertex all of whose edges are shared.
std::vector<Vec3> shared_edge_and_vertex_points(const std::vector<Triangle>& tris, std::mt19937& rng) {
    const auto same_edge = [](Vec3 p, Vec3 q, Vec3 r, Vec3 s) { return (p == r && q == s) || (p == s && q == r); };
    const auto shared = [&](std::size_t own, Vec3 p, Vec3 q) {
        for (std::size_t j = 0; j < tris.size(); ++j) {
            for (int e = 0; j != own && e < 3; ++e) {
                if (same_edge(p, q, tris[j][e], tris[j][(e + 1) % 3])) return true;
            }
        }
        return false;
    };
    std::uniform_real_distribution<float> along(0.01f, 0.99f);
    std::vector<Vec3> points;
    std::vector<Vec3> vertices_with_open_edge;
    for (std::size_t i = 0; i < tris.size(); ++i) {
        for (int e = 0; e < 3; ++e) {
            const Vec3 p = tris[i][e], q = tris[i][(e + 1) % 3];
            if (!shared(i, p, q)) {
                vertices_with_open_edge.push_back(p);
                vertices_with_open_edge.push_back(q);
                continue;
            }
            for (const float s : {0.5f, along(rng), along(rng)}) points.push_back(p + (q - p) * s);
        }
    }
    for (const Triangle& tri : tris) {
        for (const Vec3& v : tri) {
            if (std::find(vertices_with_open_edge.begin(), vertices_with_open_edge.end(), v) ==
                vertices_with_open_edge.end()) {
                points.push_back(v);
            }
        }
    }
    return points;
}

TEST(TriangleBvh, RaysThroughSharedEdgesAndVerticesNeverSlipThrough) {
    struct Case {
        const char* name;
        std::vector<Triangle> tris;
    };
    const Case cases[] = {{"sloped face", sloped_face()}, {"sliver fan", sliver_fan()}, {"jittered grid", jittered_grid()}};
    std::mt19937 rng(42);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TriangleBvh bvh = build_bvh(c.tris);
        int rays = 0;
        for (const Vec3& aim : shared_edge_and_vertex_points(c.tris, rng)) {
            // From above and from below, at slants up to about 60° from the vertical.
            for (int k = 0; k < 6; ++k) {
                Vec3 from = aim + random_point(rng, 20.0f);
                from.z = aim.z + (k % 2 == 0 ? 40.0f : -40.0f);
                const Vec3 d = aim - from;
                const std::optional<double> reference = reference_hit_distance(c.tris, from, d);
                ASSERT_TRUE(reference.has_value());
                const auto hit = brute_ray(c.tris, from, d);
                ASSERT_TRUE(hit.has_value()) << "slipped through at " << aim.x << ' ' << aim.y << ' ' << aim.z;
                EXPECT_NEAR(hit->t, *reference, 1e-5 * (1.0 + *reference));
                expect_ray_matches(bvh, c.tris, from, d);
                ++rays;
            }
        }
        EXPECT_GT(rays, 20);
    }
}

namespace {

bool slot_used(const BvhWideNode& node, int k) { return node.bounds[0][0][k] <= node.bounds[1][0][k]; }

// Corners of every triangle in the packs of a leaf, or below a wide node.
void collect_corners(const BvhWideLayout& layout, std::uint32_t child, std::uint32_t triangle_count,
                     std::vector<Vec3>& corners) {
    if (triangle_count != 0) {
        for (std::uint32_t j = 0; j < triangle_count; ++j) {
            const BvhTrianglePack& pack = layout.packs[child + j / bvh_lanes];
            const int lane = static_cast<int>(j % bvh_lanes);
            for (const auto* corner : {&pack.a, &pack.b, &pack.c}) {
                corners.push_back({(*corner)[0][lane], (*corner)[1][lane], (*corner)[2][lane]});
            }
        }
        return;
    }
    const BvhWideNode& node = layout.nodes[child];
    for (int k = 0; k < bvh_lanes; ++k) {
        if (slot_used(node, k)) {
            collect_corners(layout, node.child[k], node.triangle_count[k], corners);
        }
    }
}

// Every child box of every wide node holds each corner below it. Returns the number of corners
// below the root.
std::size_t expect_wide_boxes_enclose(const BvhWideLayout& layout) {
    for (const BvhWideNode& node : layout.nodes) {
        for (int k = 0; k < bvh_lanes; ++k) {
            if (!slot_used(node, k)) {
                continue;
            }
            std::vector<Vec3> corners;
            collect_corners(layout, node.child[k], node.triangle_count[k], corners);
            for (int axis = 0; axis < 3; ++axis) {
                const float low = node.bounds[0][axis][k];
                const float high = node.bounds[1][axis][k];
                for (const Vec3& c : corners) {
                    const float v = component(c, axis);
                    EXPECT_TRUE(low <= v && v <= high) << "axis " << axis << ": " << v << " outside " << low << ".." << high;
                }
            }
        }
    }
    std::vector<Vec3> all;
    if (!layout.nodes.empty()) {
        collect_corners(layout, 0, 0, all);
    }
    return all.size();
}

std::vector<Triangle> moved(std::vector<Triangle> tris, float scale, Vec3 offset) {
    for (Triangle& t : tris) {
        for (Vec3& c : t) {
            c = c * scale + offset;
        }
    }
    return tris;
}

}  // namespace

TEST(TriangleBvh, WideLayoutHoldsEveryTriangleAtAnyScaleAndPosition) {
    // Far from the origin, at tiny and huge scales and on a flat mesh (no extent in z): every
    // triangle sits once in the packs, inside the boxes above it, and the queries answer as the
    // brute force does, on every instruction set.
    std::mt19937 rng(5);
    const std::vector<Triangle> soup = random_soup(rng, 1200);
    struct Case {
        const char* name;
        std::vector<Triangle> tris;
    };
    const Case cases[] = {
        {"far from the origin", moved(soup, 0.01f, {1e5f, -2e5f, 3e4f})},
        {"tiny", moved(soup, 1e-12f, {0, 0, 0})},
        {"huge", moved(soup, 1e15f, {0, 0, 0})},
        {"flat", grid(24, 7.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TriangleBvh bvh = build_bvh(c.tris);
        EXPECT_EQ(expect_wide_boxes_enclose(bvh.wide_layout), 3 * c.tris.size());
        const Triangle& first = c.tris.front();
        const Vec3 centre = (first[0] + first[1] + first[2]) * (1.0f / 3.0f);
        const float reach = std::max(length(c.tris.back()[0] - centre), length(first[1] - first[0]));
        int hits = 0;
        for (int i = 0; i < 400; ++i) {
            const Vec3 from = centre + random_point(rng, 2.0f * reach);
            const Vec3 aim = c.tris[rng() % c.tris.size()][rng() % 3];
            hits += expect_ray_matches(bvh, c.tris, from, aim - from);
            const auto expected = brute_closest(c.tris, from, std::numeric_limits<float>::max());
            for (const LaneInstructions set : {LaneInstructions::Baseline, LaneInstructions::Avx2}) {
                if (lane_instructions_available(set)) {
                    EXPECT_EQ(wide_layout_closest_point(bvh.wide_layout, from, std::numeric_limits<float>::max(), set),
                              expected);
                }
            }
        }
        EXPECT_GT(hits, 200);
    }
}

TEST(TriangleBvh, WideNodesAreReachedOnceAndKeepTheirInnerChildrenSideBySide) {
    // Every wide node but the root is the child of exactly one other, and the inner children of a
    // node follow each other in the node array, so a ray's next nodes share neighbouring lines.
    std::mt19937 rng(17);
    const std::vector<Triangle> tris = random_soup(rng, 20000);
    const BvhWideLayout& layout = build_bvh(tris).wide_layout;
    ASSERT_GT(layout.nodes.size(), 100u);
    std::vector<int> parents(layout.nodes.size(), 0);
    for (const BvhWideNode& node : layout.nodes) {
        std::vector<std::uint32_t> inner;
        for (int k = 0; k < bvh_lanes; ++k) {
            if (slot_used(node, k) && node.triangle_count[k] == 0) {
                inner.push_back(node.child[k]);
            }
        }
        std::sort(inner.begin(), inner.end());
        for (std::size_t i = 0; i < inner.size(); ++i) {
            ASSERT_LT(inner[i], layout.nodes.size());
            ++parents[inner[i]];
            EXPECT_EQ(inner[i], inner[0] + i);
        }
    }
    EXPECT_EQ(parents[0], 0);
    EXPECT_EQ(std::count(parents.begin() + 1, parents.end(), 1), std::ptrdiff_t(parents.size()) - 1);
}

TEST(TriangleBvh, WideNodesOverABalancedTreeAreFull) {
    // 512 triangles of a grid split into 64 leaves under a balanced tree: the fewest wide nodes
    // a ray can walk are the root and eight below it, each with all eight lanes used, and fewer
    // children per node would add a step to every ray.
    const BvhWideLayout& layout = build_bvh(grid(16, 2.0f)).wide_layout;
    ASSERT_EQ(layout.nodes.size(), 9u);
    for (const BvhWideNode& node : layout.nodes) {
        for (int k = 0; k < bvh_lanes; ++k) {
            EXPECT_TRUE(slot_used(node, k));
        }
    }
    EXPECT_EQ(layout.packs.size(), 64u);
}

TEST(TriangleBvh, NodesOfLeavesNameTheRunOfTheirPacks) {
    // The run a ray starts loading as it goes to a node is exactly the packs of the node's
    // children when they are all leaves of one pack, and empty otherwise: a wrong run would
    // only slow rays down, so the answers cannot tell. Twenty coincident copies make a leaf of
    // three packs, which has no run.
    std::mt19937 rng(23);
    std::vector<Triangle> tris = random_soup(rng, 5000);
    tris.insert(tris.end(), 20, Triangle{Vec3{60, 60, 60}, Vec3{61, 60, 60}, Vec3{60, 61, 60}});
    const BvhWideLayout& layout = build_bvh(tris).wide_layout;
    ASSERT_EQ(layout.leaf_packs.size(), layout.nodes.size());
    int runs = 0;
    for (std::size_t n = 0; n < layout.nodes.size(); ++n) {
        SCOPED_TRACE(n);
        const BvhWideNode& node = layout.nodes[n];
        BvhPackRun expected{node.child[0], 0};
        for (int k = 0; k < bvh_lanes && slot_used(node, k); ++k) {
            const bool one_pack = node.triangle_count[k] != 0 && node.triangle_count[k] <= bvh_lanes;
            if (!one_pack || node.child[k] != expected.first + expected.count) {
                expected = {};
                break;
            }
            ++expected.count;
        }
        if (expected.count == 0) {
            expected = {};
        }
        EXPECT_EQ(layout.leaf_packs[n], expected);
        runs += expected.count != 0;
    }
    EXPECT_GT(runs, int(layout.nodes.size()) / 3);
}

TEST(TriangleBvh, RandomRaysAtMeshedCadPartsFindTheBruteForceHit) {
    // Parts OpenCASCADE wrote and meshed, loaded the way the program loads a model: a through hole
    // with a filleted mouth and a spherical seat, whose curved faces give slivers and fans.
    std::mt19937 rng(17);
    for (const ReachPart part : {ReachPart::FilletedHole, ReachPart::SphericalSeat}) {
        SCOPED_TRACE(static_cast<int>(part));
        const LoadedMesh mesh = load_reach_part(part);
        ASSERT_GT(mesh.triangles.size(), 100u);
        const std::vector<Triangle>& tris = mesh.triangles;
        const TriangleBvh bvh = build_bvh(tris);
        const Vec3 centre = (mesh.aabb_min + mesh.aabb_max) * 0.5f;
        const float radius = length(mesh.aabb_max - mesh.aabb_min);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        int hits = 0;
        for (int i = 0; i < 3000; ++i) {
            // From around the part and from inside its box, at corners, edge middles and anywhere.
            const Vec3 from = i % 4 == 0 ? centre + random_point(rng, 0.5f * radius)
                                         : centre + normalized_or_zero(random_point(rng, 1.0f)) * radius;
            const Triangle& t = tris[rng() % tris.size()];
            const Vec3 aim = i % 3 == 0   ? t[rng() % 3]
                             : i % 3 == 1 ? (t[0] + t[1]) * 0.5f
                                          : mesh.aabb_min + (mesh.aabb_max - mesh.aabb_min) * unit(rng);
            hits += expect_ray_matches(bvh, tris, from, aim - from);
        }
        EXPECT_GT(hits, 1500);
    }
    // Down the axis of the through hole nothing is hit; beside it the top face is.
    const LoadedMesh block = load_reach_part(ReachPart::FilletedHole);
    const TriangleBvh bvh = build_bvh(block.triangles);
    EXPECT_FALSE(bvh_ray_cast(bvh, block.triangles, {30, 25, 100}, {0, 0, -1}));
    const auto top = bvh_ray_cast(bvh, block.triangles, {5, 5, 100}, {0, 0, -1});
    ASSERT_TRUE(top);
    EXPECT_FLOAT_EQ(top->t, 100.0f - block.aabb_max.z);
}

#if VX_HAS_FLOAT8
namespace {

__attribute__((target("avx2"))) void order_lanes(const float* values, int chosen, int (&order)[8]) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(order), Float8::lanes_by_value_descending(values, chosen));
}

// The chosen lanes as the ray walk passes them: a comparison's mask, all ones in a chosen lane.
__attribute__((target("avx2"))) int nearest_lane(const float* values, int chosen) {
    alignas(32) float limits[8];
    for (int k = 0; k < 8; ++k) {
        limits[k] = (chosen >> k & 1) != 0 ? values[k] : -1.0f;
    }
    return Float8::lane_of_smallest(Float8::load(values), Float8::load(values) <= Float8::load(limits));
}

}  // namespace

// The walk goes on to the lane lane_of_smallest names and keeps all the network's other chosen
// lanes: the two must agree on the nearest, equal values included, or a child is lost.
TEST(TriangleBvh, LaneOrderingNetworkPutsTheChosenLanesFarthestFirst) {
    if (!lane_instructions_available(LaneInstructions::Avx2)) {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    // Every subset of lanes, over distances with zeros, equal values and values a few ulps
    // apart: a permutation of the lanes, the chosen ones first, each no nearer than the next
    // but for values closer than the network's 8-ulp buckets.
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> distance(0.0f, 400.0f);
    for (int round = 0; round < 200; ++round) {
        alignas(32) float values[8];
        for (float& v : values) {
            v = distance(rng);
        }
        values[rng() % 8] = 0.0f;
        values[rng() % 8] = values[rng() % 8];
        values[rng() % 8] = std::nextafter(values[rng() % 8], 1e9f);
        for (int chosen = 1; chosen < 256; ++chosen) {
            int order[8];
            order_lanes(values, chosen, order);
            int seen = 0;
            for (int k = 0; k < 8; ++k) {
                ASSERT_TRUE(order[k] >= 0 && order[k] < 8);
                seen |= 1 << order[k];
            }
            ASSERT_EQ(seen, 255);
            const int count = std::popcount(static_cast<unsigned>(chosen));
            ASSERT_EQ(nearest_lane(values, chosen), order[count - 1]) << "round " << round << " chosen " << chosen;
            for (int k = 0; k < count; ++k) {
                ASSERT_TRUE(chosen & (1 << order[k])) << "round " << round << " chosen " << chosen;
                if (k + 1 < count) {
                    const float farther = values[order[k]], nearer = values[order[k + 1]];
                    EXPECT_TRUE(farther >= nearer || std::bit_cast<std::uint32_t>(nearer) -
                                                             std::bit_cast<std::uint32_t>(farther) < 8u)
                        << farther << " before " << nearer;
                }
            }
        }
    }
}
#endif
