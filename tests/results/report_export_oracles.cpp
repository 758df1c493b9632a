/*
 * Runs external programs on files written to scratch folders and turns their output into text,
 * word boxes or table rows. The readers share one path: find_program or python_with_module locates
 * the tool, ScratchFolder holds the input, and run_program starts it and collects its output. A
 * tool that is not found gives nullopt, which lets the caller skip, while a tool that fails is
 * recorded as a test failure. The remaining functions read and write sample and golden files,
 * steered by environment variables.
 */
#include "report_export_oracles.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

extern char** environ;

std::optional<std::filesystem::path> find_program(std::string_view name) {
    const std::filesystem::path direct(name);
    if (direct.is_absolute()) {
        if (::access(direct.c_str(), X_OK) == 0) return direct;
        return std::nullopt;
    }
    const char* path_variable = std::getenv("PATH");
    if (!path_variable) return std::nullopt;
    std::stringstream folders(path_variable);
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty PATH entry traditionally means the current folder; it is left out of the search
        // here.
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> python_with_module(std::string_view module) {
    std::vector<std::filesystem::path> candidates;
    if (auto system_python = find_program("/usr/bin/python3")) candidates.push_back(*system_python);
    if (auto path_python = find_program("python3")) candidates.push_back(*path_python);
    for (const auto& python : candidates) {
        // Only a real import shows that the module is there, so each candidate is started once and
        // must exit with 0. The name goes into the Python source as it is, so it has to be a plain
        // module name.
        if (run_program(python, {"-c", "import " + std::string(module)}).exit_code == 0) return python;
    }
    return std::nullopt;
}

// Output goes to files and not to pipes, so a program that writes much to both streams cannot
// block while the caller waits for it. The files are read only after the program has ended, and
// into strings, because the capture folder goes when this function returns.
ToolRun run_program(const std::filesystem::path& program, const std::vector<std::string>& args) {
    ScratchFolder capture("tool_run");
    const std::filesystem::path out_path = capture.path() / "out";
    const std::filesystem::path err_path = capture.path() / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With /dev/null as its input, a program that reads stdin gets end of file at once and does
    // not wait for the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argv_text{program.string()};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken once argv_text is complete, as growing it would move the strings they
    // point to. It must also outlive the spawn call.
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so `program` must be a path, such as the one find_program
    // returns. It reports failure through its return value, and the run then keeps the exit code
    // -1.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    if (spawned != 0) return run;
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal has no exit code and stays at -1, but what it wrote is still
    // collected.
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    run.out = read_file_bytes(out_path);
    run.err = read_file_bytes(err_path);
    return run;
}

ScratchFolder::ScratchFolder(std::string_view name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string("vx_") + std::string(name) + "_XXXXXX")).string();
    // mkdtemp replaces the six X in place with a unique ending and creates the folder, so the
    // pattern must be a writable string and is the real path only after the call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, which would end the
    // program if it left a destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchFolder::write(std::string_view file_name, std::string_view bytes) const {
    // The name must be relative: appending an absolute path would replace the folder.
    const std::filesystem::path target = path_ / file_name;
    std::ofstream file(target, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write a scratch file");
    return target;
}

// A file that cannot be opened gives an empty string, so a golden file that does not exist
// compares as empty.
std::string read_file_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void keep_sample(std::string_view file_name, std::string_view bytes) {
    const char* folder = std::getenv("VX_REPORT_SAMPLES");
    if (!folder || !*folder) return;
    std::filesystem::create_directories(folder);
    std::ofstream file(std::filesystem::path(folder) / file_name, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string golden_bytes(std::string_view file_name, std::string_view bytes) {
    const std::filesystem::path path = std::filesystem::path(VX_SOURCE_DIR) / "tests/fixtures/results" / file_name;
    if (const char* update = std::getenv("VX_UPDATE_GOLDEN"); update && *update) {
        std::filesystem::create_directories(path.parent_path());
        // The stream closes at the end of this block, so the bytes are on file before they are
        // read back below.
        std::ofstream file(path, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return read_file_bytes(path);
}

std::optional<std::string> checked_pdf_text(std::string_view pdf, bool layout) {
    const auto qpdf = find_program("qpdf");
    const auto pdftotext = find_program("pdftotext");
    if (!qpdf || !pdftotext) return std::nullopt;
    ScratchFolder folder("pdf_check");
    const auto file = folder.write("checked.pdf", pdf);
    const ToolRun check = run_program(*qpdf, {"--check", file.string()});
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. The
    // text is therefore still read and returned after a failed check.
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos) << check.out;
    std::vector<std::string> args{"-enc", "UTF-8"};
    if (layout) args.emplace_back("-layout");
    args.push_back(file.string());
    // "-" sends the text to stdout, where run_program collects it; without it pdftotext would
    // write a file beside the PDF.
    args.emplace_back("-");
    const ToolRun text = run_program(*pdftotext, args);
    EXPECT_EQ(text.exit_code, 0) << text.err;
    return text.out;
}

std::optional<std::vector<PdfWordBox>> pdf_word_boxes(std::string_view pdf) {
    const auto pdftotext = find_program("pdftotext");
    if (!pdftotext) return std::nullopt;
    ScratchFolder folder("pdf_word_boxes");
    const auto file = folder.write("words.pdf", pdf);
    const ToolRun run = run_program(*pdftotext, {"-bbox", "-enc", "UTF-8", file.string(), "-"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // Matches either the start of a page or a whole word, so one pass meets both in document
    // order. The groups belong to the word branch; with the first unmatched, the match is a page
    // tag and raises the page number before that page's words come.
    static const std::regex item(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<PdfWordBox> words;
    int page = 0;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), item); it != std::sregex_iterator(); ++it) {
        if (!(*it)[1].matched) {
            ++page;
            continue;
        }
        words.push_back({page, std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3]), std::stof((*it)[4]), (*it)[5]});
    }
    return words;
}

std::optional<std::vector<std::vector<std::string>>> python_csv_rows(const std::string& bytes, const std::string& separator) {
    const auto python = python_with_module("csv");
    if (!python) return std::nullopt;
    ScratchFolder folder("csv_rows");
    const auto file = folder.write("r.csv", bytes);
    // After -c, sys.argv[1] is the file and sys.argv[2] the separator, which Python's csv module
    // requires to be a single character. Opening with newline='' leaves line breaks inside quoted
    // fields to the csv reader, and utf-8-sig drops the byte-order mark so that it does not stick
    // to the first cell.
    const ToolRun run = run_program(*python, {"-c", R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))
)", file.string(), separator});
    if (run.exit_code != 0) ADD_FAILURE() << run.err;
    // parse throws when the output is not JSON, for instance when it is empty.
    return nlohmann::json::parse(run.out).get<std::vector<std::vector<std::string>>>();
}
