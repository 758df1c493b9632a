// Damaged STEP and IGES files of our own making, loaded the way the program loads them: through the
// import worker process. Each must come back as a refusal with a text (or, for a file that still
// transfers in part, a model with the partial-load warning); none may take this process down.
#include "loader/model_load_job.h"

#include "loader/load_model.h"

#include "occt_import/test_shapes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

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

}  // namespace

TEST(DamagedCadFile, IsRefusedWithATextAndNeverTakesTheProgramDown) {
    TempDir dir;
    const fs::path step = dir.path / "part.step";
    const fs::path iges = dir.path / "part.igs";
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, step.string()), "");
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Iges, iges.string()), "");
    const std::string s = read_text(step);
    const std::string i = read_text(iges);

    struct Case {
        const char* name;
        std::string bytes;
        const char* extension;
    };
    const Case cases[] = {
        {"dangling reference", replace_first(s, R"((VERTEX_POINT\s*\(\s*'[^']*'\s*,\s*)#\d+)", "$1#9999"), "step"},
        {"truncated STEP", s.substr(0, s.size() / 2), "step"},
        {"wrong entity type", replace_all(s, R"(=\s*CYLINDRICAL_SURFACE)", "= CARTESIAN_POINT"), "step"},
        {"huge numbers", replace_all(s, R"(CARTESIAN_POINT\s*\(\s*'[^']*'\s*,\s*\([^)]*\))", "CARTESIAN_POINT('',(1.E308,-1.E308,1.E308))"), "step"},
        {"self-referencing oriented edge", replace_first(s, R"(#(\d+)(\s*=\s*ORIENTED_EDGE\s*\([^#]*)#\d+)", "#$1$2#$1"), "step"},
        {"truncated IGES", i.substr(0, i.size() / 2), "igs"},
        {"IGES parameters overwritten", replace_all(i, R"(\d\.\d+D?-?\d*,)", "1.D308,"), "igs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path damaged = dir.path / (std::string("damaged.") + c.extension);
        write_text(damaged, c.bytes);
        const Result<ModelLoaded> loaded = load_model_isolated(damaged, program, 20.0);
        if (loaded) {
            // Whatever still transferred is shown only with the warning that it is not whole.
            ASSERT_TRUE(loaded->warning.has_value()) << "a damaged file loaded as if whole";
        } else {
            EXPECT_FALSE(loaded.error().empty());
        }
    }
}

TEST(CadImportWorker, ACrashATimeOutAndACancelBecomeRefusals) {
    TempDir dir;
    const fs::path model = dir.path / "part.step";
    write_text(model, "ISO-10303-21;\n");
    const fs::path crashing = dir.path / "crashing-worker";
    const fs::path hanging = dir.path / "hanging-worker";
    write_script(crashing, "kill -SEGV $$");
    write_script(hanging, "exec sleep 600");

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

TEST(CadImportWorker, LoadsAWholeFileLikeTheInProcessImport) {
    TempDir dir;
    const fs::path step = dir.path / "part.step";
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, step.string()), "");
    const Result<ModelLoaded> isolated = load_model_isolated(step, program);
    ASSERT_TRUE(isolated) << isolated.error();
    EXPECT_FALSE(isolated->warning.has_value());
    const Result<LoadedMesh> direct = load_model(step);
    ASSERT_TRUE(direct);
    EXPECT_EQ(isolated->mesh.triangles, direct->triangles);
    EXPECT_EQ(isolated->mesh.tri_face, direct->tri_face);
    EXPECT_EQ(isolated->mesh.faces.size(), direct->faces.size());
}
