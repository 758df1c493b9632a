/*
 * Picks the folder the program keeps its data in, and writes files there so that a reader meets
 * either the old content or the new. The folder is chosen once and then handed out from a static.
 * An atomic save follows links to the real file, fills and syncs a temporary file beside it, and
 * renames that over the target. Throwaway files take a shorter path without sync or rename,
 * sharing the same write loop. Errors come back as values, with errno read directly after the
 * failing call.
 */
#include "app/data_dir.h"

#include "basics/os_error_text.h"
#include "platform/os/process.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Looks at the entry itself without following it, so a link that points nowhere still counts as
// existing. An entry that cannot be examined counts as missing.
bool entry_exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Shared by the whole process, so two saves of the same target, even from different threads, get
// different temporary names.
std::atomic<std::uint64_t> temp_counter{0};

std::error_code last_os_error() { return {errno, std::system_category()}; }

std::error_code write_all(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return last_os_error();
        }
        // Without this, a write that makes no progress would keep the loop running forever.
        if (n == 0) return std::make_error_code(std::errc::io_error);
        written += static_cast<std::size_t>(n);
    }
    return {};
}

std::error_code write_all_and_sync(int fd, std::string_view bytes) {
    if (std::error_code failure = write_all(fd, bytes)) return failure;
    if (::fsync(fd) != 0) return last_os_error();
    return {};
}

// Makes the rename itself durable: the folder entry reaches the device too. Best effort: the file
// is in place already, and some file systems refuse to sync a folder.
void sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

fs::path choose_data_dir(const fs::path& exe_dir, const std::optional<fs::path>& config_base) {
    // One marker is enough, and markers are tested before the per-user folder: a settings.json
    // beside the executable wins even if a configuration folder already exists.
    for (const char* marker : {"portable.txt", "settings.json", "machines.json"}) {
        if (entry_exists(exe_dir / marker)) return exe_dir;
    }
    if (!config_base) return exe_dir;
    const fs::path current = *config_base / "VelmorAndix";
    const fs::path legacy = *config_base / "DORVAK";
    // With both folders present the current name wins; the older one is used only when it stands
    // alone. With neither, the current name is returned for creation.
    if (entry_exists(current)) return current;
    if (entry_exists(legacy)) return legacy;
    return current;
}

fs::path resolve_data_dir() {
    static std::once_flag once;
    static fs::path chosen;
    std::call_once(once, [] {
        chosen = choose_data_dir(os::executable_path().parent_path(), os::user_config_base());
        std::error_code ignored;
        // A failure to create the folder is not reported here; it surfaces when a file in it is
        // opened.
        if (!chosen.empty()) fs::create_directories(chosen, ignored);
    });
    return chosen;
}

std::string atomic_temp_name(const fs::path& target, std::uint32_t pid, std::uint64_t counter) {
    std::string name = target.filename().string();
    if (name.empty() || !os::is_valid_utf8(name)) name = "dosya";
    // For target a.json, pid 41 and counter 7 this gives ".a.json.tmp-41-7". The pid separates
    // processes, the counter separates saves within one.
    return "." + name + ".tmp-" + std::to_string(pid) + "-" + std::to_string(counter);
}

Result<fs::path> save_target_of(const fs::path& target) {
    // As many links as the system itself follows in one path (Linux: 40).
    constexpr int most_links = 40;
    fs::path at = target;
    // Runs 41 times: a chain of 40 links is followed in the first 40 rounds, and the last round
    // finds its end. A longer chain or a loop falls through to the failure.
    for (int link = 0; link <= most_links; ++link) {
        std::error_code ec;
        // An entry that is missing or cannot be examined ends the walk as well, so a target that
        // does not exist yet is a valid result.
        if (fs::symlink_status(at, ec).type() != fs::file_type::symlink || ec) return at;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) return at;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return fail("yolda çok fazla sembolik bağlantı var");
}

std::error_code write_file_atomic(const fs::path& target, std::string_view bytes) {
    return write_file_atomic(target, bytes, AtomicWriteHooks{
        [](const fs::path& from, const fs::path& to) {
            std::error_code ec;
            fs::rename(from, to, ec);
            return ec;
        },
        [](std::uint32_t ms) { os::sleep_ms(ms); }});
}

