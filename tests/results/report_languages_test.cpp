// The reports in every interface language, read by outside readers: no word of the Turkish source
// texts is left in an English or German file, and every PDF cell keeps to its column and the page.
#include "results/csv_report.h"
#include "results/pdf_report.h"
#include "results/report_export_content.h"
#include "results/report_export_date.h"
#include "results/xlsx_report.h"

#include "i18n/translate.h"
#include "report_export_oracles.h"
#include "report_export_sample.h"
#include "results/report_export_text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

namespace {

// Letters of the words we compare: ASCII and the Latin letters of U+00C0 to U+024F (× and ÷ are signs).
bool is_word_letter(char32_t c) {
    // Digits, spaces and signs are no letters and therefore end a word: "Genişlik 1/2" holds the
    // single word "genişlik".
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
    return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
}

// Lower-cases ASCII and the Turkish capitals, so "Durum" and "DURUM" are one word.
std::string folded(std::string word) {
    std::string out;
    std::string_view rest = word;
    while (!rest.empty()) {
        const std::string_view before = rest;
        const char32_t c = take_code_point(rest);
        // take_code_point moves rest past one character, so the difference in length is exactly
        // that character's UTF-8 bytes. A character with no rule below is copied through these
        // bytes unchanged.
        const std::string_view bytes = before.substr(0, before.size() - rest.size());
        if (c >= U'A' && c <= U'Z') out += static_cast<char>(c - U'A' + U'a');
        else if (c == U'Ç') out += "ç";
        else if (c == U'Ğ') out += "ğ";
        else if (c == U'İ') out += "i";
        else if (c == U'I') out += "ı";
        else if (c == U'Ö') out += "ö";
        else if (c == U'Ş') out += "ş";
        else if (c == U'Ü') out += "ü";
        else out += bytes;
    }
    return out;
}

// Collects letters until another character comes, then stores the word lower-cased. "CSV (;)"
// gives just "csv", and a text without letters gives an empty list.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    while (!text.empty()) {
        const std::string_view before = text;
        const char32_t c = take_code_point(text);
        if (is_word_letter(c)) {
            word += before.substr(0, before.size() - text.size());
            continue;
        }
        if (!word.empty()) words.push_back(folded(std::move(word)));
        // The word was moved from, which leaves its content unspecified; clearing it makes it
        // usable for the next word.
        word.clear();
    }
    // A text that ends in a letter has no character after it to close its last word, so that word
    // is stored here.
    if (!word.empty()) words.push_back(folded(std::move(word)));
    return words;
}

// The words of the dictionary's Turkish column that its own translations never use: in a file of
// that language, such a word can only be a Turkish text left untranslated.
std::set<std::string> turkish_only_words(const TranslationDictionary& dictionary) {
    std::set<std::string> source, target;
    const auto add = [](std::set<std::string>& set, std::string_view text) {
        for (std::string& w : words_of(text)) {
            // Single letters are dropped: axis names such as X or A appear in reports of every
            // language and would be reported as leftovers.
            if (code_point_count(w) >= 2) set.insert(std::move(w));
        }
    };
    for (const auto& [key, value] : dictionary.exact) {
        add(source, key);
        add(target, value);
    }
    for (const TranslationPattern& pattern : dictionary.patterns) {
        // A pattern is stored as the fixed pieces around its variable parts, so each piece is
        // split into words by itself. Its translation is one text and goes in whole.
        for (const std::string& piece : pattern.pieces) add(source, piece);
        add(target, pattern.translation);
    }
    std::set<std::string> only;
    for (const std::string& w : source) {
        // A word that both languages use proves nothing and is left out. The price is that an
        // untranslated text made only of such words goes unnoticed.
        if (!target.contains(w)) only.insert(w);
    }
    return only;
}

// Keeps the order of the text and repeats a word for each place it is found, so a failed
// comparison shows how often it was left over.
std::vector<std::string> turkish_words_in(std::string_view text, const std::set<std::string>& turkish) {
    std::vector<std::string> found;
    for (const std::string& w : words_of(text)) {
        if (turkish.contains(w)) found.push_back(w);
    }
    return found;
}

