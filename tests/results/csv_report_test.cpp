/*
 * Checks the CSV form of the measurement report, from single numbers and cells up to whole files.
 * The small tests pin the number format, the quoting and the band excess that the report columns
 * are built from. The larger ones write a complete report and compare it with rows read back by
 * Python's csv module or with a golden file, and those that need Python are skipped without it.
 * The language is global state, so the test that changes it puts Turkish back before it checks
 * anything.
 */
#include "results/csv_report.h"

#include "i18n/translate.h"
#include "report_export_oracles.h"
#include "report_export_sample.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The rows as Python's csv module reads the file (";" separated unless told).
std::optional<Rows> read_with_python_csv(const std::string& bytes, const std::string& separator = ";") {
    return python_csv_rows(bytes, separator);
}

} // namespace

TEST(CsvReport, FormatsNumbersWithADecimalComma) {
    // The sign is decided after rounding to four decimals: −0.00001 becomes 0,0000 and not
    // −0,0000.
    const std::pair<float, const char*> cases[] = {{0.05f, "0,0500"}, {-12.34567f, "-12,3457"}, {150.0f, "150,0000"},
                                                   {-0.00001f, "0,0000"}, {-0.0f, "0,0000"}, {0.0f, "0,0000"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(format_decimal_comma(value), text) << text;
}

TEST(CsvReport, QuotesCellsAndGuardsTextsAgainstFormulas) {
    std::string out;
    // Quotes appear only around cells holding the separator, a quote, a line feed or a carriage
    // return. The comma in x,y needs none because the separator here is a semicolon, and the empty
    // last cell still leaves its separator before the line end.
    csv_push_row(out, {"a;b", "say \"hi\"", "x,y", "line\nbreak", "cr\r", ""});
    EXPECT_EQ(out, "\"a;b\";\"say \"\"hi\"\"\";x,y;\"line\nbreak\";\"cr\r\";\r\n");

    // A leading =, +, −, @, tab or carriage return gets an apostrophe, so that a spreadsheet shows
    // text and does not calculate. Only the first character decides, and a lone minus passes
    // because the report uses it for a missing value.
    const std::pair<const char*, const char*> cases[] = {
        {"=SUM(A1)", "'=SUM(A1)"}, {"+90", "'+90"}, {"-5 delik", "'-5 delik"}, {"@cmd", "'@cmd"},
        {"-", "-"},                {"", ""},        {"Delik =1", "Delik =1"},  {"#12", "#12"},
        {"\t=1+1", "'\t=1+1"},   {"\r=1+1", "'\r=1+1"}, {"a\t=1", "a\t=1"},
    };
    for (const auto& [text, guarded] : cases) EXPECT_EQ(csv_text_cell(text), guarded) << text;
}

TEST(CsvReport, MeasuresDeviationsBeyondTheBandWithTheirSign) {
    // The excess is the distance to the nearer band edge: 0.0501 − 0.05 = 0.0001 and −0.08 + 0.05
    // = −0.03. The edge itself counts as inside, and NaN stays NaN instead of turning into a 0
    // that would look like a pass.
    const std::pair<float, const char*> cases[] = {{0.035f, "0,0000"}, {-0.036f, "0,0000"},  {0.05f, "0,0000"},
                                                   {0.0501f, "0,0001"}, {-0.08f, "-0,0300"}, {NAN, "nan"}};
    for (const auto& [deviation, excess] : cases) {
        EXPECT_EQ(format_decimal_comma(deviation_beyond_tolerance(deviation, 0.05f)), excess) << deviation;
    }
}

// Python's csv module, which no one here wrote, reads back every cell of the fixed report.
TEST(CsvReport, IsReadBackByPythonsCsvModuleCellForCell) {
    const std::string csv = write_csv_report(sample_report_content());
    // The file opens with the UTF-8 byte order mark, by which spreadsheets recognise the encoding
    // of the Turkish letters.
    ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
    EXPECT_TRUE(csv.ends_with("\r\n"));
    EXPECT_EQ(csv.find('\n'), csv.find("\r\n") + 1) << "every line ends with CR LF";
    const auto rows = read_with_python_csv(csv);
    // The byte checks above have already run at this point, so a machine without Python still
    // covers them.
    if (!rows) GTEST_SKIP() << "no python3 to read the CSV";
    // An empty row is a blank line between sections. The points walk through the states at a band
    // of 0.05: 0.035 passes, −0.036 already warns with no excess, and 0.0501 fails by 0.0001.
    // Points 5 and 6 have no deviation value, so their excess cell is empty and their state
    // unknown. Feature names that start like a formula come back with the apostrophe, which is
    // part of the cell.
    const Rows expected{
        {"Velmor Andix Ölçüm Raporu"},
        {"Tarih", "05.03.2027"},
        {"Makine", "DMU 50 (heidenhain)"},
        {"Model", "/parçalar/flanş; kapak \"A\".step"},
        {"Sonuç dosyası", "/ölçümler/RAPOR.TXT"},
        {"Tolerans ±mm", "0,0500"},
        {"Hizalama", "Kip: Öteleme (sapmalar fit sonrası)"},
        {"Hizalama", "İş ofseti sıfırının kayması: X +0.0120  Y -0.0030  Z +0.0000 mm"},
        {"Hizalama", "Dönme: A +0.0000°  B +0.0000°  C +0.0000°"},
        {"Hizalama", "RMS sapma: önce 0.0210 mm, sonra 0.0040 mm"},
        {"Hizalama", "Belirlenemeyen: A, B"},
        {},
        {"No", "Nokta", "Nom X", "Nom Y", "Nom Z", "Ölç X", "Ölç Y", "Ölç Z", "Sapma (normal yönünde)", "Tol. dışı", "Durum"},
        {"1", "#11", "10,0000", "-25,5000", "0,0000", "10,0125", "-25,4875", "123456,7891", "0,0350", "0,0000", "Uygun"},
        {"2", "#12", "20,0000", "-25,5000", "0,0000", "20,0125", "-25,4875", "123456,7891", "-0,0360", "0,0000", "Uyarı"},
        {"3", "#13", "30,0000", "-25,5000", "0,0000", "30,0125", "-25,4875", "123456,7891", "0,0501", "0,0001", "Uygun değil"},
        {"4", "#14", "40,0000", "-25,5000", "0,0000", "40,0125", "-25,4875", "123456,7891", "-0,0800", "-0,0300", "Uygun değil"},
        {"5", "#15", "50,0000", "-25,5000", "0,0000", "50,0125", "-25,4875", "123456,7891", "çerçeveli", "", "Bilinmiyor"},
        {"6", "#16", "60,0000", "-25,5000", "0,0000", "60,0125", "-25,4875", "123456,7891", "-", "", "Bilinmiyor"},
        {},
        {"Özellik", "Tür", "Nominal", "Ölçülen (nokta fiti)", "Sapma", "Form", "Form değeri", "Konum", "Alt tol", "Üst tol", "Form sınırı", "Durum"},
        {"Delik D1", "Delik çapı", "12,0000", "12,0213", "0,0213", "Yuvarlaklık", "0,0042", "", "-0,0200", "0,0300", "0,0100", "Uygun"},
        {"'=SUM(A1)", "Konum", "", "", "", "", "", "0,0731", "", "", "", "Bilinmiyor"},
        {"'-5; \"üst\", düzlem", "Düzlemsellik", "", "", "", "Düzlemsellik", "0,0123", "", "", "", "0,0100", "Uygun değil"},
    };
    EXPECT_EQ(*rows, expected);
}

TEST(CsvReport, LeavesOutEmptySectionsWithoutExtraLines) {
    ReportContent content;
    content.date_text = "01.01.2027";
    const std::string csv = write_csv_report(content);
    // An unset machine prints a minus while an unset model or results file prints nothing. The
    // heading of the point table stays without points; alignment, features, diameters and
    // distances vanish together with their blank lines.
    EXPECT_EQ(csv, "\xEF\xBB\xBFVelmor Andix Ölçüm Raporu\r\nTarih;01.01.2027\r\nMakine;-\r\nModel;\r\nSonuç dosyası;\r\n"
                   "Tolerans ±mm;0,0500\r\n\r\nNo;Nokta;Nom X;Nom Y;Nom Z;Ölç X;Ölç Y;Ölç Z;Sapma (normal yönünde);Tol. dışı;Durum\r\n");
}

TEST(CsvReport, IsByteForByteTheGoldenFile) {
    const std::string csv = write_csv_report(sample_report_content());
    // Handed over before the comparison, so the sample is passed on even when the check below
    // fails.
    keep_sample("report.csv", csv);
    // Compared as a plain truth value, so a mismatch does not print two whole reports.
    EXPECT_TRUE(csv == golden_bytes("report_export_golden.csv", csv)) << "set VX_UPDATE_GOLDEN=1 after a deliberate change";
}

// The reported diameters and distances close the file, read back by Python's csv module.
TEST(CsvReport, EndsWithTheReportedDiametersAndDistances) {
    const auto python = python_with_module("csv");
    if (!python) GTEST_SKIP() << "no python3";
    ReportContent content;
    // The second diameter covers rounding in both columns: 7.99999 prints as 8,0000 and its
    // difference of −0.00001 as 0,0000 without a sign.
    content.diameters = {{1, 10.0f, 10.02f, 0.02f, ResultStatus::Pass}, {2, 8.0f, 7.99999f, -0.00001f, ResultStatus::Pass}};
    content.distances = {{3, 25.4f}};
    ScratchFolder folder("csv_report_sizes");
    const auto file = folder.write("r.csv", write_csv_report(content));
    // The script strips the byte order mark through utf-8-sig, or it would stick to the first
    // cell. The empty newline argument leaves the line ends to the csv module, and JSON carries
    // the rows back without a second CSV parser.
    const ToolRun run = run_program(*python, {"-c", R"(
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f, delimiter=';'))))
)", file.string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto rows = nlohmann::json::parse(run.out);
    // The rows are counted from the end with unsigned numbers, so a shorter file would wrap the
    // index; the test stops here first.
    ASSERT_GE(rows.size(), 7u);
    const std::size_t n = rows.size();
    EXPECT_EQ(rows[n - 7], nlohmann::json::array());
    EXPECT_EQ(rows[n - 6], nlohmann::json({"Çap No", "Nominal", "Ölçülen (tezgâh, ilk 3 dokunuş)", "Fark", "Durum"}));
    EXPECT_EQ(rows[n - 5], nlohmann::json({"1", "10,0000", "10,0200", "0,0200", "Uygun"}));
    EXPECT_EQ(rows[n - 4], nlohmann::json({"2", "8,0000", "8,0000", "0,0000", "Uygun"}));
    EXPECT_EQ(rows[n - 3], nlohmann::json::array());
    EXPECT_EQ(rows[n - 2], nlohmann::json({"Mesafe No", "Değer"}));
    EXPECT_EQ(rows[n - 1], nlohmann::json({"3", "25,4000"}));
}

