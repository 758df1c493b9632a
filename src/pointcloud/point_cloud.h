// PLY scans (ASCII, binary little- and big-endian; the vertex element's x, y, z only, at most
// 3,000,000 points) and the signed distance of every scan point to the model.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "loader/loaded_mesh.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::uint64_t ply_max_points = 3'000'000;

struct PointCloud {
    std::string path;                            // display text of the loaded file
    std::vector<Vec3> points;                    // finite points in file order, mm, model coordinates
    std::vector<std::optional<float>> deviations;  // per point: + excess, − missing material; none = no surface near
    // The model the deviations were computed against; when the loaded model is another one, they
    // are stale and must be recomputed (refresh_scan_deviations).
    std::weak_ptr<const TriangleBvh> deviations_model;
};

// --- Reading

// The finite points of the file, or the failure text (shown behind "PLY okunamadı: ").
[[nodiscard]] Result<std::vector<Vec3>> parse_ply(std::string_view bytes);

// Byte size of a PLY scalar type name, or "PLY: bilinmeyen tür {}".
[[nodiscard]] Result<std::uint32_t> ply_type_size(std::string_view type_name);

// --- Deviations

// Signed distance of each point to the nearest model triangle when that is at most a tenth of the
// model's largest side (at least 0.1 mm); the sign says on which side of that triangle the point
// lies. Uses the tree when it matches the mesh, otherwise every triangle; both give the same answer.
[[nodiscard]] std::vector<std::optional<float>> scan_deviations(std::span<const Vec3> points, const LoadedMesh& model);

// Reads and parses the file and computes the deviations against `model`.
[[nodiscard]] Result<PointCloud> load_point_cloud(const std::filesystem::path& path, const LoadedMesh& model);

// True when the deviations were computed against this very model (its tree).
[[nodiscard]] bool deviations_are_current(const PointCloud& cloud, const LoadedMesh& model);
// Recomputes the deviations against `model` when they belong to another one.
void refresh_scan_deviations(PointCloud& cloud, const LoadedMesh& model);

// "Tarama yüklendi: {} nokta."
[[nodiscard]] std::string point_cloud_loaded_message(const PointCloud& cloud);
