/*
 * Turns rows of typed cells into the bytes of an XLSX package. The cell makers xlsx_number,
 * xlsx_integer and xlsx_date settle value and style first; write_xlsx_workbook then builds the XML
 * parts as strings and hands them to write_stored_zip. The parts find each other through fixed ids
 * and paths, and a cell finds its format by position in the styles part, so a change in one
 * builder often needs a matching change in another. Nothing is shared between calls, and text from
 * the caller passes through xlsx_escape_text before it enters the XML.
 */
#include "results/xlsx_workbook.h"

#include "project/utf8.h"
#include "results/report_export_text.h"
#include "results/xlsx_zip.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cmath>

namespace {

constexpr std::string_view xml_declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
constexpr std::string_view main_namespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view relationship_base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The part names must equal the entry names in write_xlsx_workbook, here with a leading slash. The
// two relationship parts need no line of their own because the "rels" extension default covers
// them.
std::string content_types_xml() {
    return std::string(xml_declaration) +
           R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
           R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
           R"(<Default Extension="xml" ContentType="application/xml"/>)"
           R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
           R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
           R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
           R"(</Types>)";
}

// `type` is only the last path segment, such as "styles"; the common base is put in front of it.
std::string relationship(std::string_view id, std::string_view type, std::string_view target) {
    return fmt::format(R"(<Relationship Id="{}" Type="{}/{}" Target="{}"/>)", id, relationship_base, type, target);
}

std::string relationships_xml(const std::string& inner) {
    return std::string(xml_declaration) +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" + inner +
           "</Relationships>";
}

// The r:id must be the id that xl/_rels/workbook.xml.rels gives the worksheet, otherwise the sheet
// name leads to no part.
std::string workbook_xml(std::string_view sheet_name) {
    return std::string(xml_declaration) +
           fmt::format(R"(<workbook xmlns="{}" xmlns:r="{}">)", main_namespace, relationship_base) +
           fmt::format(R"(<sheets><sheet name="{}" sheetId="1" r:id="rId1"/></sheets></workbook>)", xlsx_escape_text(sheet_name));
}

std::string solid_fill(std::string_view argb) {
    return fmt::format(R"(<fill><patternFill patternType="solid"><fgColor rgb="{}"/></patternFill></fill>)", argb);
}

// The seven cellXfs entries stand in the order of XlsxStyle's values: position 2 uses number
// format 164, positions 3 to 5 use fills 2 to 4, and position 6 uses the date format 165.
// Spreadsheet programs reserve the first two fills, so the colours start at index 2, and custom
// number formats start at 164 because lower ids are built in. The count attributes are written by
// hand and must follow any change to their lists.
std::string styles_xml(std::string_view date_format) {
    return std::string(xml_declaration) + fmt::format(R"(<styleSheet xmlns="{}">)", main_namespace) +
           R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="0.0000"/>)" +
           fmt::format(R"(<numFmt numFmtId="165" formatCode="{}"/></numFmts>)", xlsx_escape_text(date_format)) +
           R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font>)"
           R"(<font><b/><sz val="11"/><name val="Calibri"/></font></fonts>)"
           R"(<fills count="5"><fill><patternFill patternType="none"/></fill>)"
           R"(<fill><patternFill patternType="gray125"/></fill>)" +
           solid_fill("FFC6EFCE") + solid_fill("FFFFEB9C") + solid_fill("FFFFC7CE") +
           R"(</fills><borders count="1"><border/></borders>)"
           R"(<cellStyleXfs count="1"><xf/></cellStyleXfs>)"
           R"(<cellXfs count="7"><xf/><xf fontId="1" applyFont="1"/><xf numFmtId="164" applyNumberFormat="1"/>)"
           R"(<xf fillId="2" applyFill="1"/><xf fillId="3" applyFill="1"/><xf fillId="4" applyFill="1"/>)"
           R"(<xf numFmtId="165" applyNumberFormat="1"/></cellXfs>)"
           R"(</styleSheet>)";
}

