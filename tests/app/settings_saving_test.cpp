#include "app/settings_saving.h"

#include "basics/read_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

SavedSettings with_language(const char* language) {
    SavedSettings s = default_settings();
    s.language = language;
    return s;
}

fs::path fresh_folder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

} // namespace

TEST(SettingsSaving, WritesAChangeOnlyOnceItHasSettled) {
    // Each row: the settings of one frame, the frame time, the cause, and whether it writes.
    struct Step {
        const char* language;
        float delta;
        SettingsSaveCause cause;
        bool due;
    };
    const Step steps[] = {
        {"tr", 0.5f, SettingsSaveCause::Frame, false},  // what the file holds: nothing to do
        {"en", 0.5f, SettingsSaveCause::Frame, false},  // changed: the wait starts
        {"en", 0.6f, SettingsSaveCause::Frame, false},
        {"de", 0.6f, SettingsSaveCause::Frame, false},  // changed again: the wait starts again
        {"de", 0.6f, SettingsSaveCause::Frame, false},
        {"de", 0.5f, SettingsSaveCause::Frame, true},   // a second without change
        {"en", 0.0f, SettingsSaveCause::Exit, true},    // the exit does not wait
        {"tr", 0.0f, SettingsSaveCause::Shortcut, true},
    };
    SettingsSaving saving;
    saving.written = with_language("tr");
    int row = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(row++);
        EXPECT_EQ(settings_write_due(saving, with_language(s.language), s.delta, s.cause), s.due);
    }
    // Nothing read at start-up yet: the exit writes, a frame waits.
    SettingsSaving unread;
    EXPECT_TRUE(settings_write_due(unread, default_settings(), 0.0f, SettingsSaveCause::Exit));
    EXPECT_FALSE(settings_write_due(unread, default_settings(), 5.0f, SettingsSaveCause::Frame));
}

TEST(SettingsSaving, WritesTheFileAndReadsBackTheSameRecord) {
    const fs::path dir = fresh_folder("vx-settings-saving");
    SettingsSaving saving;
    const SavedSettings settings = with_language("de");
    ASSERT_TRUE(write_settings_file(saving, dir, settings));
    EXPECT_EQ(saving.written, settings);
    const Result<std::string> text = read_whole_file(dir / "settings.json", read_limit::settings);
    ASSERT_TRUE(text) << text.error();
    const Result<SavedSettings> back = read_settings_json(*text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, settings);
    fs::remove_all(dir);
}

TEST(SettingsSaving, AFailedWriteIsAnErrorThatKeepsTheOldFileAndIsNotRepeated) {
    const fs::path dir = fresh_folder("vx-settings-failing");
    fs::create_directories(dir / "settings.json" / "occupied");  // a folder where the file belongs
    SettingsSaving saving;
    saving.written = default_settings();
    const SavedSettings changed = with_language("en");
    const Result<void> written = write_settings_file(saving, dir, changed);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("Ayarlar kaydedilemedi"), std::string::npos) << written.error();
    EXPECT_NE(written.error().find("settings.json"), std::string::npos) << written.error();
    EXPECT_EQ(saving.written, default_settings());
    EXPECT_TRUE(fs::is_directory(dir / "settings.json" / "occupied"));
    // The same value is not tried again every frame, nor at the exit; a new change is.
    EXPECT_FALSE(settings_write_due(saving, changed, 5.0f, SettingsSaveCause::Frame));
    EXPECT_FALSE(settings_write_due(saving, changed, 0.0f, SettingsSaveCause::Exit));
    EXPECT_TRUE(settings_write_due(saving, with_language("de"), 0.0f, SettingsSaveCause::Exit));

    SavedSettings unwritable = default_settings();
    unwritable.toolpath_width = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(write_settings_file(saving, dir, unwritable));
    fs::remove_all(dir);
}
