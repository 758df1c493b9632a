#include "feature_fit/surface_recognition.h"

#include "feature_fit/primitive_fit.h"
#include "feature_fit/surface_regions.h"
#include "bvh/model_queries.h"
#include "bvh/triangle_bvh.h"
#include "test_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

using namespace test_surfaces;
namespace fs = std::filesystem;

namespace {

// Appends a meshed patch as CAD face `face` of the mesh.
void add_face(LoadedMesh& mesh, const FaceInfo& face, int rows, int cols, const std::function<Vec3(float, float)>& surface) {
    add_grid(mesh, rows, cols, surface);
    mesh.tri_face.resize(mesh.triangles.size(), static_cast<std::uint32_t>(mesh.faces.size()));
    mesh.faces.push_back(face);
}

// Separate CAD patches, one face each: a plane, a half cylinder, a full cylinder, a sphere cap and
// a cone stand-in (a cylinder patch labelled as a cone).
LoadedMesh cad_patches() {
    LoadedMesh mesh;
    add_face(mesh, FaceInfo{.kind = FaceKind::Plane, .origin = {0, 0, 10}, .axis = {0, 0, -1}, .u_min = 0, .u_max = 40, .v_min = 5, .v_max = 15},
             2, 2, plane_surface({0, 0, 10}, {1, 0, 0}, {0, 1, 0}, 40, 10));
    add_face(mesh, FaceInfo{.kind = FaceKind::Cylinder, .origin = {100, 0, 0}, .axis = {0, 0, 1}, .radius = 6},
             2, 24, cylinder_surface({100, 0, 0}, {0, 0, 1}, 6, 10, 0, pi));
    add_face(mesh, FaceInfo{.kind = FaceKind::Cylinder, .origin = {200, 0, 0}, .axis = {0, 0, 2}, .radius = 6},
             2, 36, cylinder_surface({200, 0, 0}, {0, 0, 1}, 6, 10, 0, 2 * pi));
    add_face(mesh, FaceInfo{.kind = FaceKind::Sphere, .origin = {300, 0, 0}, .radius = 2.5f},
             6, 24, sphere_surface({300, 0, 0}, 2.5f, {0, 0, 1}, pi / 2));
    add_face(mesh, FaceInfo{.kind = FaceKind::Cone, .origin = {400, 0, 0}, .axis = {0, 0, 1}, .radius = 6},
             4, 36, cylinder_surface({400, 0, 0}, {0, 0, 1}, 6, 10, 0, 2 * pi));
    finish_mesh(mesh);
    return mesh;
}

std::uint64_t first_triangle_of_face(const LoadedMesh& mesh, std::uint32_t face) {
    for (std::size_t t = 0; t < mesh.tri_face.size(); ++t) {
        if (mesh.tri_face[t] == face) return t;
    }
    return mesh.triangles.size();
}

}  // namespace

TEST(ClassifyPick, CadPlaneCarriesHalfSizeFromItsParameterExtents) {
    LoadedMesh mesh = cad_patches();
    const SurfaceFit fit = classify_pick({5, 5, 12}, 0, mesh);
    EXPECT_STREQ(fit.label, "CAD");
    EXPECT_EQ(fit.samples, 0u);
    EXPECT_EQ(fit.residual, 0.0f);
    ASSERT_TRUE(fit.primitive);
    const auto& plane = std::get<FitPlane>(*fit.primitive);
    EXPECT_EQ(plane.half_size, 5.0f);
    EXPECT_EQ(plane.point, (Vec3{5, 5, 10}));  // the pick dropped onto the face plane
    EXPECT_EQ(plane.normal, (Vec3{0, 0, -1}));  // the face's own sign

    struct Case {
        float v_max;
        bool has_half_size;
    };
    for (const Case c : {Case{5 + 1e-6f, false}, {INFINITY, false}, {5.5f, true}}) {
        SCOPED_TRACE(c.v_max);
        mesh.faces[0].v_max = c.v_max;
        EXPECT_EQ(std::get<FitPlane>(*classify_pick({5, 5, 10}, 0, mesh).primitive).half_size.has_value(), c.has_half_size);
    }
}

