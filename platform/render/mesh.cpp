/*
 * Builds the vertex and index arrays of the standard shapes and answers two questions about a
 * finished mesh: its box and how many vertices a draw consumes. The solid shapes append positions,
 * normals and UVs in lockstep, so the three arrays keep one length, and collect indices in a local
 * vector that is moved into the mesh at the end. Indices are computed from the order in which
 * vertices were pushed, so a change to a vertex loop needs the matching change in the index loop
 * after it.
 */
#include "platform/render/mesh.h"

#include <numbers>

namespace render {

std::optional<Aabb> mesh_bounds(const Mesh& mesh) {
    if (mesh.positions.empty()) return std::nullopt;
    // Starting from the first point rather than from zero keeps the origin out of the box of a
    // mesh that lies away from it.
    Aabb box{mesh.positions.front(), mesh.positions.front()};
    for (const Vec3& p : mesh.positions) {
        box.min = min(box.min, p);
        box.max = max(box.max, p);
    }
    return box;
}

std::size_t draw_count(const Mesh& mesh) {
    // An indexed cuboid gives 36 here although it stores 24 positions.
    return mesh.indices ? mesh.indices->size() : mesh.positions.size();
}

Mesh capped_cylinder_mesh(float radius, float height, std::uint32_t resolution, std::uint32_t segments) {
    // Fewer than three sides enclose no area, and the clamp also keeps the divisions by resolution
    // away from zero.
    resolution = std::max<std::uint32_t>(resolution, 3);
    segments = std::max<std::uint32_t>(segments, 1);
    Mesh mesh;
    std::vector<std::uint32_t> indices;
    const float half = height * 0.5f;
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(resolution);

    for (std::uint32_t ring = 0; ring <= segments; ++ring) {
        const float y = -half + height * static_cast<float>(ring) / static_cast<float>(segments);
        // The last vertex sits on the first one but has u = 1 instead of 0; sharing them would
        // squeeze the whole texture backwards into the last quad.
        for (std::uint32_t k = 0; k <= resolution; ++k) {
            const float theta = step * static_cast<float>(k);
            const float c = std::cos(theta), s = std::sin(theta);
            mesh.positions.push_back({radius * c, y, radius * s});
            mesh.normals.push_back({c, 0.0f, s});
            mesh.uv0.push_back({static_cast<float>(k) / static_cast<float>(resolution),
                                static_cast<float>(ring) / static_cast<float>(segments)});
        }
    }
    for (std::uint32_t ring = 0; ring < segments; ++ring) {
        // With resolution 8 a ring holds 9 vertices, so the first quad above ring 1 joins 9 and 10
        // with 18 and 19.
        const std::uint32_t lower = ring * (resolution + 1), upper = (ring + 1) * (resolution + 1);
        for (std::uint32_t k = 0; k < resolution; ++k) {
            indices.insert(indices.end(), {lower + k, upper + k, lower + k + 1, upper + k, upper + k + 1, lower + k + 1});
        }
    }
    for (const float side : {1.0f, -1.0f}) {
        // The caps need vertices of their own, because the side vertices at the same places carry
        // radial normals.
        const auto offset = static_cast<std::uint32_t>(mesh.positions.size());
        for (std::uint32_t k = 0; k < resolution; ++k) {
            const float theta = step * static_cast<float>(k);
            const float c = std::cos(theta), s = std::sin(theta);
            mesh.positions.push_back({radius * c, side * half, radius * s});
            mesh.normals.push_back({0.0f, side, 0.0f});
            mesh.uv0.push_back({0.5f * (c + 1.0f), 1.0f - 0.5f * (s + 1.0f)});
        }
        // A fan around the cap's first vertex. Rising angles run from +X toward +Z, which is
        // clockwise seen from above, so the top cap swaps the last two corners.
        for (std::uint32_t k = 1; k + 1 < resolution; ++k) {
            if (side > 0.0f) indices.insert(indices.end(), {offset, offset + k + 1, offset + k});
            else indices.insert(indices.end(), {offset, offset + k, offset + k + 1});
        }
    }
    mesh.indices = std::move(indices);
    return mesh;
}

Mesh uv_sphere_mesh(float radius, std::uint32_t sectors, std::uint32_t stacks) {
    sectors = std::max<std::uint32_t>(sectors, 3);
    // With one stack, both conditions in the index loop would fail and the sphere would have no
    // triangles.
    stacks = std::max<std::uint32_t>(stacks, 2);
    Mesh mesh;
    std::vector<std::uint32_t> indices;
    const float pi = std::numbers::pi_v<float>;
    for (std::uint32_t i = 0; i <= stacks; ++i) {
        const float phi = pi * static_cast<float>(i) / static_cast<float>(stacks);
        for (std::uint32_t j = 0; j <= sectors; ++j) {
            const float theta = 2.0f * pi * static_cast<float>(j) / static_cast<float>(sectors);
            const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), -std::sin(phi) * std::sin(theta)};
            mesh.positions.push_back(n * radius);
            mesh.normals.push_back(n);
            mesh.uv0.push_back({static_cast<float>(j) / static_cast<float>(sectors),
                                static_cast<float>(i) / static_cast<float>(stacks)});
        }
    }
    for (std::uint32_t i = 0; i < stacks; ++i) {
        for (std::uint32_t j = 0; j < sectors; ++j) {
            const std::uint32_t a = i * (sectors + 1) + j, b = a + sectors + 1;
            // At a pole row two of the quad's corners coincide, so the triangle using that edge is
            // left out. With 4 sectors and 3 stacks this gives 4 + 8 + 4 = 16 triangles, 48
            // indices.
            if (i != 0) indices.insert(indices.end(), {a, b, a + 1});
            if (i + 1 != stacks) indices.insert(indices.end(), {a + 1, b, b + 1});
        }
    }
    mesh.indices = std::move(indices);
    return mesh;
}

Mesh cuboid_mesh(float size_x, float size_y, float size_z) {
    Mesh mesh;
    std::vector<std::uint32_t> indices;
    const Vec3 half{size_x * 0.5f, size_y * 0.5f, size_z * 0.5f};
    // Per face: the normal and two in-plane axes whose cross product is the normal.
    const Vec3 faces[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                              {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                              {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    for (const auto& face : faces) {
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        const Vec3 n = face[0], a = face[1], b = face[2];
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // On the +X face the corner (−1, −1) is (1, −1, −1) before it is scaled by the half
            // sizes.
            mesh.positions.push_back(mul(n + a * c[0] + b * c[1], half));
            mesh.normals.push_back(n);
            mesh.uv0.push_back({(c[0] + 1.0f) * 0.5f, (c[1] + 1.0f) * 0.5f});
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh.indices = std::move(indices);
    return mesh;
}

Mesh line_list_mesh(const std::vector<Vec3>& points) {
    Mesh mesh;
    mesh.topology = Topology::LineList;
    mesh.render_world_only = true;
    // Five points keep four, a single point keeps none.
    const std::size_t count = points.size() - points.size() % 2;
    mesh.positions.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count));
    mesh.normals.assign(count, Vec3{0.0f, 0.0f, 1.0f});
    return mesh;
}

} // namespace render
