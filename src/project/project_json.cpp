/*
 * Turns a SavedProject into JSON text and back. Both serializers first check that the paths are
 * valid UTF-8, then run the same write_saved_project with a different layout, so file text and
 * digest text carry the same keys in the same order. Reading goes from parse_project_json through
 * the syntax parse and the version test to visit_saved_project, which hands read_project_field one
 * value at a time. The field table, the switch and the writer each spell out the field order and
 * have to be changed together.
 */
#include "project/project_json.h"

#include "operations/operation_tree_json.h"
#include "project/branches_json.h"
#include "project/features_json.h"
#include "project/json_read.h"
#include "project/measurement_runs_json.h"
#include "project/probe_point_json.h"
#include "project/utf8.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

// Both serializers return this text before a writer exists, so a bad path never yields partial
// output.
constexpr std::string_view kInvalidPath = "path contains invalid UTF-8 characters";

// The position in this table is the index that read_project_field switches on: "version" is 0,
// "points" 3, "model_path_relative" 26. Inserting an entry in the middle shifts every later case,
// so a new field belongs at the end, with its own case there. Entries without a presence mark use
// FieldShape's own default.
constexpr FieldShape kProjectFields[] = {
    {"version"},
    {"model_path", FieldPresence::OptionalNoDefault},
    {"model_name"},
    {"points"},
    {"circles"},
    {"widths", FieldPresence::Defaulted},
    {"cylinders"},
    {"spheres"},
    {"planes"},
    {"next_id"},
    {"next_feature_id"},
    {"params"},
    {"wcs_origin"},
    {"wcs_rx"},
    {"wcs_ry"},
    {"wcs_rz"},
    {"groups", FieldPresence::Defaulted},
    {"saved_code", FieldPresence::Defaulted},
    {"run_history", FieldPresence::Defaulted},
    {"feature_tols", FieldPresence::Defaulted},
    {"saved_code_digest", FieldPresence::Defaulted},
    {"model_digest", FieldPresence::Defaulted},
    {"operations", FieldPresence::Defaulted},
    {"branch_order", FieldPresence::Defaulted},
    {"active_group", FieldPresence::Defaulted},
    {"wcs_zero_set", FieldPresence::Defaulted},
    {"model_path_relative", FieldPresence::Defaulted},
};

// Paths travel as UTF-8 text; the conversion through u8string keeps that true on Windows too,
// where a narrow string would be taken in the ANSI code page.
Result<std::filesystem::path> read_path(const Json& value) {
    Result<std::string> text = read_string(value);
    if (!text) return fail(text.error());
    // The char8_t constructor makes the library take the bytes as UTF-8 on every platform.
    return std::filesystem::path(std::u8string(text->begin(), text->end()));
}

// Inverse of read_path. Where native paths are plain bytes, the result can be invalid UTF-8, which
// is why model_path_is_valid tests this text and not the path itself.
std::string path_text(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

Result<std::string> read_text(const Json& value) { return read_string(value); }

// Stores one field, chosen by its index in kProjectFields. Each case pairs a reader with its
// member through read_into, and the returned Result carries a reader's failure up to the record
// reader.
Result<void> read_project_field(std::size_t index, const Json& value, SavedProject& project) {
    switch (index) {
    case 0: return read_into(project.version, read_u32(value));
    case 1: return read_into(project.model_path, read_optional<std::filesystem::path>(value, read_path));
    case 2: return read_into(project.model_name, read_string(value));
    case 3: return read_into(project.points, read_probe_points(value));
    case 4: return read_into(project.circles, read_circle_features(value));
    case 5: return read_into(project.widths, read_width_features(value));
    case 6: return read_into(project.cylinders, read_cylinder_features(value));
    case 7: return read_into(project.spheres, read_sphere_features(value));
    case 8: return read_into(project.planes, read_plane_features(value));
    case 9: return read_into(project.next_id, read_id(value));
    case 10: return read_into(project.next_feature_id, read_id(value));
    case 11: return read_into(project.params, visit_app_params(value));
    case 12: return read_into(project.wcs_origin, read_vec3_array(value));
    case 13: return read_into(project.wcs_rx, read_f32(value));
    case 14: return read_into(project.wcs_ry, read_f32(value));
    case 15: return read_into(project.wcs_rz, read_f32(value));
    case 16: return read_into(project.groups, read_point_groups(value));
    case 17: return read_into(project.saved_code, read_optional<std::string>(value, read_text));
    case 18: return read_into(project.run_history, read_measurement_runs(value));
    case 19: return read_into(project.feature_tols, read_feature_tols(value));
    case 20: return read_into(project.saved_code_digest, read_optional_u64(value));
    case 21: return read_into(project.model_digest, read_optional_u64(value));
    case 22: return read_into(project.operations, visit_operation_tree(value));
    case 23: return read_into(project.branch_order, read_branch_order(value));
    case 24: return read_into(project.active_group, read_optional_id(value));
    case 25: return read_into(project.wcs_zero_set, read_optional<bool>(value, read_bool));
    // Index 26, the last table entry, lands here, and so would any index beyond it. A field
    // appended to the table without its own case would overwrite model_path_relative.
    default: return read_into(project.model_path_relative, read_optional<std::filesystem::path>(value, read_path));
    }
}

// Covers both stored paths, since write_saved_project writes both as strings. An absent path
// counts as valid: model_path then becomes null and model_path_relative is left out.
bool model_path_is_valid(const SavedProject& project) {
    const auto valid = [](const std::optional<std::filesystem::path>& path) {
        return !path || is_valid_utf8(path_text(*path));
    };
    return valid(project.model_path) && valid(project.model_path_relative);
}

// Shared by the syntax failure and the record failure of parse_project_json, so both reach the
// user with the same opening words and differ only in the detail.
std::string corrupt_file_message(std::string_view detail) {
    return fmt::format("Proje dosyası bozuk/uyumsuz: {}", detail);
}

}  // namespace

