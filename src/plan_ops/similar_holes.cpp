/*
 * Finds the CAD cylinders that match a ring's wall and repeats the ring on them. The search
 * filters faces by radius, direction and side, gathers them by axis, measures every gathered wall
 * together with the ring's own in one pass over the triangles, and sorts the axes into matches and
 * three skip counts. Applying logs the skips, calls the supplied generator for each match with the
 * ring's branch temporarily active, and records one undo step if at least one ring was made. Both
 * give an empty result when the ring is unknown or no mesh is loaded.
 */
#include "plan_ops/similar_holes.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "feature_fit/surface_regions.h"
#include "plan/plan_lookup.h"
#include "results/feature_evaluation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <variant>

namespace {

// Points into state.circles, so it must not be kept across a call that can add rings.
const CircleFeature* find_circle(const AppStateRes& state, std::uint64_t id) {
    const auto found = std::find_if(state.circles.begin(), state.circles.end(), [&](const CircleFeature& c) { return c.id == id; });
    return found == state.circles.end() ? nullptr : &*found;
}

// The face's first triangle: from the load-time index, or looked up when the mesh was never indexed.
std::optional<std::uint32_t> first_triangle(const LoadedMesh& mesh, std::uint32_t face) {
    // Equal sizes are the sign that the index was built; otherwise indexing it by face could run
    // out of range. The caller passes a face below mesh.faces.size().
    if (mesh.face_first_triangle.size() == mesh.faces.size()) {
        const std::uint32_t t = mesh.face_first_triangle[face];
        return t == kNoTriangle ? std::nullopt : std::optional<std::uint32_t>(t);
    }
    // tri_face runs parallel to the triangles, so the position of the first hit is the triangle's
    // index.
    const auto found = std::find(mesh.tri_face.begin(), mesh.tri_face.end(), face);
    if (found == mesh.tri_face.end()) return std::nullopt;
    return static_cast<std::uint32_t>(found - mesh.tri_face.begin());
}

// Distance from an axis: the part of v along the axis is removed and the rest measured. v must
// start at a point on the axis, and the axis must have unit length. For v = (3, 4, 7) and axis Z
// the result is 5.
float off_axis(Vec3 v, Vec3 unit_axis) { return length(v - unit_axis * dot(v, unit_axis)); }

// What the search passed over, when it passed over anything.
void log_skipped_holes(AppStateRes& state, const CircleFeature& circle, const SimilarHoleSearch& search) {
    const std::size_t skipped = search.partial + search.other_depth + search.equal_ring;
    if (skipped == 0) return;
    log_message(state,
                fmt::format("{}: {} benzer aday atlandı — {} kısmi yüz, {} başka derinlik, {} zaten eşit halkalı.",
                            circle.name, skipped, search.partial, search.other_depth, search.equal_ring),
                LogLevel::Info);
}

}  // namespace

