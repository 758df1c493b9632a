/*
 * Formats a failure report into fixed buffers, appends it to a log file and then lets the failure
 * take its earlier course. Installation fills the file-level paths before it registers the hooks.
 * The terminate hook and the signal hook both go through append_report and, when that succeeded,
 * show_box_in_child. The terminate hook also sets a flag that keeps the abort it ends in from
 * being reported a second time. The composing functions serve the string-returning functions too,
 * so the same text can be produced without a crash.
 */
#include "app/crash_report.h"

#include "app/data_dir.h"
#include "platform/os/process.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

extern char** environ;

namespace {

// --- Fixed-size text building, usable inside a signal handler (no allocation).
struct FixedText {
    std::array<char, 8192> bytes{};
    std::size_t size = 0;
    void add(std::string_view s) {
        // One byte stays reserved for the terminator c_str() writes, so at most 8191 bytes are
        // kept. Text beyond that is cut off silently, and further calls then add nothing.
        const std::size_t n = std::min(s.size(), bytes.size() - 1 - size);
        std::memcpy(bytes.data() + size, s.data(), n);
        size += n;
    }
    // Digits are collected from the lowest upwards, padded with zeros and emitted in reverse: 7
    // with min_digits 2 is stored as '7', '0' and comes out as "07". The do loop makes 0 yield one
    // digit. A 64-bit value has at most 20 digits, so 24 places suffice.
    void add_number(std::uint64_t v, int min_digits = 1) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        while (n < min_digits) digits[n++] = '0';
        while (n > 0) add(std::string_view(&digits[--n], 1));
    }
    [[nodiscard]] std::string_view view() const { return {bytes.data(), size}; }
    const char* c_str() {
        bytes[size] = '\0';
        return bytes.data();
    }
};

void compose_head(FixedText& out, std::int64_t utc_seconds, std::uint64_t uptime, std::string_view message,
                  std::string_view file, std::uint32_t line) {
    if (utc_seconds < 0) utc_seconds = 0;
    // One reading of the clock for both the date and the time of day.
    const std::uint32_t date = yyyymmdd_from_days(utc_seconds / 86400);
    // Seconds since midnight, split below by division: 3725 gives 3725 / 3600 = 1, 3725 / 60 % 60
    // = 2 and 3725 % 60 = 5, printed as 01:02:05.
    const auto of_day = static_cast<std::uint64_t>(utc_seconds % 86400);
    out.add("===== Velmor Andix çökme ");
    out.add_number(date / 10000);
    out.add(".");
    out.add_number(date / 100 % 100, 2);
    out.add(".");
    out.add_number(date % 100, 2);
    out.add(" ");
    out.add_number(of_day / 3600, 2);
    out.add(":");
    out.add_number(of_day / 60 % 60, 2);
    out.add(":");
    out.add_number(of_day % 60, 2);
    out.add(" (UTC) — sürüm ");
    out.add(crash_version_text);
    out.add(" — ");
    out.add_number(uptime);
    out.add(" sn açıktı =====\nMesaj: ");
    out.add(message);
    out.add("\nYer: ");
    out.add(file);
    out.add(":");
    out.add_number(line);
    out.add("\n");
}

void compose_box_text(FixedText& out, std::string_view path, std::string_view message) {
    out.add("Hata kaydı yazıldı:\n");
    out.add(path);
    out.add("\n\nMesaj: ");
    out.add(message);
    out.add("\n\nLütfen bu dosyayı destek için gönderin.");
}

// --- Prepared at installation
std::once_flag start_once;
timespec start_instant{};
bool start_recorded = false;
// An empty string in either path means it is not available: without log_path no report is written,
// without exe_path no box is shown.
std::array<char, 4096> log_path{};
std::array<char, 4096> exe_path{};
bool box_allowed = true;
std::terminate_handler previous_terminate = nullptr;
constexpr std::array<int, 5> fatal_signals = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
// Index i belongs to fatal_signals[i]; installation and the signal handler both rely on the two
// arrays keeping the same order.
std::array<struct sigaction, fatal_signals.size()> previous_actions{};
// Set once by the terminate hook and read by the signal handler, hence the type that may be
// accessed from a handler.
volatile sig_atomic_t terminating = 0;

std::uint64_t uptime_seconds() {
    if (!start_recorded) return 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Borrows a second when the nanosecond part runs backwards: from 10.9 s to 12.1 s is 12 - 10 -
    // 1 = 1 full second, not 2.
    const std::int64_t s = now.tv_sec - start_instant.tv_sec - (now.tv_nsec < start_instant.tv_nsec ? 1 : 0);
    return s < 0 ? 0 : static_cast<std::uint64_t>(s);
}

