// The crash report: an internal failure (an uncaught exception or a fatal signal) appends a report
// to crash.log in the data folder, hands the failure on to the handler that was in force before,
// and, when the report was written and no screenshot automation runs, shows an error box from a
// separate process. Everything the signal path needs is prepared when the hooks are installed,
// so the handler itself only formats into fixed buffers and calls write(2).
#pragma once
#include <chrono>
#include <cstdint>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

// The process start instant; only the first call records it.
void record_process_start();

// Installs the terminate handler and the handlers of SIGSEGV, SIGABRT, SIGFPE, SIGILL and SIGBUS,
// each chaining to the previous one. Resolves the data folder now.
void install_crash_hooks();

// An internal failure that knows where it was raised; the crash report prints its location.
class InternalError : public std::logic_error {
public:
    explicit InternalError(const std::string& message, std::source_location where = std::source_location::current())
        : std::logic_error(message), where_(where) {}
    [[nodiscard]] const std::source_location& where() const { return where_; }

private:
    std::source_location where_;
};

// --- Pieces of the report, exposed for tests
inline constexpr std::string_view crash_version_text = "0.1.0, 2026-11-27, d44ff3b";
// The report's first three lines (header, "Mesaj: ", "Yer: "), each ending in a line feed.
[[nodiscard]] std::string crash_report_head(std::int64_t utc_seconds, std::uint64_t uptime_seconds,
                                            std::string_view message, std::string_view file, std::uint32_t line);
// The text of the crash message box.
[[nodiscard]] std::string crash_box_text(std::string_view log_path, std::string_view message);
inline constexpr std::string_view crash_box_title = "Velmor Andix beklenmedik bir hatayla karşılaştı";
// The environment variable that turns a start of the program into the crash box alone.
inline constexpr const char* crash_box_env = "VX_CRASH_BOX";
