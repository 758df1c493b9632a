/*
 * Checks the mask files that FN 16 report lines refer to: their exact bytes, which of them a
 * machine needs, and how they reach the disk. Selection works from the text of the machine's
 * report templates. Writing takes two steps: a plan records what is already in the folder, then
 * the write acts on that plan and returns messages in the same order. The disk tests work in a
 * temporary folder of their own and plan again after changing a file, because a plan's recorded
 * state does not follow the disk.
 */
#include "codegen/report_masks.h"

#include "machine/control_conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends untranslated, so sizes and contents compare byte for byte. A file
// that cannot be opened reads as an empty string.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps the order of the masks, so the comparisons below check order as well as membership.
std::vector<std::string> names_of(const std::vector<ReportMask>& masks) {
    std::vector<std::string> names;
    for (const ReportMask& m : masks) names.emplace_back(m.file_name);
    return names;
}

// A fresh folder for one test, removed afterwards.
struct TempFolder {
    fs::path path;
    TempFolder() {
        // The process id and test name keep parallel runs apart. current_test_info() is null
        // outside a running test, so create this object inside a test body.
        path = fs::temp_directory_path() / ("vx_masks_" + std::to_string(::getpid()) +
                                             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A leftover folder of the same name would make masks look already written.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
};

}  // namespace

TEST(ReportMasks, FileContentsAndTheirExactByteLengths) {
    struct Case {
        const char* name;
        std::size_t bytes;
    };
    // The first length, counted out: "%S" with its quotes is 4 bytes, the comma 1, QS1601 6, the
    // semicolon 1 and the newline 1, together 13.
    const Case cases[] = {{"VELMORANDIX.A", 13}, {"MASK.A", 97}, {"MASKD.A", 38}, {"MASKC.A", 69}};
    ASSERT_EQ(report_masks().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        const ReportMask& mask = report_masks()[i];
        EXPECT_EQ(mask.file_name, cases[i].name);
        const std::string content = report_mask_content(mask);
        EXPECT_EQ(content.size(), cases[i].bytes);
        EXPECT_TRUE(content.ends_with(";\n"));
        EXPECT_EQ(content.find('\r'), std::string::npos);
        // The first newline is also the last byte, so the mask is a single line.
        EXPECT_EQ(content.find('\n'), content.size() - 1);
        // Where char is signed, a byte from 0x80 up would be negative and pass the comparison
        // without the cast.
        for (const char c : content) EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80);
    }
    EXPECT_EQ(report_mask_content(report_masks()[0]), "\"%S\",QS1601;\n");
}

TEST(ReportMasks, TheMachinesTemplatesNameTheMasksBesideTheAlwaysWrittenOne) {
    Machine m = machine_for_control("heidenhain");
    EXPECT_EQ(names_of(report_masks_for_machine(m)), (std::vector<std::string>{"VELMORANDIX.A"}));
    m.distance_report_line += "\nFN 16: F-PRINT TNC:\\VELMORANDIX\\MASKD.A / RAPOR.TXT";
    EXPECT_EQ(names_of(report_masks_for_machine(m)), (std::vector<std::string>{"VELMORANDIX.A", "MASKD.A"}));
    // The bare file name in a comment line is enough to select the mask. MASKD.A stays selected
    // from the step above, and the result follows the order of report_masks(), not that of the
    // templates.
    m.report_header = "; MASKC.A";
    m.report_line = "FN 16: F-PRINT MASK.A / RAPOR.TXT";
    EXPECT_EQ(names_of(report_masks_for_machine(m)),
              (std::vector<std::string>{"VELMORANDIX.A", "MASK.A", "MASKD.A", "MASKC.A"}));
    // Only the four report templates count.
    Machine other = machine_for_control("heidenhain");
    other.program_footer = "; MASK.A";
    EXPECT_EQ(report_masks_for_machine(other).size(), 1u);
}

TEST(ReportMasks, WritingNeverReplacesAnotherFileUnasked) {
    TempFolder folder;
    Machine m = machine_for_control("heidenhain");
    m.report_line = "FN 16: F-PRINT TNC:\\VELMORANDIX\\MASK.A / RAPOR.TXT";

    std::vector<PlannedMask> planned = plan_report_masks(folder.path, m);
    ASSERT_EQ(planned.size(), 2u);
    EXPECT_EQ(planned[0].existing, MaskFileState::Missing);
    EXPECT_FALSE(replaces_other_files(planned));
    std::vector<MaskMessage> messages = write_report_masks(planned, false);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].level, LogLevel::Success);
    EXPECT_EQ(messages[0].text, "Rapor mask dosyası yazıldı: " + (folder.path / "VELMORANDIX.A").string() +
                                    " (kontrole TNC:\\VELMORANDIX\\ altına kopyalayın)");
    EXPECT_EQ(read_bytes(folder.path / "VELMORANDIX.A"), "\"%S\",QS1601;\n");
    EXPECT_EQ(read_bytes(folder.path / "MASK.A").size(), 97u);

    // Saved again: the same files, nothing to ask.
    planned = plan_report_masks(folder.path, m);
    EXPECT_EQ(planned[0].existing, MaskFileState::Same);
    EXPECT_FALSE(replaces_other_files(planned));

    // A mask the user adapted is kept unless the user agrees to replace it.
    std::ofstream(folder.path / "MASK.A", std::ios::binary) << "\"NOKTA %3.0LF\",Q109;\n";
    // The temporary stream above closes at the end of its statement, so the adapted bytes are on
    // disk before this plan reads them.
    planned = plan_report_masks(folder.path, m);
    EXPECT_EQ(planned[1].existing, MaskFileState::Different);
    EXPECT_TRUE(replaces_other_files(planned));
    messages = write_report_masks(planned, false);
    EXPECT_EQ(messages[0].level, LogLevel::Success);
    EXPECT_EQ(messages[1].level, LogLevel::Warning);
    EXPECT_EQ(messages[1].text,
              "Mask dosyası korundu, içeriği farklı: " + (folder.path / "MASK.A").string() + " — üzerine yazılmadı.");
    EXPECT_EQ(read_bytes(folder.path / "MASK.A"), "\"NOKTA %3.0LF\",Q109;\n");
    // The same plan can be used again because the refused write left MASK.A as it was, still
    // different.
    messages = write_report_masks(planned, true);
    EXPECT_EQ(messages[1].level, LogLevel::Success);
    EXPECT_EQ(read_bytes(folder.path / "MASK.A"), report_mask_content(report_masks()[1]));
}

TEST(ReportMasks, AFailedWriteIsNamedAndTheNextMaskIsStillWritten) {
    TempFolder folder;
    Machine m = machine_for_control("heidenhain");
    m.diameter_report_line = "MASKC.A";
    std::vector<PlannedMask> planned = plan_report_masks(folder.path, m);
    ASSERT_EQ(planned.size(), 2u);
    // The parent folder does not exist, so opening this file fails while the second mask keeps its
    // valid path.
    planned[0].path = folder.path / "missing folder" / "VELMORANDIX.A";
    const std::vector<MaskMessage> messages = write_report_masks(planned, false);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].level, LogLevel::Warning);
    EXPECT_TRUE(messages[0].text.starts_with("Mask dosyası yazılamadı (VELMORANDIX.A): ")) << messages[0].text;
    EXPECT_EQ(messages[1].level, LogLevel::Success);
    EXPECT_TRUE(fs::exists(folder.path / "MASKC.A"));
}