// write(2) may accept fewer bytes than asked, so the rest is offered again until nothing is left.
// An interrupted call is repeated; another error or a count of 0 gives up.
bool write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Appends one report; true when every byte reached the file.
bool append_report(std::string_view message, std::string_view file, std::uint32_t line) {
    if (log_path[0] == '\0') return false;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    static FixedText head;  // static: a signal handler's stack may be small
    // The buffer outlives the call, so its length must be reset or a second report would follow
    // the text of the first.
    head.size = 0;
    compose_head(head, now.tv_sec, uptime_seconds(), message, file, line);
    const int fd = ::open(log_path.data(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // A failed header does not stop the stack trace from being attempted; ok merely remembers the
    // failure for the caller, who then shows no box.
    bool ok = write_all(fd, head.view());
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);  // writes directly, no allocation
    ok = ok && write_all(fd, "\n\n");
    ok = (::close(fd) == 0) && ok;
    return ok;
}

// Shows the box from a fresh copy of the program, so the failing process never runs GUI code.
void show_box_in_child(std::string_view message) {
    if (!box_allowed || exe_path[0] == '\0') return;
    static FixedText text;
    text.size = 0;
    compose_box_text(text, log_path.data(), message);
    // Both processes return from fork(). The parent leaves at the next line without waiting for
    // the child, while the child sets the box variable in its own environment and replaces itself
    // with a new start of the program.
    const pid_t pid = fork();
    if (pid != 0) return;  // parent (or fork failure): carry on with the failure
    ::setenv(crash_box_env, "1", 1);
    // The box text travels as the first argument after the program name; c_str() terminates it in
    // place, without allocating.
    char* argv[] = {exe_path.data(), const_cast<char*>(text.c_str()), nullptr};
    execve(exe_path.data(), argv, environ);
    // Reached only if execve failed. _exit skips the exit handlers and stream flushing that belong
    // to the parent's copy of the state.
    _exit(127);
}

const char* signal_name(int s) {
    switch (s) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGBUS: return "SIGBUS";
    default: return "(bilinmeyen)";
    }
}

void on_fatal_signal(int signal_number) {
    // An abort raised by the terminate handler below was reported there already.
    if (!terminating) {
        const char* message = signal_name(signal_number);
        if (append_report(message, "(sinyal)", 0)) show_box_in_child(message);
    }
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        // Puts back the action that was in force before installation, so the raise below reaches
        // that one instead of this handler.
        if (fatal_signals[i] == signal_number) sigaction(signal_number, &previous_actions[i], nullptr);
    }
    // SA_NODEFER leaves the signal unblocked while the handler runs, so this is delivered at once.
    // With the default action restored, the process ends with the original signal as its cause.
    raise(signal_number);
}

void on_terminate() {
    // Must come before anything that can end in abort(): SIGABRT enters on_fatal_signal, which
    // then skips its report and goes straight to the previous action.
    terminating = 1;
    std::string message = "(bilinmeyen)";
    std::string file = "(bilinmeyen)";
    std::uint32_t line = 0;
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const InternalError& e) {
            message = e.what();
            file = e.where().file_name();
            line = e.where().line();
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {
        }
    }
    if (append_report(message, file, line)) show_box_in_child(message);
    if (previous_terminate) previous_terminate();
    // A terminate handler must not return; this covers a missing previous handler.
    std::abort();
}

void copy_into(std::array<char, 4096>& target, const std::string& text) {
    if (text.size() >= target.size()) return;  // too long to keep: no report rather than a wrong path
    // The extra byte copies the terminator, so the longest path that fits has 4095 bytes. A longer
    // one leaves the target as it was, which is empty on the first installation.
    std::memcpy(target.data(), text.c_str(), text.size() + 1);
}

} // namespace

std::string crash_report_head(std::int64_t utc_seconds, std::uint64_t uptime, std::string_view message,
                              std::string_view file, std::uint32_t line) {
    FixedText out;
    compose_head(out, utc_seconds, uptime, message, file, line);
    return std::string(out.view());
}

std::string crash_box_text(std::string_view log_path_text, std::string_view message) {
    FixedText out;
    compose_box_text(out, log_path_text, message);
    return std::string(out.view());
}

void record_process_start() {
    // The flag is set after the clock is read, and uptime_seconds() reports 0 as long as it is
    // unset.
    std::call_once(start_once, [] {
        clock_gettime(CLOCK_MONOTONIC, &start_instant);
        start_recorded = true;
    });
}

void install_crash_hooks() {
    // Paths are resolved here because doing so allocates and touches the file system, which a
    // signal handler must not do.
    copy_into(log_path, (resolve_data_dir() / "crash.log").string());
    copy_into(exe_path, os::executable_path().string());
    box_allowed = std::getenv("VX_SCREENSHOT") == nullptr && std::getenv("VX_SCREENSHOT_BURST") == nullptr;
    // backtrace() loads libgcc on its first call, which allocates: do that now, not in a handler.
    void* warm_up[1];
    (void)backtrace(warm_up, 1);

    previous_terminate = std::set_terminate(on_terminate);
    // A stack overflow leaves no stack for the handler: it runs on a stack of its own (this thread's;
    // the frame loop runs here).
    static std::array<char, 256 * 1024> signal_stack;
    stack_t alternate {};
    alternate.ss_sp = signal_stack.data();
    alternate.ss_size = signal_stack.size();
    sigaltstack(&alternate, nullptr);
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = on_fatal_signal;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND returns the signal to its default action on entry, so the same fault inside
        // the handler ends the process instead of recursing. SA_ONSTACK selects the stack
        // registered above.
        action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
        sigaction(fatal_signals[i], &action, &previous_actions[i]);
    }
}
