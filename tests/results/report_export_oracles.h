// Running the external readers that check our report files (qpdf, poppler, openpyxl, LibreOffice,
// Python's csv module). Programs are started directly, never through a shell; tests skip with a
// message when a reader is not installed.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ToolRun {
    int exit_code = -1;  // -1 when the program could not be started or did not exit normally
    std::string out;
    std::string err;
};

// The program's path when it is found on PATH (or is an existing absolute path).
[[nodiscard]] std::optional<std::filesystem::path> find_program(std::string_view name);
// A Python 3 that can import `module`: the system's /usr/bin/python3 first, then python3 on PATH.
[[nodiscard]] std::optional<std::filesystem::path> python_with_module(std::string_view module);
// Runs the program with the arguments and waits for it; stdout and stderr are collected.
[[nodiscard]] ToolRun run_program(const std::filesystem::path& program, const std::vector<std::string>& args);

// A fresh, empty folder for one test's files, removed when the object goes.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Writes the bytes to a file of that name in the folder and returns its path.
    std::filesystem::path write(std::string_view file_name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

[[nodiscard]] std::string read_file_bytes(const std::filesystem::path& path);

// The text poppler's pdftotext reads from the PDF (UTF-8, `layout` keeping the columns) after
// qpdf --check has accepted the file (a test failure otherwise); nothing when either tool is missing.
[[nodiscard]] std::optional<std::string> checked_pdf_text(std::string_view pdf, bool layout = false);

// One word as poppler's pdftotext -bbox places it, with its page counted from 1 and its box in
// points from the top left corner, measured from the fonts' own metrics.
struct PdfWordBox {
    int page = 0;
    float x_min = 0.0f, y_min = 0.0f, x_max = 0.0f, y_max = 0.0f;
    std::string text;
};
// Every word of the PDF in reading order; nothing when pdftotext is missing.
[[nodiscard]] std::optional<std::vector<PdfWordBox>> pdf_word_boxes(std::string_view pdf);

// The rows of a CSV file as Python's csv module reads it (UTF-8 with a byte-order mark, the given
// separator); nothing when no Python 3 is found.
[[nodiscard]] std::optional<std::vector<std::vector<std::string>>> python_csv_rows(const std::string& bytes,
                                                                                   const std::string& separator);

// Copies a written sample into the folder named by VX_REPORT_SAMPLES (when set), so a person can
// open and look at what the tests wrote.
void keep_sample(std::string_view file_name, std::string_view bytes);

// The golden file's bytes from tests/fixtures/results; with VX_UPDATE_GOLDEN set the file is first
// written from `bytes`.
[[nodiscard]] std::string golden_bytes(std::string_view file_name, std::string_view bytes);
