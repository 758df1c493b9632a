/*
 * Reads a file in 64 KiB blocks into one string and turns a failed open or read into the system's
 * message.
 */
#include "app/read_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace {

struct FileCloser {
    // unique_ptr calls this only for a non-null pointer, so a failed open is not closed.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

Failure system_failure(int error) { return fail(std::generic_category().message(error)); }

}  // namespace

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return system_failure(errno);
    }
    std::string bytes;
    std::error_code size_error;
    if (const auto size = std::filesystem::file_size(path, size_error); !size_error) {
        // Only saves reallocations; the loop reads to the end whatever the size says.
        bytes.reserve(size);
    }
    char buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, got);
        // A short read means end of file or an error; ferror tells them apart below.
        if (got < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        return system_failure(errno != 0 ? errno : EIO);
    }
    return bytes;
}
