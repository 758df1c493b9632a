/*
 * Answers what surface lies at a pick, and describes a surface in words. Both pick functions take
 * the same steps in order: exact face data, then a fit to the smooth region grown from the
 * triangle, then fits within growing radii of the pick. The first step that yields a primitive
 * decides, so later and wider work runs only after a failure. The hover variant puts limits on the
 * last two steps and reports the work done. The description path picks its triangles first,
 * averages their normals, and uses that average to orient or replace the surface's own direction.
 */
#include "feature_fit/surface_recognition.h"

#include "feature_fit/surface_regions.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Null covers a mesh without face numbers, a triangle past their end and a face number outside
// `faces`; callers take null as "no face data" and go on to fitting.
const FaceInfo* face_of(const LoadedMesh& mesh, std::uint64_t triangle) {
    if (triangle >= mesh.tri_face.size() || mesh.tri_face[triangle] >= mesh.faces.size()) {
        return nullptr;
    }
    return &mesh.faces[mesh.tri_face[triangle]];
}

SurfaceFit exact(FitPrimitive primitive) { return SurfaceFit{std::move(primitive), "CAD", 0, 0.0f, 0.0f}; }

// Half the shorter side of the face's parameter range: u from 0 to 10 and v from 0 to 4 give 2.
// Unbounded or practically empty ranges give nothing.
std::optional<float> plane_half_size(const FaceInfo& face) {
    const float du = face.u_max - face.u_min;
    const float dv = face.v_max - face.v_min;
    if (!(std::isfinite(du) && std::isfinite(dv) && du > 1e-6f && dv > 1e-6f)) {
        return std::nullopt;
    }
    return 0.5f * std::min(du, dv);
}

// Every corner of the face's triangles, three per triangle in triangle order.
std::vector<Vec3> face_corners(const LoadedMesh& mesh, std::uint32_t face) {
    std::vector<Vec3> corners;
    // The two arrays may differ in length, so the walk stops at the shorter one.
    const std::size_t count = std::min(mesh.tri_face.size(), mesh.triangles.size());
    for (std::size_t t = 0; t < count; ++t) {
        if (mesh.tri_face[t] == face) {
            corners.insert(corners.end(), mesh.triangles[t].begin(), mesh.triangles[t].end());
        }
    }
    return corners;
}

std::optional<SurfaceFit> exact_face_fit(Vec3 pick, std::uint64_t triangle, const LoadedMesh& mesh) {
    const FaceInfo* face = face_of(mesh, triangle);
    if (!face) {
        return std::nullopt;
    }
    switch (face->kind) {
    case FaceKind::Plane: {
        const Vec3 n = normalized_or_zero(face->axis);
        // The anchor is the pick dropped onto the plane: with origin (0,0,5), normal (0,0,1) and
        // pick (3,4,5.2), the offset is 0.2 and the point (3,4,5). A zero normal leaves the pick
        // as it is.
        return exact(FitPlane{plane_half_size(*face), pick - n * dot(pick - face->origin, n), n});
    }
    case FaceKind::Sphere:
        return exact(FitSphere{face->origin, face->radius});
    case FaceKind::Cylinder: {
        const Vec3 n = normalized_or_zero(face->axis);
        // Slides the origin along the axis to the height of the pick: origin (0,0,0), axis (0,0,1)
        // and pick (5,0,7) give (0,0,7). Without a usable axis the origin stays.
        const Vec3 axis_point = dot(n, n) >= 1e-6f ? face->origin + n * dot(pick - face->origin, n) : face->origin;
        // Indexing `tri_face` is valid because `face_of` returned a face. This scans the whole
        // mesh, so its cost grows with the model and not with the face.
        const std::vector<Vec3> corners = face_corners(mesh, mesh.tri_face[triangle]);
        return exact(FitCylinder{angular_coverage(corners, face->origin, face->axis), axis_point, n, face->radius});
    }
    case FaceKind::Other:
    case FaceKind::Cone:
    case FaceKind::Torus:
        return std::nullopt;  // never taken as primitives: the fits decide
    }
    return std::nullopt;
}