namespace {

// One axis the search found, with the CAD faces of its wall.
struct Candidate {
    // The direction comes from the first face found and can be opposite to the ring's normal,
    // because the search accepts both signs.
    SimilarAxis axis;
    std::vector<std::uint32_t> faces;
};

// What the corners of a wall's faces say: whether they go all round, and how far along the axis.
struct WallExtent {
    // Stays false for a wall without corners, which the search then counts as partial.
    bool whole = false;
    float length = 0.0f;
};

// One pass over the triangles for every wall at once; `walls` lists each wall's faces, `axes` its
// unit axis and a point on it.
std::vector<WallExtent> wall_extents(const LoadedMesh& mesh, const std::vector<std::vector<std::uint32_t>>& walls,
                                     const std::vector<SimilarAxis>& axes) {
    // Reverse map from face to wall, -1 for faces of no wall. It holds one wall per face, so the
    // lists passed in must not share a face.
    std::vector<std::int64_t> wall_of_face(mesh.faces.size(), -1);
    for (std::size_t w = 0; w < walls.size(); ++w) {
        for (std::uint32_t f : walls[w]) wall_of_face[f] = static_cast<std::int64_t>(w);
    }
    std::vector<std::vector<Vec3>> corners(walls.size());
    for (std::size_t t = 0; t < mesh.tri_face.size() && t < mesh.triangles.size(); ++t) {
        const std::uint32_t f = mesh.tri_face[t];
        // Triangles whose face is out of range or belongs to no wall are left out.
        if (f >= wall_of_face.size() || wall_of_face[f] < 0) continue;
        std::vector<Vec3>& into = corners[static_cast<std::size_t>(wall_of_face[f])];
        into.insert(into.end(), mesh.triangles[t].begin(), mesh.triangles[t].end());
    }
    std::vector<WallExtent> extents;
    // Results keep the order of the walls; the search relies on it to match extents with
    // candidates by index.
    for (std::size_t w = 0; w < walls.size(); ++w) {
        WallExtent extent;
        const std::vector<Vec3>& c = corners[w];
        if (!c.empty()) {
            extent.whole = std::holds_alternative<CoverageFull>(angular_coverage(c, axes[w].point, axes[w].direction));
            // Corner positions are projected from the model origin, not from the axis point; the
            // offset cancels in the difference. Projections from 2 to 12 give a length of 10.
            float low = dot(c.front(), axes[w].direction);
            float high = low;
            for (const Vec3& v : c) {
                low = std::min(low, dot(v, axes[w].direction));
                high = std::max(high, dot(v, axes[w].direction));
            }
            extent.length = high - low;
        }
        extents.push_back(extent);
    }
    return extents;
}

// A ring of the circle's kind, size and count is there already on this axis, at the height the
// new one would get (or as deep below its mouth).
bool carries_equal_ring(const AppStateRes& state, const CircleFeature& circle, const SimilarAxis& axis,
                        float axis_tolerance) {
    const float diameter = ring_nominal_diameter(circle);
    return std::any_of(state.circles.begin(), state.circles.end(), [&](const CircleFeature& other) {
        // The source ring itself never counts, nor does a ring of the other kind or with another
        // number of points.
        if (other.id == circle.id || other.is_inner != circle.is_inner || other.point_count != circle.point_count) {
            return false;
        }
        // The tolerance is meant for radii, so it is doubled for diameters. The negated form also
        // turns a NaN into "not equal".
        if (!(std::fabs(ring_nominal_diameter(other) - diameter) <= 2.0f * axis_tolerance)) return false;
        const Vec3 v = to_vec3(other.center) - axis.point;
        if (!(off_axis(v, axis.direction) < axis_tolerance)) return false;
        // The axis point is level with the source ring's centre, so this projection is the height
        // difference between the two rings. At radius 4 the limit is 0.05, at radius 20 it is 0.2.
        const bool same_height = std::fabs(dot(v, axis.direction)) <= std::max(0.05f, axis_tolerance);
        // Catches rings in holes whose mouth is at another height: the heights differ, but the
        // depth below the mouth agrees. Both rings must store a depth.
        const bool same_depth = other.depth_from_edge && circle.depth_from_edge &&
                                std::fabs(*other.depth_from_edge - *circle.depth_from_edge) <= 0.01f;
        return same_height || same_depth;
    });
}

}  // namespace

SimilarHoleSearch search_similar_cad_holes(const AppStateRes& state, std::uint64_t circle_id) {
    const CircleFeature* circle = find_circle(state, circle_id);
    if (circle == nullptr || !state.mesh) return {};
    const LoadedMesh& mesh = *state.mesh;
    if (mesh.faces.empty() || mesh.tri_face.size() != mesh.triangles.size()) return {};
    const float radius = 0.5f * ring_nominal_diameter(*circle);
    // For radius 4 the radius may differ by 0.005 and the axis by 0.04; for radius 20 these are
    // 0.02 and 0.2.
    const float radius_tolerance = std::max(0.001f * radius, 0.005f);
    const float axis_tolerance = std::max(0.01f * radius, radius_tolerance);
    const Vec3 n = normalized_or_zero(to_vec3(circle->normal));
    const Vec3 centre = to_vec3(circle->center);
    std::vector<Candidate> candidates;
    std::vector<std::uint32_t> own_faces;
    for (std::uint32_t i = 0; i < mesh.faces.size(); ++i) {
        const FaceInfo& face = mesh.faces[i];
        if (face.kind != FaceKind::Cylinder || !(std::fabs(face.radius - radius) <= radius_tolerance)) continue;
        const Vec3 u = normalized_or_zero(face.axis);
        // Accepts parallel and opposite axes within about 2.6 degrees. A zero normal or axis gives
        // 0 and is rejected.
        if (!(std::fabs(dot(n, u)) >= 0.999f)) continue;
        const std::optional<std::uint32_t> t = first_triangle(mesh, i);
        if (!t || *t >= mesh.face_normals.size()) continue;
        const Triangle& triangle = mesh.triangles[*t];
        const Vec3 centroid = (triangle[0] + triangle[1] + triangle[2]) * (1.0f / 3.0f);
        const Vec3 e = centroid - face.origin;
        // The radial part of the centroid points away from the axis. A surface normal against it
        // faces inwards, which marks a hole: radial (4, 0, 0) with normal (-1, 0, 0) gives -4. One
        // triangle decides for the whole face.
        const bool hole_wall = dot(e - u * dot(e, u), mesh.face_normals[*t]) < 0.0f;
        if (hole_wall != circle->is_inner) continue;
        const Vec3 v = centre - face.origin;
        const float h = dot(v, u);
        // Faces on the ring's own axis are no candidates, but they are kept to measure the length
        // of its own wall.
        if (off_axis(v, u) < axis_tolerance) {
            own_faces.push_back(i);
            continue;
        }
        // CAD models often split one wall into several faces. They are joined under one axis here,
        // since each half alone would fail the full-circle test.
        const auto known = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) {
            return off_axis(face.origin - c.axis.point, c.axis.direction) < axis_tolerance;
        });
        if (known != candidates.end()) {
            known->faces.push_back(i);
        } else {
            // The axis point is moved level with the ring's centre: with origin (50, 0, 0), axis Z
            // and centre (0, 0, -5), h is -5 and the point becomes (50, 0, -5).
            candidates.push_back({{face.origin + u * h, u}, {i}});
        }
    }
    if (candidates.empty()) return {};

    std::vector<std::vector<std::uint32_t>> walls;
    std::vector<SimilarAxis> axes;
    for (const Candidate& c : candidates) {
        walls.push_back(c.faces);
        axes.push_back(c.axis);
    }
    // The ring's own wall goes in last, where extents.back() picks it up; walls and axes must grow
    // together.
    walls.push_back(own_faces);
    axes.push_back({centre, n});
    const std::vector<WallExtent> extents = wall_extents(mesh, walls, axes);
    const WallExtent& own = extents.back();
    // When the ring lies on no matching CAD wall there is no length to compare with, and walls of
    // any length pass the depth test.
    const bool own_known = !own_faces.empty() && own.length > 0.0f;

    SimilarHoleSearch search;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const WallExtent& e = extents[k];
        // Each candidate is counted once, under the first test it fails. For an own length of 10
        // the tolerance is 0.1, so a wall of 10.08 passes and one of 10.2 counts as another depth.
        if (!e.whole) {
            search.partial += 1;
        } else if (own_known && !(std::fabs(e.length - own.length) <= std::max(0.05f, 0.01f * own.length))) {
            search.other_depth += 1;
        } else if (carries_equal_ring(state, *circle, candidates[k].axis, axis_tolerance)) {
            search.equal_ring += 1;
        } else {
            search.matches.push_back(candidates[k].axis);
        }
    }
    return search;
}