TEST(ClassifyPick, CadCylindersGiveArcOrFullCoverageAndTheAxisPointLevelWithThePick) {
    const LoadedMesh mesh = cad_patches();
    const SurfaceFit half = classify_pick({106, 0, 7}, first_triangle_of_face(mesh, 1), mesh);
    ASSERT_TRUE(half.primitive);
    const auto& half_cylinder = std::get<FitCylinder>(*half.primitive);
    EXPECT_EQ(half_cylinder.axis_point, (Vec3{100, 0, 7}));
    EXPECT_EQ(half_cylinder.radius, 6.0f);
    ASSERT_TRUE(std::holds_alternative<CoverageArc>(half_cylinder.coverage));
    EXPECT_NEAR(std::get<CoverageArc>(half_cylinder.coverage).sweep, pi, 1e-4f);

    const SurfaceFit full = classify_pick({206, 0, 3}, first_triangle_of_face(mesh, 2), mesh);
    const auto& full_cylinder = std::get<FitCylinder>(*full.primitive);
    EXPECT_EQ(full_cylinder.coverage, ArcCoverage{CoverageFull{}});
    EXPECT_EQ(full_cylinder.axis_dir, (Vec3{0, 0, 1}));  // the face axis normalised
    EXPECT_EQ(full_cylinder.axis_point, (Vec3{200, 0, 3}));

    const SurfaceFit sphere = classify_pick({300, 0, 2.5f}, first_triangle_of_face(mesh, 3), mesh);
    EXPECT_EQ(std::get<FitSphere>(*sphere.primitive), (FitSphere{{300, 0, 0}, 2.5f}));
}

TEST(ClassifyPick, ConeFacesAreNeverTakenFromTheFaceData) {
    const LoadedMesh mesh = cad_patches();
    const std::uint64_t t = first_triangle_of_face(mesh, 4);
    const SurfaceFit fit = classify_pick(mesh.triangles[t][0], t, mesh);
    EXPECT_STRNE(fit.label, "CAD");
    ASSERT_TRUE(fit.primitive);  // the cone stand-in is really a cylinder: the region fit finds it
    EXPECT_NEAR(std::get<FitCylinder>(*fit.primitive).radius, 6.0f, 0.05f);
}

TEST(ClassifyPick, MeshWithoutFaceDataUsesTheRegionFitThenGrowingRadii) {
    // A plane region: returned from the region fit, with its sample count.
    LoadedMesh plate;
    add_grid(plate, 3, 3, plane_surface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 30, 30));
    finish_mesh(plate);
    const SurfaceFit flat = classify_pick({10, 10, 0}, 4, plate);
    EXPECT_STREQ(flat.label, "Düzlem");
    EXPECT_EQ(flat.samples, 3u * 3u * 2u * 3u);

    // A ball on a plate, bent sharply where they meet: the region of the ball fits the sphere.
    LoadedMesh ball = plate;
    add_grid(ball, 8, 24, sphere_surface({15, 15, 0}, 4.0f, {0, 0, 1}, pi / 2));
    finish_mesh(ball);
    const std::uint64_t on_ball = ball.triangles.size() - 10;
    const SurfaceFit round = classify_pick(ball.triangles[on_ball][0], on_ball, ball);
    ASSERT_TRUE(round.primitive);
    EXPECT_NEAR(std::get<FitSphere>(*round.primitive).radius, 4.0f, 0.1f);
}

TEST(ClassifyPick, NothingRecognisedReportsTheWidestAttempt) {
    const LoadedMesh rough = rough_saddle();
    std::uint64_t lonely = (25 * 50 + 25) * 2;
    while (lonely < rough.triangles.size() && grow_surface_region(lonely, rough).size() != 1) ++lonely;
    ASSERT_LT(lonely, rough.triangles.size());
    const SurfaceFit fit = classify_pick(rough.triangles[lonely][0], lonely, rough);
    EXPECT_FALSE(fit.primitive);
    // The widest attempt is the radius 4c with c = 0.12 × the largest extent.
    EXPECT_NEAR(fit.tolerance, fit_tolerance(4.0f * 0.12f * model_largest_extent(rough)), 1e-3f);
    EXPECT_GT(fit.residual, fit.tolerance);
    EXPECT_GT(fit.samples, 100u);
}

