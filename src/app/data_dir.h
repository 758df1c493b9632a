// The data folder, atomic file writing and today's date: the services every file of the program
// leans on.
#pragma once
#include "basics/result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

// --- Data folder
// Decided once per run and created when missing: the executable's folder when portable.txt,
// settings.json or machines.json lies beside it; else VelmorAndix (or the older DORVAK when only
// that exists) under the per-user configuration folder; else the executable's folder.
[[nodiscard]] std::filesystem::path resolve_data_dir();
// The decision itself, without the once-cell and without creating the folder.
[[nodiscard]] std::filesystem::path choose_data_dir(const std::filesystem::path& exe_dir,
                                                    const std::optional<std::filesystem::path>& config_base);

// --- Atomic writing
// Writes `bytes` to a temporary file beside the target, flushes it to the device and renames it
// over the target (retried up to 8 times on a busy target). Returns the error of the step that
// failed, or an empty error code on success; on failure the target is untouched and the
// temporary file is gone. The target's folder is not created. A target that is a symbolic link
// (or a chain of them) stays a link: the file at its end is the one written, atomically beside it.
[[nodiscard]] std::error_code write_file_atomic(const std::filesystem::path& target, std::string_view bytes);

// The file a save at `target` writes: the end of its chain of symbolic links (a relative link read
// from the link's own folder; the end may not exist yet), or `target` itself when it is no link.
// Refused for a chain longer than the system follows (a loop of links).
[[nodiscard]] Result<std::filesystem::path> save_target_of(const std::filesystem::path& target);

// The rename and wait steps, replaceable so tests can make the rename fail.
struct AtomicWriteHooks {
    std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
    std::function<void(std::uint32_t ms)> sleep_ms;
};
[[nodiscard]] std::error_code write_file_atomic(const std::filesystem::path& target, std::string_view bytes,
                                                const AtomicWriteHooks& hooks);
// The temporary name used for `file_name` by this process at counter value `counter`.
[[nodiscard]] std::string atomic_temp_name(const std::filesystem::path& target, std::uint32_t pid, std::uint64_t counter);

// Writes `bytes` to a new file `target` (whatever was at that name removed first), readable by this
// user only, with no flush to the device and no rename: for throwaway files that are read only after
// their writer has ended well. On failure the file is gone.
[[nodiscard]] std::error_code write_new_file(const std::filesystem::path& target, std::string_view bytes);
// The same with the file's bytes given as pieces written one after another, so that large arrays
// need not be joined into one buffer first.
[[nodiscard]] std::error_code write_new_file(const std::filesystem::path& target,
                                             std::span<const std::string_view> pieces);

// Renames a file that cannot be read to "{stem}.bozuk-{today}{extension}" beside it ("-2", "-3" …
// when that name is taken), so that nothing written later replaces it; returns the new path.
[[nodiscard]] Result<std::filesystem::path> keep_file_aside(const std::filesystem::path& file, std::uint32_t today);

// --- Dates
// Today's UTC date as year × 10000 + month × 100 + day.
[[nodiscard]] std::uint32_t today_yyyymmdd();
// The same for a count of days since 1970-01-01 (negative counts as day 0).
[[nodiscard]] std::uint32_t yyyymmdd_from_days(std::int64_t days_since_epoch);
