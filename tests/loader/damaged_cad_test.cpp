// Damaged STEP and IGES files of our own making, loaded the way the program loads them: through the
// import worker process. Each must come back as a refusal with a text (or, for a file that still
// transfers in part, a model with the partial-load warning); none may take this process down.
#include "loader/model_load_job.h"

#include "basics/os_error_text.h"
#include "basics/read_file.h"
#include "i18n/translate.h"
#include "loader/import_job.h"
#include "loader/import_record.h"
#include "occt_import/import_shape.h"
#include "loader/load_model.h"

#include "occt_import/test_shapes.h"
#include "tests/loader/stand_in_worker.h"
#include "tests/occt_import/text_damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The lean worker the program starts beside itself; the program itself still serves as one.
const fs::path worker = VX_IMPORT_WORKER_PATH;
const fs::path program = VX_PROGRAM_PATH;

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("vx_damaged_cad_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The first match of `pattern` replaced by `replacement` ($1 … refer to its groups).
std::string replace_first(const std::string& text, const std::string& pattern, const std::string& replacement) {
    const std::regex re(pattern);
    std::smatch m;
    EXPECT_TRUE(std::regex_search(text, m, re)) << pattern;
    return m.prefix().str() + m.format(replacement) + m.suffix().str();
}

std::string replace_all(const std::string& text, const std::string& pattern, const std::string& replacement) {
    return std::regex_replace(text, std::regex(pattern), replacement);
}

void write_script(const fs::path& path, const std::string& body) {
    write_text(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
}

// A stand-in worker: a shell script named `name` in `dir`, running `body`.
fs::path script_worker(const fs::path& dir, const std::string& name, const std::string& body) {
    const fs::path path = dir / name;
    write_script(path, body);
    return path;
}

// A file the path checks let through to a worker; what the worker makes of it is the test's.
fs::path stand_in_step(const fs::path& dir) {
    const fs::path model = dir / "part.step";
    write_text(model, "ISO-10303-21;\n");
    return model;
}

// The drilled box has six planar faces and the hole's wall; a damaged copy still describes them.
constexpr std::uint32_t drilled_box_faces = 7;

// Lines of an IGES file; the last one may lack its line end.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The directory sequence number of the first entity of `type` (its pointer in the parameters).
std::string first_iges_entity(const std::string& text, int type) {
    for (const std::string& line : lines_of(text)) {
        if (line.size() >= 80 && line[72] == 'D' && std::stoi(line.substr(0, 8)) == type &&
            std::stoi(line.substr(73, 7)) % 2 == 1) {
            return std::to_string(std::stoi(line.substr(73, 7)));
        }
    }
    ADD_FAILURE() << "no IGES entity of type " << type;
    return "1";
}

// Parameter `index` (0 is the entity type) of the first parameter line that opens an entity of
// `type`, replaced by `value`; the line keeps its 64 data columns and its pointer columns.
std::string replace_iges_parameter(const std::string& text, int type, std::size_t index, const std::string& value) {
    std::vector<std::string> lines = lines_of(text);
    const std::string opening = std::to_string(type) + ",";
    for (std::string& line : lines) {
        if (line.size() < 80 || line[72] != 'P' || line.compare(0, opening.size(), opening) != 0) continue;
        std::string data = line.substr(0, 64);
        std::size_t start = 0;
        for (std::size_t i = 0; i < index; ++i) start = data.find_first_of(",;", start) + 1;
        const std::size_t end = data.find_first_of(",;", start);
        EXPECT_NE(end, std::string::npos) << "parameter " << index << " of entity " << type << " is not on its first line";
        data = data.substr(0, start) + value + data.substr(end);
        data.erase(data.find_last_not_of(' ') + 1);
        EXPECT_LE(data.size(), 64u);
        line = data + std::string(64 - std::min<std::size_t>(64, data.size()), ' ') + line.substr(64);
        return joined(lines);
    }
    ADD_FAILURE() << "no IGES parameters of type " << type;
    return text;
}

// How many faces of the model reached the mesh: the distinct face numbers of its triangles.
std::uint32_t loaded_faces(const LoadedMesh& mesh) {
    return static_cast<std::uint32_t>(std::set<std::uint32_t>(mesh.tri_face.begin(), mesh.tri_face.end()).size());
}


// The face records of a (damaged) file, counted apart from the program's own scanner: the parts here
// hold ADVANCED_FACE records (STEP) and face entities of type 510 (IGES) only.
std::uint32_t face_records(const std::string& text, bool step) {
    if (step) {
        const std::regex face(R"(=\s*ADVANCED_FACE\s*\()");
        return static_cast<std::uint32_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), face), std::sregex_iterator()));
    }
    std::uint32_t faces = 0;
    for (const std::string& line : lines_of(text)) {
        if (line.size() >= 80 && line[72] == 'D' && std::stoi(line.substr(0, 8)) == 510 &&
            std::stoi(line.substr(73, 7)) % 2 == 1) {
            ++faces;
        }
    }
    return faces;
}

struct Damaged {
    std::string name;
    std::string bytes;
};