std::error_code write_file_atomic(const fs::path& requested, std::string_view bytes, const AtomicWriteHooks& hooks) {
    // Saving through a symbolic link writes the file it points to and keeps the link: the rename
    // happens beside the link's final target, never over the link itself.
    const Result<fs::path> resolved = save_target_of(requested);
    if (!resolved) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    const fs::path& target = *resolved;
    const std::uint64_t counter = temp_counter.fetch_add(1);
    // The temporary file sits in the target's own folder because rename(2) cannot move a file
    // across file systems.
    const fs::path temp = target.parent_path() / atomic_temp_name(target, os::process_id(), counter);

    // O_EXCL refuses an existing name, so neither a leftover file nor a link at that place is
    // written to.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return last_os_error();
    // The new file takes the place of the old one with the old one's permissions.
    std::error_code failure;
    struct stat existing {};
    // fchmod is not subject to the umask, unlike the mode given to open. It runs before any
    // content is written; a target that is missing or not a regular file leaves the mode from
    // open.
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && ::fchmod(fd, existing.st_mode & 07777) != 0) {
        failure = last_os_error();
    }
    // The content must be on the device before the rename, or a power loss could leave the new
    // name pointing at incomplete data.
    if (!failure) failure = write_all_and_sync(fd, bytes);
    // close can report a late write error, so it counts as a failure, but an earlier error is kept
    // as the cause.
    if (::close(fd) != 0 && !failure) failure = last_os_error();
    if (failure) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return failure;
    }

    constexpr int attempts = 8;
    std::uint32_t wait_ms = 10;
    // Eight attempts with seven waits between them: 10, 20, 40, 80, 160, 200 and 200 ms, 710 ms in
    // total. Whatever the rename's error is, it is retried, and the last one is returned.
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        failure = hooks.rename(temp, target);
        if (!failure) {
            sync_folder(target.parent_path());
            return {};
        }
        if (attempt == attempts) break;
        hooks.sleep_ms(wait_ms);
        wait_ms = std::min<std::uint32_t>(wait_ms * 2, 200);
    }
    std::error_code ignored;
    fs::remove(temp, ignored);
    return failure;
}

std::error_code write_new_file(const fs::path& target, std::string_view bytes) {
    return write_new_file(target, std::span<const std::string_view>(&bytes, 1));
}

std::error_code write_new_file(const fs::path& target, std::span<const std::string_view> pieces) {
    // Whatever is there goes first; the file is then made anew, so a link planted at the name is
    // never written through.
    if (::unlink(target.c_str()) != 0 && errno != ENOENT) return last_os_error();
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return last_os_error();
    std::error_code failure;
    for (const std::string_view piece : pieces) {
        failure = write_all(fd, piece);
        if (failure) break;
    }
    if (::close(fd) != 0 && !failure) failure = last_os_error();
    // Removes the partial file, so a file left at this name was written completely.
    if (failure) (void)::unlink(target.c_str());
    return failure;
}

Result<fs::path> keep_file_aside(const fs::path& file, std::uint32_t today) {
    const std::string stem = file.stem().string();
    const std::string extension = file.extension().string();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        // A file a.json with today = 19700101 becomes "a.bozuk-19700101.json", then
        // "a.bozuk-19700101-2.json", up to "-999".
        const std::string suffix = attempt == 1 ? ".bozuk-" + std::to_string(today)
                                                : ".bozuk-" + std::to_string(today) + "-" + std::to_string(attempt);
        const fs::path target = file.parent_path() / (stem + suffix + extension);
        std::error_code ec;
        // Checked because rename would replace an existing file silently. The link itself is
        // examined, so a dangling link also counts as taken.
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        fs::rename(file, target, ec);
        if (ec) return fail(os_error_text(ec));
        return target;
    }
    return fail("boş bir ad bulunamadı");
}

std::uint32_t yyyymmdd_from_days(std::int64_t days) {
    if (days < 0) days = 0;
    // Days to civil date over 400-year eras, years counted from 1 March.
    const std::int64_t z = days + 719468;
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return static_cast<std::uint32_t>(year * 10000 + month * 100 + day);
}

std::uint32_t today_yyyymmdd() {
    return yyyymmdd_from_days(static_cast<std::int64_t>(os::utc_now_ms() / 86'400'000ull));
}