bool is_xml_character(char32_t code) {
    if (code < 0x20) return code == U'\t' || code == U'\n' || code == U'\r';
    return code != 0xFFFE && code != 0xFFFF;
}

// `column` counts from 0 and `row` from 1, so column 2 in row 5 becomes C5. The style's enum value
// is written directly as the index into cellXfs.
void append_cell(std::string& out, const XlsxCell& cell, std::size_t column, std::size_t row) {
    const std::string reference = fmt::format("{}{}", xlsx_column_letters(column), row);
    const unsigned style = static_cast<unsigned>(cell.style);
    if (const auto* text = std::get_if<std::string>(&cell.value)) {
        // Without xml:space="preserve" a reader may drop blanks at the start or end of the text.
        // The inline string also saves a shared strings part.
        out += fmt::format(R"(<c r="{}" s="{}" t="inlineStr"><is><t xml:space="preserve">{}</t></is></c>)", reference,
                           style, xlsx_escape_text(*text));
        return;
    }
    if (const auto* whole = std::get_if<std::uint64_t>(&cell.value)) {
        out += fmt::format(R"(<c r="{}" s="{}"><v>{}</v></c>)", reference, style, *whole);
        return;
    }
    // The other two alternatives have returned by now, so this get cannot throw.
    const float value = std::get<float>(cell.value);
    // A spreadsheet number cannot hold NaN or infinity; the error value keeps the cell visibly wrong
    // instead of making the file unreadable.
    if (!std::isfinite(value)) {
        out += fmt::format(R"(<c r="{}" s="{}" t="e"><v>#NUM!</v></c>)", reference, style);
        return;
    }
    out += fmt::format(R"(<c r="{}" s="{}"><v>{}</v></c>)", reference, style, xlsx_number_text(value));
}

} // namespace

// NaN and infinity pass through unchanged, which lets append_cell turn them into an error cell.
// The rounding runs in double, where even the largest float times 10000 stays finite.
XlsxCell xlsx_number(float value, XlsxStyle style) {
    if (!std::isfinite(value)) return XlsxCell{value, style};
    // Rounded as the four decimals show it (halves away from zero, as the spreadsheet's format does).
    const double shown = std::round(static_cast<double>(value) * 10000.0) / 10000.0;
    // 0.038099997 scales to about 380.99997, rounds to 381 and is stored as 0.0381. -0.00003
    // scales to -0.3 and rounds to -0.0, which compares equal to 0.0 and so loses its sign here.
    return XlsxCell{shown == 0.0 ? 0.0f : static_cast<float>(shown), style};
}

// The digits are split by division: 20240229 gives year 2024, month 2 and day 29.
XlsxCell xlsx_date(std::uint32_t yyyymmdd) {
    const int year = static_cast<int>(yyyymmdd / 10000);
    const unsigned month = yyyymmdd / 100 % 100;
    const unsigned day = yyyymmdd % 100;
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // ok() also checks the day against the month and leap years, so 20230229 becomes the text
    // "20230229". The lower bound on the year keeps the day count positive for the unsigned cast
    // below.
    if (!date.ok() || year < 1900) return XlsxCell{fmt::format("{}", yyyymmdd), XlsxStyle::Plain};
    constexpr std::chrono::sys_days spreadsheet_epoch{std::chrono::year{1899} / 12 / 30};
    // 20240101 gives 45292 days.
    const auto days = (std::chrono::sys_days{date} - spreadsheet_epoch).count();
    return XlsxCell{static_cast<std::uint64_t>(days), XlsxStyle::Date};
}

XlsxCell xlsx_integer(std::uint64_t value) {
    constexpr std::uint64_t exact_limit = std::uint64_t{1} << 53;
    // The limit itself, 9007199254740992, is still a number cell; the next whole number is the
    // first that a double cannot hold, and it becomes text.
    if (value > exact_limit) return XlsxCell{fmt::format("{}", value), XlsxStyle::Plain};
    return XlsxCell{value, XlsxStyle::Plain};
}

