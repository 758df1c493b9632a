// Pages that a layout fills from the top down: a running position, and continuation pages that
// open with the document's title and " (devam)". Shared by the measurement report and the setup
// sheet, which also share their footers.
#pragma once
#include "results/pdf_document.h"

#include <string>
#include <string_view>
#include <vector>

class PdfPageFlow {
public:
    // `continuation_cursor`: the running position under the title of a continuation page.
    PdfPageFlow(std::string title, float continuation_cursor);

    [[nodiscard]] PdfPage& page() { return pages_.back(); }
    [[nodiscard]] std::size_t page_count() const { return pages_.size(); }
    // Opens a continuation page and moves the running position under its title.
    void next_page();
    [[nodiscard]] std::vector<PdfPage> take_pages() { return std::move(pages_); }

    float cursor = 0.0f;  // top of the next thing to draw, as the layout counts it

private:
    std::string title_;
    float continuation_cursor_ = 0.0f;
    std::vector<PdfPage> pages_;
};

// On every page: the footer line, `footer_text` at the left and, when `numbered`, "Sayfa k / m" at
// the right.
void draw_pdf_footers(std::vector<PdfPage>& pages, std::string_view footer_text, bool numbered);
