/*
 * Lays out a measurement report from the top down on one PdfPageFlow that the sections share.
 * Sections draw at flow.cursor, a text baseline counted from the top edge, and leave it where the
 * next one continues, so the calls in build_pdf_report_pages depend on their order: the status
 * boxes set the cursor, later sections advance it and open a page when a limit is passed.
 * Rectangles take their lower edge counted from the bottom instead, hence the conversions from
 * 842. Footers follow once the number of pages is fixed.
 */
#include "results/pdf_report.h"

#include "basics/number_text.h"
#include "i18n/translate.h"
#include "results/pdf_page_flow.h"
#include "results/pdf_text_fit.h"
#include "results/result_status.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>

namespace {

constexpr PdfRgb dark{25, 30, 40};
constexpr PdfRgb accent{5, 80, 167};
constexpr PdfRgb grey{110, 118, 130};
constexpr PdfRgb table_header{226, 232, 242};
constexpr PdfRgb row_shading{246, 247, 250};

// The order of the boxes from left to right. A status missing here would have its points counted
// in no box.
constexpr std::array<ResultStatus, 4> statuses{ResultStatus::Pass, ResultStatus::Warning, ResultStatus::Fail,
                                               ResultStatus::Unknown};

// Pale fills that dark text stays readable on; deviation_colour has the stronger shades for
// coloured text on white. The return after the switch covers a value outside the enumerators and
// matches Unknown.
PdfRgb status_background(ResultStatus status) {
    switch (status) {
    case ResultStatus::Pass: return {198, 239, 206};
    case ResultStatus::Warning: return {255, 235, 156};
    case ResultStatus::Fail: return {255, 199, 206};
    case ResultStatus::Unknown: return {230, 232, 236};
    }
    return {230, 232, 236};
}

PdfRgb deviation_colour(ResultStatus status) {
    switch (status) {
    case ResultStatus::Pass: return {20, 120, 60};
    case ResultStatus::Warning: return {150, 105, 0};
    case ResultStatus::Fail: return {190, 30, 40};
    case ResultStatus::Unknown: return grey;
    }
    return grey;
}

// Header values start at x 130 and may run to the right margin: 555 − 130 = 425.
constexpr float header_value_limit = 425.0f;
// A column title with, under it in small type, what its values are measured along or come from.
struct PdfColumn {
    // Left edge of the column. No width is stored: it follows from the next column's x, so moving
    // one column also resizes the one before it.
    float x = 0.0f;
    std::string_view title;
    std::string_view qualifier;  // empty: none
};
constexpr float qualifier_size = 6.5f;
// The qualifier line stands this far under its title; the titles' band grows by as much.
constexpr float qualifier_drop = 8.0f;
constexpr float points_header_height = 14.0f + qualifier_drop;
// Point rows are drawn while the cursor is above this; feature and summary lines stand at most here.
constexpr float point_row_limit = 792.0f;
// The footer line lies 808 points below the top edge (842 − 34), so text at 790 keeps 18 points of
// distance. A point row that starts just under 792 has its fill end just under 796.
constexpr float line_limit = 790.0f;
constexpr float continuation_cursor = 58.0f;

// The room between a column's start and the next column's, so neighbouring cells never touch.
constexpr float column_gap = 4.0f;
constexpr float right_margin = 555.0f;
constexpr float header_label_width = 130.0f - 40.0f - column_gap;

std::string optional_decimal(std::optional<float> value) {
    return value ? report_fixed_text(*value, 4) : std::string("-");
}

// The label goes through tr, while the value is data and is printed untranslated.
void draw_header_row(PdfPage& page, float top, std::string_view label, std::string_view value) {
    pdf_text_in(page, 40.0f, top, header_label_width, 10.0f, PdfFont::HelveticaBold, dark, tr(label));
    pdf_text(page, 130.0f, top, 10.0f, PdfFont::Helvetica, dark, pdf_fit_keep_end(value, PdfFont::Helvetica, 10.0f, header_value_limit));
}

void draw_first_page_head(PdfPageFlow& flow, const ReportContent& content) {
    PdfPage& page = flow.page();
    pdf_fill_rect(page, accent, 0.0f, 836.0f, 595.0f, 6.0f);
    // The date is placed first because its left edge limits the title. With date_x at 500, the
    // title gets 500 − 40 − 8 = 452 points.
    const float date_x = pdf_right_aligned_x(content.date_text, PdfFont::Helvetica, 10.0f, right_margin);
    pdf_text_in(page, 40.0f, 44.0f, date_x - 40.0f - 2.0f * column_gap, 18.0f, PdfFont::HelveticaBold, dark, tr(content.title));
    pdf_text(page, date_x, 44.0f, 10.0f, PdfFont::Helvetica, grey, content.date_text);
    draw_header_row(page, 66.0f, "Makine", content.machine_text);
    draw_header_row(page, 80.0f, "Model", content.model_text);
    draw_header_row(page, 94.0f, "Sonuç dosyası", content.results_file);
    pdf_text_in(page, 40.0f, 108.0f, header_label_width, 10.0f, PdfFont::HelveticaBold, dark, tr("Tolerans"));
    pdf_text_in(page, 130.0f, 108.0f, header_value_limit, 10.0f, PdfFont::Helvetica, dark,
                tr(fmt::format("±{} mm  (uyarı bandı %{})", report_fixed_text(content.tolerance, 4),
                               fixed_text(content.warn_fraction * 100.0f, 0))));
}

// Sets the cursor to a fixed 130, below the last header line at 108, so it must run on the first
// page and before the sections that flow. It leaves the cursor at 186: 40 points of box and 16 of
// space.
void draw_status_boxes(PdfPageFlow& flow, const std::vector<ReportPointRow>& points) {
    flow.cursor = 130.0f;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        // Four boxes of 121.25 with gaps of 10 fill the width exactly: they start at 40, 171.25,
        // 302.5 and 433.75, and the last ends at 555.
        const float x = 40.0f + 131.25f * static_cast<float>(i);
        const auto count = std::count_if(points.begin(), points.end(), [&](const ReportPointRow& p) { return p.status == statuses[i]; });
        pdf_fill_rect(flow.page(), status_background(statuses[i]), x, 842.0f - flow.cursor - 40.0f, 121.25f, 40.0f);
        pdf_text_in(flow.page(), x + 8.0f, flow.cursor + 17.0f, 121.25f - 16.0f, 9.0f, PdfFont::Helvetica, dark,
                    tr(result_status_label(statuses[i])));
        pdf_text(flow.page(), x + 8.0f, flow.cursor + 33.0f, 14.0f, PdfFont::HelveticaBold, dark, fmt::format("{}", count));
    }
    flow.cursor += 56.0f;
}