// Letters come out last first and are reversed at the end. The system has no zero digit, hence the
// -1 on each carry: 27 gives B, then 27 / 26 - 1 = 0 gives A, so the result is AB; 701 gives ZZ
// and 702 gives AAA.
std::string xlsx_column_letters(std::size_t index) {
    std::string reversed;
    for (;;) {
        reversed += static_cast<char>('A' + index % 26);
        if (index < 26) break;
        index = index / 26 - 1;
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

// to_chars ignores the locale, so the decimal separator is a point as the XML needs. The shortest
// fixed form of any float fits the 64 characters, which is why the error code is not read.
// Infinity and NaN would come out as words, so append_cell filters them before calling this.
std::string xlsx_number_text(float value) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, written.ptr);
}

std::string xlsx_escape_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        // take_code_point must shorten `text` on each call, since the loop ends only when the view
        // is empty.
        const char32_t code = take_code_point(text);
        switch (code) {
        case U'&': out += "&amp;"; break;
        case U'<': out += "&lt;"; break;
        case U'>': out += "&gt;"; break;
        case U'"': out += "&quot;"; break;
        // A raw CR would come back as LF after XML line-end handling.
        case U'\r': out += "&#13;"; break;
        default:
            if (is_xml_character(code)) append_utf8(out, code);
            break;
        }
    }
    return out;
}

// Sheet views, columns and sheet data must follow each other in this order, as the worksheet
// schema fixes it. With 5 frozen rows the split is 5 and the scrolling pane starts at A6. The
// widths are fixed for columns A to K; later columns keep the default width.
std::string xlsx_sheet_xml(const std::vector<XlsxRow>& rows, std::size_t frozen_rows) {
    std::string out(xml_declaration);
    out += fmt::format(R"(<worksheet xmlns="{}">)", main_namespace);
    out += fmt::format(R"(<sheetViews><sheetView workbookViewId="0"><pane ySplit="{}" topLeftCell="A{}" )"
                       R"(activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>)",
                       frozen_rows, frozen_rows + 1);
    out += R"(<cols><col min="1" max="2" width="8" customWidth="1"/><col min="3" max="9" width="12" customWidth="1"/>)"
           R"(<col min="10" max="10" width="12" customWidth="1"/><col min="11" max="11" width="14" customWidth="1"/></cols>)";
    out += "<sheetData>";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // An empty row still gets its element, and row numbers come from the position in the
        // vector, so the frozen row count can be taken from the same positions.
        out += fmt::format(R"(<row r="{}">)", r + 1);
        for (std::size_t c = 0; c < rows[r].size(); ++c) append_cell(out, rows[r][c], c, r + 1);
        out += "</row>";
    }
    out += "</sheetData></worksheet>";
    return out;
}

// A reader starts at _rels/.rels, goes on to the workbook and from there to the sheet and styles.
// Relationship targets are relative to the folder of the part they belong to, so "styles.xml"
// means xl/styles.xml.
std::string write_xlsx_workbook(const std::vector<XlsxRow>& rows, std::size_t frozen_rows, const XlsxSheetLook& look) {
    return write_stored_zip({
        {"[Content_Types].xml", content_types_xml()},
        {"_rels/.rels", relationships_xml(relationship("rId1", "officeDocument", "xl/workbook.xml"))},
        {"xl/workbook.xml", workbook_xml(look.sheet_name)},
        {"xl/_rels/workbook.xml.rels", relationships_xml(relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                                                         relationship("rId2", "styles", "styles.xml"))},
        {"xl/styles.xml", styles_xml(look.date_format)},
        {"xl/worksheets/sheet1.xml", xlsx_sheet_xml(rows, frozen_rows)},
    });
}
