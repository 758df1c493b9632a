/*
 * Wraps the process environment, clocks and allocator settings, turning lookup failures into empty
 * results. user_config_base() reads through env_var(), which checks with is_valid_utf8(), so a
 * variable with malformed text counts as unset and the next candidate is tried.
 */
#include "platform/os/process.h"

#include <cstdlib>
#include <malloc.h>
#include <thread>
#include <unistd.h>

namespace os {

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t cp = 0;
        // C0 and C1 are left out because they could only begin overlong forms of ASCII.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut off by the end of the text is invalid.
            if (i + k >= n) return false;
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms: E0 80 80 decodes to 0, which is below 0x800.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000)) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        // F4 90 80 80 reaches this test with 0x110000.
        if (cp > 0x10FFFF) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::optional<std::string> env_var(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    // Copied at once, as a later change to the environment may invalidate the pointer.
    std::string text(value);
    if (!is_valid_utf8(text)) return std::nullopt;
    return text;
}

std::filesystem::path executable_path() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return path;
}

std::uint32_t process_id() { return static_cast<std::uint32_t>(::getpid()); }

std::uint64_t utc_now_ms() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    // A clock set before 1970 gives a negative count, which would become a huge number when cast.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

// Use this for durations, since changes to the system time do not move it.
std::chrono::steady_clock::time_point monotonic_now() { return std::chrono::steady_clock::now(); }

void sleep_ms(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace os

namespace os {

std::optional<std::filesystem::path> user_config_base() {
    // The first variable that is set and not empty wins; only HOME gets ".config" added.
    if (auto appdata = env_var("APPDATA"); appdata && !appdata->empty()) return std::filesystem::path(*appdata);
    if (auto xdg = env_var("XDG_CONFIG_HOME"); xdg && !xdg->empty()) return std::filesystem::path(*xdg);
    if (auto home = env_var("HOME"); home && !home->empty()) return std::filesystem::path(*home) / ".config";
    return std::nullopt;
}

void keep_freed_blocks_for_reuse() {
#if defined(__GLIBC__)
    // glibc maps a block of 128 KiB or more fresh from the system and gives it back when freed,
    // raising that limit only after such a block was freed; these are its own ceilings, set at once.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Setting these also turns off glibc's own adjustment, so the limits stay at 32 MiB for
    // separately mapped blocks and 64 MiB of free memory at the heap's top.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

} // namespace os