std::vector<SimilarAxis> find_similar_cad_holes(const AppStateRes& state, std::uint64_t circle_id) {
    return search_similar_cad_holes(state, circle_id).matches;
}

std::size_t apply_to_similar_holes(AppStateRes& state, std::uint64_t circle_id, const RingGenerator& generate_ring) {
    const CircleFeature* found = find_circle(state, circle_id);
    if (found == nullptr || !generate_ring) return 0;
    // Copied because the generator receives the state for writing and may grow state.circles,
    // which would leave the pointer dangling.
    const CircleFeature circle = *found;
    const SimilarHoleSearch search = search_similar_cad_holes(state, circle_id);
    const std::vector<SimilarAxis>& matches = search.matches;
    // Logged before the early return, so the reason is visible even when no match is left.
    log_skipped_holes(state, circle, search);
    if (matches.empty()) return 0;
    // The step is taken before the branch is switched, so undoing it also brings the active branch
    // back. It is recorded only once a ring was made: a click that makes none leaves both stacks
    // exactly as they were (a redo the user still has stays possible).
    SavedProject before = capture_snapshot(state);
    const std::optional<std::uint64_t> active = state.active_group;
    // The first point that belongs to the ring names the branch made active for the new rings.
    // Without such a point, or when it has no branch, the current active branch stays.
    const auto owned = std::find_if(state.points.begin(), state.points.end(),
                                    [&](const ProbePoint& p) { return p.feature_id == circle.id; });
    if (owned != state.points.end() && owned->branch_id) state.active_group = owned->branch_id;
    const RingSettings settings{circle.custom_angles, circle.angle_step, circle.depth_from_edge, circle.allowance, true};
    const float nominal_radius = 0.5f * ring_nominal_diameter(circle);
    std::size_t created = 0;
    for (const SimilarAxis& axis : matches) {
        const RingOutcome outcome = generate_ring(state, axis.point, nominal_radius, axis.direction, circle.is_inner,
                                                  circle.point_count, circle.start_angle, settings, false);
        // A ring that fails on one axis does not stop the remaining ones.
        if (outcome.created) ++created;
    }
    state.active_group = active;
    if (created == 0) {
        // Drops whatever the unsuccessful attempts may have changed in the state.
        restore_snapshot(std::move(before), state);
        return 0;
    }
    // The one snapshot covers all rings of this call, so a single undo removes them together.
    push_undo_snapshot(state, std::move(before));
    log_message(state,
                circle.is_inner ? fmt::format("{}: ölçüm {} benzer deliğe uygulandı.", circle.name, created)
                                : fmt::format("{}: ölçüm {} benzer pime uygulandı.", circle.name, created),
                LogLevel::Success);
    return created;
}
