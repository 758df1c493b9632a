// Reading a whole file into memory, for the importers. Only a regular file is read: a folder, a
// device or a FIFO is refused at once (reading one would hang or never end), and every kind of
// input has a size limit of its own. The failure text is the system's own message for an error
// (e.g. "No such file or directory") or one of the Turkish refusals below.
#pragma once
#include "basics/result.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The largest file each kind of input may be, in bytes.
namespace read_limit {
inline constexpr std::uint64_t model = std::uint64_t{2} << 30;        // STEP, IGES, STL
inline constexpr std::uint64_t project = std::uint64_t{256} << 20;    // vxproj, dorvak
inline constexpr std::uint64_t settings = std::uint64_t{4} << 20;     // settings.json
inline constexpr std::uint64_t machines = std::uint64_t{64} << 20;    // machines.json, machine files
inline constexpr std::uint64_t cam_file = std::uint64_t{64} << 20;    // CAM machine files, tool libraries
inline constexpr std::uint64_t report = std::uint64_t{64} << 20;      // machine measurement reports
inline constexpr std::uint64_t report_mask = std::uint64_t{16} << 20; // Heidenhain report masks
inline constexpr std::uint64_t dxf = std::uint64_t{512} << 20;
inline constexpr std::uint64_t ply = std::uint64_t{1} << 30;
}  // namespace read_limit

// "Normal bir dosya değil (klasör, aygıt ya da FIFO)." for anything but a regular file.
[[nodiscard]] std::string not_regular_file_text();
// "Dosya çok büyük: {} MB; bu tür dosya için sınır {} MB." (sizes in whole MiB, rounded up).
[[nodiscard]] std::string file_too_large_text(std::uint64_t size, std::uint64_t limit);

// The size of the regular file at `path` (symbolic links followed) when it is at most `limit` bytes;
// nullopt when there is nothing to look at (missing or unreachable: opening it names the error).
// Anything but a regular file, or a larger one, is refused with the texts above. Opens nothing.
[[nodiscard]] Result<std::optional<std::uint64_t>> regular_file_size(const std::filesystem::path& path,
                                                                     std::uint64_t limit);

// An open regular file no larger than its limit; closes itself.
class RegularFile {
public:
    RegularFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    RegularFile(RegularFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    RegularFile& operator=(RegularFile&&) = delete;
    ~RegularFile();
    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] std::uint64_t size() const { return size_; }  // as the file claimed when opened

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Opens `path` for reading when it names a regular file (symbolic links followed) of at most
// `limit` bytes. Never blocks on a FIFO or device.
[[nodiscard]] Result<RegularFile> open_regular_file(const std::filesystem::path& path, std::uint64_t limit);
// One read request into `buffer`: the number of bytes read (0 at the end), or the system's error.
[[nodiscard]] Result<std::size_t> read_some(const RegularFile& file, char* buffer, std::size_t wanted);

// Reads the rest of the open file into `bytes` (any resizable buffer of char), which ends up
// holding exactly what was read; a file that grows beyond `limit` meanwhile is refused.
template <typename Buffer>
[[nodiscard]] Result<void> read_rest(const RegularFile& file, std::uint64_t limit, Buffer& bytes) {
    // One byte more than the file claims, so the first pass already meets its end.
    std::size_t capacity = static_cast<std::size_t>(std::min(file.size(), limit)) + 1;
    bytes.resize(capacity);
    std::size_t filled = 0;
    for (;;) {
        const Result<std::size_t> got = read_some(file, bytes.data() + filled, capacity - filled);
        if (!got) return fail(got.error());
        if (*got == 0) break;
        filled += *got;
        if (filled > limit) return fail(file_too_large_text(filled, limit));
        if (filled == capacity) {
            capacity = static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{capacity} * 2, limit + 1));
            bytes.resize(capacity);
        }
    }
    bytes.resize(filled);
    return {};
}

// The whole file, at most `limit` bytes.
[[nodiscard]] Result<std::string> read_whole_file(const std::filesystem::path& path, std::uint64_t limit);
