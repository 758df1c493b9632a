// Errors the operating system reports reach the user in the program's own words, in every language,
// with the path inside the message left as it was written.
#include "app/data_dir.h"
#include "app/settings.h"
#include "app/settings_saving.h"
#include "basics/os_error_text.h"
#include "basics/read_file.h"
#include "i18n/translate.h"
#include "tests/i18n/translated_texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string in_language(const char* language, std::string_view text) {
    set_language(language);
    std::string out = tr(text);
    set_language("tr");
    return out;
}

// The errno a real write to /dev/full ends with.
int errno_of_write_to_full_device() {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t written = ::write(fd, "x", 1);
    const int error = written < 0 ? errno : 0;
    ::close(fd);
    return error;
}

} // namespace

// Every errno value the system knows, and codes of another category, have a text with both rows.
TEST(OsErrorText, EveryErrnoValueReadsInTurkishEnglishAndGerman) {
    std::vector<std::string> texts;
    for (int value = 1; value < 134; ++value) texts.push_back(os_error_text(value));
    texts.push_back(os_error_text(std::make_error_code(std::io_errc::stream)));
    expect_every_text_translated(texts);
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find(": "), std::string::npos) << "splits a \"…: path: reason\" message in the wrong place: " << text;
    }

    struct Case {
        std::error_code error;
        const char* turkish;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {std::make_error_code(std::errc::no_such_file_or_directory), "böyle bir dosya ya da klasör yok", "no such file or folder",
         "Datei oder Ordner nicht vorhanden"},
        {std::make_error_code(std::errc::permission_denied), "erişim izni yok", "permission denied", "Zugriff verweigert"},
        {{errno_of_write_to_full_device(), std::system_category()}, "diskte yer kalmadı", "the disk is full",
         "kein Platz mehr auf dem Datenträger"},
        {{9999, std::system_category()}, "işletim sistemi hatası 9999", "operating system error 9999", "Betriebssystemfehler 9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.message());
        EXPECT_EQ(in_language("tr", os_error_text(c.error)), c.turkish);
        EXPECT_EQ(in_language("en", os_error_text(c.error)), c.english);
        EXPECT_EQ(in_language("de", os_error_text(c.error)), c.german);
    }
}

// Real failures of the file layer, as the console shows them: the system's reason translated, the
// folder and file names never, even where they read like the program's own words.
TEST(OsErrorText, FailedWritesAndReadsNameThePathAsWrittenInEveryLanguage) {
    const fs::path dir = fs::temp_directory_path() / ("vx_os_error_text_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path missing_folder = dir / "Kaydet" / "Dal 3";

    SettingsSaving saving;
    const Result<void> saved = write_settings_file(saving, missing_folder, default_settings());
    ASSERT_FALSE(saved);
    const std::string logged = "✗ " + saved.error();
    const std::string settings_file = (missing_folder / "settings.json").string();
    EXPECT_EQ(in_language("tr", logged), "✗ Ayarlar kaydedilemedi: " + settings_file + ": böyle bir dosya ya da klasör yok");
    EXPECT_EQ(in_language("en", logged), "✗ Settings could not be saved: " + settings_file + ": no such file or folder");
    EXPECT_EQ(in_language("de", logged),
              "✗ Einstellungen konnten nicht gespeichert werden: " + settings_file + ": Datei oder Ordner nicht vorhanden");

    const Result<std::string> read = read_whole_file(missing_folder / "Nokta 4.json", 1024);
    ASSERT_FALSE(read);
    EXPECT_EQ(in_language("en", "Sonuç dosyası okunamadı: " + read.error()), "Could not read the results file: no such file or folder");

    // Without write permission on the folder (root writes anyway: nothing to see then).
    if (::geteuid() != 0) {
        const fs::path locked = dir / "İptal";
        fs::create_directories(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        const std::error_code refused = write_file_atomic(locked / "rapor.pdf", "%PDF");
        fs::permissions(locked, fs::perms::owner_all);
        ASSERT_TRUE(refused);
        EXPECT_EQ(in_language("en", "Rapor yazılamadı: " + os_error_text(refused)), "Report could not be written: permission denied");
        EXPECT_EQ(in_language("de", "Rapor yazılamadı: " + os_error_text(refused)),
                  "Bericht konnte nicht geschrieben werden: Zugriff verweigert");
    }
    fs::remove_all(dir);
}
