/*
 * Opens and reads regular files within a size limit. open_regular_file checks the path, opens it
 * without blocking and checks the descriptor again, because the entry can change between the two
 * steps. read_whole_file then has read_rest pull the bytes through read_some, with the limit
 * enforced once more on what actually arrives.
 */
#include "basics/read_file.h"

#include "basics/os_error_text.h"

#include <fmt/format.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

Failure system_failure(int error) { return fail(os_error_text(error)); }

// Rounding up keeps a file just over its limit from showing the same size as the limit: 4 MiB plus
// one byte reads as 5 against 4.
std::uint64_t whole_mib(std::uint64_t bytes) { return (bytes + (std::uint64_t{1} << 20) - 1) >> 20; }

}  // namespace

std::string not_regular_file_text() { return "Normal bir dosya değil (klasör, aygıt ya da FIFO)."; }

std::string file_too_large_text(std::uint64_t size, std::uint64_t limit) {
    return fmt::format("Dosya çok büyük: {} MB; bu tür dosya için sınır {} MB.", whole_mib(size), whole_mib(limit));
}

Result<std::optional<std::uint64_t>> regular_file_size(const std::filesystem::path& path, std::uint64_t limit) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::optional<std::uint64_t>();
    if (!S_ISREG(info.st_mode)) return fail(not_regular_file_text());
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > limit) return fail(file_too_large_text(size, limit));
    return std::optional<std::uint64_t>(size);
}

RegularFile::~RegularFile() {
    // A moved-from object holds -1, so the descriptor is closed once, by its last owner.
    if (fd_ >= 0) ::close(fd_);
}

Result<RegularFile> open_regular_file(const std::filesystem::path& path, std::uint64_t limit) {
    // Look before opening: opening a FIFO for reading waits for a writer, and a device may never end.
    // Nothing to look at there: the open below names the error.
    if (Result<std::optional<std::uint64_t>> looked = regular_file_size(path, limit); !looked) {
        return fail(looked.error());
    }
    // Non-blocking, in case the entry was swapped for a FIFO since the look; checked again below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return system_failure(errno);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return system_failure(error);
    }
    // From here the object owns the descriptor, so the refusals below close it on return.
    RegularFile file(fd, static_cast<std::uint64_t>(opened.st_size));
    if (!S_ISREG(opened.st_mode)) return fail(not_regular_file_text());
    if (file.size() > limit) return fail(file_too_large_text(file.size(), limit));
    // The flag was only needed for opening; reads should wait for data as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

Result<std::size_t> read_some(const RegularFile& file, char* buffer, std::size_t wanted) {
    for (;;) {
        const ssize_t got = ::read(file.fd(), buffer, wanted);
        if (got >= 0) return static_cast<std::size_t>(got);
        // A signal that interrupts the read before data arrives is no failure; the same request is
        // repeated.
        if (errno != EINTR) return system_failure(errno);
    }
}

Result<std::string> read_whole_file(const std::filesystem::path& path, std::uint64_t limit) {
    Result<RegularFile> file = open_regular_file(path, limit);
    if (!file) return fail(file.error());
    std::string bytes;
    if (Result<void> read = read_rest(*file, limit, bytes); !read) return fail(read.error());
    return bytes;
}
