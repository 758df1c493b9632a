/*
 * Tests how an import request travels and what it may touch. The fields are encoded to one byte
 * string and decoded again, with every shorter prefix reported as incomplete and malformed input
 * as broken. Other tests check paths for control characters, and confine the answer to a new file
 * in a private folder, built and removed on the real file system. The last test switches the
 * program's global language and puts it back to Turkish at the end.
 */
#include "loader/import_job.h"

#include "basics/os_error_text.h"
#include "basics/read_file.h"
#include "i18n/translate.h"
#include "loader/import_worker.h"
#include "loader/model_load_job.h"
#include "loader/stl_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

// Whatever bytes a field holds, the job comes back as it was sent, and only once it is all there.
TEST(ImportJob, EveryFieldComesBackWhateverItHolds) {
    const std::string every_byte = [] {
        std::string bytes;
        // The counter is an int because an unsigned char would wrap from 255 to 0 and never end
        // the loop.
        for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c));
        return bytes;
    }();
    // The fields hold the form's own marks: NUL, digits, colons and commas. In the second job the
    // explicit length 17 keeps the NUL and the 14 characters after it, which a plain literal would
    // drop. Empty fields must survive as well.
    const ImportJobFields jobs[] = {
        {"step", "/home/u/part.step", "/tmp/vx-import-a/answer.vxim"},
        {"iges", std::string("/a\0/home/u/victim", 17), "/tmp/vx-import-b/answer.vxim"},
        {"step", "4:step,12:/etc/passwd,", every_byte},
        {"", "", ""},
    };
    for (const ImportJobFields& fields : jobs) {
        SCOPED_TRACE(fields[1]);
        const std::string job = encode_import_job(fields);
        // Bytes after a complete job do not spoil it, and must not leak into the last field.
        const DecodedImportJob whole = decode_import_job(job + "trailing bytes");
        ASSERT_EQ(whole.state, ImportJobState::Complete);
        EXPECT_EQ(whole.fields, fields);
        // Starts at 0, so empty input also counts as incomplete rather than broken, and ends one
        // byte short of the whole job.
        for (std::size_t cut = 0; cut < job.size(); ++cut) {
            ASSERT_EQ(decode_import_job(job.substr(0, cut)).state, ImportJobState::Incomplete) << cut;
        }
    }
}

TEST(ImportJob, RefusesWhatIsNotInTheForm) {
    // One above the limit, with no field bytes behind it: the length itself must be refused, not
    // answered with a wait for more data.
    const std::string too_long = std::to_string(import_job_field_limit + 1) + ":";
    // A field is its length, a colon, the bytes and a comma, as in "4:step,". In "4:steps" the
    // four bytes are "step", and the "s" stands where the comma belongs.
    for (const std::string job : {std::string("step\0/a\0/b\0", 11), std::string("4;step,"), std::string("4:steps"),
                                  std::string(":step,"), std::string("-4:step,"), std::string("123456789:"),
                                  too_long}) {
        SCOPED_TRACE(job);
        EXPECT_EQ(decode_import_job(job).state, ImportJobState::Broken);
    }
}

TEST(ImportJob, FindsControlCharactersInPaths) {
    // The letters outside ASCII are UTF-8 bytes of 0x80 and above, which must not be taken for
    // control characters.
    EXPECT_FALSE(path_control_character("/home/ü/çelik parça (2).step"));
    for (const unsigned char c : {0x00, 0x01, 0x09, 0x0A, 0x0D, 0x1B, 0x1F, 0x7F}) {
        std::string path = "/home/u/a";
        // Appended as a char so that 0x00 stays inside the string with "b.step" behind it; a C
        // string would end there.
        path.push_back(static_cast<char>(c));
        path += "b.step";
        EXPECT_EQ(path_control_character(path), c);
    }
    EXPECT_EQ(path_control_character_text(0), "Geçersiz yol: yolda denetim karakteri var (U+0000)");
    EXPECT_EQ(path_control_character_text(0x7F), "Geçersiz yol: yolda denetim karakteri var (U+007F)");
}