// Key order matters beyond looks: the project digest hashes the compact form of this output, so
// moving, adding or renaming a key changes the digest of an unchanged project.
void write_saved_project(JsonWriter& writer, const SavedProject& project) {
    writer.begin_object("SavedProject");
    writer.key("version");
    // The constant is written, not project.version: a project read as version 1 is saved as 2, and
    // its digest does not depend on the version it was read from.
    writer.unsigned_integer(kProjectFormatVersion);
    writer.key("model_path");
    if (project.model_path) {
        writer.string(path_text(*project.model_path));
    } else {
        // The key stays with a null value, unlike the two trailing optional fields, which vanish
        // when absent.
        writer.null();
    }
    writer.key("model_name");
    writer.string(project.model_name);
    writer.key("points");
    write_list(writer, project.points, write_probe_point);
    writer.key("circles");
    write_list(writer, project.circles, write_circle_feature);
    writer.key("widths");
    write_list(writer, project.widths, write_width_feature);
    writer.key("cylinders");
    write_list(writer, project.cylinders, write_cylinder_feature);
    writer.key("spheres");
    write_list(writer, project.spheres, write_sphere_feature);
    writer.key("planes");
    write_list(writer, project.planes, write_plane_feature);
    writer.key("next_id");
    writer.unsigned_integer(project.next_id);
    writer.key("next_feature_id");
    writer.unsigned_integer(project.next_feature_id);
    writer.key("params");
    write_app_params(writer, project.params);
    writer.key("wcs_origin");
    write_f32_array(writer, project.wcs_origin);
    writer.key("wcs_rx");
    writer.f32(project.wcs_rx);
    writer.key("wcs_ry");
    writer.f32(project.wcs_ry);
    writer.key("wcs_rz");
    writer.f32(project.wcs_rz);
    writer.key("groups");
    write_list(writer, project.groups, write_point_group);
    writer.key("saved_code");
    if (project.saved_code) {
        writer.string(*project.saved_code);
    } else {
        writer.null();
    }
    writer.key("run_history");
    write_list(writer, project.run_history, write_measurement_run);
    writer.key("feature_tols");
    write_list(writer, project.feature_tols, write_feature_tol);
    writer.key("saved_code_digest");
    write_optional_u64(writer, project.saved_code_digest);
    writer.key("model_digest");
    write_optional_u64(writer, project.model_digest);
    writer.key("operations");
    write_operation_tree(writer, project.operations);
    writer.key("branch_order");
    write_list(writer, project.branch_order, write_branch_order_entry);
    writer.key("active_group");
    write_optional_u64(writer, project.active_group);
    // Left out entirely when absent, not written as null, so a project without the flag produces
    // the same text, and so the same digest, as if the field did not exist. The same holds for
    // model_path_relative below.
    if (project.wcs_zero_set) {
        writer.key("wcs_zero_set");
        writer.boolean(*project.wcs_zero_set);
    }
    if (project.model_path_relative) {
        writer.key("model_path_relative");
        writer.string(path_text(*project.model_path_relative));
    }
    writer.end_object();
}

Result<std::string> serialize_project_pretty(const SavedProject& project) {
    if (!model_path_is_valid(project)) return fail(std::string(kInvalidPath));
    JsonWriter writer(JsonLayout::Pretty);
    write_saved_project(writer, project);
    // The writer records a fault instead of stopping, so one test after the whole record is
    // enough. The text is dropped on a fault and the caller gets the description.
    if (writer.fault()) return fail(*writer.fault());
    return writer.take_text();
}

// Shares the path check with the pretty form but does not consult writer.fault(), so a NaN
// coordinate still leaves a text to hash.
Result<std::string> serialize_project_compact(const SavedProject& project) {
    if (!model_path_is_valid(project)) return fail(std::string(kInvalidPath));
    JsonWriter writer(JsonLayout::Compact);
    write_saved_project(writer, project);
    return writer.take_text();
}

Result<SavedProject> visit_saved_project(const Json& value) {
    return read_record<SavedProject>(value, RecordShape{"SavedProject", kProjectFields}, read_project_field);
}

// Works in three stages: syntax, version, record. The order decides which message the user sees,
// because the first stage that fails returns at once.
Result<SavedProject> parse_project_json(std::string_view text) {
    const Result<Json> document = parse_json_document(text);
    if (!document) return fail(corrupt_file_message(document.error()));
    if (document->is_object()) {
        // Tested before the record is read, since a newer format may hold fields these rules
        // reject, and the user would then be told the file is corrupt instead of too new. With a
        // limit of 2, version 3 stops here and 2 passes. A missing, negative or textual version
        // falls through to the record rules.
        const auto version = document->find("version");
        if (version != document->end() && version->is_number_unsigned() &&
            version->get<std::uint64_t>() > kProjectFormatVersion) {
            // Fetched as 64 bits, so a version too large for the 32-bit field is still reported as
            // newer, with its full number.
            return fail(fmt::format("Bu proje daha yeni bir Velmor Andix sürümüyle kaydedilmiş (dosya sürümü {}, bu "
                                    "uygulama en çok {}). Açmak için uygulamayı güncelleyin.",
                                    version->get<std::uint64_t>(), kProjectFormatVersion));
        }
    }
    Result<SavedProject> project = visit_saved_project(*document);
    if (!project) return fail(corrupt_file_message(project.error()));
    return project;
}