TEST(DescribeSurface, TextsAndOrientedNormals) {
    const LoadedMesh mesh = cad_patches();
    struct Case {
        std::uint32_t face;
        const char* text;
    };
    for (const Case c : {Case{0, "Düzlem"}, {1, "Silindir Ø12.000"}, {3, "Küre Ø5.000"}, {4, "Koni"}}) {
        SCOPED_TRACE(c.text);
        const auto info = describe_surface(mesh, first_triangle_of_face(mesh, c.face), false);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->text, c.text);
        EXPECT_TRUE(std::is_sorted(info->triangles.begin(), info->triangles.end()));
        EXPECT_NEAR(length(info->normal), 1.0f, 1e-5f);
    }
    // The plane's stored axis (0, 0, −1) points away from its triangles' normals: turned round.
    EXPECT_EQ(describe_surface(mesh, 0, false)->normal, (Vec3{0, 0, 1}));
    EXPECT_EQ(describe_surface(mesh, 0, false)->triangles.size(), 8u);
    EXPECT_FALSE(describe_surface(mesh, mesh.triangles.size(), true));
}

TEST(DescribeSurface, MeshWithoutFaceDataIsFittedOnlyWhenAllowed) {
    LoadedMesh mesh;
    add_grid(mesh, 4, 36, cylinder_surface({0, 0, 0}, {1, 0, 0}, 6.0f, 20.0f, 0.0f, 2 * pi));
    finish_mesh(mesh);
    EXPECT_EQ(describe_surface(mesh, 7, false)->text, "Yüzey");
    const auto fitted = describe_surface(mesh, 7, true);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->text.rfind("Silindir Ø", 0), 0u);
    EXPECT_NEAR(std::stof(fitted->text.substr(std::strlen("Silindir Ø"))), 12.0f, 0.2f);
    EXPECT_GT(std::fabs(fitted->normal.x), 0.999f);
    EXPECT_EQ(fitted->triangles.size(), mesh.triangles.size());
}

// Exact solids from OpenCASCADE, loaded as the program loads them: the bore of the drilled box
// is its CAD cylinder, and the same triangles without the face data fit to the same size.
TEST(ClassifyPick, DrilledBoxFromStepAgreesWithAndWithoutFaceData) {
    Result<LoadedMesh> loaded = load_occt_shape(TestShape::DrilledBox, "vx_fit_drilled_box.step");
    ASSERT_TRUE(loaded) << loaded.error();
    const LoadedMesh& mesh = *loaded;
    const auto hit_on_bore = [&]() -> std::uint64_t {
        for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
            if (mesh.faces[mesh.tri_face[t]].kind == FaceKind::Cylinder) return t;
        }
        return 0;
    }();
    const Vec3 pick = mesh.triangles[hit_on_bore][0];
    const SurfaceFit cad = classify_pick(pick, hit_on_bore, mesh);
    ASSERT_TRUE(cad.primitive);
    const auto& bore = std::get<FitCylinder>(*cad.primitive);
    EXPECT_NEAR(bore.radius, 5.0f, 1e-4f);
    EXPECT_EQ(bore.coverage, ArcCoverage{CoverageFull{}});
    EXPECT_NEAR(bore.axis_point.x, 20.0f, 1e-4f);
    EXPECT_NEAR(bore.axis_point.y, 15.0f, 1e-4f);
    EXPECT_EQ(describe_surface(mesh, hit_on_bore, false)->text, "Silindir Ø10.000");

    LoadedMesh stl_like = mesh;
    stl_like.tri_face.clear();
    stl_like.faces.clear();
    const SurfaceFit fitted = classify_pick(pick, hit_on_bore, stl_like);
    ASSERT_TRUE(fitted.primitive);
    const auto& fitted_bore = std::get<FitCylinder>(*fitted.primitive);
    EXPECT_NEAR(fitted_bore.radius, 5.0f, 0.05f);
    EXPECT_GT(std::fabs(fitted_bore.axis_dir.z), 0.999f);
}