// Damaged copies of a STEP file: what a broken exporter, a bad transfer or a hand edit leaves.
std::vector<Damaged> step_damages(const std::string& s) {
    std::smatch point;
    EXPECT_TRUE(std::regex_search(s, point, std::regex(R"(#(\d+)\s*=\s*CARTESIAN_POINT)")));
    const std::string face_start = R"((ADVANCED_FACE\s*\(\s*'[^']*'\s*,\s*\([^)]*\)\s*,\s*)#\d+)";
    const std::string direction = R"(DIRECTION\s*\(\s*'[^']*'\s*,\s*\([^)]*\))";
    const std::string cartesian_point = R"(CARTESIAN_POINT\s*\(\s*'[^']*'\s*,\s*\([^)]*\))";
    const std::string face_end = R"((ADVANCED_FACE\s*\([^;]*\.[TF]\.)\s*\)\s*;)";
    const std::string face_name = R"(ADVANCED_FACE\s*\(\s*'[^']*')";
    return {
        {"dangling reference", replace_first(s, R"((VERTEX_POINT\s*\(\s*'[^']*'\s*,\s*)#\d+)", "$1#9999")},
        {"dangling reference in an edge loop", replace_first(s, R"((EDGE_LOOP\s*\(\s*'[^']*'\s*,\s*\(\s*)#\d+)", "$1#99999")},
        {"truncated STEP", s.substr(0, s.size() / 2)},
        {"wrong entity type", replace_all(s, R"(=\s*(CYLINDRICAL_SURFACE|PLANE)\s*\()", "= CARTESIAN_POINT(")},
        {"a point as a face's surface", replace_first(s, face_start, "$1#" + point[1].str())},
        {"zero direction", replace_first(s, direction, "DIRECTION('',(0.,0.,0.))")},
        {"every direction zero", replace_all(s, direction, "DIRECTION('',(0.,0.,0.))")},
        {"one huge real", replace_first(s, cartesian_point, "CARTESIAN_POINT('',(1.E308,0.,0.))")},
        {"huge numbers", replace_all(s, cartesian_point, "CARTESIAN_POINT('',(1.E308,-1.E308,1.E308))")},
        {"self-referencing oriented edge", replace_first(s, R"(#(\d+)(\s*=\s*ORIENTED_EDGE\s*\([^#]*)#\d+)", "#$1$2#$1")},
        {"a stray apostrophe in a face record", replace_first(s, face_end, "$1');")},
        {"doubled apostrophes in a face's name", replace_first(s, face_name, "ADVANCED_FACE('it''s ''a'' face'")},
        {"damaged entity names", replace_some(s, R"(ADVANCED_FACE\s*\()", "ADVANCED_FAXE(", 3)},
        {"a face record missing its parenthesis", replace_first(s, face_end, "$1;")},
        {"a face record cut short", replace_first(s, R"((ADVANCED_FACE\s*\(\s*'[^']*'\s*,\s*\(\s*#\d+)[^;]*;)", "$1\n")},
    };
}

std::vector<Damaged> iges_damages(const std::string& i) {
    const auto zero_direction = [&] {
        return replace_iges_parameter(replace_iges_parameter(replace_iges_parameter(i, 123, 1, "0."), 123, 2, "0."), 123, 3, "0.");
    };
    return {
        {"truncated IGES", i.substr(0, i.size() / 2)},
        {"IGES parameters overwritten", replace_all(i, R"(\d\.\d+D?-?\d*,)", "1.D308,")},
        {"IGES dangling reference in an edge loop", replace_iges_parameter(i, 508, 3, "99999")},
        {"IGES loop as a face's surface", replace_iges_parameter(i, 510, 1, first_iges_entity(i, 508))},
        {"IGES zero direction", zero_direction()},
        {"IGES huge real", replace_iges_parameter(i, 110, 1, "1.D308")},
    };
}

}  // namespace