ReportFeatureRow feature(std::string name, std::string kind, std::optional<float> nominal, std::optional<std::string> form,
                         ResultStatus status) {
    ReportFeatureRow row;
    row.name = std::move(name);
    row.kind = std::move(kind);
    row.nominal = nominal;
    // Without a nominal, the row gets no measured value, deviation or limits, as for a plane that
    // is judged by form alone. With 12.0 it is measured as 12.0123, inside the limits of -0.02 and
    // +0.03. The status is taken as given and need not agree.
    if (nominal) {
        row.measured = *nominal + 0.0123f;
        row.deviation = 0.0123f;
        row.limits_shown = true;
        row.lower = -0.02f;
        row.upper = 0.03f;
    }
    if (form) {
        row.form = ReportFeatureForm{*form, 0.0042f};
        row.form_limit = 0.01f;
    }
    row.position = 0.0731f;
    row.status = status;
    return row;
}

// A report as the program builds it in the current language: every feature kind with the names
// the program gives, long names the user typed, every status, framed and missing deviations, the
// best-fit summary with undetermined degrees of freedom, the machine's diameters and distances.
ReportContent every_kind_report() {
    // The sample supplies the six points. Its header texts and features are replaced, since its
    // Turkish paths would put words into the report that are the user's and not the program's.
    ReportContent content = sample_report_content();
    // The date text and the fit lines below are written in the language that is set during this
    // call, so set_language has to come before it.
    content.date_text = report_date_text(20261219);
    content.date_yyyymmdd = 20261219;
    content.model_text = "flange-cover.step";
    content.results_file = "REPORT.TXT";
    content.machine_text = "DMU 50 (heidenhain)";
    BestFitResult fit;
    fit.mode = BestFitMode::ThreeTwoOne;
    // The names are the Turkish source texts and have to be translated on the way into the report.
    // Angles and shifts stay zero, which gives the test its zero angle with a sign.
    fit.undetermined = {"X dönmesi (A)", "Y dönmesi (B)", "Z dönmesi (C)", "X ötelemesi", "Y ötelemesi", "Z ötelemesi"};
    content.fit_lines = report_fit_lines(fit, true);
    content.features = {
        feature("Daire 2", "Delik çapı", 12.0f, "Yuvarlaklık", ResultStatus::Pass),
        feature("Daire 3", "Pim çapı", 20.0f, "Yuvarlaklık", ResultStatus::Warning),
        feature("Silindir 1", "Silindir", std::nullopt, "Silindiriklik", ResultStatus::Fail),
        feature("Küre 4", "Küre çapı", 25.4f, "Küresellik", ResultStatus::Unknown),
        feature("Düzlem 1", "Düzlem", std::nullopt, "Düzlük", ResultStatus::Fail),
        feature("Genişlik 3", "İç genişlik", 304.8f, std::nullopt, ResultStatus::Pass),
        feature("Genişlik 1/2", "Dış genişlik", 152.4f, std::nullopt, ResultStatus::Warning),
        feature("Left flange bore at the far end of the part", "Delik çapı", 8.0f, "Yuvarlaklık", ResultStatus::Fail),
    };
    content.diameters = {{1, 12.0f, 12.011f, 0.011f, ResultStatus::Pass}, {2, 8.0f, 8.09f, 0.09f, ResultStatus::Fail}};
    content.distances = {{1, 42.5f}};
    return content;
}

using Rows = std::vector<std::vector<std::string>>;

