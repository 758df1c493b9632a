// The job the program hands an import worker started ahead, and the rules the worker holds it to.
// Each field goes as its length in decimal digits, ":", its bytes and ",", so no byte a field holds
// can end it or start the next one. The worker then reads only a model path free of control
// characters and writes only the answer file in its own private temporary folder.
#pragma once
#include "basics/result.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The fields of one job: format ("step" or "iges"), model path, answer path.
using ImportJobFields = std::array<std::string, 3>;

// The longest field a job may carry, in bytes: far beyond any path the system allows.
inline constexpr std::size_t import_job_field_limit = 64 * 1024;

[[nodiscard]] std::string encode_import_job(const ImportJobFields& fields);
// How far a job read so far has come.
enum class ImportJobState { Incomplete, Complete, Broken };
struct DecodedImportJob {
    ImportJobState state = ImportJobState::Incomplete;
    ImportJobFields fields;
};
// The job at the start of `bytes`: complete once all three fields are there, broken at the first
// byte that does not fit the form (or a field over the limit); anything after the job is ignored.
[[nodiscard]] DecodedImportJob decode_import_job(std::string_view bytes);

// The first control character (U+0000–U+001F, U+007F) of a path's text, if any.
[[nodiscard]] std::optional<unsigned char> path_control_character(std::string_view path);
// "Geçersiz yol: yolda denetim karakteri var (U+0000)" for a path that holds one.
[[nodiscard]] std::string path_control_character_text(unsigned char c);

// The private folder of one job under the system's temporary folder ("vx-import-XXXXXX", this user
// only) and the answer file in it.
inline constexpr const char* import_answer_file_name = "answer.vxim";
[[nodiscard]] Result<std::filesystem::path> make_import_answer_folder();
// Whether `answer` is a fresh answer file in such a folder: named import_answer_file_name, in a
// folder named "vx-import-…" that is a real folder (no link), owned by this user and closed to
// everybody else, where nothing of that name stands yet. The worker writes nothing else.
[[nodiscard]] bool is_own_answer_path(const std::filesystem::path& answer);
