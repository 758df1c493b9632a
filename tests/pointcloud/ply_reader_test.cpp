/*
 * Feeds PLY text and bytes to parse_ply and whole files to load_point_cloud, then compares the
 * points, their number or the error text. Small inputs are put together in memory around one
 * shared header part, so a case can change a single piece of a file. The disk tests read below
 * VX_SOURCE_DIR and VX_SHARED_DATA_DIR: the fixtures must be there, while the larger scans may be
 * absent and are then skipped.
 */
#include "pointcloud/point_cloud.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Ends in a newline, so header lines can be joined directly before or after it; a test that needs
// another property puts its line in front.
const std::string xyz_header = "property float x\nproperty float y\nproperty float z\n";

// Packs the floats back to back, 4 bytes each, with no separators. memcpy keeps the host's byte
// order, so the swap gives big-endian data on a little-endian host: 1.0f is 00 00 80 3F there and
// becomes 3F 80 00 00.
std::string binary_body(const std::vector<float>& values, bool big_endian) {
    std::string out;
    for (const float v : values) {
        char b[4];
        std::memcpy(b, &v, 4);
        if (big_endian) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
        out.append(b, 4);
    }
    return out;
}

}  // namespace

TEST(PlyReader, ReadsAsciiAndBothBinaryOrders) {
    const std::vector<Vec3> expected{{0, 0, 0}, {1, 2, 3}};
    // The blank line between the two rows must be skipped, not taken for a vertex with missing
    // values.
    const std::string ascii = "ply\nformat ascii 1.0\nelement vertex 2\n" + xyz_header + "end_header\n0 0 0\n\n1 2 3\n";
    EXPECT_EQ(*parse_ply(ascii), expected);
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big);
        const std::string head = std::string("ply\nformat ") + (big ? "binary_big_endian" : "binary_little_endian") +
                                 " 1.0\nelement vertex 2\n" + xyz_header + "end_header\n";
        const std::string body = binary_body({0, 0, 0, 1, 2, 3}, big);
        EXPECT_EQ(*parse_ply(head + body), expected);
        // Two points of three floats take 24 bytes. With 23 the last z lacks one byte, and the
        // whole parse must fail rather than return the first point.
        EXPECT_EQ(parse_ply(head + body.substr(0, 23)).error(), "PLY: dosya beklenenden kısa.");
    }
    // Extra properties widen the record; doubles are narrowed; non-finite points are dropped.
    const std::string mixed = "ply\nformat ascii 1.0\nelement vertex 3\nproperty uchar red\n" + xyz_header +
                              "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
                              "7 1 2 3\n8 1 abc 3\n9 4 5 6\n3 0 1 2\n";
    // The red column moves x to second place, the row with abc is dropped although the header
    // counts three vertices, and the face row 3 0 1 2 must not be read as a point.
    EXPECT_EQ(*parse_ply(mixed), (std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}}));
}

// Fixtures written by tests/fixtures/ply/make_ply_fixtures.py (Python's struct module): x, y, z
// among other vertex properties (nx first), then a face element; the coordinates as f32 in
// expected.json.
TEST(PlyReader, FixturesOfEveryFormatGiveTheWrittenPoints) {
    const std::filesystem::path dir = std::filesystem::path(VX_SOURCE_DIR) / "tests" / "fixtures" / "ply";
    const nlohmann::json expected_json = nlohmann::json::parse(std::ifstream(dir / "expected.json"));
    std::vector<Vec3> expected;
    for (const nlohmann::json& p : expected_json["points"]) {
        expected.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    }
    // Without this count, an empty points list would match an empty cloud and the loop below would
    // prove nothing.
    ASSERT_EQ(expected.size(), 5u);
    for (const char* name : {"scan_ascii.ply", "scan_binary_le.ply", "scan_binary_be.ply"}) {
        SCOPED_TRACE(name);
        const Result<PointCloud> cloud = load_point_cloud(dir / name, LoadedMesh{});
        ASSERT_TRUE(cloud) << cloud.error();
        EXPECT_EQ(cloud->points, expected);
    }
}