// Returns the sheet names followed by every cell that is not empty, as text. Without openpyxl it
// returns nothing, which the caller takes as a reason to skip, not as an empty workbook.
std::optional<std::vector<std::string>> xlsx_texts(const std::string& bytes) {
    const auto python = python_with_module("openpyxl");
    if (!python) return std::nullopt;
    ScratchFolder folder("report_languages_xlsx");
    const auto file = folder.write("r.xlsx", bytes);
    const ToolRun run = run_program(*python, {"-c", R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
texts = list(book.sheetnames)
for sheet in book.worksheets:
    for row in sheet.iter_rows(values_only=True):
        texts += [str(v) for v in row if v is not None]
print(json.dumps(texts))
)", file.string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return nlohmann::json::parse(run.out).get<std::vector<std::string>>();
}

std::optional<std::vector<std::string>> csv_texts(const std::string& bytes, char separator) {
    const auto rows = python_csv_rows(bytes, std::string(1, separator));
    if (!rows) return std::nullopt;
    std::vector<std::string> cells;
    // Rows and columns are flattened, as the callers look for words and not for positions.
    for (const auto& row : *rows) cells.insert(cells.end(), row.begin(), row.end());
    return cells;
}

} // namespace

TEST(ReportLanguages, EnglishAndGermanReportsHoldNoTurkishSourceWord) {
    struct Case {
        const char* language;
        const TranslationDictionary* dictionary;
        const char* date;
        const char* a_number;  // the nominal of "Genişlik 3" as written
    };
    const TranslationDictionaries& dictionaries = load_translation_dictionaries();
    const Case cases[] = {{"en", &dictionaries.english, "2026-12-19", "304.8000"},
                          {"de", &dictionaries.german, "19.12.2026", "304,8000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const std::set<std::string> turkish = turkish_only_words(*c.dictionary);
        // Guards the test itself: with an empty word list, every report would pass the search
        // below.
        ASSERT_TRUE(turkish.contains("sayfa") && turkish.contains("özellik") && turkish.contains("uygun"));
        set_language(c.language);
        const ReportContent content = every_kind_report();
        const std::string pdf = build_pdf_report(content);
        const std::string xlsx = write_xlsx_report(content);
        const std::string csv = write_csv_report(content);
        // The separator depends on the language, so it has to be read before the switch back to
        // Turkish; the same holds for the translated name in the next line.
        const char separator = report_csv_separator();
        const std::string given = tr("Genişlik 3");
        // Switched back before the first check that can leave the test, so a failed assertion or a
        // skip does not carry this language into other tests.
        set_language("tr");
        keep_sample(fmt::format("every_kind_{}.pdf", c.language), pdf);
        keep_sample(fmt::format("every_kind_{}.xlsx", c.language), xlsx);
        keep_sample(fmt::format("every_kind_{}.csv", c.language), csv);
        // If the name came back untranslated, finding it in the files below would prove nothing.
        EXPECT_NE(given, "Genişlik 3");

        const auto pdf_text = checked_pdf_text(pdf);
        const auto sheet = xlsx_texts(xlsx);
        const auto cells = csv_texts(csv, separator);
        if (!pdf_text || !sheet || !cells) GTEST_SKIP() << "poppler-utils, qpdf or python3-openpyxl is not installed";
        std::map<std::string, std::string> files{{"pdf", *pdf_text}};
        // The line break keeps neighbouring cells apart; without it, the last word of one cell and
        // the first of the next would merge and escape the search.
        for (const std::string& t : *sheet) files["xlsx"] += t + "\n";
        for (const std::string& t : *cells) files["csv"] += t + "\n";
        for (const auto& [format, text] : files) {
            SCOPED_TRACE(format);
            // Comparing with an empty list, instead of testing for emptiness, prints the words
            // that were found.
            EXPECT_EQ(turkish_words_in(text, turkish), std::vector<std::string>{}) << text;
            EXPECT_NE(text.find(given), std::string::npos) << "the program's name in the language";
            EXPECT_NE(text.find("Left flange bore"), std::string::npos) << "the user's name as typed";
        }
        // One decimal mark and one date form in all three files (the sheet holds numbers and a date cell).
        EXPECT_NE(files["pdf"].find(c.a_number), std::string::npos);
        EXPECT_NE(files["csv"].find(c.a_number), std::string::npos);
        EXPECT_NE(files["pdf"].find(c.date), std::string::npos);
        EXPECT_NE(files["csv"].find(c.date), std::string::npos);
        // Looks for "A +0.0000°" in English and "A +0,0000°" in German. Turning the right side
        // into a std::string makes this a comparison of texts and not of pointers.
        EXPECT_NE(files["pdf"].find(fmt::format("A {}0{}0000°", "+", c.language == std::string("en") ? "." : ",")),
                  std::string::npos)
            << "a zero angle keeps its sign";
    }
}

namespace {

// The longest texts the columns get in the language: the longest kind and form names, the longest
// status word, long user names, a coordinate of six integer digits, every best-fit line.
ReportContent longest_texts_report() {
    ReportContent content = every_kind_report();
    content.model_text = std::string(60, 'M') + ".step";
    content.results_file = std::string(120, 'R') + ".TXT";
    content.machine_text = "Siemens 840D 5-axis head-table with a long name the user gave it (siemens)";
    for (ReportFeatureRow& row : content.features) {
        // A run of the wide letter W without a space gives no place to break the line, so the
        // column has to shorten or split the name itself.
        row.name = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW " + row.name;
        // Only rows that had a nominal get the long one, so the empty cells stay covered as well.
        // Measured value and deviation are left alone and no longer fit it, which does not matter
        // for a test of the layout.
        row.nominal = row.nominal ? std::optional<float>(-123456.789f) : std::nullopt;
        if (row.form) row.form->name = "Silindiriklik";
        row.form_limit = 0.125f;
    }
    for (std::size_t i = 0; i < 60; ++i) {
        // Steps through the four status values in turn, which needs them to be numbered 0 to 3.
        // The 60 points bring numbers from 100 to 159 and seven-digit plan numbers; every eighth
        // is framed, starting with i = 3.
        const ResultStatus status = static_cast<ResultStatus>(i % 4);
        content.points.push_back(sample_point(100 + i, 1000000 + i, status == ResultStatus::Unknown ? std::nullopt : std::optional<float>(-0.1234f),
                                              status, i % 8 == 3));
        content.points.back().nominal = {-123456.789f, -23456.789f, -3456.789f};
    }
    return content;
}

bool overlap(const PdfWordBox& a, const PdfWordBox& b) {
    constexpr float slack = 0.25f;  // poppler rounds its boxes; touching is not overlapping
    // Two boxes overlap only if they share a page and more than the slack in both directions. A
    // box ending at x = 100.2 and one starting at 100.0 share just 0.2 and count as touching,
    // since 100.0 + 0.25 is not below 100.2.
    return a.page == b.page && a.x_min + slack < b.x_max && b.x_min + slack < a.x_max && a.y_min + slack < b.y_max &&
           b.y_min + slack < a.y_max;
}

} // namespace

TEST(ReportLanguages, EveryPdfWordKeepsToItsColumnAndThePageInEveryLanguage) {
    for (const char* language : {"tr", "en", "de"}) {
        SCOPED_TRACE(language);
        set_language(language);
        // The content is built inside this call, so its texts and the writer's own headings come
        // out in the same language.
        const std::string pdf = build_pdf_report(longest_texts_report());
        set_language("tr");
        keep_sample(fmt::format("longest_texts_{}.pdf", language), pdf);
        const auto words = pdf_word_boxes(pdf);
        if (!words) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        // Guards the loops below, which would pass without checking anything if the reader
        // returned no words.
        ASSERT_GT(words->size(), 400u);
        for (std::size_t i = 0; i < words->size(); ++i) {
            const PdfWordBox& a = (*words)[i];
            EXPECT_GE(a.x_min, 35.5f) << a.text;
            EXPECT_LE(a.x_max, 555.5f) << a.text << " runs past the margin";
            EXPECT_GE(a.y_min, 0.0f) << a.text;
            EXPECT_LE(a.y_max, 842.0f) << a.text;
            // Starting after i compares each pair once. Words on different pages are compared as
            // well, but overlap() turns them down by page.
            for (std::size_t k = i + 1; k < words->size(); ++k) {
                const PdfWordBox& b = (*words)[k];
                EXPECT_FALSE(overlap(a, b)) << "page " << a.page << ": \"" << a.text << "\" [" << a.x_min << ", " << a.x_max
                                            << "] over \"" << b.text << "\" [" << b.x_min << ", " << b.x_max << "] at "
                                            << a.y_min;
            }
        }
    }
}
