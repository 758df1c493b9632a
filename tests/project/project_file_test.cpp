/*
 * Checks the whole path of a project file: SavedProject to pretty or compact text, text back to
 * SavedProject, and the digest taken over the compact form. Most tests start from sample_project()
 * or from a small valid text, change one thing, and compare the result or the exact error message.
 * Writing refuses a value that could not be read back, while the digest still gives a number for
 * such a project. The golden fixtures tie the byte layout down, so a change in key order or number
 * format shows up here first.
 */
#include "project/project_digest.h"
#include "project/project_json.h"
#include "project/siphash.h"

#include "sample_project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// Binary mode keeps line endings as they are on disk, since the golden comparison is byte for
// byte. A file that cannot be opened gives an empty string, which then fails the comparison in the
// caller.
std::string read_fixture(const std::string& name) {
    std::ifstream file(std::string(VX_SOURCE_DIR) + "/tests/fixtures/project/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The smallest project text: the sixteen required keys in object form.
constexpr std::string_view kMinimalObject = R"({"version": 2, "model_path": null, "model_name": "", "points": [],
  "circles": [], "cylinders": [], "spheres": [], "planes": [], "next_id": 0, "next_feature_id": 0,
  "params": {"stylus_r": 1.5, "approach": 15, "retract": 2, "rapid_f": 1000, "probe_f": 200,
             "probe_cmd": "MEAS=1 G01", "tool_mode": "name", "tool_value": "Probe"},
  "wcs_origin": [0, 0, 0], "wcs_rx": 0, "wcs_ry": 0, "wcs_rz": 0})";

// In array form a value is known only by its place, so overtravel, which kMinimalObject leaves
// out, has to be given here as the fourth value.
constexpr std::string_view kParamsArray = R"([1.5, 15, 2, 2, 1000, 200, "MEAS=1 G01", "name", "Probe"])";

// Builds the array form of a project from its first `values` entries. The table holds 28 entries,
// one more than the 27 fields, so that a too long array can be made as well; a larger argument
// would read past the table. The entries follow the field order of SavedProject, so a new field
// needs its entry at the same place.
std::string positional_project(std::size_t values) {
    const std::string all[] = {"2", "null", "\"\"", "[]", "[]", "[]", "[]", "[]", "[]", "0", "0",
                               std::string(kParamsArray), "[0, 0, 0]", "0", "0", "0", "[]", "null", "[]",
                               "[]", "null", "null", "{\"schema_version\": 0, \"next_operation_id\": 0, \"ops\": []}",
                               "[]", "null", "null", "\"cad/part.step\"", "0"};
    std::string text = "[";
    for (std::size_t i = 0; i < values; ++i) text += (i ? ", " : "") + all[i];
    return text + "]";
}

// Changes the first match only. A pattern that is not found is recorded as a test failure and the
// text comes back unchanged, so a case cannot quietly test the unmodified project after
// kMinimalObject has been edited.
std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string out(text);
    const std::size_t at = out.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) out.replace(at, from.size(), to);
    return out;
}

}  // namespace

// The golden files were written by this writer and checked with Python's json module: it reads them,
// finds the keys in declaration order, and json.dumps(indent=2 / compact separators,
// ensure_ascii=False) of what it read gives the same bytes but for its own exponent thresholds.
TEST(ProjectFile, WritesTheGoldenFileAndReadsItBackEqual) {
    const SavedProject project = sample_project();
    const Result<std::string> pretty = serialize_project_pretty(project);
    // The error is streamed only when the check fails, so error() is not called on a successful
    // result.
    ASSERT_TRUE(pretty) << pretty.error();
    EXPECT_EQ(*pretty, read_fixture("golden.vxproj"));

    const Result<SavedProject> read = parse_project_json(*pretty);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, project);
    // Writing the read project again must give the same bytes, which also catches differences that
    // comparing fields with == would miss, such as the sign of a zero.
    EXPECT_EQ(*serialize_project_pretty(*read), *pretty);
}

