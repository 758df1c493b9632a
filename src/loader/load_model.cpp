#include "loader/load_model.h"

#include "app/read_file.h"
#include "project/siphash.h"
#include "loader/model_file.h"
#include "loader/stl_reader.h"
#include "occt_ffi/mesh_from_occt.h"
#include "occt_import/import_shape.h"
#include "platform/os/process.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

std::string lower_case(const std::string& utf8) {
    std::string out;
    icu::UnicodeString::fromUTF8(utf8).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

Result<LoadedMesh> load_cad(const std::filesystem::path& path, ModelFormat format) {
    const std::string& text = path.native();
    if (!os::is_valid_utf8(text)) {
        return fail("Geçersiz yol");
    }
    const bool is_step = format == ModelFormat::Step;
    OcctMeshData data = is_step ? occt_read_step(text, cad_linear_deflection_mm, cad_angular_deflection_rad)
                                : occt_read_iges(text, cad_linear_deflection_mm, cad_angular_deflection_rad);
    if (!data.error.empty()) {
        return fail((is_step ? "OCCT STEP: " : "OCCT IGES: ") + data.error);
    }
    return mesh_from_occt(std::move(data));
}

Result<LoadedMesh> load_stl(const std::filesystem::path& path) {
    const Result<FileBytes> file = read_model_file(path);
    if (!file) {
        return fail(file.error());
    }
    return parse_stl(std::string_view(file->data(), file->size()));
}

}  // namespace

std::string model_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    if (name.empty() || name == ".." || name == ".") {
        return {};
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return {};
    }
    const std::string extension = name.substr(dot + 1);
    return os::is_valid_utf8(extension) ? lower_case(extension) : std::string{};
}

ModelFormat model_format_of(const std::filesystem::path& path) {
    const std::string extension = model_extension(path);
    if (extension == "step" || extension == "stp") return ModelFormat::Step;
    if (extension == "iges" || extension == "igs") return ModelFormat::Iges;
    if (extension == "stl") return ModelFormat::Stl;
    return ModelFormat::Unknown;
}

Result<LoadedMesh> load_model(const std::filesystem::path& path) {
    const ModelFormat format = model_format_of(path);
    Result<LoadedMesh> mesh = format == ModelFormat::Unknown ? fail("Desteklenmeyen format: ." + model_extension(path))
                              : format == ModelFormat::Stl   ? load_stl(path)
                                                             : load_cad(path, format);
    if (!mesh) {
        return mesh;
    }
    mesh->bvh = std::make_shared<const TriangleBvh>(build_bvh(mesh->triangles));
    index_cad_faces(*mesh);
    return mesh;
}

std::optional<std::uint64_t> compute_model_digest(const std::filesystem::path& path) {
    const Result<std::string> file = read_whole_file(path);
    if (!file) {
        return std::nullopt;
    }
    return siphash13_length_prefixed(std::span(reinterpret_cast<const std::uint8_t*>(file->data()), file->size()));
}
