/*
 * Records the process start once, and reports fatal failures to stderr before passing them to the
 * earlier handlers. Installation saves those handlers, each signal action at its signal's index.
 * An uncaught exception normally leaves two reports, because the abort that ends termination
 * raises SIGABRT, which is hooked too.
 */
#include "app/crash_hooks.h"

#include <array>
#include <csignal>
#include <cstring>
#include <exception>
#include <mutex>
#include <unistd.h>

namespace {

std::once_flag start_once;
std::chrono::steady_clock::time_point start_instant;

std::terminate_handler previous_terminate = nullptr;
constexpr std::array<int, 5> fatal_signals = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
std::array<struct sigaction, fatal_signals.size()> previous_actions{};

// Only async-signal-safe calls from here on: write(2), sigaction, raise.
void write_stderr(const char* text) {
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void on_fatal_signal(int signal_number) {
    write_stderr("Velmor Andix: fatal signal ");
    // Built by hand because printf is not async-signal-safe; always two digits, so 8 prints as 08.
    char digits[4] = {static_cast<char>('0' + (signal_number / 10) % 10), static_cast<char>('0' + signal_number % 10), '\n', 0};
    write_stderr(digits);
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        if (fatal_signals[i] == signal_number) {
            sigaction(signal_number, &previous_actions[i], nullptr);
            break;
        }
    }
    // The signal is blocked while its handler runs, so this one stays pending and reaches the
    // restored action once the handler returns.
    raise(signal_number);
}

void on_terminate() {
    write_stderr("Velmor Andix: internal failure");
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            write_stderr(": ");
            write_stderr(e.what());
        } catch (...) {
        }
    }
    write_stderr("\n");
    if (previous_terminate) previous_terminate();
    // Reached when no earlier handler was set or it returned.
    std::abort();
}

} // namespace

void record_process_start() {
    std::call_once(start_once, [] { start_instant = std::chrono::steady_clock::now(); });
}

std::chrono::steady_clock::time_point process_start() { return start_instant; }

void install_crash_hooks() {
    previous_terminate = std::set_terminate(on_terminate);
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = on_fatal_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(fatal_signals[i], &action, &previous_actions[i]);
    }
}