// The titles at `top`, the qualifiers under them, each qualifier made smaller where it would reach
// the next column.
void draw_column_titles(PdfPage& page, float top, float size, std::span<const PdfColumn> columns, float right_edge) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const PdfColumn& c = columns[i];
        // The last column has no neighbour and ends at `right_edge`. For a column at 272 followed
        // by one at 324, the text gets 324 − 272 − 4 = 48 points.
        const float next = i + 1 < columns.size() ? columns[i + 1].x : right_edge;
        pdf_text_in(page, c.x, top, next - c.x - column_gap, size, PdfFont::HelveticaBold, dark, tr(c.title));
        if (c.qualifier.empty()) continue;
        const PdfFittedText qualifier =
            pdf_fit_cell(tr(c.qualifier), PdfFont::Helvetica, qualifier_size, next - c.x - column_gap, 4.5f);
        pdf_text(page, c.x, top + qualifier_drop, qualifier.size, PdfFont::Helvetica, grey, qualifier.text);
    }
}

// Advances the cursor by 23 points in total and leaves it on the qualifier line, not on the first
// row; draw_features adds the 12 points to each row itself.
void draw_feature_heading(PdfPageFlow& flow) {
    pdf_text(flow.page(), 40.0f, flow.cursor, 11.0f, PdfFont::HelveticaBold, accent, tr("ÖZELLİKLER"));
    flow.cursor += 15.0f;
    // The measured size is the one fitted through the touched points, not the machine's own.
    constexpr PdfColumn columns[] = {{40, "Özellik", {}},  {152, "Tür", {}},   {220, "Nominal", {}},
                                     {272, "Ölçülen", "(nokta fiti)"}, {324, "Sapma", {}}, {376, "Tolerans", {}},
                                     {454, "Form", {}}};
    draw_column_titles(flow.page(), flow.cursor, 8.5f, columns, right_margin);
    flow.cursor += qualifier_drop;
}

