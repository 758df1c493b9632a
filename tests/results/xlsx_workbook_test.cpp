/*
 * Checks the workbook writer from the bottom up: the CRC and the stored zip container, then column
 * letters, number texts and escaping, then the XML of one sheet, and last whole workbooks. The
 * container and the workbooks are also judged by outside readers: a test writes its bytes into its
 * own scratch folder, runs Python or LibreOffice on the file and compares what that prints or
 * converts. Those tests skip themselves when the tool is not found, so a pass on such a machine
 * rests on the exact-text tests alone.
 */
#include "results/xlsx_workbook.h"
#include "results/xlsx_zip.h"

#include "report_export_oracles.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <string>

namespace {

// openpyxl's view of the first sheet: title, frozen cell, and per row per cell
// [value, number format, bold, fill colour or null].
constexpr const char* openpyxl_dump = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows = []
for row in ws.iter_rows():
    cells = []
    for c in row:
        fill = c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else None
        cells.append([c.value, c.number_format, bool(c.font.b), fill])
    rows.append(cells)
print(json.dumps({'sheets': wb.sheetnames, 'freeze': ws.freeze_panes, 'rows': rows}))
)";

} // namespace

TEST(XlsxZip, ComputesTheZipCrc) {
    EXPECT_EQ(zip_crc32(""), 0u);
    EXPECT_EQ(zip_crc32("123456789"), 0xCBF43926u);  // the CRC-32 check value
    // The length is given because a plain "\0" literal would convert to an empty string. One zero
    // byte must still change the CRC, which a register starting at zero would miss.
    EXPECT_EQ(zip_crc32(std::string(1, '\0')), 0xD202EF8Du);
}