// Real parts: every CAD cylinder and sphere face of a NIST test part, fitted from its triangles
// alone, matches the radius the CAD file states.
TEST(FitRegionPrimitive, RealPartFacesMatchTheirCadRadii) {
    const fs::path path = fs::path(VX_SHARED_DATA_DIR) / "step/ftc06_ap203.stp";
    if (!fs::exists(path)) {
        GTEST_SKIP() << "shared test data not present";
    }
    Result<LoadedMesh> loaded = load_model(path);
    ASSERT_TRUE(loaded) << loaded.error();
    const LoadedMesh& mesh = *loaded;
    int checked = 0;
    for (std::uint32_t f = 0; f < mesh.faces.size(); ++f) {
        const FaceInfo& face = mesh.faces[f];
        if (face.kind != FaceKind::Cylinder && face.kind != FaceKind::Sphere) continue;
        std::vector<std::uint32_t> triangles;
        for (std::size_t t = 0; t < mesh.tri_face.size(); ++t) {
            if (mesh.tri_face[t] == f) triangles.push_back(static_cast<std::uint32_t>(t));
        }
        if (triangles.size() < 8) continue;  // too coarse to say anything
        // A region fit considers radii below its largest extent only (quarter arcs and less are
        // left to the fits at a radius around the pick).
        Aabb box{mesh.triangles[triangles[0]][0], mesh.triangles[triangles[0]][0]};
        for (const std::uint32_t t : triangles) {
            for (const Vec3& corner : mesh.triangles[t]) {
                box.min = min_keep_number(box.min, corner);
                box.max = max_keep_number(box.max, corner);
            }
        }
        const Vec3 size = box.max - box.min;
        if (face.radius > 0.95f * std::max({size.x, size.y, size.z})) continue;
        SCOPED_TRACE(f);
        const SurfaceFit fit = fit_region_primitive(triangles, mesh);
        ASSERT_TRUE(fit.primitive);
        const float radius = face.kind == FaceKind::Cylinder ? std::get<FitCylinder>(*fit.primitive).radius
                                                             : std::get<FitSphere>(*fit.primitive).radius;
        EXPECT_NEAR(radius, face.radius, 0.02f * face.radius + 0.05f);
        ++checked;
    }
    EXPECT_GT(checked, 20);
}


namespace {

// The mesh as a binary STL file read back through the program's own loader: what the program
// sees of the part when it comes as STL (no face data).
Result<LoadedMesh> stl_copy(const LoadedMesh& mesh, const std::string& name) {
    const fs::path path = fs::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return fail("cannot write " + path.string());
        const char header[80] = "binary STL written by the recognition test";
        std::fwrite(header, 1, sizeof header, file);
        const auto count = static_cast<std::uint32_t>(mesh.triangles.size());
        std::fwrite(&count, sizeof count, 1, file);
        for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
            const Vec3& n = mesh.face_normals[t];
            const float record[12] = {n.x, n.y, n.z,
                                      mesh.triangles[t][0].x, mesh.triangles[t][0].y, mesh.triangles[t][0].z,
                                      mesh.triangles[t][1].x, mesh.triangles[t][1].y, mesh.triangles[t][1].z,
                                      mesh.triangles[t][2].x, mesh.triangles[t][2].y, mesh.triangles[t][2].z};
            const std::uint16_t attributes = 0;
            std::fwrite(record, sizeof record, 1, file);
            std::fwrite(&attributes, sizeof attributes, 1, file);
        }
        std::fclose(file);
    }
    Result<LoadedMesh> loaded = load_model(path);
    fs::remove(path);
    return loaded;
}

}  // namespace

