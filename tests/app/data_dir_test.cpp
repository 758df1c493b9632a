/*
 * Checks where the program keeps its data, how files are replaced atomically, and the conversion
 * of day counts to dates. The file tests work on real files in a TempDir of their own and look at
 * the contents, the permissions and the leftover directory entries. write_file_atomic returns an
 * error code, so ASSERT_FALSE on it means that the write succeeded. Hooks stand in for the rename
 * and the wait where a busy target has to be simulated.
 */
#include "app/data_dir.h"

#include "platform/os/process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A fresh directory for one test, removed with the object. Process id and object address keep
// parallel runs apart, and the constructor first clears whatever an earlier run may have left
// under the same name.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("vx_data_dir_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Directory order is unspecified, so callers compare the number of entries or a list with a single
// name.
std::vector<fs::path> entries(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    return out;
}

} // namespace

TEST(DataDir, MarkersBesideTheExecutableWinThenNewThenLegacyFolder) {
    TempDir t;
    const fs::path exe = t.path / "bin";
    const fs::path base = t.path / "appdata";
    fs::create_directories(exe);
    fs::create_directories(base);
    // Without a base folder the executable's own folder is the answer.
    EXPECT_EQ(choose_data_dir(exe, std::nullopt), exe);
    EXPECT_EQ(choose_data_dir(exe, base), base / "VelmorAndix");
    // The older folder is chosen while it is the one that exists; once both are there, the new
    // name wins.
    fs::create_directories(base / "DORVAK");
    EXPECT_EQ(choose_data_dir(exe, base), base / "DORVAK");
    fs::create_directories(base / "VelmorAndix");
    EXPECT_EQ(choose_data_dir(exe, base), base / "VelmorAndix");
    for (const char* marker : {"portable.txt", "settings.json", "machines.json"}) {
        SCOPED_TRACE(marker);
        fs::create_directories(exe / marker);  // a folder of that name counts too
        EXPECT_EQ(choose_data_dir(exe, base), exe);
        // Removed again so that the next marker has to work by itself.
        fs::remove_all(exe / marker);
    }
}

TEST(AtomicWrite, ReplacesTheTargetWholeAndLeavesNoTemporaryFile) {
    TempDir t;
    const fs::path target = t.path / "settings.json";
    ASSERT_FALSE(write_file_atomic(target, "first"));
    ASSERT_FALSE(write_file_atomic(target, "second, longer"));
    EXPECT_EQ(read_file(target), "second, longer");
    ASSERT_FALSE(write_file_atomic(t.path / "empty.txt", ""));
    EXPECT_EQ(fs::file_size(t.path / "empty.txt"), 0u);
    // settings.json and empty.txt; a temporary file left behind would make it three.
    EXPECT_EQ(entries(t.path).size(), 2u);

    // The byte 0xFF cannot occur in UTF-8. The file is still written under its exact name, while
    // the temporary name falls back to a fixed stem.
    const fs::path odd = t.path / std::string("bad\xFFname.txt");
    ASSERT_FALSE(write_file_atomic(odd, "x"));
    EXPECT_EQ(read_file(odd), "x");
    EXPECT_EQ(atomic_temp_name(odd, 4242, 0), ".dosya.tmp-4242-0");
    EXPECT_EQ(atomic_temp_name(t.path / "settings.json", 4242, 0), ".settings.json.tmp-4242-0");
}

