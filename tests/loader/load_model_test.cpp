/*
 * Runs load_model, the reader choice, the model digest and the CAD import against inputs whose
 * right answers are known beforehand. Test solids are written to a temporary directory as STEP or
 * IGES, loaded again and compared with face lists, boxes and volumes worked out by hand. Failing
 * inputs must give the exact Turkish text that the user sees. Larger shared models are checked
 * when present, and the import is run once on a single thread and once in parallel to show that
 * the results are identical.
 */
#include "loader/load_model.h"

#include "project/siphash.h"
#include "occt_import/import_shape.h"
#include "occt_import/test_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <tuple>

namespace {

namespace fs = std::filesystem;

// The process id keeps test programs running at the same time apart. Within one process the tests
// share this directory, so a file name used by one test must not clash with another's, and names
// such as missing.step must never be written. create_directories accepts a directory that already
// exists, which lets each test call this afresh.
fs::path temp_dir() {
    const fs::path dir = fs::temp_directory_path() / ("vx_load_model_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller loads it.
void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Signed volume of a closed mesh: positive and equal to the solid's when every triangle faces out.
double signed_volume(const LoadedMesh& mesh) {
    double volume = 0.0;
    for (const Triangle& t : mesh.triangles) {
        // Each triangle forms a tetrahedron with the origin, and the signs make the parts outside
        // the solid cancel. The corners (1,0,0), (0,1,0), (0,0,1) give 1/6; swapping two of them
        // gives -1/6.
        volume += dot(t[0], cross(t[1], t[2])) / 6.0;
    }
    return volume;
}

constexpr double pi = std::numbers::pi;

}  // namespace

TEST(ModelFormat, ChoosesReaderByExtensionIgnoringCase) {
    struct Case { const char* path; ModelFormat expected; const char* extension; };
    // Only the last path component counts, so the dot in "a.b" is ignored, and a name that is just
    // ".stl" has no extension at all. The Turkish case needs lower-casing beyond ASCII: the
    // capital dotted İ becomes an i followed by a combining dot, which the expected text contains.
    const Case cases[] = {{"dir/Block.STL", ModelFormat::Stl, "stl"},   {"block.Stp", ModelFormat::Step, "stp"},
                          {"a.b/housing.IGS", ModelFormat::Iges, "igs"}, {"x.iges", ModelFormat::Iges, "iges"},
                          {"part.step", ModelFormat::Step, "step"},     {".stl", ModelFormat::Unknown, ""},
                          {"model", ModelFormat::Unknown, ""},          {"model.obj", ModelFormat::Unknown, "obj"},
                          {"dir/..", ModelFormat::Unknown, ""},         {"ÇİZİM.ŞEKİL", ModelFormat::Unknown, "şeki̇l"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(model_format_of(c.path), c.expected);
        EXPECT_EQ(model_extension(c.path), c.extension);
    }
}

TEST(LoadModel, FailuresCarryTheirTurkishText) {
    const fs::path dir = temp_dir();
    write_bytes(dir / "garbage.step", "this is not a STEP file\n");
    write_bytes(dir / "garbage.igs", "nor is this an IGES file\n");
    // The writer returns an empty text on success. An edge alone makes a readable STEP file
    // without surfaces, so this file fails at the triangle check and not while being read like
    // garbage.step.
    ASSERT_EQ(occt_write_test_shape(TestShape::EdgeOnly, TestShapeFormat::Step, (dir / "edge.step").string()), "");
    struct Case { fs::path path; std::string error; };
    // The first two files do not exist, yet the format error is expected: the extension is judged
    // before the disk is touched. The paths with control characters or the byte FF do not exist
    // either and must be refused for their text, not reported as missing.
    const Case cases[] = {
        {dir / "model.obj", "Desteklenmeyen format: .obj"},
        {dir / "model", "Desteklenmeyen format: ."},
        // A missing file is named as such, never taken for a damaged one.
        {dir / "missing.step", "Model dosyası açılamadı: böyle bir dosya ya da klasör yok"},
        {dir / "missing.iges", "Model dosyası açılamadı: böyle bir dosya ya da klasör yok"},
        {dir / "garbage.step", "STEP dosyası okunamadı: dosya bozuk ya da bu biçimde değil."},
        {dir / "garbage.igs", "IGES dosyasından hiçbir şekil aktarılamadı: dosya boş ya da bozuk."},  // the IGES reader takes any text
        {dir / "edge.step", "Modelde üçgen yok: dosyadaki yüzeylerden üçgen ağı oluşturulamadı."},
        {dir / "missing.stl", "Model dosyası açılamadı: böyle bir dosya ya da klasör yok"},
        {dir / "bad\x01.step", "Geçersiz yol: yolda denetim karakteri var (U+0001)"},
        {dir / "bad\n.stl", "Geçersiz yol: yolda denetim karakteri var (U+000A)"},
        {dir / "bad\xff.step", "Geçersiz yol"},
        {dir / "bad\xff.stl", "Geçersiz yol"},  // STL too: the path must go into the project as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const Result<LoadedMesh> mesh = load_model(c.path);
        // Stops here on an unexpected success, because error() is only meaningful for a failed
        // result.
        ASSERT_FALSE(mesh);
        EXPECT_EQ(mesh.error(), c.error);
    }
}

TEST(LoadModel, ExactSolidsWrittenByOpenCascadeReadBackWithFacesBoxesAndOutwardNormals) {
    struct Case {
        TestShape shape;
        const char* name;
        std::vector<FaceKind> kinds;  // sorted
        Vec3 min, max;
        double volume;
    };
    // The drilled box has the same bounds as the plain one, so only the seventh face and the
    // volume tell them apart: 24000 - 1570.8 = 22429.2. The sphere has radius 12 (12 cubed is
    // 1728) around (5, -3, 7), and the torus has radii 20 and 5, hence the extent of 25. In the
    // first row, {6, FaceKind::Plane} means six planes, not a list of two values.
    const Case cases[] = {
        {TestShape::Box, "box", {6, FaceKind::Plane}, {0, 0, 0}, {40, 30, 20}, 24000.0},
        {TestShape::DrilledBox, "drilled", {FaceKind::Plane, FaceKind::Plane, FaceKind::Plane, FaceKind::Plane,
                                            FaceKind::Plane, FaceKind::Plane, FaceKind::Cylinder},
         {0, 0, 0}, {40, 30, 20}, 24000.0 - pi * 25.0 * 20.0},
        {TestShape::Sphere, "sphere", {FaceKind::Sphere}, {-7, -15, -5}, {17, 9, 19}, 4.0 / 3.0 * pi * 1728.0},
        {TestShape::Cylinder, "cylinder", {FaceKind::Plane, FaceKind::Plane, FaceKind::Cylinder}, {-8, -8, 0},
         {8, 8, 25}, pi * 64.0 * 25.0},
        {TestShape::Torus, "torus", {FaceKind::Torus}, {-25, -25, -5}, {25, 25, 5}, 2.0 * pi * pi * 20.0 * 25.0},
    };
    const fs::path dir = temp_dir();
    for (const Case& c : cases) {
        for (const TestShapeFormat format : {TestShapeFormat::Step, TestShapeFormat::Iges}) {
            const fs::path path = dir / (std::string(c.name) + (format == TestShapeFormat::Step ? ".step" : ".igs"));
            SCOPED_TRACE(path.filename().string());
            ASSERT_EQ(occt_write_test_shape(c.shape, format, path.string()), "");
            const Result<LoadedMesh> mesh = load_model(path);
            ASSERT_TRUE(mesh) << mesh.error();
            std::vector<FaceKind> kinds;
            for (const FaceInfo& f : mesh->faces) kinds.push_back(f.kind);
            // The faces may come in a different order from each format, so they are compared
            // sorted. The expected lists rely on Plane being ordered before Cylinder in the enum.
            std::sort(kinds.begin(), kinds.end());
            EXPECT_EQ(kinds, c.kinds);
            // tri_face and vertex_normals run parallel to triangles: entry i of each belongs to
            // triangle i.
            EXPECT_EQ(mesh->tri_face.size(), mesh->triangles.size());
            EXPECT_EQ(mesh->vertex_normals.size(), mesh->triangles.size());
            // Twelve is what a box needs, two triangles for each of six rectangles. The upper
            // limit catches a mesh that is far finer than the shape calls for.
            EXPECT_GE(mesh->triangles.size(), 12u);
            EXPECT_LE(mesh->triangles.size(), 200000u);
            // The tree is dereferenced on the next line, so a missing one has to end the test
            // here.
            ASSERT_TRUE(mesh->bvh);
            EXPECT_EQ(mesh->bvh->tri_count, mesh->triangles.size());
            // Nodes lie on the surface: the box can fall short of the true one by the deflection.
            for (const auto& [actual, expected] : {std::pair{mesh->aabb_min, c.min}, std::pair{mesh->aabb_max, c.max}}) {
                EXPECT_NEAR(actual.x, expected.x, 0.06);
                EXPECT_NEAR(actual.y, expected.y, 0.06);
                EXPECT_NEAR(actual.z, expected.z, 0.06);
            }
            // One percent allows for flat triangles cutting the corners of curved faces. A solid
            // turned inside out would give the negative volume, and a single face turned round
            // would also fall outside the limit.
            EXPECT_NEAR(signed_volume(*mesh), c.volume, c.volume * 0.01);
            for (std::size_t i = 0; i < mesh->triangles.size(); ++i) {
                for (const Vec3& corner : mesh->vertex_normals[i]) {
                    // For unit vectors this means less than 60 degrees between a corner normal and
                    // its triangle's normal, so a flipped one, near -1, is caught. ASSERT stops at
                    // the first bad corner instead of printing thousands.
                    ASSERT_GT(dot(corner, mesh->face_normals[i]), 0.5f) << i;
                }
            }
        }
    }
}

TEST(LoadModel, AnalyticFacesCarryTheirGeometry) {
    const fs::path path = temp_dir() / "drilled_faces.step";
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, path.string()), "");
    const Result<LoadedMesh> mesh = load_model(path);
    ASSERT_TRUE(mesh) << mesh.error();
    int cylinders = 0;
    for (const FaceInfo& f : mesh->faces) {
        if (f.kind == FaceKind::Cylinder) {
            ++cylinders;
            EXPECT_FLOAT_EQ(f.radius, 5.0f);
            // The bore runs along z through the middle of the 40 x 30 base. The origin may lie
            // anywhere on that line, so its z is not checked, and the axis may point either way,
            // hence the absolute value below.
            EXPECT_NEAR(f.origin.x, 20.0f, 1e-4f);
            EXPECT_NEAR(f.origin.y, 15.0f, 1e-4f);
            EXPECT_NEAR(std::fabs(f.axis.z), 1.0f, 1e-6f);
        }
        if (f.kind == FaceKind::Plane) {
            // A plane's axis points out of the solid (reversed faces turned round).
            const Vec3 centre{20, 15, 10};
            // Any point of the plane will do as origin. For the top face at z = 20 the offset from
            // the centre has z = 10, and with the axis (0,0,1) the product is 10; an axis pointing
            // inwards would give -10.
            EXPECT_GT(dot(f.axis, f.origin - centre), 0.0f);
        }
    }
    // Without this count the cylinder checks above would pass unnoticed if no cylinder were found.
    EXPECT_EQ(cylinders, 1);
}

TEST(ModelDigest, HashesLengthAndBytes) {
    const fs::path dir = temp_dir();
    write_bytes(dir / "a.stl", "same bytes");
    write_bytes(dir / "b.stl", "same bytes");
    write_bytes(dir / "empty.stl", "");
    // Two names with the same content must agree, so the path takes no part in the digest.
    EXPECT_EQ(compute_model_digest(dir / "a.stl"), compute_model_digest(dir / "b.stl"));
    // An unreadable file gives no digest at all, which keeps it distinct from an empty file.
    EXPECT_FALSE(compute_model_digest(dir / "none.stl"));
    // With no bytes to add, the digest of an empty file is the hash of its length alone, fed in as
    // a 64-bit little-endian 0.
    SipHasher13 length_only;
    length_only.write_u64_le(0);
    EXPECT_EQ(compute_model_digest(dir / "empty.stl"), length_only.finish());
}

// --- Real files beside the clone, when present.

struct RealFile {
    const char* path;
    std::size_t faces;       // CAD faces (0 for STL)
    std::size_t triangles;   // exact for STL, 0 for CAD
    Vec3 size;               // bounding box extent, mm; (0, 0, 0) where the source gives none in axis order
};

// GoogleTest finds this function through the namespace of RealFile, so the two must stay together.
// It makes reports show the path and not the raw bytes of the struct.
void PrintTo(const RealFile& file, std::ostream* out) { *out << file.path; }

class RealModelFile : public testing::TestWithParam<RealFile> {};

TEST_P(RealModelFile, LoadsWithItsKnownFacts) {
    const fs::path path = fs::path(VX_SHARED_DATA_DIR) / GetParam().path;
    // The shared data is optional, so a missing file skips the test and does not fail it.
    if (!fs::exists(path)) {
        GTEST_SKIP() << "no shared data at " << path;
    }
    const Result<LoadedMesh> mesh = load_model(path);
    ASSERT_TRUE(mesh) << mesh.error();
    // A face count of 0 marks an STL entry. For CAD files the number of triangles depends on the
    // meshing, so only the faces are fixed.
    if (GetParam().faces != 0) {
        EXPECT_EQ(mesh->faces.size(), GetParam().faces);
        EXPECT_EQ(mesh->tri_face.size(), mesh->triangles.size());
    } else {
        EXPECT_EQ(mesh->triangles.size(), GetParam().triangles);
    }
    const Vec3 size = mesh->aabb_max - mesh->aabb_min;
    // Applies also to entries without a known size. An 800 mm part scaled down a thousand times
    // would measure 0.8 and fail.
    EXPECT_GT(std::max({size.x, size.y, size.z}), 1.0f);
    const Vec3 expected = GetParam().size;
    if (expected == Vec3{}) {
        return;
    }
    // One percent plus half a millimetre: 8.5 mm for a length of 800, but still 0.81 mm for one of
    // 31.
    EXPECT_NEAR(size.x, expected.x, expected.x * 0.01 + 0.5);
    EXPECT_NEAR(size.y, expected.y, expected.y * 0.01 + 0.5);
    EXPECT_NEAR(size.z, expected.z, expected.z * 0.01 + 0.5);
    EXPECT_EQ(mesh->bvh->tri_count, mesh->triangles.size());
}

// The ctc01 entries share one box across STEP, IGES and STL, and both CAD formats of ctc01 and
// ftc08 list the same face counts, so the readers are held to each other's results.
INSTANTIATE_TEST_SUITE_P(
    SharedData, RealModelFile,
    testing::Values(RealFile{"step/ctc01_ap242.stp", 117, 0, {800, 450, 150}},
                    RealFile{"step/ctc03_ap203.stp", 139, 0, {}},
                    RealFile{"step/ftc06_ap203.stp", 144, 0, {}},
                    RealFile{"step/ftc08_inch.stp", 270, 0, {312, 223, 48}},
                    RealFile{"step/ftc09_inch.stp", 158, 0, {}},
                    RealFile{"step/ftc11_washer.stp", 6, 0, {}},
                    RealFile{"step/ctc02_ap242_large.stp", 487, 0, {680, 860, 400}},
                    RealFile{"step/ftc06_ap242_large.stp", 187, 0, {}},
                    RealFile{"iges/ctc01_brep.igs", 117, 0, {800, 450, 150}},
                    RealFile{"iges/ftc08_faces_inch.igs", 270, 0, {312, 223, 48}},
                    RealFile{"stl/clamp_ascii.stl", 0, 494, {297, 169, 90}},
                    RealFile{"stl/rail_plate_ascii.stl", 0, 9694, {500, 120, 73}},
                    RealFile{"stl/housing_bin.stl", 0, 26966, {506, 501, 321}},
                    RealFile{"stl/housing_fine_bin.stl", 0, 67498, {506, 501, 321}},
                    RealFile{"stl/bracket_ascii.stl", 0, 24696, {101, 122, 31}},
                    RealFile{"stl/ctc01_solidhdr_bin.stl", 0, 5606, {800, 450, 150}}),
    [](const testing::TestParamInfo<RealFile>& param_info) {
        // Test names may not hold slashes or dots, so "step/ctc01_ap242.stp" becomes
        // "step_ctc01_ap242_stp". Two paths must not become equal by this. The cast is needed
        // because isalnum is undefined for negative char values.
        std::string name = param_info.param.path;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

// --- Meshing the faces on several threads

namespace {

bool same_faces(const std::vector<OcctFaceInfo>& a, const std::vector<OcctFaceInfo>& b) {
    // to_array copies the built-in arrays so that they compare by value. A field added to
    // OcctFaceInfo goes unchecked until it is listed here.
    const auto fields = [](const OcctFaceInfo& f) {
        return std::tuple(f.kind, std::to_array(f.origin), std::to_array(f.axis), f.radius, f.u_min, f.u_max, f.v_min,
                          f.v_max);
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](const OcctFaceInfo& x, const OcctFaceInfo& y) { return fields(x) == fields(y); });
}

// Every node, triangle and face record of the parallel mesh equals the single-threaded one, bit for bit.
void expect_same_mesh_both_ways(const fs::path& path, bool step) {
    SCOPED_TRACE(path.filename().string());
    // Both reads use the same deflections, so the meshing mode is the only difference between
    // them.
    const auto read = [&](OcctMeshing meshing) {
        return step ? occt_read_step(path.string(), cad_linear_deflection_mm, cad_angular_deflection_rad, meshing)
                    : occt_read_iges(path.string(), cad_linear_deflection_mm, cad_angular_deflection_rad, meshing);
    };
    const OcctMeshData sequential = read(OcctMeshing::Sequential);
    const OcctMeshData parallel = read(OcctMeshing::Parallel);
    ASSERT_EQ(sequential.error, "");
    ASSERT_EQ(parallel.error, "");
    // Two empty meshes would match each other and prove nothing.
    EXPECT_FALSE(sequential.indices.empty());
    // memcmp below reads the sequential length from both buffers, so the sizes must agree first. A
    // failed ASSERT leaves only this helper, and the caller goes on with its next file.
    ASSERT_EQ(parallel.positions.size(), sequential.positions.size());
    EXPECT_EQ(std::memcmp(parallel.positions.data(), sequential.positions.data(), sequential.positions.size() * sizeof(float)), 0);
    EXPECT_EQ(parallel.indices, sequential.indices);
    EXPECT_EQ(parallel.tri_face, sequential.tri_face);
    EXPECT_TRUE(same_faces(parallel.faces, sequential.faces));
}

}  // namespace

TEST(CadImport, ParallelMeshingGivesTheSingleThreadedTriangles) {
    const fs::path dir = temp_dir();
    for (const TestShape shape : {TestShape::DrilledBox, TestShape::Sphere, TestShape::Torus}) {
        for (const TestShapeFormat format : {TestShapeFormat::Step, TestShapeFormat::Iges}) {
            const bool step = format == TestShapeFormat::Step;
            // The prefix keeps these files apart from those the other tests write into the same
            // directory.
            const fs::path path = dir / ("parallel_" + std::to_string(static_cast<int>(shape)) + (step ? ".step" : ".igs"));
            ASSERT_EQ(occt_write_test_shape(shape, format, path.string()), "");
            expect_same_mesh_both_ways(path, step);
        }
    }
    // Real parts of many faces, where the threads really share the work.
    for (const char* file : {"step/ftc09_inch.stp", "step/ctc01_ap242.stp", "iges/bracket.iges", "iges/ctc01_brep.igs"}) {
        const fs::path path = fs::path(VX_SHARED_DATA_DIR) / file;
        // The list spells its STEP files ".stp", so this comparison picks the reader; a ".step"
        // entry would go to the IGES one.
        if (fs::exists(path)) expect_same_mesh_both_ways(path, path.extension() == ".stp");
    }
}