// The digest value is CPython's SipHash-1-3 of the golden compact text followed by 0xFF.
TEST(ProjectFile, CompactFormAndDigestAreStable) {
    const Result<std::string> compact = serialize_project_compact(sample_project());
    ASSERT_TRUE(compact);
    EXPECT_EQ(*compact, read_fixture("golden_compact.json"));
    // rfind with position 0 can match only at the very start, so this is a prefix test that does
    // not search the whole text.
    EXPECT_EQ(compact->rfind("{\"version\":2,\"model_path\":", 0), 0u);
    EXPECT_EQ(project_digest(sample_project()), 8579912178459520721ULL);
}

TEST(ProjectFile, ProjectWithoutModelRoundTrips) {
    // A default project has no model path, which must be written as null and not as an empty
    // string, and must be read back as absent.
    SavedProject empty;
    const Result<std::string> text = serialize_project_pretty(empty);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind("{\n  \"version\": 2,\n  \"model_path\": null,\n  \"model_name\": \"\",\n  \"points\": [],", 0), 0u);
    EXPECT_EQ(text->back(), '}');
    const Result<SavedProject> read = parse_project_json(*text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, empty);
    EXPECT_EQ(*serialize_project_pretty(*read), *text);
}

// Every finite f32 the writer writes opens again as the same value: the largest one is written as
// 3.4028235e38, a text just above it, and the smallest as 1e-45.
TEST(ProjectFile, F32ExtremesRoundTrip) {
    constexpr float largest = std::numeric_limits<float>::max();
    SavedProject project = sample_project();
    // The largest float is about 3.40282347e38, and a decimal text rounds back to it up to about
    // 3.40282357e38, half a step above. So 3.4028235e38 still reads as the largest float, while
    // 3.4028236e38 in the table of the next test is refused.
    project.points[0].pos = {largest, -largest, std::numeric_limits<float>::denorm_min()};
    project.points[0].approach_dist = std::numeric_limits<float>::min();
    project.points[1].exit_dist = -std::numeric_limits<float>::denorm_min();
    project.points[1].retreat_pos = Float3{largest, std::nextafter(largest, 0.0f), -largest};
    project.wcs_origin = {-largest, largest, -0.0f};
    // The literal 1e-45f rounds to the smallest denormal, about 1.4e-45, so it is the same value
    // as denorm_min().
    project.circles[0].custom_angles = std::vector<float>{largest, -largest, 1e-45f};
    const Result<std::string> pretty = serialize_project_pretty(project);
    ASSERT_TRUE(pretty) << pretty.error();
    EXPECT_NE(pretty->find("3.4028235e38"), std::string::npos);
    const Result<SavedProject> read = parse_project_json(*pretty);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, project);
    // Minus zero and zero compare equal, so the equality check above cannot tell whether the sign
    // survived.
    EXPECT_TRUE(std::signbit(read->wcs_origin[2]));
    EXPECT_EQ(*serialize_project_pretty(*read), *pretty);
    const Result<std::string> compact = serialize_project_compact(project);
    ASSERT_TRUE(compact);
    const Result<SavedProject> read_compact = parse_project_json(*compact);
    ASSERT_TRUE(read_compact) << read_compact.error();
    EXPECT_EQ(*read_compact, project);
}