// The worker writes only a fresh answer file in a private job folder: any other place is refused.
TEST(ImportJob, AnAnswerPathIsOnlyTheJobsOwnFreshFile) {
    const Result<fs::path> answer = make_import_answer_folder();
    ASSERT_TRUE(answer) << answer.error();
    const fs::path folder = answer->parent_path();
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Must run while the answer file does not exist yet, since the same path is refused once it
    // does.
    EXPECT_TRUE(is_own_answer_path(*answer));

    const fs::path open_folder = fs::temp_directory_path() / ("vx-import-open-" + std::to_string(::getpid()));
    // The mode is set by a separate chmod because the umask influences what create_directories
    // gives.
    fs::create_directories(open_folder);
    ::chmod(open_folder.c_str(), 0755);
    const fs::path linked = fs::temp_directory_path() / ("vx-import-link-" + std::to_string(::getpid()));
    fs::create_directory_symlink(folder, linked);
    // This folder gets the private mode 0700, so permissions cannot be the reason it is refused.
    const fs::path plain = fs::temp_directory_path() / ("plain-" + std::to_string(::getpid()));
    fs::create_directories(plain);
    ::chmod(plain.c_str(), 0700);
    const fs::path refused[] = {
        folder / "other.vxim",                    // another name
        folder / "sub" / import_answer_file_name,  // no such folder
        open_folder / import_answer_file_name,     // a folder others may read
        linked / import_answer_file_name,          // a link to a job folder
        plain / import_answer_file_name,           // not a job folder
        fs::path("vx-import-x") / import_answer_file_name,  // relative
        fs::path(folder.native() + std::string("\n")) / import_answer_file_name,
        "/etc/passwd",
    };
    // No answer file exists during this loop, so a refusal here comes from the path or its folder,
    // not from a file in the way.
    for (const fs::path& path : refused) {
        SCOPED_TRACE(path.native());
        EXPECT_FALSE(is_own_answer_path(path));
    }
    // Something already stands there: the worker replaces nothing.
    std::ofstream(*answer) << "x";
    EXPECT_FALSE(is_own_answer_path(*answer));

    fs::remove_all(folder);
    fs::remove_all(open_folder);
    // Removes the link itself, which by now points to a deleted folder.
    fs::remove(linked);
    fs::remove_all(plain);
}

// The refusals of files that cannot be read, in every language the program speaks.
TEST(ImportJob, RefusalsReadInEveryLanguage) {
    const std::string texts[] = {
        path_control_character_text(0),
        "Model dosyası açılamadı: " + os_error_text(ENOENT),
        "Model dosyası açılamadı: " + os_error_text(EACCES),
        "Model dosyası açılamadı: " + not_regular_file_text(),
        stl_cut_short_text(),
        import_exit_code_text(import_disk_full_exit_code, 0),
        import_exit_code_text(import_answer_unwritten_exit_code, 0),
        library_detail_log_text("OSD_SIGSEGV: SIGSEGV 'segmentation violation' detected. Address 14."),
    };
    for (const char* language : {"en", "de"}) {
        set_language(language);
        for (const std::string& text : texts) {
            const std::string shown = tr(text);
            EXPECT_NE(shown, text) << language;
            // A text joined from two parts could differ from its source with only one part
            // translated, so leftovers of Turkish are searched for as well.
            for (const char* turkish : {"ı", "ş", "ğ", "ç", "ö", "ü", "Model dosyası", "yol"}) {
                // German spells its own words with these two letters, so they prove nothing there.
                if (std::string(language) == "de" && (std::string(turkish) == "ö" || std::string(turkish) == "ü")) continue;
                EXPECT_EQ(shown.find(turkish), std::string::npos) << language << ": " << shown;
            }
        }
    }
    set_language("tr");
    EXPECT_EQ(tr(path_control_character_text(0x1B)), path_control_character_text(0x1B));
}