// Each damaged copy is refused with a text, or loads whole, or loads with the warning that names how
// many of the file's faces are there; a model with part of its faces never arrives unannounced.
// Parts made here, and the real washer and screw where the shared data is present.
TEST(DamagedCadFile, IsRefusedOrLoadsWithTheCountsOfItsMissingFaces) {
    TempDir dir;
    struct Source {
        std::string name;
        std::string text;
        const char* extension;
        std::uint32_t faces;  // the faces of the whole part
    };
    std::vector<Source> sources;
    for (const TestShapeFormat format : {TestShapeFormat::Step, TestShapeFormat::Iges}) {
        const bool step = format == TestShapeFormat::Step;
        const fs::path made = dir.path / (step ? "part.step" : "part.igs");
        ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, format, made.string()), "");
        sources.push_back({made.filename().string(), read_text(made), step ? "step" : "igs", drilled_box_faces});
    }
    const fs::path data = fs::path(VX_SHARED_DATA_DIR) / "step";
    if (fs::exists(data / "ftc11_washer.stp")) sources.push_back({"washer", read_text(data / "ftc11_washer.stp"), "step", 6});
    if (fs::exists(data / "screw_ap214.step")) sources.push_back({"screw", read_text(data / "screw_ap214.step"), "step", 10});

    int partial = 0;  // copies that loaded short of faces, each with its warning
    for (const Source& source : sources) {
        const bool step = std::string(source.extension) == "step";
        for (const Damaged& c : step ? step_damages(source.text) : iges_damages(source.text)) {
            SCOPED_TRACE(source.name + ": " + c.name);
            ASSERT_NE(c.bytes, source.text) << "the damage did not apply";
            const fs::path damaged = dir.path / (std::string("damaged.") + source.extension);
            write_text(damaged, c.bytes);
            const Result<ModelLoaded> loaded = load_model_isolated(damaged, worker, 20.0);
            if (!loaded) {
                EXPECT_FALSE(loaded.error().empty());
                continue;
            }
            // A cut-off file describes fewer faces than the part has; the count is the file's. Any
            // other damage leaves every face of the part in the file, whatever its record holds.
            const std::uint32_t in_file =
                c.name.find("truncated") == std::string::npos ? source.faces : face_records(c.bytes, step);
            const std::uint32_t faces = loaded_faces(loaded->mesh);
            EXPECT_LE(faces, source.faces);
            if (faces >= in_file) {
                EXPECT_FALSE(loaded->mesh.missing_faces.has_value());
                continue;
            }
            const MissingFaces expected{.in_file = in_file, .loaded = faces};
            ASSERT_TRUE(loaded->mesh.missing_faces.has_value()) << "part of the model loaded silently";
            EXPECT_EQ(*loaded->mesh.missing_faces, expected);
            EXPECT_EQ(loaded->warning, missing_faces_warning(expected));
            ++partial;
        }
    }
    // The table reaches the partial loads it is about, not only refusals.
    EXPECT_GT(partial, 0);
}

// Single characters of a small part changed at many places, each copy loaded the way the program
// loads it: refused, whole, or short of faces with the warning that counts them; never short and
// silent. A fixed draw of places, so a failure comes back on the next run.
TEST(DamagedCadFile, NoSingleCharacterDamageLoadsPartOfTheModelSilently) {
    TempDir dir;
    const fs::path made = dir.path / "part.step";
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, made.string()), "");
    const std::string text = read_text(made);
    const std::size_t first = text.find("DATA;") + 5;
    const std::size_t last = text.rfind("ENDSEC;");
    const std::string replacements = "'\";()#=x0,./";
    std::mt19937 draw(60);
    std::uniform_int_distribution<std::size_t> place(first, last - 1);
    std::uniform_int_distribution<std::size_t> character(0, replacements.size() - 1);
    int refused = 0, short_of_faces = 0;
    for (int i = 0; i < 40; ++i) {
        std::string mutant = text;
        const std::size_t at = place(draw);
        mutant[at] = replacements[character(draw)];
        if (mutant == text) continue;
        SCOPED_TRACE("at " + std::to_string(at) + ": '" + text.substr(at, 1) + "' → '" + mutant.substr(at, 1) + "'");
        const fs::path damaged = dir.path / "damaged.step";
        write_text(damaged, mutant);
        const Result<ModelLoaded> loaded = load_model_isolated(damaged, worker, 20.0);
        if (!loaded) {
            EXPECT_FALSE(loaded.error().empty());
            ++refused;
            continue;
        }
        const std::uint32_t faces = loaded_faces(loaded->mesh);
        if (faces >= drilled_box_faces) continue;
        ++short_of_faces;
        ASSERT_TRUE(loaded->mesh.missing_faces.has_value()) << "part of the model loaded silently";
        EXPECT_EQ(loaded->mesh.missing_faces->loaded, faces);
        EXPECT_GE(loaded->mesh.missing_faces->in_file, drilled_box_faces);
        EXPECT_EQ(loaded->warning, missing_faces_warning(*loaded->mesh.missing_faces));
    }
    RecordProperty("refused", refused);
    RecordProperty("short_of_faces", short_of_faces);
}

// A file that is missing, a broken link, a folder, a FIFO or a device is refused before any reader
// sees it, in every format and in both routes (the worker's and the in-process one), with the
// real cause; no worker is handed the job.
TEST(CadImportWorker, FilesThatCannotBeReadAreRefusedBeforeAnyReader) {
    TempDir dir;
    const fs::path jobs = dir.path / "jobs.txt";
    const fs::path telling = dir.path / "telling-worker";
    write_stand_in_worker(telling, "echo job >> '" + jobs.string() + "'\nexit 1");
    const std::string not_found = "Model dosyası açılamadı: " + os_error_text(ENOENT);
    const std::string not_regular = "Model dosyası açılamadı: " + not_regular_file_text();
    for (const std::string extension : {"step", "igs", "stl"}) {
        const fs::path broken = dir.path / ("broken." + extension);
        fs::create_symlink(dir.path / ("gone." + extension), broken);
        const fs::path folder = dir.path / ("folder." + extension);
        fs::create_directory(folder);
        const fs::path fifo = dir.path / ("fifo." + extension);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const fs::path device = dir.path / ("device." + extension);
        fs::create_symlink("/dev/null", device);
        struct Case {
            fs::path path;
            std::string refusal;
        };
        std::vector<Case> cases = {{dir.path / ("missing." + extension), not_found}, {broken, not_found},
                                   {folder, not_regular}, {fifo, not_regular}, {device, not_regular}};
        // The superuser may read anything: the permission case only means something for others.
        if (::geteuid() != 0) {
            const fs::path closed = dir.path / ("closed." + extension);
            write_text(closed, "ISO-10303-21;\n");
            ::chmod(closed.c_str(), 0);
            cases.push_back({closed, "Model dosyası açılamadı: " + os_error_text(EACCES)});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.filename().string());
            const Result<ModelLoaded> isolated = load_model_isolated(c.path, telling);
            ASSERT_FALSE(isolated);
            EXPECT_EQ(isolated.error(), c.refusal);
            const Result<LoadedMesh> direct = load_model(c.path);
            ASSERT_FALSE(direct);
            EXPECT_EQ(direct.error(), c.refusal);
        }
    }
    EXPECT_FALSE(fs::exists(jobs)) << "a worker was handed a file that cannot be read";
}