Vec3 face_normal_of(const LoadedMesh& mesh, std::size_t triangle) {
    return triangle < mesh.face_normals.size() ? mesh.face_normals[triangle] : Vec3{0.0f, 0.0f, 1.0f};
}

// The cross product's length is twice the triangle's area; the factor of two drops out when the
// sum is normalised. Large triangles therefore outweigh slivers. Every index must lie within
// `mesh.triangles`.
Vec3 area_weighted_normal(const LoadedMesh& mesh, const std::vector<std::uint32_t>& triangles) {
    Vec3 sum{};
    for (const std::uint32_t t : triangles) {
        const Triangle& tri = mesh.triangles[t];
        sum += face_normal_of(mesh, t) * length(cross(tri[1] - tri[0], tri[2] - tri[0]));
    }
    return normalized_or_zero(sum);
}

// Flips `v` only when it points against `reference`; a perpendicular or zero reference leaves it
// unchanged.
Vec3 oriented(Vec3 v, Vec3 reference) { return dot(v, reference) < 0.0f ? -v : v; }

std::string diameter_text(const char* name, float radius) { return fmt::format("{}{:.3f}", name, 2.0f * radius); }

struct Description {
    std::string text;
    Vec3 normal{};
};

// The axis is turned to the side of the mean mesh normal `m`. Spheres and free-form faces have no
// axis to show and use `m` itself.
Description describe_face(const FaceInfo& face, Vec3 m) {
    const Vec3 axis = normalized_or_zero(face.axis);
    switch (face.kind) {
    case FaceKind::Plane:
        return {"Düzlem", oriented(axis, m)};
    case FaceKind::Cylinder:
        return {diameter_text("Silindir Ø", face.radius), oriented(axis, m)};
    case FaceKind::Sphere:
        return {diameter_text("Küre Ø", face.radius), m};
    case FaceKind::Cone:
        return {"Koni", oriented(axis, m)};
    case FaceKind::Torus:
        return {"Torus (yuvarlatma)", oriented(axis, m)};
    case FaceKind::Other:
        return {"Serbest yüzey", m};
    }
    return {"Serbest yüzey", m};
}

Description describe_fit(const SurfaceFit& fit, Vec3 m) {
    if (!fit.primitive) {
        return {"Serbest yüzey", m};
    }
    struct Describe {
        Vec3 m;
        Description operator()(const FitPlane& plane) const { return {"Düzlem", oriented(plane.normal, m)}; }
        Description operator()(const FitCylinder& cylinder) const {
            return {diameter_text("Silindir Ø", cylinder.radius), oriented(cylinder.axis_dir, m)};
        }
        Description operator()(const FitSphere& sphere) const { return {diameter_text("Küre Ø", sphere.radius), m}; }
    };
    return std::visit(Describe{m}, *fit.primitive);
}

}  // namespace

