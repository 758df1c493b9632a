/*
 * Manages the growing list of pages and stamps footers on finished ones; footers come last because
 * their numbering needs the final page count.
 */
#include "results/pdf_page_flow.h"

#include "i18n/translate.h"
#include "results/pdf_text_fit.h"

#include <fmt/format.h>

namespace {

constexpr PdfRgb dark{25, 30, 40};
constexpr PdfRgb grey{110, 118, 130};
constexpr PdfRgb footer_line{210, 214, 222};

} // namespace

PdfPageFlow::PdfPageFlow(std::string title, float continuation_cursor)
    : title_(std::move(title)), continuation_cursor_(continuation_cursor), pages_(1) {}

// Adding a page may move the stored pages, so a reference obtained from page() earlier must not be
// used after this call.
void PdfPageFlow::next_page() {
    pages_.emplace_back();
    pdf_text(page(), 40.0f, 40.0f, 11.0f, PdfFont::HelveticaBold, dark, fmt::format("{} {}", title_, tr("(devam)")));
    cursor = continuation_cursor_;
}

void draw_pdf_footers(std::vector<PdfPage>& pages, std::string_view footer_text, bool numbered) {
    for (std::size_t k = 0; k < pages.size(); ++k) {
        PdfPage& page = pages[k];
        // The line's 34 counts from the bottom, the texts' 820 from the top: their baseline is at
        // y 22, 12 points under the line.
        pdf_stroke_line(page, footer_line, 40.0f, 34.0f, 555.0f, 34.0f);
        pdf_text(page, 40.0f, 820.0f, 8.0f, PdfFont::Helvetica, grey, footer_text);
        if (!numbered) continue;
        const std::string number = tr(fmt::format("Sayfa {} / {}", k + 1, pages.size()));
        pdf_text(page, pdf_right_aligned_x(number, PdfFont::Helvetica, 8.0f, 555.0f), 820.0f, 8.0f, PdfFont::Helvetica, grey, number);
    }
}
