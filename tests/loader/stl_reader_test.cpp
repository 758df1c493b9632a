/*
 * Tests the STL parser on files built in memory, so nothing touches the disk. A small builder
 * makes binary files whose stated count can disagree with their records, and text literals cover
 * the ASCII form. The tests settle which form a file has, which facets yield triangles, where
 * normals come from and which text a useless file gives.
 */
#include "loader/stl_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Writes the 80-byte header, the count and then 50 bytes a record, so n records make 84 + 50n
// bytes. The count is taken as given and not from the records, which lets a test claim more than
// it supplies.
std::string binary_stl(std::string header, std::uint32_t count, const std::vector<std::array<float, 12>>& records) {
    header.resize(80, '\0');
    std::string out = header;
    // Lowest byte first whatever the host: a count of 2 becomes 02 00 00 00.
    for (int b = 0; b < 4; ++b) out.push_back(char(count >> (8 * b)));
    for (const auto& r : records) {
        char bytes[48];
        std::memcpy(bytes, r.data(), 48);
        out.append(bytes, 48);
        // The two attribute bytes that close each record; without them the later records would be
        // read from the wrong place.
        out.append(2, '\0');
    }
    return out;
}

const char* const two_facets =
    "solid part\n"
    "  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n      vertex 1 0 0\n      vertex 0 1 0\n"
    "    endloop\n  endfacet\n"
    "  FACET NORMAL 0 0 -1\r\n    OUTER LOOP\r\n      VERTEX 0 0 5\r\n      VERTEX 2.5e+000 0 5\r\n"
    "      VERTEX 0 1 5\r\n    ENDLOOP\r\n  ENDFACET\r\n"
    "endsolid part";

}  // namespace

TEST(StlReader, ReadsAsciiFacetsWithBoxAndWindingNormals) {
    const Result<LoadedMesh> mesh = parse_stl(two_facets);
    ASSERT_TRUE(mesh) << mesh.error();
    ASSERT_EQ(mesh->triangles.size(), 2u);
    EXPECT_EQ(mesh->triangles[1][1], (Vec3{2.5f, 0, 5}));
    EXPECT_EQ(mesh->face_normals[0], (Vec3{0, 0, 1}));
    // The corners span (2.5,0,0) and (0,1,0), whose cross product points along +z.
    EXPECT_EQ(mesh->face_normals[1], (Vec3{0, 0, 1}));  // the winding wins over the stored (0, 0, -1)
    EXPECT_EQ(mesh->aabb_min, (Vec3{0, 0, 0}));
    EXPECT_EQ(mesh->aabb_max, (Vec3{2.5f, 1, 5}));
    EXPECT_TRUE(mesh->vertex_normals.empty());
    EXPECT_TRUE(mesh->tri_face.empty());
}