// In English the report reads in English with decimal points and "," between cells; in German with
// decimal commas and ";". Names (model, results file, features) stay as they were written.
TEST(CsvReport, FollowsTheInterfaceLanguage) {
    struct Case {
        const char* language;
        const char* separator;
        Rows head;
        std::vector<std::string> first_point;
    };
    const Case cases[] = {
        {"en", ",",
         {{"Velmor Andix Measurement Report"}, {"Date", "05.03.2027"}, {"Machine", "DMU 50 (heidenhain)"},
          {"Model", "/parçalar/flanş; kapak \"A\".step"}, {"Results file", "/ölçümler/RAPOR.TXT"}, {"Tolerance ±mm", "0.0500"}},
         {"1", "#11", "10.0000", "-25.5000", "0.0000", "10.0125", "-25.4875", "123456.7891", "0.0350", "0.0000", "Pass"}},
        {"de", ";",
         {{"Velmor Andix Messbericht"}, {"Datum", "05.03.2027"}, {"Maschine", "DMU 50 (heidenhain)"},
          {"Modell", "/parçalar/flanş; kapak \"A\".step"}, {"Ergebnisdatei", "/ölçümler/RAPOR.TXT"}, {"Toleranz ±mm", "0,0500"}},
         {"1", "#11", "10,0000", "-25,5000", "0,0000", "10,0125", "-25,4875", "123456,7891", "0,0350", "0,0000", "In Ordnung"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        set_language(c.language);
        const std::string csv = write_csv_report(sample_report_content());
        // Restored right after writing, before any skip or failed assertion can leave the loop, so
        // later tests still see Turkish texts.
        set_language("tr");
        const auto rows = read_with_python_csv(csv, c.separator);
        if (!rows) GTEST_SKIP() << "no python3 to read the CSV";
        ASSERT_GT(rows->size(), 13u);
        EXPECT_EQ(Rows(rows->begin(), rows->begin() + 6), c.head);
        // Row 13 counts from zero: six head rows, five alignment rows, a blank line and the table
        // heading come before it.
        EXPECT_EQ((*rows)[13], c.first_point);
        // Looks for letters that Turkish uses and the other two languages do not, as a sign of an
        // untranslated text. It starts after the head, whose file paths contain such letters and
        // must stay as written.
        for (std::size_t r = 6; r < rows->size(); ++r) {
            for (const std::string& cell : (*rows)[r]) {
                if (cell.starts_with("'") || cell.starts_with("Delik D1")) continue;  // feature names
                EXPECT_EQ(cell.find("ı"), std::string::npos) << cell;
                EXPECT_EQ(cell.find("ş"), std::string::npos) << cell;
                EXPECT_EQ(cell.find("ç"), std::string::npos) << cell;
            }
        }
    }
}
