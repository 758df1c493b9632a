#include "occt_import/file_face_records.h"

#include "occt_import/test_shapes.h"
#include "tests/occt_import/text_damage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <algorithm>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string step_file(const std::string& data) {
    return "ISO-10303-21;\nHEADER;\nFILE_NAME('ADVANCED_FACE.stp','',(''),(''),'','','');\nENDSEC;\nDATA;\n" + data +
           "ENDSEC;\nEND-ISO-10303-21;\n";
}

// One IGES directory entry: two 80-column lines, "D" in column 73 and the sequence number after it.
std::string iges_entry(int type, const char* status, int sequence) {
    char first[81], second[81];
    std::snprintf(first, sizeof first, "%8d%8d%8d%8d%8d%8d%8d%8d%8sD%7d", type, 1, 0, 1, 0, 0, 0, 0, status, sequence);
    std::snprintf(second, sizeof second, "%8d%8d%8d%8d%8d%8s%8s%8s%8dD%7d", type, 0, 0, 1, 0, "", "", "", 0,
                  sequence + 1);
    return std::string(first) + "\n" + second + "\n";
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of the drilled box (seven faces) as OpenCASCADE writes it in `format`.
std::string drilled_box_text(TestShapeFormat format) {
    const fs::path dir = fs::temp_directory_path() / ("vx_face_damage_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / (format == TestShapeFormat::Step ? "box.step" : "box.igs");
    EXPECT_EQ(occt_write_test_shape(TestShape::DrilledBox, format, file.string()), "");
    const std::string text = read_text(file);
    fs::remove_all(dir);
    return text;
}

}  // namespace

TEST(FileFaceRecords, CountsStepFaceRecordsWhateverTheyHold) {
    struct Case {
        const char* name;
        std::string text;
        std::uint32_t faces;
    };
    const Case cases[] = {
        {"advanced faces", step_file("#1=ADVANCED_FACE('',(#2),#3,.T.);\n#4 = advanced_face ( 'x' , ( #5 ) , #6 , .F. ) ;\n"), 2},
        {"face surface and plain face", step_file("#1=FACE_SURFACE('',(#2),#3,.T.);\n#2=FACE('',(#9));\n"), 2},
        {"names that only look alike", step_file("#1=ORIENTED_FACE('',#2,.T.);\n#2=FACE_BOUND('',#3,.T.);\n"
                                                 "#3=FACE_OUTER_BOUND('',#4,.T.);\n#4=FACE_BASED_SURFACE_MODEL('',(#5));\n"), 0},
        {"names inside strings and comments",
         step_file("#1=PRODUCT('ADVANCED_FACE','it''s ADVANCED_FACE(',$,());\n/* #2=ADVANCED_FACE('',(),#3,.T.); */\n"), 0},
        {"a face in a complex instance counts once",
         step_file("#1=(ADVANCED_FACE('',(#2),#3,.T.)FACE_SURFACE('',(#2),#3,.T.)REPRESENTATION_ITEM(''));\n"), 1},
        {"damaged references and numbers still count",
         step_file("#1=ADVANCED_FACE('',(#99999),#1,.T.);\n#2=ADVANCED_FACE('',(#3),1.E308,.T.);\n"), 2},
        {"a face record outside the DATA section", "ISO-10303-21;\nHEADER;\n#1=ADVANCED_FACE('',(#2),#3,.T.);\nENDSEC;\n", 0},
        {"two DATA sections", step_file("#1=ADVANCED_FACE('',(),#3,.T.);\nENDSEC;\nDATA;\n#2=ADVANCED_FACE('',(),#3,.T.);\n"), 2},
        {"an enumeration named like a face", step_file("#1=SOMETHING(.FACE.,'');\n"), 0},
        {"a string left open ends at the next record", step_file("#1=ADVANCED_FACE('',(#2),#3,.T.);\n#2=PRODUCT('open);\n"
                                                                 "#3=ADVANCED_FACE('',(#2),#3,.T.);\n"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(step_face_record_count(c.text), c.faces);
    }
}

TEST(FileFaceRecords, CountsIgesFaceEntriesAndIndependentSurfaces) {
    const std::string start = std::string(72, ' ') + "S      1\n";
    struct Case {
        const char* name;
        std::string directory;
        std::uint32_t faces;
    };
    const Case cases[] = {
        {"faces, trimmed and bounded surfaces",
         iges_entry(510, "00010000", 1) + iges_entry(144, "00000000", 3) + iges_entry(143, "00000000", 5), 3},
        {"a surface a face or trim uses is no face of its own",
         iges_entry(128, "00010000", 1) + iges_entry(190, "00010000", 3) + iges_entry(144, "00000000", 5), 1},
        {"an independent free-form surface becomes a face", iges_entry(128, "00000000", 1), 1},
        {"curves, loops and shells", iges_entry(508, "00010000", 1) + iges_entry(514, "00010000", 3) +
                                         iges_entry(110, "00000000", 5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(iges_face_record_count(start + c.directory), c.faces);
        // Lines that end in CR LF read alike.
        std::string crlf;
        for (const char ch : start + c.directory) {
            if (ch == '\n') crlf += '\r';
            crlf += ch;
        }
        EXPECT_EQ(iges_face_record_count(crlf), c.faces);
    }
}

// Files OpenCASCADE itself writes: the drilled box has six planar faces and the hole's wall.
TEST(FileFaceRecords, CountsTheFacesOfFilesWrittenByOpenCascade) {
    const fs::path dir = fs::temp_directory_path() / ("vx_face_records_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        TestShape shape;
        TestShapeFormat format;
        const char* file;
        std::uint32_t faces;
    };
    const Case cases[] = {
        {TestShape::DrilledBox, TestShapeFormat::Step, "box.step", 7}, {TestShape::DrilledBox, TestShapeFormat::Iges, "box.igs", 7},
        {TestShape::Box, TestShapeFormat::Step, "plain.step", 6},      {TestShape::Torus, TestShapeFormat::Iges, "torus.igs", 1},
        {TestShape::EdgeOnly, TestShapeFormat::Step, "edge.step", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(occt_write_test_shape(c.shape, c.format, (dir / c.file).string()), "");
        const std::string text = read_text(dir / c.file);
        EXPECT_EQ(c.format == TestShapeFormat::Step ? step_face_record_count(text) : iges_face_record_count(text), c.faces);
    }
    fs::remove_all(dir);
}


// Damage that leaves a face record in the file leaves it in the count, once: a stray or doubled
// quote, a damaged name, a missing parenthesis, a record cut short, a comment left open.
TEST(FileFaceRecords, EveryFaceRecordCountsOnceWhateverItsDamage) {
    const std::string s = drilled_box_text(TestShapeFormat::Step);
    const std::string face = R"((ADVANCED_FACE\s*\([^;]*\.[TF]\.)\s*\)\s*;)";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"a stray apostrophe", replace_some(s, face, "$1');", 1)},
        {"stray apostrophes in every face", replace_some(s, face, "$1');", 7)},
        {"a stray double quote", replace_some(s, face, "$1\");", 1)},
        {"doubled apostrophes in a face's name", replace_some(s, R"(ADVANCED_FACE\s*\(\s*'[^']*')", "ADVANCED_FACE('it''s ''a'' face'", 3)},
        {"a quote inside a string", replace_some(s, R"(ADVANCED_FACE\s*\(\s*'[^']*')", "ADVANCED_FACE('a \" b /* c'", 2)},
        {"damaged entity names", replace_some(s, R"(ADVANCED_FACE\s*\()", "ADVANCED_FAXE(", 3)},
        {"a name cut short", replace_some(s, R"(ADVANCED_FACE\s*\()", "ADVAN(", 2)},
        {"missing parentheses", replace_some(s, face, "$1;", 4)},
        {"a record cut short", replace_some(s, R"((ADVANCED_FACE\s*\(\s*'[^']*'\s*,\s*\(\s*#\d+)[^;]*;)", "$1\n", 2)},
        {"a comment left open", replace_some(s, face, "$1/*);", 1)},
        {"no line breaks at all", [&] {
             std::string one_line = s;
             std::erase(one_line, '\n');
             return replace_some(one_line, face, "$1');", 2);
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.text, s) << "the damage did not apply";
        EXPECT_EQ(step_face_record_count(c.text), 7u);
    }
}

// A single character changed anywhere in the records never makes the count smaller than the
// faces the part has: at worst a face is counted twice (its record and the shell that lists it
// then disagree), which is a warning, never a silent loss.
TEST(FileFaceRecords, NoSingleCharacterMutationHidesAFace) {
    const std::string s = drilled_box_text(TestShapeFormat::Step);
    const std::size_t first = s.find("DATA;") + 5;
    const std::size_t last = s.rfind("ENDSEC;");
    ASSERT_LT(first, last);
    // Every character that means something to the scanner, and a letter; positions a prime apart,
    // so that every kind of character of the records is met.
    const std::string replacements = "'\";()#=x/*\n";
    std::size_t mutants = 0;
    for (std::size_t at = first; at < last; at += 31) {
        for (const char r : replacements) {
            if (s[at] == r) continue;
            std::string mutant = s;
            mutant[at] = r;
            ASSERT_GE(step_face_record_count(mutant), 7u) << "at " << at << ": '" << s[at] << "' → '" << r << "'";
            ++mutants;
        }
        std::string removed = s;
        removed.erase(at, 1);
        ASSERT_GE(step_face_record_count(removed), 7u) << "removed at " << at;
    }
    EXPECT_GT(mutants, 2000u);
}

// An IGES face whose directory entry was damaged still counts when its shell lists it.
TEST(FileFaceRecords, AnIgesFaceWithADamagedEntryCountsThroughItsShell) {
    const std::string text = drilled_box_text(TestShapeFormat::Iges);
    ASSERT_EQ(iges_face_record_count(text), 7u);
    // The type field of the first two face entries (both of their directory lines) made unreadable.
    const std::string damaged = replace_some(text, R"((^|\n)     510)", "$1     5X0", 4);
    ASSERT_NE(damaged, text);
    EXPECT_EQ(iges_face_record_count(damaged), 7u);
}
