#include "platform/os/process.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <memory>

TEST(Utf8Validation, AcceptsWellFormedAndRejectsMalformedSequences) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xC4\x9F\xC4\xB1\xC5\x9F", true},       // ğış
        {"\xF0\x9F\x93\x82", true},               // 📂
        {"\xC0\xAF", false},                      // overlong '/'
        {"\xE0\x80\xAF", false},                  // overlong
        {"\xED\xA0\x80", false},                  // surrogate
        {"\xF4\x90\x80\x80", false},              // above U+10FFFF
        {"\xC4", false},                          // truncated
        {"abc\xFF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(os::is_valid_utf8(c.bytes), c.valid);
    }
}

TEST(EnvVar, UnsetAndInvalidUtf8AreAbsent) {
    ::unsetenv("VX_TEST_ENV_VAR");
    EXPECT_FALSE(os::env_var("VX_TEST_ENV_VAR").has_value());
    ::setenv("VX_TEST_ENV_VAR", "\xC3\x28", 1);
    EXPECT_FALSE(os::env_var("VX_TEST_ENV_VAR").has_value());
    ::setenv("VX_TEST_ENV_VAR", "Ölçüm", 1);
    EXPECT_EQ(os::env_var("VX_TEST_ENV_VAR"), std::optional<std::string>("Ölçüm"));
    ::unsetenv("VX_TEST_ENV_VAR");
}

// glibc's own allocator; AddressSanitizer brings one of its own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// A block of a few megabytes made, filled and freed again and again (a program generated anew)
// takes pages the process already has, not fresh ones from the system each time.
TEST(FreedBlocks, ABlockMadeAgainReusesMappedPages) {
    os::keep_freed_blocks_for_reuse();
    constexpr std::size_t size = 16u << 20;
    const auto minor_faults = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt;
    };
    const auto fill_and_free = [] {
        const std::unique_ptr<char[]> block(new char[size]);
        std::memset(block.get(), 1, size);
        asm volatile("" : : "r"(block.get()) : "memory");  // the writes are kept
    };
    fill_and_free();
    const long before = minor_faults();
    fill_and_free();
    fill_and_free();
    const long pages = static_cast<long>(2 * size / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    EXPECT_LT(minor_faults() - before, pages / 20);
}
#endif