TEST(StlReader, AsciiFacetRules) {
    struct Case { const char* name; std::string body; std::size_t triangles; Vec3 first_corner; };
    const std::string v3 = "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n";
    // Corners gather until endfacet, which yields a triangle only when there are exactly three,
    // and they are cleared by the next normal line and not by endfacet. That is why a second
    // endfacet repeats the triangle, and why the stray corner (5,5,5) vanishes even before a short
    // normal line. In "1,5" the whole number becomes 0, not 1.
    const Case cases[] = {
        {"four vertices give nothing", "facet normal 0 0 1\n" + v3 + "vertex 1 1 1\nendfacet\n" + "facet normal 0 0 1\n" + v3 + "endfacet\n", 1, {0, 0, 0}},
        {"two endfacets repeat the triangle", "facet normal 0 0 1\n" + v3 + "endfacet\nendfacet\n", 2, {0, 0, 0}},
        {"a decimal comma reads as 0", "facet normal 0 0 1\nvertex 1,5 2 3\nvertex 1 0 0\nvertex 0 1 0\nendfacet\n", 1, {0, 2, 3}},
        {"short vertex lines are ignored", "facet normal 0 0 1\nvertex 1 2\n" + v3 + "endfacet\n", 1, {0, 0, 0}},
        {"a short normal line still empties the corners", "facet normal 0 0 1\nvertex 5 5 5\nfacet normal 0 0\n" + v3 + "endfacet\n", 1, {0, 0, 0}},
        {"plus signs and exponents", "facet normal 0 0 1\nvertex +1e1 -2.5E-1 .5\nvertex 1 0 0\nvertex 0 1 0\nendfacet\n", 1, {10, -0.25f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<LoadedMesh> mesh = parse_stl("solid x\n" + c.body + "endsolid x\n");
        ASSERT_TRUE(mesh) << mesh.error();
        ASSERT_EQ(mesh->triangles.size(), c.triangles);
        EXPECT_EQ(mesh->triangles[0][0], c.first_corner);
    }
}

TEST(StlReader, DegenerateTrianglesTakeTheStoredNormal) {
    const Triangle point{Vec3{1, 1, 1}, Vec3{1, 1, 1}, Vec3{1, 1, 1}};
    struct Case { Vec3 stored, expected; };
    // The stored normal is scaled to length 1: (3,0,4) has length 5 and gives (0.6, 0, 0.8). A
    // stored zero vector has no direction, so +z stands in.
    const Case cases[] = {{{0, 0, 2}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 1}}, {{3, 0, 4}, {0.6f, 0, 0.8f}}};
    for (const Case& c : cases) {
        const Vec3 n = stl_face_normal(point, c.stored);
        EXPECT_NEAR(n.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(n.z, c.expected.z, 1e-6f);
    }
    EXPECT_EQ(stl_face_normal({Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}}, {0, 0, -1}), (Vec3{0, 0, 1}));
}

TEST(StlReader, KindIsDecidedBySizeBeforeHeader) {
    const std::array<float, 12> record{0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 3, 0};
    // A binary file whose header starts with "solid" and even mentions facets.
    const std::string solid_header = binary_stl("solid part facet normal exported", 2, {record, record});
    // The size, 84 + 2 * 50 = 184 bytes, agrees with the count, and that outweighs the word
    // "solid" in the header.
    EXPECT_EQ(stl_kind(solid_header), StlKind::Binary);
    const Result<LoadedMesh> mesh = parse_stl(solid_header);
    ASSERT_TRUE(mesh) << mesh.error();
    EXPECT_EQ(mesh->triangles.size(), 2u);
    EXPECT_EQ(mesh->aabb_max, (Vec3{4, 3, 0}));
    // The same with trailing bytes still reads its records.
    EXPECT_EQ(parse_stl(solid_header + "trailing")->triangles.size(), 2u);
    // An ASCII file whose first line is longer than 256 bytes is ASCII.
    const std::string long_name = "solid " + std::string(400, 'x') + "\n" +
                                  "facet normal 0 0 1\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendfacet\nendsolid\n";
    // Bytes 80 to 83 are "xxxx" here, which read as a count would mean about two billion records,
    // far more than the file holds.
    EXPECT_EQ(stl_kind(long_name), StlKind::Ascii);
    EXPECT_EQ(parse_stl(long_name)->triangles.size(), 1u);
}

TEST(StlReader, FailuresCarryTheirText) {
    const std::array<float, 12> record{0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 3, 0};
    struct Case { const char* name; std::string file; std::string error; };
    // Two records need 184 bytes and only 134 are there. The largest count would need over 200 GB,
    // so the size has to be worked out in more than 32 bits or it could wrap to something that
    // fits. The empty ASCII file is shorter than a binary header too, yet it is reported as having
    // no triangles and not as cut short.
    const Case cases[] = {
        {"count 2, one record", binary_stl("bin", 2, {record}), stl_cut_short_text()},
        {"shorter than the header", std::string(50, 'a'), stl_cut_short_text()},
        {"count 0", binary_stl("bin", 0, {}), "STL dosyasında kullanılabilir üçgen yok."},
        {"ASCII without facets", "solid a\nendsolid a\n", "STL dosyasında kullanılabilir üçgen yok."},
        {"huge count, tiny file", binary_stl("bin", 0xFFFFFFFFu, {record}), stl_cut_short_text()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<LoadedMesh> mesh = parse_stl(c.file);
        ASSERT_FALSE(mesh);
        EXPECT_EQ(mesh.error(), c.error);
    }
}