// A worker that could not write its answer says why: a full disk is named as such.
TEST(CadImportWorker, AnAnswerThatCouldNotBeWrittenNamesItsCause) {
    TempDir dir;
    const fs::path model = stand_in_step(dir.path);
    struct Case {
        int exit_code;
        std::string refusal;
    };
    const Case cases[] = {
        {import_disk_full_exit_code, "İçe aktarma sonucu yazılamadı: geçici klasörde yer kalmadı (disk dolu); model yüklenmedi."},
        {import_answer_unwritten_exit_code, "İçe aktarma sonucu geçici klasöre yazılamadı; model yüklenmedi."},
        {import_out_of_memory_exit_code, import_out_of_memory_text(0)},
        {9, "İçe aktarma işlemi hata koduyla bitti (9); model yüklenmedi."},
    };
    // The worker's side: which write failures are a full disk.
    EXPECT_EQ(import_exit_code_for_unwritten_answer({ENOSPC, std::system_category()}), import_disk_full_exit_code);
    EXPECT_EQ(import_exit_code_for_unwritten_answer({EDQUOT, std::system_category()}), import_disk_full_exit_code);
    EXPECT_EQ(import_exit_code_for_unwritten_answer({EIO, std::system_category()}), import_answer_unwritten_exit_code);
    EXPECT_EQ(import_exit_code_for_unwritten_answer({EROFS, std::system_category()}), import_answer_unwritten_exit_code);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit_code);
        const fs::path ending = script_worker(dir.path, "ending-worker-" + std::to_string(c.exit_code),
                                              "exit " + std::to_string(c.exit_code));
        const ImportLimits no_limit{.time_limit_s = std::nullopt, .memory_limit_bytes = 0, .at_time_limit = AtTimeLimit::Refuse};
        const Result<ModelLoaded> loaded = load_model_isolated(model, ending, no_limit);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error(), c.refusal);
    }
}

// The real worker on a full disk: its answer folder on a file system of one page, where the mesh
// cannot fit. Needs a mount namespace of its own (the superuser's, as on the build machines);
// skipped where the system gives none.
TEST(CadImportWorker, TheRealWorkerOnAFullDiskSaysSo) {
    TempDir dir;
    const fs::path model = dir.path / "part.step";
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, model.string()), "");
    const fs::path full = dir.path / "full";
    fs::create_directory(full);
    const std::string folder = (full / "vx-import-full").string();
    const std::string script = "mount -t tmpfs -o size=4k tmpfs '" + full.string() + "' || exit 90; mkdir '" + folder +
                               "' && chmod 700 '" + folder + "' || exit 91; exec '" + worker.string() +
                               "' --vx-import-worker step '" + model.string() + "' '" + folder + "/" +
                               import_answer_file_name + "'";
    const int status = std::system(("unshare -m sh -c \"" + script + "\" 2>/dev/null").c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 90 || code == 1 || code == 127) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(code, import_disk_full_exit_code);
    EXPECT_EQ(import_exit_code_text(code, 0),
              "İçe aktarma sonucu yazılamadı: geçici klasörde yer kalmadı (disk dolu); model yüklenmedi.");
}

// The real worker, given a job that names any answer but a fresh one in a private job folder,
// writes nothing and ends with the code for a bad job, whether the job came as arguments or was
// handed to it on its standard input; the file named stays as it was.
TEST(CadImportWorker, TheWorkerWritesNothingButItsOwnAnswer) {
    TempDir dir;
    const fs::path model = dir.path / "part.step";
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, model.string()), "");
    const fs::path victim = dir.path / "victim.txt";
    write_text(victim, "precious");
    ::chmod(victim.c_str(), 0444);
    const std::string victim_arg = "'" + victim.string() + "'";
    const std::string worker_arg = "'" + worker.string() + "'";
    const auto exit_code_of = [](const std::string& command) {
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(exit_code_of(worker_arg + " --vx-import-worker step '" + model.string() + "' " + victim_arg),
              import_bad_job_exit_code);
    const std::string job = "4:step," + std::to_string(model.native().size()) + ":" + model.native() + "," +
                            std::to_string(victim.native().size()) + ":" + victim.native() + ",";
    write_text(dir.path / "job", job);
    EXPECT_EQ(exit_code_of(worker_arg + " --vx-import-worker-ready < '" + (dir.path / "job").string() + "'"),
              import_bad_job_exit_code);
    // The old form, fields ended by NUL, is no job at all: the worker ends without a word.
    write_text(dir.path / "old-job", "step" + std::string(1, '\0') + model.native() + std::string(1, '\0') +
                                         victim.native() + std::string(1, '\0'));
    EXPECT_EQ(exit_code_of(worker_arg + " --vx-import-worker-ready < '" + (dir.path / "old-job").string() + "'"), 0);
    EXPECT_EQ(read_text(victim), "precious");
}

