/*
 * Checks that read_model_file returns a file's exact bytes or a Turkish reason for failing. The
 * contents are written by the tests, apart from one file under /proc whose stated size cannot be
 * relied on. Two of the tests work in a directory named after the process and remove it at the
 * end.
 */
#include "loader/model_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path temp_dir() {
    const fs::path dir = fs::temp_directory_path() / ("vx_model_file_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

std::string random_bytes(std::size_t count) {
    // Seeding with the size makes a failing size reproducible. The bytes include zeros and line
    // ends once the size is large enough, so text handling would show.
    std::mt19937 rng(count);
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(rng());
    }
    return bytes;
}

}  // namespace

TEST(ReadModelFile, ReturnsEveryByteWhateverTheSize) {
    const fs::path dir = temp_dir();
    // Empty, small, and past the 2 MiB at which the buffer moves to huge pages.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{70'000}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        const std::string bytes = random_bytes(size);
        const fs::path path = dir / "model.stl";
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        const Result<FileBytes> read = read_model_file(path);
        ASSERT_TRUE(read);
        // Building the string from pointer and length keeps zero bytes in the comparison.
        EXPECT_EQ(std::string(read->data(), read->size()), bytes);
    }
    fs::remove_all(dir);
}

TEST(ReadModelFile, ReadsOnPastTheSizeTheFileClaims) {
    // Files under /proc claim a size of 0 and still have content.
    const Result<FileBytes> read = read_model_file("/proc/self/status");
    ASSERT_TRUE(read);
    EXPECT_NE(std::string(read->data(), read->size()).find("Name:"), std::string::npos);
}

TEST(ReadModelFile, FailsWithTheSystemsText) {
    const fs::path dir = temp_dir();
    struct Case { fs::path path; const char* error; };
    // The directory exists but is no regular file, so it needs its own message.
    const Case cases[] = {{dir / "missing.stl", "böyle bir dosya ya da klasör yok"},
                          {dir, "Normal bir dosya değil (klasör, aygıt ya da FIFO)."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const Result<FileBytes> read = read_model_file(c.path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), c.error);
    }
    fs::remove_all(dir);
}
