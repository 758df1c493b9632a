/*
 * Turns a STEP, IGES or STL file into a LoadedMesh, choosing the reader by the file name's
 * extension. load_model checks the path's text first, then the file, and only then lets a reader
 * at it. The CAD route ends in mesh_from_import and the STL route in load_stl_model; both call
 * index_model, so a mesh returned without an error carries its tree. Failures travel back as user
 * texts inside Result, and no state is kept between calls.
 */
#include "loader/load_model.h"

#include "basics/read_file.h"
#include "loader/import_job.h"
#include "loader/model_file.h"
#include "loader/stl_reader.h"
#include "occt_ffi/mesh_from_occt.h"
#include "occt_import/import_shape.h"
#include "platform/os/process.h"
#include "project/siphash.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace {

std::string lower_case(const std::string& utf8) {
    std::string out;
    icu::UnicodeString::fromUTF8(utf8).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

// Any format other than Step goes to the IGES reader, so the caller must already have ruled out
// Stl and Unknown.
Result<LoadedMesh> load_cad(const std::filesystem::path& path, ModelFormat format) {
    if (Result<std::uint64_t> file = check_model_file(path); !file) return fail(file.error());
    const std::string& text = path.native();
    const bool is_step = format == ModelFormat::Step;
    OcctMeshData data = is_step ? occt_read_step(text, cad_linear_deflection_mm, cad_angular_deflection_rad)
                                : occt_read_iges(text, cad_linear_deflection_mm, cad_angular_deflection_rad);
    return mesh_from_import(std::move(data), format);
}

Result<LoadedMesh> load_stl(const std::filesystem::path& path) {
    const Result<FileBytes> file = read_model_file(path);
    if (!file) {
        return fail(file.error());
    }
    // The view borrows the buffer of `file`, which lives until parse_stl has returned. The mesh is
    // not indexed yet; load_stl_model does that.
    return parse_stl(std::string_view(file->data(), file->size()));
}

}  // namespace

std::string model_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    if (name.empty() || name == ".." || name == ".") {
        return {};
    }
    // The last dot counts: "part.v2.STEP" gives "step". For "part." the substring starts at the
    // very end of the name, which is allowed and gives an empty extension.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return {};
    }
    const std::string extension = name.substr(dot + 1);
    // Checked before lower_case, because fromUTF8 replaces malformed bytes with U+FFFD and would
    // hide them.
    return os::is_valid_utf8(extension) ? lower_case(extension) : std::string{};
}

ModelFormat model_format_of(const std::filesystem::path& path) {
    const std::string extension = model_extension(path);
    if (extension == "step" || extension == "stp") return ModelFormat::Step;
    if (extension == "iges" || extension == "igs") return ModelFormat::Iges;
    if (extension == "stl") return ModelFormat::Stl;
    return ModelFormat::Unknown;
}

Result<void> check_model_path(const std::filesystem::path& path) {
    // Comes first because the next failure text quotes the extension, which must not carry a
    // control character into the message.
    if (const std::optional<unsigned char> c = path_control_character(path.native())) {
        return fail(path_control_character_text(*c));
    }
    if (model_format_of(path) == ModelFormat::Unknown) return fail("Desteklenmeyen format: ." + model_extension(path));
    // The path is stored in the project as text: one that is not UTF-8 could never be saved.
    if (!os::is_valid_utf8(path.native())) return fail("Geçersiz yol");
    return {};
}

Result<LoadedMesh> mesh_from_import(OcctMeshData data, ModelFormat format) {
    if (!data.error.empty()) {
        return fail(data.error);  // the import layer's text names the format itself
    }
    // Has to be read before the next statement moves `data` away.
    const std::optional<MissingFaces> missing = missing_faces_of(data);
    Result<LoadedMesh> mesh = mesh_from_occt(std::move(data));
    if (!mesh) return mesh;
    index_model(*mesh);
    mesh->missing_faces = missing;
    return mesh;
}

// The counts are unsigned, so `loaded` must not exceed `in_file` or the difference wraps round.
// missing_faces_of keeps to this: it returns a value only when fewer faces meshed than the file
// holds, say 117 of 120, which reports 3 missing.
std::string missing_faces_warning(const MissingFaces& missing) {
    return fmt::format("⚠ Model eksik yüklendi: dosyadaki {} yüzeyden {} yüzey yüklendi, {} yüzey eksik — seçimler, "
                       "çarpışma kontrolü ve simülasyon eksik yüzeyleri görmez.",
                       missing.in_file, missing.loaded, missing.in_file - missing.loaded);
}

std::string missing_faces_note(const MissingFaces& missing) {
    return fmt::format("⚠ eksik: {}/{} yüzey", missing.loaded, missing.in_file);
}

std::optional<std::string> partial_import_warning(const OcctMeshData& data) {
    if (const std::optional<MissingFaces> missing = missing_faces_of(data)) return missing_faces_warning(*missing);
    if (data.roots_transferred >= data.roots_total && data.entities_failed == 0 &&
        data.faces_transferred >= data.faces_in_file) {
        return std::nullopt;
    }
    // Reached when the face count is complete but roots, entities or transferred faces fall short.
    // The minimum keeps the sentence sensible when more faces transferred than the file records:
    // 12 against 10 prints as 10 of 10.
    return fmt::format("⚠ Model yalnızca kısmen aktarıldı: {} yüzeyden {}, {} kökten {} aktarıldı; {} varlık "
                       "aktarılamadı — eksik yüzeyler olabilir.",
                       data.faces_in_file, std::min(data.faces_transferred, data.faces_in_file), data.roots_total,
                       data.roots_transferred, data.entities_failed);
}

// Call it once triangles, tri_face and faces are final: both indexes are derived from them and
// would go stale after a later change.
void index_model(LoadedMesh& mesh) {
    mesh.bvh = std::make_shared<const TriangleBvh>(build_bvh(mesh.triangles));
    index_cad_faces(mesh);
}

Result<LoadedMesh> load_stl_model(const std::filesystem::path& path) {
    // load_stl opens the file again, so its own read errors remain possible after this check.
    if (Result<std::uint64_t> file = check_model_file(path); !file) return fail(file.error());
    Result<LoadedMesh> mesh = load_stl(path);
    if (mesh) index_model(*mesh);
    return mesh;
}

Result<LoadedMesh> load_model(const std::filesystem::path& path) {
    if (Result<void> checked = check_model_path(path); !checked) return fail(checked.error());
    const ModelFormat format = model_format_of(path);
    if (format == ModelFormat::Stl) return load_stl_model(path);
    // Only Step and Iges get this far: Unknown was refused by check_model_path and Stl has
    // returned.
    return load_cad(path, format);
}

std::optional<std::uint64_t> compute_model_digest(const std::filesystem::path& path) {
    const Result<std::string> file = read_whole_file(path, read_limit::model);
    if (!file) {
        return std::nullopt;
    }
    return siphash13_length_prefixed(std::span(reinterpret_cast<const std::uint8_t*>(file->data()), file->size()));
}
