/*
 * Checks the DXF reader on text built in memory and on files from disk. Most tests pass a string
 * through parse_dxf and inspect the returned Result: either its exact error text or the segments,
 * circles, points and counts of the drawing. One test calls tessellate_dxf_entity directly, so
 * that bulges and closing can be judged without any file text. The last two load files through
 * load_dxf_file, one checking circle counts in shared drawings and one comparing positions, sizes
 * and extents with a JSON record.
 */
#include "dxf/dxf_drawing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// A minimal drawing: an ENTITIES section holding the given pairs ("code\nvalue\n" each).
std::string dxf(const std::string& entities, const std::string& header = "") {
    return "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
           "0\nENDSEC\n0\nEOF\n";
}

// The line runs from x 1 to the origin, so after loading, the x of its first point equals the unit
// factor itself.
const std::string line_1_0_0 = "0\nLINE\n8\n0\n10\n1\n20\n0\n30\n0\n11\n0\n21\n0\n31\n0\n";

}  // namespace

TEST(DxfReader, FailuresCarryTheirText) {
    struct Case { const char* name; std::string file; std::string error; };
    // The texts are compared exactly, including the line number: in the stray case "10.0" is the
    // fifth line, and the infinite radius is the tenth entity line, hence 20. Infinity and NaN are
    // refused at the value's line, while the endless arc has finite numbers and is refused for its
    // piece count.
    const Case cases[] = {
        {"three lines", "0\nSECTION\n2\n", "DXF boş ya da bozuk."},
        {"binary", "AutoCAD Binary DXF\r\n\x1a\n\n\n\n", "İkili (binary) DXF desteklenmiyor — ASCII DXF olarak kaydedin."},
        {"no entities", "0\nSECTION\n2\nHEADER\n", "DXF'te ENTITIES bölümü yok."},
        {"stray line", "0\nSECTION\n2\nENTITIES\n10.0\nx\n0\nENDSEC\n", "DXF grup kodu okunamadı (satır 5)."},
        {"nothing drawable", dxf("0\nTEXT\n1\nhello\n"), "DXF'te desteklenen çizim varlığı yok (LINE/ARC/CIRCLE/LWPOLYLINE/POLYLINE/POINT)."},
        {"single-vertex polyline", dxf("0\nLWPOLYLINE\n90\n1\n10\n1\n20\n2\n"), "DXF'te desteklenen çizim varlığı yok (LINE/ARC/CIRCLE/LWPOLYLINE/POLYLINE/POINT)."},
        {"infinite radius", dxf("0\nCIRCLE\n10\n0\n20\n0\n30\n0\n40\ninf\n"), "DXF: geçersiz sayı 'inf' (satır 20)."},
        {"NaN coordinate", dxf("0\nLINE\n10\nnan\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"), "DXF: geçersiz sayı 'nan' (satır 14)."},
        {"endless arc", dxf("0\nARC\n10\n0\n20\n0\n30\n0\n40\n1\n50\n0\n51\n1e30\n"),
         "DXF çok büyük: bir varlıkta en çok 100000, çizimde en çok 10000000 çizgi parçası."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<DxfDrawing> drawing = parse_dxf(c.file);
        // A fatal assertion leaves the whole test, so error() is not read from a successful
        // result, and the cases after a failing one do not run.
        ASSERT_FALSE(drawing);
        EXPECT_EQ(drawing.error(), c.error);
    }
}

TEST(DxfReader, UnitsScaleLengthsNotAngles) {
    struct Case { const char* units; float x; };
    // Codes that fit no unit, are not a number or are too large for an int leave lengths unscaled.
    // A fraction is cut off, not rounded: 1.9 counts as 1, which is inches, giving 25.4.
    const Case cases[] = {{"1", 25.4f}, {"2", 304.8f}, {"4", 1.0f}, {"5", 10.0f}, {"6", 1000.0f}, {"0", 1.0f},
                          {"1e20", 1.0f}, {"-3e9", 1.0f}, {"nan", 1.0f}, {"1.9", 25.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        const Result<DxfDrawing> drawing = parse_dxf(dxf(line_1_0_0, std::string("9\n$INSUNITS\n70\n") + c.units + "\n"));
        ASSERT_TRUE(drawing) << drawing.error();
        EXPECT_FLOAT_EQ(drawing->segments[0][0].x, c.x);
    }
}

TEST(DxfReader, ArcsCirclesAndCounts) {
    struct Case { float start, end; std::size_t segments; };
    // Pieces span at most 5 degrees: 90 / 5 gives 18 and 720 / 5 gives 144. Equal start and end
    // angles mean a full circle of 72, a 1 degree arc still gets two pieces, and an end hugely
    // below the start gives no more than one turn.
    const Case cases[] = {{30, 30, 72}, {0, 90, 18}, {0, 1, 2}, {0, 720, 144}, {90, -1e20f, 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        const std::string arc = "0\nARC\n10\n1\n20\n2\n30\n3\n40\n5\n50\n" + std::to_string(c.start) + "\n51\n" +
                                std::to_string(c.end) + "\n";
        const Result<DxfDrawing> drawing = parse_dxf(dxf(arc));
        ASSERT_TRUE(drawing) << drawing.error();
        EXPECT_EQ(drawing->segments.size(), c.segments);
        // The first piece must begin at the start angle: for 30 degrees x is 1 + 5 × 0.866 = 5.33.
        EXPECT_NEAR(drawing->segments[0][0].x, 1 + 5 * std::cos(c.start * 3.14159265f / 180), 1e-3);
        EXPECT_FLOAT_EQ(drawing->segments[0][0].z, 3.0f);
    }
    const Result<DxfDrawing> mixed = parse_dxf(dxf(line_1_0_0 + "0\nCIRCLE\n10\n0\n20\n0\n30\n0\n40\n2\n" +
                                                  "0\nPOINT\n10\n4\n20\n5\n30\n6\n0\nTEXT\n0\nINSERT\n0\nDIMENSION\n0\nline\n"));
    ASSERT_TRUE(mixed);
    // One piece from the line plus 72 from the circle; the point adds none. The four skipped
    // entities include the lower-case "line", so entity names are matched with regard to case.
    EXPECT_EQ(mixed->segments.size(), 73u);
    EXPECT_EQ(mixed->circles, (std::vector<DxfCircle>{{{0, 0, 0}, 2.0f}}));
    EXPECT_EQ(mixed->points, (std::vector<Vec3>{{4, 5, 6}}));
    EXPECT_EQ(mixed->entity_count, 3u);
    EXPECT_EQ(mixed->skipped_count, 4u);
    EXPECT_EQ(dxf_loaded_message(*mixed), "DXF yüklendi: 3 varlık (1 daire), 4 desteklenmeyen atlandı");
}

TEST(DxfReader, ExtrusionDownwardsMirrorsArcsAndPolylines) {
    // An extrusion of (0, 0, −1) flips x and keeps y, so the centre (3, 4) lands at (−3, 4). In
    // both entities the extrusion follows the coordinates, so it can only be applied once the
    // whole entity has been read.
    const Result<DxfDrawing> drawing =
        parse_dxf(dxf("0\nCIRCLE\n10\n3\n20\n4\n30\n0\n40\n1\n210\n0\n220\n0\n230\n-1\n"
                      "0\nLWPOLYLINE\n70\n0\n10\n1\n20\n2\n10\n5\n20\n2\n210\n0\n220\n0\n230\n-1\n"));
    ASSERT_TRUE(drawing) << drawing.error();
    EXPECT_EQ(drawing->circles[0].centre, (Vec3{-3, 4, 0}));
    EXPECT_EQ(drawing->segments.back()[0], (Vec3{-1, 2, 0}));
    EXPECT_EQ(drawing->segments.back()[1], (Vec3{-5, 2, 0}));
}

TEST(DxfReader, PolylineBulgesAndClosing) {
    std::vector<DxfSegment> out;
    tessellate_dxf_entity({{0, 0, 0, 0.5f}, {10, 0, 0, 0}}, false, out);
    // A bulge is the tangent of a quarter of the arc's angle: 4 × atan(0.5) is 106.26 degrees, and
    // at 5 degrees a piece that rounds up to 22. Piece 11 therefore starts at the middle of the
    // arc, 0.5 × 10 / 2 = 2.5 from the chord.
    ASSERT_EQ(out.size(), 22u);
    EXPECT_NEAR(out.front()[0].x, 0, 1e-4);
    EXPECT_NEAR(out.back()[1].x, 10, 1e-4);
    EXPECT_NEAR(out[11][0].y, -2.5f, 1e-2);  // counter-clockwise from (0, 0) through (5, −2.5)
    out.clear();
    tessellate_dxf_entity({{0, 0, 0, -0.5f}, {10, 0, 0, 0}}, false, out);
    ASSERT_EQ(out.size(), 22u);
    // A clockwise arc must still run from the first vertex to the second, with only its side of
    // the chord changed.
    EXPECT_NEAR(out.front()[0].x, 0, 1e-4);
    EXPECT_NEAR(out[11][0].y, 2.5f, 1e-2);
    const std::vector<DxfVertex> square{{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
    out.clear();
    tessellate_dxf_entity(square, true, out);
    EXPECT_EQ(out.size(), 4u);
    out.clear();
    tessellate_dxf_entity(square, false, out);
    EXPECT_EQ(out.size(), 3u);
    // A vertical bulged piece has no arc centre: it stays straight.
    out.clear();
    // Both ends share x and y, so the chord has no length in the plane where the bulge is
    // measured.
    tessellate_dxf_entity({{0, 0, 0, 1}, {0, 0, 5, 0}}, false, out);
    EXPECT_EQ(out.size(), 1u);
    // POLYLINE, VERTEX, VERTEX, POLYLINE, VERTEX, VERTEX, SEQEND keeps only the second one.
    const std::string v = "0\nVERTEX\n10\n0\n20\n0\n30\n0\n0\nVERTEX\n10\n1\n20\n0\n30\n0\n";
    // The first polyline is dropped because another begins before its SEQEND. Its closed flag must
    // go with it: the second has no flag 70 and stays open, giving one piece where a closed one
    // would give two.
    const Result<DxfDrawing> drawing = parse_dxf(dxf("0\nPOLYLINE\n70\n1\n" + v + "0\nPOLYLINE\n" + v + "0\nSEQEND\n0\nSEQEND\n"));
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->segments.size(), 1u);
    EXPECT_EQ(drawing->entity_count, 1u);
}

TEST(DxfReader, RealDrawingsLoad) {
    struct Case { const char* path; std::uint64_t circles; };
    const Case cases[] = {{"dxf/plate_r12.dxf", 7}, {"dxf/plate_r2000.dxf", 7}, {"dxf/plate_r2018.dxf", 7},
                          {"dxf/profile_ac1003.dxf", 0}, {"dxf/cutparts_r2018.dxf", 5}, {"dxf/dims_in_block_r2013.dxf", 0}};
    const std::filesystem::path dir = std::filesystem::path(VX_SHARED_DATA_DIR) / "dxf";
    if (!std::filesystem::exists(dir)) {
        // Skipping also returns from the test, so a machine without the shared folder reports a
        // skip, not a failure.
        GTEST_SKIP() << "no shared data";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The case paths already begin with "dxf/", so they are joined to the data root and not to
        // dir.
        const Result<DxfDrawing> drawing = load_dxf_file(std::filesystem::path(VX_SHARED_DATA_DIR) / c.path);
        ASSERT_TRUE(drawing) << drawing.error();
        EXPECT_EQ(drawing->circles.size(), c.circles);
        EXPECT_FALSE(drawing->segments.empty());
    }
}

// Fixtures written by tests/fixtures/dxf/make_dxf_fixtures.py with ezdxf: one plate in millimetres
// as R12 (no units), R2000 (mm), R2007 (cm), R2013 (inch) and R2018 (m). expected.json holds what
// ezdxf reads from each, converted to millimetres.
TEST(DxfReader, FixturesOfSeveralVersionsAndUnitsReadAsEzdxfReadsThem) {
    const std::filesystem::path dir = std::filesystem::path(VX_SOURCE_DIR) / "tests" / "fixtures" / "dxf";
    const nlohmann::json all = nlohmann::json::parse(std::ifstream(dir / "expected.json"));
    // Without this count an emptied record would let the loop below pass with nothing compared.
    ASSERT_EQ(all.size(), 5u);
    auto vec3 = [](const nlohmann::json& v) { return Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; };
    auto expect_near = [](Vec3 actual, Vec3 expected, float tolerance_mm) {
        EXPECT_NEAR(actual.x, expected.x, tolerance_mm);
        EXPECT_NEAR(actual.y, expected.y, tolerance_mm);
        EXPECT_NEAR(actual.z, expected.z, tolerance_mm);
    };
    for (const auto& [name, expected] : all.items()) {
        SCOPED_TRACE(name);
        const Result<DxfDrawing> drawing = load_dxf_file(dir / name);
        ASSERT_TRUE(drawing) << drawing.error();
        EXPECT_EQ(drawing->entity_count, expected["entity_count"].get<std::uint64_t>());
        EXPECT_EQ(drawing->skipped_count, expected["skipped_count"].get<std::uint64_t>());
        // The sizes must agree before indexing, and circles are matched by position, so the reader
        // has to keep them in the record's order.
        ASSERT_EQ(drawing->circles.size(), expected["circles"].size());
        for (std::size_t k = 0; k < drawing->circles.size(); ++k) {
            const nlohmann::json& circle = expected["circles"][k];
            expect_near(drawing->circles[k].centre, vec3(circle), 1e-4f);
            EXPECT_NEAR(drawing->circles[k].radius, circle[3].get<float>(), 1e-4f);
        }
        ASSERT_EQ(drawing->points.size(), expected["points"].size());
        expect_near(drawing->points[0], vec3(expected["points"][0]), 1e-4f);
        // Extents of all pieces, and of the pieces around the slot (its bulged ends reach out to
        // x = 31 and 69; bulges turned the wrong way would stop at 39 and 61). Arcs are cut into
        // chords whose ends lie on the arc, so a few hundredths of a millimetre may be missing.
        Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        // If no point falls inside the slot window these start values remain, and the comparison
        // with the expected extents fails.
        Vec3 slot_low = low, slot_high = high;
        for (const DxfSegment& segment : drawing->segments) {
            for (const Vec3& p : segment) {
                low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
                if (p.x > 25 && p.x < 75 && p.y > 20 && p.y < 40) {
                    slot_low = {std::min(slot_low.x, p.x), std::min(slot_low.y, p.y), std::min(slot_low.z, p.z)};
                    slot_high = {std::max(slot_high.x, p.x), std::max(slot_high.y, p.y), std::max(slot_high.z, p.z)};
                }
            }
        }
        expect_near(low, vec3(expected["extents_min"]), 0.05f);
        expect_near(high, vec3(expected["extents_max"]), 0.05f);
        expect_near(slot_low, vec3(expected["slot_extents_min"]), 0.05f);
        expect_near(slot_high, vec3(expected["slot_extents_max"]), 0.05f);
    }
}