// OpenCASCADE's own words never reach the user: a failure the library raises comes as the
// program's words, in each language, and the library's text stays behind for the log.
TEST(CadImportWorker, ALibrarysOwnTextGoesToTheLogAndTheUserReadsTheProgramsWords) {
    struct Case {
        const char* type;
        std::string words;
    };
    const Case cases[] = {
        {"OSD_SIGSEGV", "bellek erişim hatası — dosya bozuk olabilir"},
        {"OSD_Exception_STACK_OVERFLOW", "yığın taşması — dosya bozuk olabilir"},
        {"Standard_DivideByZero", "aritmetik hata — dosya bozuk olabilir"},
        {"Standard_OutOfRange", "dosyadaki veriler tutarsız — dosya bozuk olabilir"},
        {"Standard_Failure", "dosyadaki veriler tutarsız — dosya bozuk olabilir"},
    };
    for (const Case& c : cases) EXPECT_EQ(occt_failure_words(c.type), c.words) << c.type;

    // A worker that answers with such a failure: the refusal is the program's text, the library's
    // own stays with the job for the log.
    TempDir dir;
    const fs::path model = stand_in_step(dir.path);
    OcctMeshData failed;
    failed.error = "STEP dosyası içe aktarılırken hata oluştu: " + occt_failure_words("OSD_SIGSEGV");
    failed.error_detail = "OSD_SIGSEGV: SIGSEGV 'segmentation violation' detected. Address 14.";
    const fs::path record = dir.path / "record.vxim";
    ASSERT_FALSE(write_import_record(record, failed));
    const fs::path answering = dir.path / "answering-worker";
    write_stand_in_worker(answering, "cp '" + record.string() + "' \"$4\"");
    const ImportLimits no_limit{.time_limit_s = std::nullopt, .memory_limit_bytes = 0, .at_time_limit = AtTimeLimit::Refuse};
    ModelLoadJob job(model, answering, no_limit);
    while (!job.poll()) job.wait(1.0);
    const Result<ModelLoaded> loaded = job.take();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), failed.error);
    EXPECT_EQ(job.library_detail(), failed.error_detail);
    EXPECT_EQ(loaded.error().find("SIGSEGV"), std::string::npos);

    const std::pair<const char*, std::string> shown[] = {
        {"tr", failed.error},
        {"en", "Error while importing the STEP file: memory access error — the file may be damaged"},
        {"de", "Fehler beim Import der STEP-Datei: Speicherzugriffsfehler — die Datei ist möglicherweise beschädigt"},
    };
    for (const auto& [language, text] : shown) {
        set_language(language);
        EXPECT_EQ(tr(loaded.error()), text) << language;
    }
    set_language("tr");
}

TEST(CadImportWorker, ACrashATimeOutAndACancelBecomeRefusals) {
    TempDir dir;
    const fs::path model = stand_in_step(dir.path);
    const fs::path crashing = script_worker(dir.path, "crashing-worker", "kill -SEGV $$");
    const fs::path hanging = script_worker(dir.path, "hanging-worker", "exec sleep 600");

    const Result<ModelLoaded> crashed = load_model_isolated(model, crashing);
    ASSERT_FALSE(crashed);
    EXPECT_EQ(crashed.error(), import_crashed_text(SIGSEGV));

    const Result<ModelLoaded> timed_out = load_model_isolated(model, hanging, 0.2);
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error(), import_timed_out_text(0.2));

    ModelLoadJob job(model, hanging);
    EXPECT_FALSE(job.poll());
    job.cancel();
    ASSERT_TRUE(job.done());
    const Result<ModelLoaded> cancelled = job.take();
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), import_cancelled_text());
}

// Waiting for a worker ends with the worker, not with the time asked for; a worker that goes on
// keeps the job waiting that long and no longer.
TEST(CadImportWorker, WaitingEndsWhenTheWorkerEnds) {
    TempDir dir;
    const fs::path model = stand_in_step(dir.path);
    const fs::path quitting = script_worker(dir.path, "quitting-worker", "sleep 0.2\nexit 3");
    const fs::path hanging = script_worker(dir.path, "hanging-worker", "exec sleep 600");
    const auto seconds_since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    ModelLoadJob quits(model, quitting);
    auto start = std::chrono::steady_clock::now();
    quits.wait(30.0);
    EXPECT_LT(seconds_since(start), 10.0);
    EXPECT_TRUE(quits.poll());

    ModelLoadJob hangs(model, hanging);
    start = std::chrono::steady_clock::now();
    hangs.wait(0.3);
    EXPECT_GE(seconds_since(start), 0.3);
    EXPECT_FALSE(hangs.poll());
}

