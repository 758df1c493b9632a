// Our own XLSX writer: one named worksheet of text and number cells with six fixed styles, written
// as SpreadsheetML with inline strings into a stored ZIP package of six parts. Any text opens:
// characters XML cannot carry are dropped and ill-formed UTF-8 reads as U+FFFD.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Positions in the styles part's cellXfs list.
enum class XlsxStyle : std::uint8_t { Plain = 0, Bold = 1, Decimal4 = 2, Pass = 3, Warning = 4, Fail = 5, Date = 6 };

struct XlsxCell {
    // A text, a measured number, or a whole number written exactly (a count or a point number).
    std::variant<std::string, float, std::uint64_t> value;
    XlsxStyle style = XlsxStyle::Plain;
    bool operator==(const XlsxCell&) const = default;
};

// Cells from column A on, without gaps; an empty row has none.
using XlsxRow = std::vector<XlsxCell>;

[[nodiscard]] inline XlsxCell xlsx_text(std::string text, XlsxStyle style = XlsxStyle::Plain) {
    return XlsxCell{std::move(text), style};
}
// A number shown with four decimals, written as it shows: rounded to four decimals, so the cell
// holds 0.0381 and not the float's 0.038099997, and a value that would show as zero is written as
// zero (never "-0.0000").
[[nodiscard]] XlsxCell xlsx_number(float value, XlsxStyle style = XlsxStyle::Decimal4);
// A whole number, exact up to 2^53 (what a spreadsheet's double holds); beyond that a text cell
// with its digits, so the number is never shown rounded.
[[nodiscard]] XlsxCell xlsx_integer(std::uint64_t value);
// A calendar day (year × 10000 + month × 100 + day) as a date cell in the sheet's date form: the
// spreadsheet's day count from 1899-12-30. A value that is no date becomes a text cell of it.
[[nodiscard]] XlsxCell xlsx_date(std::uint32_t yyyymmdd);

// --- The workbook
// The sheet's name (at most 31 characters, none of []:*?/\) and how its date cells read.
struct XlsxSheetLook {
    std::string sheet_name = "Olcum";
    std::string date_format = "dd.mm.yyyy";
};
// The bytes of the package. `frozen_rows` rows (counted from 1) stay in view while scrolling.
[[nodiscard]] std::string write_xlsx_workbook(const std::vector<XlsxRow>& rows, std::size_t frozen_rows,
                                              const XlsxSheetLook& look = {});

// --- Building blocks, exposed for tests
// Column letters of a zero-based column index: 0 A, 25 Z, 26 AA.
[[nodiscard]] std::string xlsx_column_letters(std::size_t index);
// A number as a cell value: the shortest text that reads back to the same f32, without exponent.
[[nodiscard]] std::string xlsx_number_text(float value);
// A text as element content: & < > " escaped, CR kept as a character reference, other characters
// XML 1.0 cannot carry (C0 controls but tab and LF, U+FFFE, U+FFFF) dropped.
[[nodiscard]] std::string xlsx_escape_text(std::string_view text);
// The worksheet part.
[[nodiscard]] std::string xlsx_sheet_xml(const std::vector<XlsxRow>& rows, std::size_t frozen_rows);