// A bore, a boss, side faces, the top and a slope of a plate, picked on the STEP part and on its
// STL copy: recognised as what they are (kind, radius, axis or normal), never as another surface.
TEST(ClassifyPick, BoresBossesSideFacesAndSlopesOnStepAndStl) {
    Result<LoadedMesh> step = load_occt_shape(TestShape::BossPlate, "vx_fit_boss_plate.step");
    ASSERT_TRUE(step) << step.error();
    Result<LoadedMesh> stl = stl_copy(*step, "vx_fit_boss_plate.stl");
    ASSERT_TRUE(stl) << stl.error();
    ASSERT_TRUE(stl->tri_face.empty());
    const Vec3 slope_normal{0.5f, 0.0f, 0.8660254f};
    struct Case {
        const char* name;
        Vec3 from, to;       // a ray from outside the material onto the surface
        float radius;        // 0 for a plane
        Vec3 axis_or_normal;
    };
    const Case cases[] = {
        {"bore wall", {20, 30, 7.5f}, {31, 30, 7.5f}, 10.0f, {0, 0, 1}},
        {"bore wall, other side", {20, 30, 3}, {20, 19, 3}, 10.0f, {0, 0, 1}},
        {"boss", {80, 30, 20}, {62, 30, 20}, 8.0f, {0, 0, 1}},
        {"boss, near its foot", {55, 50, 16}, {55, 37, 16}, 8.0f, {0, 0, 1}},
        {"side face -Y", {40, -20, 7.5f}, {40, 1, 7.5f}, 0.0f, {0, 1, 0}},
        {"side face -X", {-20, 15, 7.5f}, {1, 15, 7.5f}, 0.0f, {1, 0, 0}},
        {"side face +Y under the slope", {75, 80, 5}, {75, 59, 5}, 0.0f, {0, 1, 0}},
        {"top beside the boss", {40, 50, 40}, {40, 50, 14}, 0.0f, {0, 0, 1}},
        {"slope", Vec3{75, 30, 12.5f} + slope_normal * 20.0f, Vec3{75, 30, 12.5f} - slope_normal, 0.0f, slope_normal},
    };
    for (const auto& [format, mesh] : {std::pair{"STEP", &*step}, std::pair{"STL", &*stl}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format) + ": " + c.name);
            const auto hit = mesh_ray_query(c.from, c.to - c.from, *mesh);
            ASSERT_TRUE(hit.has_value());
            const SurfaceFit fit = classify_pick(hit->point, hit->triangle, *mesh);
            ASSERT_TRUE(fit.primitive) << fit.label << " residual " << fit.residual << " tolerance " << fit.tolerance;
            if (c.radius > 0.0f) {
                const auto* cylinder = std::get_if<FitCylinder>(&*fit.primitive);
                ASSERT_NE(cylinder, nullptr) << fit.label;
                EXPECT_NEAR(cylinder->radius, c.radius, 0.02f * c.radius);
                EXPECT_GT(std::fabs(dot(cylinder->axis_dir, c.axis_or_normal)), 0.999f);
            } else {
                const auto* plane = std::get_if<FitPlane>(&*fit.primitive);
                ASSERT_NE(plane, nullptr) << fit.label;
                EXPECT_GT(std::fabs(dot(plane->normal, c.axis_or_normal)), 0.999f);
            }
        }
    }
}

// The CTC-01 plate as STL, whose faces are joined over fillets into one smooth region: every pick
// is recognised as the kind of its CAD face, with the CAD radius, or not at all (a strip of a bore
// was taken for a plane or a sphere, a bore of 5 for a cylinder of 25, the whole part for a plane
// with an error of 52 mm); most picks are recognised.
TEST(ClassifyPick, FilletJoinedStlPlateGivesTheCadKindAndRadiusOrNothing) {
    const fs::path dir = fs::path(VX_SHARED_DATA_DIR);
    if (!fs::exists(dir / "step/ctc01_ap242.stp") || !fs::exists(dir / "stl/ctc01_solidhdr_bin.stl")) {
        GTEST_SKIP() << "shared test data not present";
    }
    Result<LoadedMesh> step = load_model(dir / "step/ctc01_ap242.stp");
    Result<LoadedMesh> stl = load_model(dir / "stl/ctc01_solidhdr_bin.stl");
    ASSERT_TRUE(step && stl);
    int picks = 0, recognised = 0;
    for (std::uint32_t f = 0; f < step->faces.size(); ++f) {
        const FaceInfo& face = step->faces[f];
        const std::uint64_t triangle = first_triangle_of_face(*step, f);
        if (triangle >= step->triangles.size() || (face.kind != FaceKind::Plane && face.kind != FaceKind::Cylinder)) continue;
        const Triangle& t = step->triangles[triangle];
        const Vec3 pick = (t[0] + t[1] + t[2]) * (1.0f / 3.0f);
        const auto near = bvh_closest_point(*stl->bvh, stl->triangles, pick, 0.5f);
        if (!near) continue;
        SCOPED_TRACE(f);
        ++picks;
        const SurfaceFit fit = classify_pick(pick, near->triangle, *stl);
        if (!fit.primitive) continue;
        ++recognised;
        if (face.kind == FaceKind::Plane) {
            const auto* plane = std::get_if<FitPlane>(&*fit.primitive);
            ASSERT_NE(plane, nullptr) << fit.label;
            EXPECT_GT(std::fabs(dot(plane->normal, surface_normal_at(*step, triangle, pick))), 0.999f);
        } else {
            const auto* cylinder = std::get_if<FitCylinder>(&*fit.primitive);
            ASSERT_NE(cylinder, nullptr) << fit.label;
            EXPECT_NEAR(cylinder->radius, face.radius, 0.02f * face.radius);
            EXPECT_GT(std::fabs(dot(cylinder->axis_dir, normalized_or_zero(face.axis))), 0.999f);
        }
    }
    EXPECT_GT(picks, 100);
    EXPECT_GE(4 * recognised, 3 * picks) << recognised << " of " << picks;
}

