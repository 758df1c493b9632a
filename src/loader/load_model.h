// Loading a model file (STEP, IGES, STL) into the program's mesh with its spatial index, and the
// content digest of a model file. Reads only; touches no application state.
#pragma once
#include "basics/result.h"
#include "loader/loaded_mesh.h"
#include "loader/model_file.h"
#include "occt_import/occt_mesh_data.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Meshing tolerances of the CAD route: absolute, in mm and radians.
inline constexpr double cad_linear_deflection_mm = 0.05;
inline constexpr double cad_angular_deflection_rad = 0.1;

enum class ModelFormat { Step, Iges, Stl, Unknown };

// The file name's extension, lower-cased (full Unicode): empty without a file name, for "..", for
// a name whose only dot is its first character, and for an extension that is not valid UTF-8.
[[nodiscard]] std::string model_extension(const std::filesystem::path& path);
[[nodiscard]] ModelFormat model_format_of(const std::filesystem::path& path);

// The checks every model path passes before any reading: a path free of control characters
// (path_control_character_text: a NUL would cut the path short wherever the system reads it), a
// known extension ("Desteklenmeyen format: .{ext}") and valid UTF-8 ("Geçersiz yol").
[[nodiscard]] Result<void> check_model_path(const std::filesystem::path& path);
// The import layer's record as the model: its error as it stands (a user text naming the format),
// or the mesh with its tree built and its missing faces noted.
[[nodiscard]] Result<LoadedMesh> mesh_from_import(OcctMeshData data, ModelFormat format);
// The faces the file describes that gave no triangles, when there are any: a face whose record was
// damaged, that did not transfer or that did not mesh.
[[nodiscard]] inline std::optional<MissingFaces> missing_faces_of(const OcctMeshData& data) {
    if (data.faces_meshed >= data.faces_in_file) return std::nullopt;
    return MissingFaces{.in_file = data.faces_in_file, .loaded = data.faces_meshed};
}
// The console's and the pre-generation list's text for such a model: "⚠ Model eksik yüklendi: …"
// with both counts.
[[nodiscard]] std::string missing_faces_warning(const MissingFaces& missing);
// The short note that stays beside the model's name.
[[nodiscard]] std::string missing_faces_note(const MissingFaces& missing);
// The missing-faces warning when faces are missing; else "⚠ Model yalnızca kısmen aktarıldı: …"
// when some roots or entities did not transfer; else nothing.
[[nodiscard]] std::optional<std::string> partial_import_warning(const OcctMeshData& data);
// Builds the tree and the face index of a fresh mesh.
void index_model(LoadedMesh& mesh);
// The STL route of load_model.
[[nodiscard]] Result<LoadedMesh> load_stl_model(const std::filesystem::path& path);

// The model with its tree built, read in this process. Failure texts: check_model_path's and
// check_model_file's, the import layer's texts ("STEP dosyası okunamadı: …"), "Modelde üçgen yok: …",
// the STL reader's.
[[nodiscard]] Result<LoadedMesh> load_model(const std::filesystem::path& path);

// SipHash-1-3 (keys 0) of the file's length (u64, little-endian) followed by its bytes; nothing
// when the file cannot be read.
[[nodiscard]] std::optional<std::uint64_t> compute_model_digest(const std::filesystem::path& path);
