/*
 * Encodes and decodes the three-field job text and checks the paths a job names. decode_import_job
 * works on a growing buffer and starts from the beginning at each call, so a caller can repeat it
 * as bytes arrive until the state is no longer Incomplete. make_import_answer_folder creates the
 * kind of folder that is_own_answer_path later accepts, so the name prefix and the file name must
 * stay the same in both.
 */
#include "loader/import_job.h"

#include "basics/os_error_text.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// "step" becomes "4:step," and an empty field "0:,".
std::string encode_import_job(const ImportJobFields& fields) {
    std::string job;
    for (const std::string& field : fields) job += fmt::format("{}:", field.size()) + field + ",";
    return job;
}

DecodedImportJob decode_import_job(std::string_view bytes) {
    DecodedImportJob job;
    std::size_t at = 0;
    for (std::string& field : job.fields) {
        const std::size_t colon = bytes.find(':', at);
        const std::size_t digits_end = colon == std::string_view::npos ? bytes.size() : colon;
        // Eight digits are more than the limit needs; a longer run is no length of ours.
        if (digits_end - at > 8) return {ImportJobState::Broken, {}};
        // The digits are checked even before the colon has arrived, so a wrong byte is reported at
        // once instead of waiting for more input.
        for (std::size_t i = at; i < digits_end; ++i) {
            if (bytes[i] < '0' || bytes[i] > '9') return {ImportJobState::Broken, {}};
        }
        if (colon == std::string_view::npos) return {ImportJobState::Incomplete, {}};
        std::size_t length = 0;
        const auto parsed = std::from_chars(bytes.data() + at, bytes.data() + colon, length);
        if (colon == at || parsed.ec != std::errc() || length > import_job_field_limit) {
            return {ImportJobState::Broken, {}};
        }
        const std::size_t start = colon + 1;
        // The extra 1 is the closing comma. "4:step" is therefore still Incomplete, while
        // "4:stepx" is Broken.
        if (bytes.size() < start + length + 1) return {ImportJobState::Incomplete, {}};
        if (bytes[start + length] != ',') return {ImportJobState::Broken, {}};
        field.assign(bytes.substr(start, length));
        at = start + length + 1;
    }
    job.state = ImportJobState::Complete;
    return job;
}

std::optional<unsigned char> path_control_character(std::string_view path) {
    for (const char c : path) {
        // Without the cast, a signed char would make the bytes of non-ASCII UTF-8 characters
        // negative and so below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return byte;
    }
    return std::nullopt;
}

std::string path_control_character_text(unsigned char c) {
    return fmt::format("Geçersiz yol: yolda denetim karakteri var (U+{:04X})", static_cast<unsigned>(c));
}

Result<fs::path> make_import_answer_folder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string name = (base / "vx-import-XXXXXX").native();
    // mkdtemp fills in the X characters in place and creates the folder for this user only. The
    // answer file itself is not created, and removing the folder is left to the caller.
    if (::mkdtemp(name.data()) == nullptr) {
        return fail(fmt::format("İçe aktarma başlatılamadı: {}", os_error_text(errno)));
    }
    return fs::path(name) / import_answer_file_name;
}

bool is_own_answer_path(const fs::path& answer) {
    if (!answer.is_absolute() || answer.filename() != import_answer_file_name) return false;
    if (path_control_character(answer.native())) return false;
    const fs::path folder = answer.parent_path();
    if (!folder.filename().native().starts_with("vx-import-")) return false;
    struct stat info {};
    // lstat does not follow a link, so a link to a folder fails the S_ISDIR test.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) return false;
    // Only ENOENT counts as free: a dangling link makes lstat succeed, and other errors leave the
    // question open, so both are refused.
    return ::lstat(answer.c_str(), &info) != 0 && errno == ENOENT;
}