// The worker starts with the program's environment (OpenCASCADE finds its resources through it) and
// its allocator settings; tunables the user set for the program reach it too, after ours.
TEST(CadImportWorker, StartsWithTheProgramsEnvironmentAndItsAllocatorSettings) {
    TempDir dir;
    const fs::path model = stand_in_step(dir.path);
    const fs::path seen = dir.path / "environment.txt";
    const fs::path telling = dir.path / "telling-worker";
    write_stand_in_worker(telling, "env > '" + seen.string() + "'\nexit 1");
    const auto environment_seen = [&] { return lines_of(read_text(seen)); };
    const auto tunables_of = [](const std::vector<std::string>& lines) {
        std::vector<std::string> found;
        for (const std::string& line : lines) {
            if (line.starts_with("GLIBC_TUNABLES=")) found.push_back(line.substr(15));
        }
        return found;
    };

    ::setenv("VX_WORKER_ENV_PROBE", "kept", 1);
    ::unsetenv("GLIBC_TUNABLES");
    EXPECT_FALSE(load_model_isolated(model, telling));
    std::vector<std::string> lines = environment_seen();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "VX_WORKER_ENV_PROBE=kept"), lines.end());
    std::vector<std::string> tunables = tunables_of(lines);
    ASSERT_EQ(tunables.size(), 1u);
    EXPECT_TRUE(tunables[0].starts_with("glibc.malloc.hugetlb=1:")) << tunables[0];

    ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=0", 1);
    EXPECT_FALSE(load_model_isolated(model, telling));
    ::unsetenv("GLIBC_TUNABLES");
    ::unsetenv("VX_WORKER_ENV_PROBE");
    tunables = tunables_of(environment_seen());
    ASSERT_EQ(tunables.size(), 1u);
    EXPECT_TRUE(tunables[0].starts_with("glibc.malloc.hugetlb=1:")) << tunables[0];
    EXPECT_TRUE(tunables[0].ends_with(":glibc.malloc.hugetlb=0")) << tunables[0];
}

// A worker started ahead takes the next job for its binary, limit and environment, whatever the
// model's name holds, and the next one is started at once; a job under another limit, or one
// whose worker kept ahead has ended, starts a worker of its own.
TEST(CadImportWorker, AWorkerStartedAheadTakesTheNextJob) {
    TempDir dir;
    // Every byte the job's form is made of, and a non-ASCII letter: none of them ends a field.
    const fs::path model = dir.path / "a part, 4:step, 'quoted' çelik.step";
    write_text(model, "ISO-10303-21;\n");
    const fs::path log = dir.path / "log.txt";
    const std::string log_arg = "'" + log.string() + "'";
    const fs::path telling = dir.path / "telling-worker";
    // Says how it was started, then which job it took.
    write_text(telling, "#!/bin/bash\necho \"start $1\" >> " + log_arg + "\n" + stand_in_takes_handed_job +
                            "printf 'job %s <%s>\\n' \"$2\" \"$3\" >> " + log_arg + "\nexit 1\n");
    ::chmod(telling.c_str(), 0755);
    const auto count_in_log = [&](const std::string& text) {
        const std::string seen = read_text(log);
        std::size_t count = 0;
        for (std::size_t at = seen.find(text); at != std::string::npos; at = seen.find(text, at + 1)) ++count;
        return count;
    };
    const auto wait_for_log = [&](const std::string& text, std::size_t count) {
        for (int i = 0; i < 5000 && count_in_log(text) < count; ++i) ::usleep(1000);
        return count_in_log(text);
    };
    const std::string ahead = "start --vx-import-worker-ready\n";
    const std::string own = "start --vx-import-worker\n";
    const std::string job = "job step <" + model.string() + ">\n";
    const ImportLimits no_limit{.time_limit_s = std::nullopt, .memory_limit_bytes = 0, .at_time_limit = AtTimeLimit::Refuse};

    keep_import_worker_ready(telling, 0);
    ASSERT_EQ(wait_for_log(ahead, 1), 1u);
    const Result<ModelLoaded> first = load_model_isolated(model, telling, no_limit);
    ASSERT_FALSE(first);
    EXPECT_EQ(wait_for_log(job, 1), 1u) << read_text(log);
    EXPECT_EQ(wait_for_log(ahead, 2), 2u) << "the next job's worker";
    EXPECT_EQ(count_in_log(own), 0u);

    // Another memory limit: a worker of its own, and one kept ahead for that limit.
    const ImportLimits other_limit{.time_limit_s = std::nullopt, .memory_limit_bytes = std::uint64_t{1} << 40,
                                   .at_time_limit = AtTimeLimit::Refuse};
    const Result<ModelLoaded> second = load_model_isolated(model, telling, other_limit);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), first.error());
    EXPECT_EQ(wait_for_log(job, 2), 2u);
    EXPECT_EQ(count_in_log(own), 1u);

    // A worker kept ahead that ended by itself is not handed the job.
    const fs::path quitting = script_worker(
        dir.path, "quitting-worker",
        "if [ \"$1\" = --vx-import-worker-ready ]; then echo gone >> " + log_arg + "; exit 0; fi\nexit 6");
    keep_import_worker_ready(quitting, 0);
    ASSERT_EQ(wait_for_log("gone\n", 1), 1u);
    ::usleep(200'000);
    const Result<ModelLoaded> third = load_model_isolated(model, quitting, no_limit);
    ASSERT_FALSE(third);
    EXPECT_NE(third.error().find("(6)"), std::string::npos) << third.error();
}