// Meshes without face data (as an STL gives them) of the surfaces a strip or a band of which was
// taken for another kind: narrow strips of bores and bosses, short bands, a plane meeting a
// cylinder over a tangent edge. Picked anywhere, each is its own kind with its radius, or nothing.
TEST(ClassifyPick, StripsAndBandsOfMeshedSurfacesAreTheirKindOrNothing) {
    struct Case {
        const char* name;
        std::function<void(LoadedMesh&)> build;
        float radius;  // 0 for a plane
        Vec3 axis_or_normal;
    };
    const Vec3 z{0, 0, 1};
    int recognised = 0, picks = 0;
    const Case cases[] = {
        {"bore strip r5, 50°", [](LoadedMesh& m) { add_grid(m, 4, 5, cylinder_surface({0, 0, 0}, {0, 0, -1}, 5, 20, 0, 0.87f)); }, 5, z},
        {"bore strip r10, 30°", [](LoadedMesh& m) { add_grid(m, 1, 3, cylinder_surface({0, 0, 0}, {0, 0, -1}, 10, 15, 0, 0.52f)); }, 10, z},
        {"boss band r25, 4 high", [](LoadedMesh& m) { add_grid(m, 1, 12, cylinder_surface({0, 0, 0}, {0, 0, 1}, 25, 4, 0, 2.1f)); }, 25, z},
        {"bore r50, coarse", [](LoadedMesh& m) { add_grid(m, 2, 8, cylinder_surface({0, 0, 0}, {0, 0, -1}, 50, 30, 0, 1.6f)); }, 50, z},
        {"plane", [](LoadedMesh& m) { add_grid(m, 3, 3, plane_surface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 40, 30)); }, 0, z},
        {"plane into a quarter boss",
         [](LoadedMesh& m) {
             add_grid(m, 2, 4, plane_surface({-40, 10, 0}, {1, 0, 0}, {0, 0, 1}, 40, 20));
             add_grid(m, 2, 9, cylinder_surface({0, 0, 0}, {0, 0, 1}, 10, 20, 0, -pi / 2));  // tangent at (0, 10)
         },
          -1, z},
    };
    for (const Case& c : cases) {
        LoadedMesh mesh;
        c.build(mesh);
        finish_mesh(mesh);
        for (std::uint64_t t = 0; t < mesh.triangles.size(); ++t) {
            SCOPED_TRACE(std::string(c.name) + " triangle " + std::to_string(t));
            const Triangle& tri = mesh.triangles[t];
            const SurfaceFit fit = classify_pick((tri[0] + tri[1] + tri[2]) * (1.0f / 3.0f), t, mesh);
            ++picks;
            if (!fit.primitive) continue;
            ++recognised;
            const float radius = c.radius >= 0 ? c.radius : (tri[0].x + tri[1].x + tri[2].x < 0 ? 0.0f : 10.0f);
            if (radius == 0) {
                const auto* plane = std::get_if<FitPlane>(&*fit.primitive);
                ASSERT_NE(plane, nullptr) << fit.label;
                EXPECT_GT(std::fabs(dot(plane->normal, mesh.face_normals[t])), 0.999f);
            } else {
                const auto* cylinder = std::get_if<FitCylinder>(&*fit.primitive);
                ASSERT_NE(cylinder, nullptr) << fit.label;
                // Beside the tangent edge the points of the plane pull the radius in a little.
                EXPECT_NEAR(cylinder->radius, radius, (c.radius < 0 ? 0.03f : 0.02f) * radius);
                EXPECT_GT(std::fabs(dot(cylinder->axis_dir, c.axis_or_normal)), 0.999f);
            }
        }
    }
    EXPECT_GE(4 * recognised, 3 * picks) << recognised << " of " << picks;
}

