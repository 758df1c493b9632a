// Process-wide failure hooks: an uncaught exception (std::terminate) and fatal signals write a
// short report to stderr and then hand the failure on to the handler that was in force before.
// The report writer itself is replaceable so the crash log can take over the same hook.
#pragma once
#include <chrono>

// The process start instant; only the first call records it.
void record_process_start();
[[nodiscard]] std::chrono::steady_clock::time_point process_start();

// Installs the terminate handler and the handlers of SIGSEGV, SIGABRT, SIGFPE, SIGILL and SIGBUS,
// each chaining to the previous one. Safe to call once per process.
void install_crash_hooks();