TEST(CadImportWorker, LoadsAWholeFileLikeTheInProcessImport) {
    TempDir dir;
    const fs::path step = dir.path / "part.step";
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, step.string()), "");
    const Result<ModelLoaded> isolated = load_model_isolated(step, worker);
    ASSERT_TRUE(isolated) << isolated.error();
    EXPECT_FALSE(isolated->warning.has_value());
    const Result<LoadedMesh> direct = load_model(step);
    ASSERT_TRUE(direct);
    EXPECT_EQ(isolated->mesh.triangles, direct->triangles);
    EXPECT_EQ(isolated->mesh.tri_face, direct->tri_face);
    EXPECT_EQ(isolated->mesh.faces.size(), direct->faces.size());
}

// The worker's answer decodes to the very mesh the in-process import makes, node for node, bit for
// bit: on the largest shared STEP and IGES parts (many faces, meshed on several threads), where the
// shared data is present. The dense hammer part too when VX_SLOW_TESTS is set (a minute or more).
TEST(CadImportWorker, TheWorkersMeshIsTheInProcessMeshBitForBit) {
    const fs::path data = VX_SHARED_DATA_DIR;
    if (!fs::exists(data / "step")) GTEST_SKIP() << "no shared data";
    std::vector<fs::path> files = {data / "step" / "ctc02_ap242_large.stp", data / "iges" / "ftc08_faces_inch.igs",
                                   data / "iges" / "bracket.iges"};
    if (std::getenv("VX_SLOW_TESTS") != nullptr) files.push_back(data / "iges" / "hammer.iges");
    for (const fs::path& file : files) {
        if (!fs::exists(file)) continue;
        SCOPED_TRACE(file.filename().string());
        const Result<LoadedMesh> direct = load_model(file);
        ASSERT_TRUE(direct) << direct.error();
        const LoadedMesh& b = *direct;
        EXPECT_FALSE(b.triangles.empty());
        // The lean worker and the program started as worker, which link different libraries.
        for (const fs::path& binary : {worker, program}) {
            SCOPED_TRACE(binary.filename().string());
            const Result<ModelLoaded> isolated = load_model_isolated(file, binary);
            ASSERT_TRUE(isolated) << isolated.error();
            const LoadedMesh& a = isolated->mesh;
            ASSERT_EQ(a.triangles.size(), b.triangles.size());
            EXPECT_EQ(std::memcmp(a.triangles.data(), b.triangles.data(), b.triangles.size() * sizeof(b.triangles[0])), 0);
            EXPECT_EQ(a.tri_face, b.tri_face);
            ASSERT_EQ(a.faces.size(), b.faces.size());
            EXPECT_EQ(a.faces, b.faces);
        }
    }
}

// A worker that is still reading at its time limit goes on while the user is asked: waiting on
// brings the model, stopping refuses it with the time-out text. Only a run nobody watches refuses
// at the limit by itself.
TEST(CadImportWorker, AtTheTimeLimitAsksWhetherToKeepWaiting) {
    TempDir dir;
    const fs::path step = dir.path / "part.step";
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, step.string()), "");
    // Slow once it has its job, whether it was started for it or ahead of it.
    const fs::path slow = dir.path / "slow-worker";
    write_stand_in_worker(slow, "sleep 1\nexec '" + worker.string() + "' \"$@\"");
    const ImportLimits asking{.time_limit_s = 0.1, .memory_limit_bytes = std::nullopt, .at_time_limit = AtTimeLimit::Ask};

    const auto wait_for_question = [](ModelLoadJob& job) {
        for (int i = 0; i < 2000 && !job.is_at_time_limit(); ++i) {
            ASSERT_FALSE(job.poll()) << "the job ended instead of asking";
            ::usleep(1000);
        }
        ASSERT_TRUE(job.is_at_time_limit());
    };

    ModelLoadJob waited(step, slow, asking);
    wait_for_question(waited);
    EXPECT_GE(waited.elapsed_s(), 0.1);
    waited.keep_waiting();
    EXPECT_FALSE(waited.is_at_time_limit());
    // Each "wait" grants one more limit's length; the slow worker needs several.
    for (int i = 0; i < 60000 && !waited.poll(); ++i) {
        if (waited.is_at_time_limit()) waited.keep_waiting();
        ::usleep(1000);
    }
    ASSERT_TRUE(waited.done());
    const Result<ModelLoaded> model = waited.take();
    ASSERT_TRUE(model) << model.error();
    EXPECT_EQ(loaded_faces(model->mesh), drilled_box_faces);

    ModelLoadJob stopped(step, slow, asking);
    wait_for_question(stopped);
    stopped.cancel();
    ASSERT_TRUE(stopped.done());
    const Result<ModelLoaded> refused = stopped.take();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), import_timed_out_text(0.1));

    // Nobody to ask: the limit refuses.
    const Result<ModelLoaded> unattended = load_model_isolated(step, slow, asking);
    ASSERT_FALSE(unattended);
    EXPECT_EQ(unattended.error(), import_timed_out_text(0.1));
}