TEST(PlyReader, FailuresCarryTheirText) {
    struct Case { const char* name; std::string file; std::string error; };
    const std::string ok_head = "ply\nformat ascii 1.0\nelement vertex 1\n" + xyz_header;
    // The "too many" count is one above the limit of 3000000. In "short line" the row has two
    // values for three properties, while in "short body" nothing follows end_header, so 0 points
    // are read. The half type belongs to w, which is no coordinate, but its width decides where x
    // starts in a binary record, so it cannot be ignored.
    const Case cases[] = {
        {"no end_header", "ply\nformat ascii 1.0\n", "PLY başlığı bulunamadı (end_header yok)."},
        {"end_header only in a comment", "ply\ncomment see end_header below\n", "PLY başlığı bulunamadı (end_header yok)."},
        {"byte-order mark", "\xEF\xBB\xBFply\nformat ascii 1.0\nend_header\n", "PLY dosyası değil."},
        {"unknown format", "ply\nformat utf16 1.0\nend_header\n", "Bilinmeyen PLY biçimi: utf16"},
        {"bad count", "ply\nformat ascii 1.0\nelement vertex -3\nend_header\n", "vertex sayısı okunamadı"},
        {"face first", "ply\nformat ascii 1.0\nelement face 10\nelement vertex 1\nend_header\n",
         "PLY: vertex öğesinden önce 'face' öğesi var — desteklenmiyor."},
        {"list in vertex", "ply\nformat ascii 1.0\nelement vertex 1\nproperty list uchar int i\nend_header\n",
         "PLY: vertex içinde liste özelliği desteklenmiyor."},
        {"no format", "ply\nelement vertex 1\nend_header\n", "PLY biçim satırı yok."},
        {"no vertex", "ply\nformat ascii 1.0\nend_header\n", "PLY: vertex öğesi yok."},
        {"too many", "ply\nformat ascii 1.0\nelement vertex 3000001\nend_header\n", "Nokta sayısı çok büyük (3000001); en çok 3000000."},
        {"no y", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float z\nend_header\n", "PLY: y yok"},
        {"short line", ok_head + "end_header\n1 2\n", "PLY: eksik vertex satırı."},
        {"short body", ok_head + "end_header", "PLY: 1 nokta bekleniyordu, 0 okundu."},
        {"half type", "ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty half w\n" + xyz_header + "end_header\n",
         "PLY: bilinmeyen tür half"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<std::vector<Vec3>> points = parse_ply(c.file);
        ASSERT_FALSE(points);
        EXPECT_EQ(points.error(), c.error);
    }
    // Exactly 3000000 passes the limit and fails later for want of rows. The searched words tell
    // the two errors apart: the limit message has "3000000." at its end, not "3000000 nokta".
    EXPECT_TRUE(parse_ply("ply\nformat ascii 1.0\nelement vertex 3000000\n" + xyz_header + "end_header\n").error().find("3000000 nokta") != std::string::npos);
    // Zero vertices need no body, so even without a newline after end_header the result is an
    // empty list, not an error.
    EXPECT_TRUE(parse_ply("ply\nformat ascii 1.0\nelement vertex 0\n" + xyz_header + "end_header")->empty());
}

TEST(PlyReader, RealScansLoad) {
    struct Case { const char* path; std::size_t points; };
    const Case cases[] = {{"ply/cube_ascii.ply", 8},           {"ply/cube_bin.ply", 8},
                          {"ply/points_ascii.ply", 4},         {"ply/polyhedron_ascii.ply", 31374},
                          {"ply/lidar_b9_bin.ply", 22300},     {"ply/ftc08_scan_ascii.ply", 60000},
                          {"ply/ftc11_scan_be.ply", 10000},    {"ply/ctc01_scan_1m_bin.ply", 1000000}};
    // The test is skipped when the whole directory is missing; if the directory exists, a single
    // missing scan is a failure.
    if (!std::filesystem::exists(std::filesystem::path(VX_SHARED_DATA_DIR) / "ply")) {
        GTEST_SKIP() << "no shared data";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Result<PointCloud> cloud = load_point_cloud(std::filesystem::path(VX_SHARED_DATA_DIR) / c.path, LoadedMesh{});
        ASSERT_TRUE(cloud) << cloud.error();
        EXPECT_EQ(cloud->points.size(), c.points);
    }
}
