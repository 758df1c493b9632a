// Exact surfaces for the recognition, picking and collision tests: point samples with their
// normals, meshed patches of planes, cylinders and spheres (optionally with noise on the points),
// and OpenCASCADE solids loaded as the program loads them.
#pragma once
#include "basics/vec3.h"
#include "bvh/triangle_bvh.h"
#include "loader/load_model.h"
#include "loader/loaded_mesh.h"
#include "occt_import/test_shapes.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include <unistd.h>

namespace test_surfaces {

inline constexpr float pi = std::numbers::pi_v<float>;

struct Samples {
    std::vector<Vec3> points;
    std::vector<Vec3> normals;
};

// A frame (u, v, w) with w along `axis`.
struct Frame {
    Vec3 u, v, w;
};
inline Frame frame_along(Vec3 axis) {
    const Vec3 w = normalized_or_zero(axis);
    const Vec3 u = normalized_or_zero(std::fabs(w.x) < 0.9f ? cross(w, {1, 0, 0}) : cross(w, {0, 1, 0}));
    return {u, normalized_or_zero(cross(w, u)), w};
}

// Gaussian noise of standard deviation `sigma` along each coordinate.
class Noise {
public:
    Noise(float sigma, unsigned seed) : engine_(seed), normal_(0.0f, sigma), sigma_(sigma) {}
    Vec3 operator()() {
        if (sigma_ <= 0.0f) return {};
        return {normal_(engine_), normal_(engine_), normal_(engine_)};
    }
    std::mt19937& engine() { return engine_; }

private:
    std::mt19937 engine_;
    std::normal_distribution<float> normal_;
    float sigma_;
};

// `count` points on a cylinder around the axis through `origin`, angles from `start` over `sweep`
// radians and heights 0..height, each with its outward normal.
inline Samples cylinder_samples(Vec3 origin, Vec3 axis, float radius, float height, float start, float sweep,
                                int count, float sigma, unsigned seed) {
    const Frame f = frame_along(axis);
    Noise noise(sigma, seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Samples s;
    for (int i = 0; i < count; ++i) {
        const float a = start + sweep * unit(noise.engine());
        const float h = height * unit(noise.engine());
        const Vec3 radial = f.u * std::cos(a) + f.v * std::sin(a);
        s.points.push_back(origin + f.w * h + radial * radius + noise());
        s.normals.push_back(radial);
    }
    return s;
}

// `count` points on the sphere cap of polar angles 0..max_polar around `pole`, with radial normals.
inline Samples sphere_samples(Vec3 centre, float radius, Vec3 pole, float max_polar, int count, float sigma,
                              unsigned seed) {
    const Frame f = frame_along(pole);
    Noise noise(sigma, seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Samples s;
    for (int i = 0; i < count; ++i) {
        const float polar = max_polar * std::sqrt(unit(noise.engine()));
        const float azimuth = 2.0f * pi * unit(noise.engine());
        const Vec3 radial = f.w * std::cos(polar) + (f.u * std::cos(azimuth) + f.v * std::sin(azimuth)) * std::sin(polar);
        s.points.push_back(centre + radial * radius + noise());
        s.normals.push_back(radial);
    }
    return s;
}

// `count` points on the square of side `size` around `centre` in the plane with normal `normal`.
inline Samples plane_samples(Vec3 centre, Vec3 normal, float size, int count, float sigma, unsigned seed) {
    const Frame f = frame_along(normal);
    Noise noise(sigma, seed);
    std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
    Samples s;
    for (int i = 0; i < count; ++i) {
        s.points.push_back(centre + f.u * (size * unit(noise.engine())) + f.v * (size * unit(noise.engine())) + noise());
        s.normals.push_back(f.w);
    }
    return s;
}

// The mesh's face normals (from the winding), bounding box and tree.
inline void finish_mesh(LoadedMesh& mesh) {
    mesh.face_normals.clear();
    for (const Triangle& t : mesh.triangles) {
        mesh.face_normals.push_back(normalized_or_zero(cross(t[1] - t[0], t[2] - t[0])));
    }
    const Aabb box = triangles_bounding_box(mesh.triangles);
    mesh.aabb_min = box.min;
    mesh.aabb_max = box.max;
    mesh.bvh = std::make_shared<const TriangleBvh>(build_bvh(mesh.triangles));
}

// Appends a grid of (rows × cols) quads over the parameter square, corners at surface(i/rows, j/cols),
// facing ∂t × ∂s; shared corners are computed once, so noise keeps the grid closed.
inline void add_grid(LoadedMesh& mesh, int rows, int cols, const std::function<Vec3(float, float)>& surface,
                     float sigma = 0.0f, unsigned seed = 1) {
    Noise noise(sigma, seed);
    std::vector<Vec3> corners;
    for (int i = 0; i <= rows; ++i) {
        for (int j = 0; j <= cols; ++j) {
            corners.push_back(surface(static_cast<float>(i) / rows, static_cast<float>(j) / cols) + noise());
        }
    }
    const auto at = [&](int i, int j) { return corners[static_cast<std::size_t>(i * (cols + 1) + j)]; };
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            mesh.triangles.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
            mesh.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
        }
    }
}

// Outer wall of a cylinder (normals outward), angles start..start+sweep, heights 0..height.
inline std::function<Vec3(float, float)> cylinder_surface(Vec3 origin, Vec3 axis, float radius, float height,
                                                          float start, float sweep) {
    const Frame f = frame_along(axis);
    return [=](float s, float t) {
        const float a = start + sweep * t;
        return origin + f.w * (height * s) + (f.u * std::cos(a) + f.v * std::sin(a)) * radius;
    };
}

// Sphere cap of polar angles 0..max_polar around +pole (normals outward).
inline std::function<Vec3(float, float)> sphere_surface(Vec3 centre, float radius, Vec3 pole, float max_polar) {
    const Frame f = frame_along(pole);
    return [=](float s, float t) {
        const float polar = max_polar * (1.0f - s) + 1e-3f;
        const float azimuth = 2.0f * pi * t;
        return centre + (f.w * std::cos(polar) + (f.u * std::cos(azimuth) + f.v * std::sin(azimuth)) * std::sin(polar)) * radius;
    };
}

// Rectangle corner + a·s·u + b·t·v in the plane spanned by u and v (normal u × v).
inline std::function<Vec3(float, float)> plane_surface(Vec3 corner, Vec3 u, Vec3 v, float a, float b) {
    return [=](float s, float t) { return corner + u * (a * t) + v * (b * s); };
}

// A saddle z = (x² − y²)/20 over [−50, 50]², roughened by ±4 per corner: sharp bends between
// neighbours and no plane, sphere or cylinder at any radius.
inline LoadedMesh rough_saddle() {
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> roughness(-4.0f, 4.0f);
    std::vector<float> bumps(51 * 51);
    for (float& b : bumps) b = roughness(engine);
    LoadedMesh mesh;
    add_grid(mesh, 50, 50, [&](float s, float t) {
        const auto i = static_cast<std::size_t>(std::lround(s * 50)), j = static_cast<std::size_t>(std::lround(t * 50));
        const float x = 100 * s - 50, y = 100 * t - 50;
        return Vec3{x, y, (x * x - y * y) / 20 + bumps[i * 51 + j]};
    });
    finish_mesh(mesh);
    return mesh;
}

// The solid written to a STEP file by OpenCASCADE and read back through load_model.
inline Result<LoadedMesh> load_occt_shape(TestShape shape, const std::string& file_name) {
    // Test processes run side by side, often the same suite: each writes a file of its own.
    static int written_files = 0;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       (std::to_string(::getpid()) + "_" + std::to_string(++written_files) + "_" + file_name);
    const std::string written = occt_write_test_shape(shape, TestShapeFormat::Step, path.string());
    if (!written.empty()) return fail(written);
    Result<LoadedMesh> loaded = load_model(path);
    std::filesystem::remove(path);
    return loaded;
}

}  // namespace test_surfaces
