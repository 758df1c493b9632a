// Paths that name something other than a regular file: a FIFO (reading it would wait for a writer
// for good), a character device (endless) and a folder. Every reader refuses them at once.
#include "app/project_files.h"
#include "app/startup_settings.h"
#include "basics/read_file.h"
#include "loader/load_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("vx_non_regular_files_" + std::to_string(::getpid()));
    TempDir() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Makes `path` a FIFO, a device (a link to /dev/zero) or a folder.
enum class NonRegular { Fifo, Device, Folder };
void make_non_regular(const fs::path& path, NonRegular kind) {
    switch (kind) {
    case NonRegular::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case NonRegular::Device: fs::create_symlink("/dev/zero", path); break;
    case NonRegular::Folder: fs::create_directory(path); break;
    }
}

const NonRegular kinds[] = {NonRegular::Fifo, NonRegular::Device, NonRegular::Folder};
const char* name_of(NonRegular kind) { return kind == NonRegular::Fifo ? "FIFO" : kind == NonRegular::Device ? "device" : "folder"; }

}  // namespace

TEST(NonRegularFiles, ModelProjectAndSettingsPathsAreRefusedAtOnce) {
    for (const NonRegular kind : kinds) {
        SCOPED_TRACE(name_of(kind));
        TempDir dir;
        for (const char* name : {"part.step", "part.igs", "part.stl"}) {
            make_non_regular(dir.path / name, kind);
            const Result<LoadedMesh> model = load_model(dir.path / name);
            ASSERT_FALSE(model);
            EXPECT_EQ(model.error(), "Model dosyası açılamadı: " + not_regular_file_text()) << name;
        }

        make_non_regular(dir.path / "plan.vxproj", kind);
        const Result<SavedProject> project = read_project_json(dir.path / "plan.vxproj");
        ASSERT_FALSE(project);
        EXPECT_EQ(project.error(), "Okunamadı: " + not_regular_file_text());

        make_non_regular(dir.path / "settings.json", kind);
        const SettingsLoad settings = load_settings_file(dir.path, 20261217);
        EXPECT_EQ(settings.settings, default_settings());
        ASSERT_TRUE(settings.warning.has_value());
        EXPECT_NE(settings.warning->find(not_regular_file_text()), std::string::npos) << *settings.warning;
        // Kept aside, so the next Ctrl+S does not write over whatever stood there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path / "settings.json")));
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir.path / "settings.bozuk-20261217.json")));
    }
}

TEST(ReadWholeFile, RefusesAFileOverItsLimitNamingTheLimit) {
    TempDir dir;
    const fs::path file = dir.path / "big.txt";
    std::ofstream(file) << std::string(3u << 20, 'x');
    const Result<std::string> read = read_whole_file(file, std::uint64_t{2} << 20);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "Dosya çok büyük: 3 MB; bu tür dosya için sınır 2 MB.");
    EXPECT_TRUE(read_whole_file(file, std::uint64_t{3} << 20));
}

TEST(SettingsFile, ADamagedFileIsKeptAsideBeforeTheDefaultsAreUsed) {
    TempDir dir;
    const fs::path file = dir.path / "settings.json";
    EXPECT_FALSE(load_settings_file(dir.path, 20261217).warning.has_value());  // none yet: no fault

    // A file without the required sensor_name (written by an older program, say).
    const std::string damaged = R"({"render_mode": "Clay", "language": "de"})";
    std::ofstream(file) << damaged;
    const SettingsLoad first = load_settings_file(dir.path, 20261217);
    EXPECT_EQ(first.settings, default_settings());
    ASSERT_TRUE(first.warning.has_value());
    EXPECT_NE(first.warning->find("'settings.bozuk-20261217.json'"), std::string::npos) << *first.warning;
    EXPECT_FALSE(fs::exists(file));
    std::ifstream kept(dir.path / "settings.bozuk-20261217.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);

    // A second one the same day takes the next free name.
    std::ofstream(file) << "{";
    const SettingsLoad second = load_settings_file(dir.path, 20261217);
    ASSERT_TRUE(second.warning.has_value());
    EXPECT_TRUE(fs::exists(dir.path / "settings.bozuk-20261217-2.json"));

    // A good file is read and stays where it is.
    std::ofstream(file) << *settings_json_text(default_settings());
    const SettingsLoad good = load_settings_file(dir.path, 20261217);
    EXPECT_FALSE(good.warning.has_value());
    EXPECT_TRUE(fs::exists(file));
}