// A part whose mesh needs more than the worker's memory limit is refused for that, every time and
// from a worker kept ahead as well, though OpenCASCADE catches the failed allocations itself and
// hands back a model without triangles.
TEST(CadImportWorker, APartTooLargeForTheMemoryLimitIsRefusedForItEveryTime) {
    if (!import_memory_limit_is_applied()) GTEST_SKIP() << "the sanitizer bounds the worker's memory";
    TempDir dir;
    const fs::path sphere = dir.path / "sphere.step";
    ASSERT_EQ(occt_write_test_shape(TestShape::LargeSphere, TestShapeFormat::Step, sphere.string()), "");
    constexpr std::uint64_t limit = std::uint64_t{128} << 20;
    const ImportLimits limits{.time_limit_s = std::nullopt, .memory_limit_bytes = limit, .at_time_limit = AtTimeLimit::Refuse};
    for (int run = 0; run < 4; ++run) {
        const Result<ModelLoaded> loaded = load_model_isolated(sphere, worker, limits);
        ASSERT_FALSE(loaded) << "run " << run;
        EXPECT_EQ(loaded.error(), import_out_of_memory_text(limit)) << "run " << run;
    }
}

TEST(CadImportWorker, MemoryLimitFollowsTheMachine) {
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    EXPECT_EQ(import_memory_limit_bytes(32 * gib), 16 * gib);
    EXPECT_EQ(import_memory_limit_bytes(gib), gib);
    EXPECT_EQ(import_memory_limit_bytes(0), 0u);
    const std::uint64_t machine = machine_memory_bytes();
    ASSERT_GT(machine, 0u);
    EXPECT_LE(import_memory_limit_bytes(machine), std::max(machine, gib));
}

// Sound files from other exporters load whole: the faces their records describe all arrive, so no
// warning cries wolf. The smaller files of the shared data (up to 420 KiB), where it is present.
TEST(CadImportWorker, SoundFilesOfOtherExportersLoadWithoutAWarning) {
    const fs::path data = VX_SHARED_DATA_DIR;
    if (!fs::exists(data / "step")) GTEST_SKIP() << "no shared data";
    for (const char* folder : {"step", "iges"}) {
        for (const fs::directory_entry& file : fs::directory_iterator(data / folder)) {
            if (file.file_size() > 420u * 1024u) continue;
            SCOPED_TRACE(file.path().filename().string());
            const Result<ModelLoaded> loaded = load_model_isolated(file.path(), worker);
            ASSERT_TRUE(loaded) << loaded.error();
            EXPECT_FALSE(loaded->warning.has_value()) << *loaded->warning;
            EXPECT_FALSE(loaded->mesh.missing_faces.has_value());
            EXPECT_FALSE(loaded->mesh.faces.empty());
        }
    }
}

// The program starts the lean worker installed beside it, and itself where there is none (or the
// file there cannot be run).
TEST(CadImportWorker, TheLeanWorkerBesideTheProgramIsTakenWhereItIsThere) {
    TempDir dir;
    const fs::path program_file = dir.path / "velmorandix";
    write_script(program_file, "exit 0");
    EXPECT_EQ(import_worker_beside(program_file), program_file);
    const fs::path lean = dir.path / import_worker_executable_name;
    write_text(lean, "not executable");
    EXPECT_EQ(import_worker_beside(program_file), program_file);
    write_script(lean, "exit 0");
    EXPECT_EQ(import_worker_beside(program_file), lean);
    EXPECT_EQ(fs::path(VX_IMPORT_WORKER_PATH).filename(), import_worker_executable_name);
    EXPECT_EQ(import_worker_beside(program), worker);
}

// The lean worker's start is the dynamic loader's work: none of the window, GL, GUI toolkit or
// dialog libraries may creep back into what it links, directly or through another library.
TEST(CadImportWorker, TheLeanWorkerLinksNoWindowOrGuiLibrary) {
    FILE* pipe = ::popen(("ldd '" + worker.string() + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listing;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) listing += buffer;
    ASSERT_EQ(::pclose(pipe), 0) << listing;
    ASSERT_NE(listing.find("libTKernel"), std::string::npos) << listing;
    for (const char* gui : {"libGL", "libEGL", "libglfw", "libX11", "libxcb", "libgtk", "libgdk", "libwayland",
                            "libicu", "libTKService", "libTKV3d", "libTKOpenGl", "libfreetype", "libfontconfig"}) {
        EXPECT_EQ(listing.find(gui), std::string::npos) << gui << " in\n" << listing;
    }
    std::size_t libraries = 0;
    for (char c : listing) libraries += c == '\n';
    EXPECT_LT(libraries, 50u) << listing;
}
