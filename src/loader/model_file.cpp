#include "loader/model_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

Failure error_text(int error) { return fail(std::generic_category().message(error)); }

}  // namespace

Result<FileBytes> read_model_file(const std::filesystem::path& path) {
    const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return error_text(errno);
    }
    // One byte more than the size the file claims, so that the first read already meets its end;
    // a file that grows meanwhile (or has no size, a pipe) is read on in doubling steps.
    std::error_code size_error;
    const std::uintmax_t claimed = std::filesystem::file_size(path, size_error);
    FileBytes bytes(size_error ? std::size_t{1} << 16 : static_cast<std::size_t>(claimed) + 1);
    std::size_t filled = 0;
    for (;;) {
        const std::size_t wanted = bytes.size() - filled;
        const std::size_t got = std::fread(bytes.data() + filled, 1, wanted, file.get());
        filled += got;
        if (got < wanted) {
            break;
        }
        bytes.resize(bytes.size() * 2);
    }
    if (std::ferror(file.get())) {
        return error_text(errno != 0 ? errno : EIO);
    }
    bytes.resize(filled);
    return bytes;
}