TEST(AtomicWrite, KeepsTheTargetsPermissions) {
    TempDir dir;
    // Modes 0600 and 0744. Both differ from the 0644 of a new file, so a replacement that ignored
    // the old mode would be noticed.
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::others_read | fs::perms::owner_exec}) {
        const fs::path target = dir.path / "kept.vxproj";
        std::ofstream(target) << "old";
        fs::permissions(target, mode);
        ASSERT_FALSE(write_file_atomic(target, "new"));
        EXPECT_EQ(read_file(target), "new");
        EXPECT_EQ(fs::status(target).permissions(), mode);
        fs::remove(target);
    }
    // A new file gets the usual rw-r--r--.
    ASSERT_FALSE(write_file_atomic(dir.path / "fresh.json", "{}"));
    // Group and other write bits are masked out, so the check also holds under a umask such as
    // 0002, where the file comes out as 0664.
    EXPECT_EQ(fs::status(dir.path / "fresh.json").permissions() & ~fs::perms::group_write & ~fs::perms::others_write,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST(AtomicWrite, MissingFolderFailsAtCreationWithNothingLeft) {
    TempDir t;
    const auto error = write_file_atomic(t.path / "missing" / "plan.vxproj", "data");
    EXPECT_TRUE(error == std::errc::no_such_file_or_directory) << error.message();
    // The missing folder must not be created on the way either.
    EXPECT_TRUE(entries(t.path).empty());
}

TEST(AtomicWrite, BusyTargetIsRetriedEightTimesWithBackoffAndKeepsTheOldContents) {
    TempDir t;
    const fs::path target = t.path / "busy.nc";
    ASSERT_FALSE(write_file_atomic(target, "old"));
    int attempts = 0;
    std::vector<std::uint32_t> waits;
    // The first hook takes the place of the rename, the second that of the sleep, so the test
    // records the waits without spending them.
    const AtomicWriteHooks failing{
        [&](const fs::path&, const fs::path&) {
            ++attempts;
            return std::make_error_code(std::errc::device_or_resource_busy);
        },
        [&](std::uint32_t ms) { waits.push_back(ms); }};
    EXPECT_TRUE(write_file_atomic(target, "new", failing) == std::errc::device_or_resource_busy);
    EXPECT_EQ(attempts, 8);
    // Eight attempts have seven waits between them. The wait doubles from 10 to 160, and the next
    // step, 320, is capped at 200.
    EXPECT_EQ(waits, (std::vector<std::uint32_t>{10, 20, 40, 80, 160, 200, 200}));
    EXPECT_EQ(read_file(target), "old");
    // After the last failure the temporary file is gone and the old target is the sole entry.
    EXPECT_EQ(entries(t.path), std::vector<fs::path>{"busy.nc"});

    int calls = 0;
    // Fails once with permission_denied, then does the real rename, which shows that this error is
    // retried as well.
    const AtomicWriteHooks second_try{
        [&](const fs::path& from, const fs::path& to) {
            if (++calls == 1) return std::make_error_code(std::errc::permission_denied);
            std::error_code ec;
            fs::rename(from, to, ec);
            return ec;
        },
        [](std::uint32_t) {}};
    EXPECT_FALSE(write_file_atomic(target, "new", second_try));
    EXPECT_EQ(read_file(target), "new");
}

TEST(Dates, CivilDateFromDayCount) {
    struct Case { std::int64_t days; std::uint32_t expected; };
    // Days before 1970 are held at the first day of the epoch. The other rows cover leap days, in
    // 2000 too, and the turn of a month and a year.
    const Case cases[] = {
        // Expected values from Python's datetime.date(1970, 1, 1) + timedelta(days).
        {-5, 19700101}, {0, 19700101}, {59, 19700301}, {19781, 20240228}, {19782, 20240229},
        {19783, 20240301}, {19722, 20231231}, {11016, 20000229}, {-1, 19700101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(yyyymmdd_from_days(c.days), c.expected);
    }
    // The current date has no fixed expected value, so a lower bound has to do.
    const std::uint32_t today = today_yyyymmdd();
    EXPECT_GE(today, 20240101u);
}

// Saving through a symbolic link writes the file at the link's end, atomically beside it, and
// leaves the link (and every link of a chain) a link; a link to nowhere yet makes its file; a loop
// of links is refused and changes nothing.
TEST(AtomicWrite, ThroughASymbolicLinkWritesItsTargetAndKeepsTheLink) {
    TempDir dir;
    const fs::path elsewhere = dir.path / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path file = elsewhere / "plan.vxproj";
    std::ofstream(file) << "old";
    ::chmod(file.c_str(), 0640);
    struct Case {
        const char* name;
        fs::path link;
        fs::path link_target;  // as written in the link
    };
    fs::create_directories(dir.path / "a");
    // The order matters: the third case points to abs.vxproj, the link made in the first.
    const Case cases[] = {
        {"absolute link", dir.path / "abs.vxproj", file},
        {"relative link", dir.path / "a" / "rel.vxproj", fs::path("..") / "elsewhere" / "plan.vxproj"},
        {"link to a link", dir.path / "chain.vxproj", dir.path / "abs.vxproj"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_symlink(c.link_target, c.link);
        // The text changes with the round, so a write that did nothing cannot pass on the contents
        // of the round before.
        const std::string bytes = "new " + std::to_string(++round);
        ASSERT_FALSE(write_file_atomic(c.link, bytes));
        EXPECT_TRUE(fs::is_symlink(c.link));
        // Compares the stored link text, so a relative link must stay relative.
        EXPECT_EQ(fs::read_symlink(c.link), c.link_target);
        EXPECT_EQ(read_file(file), bytes);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0640));
        EXPECT_EQ(entries(elsewhere), std::vector<fs::path>{"plan.vxproj"}) << "no temporary file is left";
    }
    // The middle link of the chain must have survived the third round too.
    EXPECT_TRUE(fs::is_symlink(dir.path / "abs.vxproj"));

    const fs::path dangling = dir.path / "new.vxproj";
    fs::create_symlink(elsewhere / "made.vxproj", dangling);
    ASSERT_FALSE(write_file_atomic(dangling, "made"));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(read_file(elsewhere / "made.vxproj"), "made");

    // The two links point at each other, so following them never reaches a file.
    fs::create_symlink(dir.path / "loop2", dir.path / "loop1");
    fs::create_symlink(dir.path / "loop1", dir.path / "loop2");
    EXPECT_EQ(write_file_atomic(dir.path / "loop1", "x"), std::make_error_code(std::errc::too_many_symbolic_link_levels));
    EXPECT_TRUE(fs::is_symlink(dir.path / "loop1"));
    EXPECT_TRUE(fs::is_symlink(dir.path / "loop2"));
}