TEST(ProjectFile, ReadsTheTopLevelByTheRecordRules) {
    struct Case {
        std::string text;
        std::string expected_error;  // empty: reads
    };
    const std::string corrupt = "Proje dosyası bozuk/uyumsuz: ";
    const Case cases[] = {
        {std::string(kMinimalObject), ""},
        {positional_project(16), ""},
        {positional_project(25), ""},
        {positional_project(26), ""},
        {positional_project(27), ""},  // with the model path beside the project
        {positional_project(15), corrupt + "invalid length 15, expected struct SavedProject with 27 elements"},
        {positional_project(28), corrupt + "invalid length 28, expected fewer elements in array"},
        {replaced(kMinimalObject, R"("cylinders": [], )", ""), corrupt + "missing field `cylinders`"},
        {replaced(replaced(kMinimalObject, R"("version": 2, )", ""), R"("points": [],)", ""),
         corrupt + "missing field `version`"},
        {replaced(kMinimalObject, R"("wcs_rx": 0)", R"("wcs_rx": null)"), corrupt + "invalid type: null, expected f32"},
        {replaced(kMinimalObject, R"("version": 2)", R"("version": 2, "extra": {"a": [null]})"), ""},
        // Beyond the f32 range a number would open as infinity and block every save: refused by name.
        {replaced(kMinimalObject, R"("wcs_rx": 0)", R"("wcs_rx": 1e39)"),
         corrupt + "invalid value: floating point `1e39` for field `wcs_rx`, expected a finite f32"},
        {replaced(kMinimalObject, R"("wcs_rx": 0)", R"("wcs_rx": -3.4028236e38)"),
         corrupt + "invalid value: floating point `-3.4028236e38` for field `wcs_rx`, expected a finite f32"},
        {replaced(kMinimalObject, R"("wcs_rx": 0)", R"("wcs_rx": 3.4028234e38)"), ""},
        {replaced(kMinimalObject, R"("points": [])", R"("points": 5)"), corrupt + "invalid type: integer `5`, expected a sequence"},
        {replaced(kMinimalObject, R"("model_path": null)", R"("model_path": 3)"), corrupt + "invalid type: integer `3`, expected a string"},
        {replaced(kMinimalObject, R"("next_id": 0)", R"("next_id": 9223372036854775808)"),
         corrupt + "invalid value: integer `9223372036854775808`, expected an id below 2^63"},
        {replaced(kMinimalObject, R"("version": 2)", R"("version": 0)"), ""},
        {replaced(kMinimalObject, R"("version": 2)", R"("version": 1)"), ""},
        {replaced(kMinimalObject, R"("version": 2)", R"("version": 3)"),
         "Bu proje daha yeni bir Velmor Andix sürümüyle kaydedilmiş (dosya sürümü 3, bu uygulama en çok 2). Açmak için "
         "uygulamayı güncelleyin."},
        {replaced(kMinimalObject, R"("version": 2)", R"("version": 4294967296)"),
         "Bu proje daha yeni bir Velmor Andix sürümüyle kaydedilmiş (dosya sürümü 4294967296, bu uygulama en çok 2). "
         "Açmak için uygulamayı güncelleyin."},
        {replaced(kMinimalObject, R"("version": 2)", R"("version": -1)"), corrupt + "invalid value: integer `-1`, expected u32"},
        {replaced(kMinimalObject, R"("version": 2)", R"("version": 2.5)"),
         corrupt + "invalid type: floating point `2.5`, expected u32"},
        {replaced(kMinimalObject, R"("version": 2)", R"("version": "2")"), corrupt + "invalid type: string \"2\", expected u32"},
        {"", corrupt + "EOF while parsing a value at line 1 column 0"},
        {std::string(kMinimalObject) + "\n", ""},
        {std::string(kMinimalObject) + "\nx", corrupt + "trailing characters at line 6 column 1"},
        {"\xEF\xBB\xBF" + std::string(kMinimalObject), corrupt + "expected value at line 1 column 1"},
        {"5", corrupt + "invalid type: integer `5`, expected struct SavedProject"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<SavedProject> read = parse_project_json(c.text);
        if (c.expected_error.empty()) {
            EXPECT_TRUE(read) << read.error();
        } else {
            // ASSERT leaves the test at this row when the read succeeds, so error() is not asked
            // of a good result.
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error(), c.expected_error);
        }
    }
}

TEST(ProjectFile, AbsentKeysTakeTheirDefaultsAndRepeatedKeysKeepTheLast) {
    // The first list holds a complete point, so the result can equal an empty project only if the
    // second list replaces the first and the two are not joined.
    const std::string text = replaced(kMinimalObject, R"("points": [],)",
                                      R"("points": [{"id": 1, "pos": [0, 0, 0], "normal": [0, 0, 1], "dir_mode": "x"}],
                                         "points": [],)");
    const Result<SavedProject> read = parse_project_json(text);
    ASSERT_TRUE(read) << read.error();
    // This ties the member defaults of SavedProject to the values in kMinimalObject and to what
    // the reader fills in for absent keys. Changing a default on one side alone breaks it.
    EXPECT_EQ(*read, SavedProject{});
    const Result<SavedProject> positional = parse_project_json(positional_project(16));
    ASSERT_TRUE(positional);
    EXPECT_EQ(*positional, SavedProject{});
}

