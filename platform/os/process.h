// Process services: environment variables, the executable's path, the process id, clocks, sleep and
// the allocator's limits.
// Linux only here; the environment is read as bytes and "valid Unicode" means valid UTF-8.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace os {

// --- Environment
// The variable's text, or nothing when it is unset or not valid UTF-8.
[[nodiscard]] std::optional<std::string> env_var(const char* name);
// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// --- Process
// Absolute path of the running executable; empty when the system cannot tell.
[[nodiscard]] std::filesystem::path executable_path();
[[nodiscard]] std::uint32_t process_id();

// --- Clocks
// Milliseconds since 1970-01-01 UTC; 0 for a clock set before 1970.
[[nodiscard]] std::uint64_t utc_now_ms();
[[nodiscard]] std::chrono::steady_clock::time_point monotonic_now();
void sleep_ms(std::uint32_t ms);

// --- Memory
// Blocks up to 32 MiB come from the process's own heap, and up to 64 MiB of freed heap stay with
// the process: a generated program, a report or a decoded mesh of a few megabytes made again and
// again reuses pages already mapped instead of faulting fresh ones in each time. Called once at
// start, before other threads run.
void keep_freed_blocks_for_reuse();

} // namespace os

namespace os {

// The folder under which per-user program data lives: APPDATA when set (as on Windows), else
// $XDG_CONFIG_HOME, else ~/.config; nothing when none of them is known.
[[nodiscard]] std::optional<std::filesystem::path> user_config_base();

} // namespace os