// Every cell is fitted into its column: set smaller first, then shortened at the end.
void draw_feature_row(PdfPage& page, float top, const ReportFeatureRow& row) {
    const auto cell = [&](float x, float next, PdfFont font, PdfRgb colour, std::string_view text) {
        pdf_text_in(page, x, top, next - x - column_gap, 8.5f, font, colour, text);
    };
    cell(40.0f, 152.0f, PdfFont::Helvetica, dark, given_name(row.name));
    cell(152.0f, 220.0f, PdfFont::Helvetica, dark, tr(row.kind));
    cell(220.0f, 272.0f, PdfFont::Courier, dark, optional_decimal(row.nominal));
    cell(272.0f, 324.0f, PdfFont::Courier, dark, optional_decimal(row.measured));
    cell(324.0f, 376.0f, PdfFont::Courier, deviation_colour(row.status), optional_decimal(row.deviation));
    if (row.limits_shown) {
        cell(376.0f, 454.0f, PdfFont::Courier, dark,
             fmt::format("{}/{}", report_signed_text(row.lower, 3), report_signed_text(row.upper, 3)));
    }
    std::string form = row.form ? fmt::format("{} {}", tr(row.form->name), report_fixed_text(row.form->value, 4)) : std::string();
    // The limit is appended independently of the form value, so a row with a limit but no measured
    // form shows the limit alone.
    if (row.form_limit) form += tr(fmt::format(" (en çok {})", report_fixed_text(*row.form_limit, 3)));
    // Adding the gap cancels the one `cell` subtracts, so the last column uses the full 101 points
    // up to the margin.
    cell(454.0f, right_margin + column_gap, PdfFont::Helvetica, dark, form);
}

// Every row is drawn: rows past the page's end continue under a repeated heading on the next page.
void draw_features(PdfPageFlow& flow, const std::vector<ReportFeatureRow>& features) {
    if (features.empty()) return;
    // Heading and first row take 15 + 8 + 12 = 35 points, so the table starts here only up to a
    // cursor of 755; otherwise the heading could stand at the page end without a row.
    if (flow.cursor + 15.0f + qualifier_drop + 12.0f > line_limit) flow.next_page();
    draw_feature_heading(flow);
    for (const ReportFeatureRow& row : features) {
        // The cursor moves before the row is drawn, so between rows it stands on the last baseline
        // drawn. After a page break the step is repeated, because next_page has reset the cursor:
        // the first row then stands at 58 + 23 + 12 = 93.
        flow.cursor += 12.0f;
        if (flow.cursor > line_limit) {
            flow.next_page();
            draw_feature_heading(flow);
            flow.cursor += 12.0f;
        }
        draw_feature_row(flow.page(), flow.cursor, row);
    }
    flow.cursor += 12.0f + 8.0f;
}