TEST(ProjectFile, RefusesToWriteWhatCouldNotBeReadBack) {
    SavedProject project = sample_project();
    project.points[1].exit_dist = std::numeric_limits<float>::quiet_NaN();
    const Result<std::string> pretty = serialize_project_pretty(project);
    ASSERT_FALSE(pretty);
    EXPECT_EQ(pretty.error(), "NaN or infinite number in ProbePoint field `exit_dist` at points[1].exit_dist");

    // Starting again from the sample removes the NaN, which would otherwise be the first fault and
    // hide this one.
    project = sample_project();
    project.wcs_origin[2] = std::numeric_limits<float>::infinity();
    EXPECT_EQ(serialize_project_pretty(project).error(),
              "NaN or infinite number in SavedProject field `wcs_origin` at wcs_origin[2]");
    // The digest still sees the change.
    EXPECT_NE(project_digest(project), project_digest(sample_project()));

    project = sample_project();
    // A path can carry bytes that are not UTF-8, and 0xFF is one of them. Here the write is
    // refused with a message about the path, without the record and field that number faults name.
    project.model_path = std::filesystem::path("/data/\xff.step");
    EXPECT_EQ(serialize_project_pretty(project).error(), "path contains invalid UTF-8 characters");
    // The digest still tells such states apart: no one constant for all of them.
    EXPECT_NE(project_digest(project), 3476900567878811119ULL);  // CPython's hash of the lone byte 0xFF
    // Two paths that are both unwritable, and two plans under the same unwritable path, must still
    // differ in digest. Otherwise a change made in such a project would go unnoticed by a
    // comparison of digests.
    SavedProject other_path = project;
    other_path.model_path = std::filesystem::path("/data/\xfe.step");
    EXPECT_NE(project_digest(other_path), project_digest(project));
    SavedProject other_plan = project;
    other_plan.points[0].pos.x += 1.0f;
    EXPECT_NE(project_digest(other_plan), project_digest(project));
}

TEST(ProjectDigest, FollowsTheCompactTextOnly) {
    const SavedProject original = sample_project();
    const std::uint64_t digest = project_digest(original);

    SavedProject moved = original;
    moved.points[0].pos.x += 1.0f;
    EXPECT_NE(project_digest(moved), digest);
    // This relies on the coordinate surviving + 1 - 1 unchanged in float arithmetic. A sample
    // value such as 1e-9 would not: adding 1 gives 1, and taking 1 away leaves 0.
    moved.points[0].pos.x -= 1.0f;
    EXPECT_EQ(project_digest(moved), digest);

    SavedProject signed_zero = original;
    // Minus zero is written with its sign, so its text differs from that of plain zero although
    // the two compare equal.
    signed_zero.wcs_rx = -0.0f;
    EXPECT_NE(project_digest(signed_zero), digest);

    SavedProject cached = original;
    // The cached clearance and its key are not part of the text, so filling the cache must not
    // make a project look changed.
    cached.points[0].clearance = 3.5f;
    cached.points[0].clearance_key = 77;
    EXPECT_EQ(project_digest(cached), digest);

    SavedProject older = original;
    // The version a project carries does not count either: the same content read from a version 1
    // file has the same digest.
    older.version = 1;
    EXPECT_EQ(project_digest(older), digest);
}

TEST(ProjectFile, ReadPointsStartWithoutCachedClearance) {
    SavedProject project = sample_project();
    project.points[0].clearance = 3.5f;
    project.points[0].clearance_key = 77;
    // The cache is set before writing, so the empty fields afterwards show that it was dropped on
    // the way and not just never filled.
    const Result<SavedProject> read = parse_project_json(*serialize_project_pretty(project));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->points[0].clearance.has_value());
    EXPECT_EQ(read->points[0].clearance_key, 0u);
}

TEST(ProjectIds, CountersStopBelowTheIdLimit) {
    std::uint64_t counter = 5;
    EXPECT_EQ(take_next_id(counter), 5u);
    EXPECT_EQ(counter, 6u);
    // The last id handed out is 2^63 - 2, which leaves the counter at 2^63 - 1. The next call
    // returns nothing and must not move the counter, so a saved next_id stays below the 2^63 that
    // the reader refuses.
    counter = (std::uint64_t{1} << 63) - 2;
    EXPECT_EQ(take_next_id(counter), (std::uint64_t{1} << 63) - 2);
    EXPECT_FALSE(take_next_id(counter).has_value());
    EXPECT_EQ(counter, (std::uint64_t{1} << 63) - 1);
}