TEST(XlsxZip, IsReadBackByPythonsZipfileInOrderAndStored) {
    const auto python = python_with_module("zipfile");
    if (!python) GTEST_SKIP() << "no python3 to read the archive";
    // The entries cover a plain text, an empty file and a path with a folder. The binary one
    // starts with a zero byte, so its length of 3 is passed explicitly.
    const std::vector<ZipEntry> entries{{"a.txt", "hello"}, {"empty", ""}, {"dir/b.bin", std::string("\0\xff\x01", 3)}};
    ScratchFolder folder("xlsx_zip");
    const auto file = folder.write("t.zip", write_stored_zip(entries));
    // testzip() reads each member and compares its CRC, so a damaged entry fails the assert and
    // gives a non-zero exit code. With -c the file path arrives as sys.argv[1].
    const ToolRun run = run_program(*python, {"-c", R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for i in z.infolist():
    print(i.filename, i.compress_type, i.file_size, i.CRC, z.read(i).hex(), i.date_time)
)", file.string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Compression type 0 means stored. The CRC of "hello" is a literal, so zip_crc32 is not
    // checked only against itself. The two blanks after "empty 0 0 0" surround its empty hex dump.
    EXPECT_EQ(run.out,
              "a.txt 0 5 907060870 68656c6c6f (1980, 1, 1, 0, 0, 0)\n"
              "empty 0 0 0  (1980, 1, 1, 0, 0, 0)\n"
              "dir/b.bin 0 3 " + std::to_string(zip_crc32(std::string("\0\xff\x01", 3))) + " 00ff01 (1980, 1, 1, 0, 0, 0)\n");
}

TEST(XlsxWorkbook, NamesColumnsAndWritesNumbersAndTexts) {
    // Column letters have no zero digit, so the cases sit where a letter is added: 26 single
    // letters end at index 25, and 26 + 676 = 702 names of one or two letters end at index 701.
    const std::pair<std::size_t, const char*> columns[] = {{0, "A"}, {11, "L"}, {25, "Z"}, {26, "AA"},
                                                           {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& [index, letters] : columns) EXPECT_EQ(xlsx_column_letters(index), letters) << index;

    // A float gets a short decimal text, not its widened double value (0.05f gives "0.05"), and no
    // exponent even for 1e-7.
    const std::pair<float, const char*> numbers[] = {{0.05f, "0.05"}, {12.0f, "12"}, {-0.0301f, "-0.0301"},
                                                     {123456.79f, "123456.79"}, {1e-7f, "0.0000001"}};
    for (const auto& [value, text] : numbers) EXPECT_EQ(xlsx_number_text(value), text) << text;

    // XML 1.0 allows no control characters below U+0020 but tab, LF and CR, so the others are
    // dropped, as are U+FFFE and U+FFFF. A raw CR would be read back as LF, hence the character
    // reference. An invalid UTF-8 byte becomes U+FFFD.
    const std::pair<const char*, const char*> texts[] = {
        {"a & b", "a &amp; b"},
        {"<x> \"q\" 'apostrophe'", "&lt;x&gt; &quot;q&quot; 'apostrophe'"},
        {"tab\tlf\ncr\r", "tab\tlf\ncr&#13;"},
        {"bell\x07 nul\x01 esc\x1b", "bell nul esc"},
        {"Ölçüm İş ğ", "Ölçüm İş ğ"},
        {"bad\xff", "bad\xEF\xBF\xBD"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", ""},
    };
    for (const auto& [text, escaped] : texts) EXPECT_EQ(xlsx_escape_text(text), escaped) << text;
}

TEST(XlsxWorkbook, WritesTheSheetAsOneLineWithAFrozenPane) {
    const std::vector<XlsxRow> rows{{xlsx_text("Başlık", XlsxStyle::Bold)}, {}, {xlsx_number(2.5f), xlsx_text("")}};
    // Two frozen rows make A3 the first scrolling cell. The empty row keeps its element and the
    // empty text its cell. The raw strings join without line breaks, so any change in attribute
    // order or style index fails here.
    EXPECT_EQ(xlsx_sheet_xml(rows, 2),
              R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
              R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
              R"(<sheetViews><sheetView workbookViewId="0"><pane ySplit="2" topLeftCell="A3" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>)"
              R"(<cols><col min="1" max="2" width="8" customWidth="1"/><col min="3" max="9" width="12" customWidth="1"/>)"
              R"(<col min="10" max="10" width="12" customWidth="1"/><col min="11" max="11" width="14" customWidth="1"/></cols>)"
              R"(<sheetData><row r="1"><c r="A1" s="1" t="inlineStr"><is><t xml:space="preserve">Başlık</t></is></c></row>)"
              R"(<row r="2"></row><row r="3"><c r="A3" s="2"><v>2.5</v></c>)"
              R"(<c r="B3" s="0" t="inlineStr"><is><t xml:space="preserve"></t></is></c></row></sheetData></worksheet>)");
}

// openpyxl, which no one here wrote, reads values, styles and the frozen pane; texts with control
// characters and broken UTF-8 still give a workbook that opens.
TEST(XlsxWorkbook, IsReadBackByOpenpyxlWithValuesAndStyles) {
    const auto python = python_with_module("openpyxl");
    if (!python) GTEST_SKIP() << "python3-openpyxl is not installed";
    const std::vector<XlsxRow> rows{
        {xlsx_text("Ölçüm & <rapor>", XlsxStyle::Bold)},
        {xlsx_text("kontrol\x01\x02\x0b karakter\x1f ve \xff"), xlsx_number(-0.0301f), xlsx_number(7.0f, XlsxStyle::Plain)},
        {},
        {xlsx_text("Uygun", XlsxStyle::Pass), xlsx_text("Uyarı", XlsxStyle::Warning), xlsx_text("Uygun değil", XlsxStyle::Fail),
         xlsx_number(std::numeric_limits<float>::quiet_NaN())},
    };
    ScratchFolder folder("xlsx_workbook");
    const auto file = folder.write("t.xlsx", write_xlsx_workbook(rows, 3));
    const ToolRun run = run_program(*python, {"-c", openpyxl_dump, file.string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto got = nlohmann::json::parse(run.out);
    EXPECT_EQ(got["sheets"], nlohmann::json::array({"Olcum"}));
    EXPECT_EQ(got["freeze"], "A4");
    // Expected cells follow the order of the dump script. The NaN comes back as the error "#NUM!"
    // but keeps the number format of its style.
    const auto expected = nlohmann::json::parse(R"([
        [["Ölçüm & <rapor>", "General", true, null]],
        [["kontrol karakter ve �", "General", false, null], [-0.0301, "0.0000", false, null], [7, "General", false, null]],
        [],
        [["Uygun", "General", false, "FFC6EFCE"], ["Uyarı", "General", false, "FFFFEB9C"],
         ["Uygun değil", "General", false, "FFFFC7CE"], ["#NUM!", "0.0000", false, null]]
    ])");
    // This must stop the test: the loop indexes the constant JSON by row, and reading past its end
    // is undefined.
    ASSERT_EQ(got["rows"].size(), expected.size()) << run.out;
    for (std::size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        // openpyxl pads each row to the widest one, so the loop runs over the expected cells and
        // leaves the padding unchecked.
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
            const auto& cell = got["rows"][r][c];
            if (cell[0].is_number()) {
                EXPECT_NEAR(cell[0].get<double>(), expected[r][c][0].get<double>(), 1e-9);
                EXPECT_EQ(cell[1], expected[r][c][1]);
                EXPECT_EQ(cell[3], expected[r][c][3]);
            } else {
                EXPECT_EQ(cell, expected[r][c]);
            }
        }
    }
}

// LibreOffice converts the workbook to CSV with the same values; it ignores whatever it cannot read,
// so the values are the check, with the cells shown in their number format.
TEST(XlsxWorkbook, IsConvertedByLibreOfficeWithTheSameValues) {
    const auto libreoffice = find_program("libreoffice");
    if (!libreoffice) GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
    const std::vector<XlsxRow> rows{
        {xlsx_text("Ölçüm & <rapor>", XlsxStyle::Bold)},
        {xlsx_text("kontrol\x01 karakter"), xlsx_number(-0.0301f), xlsx_number(7.0f, XlsxStyle::Plain)},
        {},
        {xlsx_text("Uygun değil", XlsxStyle::Fail), xlsx_number(1.5f), xlsx_text("a,b \"c\"")},
    };
    ScratchFolder folder("xlsx_libreoffice");
    const auto file = folder.write("t.xlsx", write_xlsx_workbook(rows, 1));
    // A profile inside the scratch folder keeps the run apart from the user's settings and from an
    // instance already open. In the filter options, 44 and 34 are the character codes of the comma
    // and the double quote.
    const ToolRun run = run_program(*libreoffice, {"-env:UserInstallation=file://" + (folder.path() / "profile").string(),
                                                   "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033",
                                                   "--outdir", folder.path().string(), file.string()});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    // Rows are padded to three columns, so the empty one becomes two commas. 1.5 shows as 1.5000
    // through its number format, while the plain 7 stays bare. The text holding a comma is quoted
    // and its own quotes doubled.
    EXPECT_EQ(read_file_bytes(folder.path() / "t.csv"),
              "Ölçüm & <rapor>,,\n"
              "kontrol karakter,-0.0301,7\n"
              ",,\n"
              "Uygun değil,1.5000,\"a,b \"\"c\"\"\"\n");
}
