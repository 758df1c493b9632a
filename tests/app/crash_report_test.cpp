#include "app/crash_report.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TEST(CrashReport, HeadLinesAreStampedFromOneClockReading) {
    // 2026-11-27 14:05:09 UTC and 2027-01-05 09:03:07 UTC (from Python's datetime).
    EXPECT_EQ(crash_report_head(1795788309, 73, "kırık", "src/app/x.cpp", 120),
              "===== Velmor Andix çökme 2026.11.27 14:05:09 (UTC) — sürüm 0.1.0, 2026-11-27, d44ff3b — 73 sn açıktı =====\n"
              "Mesaj: kırık\n"
              "Yer: src/app/x.cpp:120\n");
    const std::string early = crash_report_head(1799139787, 0, "(bilinmeyen)", "f", 1);
    EXPECT_EQ(early.substr(0, early.find(" (UTC)")), "===== Velmor Andix çökme 2027.01.05 09:03:07");
    EXPECT_NE(early.find(" — 0 sn açıktı ====="), std::string::npos);
    const std::string before_epoch = crash_report_head(-10, 0, "m", "f", 1);
    EXPECT_NE(before_epoch.find("1970.01.01 00:00:00"), std::string::npos);
}

TEST(CrashReport, BoxTextNamesTheLogAndTheMessage) {
    EXPECT_EQ(crash_box_text("/d/crash.log", "boom"),
              "Hata kaydı yazıldı:\n/d/crash.log\n\nMesaj: boom\n\nLütfen bu dosyayı destek için gönderin.");
}

namespace {

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void crash_with_exception(const fs::path& appdata) {
    ::setenv("APPDATA", appdata.c_str(), 1);
    ::setenv("VX_SCREENSHOT", "", 1);  // automation: no message box
    record_process_start();
    install_crash_hooks();
    // Escaping a noexcept function ends in std::terminate, as an uncaught exception of a thread does.
    [] () noexcept { throw InternalError("iç hata: sayaç taştı"); }();
}

void crash_with_signal(const fs::path& appdata) {
    ::setenv("APPDATA", appdata.c_str(), 1);
    ::setenv("VX_SCREENSHOT_BURST", "/tmp", 1);
    install_crash_hooks();
    std::raise(SIGSEGV);
}

// Endless recursion that the compiler can neither drop nor turn into a loop.
[[gnu::noinline]] int recurse(volatile int depth) {
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    return recurse(depth + 1) + frame[0];
}

void crash_with_stack_overflow(const fs::path& appdata) {
    ::setenv("APPDATA", appdata.c_str(), 1);
    ::setenv("VX_SCREENSHOT", "", 1);
    install_crash_hooks();
    (void)recurse(0);
}

} // namespace

TEST(CrashReportDeathTest, EachCrashAppendsAWellFormedReport) {
    GTEST_FLAG_SET(death_test_style, "fast");  // forked children: the first report must survive into the second
    // Fast death tests fork at each EXPECT_DEATH, so the children see this name too.
    const fs::path appdata = fs::temp_directory_path() / ("vx_crash_report_test_" + std::to_string(::getpid()));
    fs::remove_all(appdata);
    const fs::path log = appdata / "VelmorAndix" / "crash.log";
    // The executable's folder must not be the data folder for this test.
    ASSERT_FALSE(fs::exists(fs::path(VX_SOURCE_DIR) / "build" / "portable.txt"));

    EXPECT_DEATH(crash_with_exception(appdata), "");
    const std::string first = read_file(log);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.rfind("===== Velmor Andix çökme ", 0), 0u);
    EXPECT_NE(first.find("\nMesaj: iç hata: sayaç taştı\nYer: "), std::string::npos);
    EXPECT_NE(first.find("crash_report_test.cpp:"), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 2), "\n\n");

    EXPECT_DEATH(crash_with_signal(appdata), "");
    const std::string both = read_file(log);
    EXPECT_EQ(both.substr(0, first.size()), first);
    EXPECT_NE(both.find("Mesaj: SIGSEGV\n", first.size()), std::string::npos);
    EXPECT_EQ(both.substr(both.size() - 2), "\n\n");

    // A stack overflow still writes its report: the handler has a stack of its own.
    EXPECT_DEATH(crash_with_stack_overflow(appdata), "");
    const std::string all = read_file(log);
    EXPECT_NE(all.find("Mesaj: SIGSEGV\n", both.size()), std::string::npos);
    fs::remove_all(appdata);
}