void draw_fit_lines(PdfPageFlow& flow, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    // Moves the block to a new page as a whole instead of splitting it. Three lines need 15 + 2 ·
    // 13 = 41 points down to the last baseline. The early return for no lines keeps the unsigned
    // size() − 1 from wrapping around.
    if (flow.cursor + 15.0f + 13.0f * static_cast<float>(lines.size() - 1) > line_limit) flow.next_page();
    pdf_text(flow.page(), 40.0f, flow.cursor, 11.0f, PdfFont::HelveticaBold, accent, tr("HİZALAMA (BEST-FIT)"));
    flow.cursor += 15.0f;
    for (const std::string& line : lines) {
        pdf_text_in(flow.page(), 40.0f, flow.cursor, right_margin - 40.0f, 9.5f, PdfFont::Helvetica, dark, tr(line));
        flow.cursor += 13.0f;
    }
    flow.cursor += 8.0f;
}

// Lower edge of a row's 14-point fill, which reaches from 10 points above the baseline to 4 below.
// A cursor of 200 gives 842 − 190 − 14 = 638, with the baseline at y 642.
float row_rect_y(float cursor) { return 842.0f - (cursor - 10.0f) - 14.0f; }

void draw_points_header(PdfPageFlow& flow) {
    PdfPage& page = flow.page();
    // The band starts 10 points above the title baseline, as a row's fill does, so the two meet
    // without a gap: at cursor 200 it covers 190 to 212 from the top, and the first row, at 222,
    // begins at 212. Band and rows extend 4 points beyond the text margins on both sides.
    pdf_fill_rect(page, table_header, 36.0f, 842.0f - (flow.cursor - 10.0f) - points_header_height, 523.0f,
                  points_header_height);
    // A point's deviation is measured along its surface normal, not along the machine's axes.
    constexpr PdfColumn columns[] = {{40, "No", {}},           {70, "Nokta", {}},
                                     {120, "Nominal X Y Z", {}}, {285, "Ölçülen X Y Z", {}},
                                     {450, "Sapma", "(normal yönünde)"}, {505, "Durum", {}}};
    draw_column_titles(page, flow.cursor, 9.0f, columns, right_margin);
    flow.cursor += points_header_height;
}

// X, Y and Z each right-aligned in its own third of the column, so a long value never runs into
// its neighbour; one too long even at the smallest size loses no digit but is set smaller.
void draw_coordinates(PdfPage& page, float x, float top, const Vec3& v) {
    // Three slots make 165 points, exactly the distance from 120 to 285 and from 285 to 450.
    // Starting at 120, the values end at 171, 226 and 281.
    constexpr float slot = 55.0f;
    const float values[] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i) {
        const std::string text = report_fixed_text(values[i], 3);
        const float size = pdf_size_to_fit(text, PdfFont::Courier, 8.5f, slot - column_gap, 4.0f);
        const float right = x + slot * static_cast<float>(i + 1) - column_gap;
        pdf_text(page, pdf_right_aligned_x(text, PdfFont::Courier, size, right), top, size, PdfFont::Courier, dark, text);
    }
}

void draw_point_row(PdfPage& page, float cursor, std::size_t index, const ReportPointRow& row) {
    // The fills must come before the text, since later operators paint over earlier ones; the
    // status fill likewise covers the right end of the shading. `index` counts through the whole
    // table, so the stripes do not restart on a new page.
    if (index % 2 == 1) pdf_fill_rect(page, row_shading, 36.0f, row_rect_y(cursor), 523.0f, 14.0f);
    pdf_fill_rect(page, status_background(row.status), 447.0f, row_rect_y(cursor), 112.0f, 14.0f);
    pdf_text_in(page, 40.0f, cursor, 70.0f - 40.0f - column_gap, 8.5f, PdfFont::Courier, dark, fmt::format("{}", row.number));
    pdf_text_in(page, 70.0f, cursor, 120.0f - 70.0f - column_gap, 8.5f, PdfFont::Courier, dark, fmt::format("#{}", row.plan_number));
    draw_coordinates(page, 120.0f, cursor, row.nominal);
    draw_coordinates(page, 285.0f, cursor, row.measured);
    pdf_text_in(page, 450.0f, cursor, 505.0f - 450.0f - column_gap, 8.5f, PdfFont::Courier, dark, tr(point_deviation_text(row)));
    pdf_text_in(page, 505.0f, cursor, right_margin - 505.0f, 8.5f, PdfFont::Helvetica, dark, tr(result_status_label(row.status)));
}