namespace {

// Steps over growing radii around the pick: a cylinder or sphere ends the search, the first plane
// is the fallback, else the widest attempt made. An attempt that would look at more than
// `max_triangles` triangles is not made, nor are the wider ones after it.
SurfaceFit radius_search(Vec3 pick, std::uint64_t triangle, const LoadedMesh& mesh, std::size_t max_triangles,
                         std::size_t& triangles_seen) {
    // Without a stored normal the attempts run unfiltered; with one, they skip triangles turned
    // well away from the picked one.
    const std::optional<Vec3> facing =
        triangle < mesh.face_normals.size() ? std::optional<Vec3>(mesh.face_normals[triangle]) : std::nullopt;
    // 12% of the model's largest extent, held between 3 and 60. An extent of 100 gives 12, hence
    // radii of 3.6, 7.2, 12, 24 and 48.
    const float c = std::min(max_keep_number(0.12f * model_largest_extent(mesh), 3.0f), 60.0f);
    std::optional<SurfaceFit> first_plane;
    // Returned as it stands when even the smallest radius exceeds the limit.
    SurfaceFit widest{std::nullopt, "—", 0, std::numeric_limits<float>::quiet_NaN(), 0.0f};
    for (const float factor : {0.3f, 0.6f, 1.0f, 2.0f, 4.0f}) {
        std::optional<RadiusFit> attempt = fit_at_radius_within(pick, mesh, factor * c, max_triangles, facing);
        if (!attempt) {
            break;
        }
        triangles_seen += attempt->triangles_seen;
        if (attempt->fit.primitive) {
            if (!std::holds_alternative<FitPlane>(*attempt->fit.primitive)) {
                // Returns even if a smaller radius already gave a plane, since a small patch of a
                // curved surface can pass as flat.
                return attempt->fit;
            }
            if (!first_plane) {
                first_plane = attempt->fit;
            }
        }
        // Moving must come last, after `first_plane` has taken its copy.
        widest = std::move(attempt->fit);
    }
    return first_plane ? *first_plane : widest;
}

// Region growth yields breadth-first order. Taking the vector by value lets a caller sort a copy
// or give its own away.
std::vector<std::uint32_t> ascending(std::vector<std::uint32_t> triangles) {
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

}  // namespace

SurfaceFit classify_pick(Vec3 pick, std::uint64_t triangle, const LoadedMesh& mesh) {
    if (std::optional<SurfaceFit> cad = exact_face_fit(pick, triangle, mesh)) {
        return *cad;
    }
    SurfaceFit region = fit_surface_primitive(triangle, mesh);
    if (region.primitive) {
        return region;
    }
    std::size_t seen = 0;
    return radius_search(pick, triangle, mesh, SIZE_MAX, seen);
}

HoverRecognition recognise_under_pointer(Vec3 pick, std::uint64_t triangle, const LoadedMesh& mesh,
                                         const RecognitionBudget& budget) {
    if (std::optional<SurfaceFit> cad = exact_face_fit(pick, triangle, mesh)) {
        return {*cad, {}, 0};
    }
    // A triangle outside the model grows an empty region, which has too few points for a
    // primitive, so control falls through to the radius search.
    std::vector<std::uint32_t> region = grow_surface_region(triangle, mesh, budget.region_triangles);
    // The size is read here, before the region is moved out below; the radius search adds its own
    // counts to it.
    HoverRecognition result{fit_region_primitive(region, mesh), {}, region.size()};
    if (result.fit.primitive) {
        result.surface = ascending(std::move(region));
        return result;
    }
    result.fit = radius_search(pick, triangle, mesh, budget.radius_triangles, result.triangles_seen);
    return result;
}

std::optional<SurfaceInfo> describe_surface(const LoadedMesh& mesh, std::uint64_t triangle, bool allow_fit,
                                            std::size_t max_region_triangles) {
    if (triangle >= mesh.triangles.size()) {
        return std::nullopt;
    }
    // Face numbers count only when there is one per triangle; this also makes indexing `tri_face`
    // with the checked triangle valid.
    const bool face_data_everywhere = mesh.tri_face.size() == mesh.triangles.size();
    std::vector<std::uint32_t> region;
    std::vector<std::uint32_t> triangles;
    if (face_data_everywhere) {
        for (std::size_t t = 0; t < mesh.tri_face.size(); ++t) {
            if (mesh.tri_face[t] == mesh.tri_face[triangle]) {
                triangles.push_back(static_cast<std::uint32_t>(t));
            }
        }
    } else {
        region = grow_surface_region(triangle, mesh, max_region_triangles);
        // Sorts a copy, so `region` stays available to the fit below without a second growth.
        triangles = ascending(region);
    }
    const Vec3 m = area_weighted_normal(mesh, triangles);
    const FaceInfo* face = face_data_everywhere ? face_of(mesh, triangle) : nullptr;
    Description description;
    if (face) {
        description = describe_face(*face, m);
    } else if (!allow_fit) {
        description = {"Yüzey", m};
    } else {
        // Empty here when the face number points outside `faces`: the triangles came from matching
        // numbers and no region was grown yet.
        if (region.empty()) {
            region = grow_surface_region(triangle, mesh, max_region_triangles);
        }
        description = describe_fit(fit_region_primitive(region, mesh), m);
    }
    // A degenerate axis normalises to zero and gives no direction, so the mean normal takes its
    // place.
    if (dot(description.normal, description.normal) < 1e-6f) {
        description.normal = m;
    }
    return SurfaceInfo{std::move(triangles), std::move(description.text), description.normal};
}
