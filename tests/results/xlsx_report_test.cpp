/*
 * Checks the Excel report from the row model to the finished package. Report content is turned
 * into a workbook, written to a scratch folder and opened by independent readers: Python's
 * zipfile, openpyxl and LibreOffice. Each prints what it found, and the test compares that output.
 * A golden file pins the exact bytes and needs no outside tool, while the tests that lack their
 * reader are skipped.
 */
#include "results/xlsx_report.h"

#include "report_export_oracles.h"
#include "report_export_sample.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

namespace {

// Every cell as openpyxl reads it: [value, number format, bold, fill or null], and the frozen cell.
constexpr const char* openpyxl_dump = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb['Olcum']
rows = [[[c.value, c.number_format, bool(c.font.b), c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else None]
         for c in row] for row in ws.iter_rows()]
print(json.dumps({'freeze': ws.freeze_panes, 'rows': rows}))
)";

} // namespace

TEST(XlsxReport, FreezesTheRowsDownToThePointHeader) {
    ReportContent content;
    // Rows count from 1 here. The header is at row 8 without fit lines and each fit line pushes it
    // down by one, so five give 8 + 5 = 13.
    EXPECT_EQ(xlsx_report_sheet(content).point_header_row, 8u);
    content.fit_lines = {"a", "b", "c", "d", "e"};
    const XlsxReportSheet sheet = xlsx_report_sheet(content);
    EXPECT_EQ(sheet.point_header_row, 13u);
    EXPECT_EQ(sheet.rows.size(), 13u) << "no points and no features: the header is the last row";
    const std::string xml = xlsx_sheet_xml(sheet.rows, sheet.point_header_row);
    // ySplit is the number of frozen rows, so the first cell that scrolls is in the row after it.
    EXPECT_NE(xml.find(R"(<pane ySplit="13" topLeftCell="A14" activePane="bottomLeft" state="frozen"/>)"), std::string::npos);
}

// Any ZIP reader lists the six parts in their order, stored, with matching checksums.
TEST(XlsxReport, IsAStoredPackageOfSixPartsInOrder) {
    const auto python = python_with_module("zipfile");
    if (!python) GTEST_SKIP() << "no python3 to read the archive";
    ScratchFolder folder("xlsx_report_zip");
    const auto file = folder.write("r.xlsx", write_xlsx_report(sample_report_content()));
    // testzip returns None when all checksums match. A failed assert ends the script with a
    // nonzero exit code, which the check below reports together with the error text. Compression
    // type 0 means stored.
    const ToolRun run = run_program(*python, {"-c", R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
print(' '.join(f'{i.filename}:{i.compress_type}' for i in z.infolist()))
)", file.string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "[Content_Types].xml:0 _rels/.rels:0 xl/workbook.xml:0 xl/_rels/workbook.xml.rels:0 xl/styles.xml:0 "
                       "xl/worksheets/sheet1.xml:0\n");
}