// The table starts on a new page when its header would stand there without a single row under it.
void draw_points(PdfPageFlow& flow, const std::vector<ReportPointRow>& points) {
    // The header takes 22 points, so from a cursor of 770 on the table moves to the next page.
    if (flow.cursor + points_header_height >= point_row_limit) flow.next_page();
    draw_points_header(flow);
    if (points.empty()) {
        // The cursor stays level with this first row position; draw_measured_sizes makes up for it
        // with a larger step.
        pdf_text(flow.page(), 40.0f, flow.cursor + 4.0f, 10.0f, PdfFont::Helvetica, grey, tr("Sonuç yok."));
        return;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Checked before drawing, so the cursor may pass the limit after the last row without
        // opening an empty page. On a continuation page the first row stands at 58 + 22 = 80,
        // which leaves room for 51 rows, the last at 780.
        if (flow.cursor >= point_row_limit) {
            flow.next_page();
            draw_points_header(flow);
        }
        draw_point_row(flow.page(), flow.cursor, i, points[i]);
        flow.cursor += 14.0f;
    }
}

// The diameters and distances the program reported, as text lines under the points table.
std::vector<std::string> measured_size_lines(const ReportContent& content) {
    std::vector<std::string> lines;
    for (const ReportDiameterRow& d : content.diameters) {
        lines.push_back(tr(fmt::format("Çap {}: nominal {} · ölçülen (tezgâh, ilk 3 dokunuş) {} · fark {} mm · {}", d.number,
                                       report_fixed_text(d.nominal, 4), report_fixed_text(d.measured, 4),
                                       report_signed_text(d.deviation, 4), result_status_label(d.status))));
    }
    for (const ReportDistanceRow& d : content.distances) {
        lines.push_back(tr(fmt::format("Mesafe {}: {} mm", d.number, report_fixed_text(d.value, 4))));
    }
    return lines;
}

void draw_measured_sizes(PdfPageFlow& flow, const ReportContent& content) {
    const std::vector<std::string> lines = measured_size_lines(content);
    if (lines.empty()) return;
    // After rows the cursor is already one row below the last; after the "no results" note it has
    // not moved, so more space is needed to clear the note.
    flow.cursor += content.points.empty() ? 30.0f : 14.0f;
    // Keeps the heading together with at least its first line. Later lines may break one by one,
    // and the heading is not repeated on the new page.
    if (flow.cursor + 15.0f + 13.0f > line_limit) flow.next_page();
    pdf_text_in(flow.page(), 40.0f, flow.cursor, right_margin - 40.0f, 11.0f, PdfFont::HelveticaBold, accent,
                tr("TEZGÂHIN RAPORLADIĞI ÇAPLAR VE MESAFELER"));
    flow.cursor += 15.0f;
    for (const std::string& line : lines) {
        if (flow.cursor > line_limit) flow.next_page();
        pdf_text_in(flow.page(), 40.0f, flow.cursor, right_margin - 40.0f, 9.5f, PdfFont::Helvetica, dark, line);
        flow.cursor += 13.0f;
    }
}

} // namespace

std::vector<PdfPage> build_pdf_report_pages(const ReportContent& content) {
    // The title is translated here because next_page prints it as given.
    PdfPageFlow flow(tr(content.title), continuation_cursor);
    draw_first_page_head(flow, content);
    draw_status_boxes(flow, content.points);
    draw_features(flow, content.features);
    draw_fit_lines(flow, content.fit_lines);
    draw_points(flow, content.points);
    draw_measured_sizes(flow, content);
    // Moves the pages out of the flow, so nothing may be drawn through `flow` after this.
    std::vector<PdfPage> pages = flow.take_pages();
    draw_pdf_footers(pages, "Velmor Andix", true);
    return pages;
}

std::string build_pdf_report(const ReportContent& content) {
    return write_pdf_document(build_pdf_report_pages(content));
}