// The recognition under the pointer does a bounded amount of work whatever the model's size, and
// still names the surface: on ever finer plates and tubes the triangles it looks at stay within
// its budget while the region alone holds up to 320,000 of them.
TEST(RecogniseUnderPointer, WorkStaysWithinTheBudgetOnEveryModelSize) {
    const RecognitionBudget budget;
    const std::size_t bound = budget.region_triangles + 5 * budget.radius_triangles;
    for (const int cells : {40, 160, 400}) {
        struct Part {
            const char* name;
            std::function<Vec3(float, float)> surface;
            float radius;
        };
        const Part parts[] = {{"plate", plane_surface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 200, 200), 0.0f},
                              {"tube", cylinder_surface({0, 0, 0}, {0, 0, 1}, 30.0f, 200.0f, 0.0f, 2 * pi), 30.0f}};
        for (const Part& part : parts) {
            SCOPED_TRACE(std::string(part.name) + " " + std::to_string(cells));
            LoadedMesh mesh;
            add_grid(mesh, cells, cells, part.surface);
            finish_mesh(mesh);
            const std::uint64_t triangle = mesh.triangles.size() / 2 + static_cast<std::uint64_t>(cells);
            const Triangle& t = mesh.triangles[triangle];
            const HoverRecognition recognised = recognise_under_pointer((t[0] + t[1] + t[2]) * (1.0f / 3.0f), triangle, mesh, budget);
            EXPECT_LE(recognised.triangles_seen, bound);
            ASSERT_TRUE(recognised.fit.primitive) << recognised.fit.label;
            if (part.radius > 0.0f) {
                EXPECT_NEAR(std::get<FitCylinder>(*recognised.fit.primitive).radius, part.radius, 0.02f * part.radius);
            } else {
                EXPECT_TRUE(std::holds_alternative<FitPlane>(*recognised.fit.primitive));
            }
            // The answer holds for the region it was fitted to, the picked triangle among them.
            EXPECT_TRUE(std::binary_search(recognised.surface.begin(), recognised.surface.end(), triangle));
            EXPECT_LE(recognised.surface.size(), budget.region_triangles);
        }
    }
}

// Grown with the model's tree or with the corner index, the region is the same, in the same order;
// a growth of bounded size keeps to that region, start first.
TEST(GrowSurfaceRegion, TreeAndCornerIndexGrowTheSameRegion) {
    Result<LoadedMesh> part = load_occt_shape(TestShape::BossPlate, "vx_region_boss_plate.step");
    ASSERT_TRUE(part) << part.error();
    LoadedMesh without_tree = *part;
    without_tree.bvh.reset();
    ASSERT_TRUE(has_matching_bvh(*part));
    for (std::uint64_t start = 0; start < part->triangles.size(); start += 37) {
        SCOPED_TRACE(start);
        EXPECT_EQ(grow_surface_region(start, *part), grow_surface_region(start, without_tree));
        const std::vector<std::uint32_t> whole = grow_surface_region(start, without_tree);
        const std::vector<std::uint32_t> bounded = grow_surface_region(start, *part, 5);
        ASSERT_FALSE(bounded.empty());
        EXPECT_EQ(bounded.front(), start);
        EXPECT_LE(bounded.size(), 5u);
        EXPECT_EQ(bounded.size(), std::min<std::size_t>(5, whole.size()));
        for (const std::uint32_t t : bounded) EXPECT_NE(std::find(whole.begin(), whole.end(), t), whole.end());
    }
}