// openpyxl, which no one here wrote, reads every value, number format and status fill back.
TEST(XlsxReport, IsReadBackByOpenpyxlWithValuesAndStatusColours) {
    const auto python = python_with_module("openpyxl");
    if (!python) GTEST_SKIP() << "python3-openpyxl is not installed";
    ScratchFolder folder("xlsx_report");
    const auto file = folder.write("r.xlsx", write_xlsx_report(sample_report_content()));
    const ToolRun run = run_program(*python, {"-c", openpyxl_dump, file.string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto got = nlohmann::json::parse(run.out);
    EXPECT_EQ(got["freeze"], "A14");
    const auto& rows = got["rows"];
    // 13 rows down to the point header, 6 points, an empty row, the feature header and 3 features
    // make 24.
    ASSERT_EQ(rows.size(), 24u);
    using nlohmann::json;
    // Indexes are row, column and then the part of the cell: value, number format, bold, fill.
    // Rows count from 0 here, so index 12 is row 13 of the sheet.
    EXPECT_EQ(rows[0][0], json::parse(R"(["Velmor Andix Ölçüm Raporu", "General", true, null])"));
    // The semicolon and the quotes in the path have to survive the XML unchanged.
    EXPECT_EQ(rows[3][1][0], "/parçalar/flanş; kapak \"A\".step");
    EXPECT_EQ(rows[5][0][0], "Tolerans ±mm");
    EXPECT_NEAR(rows[5][1][0].get<double>(), 0.05, 1e-9);
    EXPECT_EQ(rows[5][1][1], "0.0000");
    EXPECT_EQ(rows[10][1][0], "Belirlenemeyen: A, B");
    EXPECT_EQ(rows[12][10][0], "Durum");
    EXPECT_TRUE(rows[12][10][2].get<bool>());

    // Point rows 14 to 19 (indexes 13 to 18): number, id text, six coordinates, deviation, excess, status.
    EXPECT_EQ(rows[13][0][0], 1);
    EXPECT_EQ(rows[13][1][0], "#11");
    // A float near 123456 has steps of about 0.008, so a closer tolerance than 0.01 would ask for
    // more than the value holds.
    EXPECT_NEAR(rows[13][7][0].get<double>(), 123456.789, 0.01);
    EXPECT_EQ(rows[13][7][1], "0.0000");
    EXPECT_NEAR(rows[16][8][0].get<double>(), -0.08, 1e-6);
    // The excess is what goes past the tolerance of 0.05 and keeps the sign of the deviation:
    // -0.08 gives -0.03. The row before exceeds it by 0.0001, and that is enough to fail.
    EXPECT_NEAR(rows[16][9][0].get<double>(), -0.03, 1e-6);
    EXPECT_NEAR(rows[15][9][0].get<double>(), 0.0001, 1e-6);
    // The whole cell is compared, so a right status text with a wrong fill fails too. An unknown
    // status has no fill at all.
    const std::pair<std::size_t, json> statuses[] = {
        {13, json::parse(R"(["Uygun", "General", false, "FFC6EFCE"])")},
        {14, json::parse(R"(["Uyarı", "General", false, "FFFFEB9C"])")},
        {15, json::parse(R"(["Uygun değil", "General", false, "FFFFC7CE"])")},
        {18, json::parse(R"(["Bilinmiyor", "General", false, null])")},
    };
    for (const auto& [row, cell] : statuses) EXPECT_EQ(rows[row][10], cell) << row;
    // A framed point shows this word in place of a deviation, and its excess stays empty.
    EXPECT_EQ(rows[17][8][0], "çerçeveli");
    EXPECT_EQ(rows[17][9][0], "") << "an empty text cell";
    EXPECT_EQ(rows[18][8][0], "-");

    // Feature block after an empty row: header at row 21, then three rows.
    for (const auto& cell : rows[19]) EXPECT_EQ(cell[0], nullptr) << "an empty row";
    EXPECT_EQ(rows[20][0][0], "Özellik");
    EXPECT_EQ(rows[21][0][0], "Delik D1");
    EXPECT_NEAR(rows[21][3][0].get<double>(), 12.0213, 1e-5);
    EXPECT_EQ(rows[21][5][0], "Yuvarlaklık");
    EXPECT_NEAR(rows[21][8][0].get<double>(), -0.02, 1e-6);
    EXPECT_EQ(rows[22][0][0], "=SUM(A1)") << "an inline string is never a formula";
    EXPECT_EQ(rows[22][8][0], "") << "no limits without a nominal";
    EXPECT_NEAR(rows[22][7][0].get<double>(), 0.0731, 1e-6);
    // The feature block has one column more than the point block, so its status is at index 11
    // instead of 10.
    EXPECT_EQ(rows[23][11], json::parse(R"(["Uygun değil", "General", false, "FFFFC7CE"])"));
}

// LibreOffice converts the workbook to CSV with the same values, shown in the "0.0000" format. A cell
// holds the shortest text of its f32, so 123456.789f reads back as 123456.79.
TEST(XlsxReport, IsConvertedByLibreOfficeWithTheSameValues) {
    const auto libreoffice = find_program("libreoffice");
    if (!libreoffice) GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
    ReportContent content = sample_report_content();
    // Cut down to one fit line, two points and one feature so the expected text stays readable.
    // The point header moves up to row 9 with it.
    content.fit_lines.resize(1);
    content.points.resize(2);
    content.features.resize(1);
    ScratchFolder folder("xlsx_report_libreoffice");
    const auto file = folder.write("r.xlsx", write_xlsx_report(content));
    // A profile inside the scratch folder keeps the conversion apart from the user's settings and
    // from a LibreOffice already running. The filter options ask for a semicolon between cells
    // (59), double quotes around texts (34) and UTF-8 (76).
    const ToolRun run = run_program(*libreoffice, {"-env:UserInstallation=file://" + (folder.path() / "profile").string(),
                                                   "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):59,34,76,1,,1033",
                                                   "--outdir", folder.path().string(), file.string()});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    // Every line has 11 separators because the feature block, the widest, has 12 columns. The path
    // holds a semicolon, so it is quoted and its own quotes are doubled.
    const std::string expected =
        "Velmor Andix Ölçüm Raporu;;;;;;;;;;;\n"
        "Tarih;05.03.2027;;;;;;;;;;\n"
        "Makine;DMU 50 (heidenhain);;;;;;;;;;\n"
        "Model;\"/parçalar/flanş; kapak \"\"A\"\".step\";;;;;;;;;;\n"
        "Sonuç dosyası;/ölçümler/RAPOR.TXT;;;;;;;;;;\n"
        "Tolerans ±mm;0.0500;;;;;;;;;;\n"
        "Hizalama;Kip: Öteleme (sapmalar fit sonrası);;;;;;;;;;\n"
        ";;;;;;;;;;;\n"
        "No;Nokta;Nom X;Nom Y;Nom Z;Ölç X;Ölç Y;Ölç Z;Sapma (normal yönünde);Tol. dışı;Durum;\n"
        "1;#11;10.0000;-25.5000;0.0000;10.0125;-25.4875;123456.7900;0.0350;0.0000;Uygun;\n"
        "2;#12;20.0000;-25.5000;0.0000;20.0125;-25.4875;123456.7900;-0.0360;0.0000;Uyarı;\n"
        ";;;;;;;;;;;\n"
        "Özellik;Tür;Nominal;Ölçülen (nokta fiti);Sapma;Form;Form değeri;Konum;Alt tol;Üst tol;Form sınırı;Durum\n"
        "Delik D1;Delik çapı;12.0000;12.0213;0.0213;Yuvarlaklık;0.0042;;-0.0200;0.0300;0.0100;Uygun\n";
    EXPECT_EQ(read_file_bytes(folder.path() / "r.csv"), expected);
}

TEST(XlsxReport, IsByteForByteTheGoldenFile) {
    const std::string xlsx = write_xlsx_report(sample_report_content());
    keep_sample("report.xlsx", xlsx);
    // Equal bytes need a package without anything that changes between runs, such as the current
    // time in the archive entries.
    EXPECT_TRUE(xlsx == golden_bytes("report_export_golden.xlsx", xlsx)) << "set VX_UPDATE_GOLDEN=1 after a deliberate change";
}

// Point numbers stay exact integers (2^24 + 1 has no f32), a tiny negative value shows as zero, and
// the reported diameters and distances follow the tables; read back by openpyxl.
TEST(XlsxReport, WritesExactPointNumbersNoNegativeZeroAndTheReportedSizes) {
    const auto python = python_with_module("openpyxl");
    if (!python) GTEST_SKIP() << "python3-openpyxl is not installed";
    ReportContent content;
    ReportPointRow point;
    // As a float this number would become 16777216, one too low, so the cell may not take the path
    // of the measured values.
    point.number = 16777217;
    point.plan_number = 7;
    point.deviation = -0.00001f;
    point.measured = {-0.00002f, 1.0f, 2.0f};
    content.points = {point};
    // 2^53 + 1 does not fit a double either, and a spreadsheet keeps its numbers as doubles, so
    // this one is expected as text.
    content.diameters = {{9007199254740993u, 10.0f, 10.02f, 0.02f, ResultStatus::Pass}};
    content.distances = {{4, 25.4f}};
    ScratchFolder folder("xlsx_report_exact");
    const auto file = folder.write("r.xlsx", write_xlsx_report(content));
    const ToolRun run = run_program(*python, {"-c", R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])['Olcum']
print(json.dumps([[c.value for c in row] for row in ws.iter_rows()]))
)", file.string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto rows = nlohmann::json::parse(run.out);
    // 8 rows to the header and 1 point, then an empty row, header and entry for the diameters and
    // the same for the distances: 9 + 3 + 3 = 15.
    ASSERT_EQ(rows.size(), 15u) << rows.dump();
    const auto& p = rows[8];
    ASSERT_TRUE(p[0].is_number_integer()) << p.dump();
    EXPECT_EQ(p[0].get<std::uint64_t>(), 16777217u);
    // The JSON text is compared because as numbers -0.0 and 0 are equal, and a negative zero would
    // pass unnoticed.
    EXPECT_EQ(p[5].dump(), "0") << "the measured X";
    EXPECT_EQ(p[8].dump(), "0") << "the deviation";
    EXPECT_EQ(rows[10][0], "Çap No");
    EXPECT_EQ(rows[11][0], "9007199254740993") << "beyond 2^53 the digits stay as text";
    EXPECT_NEAR(rows[11][2].get<double>(), 10.02, 1e-6);
    EXPECT_EQ(rows[11][4], "Uygun");
    EXPECT_EQ(rows[13][0], "Mesafe No");
    // A number small enough for a double stays a numeric cell, unlike the diameter's above.
    EXPECT_EQ(rows[14][0].get<int>(), 4);
    EXPECT_NEAR(rows[14][1].get<double>(), 25.4, 1e-6);
}

// The cells hold the numbers as the report shows them, not the float's noise, and the date is a
// date cell; read back by openpyxl.
TEST(XlsxReport, WritesNumbersAsShownAndTheDateAsADate) {
    const auto python = python_with_module("openpyxl");
    if (!python) GTEST_SKIP() << "python3-openpyxl is not installed";
    ReportContent content;
    content.date_text = "17.12.2026";
    content.date_yyyymmdd = 20261217;
    ReportPointRow point;
    point.number = 1;
    // The noise is deliberate: 0.038099997 has to be written as 0.0381, 12.345649 as 12.3456, and
    // -0.000061 rounds to -0.0001, which keeps its sign because it is not zero.
    point.nominal = {-6.1035156e-05f, 0.038099997f, 12.345649f};
    point.measured = {1.23456f, -2.5f, 7.0f};
    point.deviation = 0.0381f - 0.00000001f;
    content.points = {point};
    ScratchFolder folder("xlsx_report_shown");
    const auto file = folder.write("r.xlsx", write_xlsx_report(content));
    // openpyxl returns a date cell as a datetime, which JSON cannot hold; default=str turns it
    // into the text compared below.
    const ToolRun run = run_program(*python, {"-c", R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])['Olcum']
print(json.dumps([[[c.value, c.number_format, c.is_date] for c in row] for row in ws.iter_rows()], default=str))
)", file.string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto rows = nlohmann::json::parse(run.out);
    EXPECT_EQ(rows[1][1][0], "2026-12-17 00:00:00") << rows[1].dump();
    EXPECT_TRUE(rows[1][1][2].get<bool>());
    const auto& p = rows[8];
    // Columns 2 to 8 in order: three nominal and three measured coordinates, then the deviation.
    // Comparing the printed text shows leftover digits that a tolerance would hide, and -2.5 and 7
    // carry no padding zeros.
    const char* shown[] = {"-0.0001", "0.0381", "12.3456", "1.2346", "-2.5", "7", "0.0381"};
    for (std::size_t i = 0; i < std::size(shown); ++i) EXPECT_EQ(p[2 + i][0].dump(), shown[i]) << i << " " << p.dump();
}
