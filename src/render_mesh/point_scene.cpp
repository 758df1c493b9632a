/*
 * Draws the measuring plan from the application state: update_point_render compares a stored key
 * with the state and, on a change, despawns the marker entities and queues new ones. Each point
 * gets a sphere and, in the detailed view, a dot and an arrow. It then hands over to
 * build_toolpath, which walks consecutive points and feeds their legs to Toolpath. Toolpath scales
 * two shared unit meshes into place and skips a stretch it has already drawn, so the order in
 * which legs are submitted decides which colour a shared stretch shows.
 */
#include "render_mesh/point_scene.h"

#include "app/app_state.h"
#include "plan/path_geometry.h"
#include "plan/plan_order.h"
#include "platform/render/scene.h"
#include "render_mesh/mesh_handles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

using render::Color;
using render::StandardMaterial;
using MaterialHandle = ecs::Handle<StandardMaterial>;
using MeshHandle = ecs::Handle<render::Mesh>;

render::Vec3 rv(const ::Vec3& v) { return {v.x, v.y, v.z}; }
render::Vec3 rv(const Vec3Xyz& v) { return {v.x, v.y, v.z}; }
render::Vec3 add(render::Vec3 a, render::Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
render::Vec3 sub(render::Vec3 a, render::Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
render::Vec3 mul(render::Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float norm(render::Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

StandardMaterial material(Color base, Color emissive, float roughness, bool blend, bool unlit = false) {
    StandardMaterial m;
    m.base_color = base;
    m.emissive = emissive;
    m.perceptual_roughness = roughness;
    m.alpha_mode = blend ? render::AlphaMode::Blend : render::AlphaMode::Opaque;
    m.unlit = unlit;
    return m;
}

// Gives the side the probe comes from, so the arrow in update_point_render runs against it. Codes
// 1 to 6 give a unit axis, while any other code gives the point's normal at whatever length it
// has; the caller has to normalise it.
render::Vec3 approach_side(const ProbePoint& p) {
    switch (parse_dir_code(p.dir_mode)) {
    case 1: return {0, 0, 1};
    case 2: return {0, 0, -1};
    case 3: return {0, 1, 0};
    case 4: return {0, -1, 0};
    case 5: return {1, 0, 0};
    case 6: return {-1, 0, 0};
    default: return rv(p.normal);
    }
}

std::int64_t thousandths(float v) {
    if (std::isnan(v)) return 0;
    const double scaled = std::round(static_cast<double>(v) * 1000.0);
    if (scaled >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (scaled <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(scaled);
}

// State for one drawing of the path. The tube and cone are unit-sized and shared by all pieces, so
// a piece's dimensions live only in its transform's scale. Member order matters because
// build_toolpath fills the struct by aggregate initialisation.
struct Toolpath {
    ecs::Commands& commands;
    // Keys of the stretches drawn so far, independent of direction; they live only as long as one
    // rebuild.
    std::set<std::array<std::int64_t, 6>> drawn;
    MeshHandle tube;
    MeshHandle cone;
    float w = 0.3f;
    bool detailed = true;

    void spawn(const MaterialHandle& m, const MeshHandle& mesh, render::Vec3 at, render::Quat q, render::Vec3 scale) {
        commands.spawn(render::Transform{at, q, scale}, render::Mesh3d{mesh}, render::MeshMaterial3d{m}, render::Visibility{},
                       ToolpathMarker{});
    }

    // Draws the stretch from a to b once. Whoever submits it first sets its colour, radius and
    // dashing, and a later call with the same ends in either order adds nothing.
    void segment(const MaterialHandle& m, render::Vec3 a, render::Vec3 b, float radius, bool dashed) {
        const float n = norm(sub(b, a));
        // Written as a negated comparison so that a NaN length is rejected too; it also keeps the
        // division by n below away from zero.
        if (!(n >= 0.0001f)) return;
        if (!drawn.insert(segment_key(a, b)).second) return;
        const render::Vec3 u = mul(sub(b, a), 1.0f / n);
        const render::Quat q = shortest_arc_from_y(u);
        // A dash is at least 7 widths long and grows with the stretch, which holds the count to
        // about 25 per stretch. With w = 0.3 and n = 20 the dash is 2.1 and the step 3.36, giving
        // six dashes starting at 0, 3.36 and so on up to 16.8.
        float dash = std::max(7.0f * w, n / 40.0f);
        if (std::isnan(dash)) dash = 7.0f * w;
        if (dashed && detailed && n > 1.6f * dash) {
            for (float s = 0.0f; s < n; s += 1.6f * dash) {
                // The last dash is cut at b, so dashes never run past the end of the stretch.
                const float len = std::min(dash, n - s);
                spawn(m, tube, add(a, mul(u, s + len / 2)), q, {radius, len, radius});
            }
        } else {
            spawn(m, tube, mul(add(a, b), 0.5f), q, {radius, n, radius});
        }
        // The arrowhead is 6 widths long and needs a stretch of more than 18, so it covers less
        // than a third of it. It sits at the middle and points from a to b.
        if (detailed && n > 18.0f * w) spawn(m, cone, mul(add(a, b), 0.5f), q, {2.4f * w, 6.0f * w, 2.4f * w});
    }

    void polyline(const MaterialHandle& m, const std::vector<render::Vec3>& pts, float radius, bool dashed) {
        for (std::size_t i = 1; i < pts.size(); ++i) segment(m, pts[i - 1], pts[i], radius, dashed);
    }
};

std::vector<render::Vec3> to_render(const std::vector<::Vec3>& pts) {
    std::vector<render::Vec3> out;
    for (const auto& p : pts) out.push_back(rv(p));
    return out;
}

// Tells whether the probe may pass from one point to the next inside the same hole. Both feature
// ids are tested for presence before they are dereferenced, and points without an exit axis do not
// qualify.
bool same_ring_with_axes(const ProbePoint& a, const ProbePoint& b) {
    return a.hole_ring && b.hole_ring && a.feature_id && b.feature_id && *a.feature_id == *b.feature_id && a.exit_axis &&
           b.exit_axis;
}

// Draws the legs point by point: transit, descent, touch, retreat, exit. It dereferences
// state.mesh, so the caller must have ruled out a missing model. When the plan yields fewer than
// two points, the raw point list is drawn instead.
void build_toolpath(ecs::SystemContext& ctx, const AppStateRes& state) {
    const MeasuringPlan plan = build_plan_points(state);
    const std::vector<ProbePoint>& list = plan.points.size() >= 2 ? plan.points : state.points;
    if (list.size() < 2) return;
    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    auto& materials = ctx.resource<ecs::Assets<StandardMaterial>>();
    const bool detailed = state.toolpath_detailed;
    const float width = std::max(state.toolpath_width, 0.05f);
    const auto& tc = state.toolpath_color;
    const MaterialHandle path = detailed ? materials.add(material({tc[0], tc[1], tc[2], 0.75f}, {0, 0, 0, 1}, 0.5f, true, true))
                                         : materials.add(material({0.62f, 0.82f, 0.12f, 1.0f}, {0, 0, 0, 1}, 0.5f, false, true));
    // In the simple view the approach and touch legs share the path's handle, so the whole path
    // has one colour.
    const MaterialHandle approach = detailed ? materials.add(material({0.3f, 0.9f, 0.45f, 0.85f}, {0, 0, 0, 1}, 0.5f, true, true)) : path;
    const MaterialHandle touch = detailed ? materials.add(material({0.3f, 0.55f, 0.95f, 0.95f}, {0, 0, 0, 1}, 0.5f, true, true)) : path;
    Toolpath tp{ctx.commands, {}, meshes.add(render::capped_cylinder_mesh(1.0f, 1.0f, 6, 1)), meshes.add(unit_cone_mesh()),
                detailed ? width : 0.55f * width, detailed};
    const float w = tp.w;
    const float a = state.params.approach;
    // Clearance height above the top of the model, never less than 10: an approach of 5 over a top
    // at 40 gives 50.
    const float z_safe = std::max(a, 10.0f) + state.mesh->aabb_max.z;
    const bool single_pass = state.params.hole_pass_mode == "single";

    for (std::size_t i = 0; i < list.size(); ++i) {
        const ProbePoint& p = list[i];
        // A point whose path cannot be computed safely is left out of the drawing, as it is of the program.
        const auto exits = exit_path_points(p, a, z_safe);
        const auto approach_pt = approach_position(p, a);
        const auto retreat_pt = retreat_position(p, a);
        // Also guards the code below: x.back() and x.size() - 1 need at least one exit point.
        if (!exits || !approach_pt || !retreat_pt || exits->empty()) continue;
        const std::vector<render::Vec3> x = to_render(*exits);
        const render::Vec3 e = x.back(), A = rv(*approach_pt), R = rv(*retreat_pt), pos = rv(p.pos);
        // The two flags mirror each other through the same test, so a point's exit is dropped
        // exactly when its successor in the list is a ring neighbour. In single-pass mode a ring
        // of three gets a descent at the first point, direct hops to the second and third, and an
        // exit only at the third.
        const bool hop = single_pass && i > 0 && same_ring_with_axes(list[i - 1], p);
        const bool exit_wanted = !(single_pass && i + 1 < list.size() && same_ring_with_axes(p, list[i + 1]));
        if (hop) {
            if (auto prev_retreat = retreat_position(list[i - 1], a)) tp.segment(path, rv(*prev_retreat), A, 0.7f * w, false);
        } else {
            if (i > 0) {
                // The predecessor's exit is computed afresh because that point may itself have
                // been skipped; the transit is then left out, but this point's own legs are still
                // drawn.
                const auto prev_exits = exit_path_points(list[i - 1], a, z_safe);
                const auto transit = branch_transit_points(list[i - 1], p, a, z_safe);
                if (prev_exits && !prev_exits->empty() && transit) {
                    std::vector<render::Vec3> line{rv(prev_exits->back())};
                    for (const auto& t : *transit) line.push_back(rv(t));
                    line.push_back(e);
                    tp.polyline(path, line, 0.9f * w, false);
                }
            }
            std::vector<render::Vec3> descent{e};
            // Walks the exit points backwards, starting below the last one because e is already in
            // the list: exits x0, x1, x2 give the descent x2, x1, x0, A.
            for (std::size_t k = x.size() - 1; k-- > 0;) descent.push_back(x[k]);
            descent.push_back(A);
            tp.polyline(approach, descent, 0.85f * w, true);
        }
        // The touch leg goes first. Where the retreat ends at the approach position, both legs
        // have the same key and the stretch keeps the touch colour.
        tp.segment(touch, A, pos, 0.75f * w, false);
        tp.segment(approach, pos, R, 0.6f * w, true);
        if (exit_wanted) {
            std::vector<render::Vec3> exit_line{R};
            exit_line.insert(exit_line.end(), x.begin(), x.end());
            tp.polyline(path, exit_line, 0.7f * w, false);
        }
    }
}

} // namespace

// Uses the cross product of +Y and u as the vector part and 1 + cos as the scalar part;
// normalising that gives the half-angle quaternion. For u = +X it yields (0, 0, -0.707, 0.707), a
// quarter turn about -Z. The argument must have unit length.
render::Quat shortest_arc_from_y(const render::Vec3& u) {
    const float c = u.y;
    if (c > 0.99999976f) return {0, 0, 0, 1};
    // Opposite to +Y the formula's sum shrinks to zero and leaves no axis to normalise, so a fixed
    // half turn about Z is returned.
    if (c < -0.99999976f) return {0, 0, -1, 0};
    render::Quat q{u.z, 0.0f, -u.x, 1.0f + c};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Vertex 0 is the apex, 1 to 10 the rim with slanted normals and 11 to 20 the same rim with
// downward normals. The rim is duplicated so that side and base are shaded with a hard edge
// between them. Radius and height are 1, which lets Toolpath use the scale directly as dimensions.
render::Mesh unit_cone_mesh() {
    render::Mesh m;
    constexpr double pi = 3.14159265358979323846;
    m.positions.push_back({0, 0.5f, 0});
    m.normals.push_back({0, 0, 0});
    m.uv0.push_back({0.5f, 0.5f});
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 10; ++i) {
            const float a = static_cast<float>(i * 2.0 * pi / 10.0);
            const float c = std::cos(a), s = std::sin(a);
            m.positions.push_back({c, -0.5f, s});
            if (pass == 0) {
                m.normals.push_back({0.7071f * c, 0.7071f, 0.7071f * s});
                m.uv0.push_back({0.5f + 0.5f * c, 0.5f + 0.5f * s});
            } else {
                m.normals.push_back({0, -1, 0});
                m.uv0.push_back({0.5f * (c + 1.0f), 1.0f - 0.5f * (s + 1.0f)});
            }
        }
    }
    std::vector<std::uint32_t> idx;
    // The index order makes the triangles wind counter-clockwise seen from outside. This loop
    // covers nine sides and the next line closes the tenth, from vertex 10 back to 1.
    for (std::uint32_t k = 1; k <= 9; ++k) idx.insert(idx.end(), {0, k + 1, k});
    idx.insert(idx.end(), {0, 1, 10});
    // The base is a fan around vertex 11, so ten rim vertices need eight triangles.
    for (std::uint32_t k = 1; k <= 8; ++k) idx.insert(idx.end(), {11, 11 + k, 12 + k});
    m.indices = std::move(idx);
    return m;
}

std::array<std::int64_t, 6> segment_key(const render::Vec3& a, const render::Vec3& b) {
    std::array<std::int64_t, 3> ka{thousandths(a.x), thousandths(a.y), thousandths(a.z)};
    std::array<std::int64_t, 3> kb{thousandths(b.x), thousandths(b.y), thousandths(b.z)};
    // Swaps whole points in lexicographic order. Sorting each axis separately would give the two
    // diagonals of a rectangle the same key.
    if (kb < ka) std::swap(ka, kb);
    return {ka[0], ka[1], ka[2], kb[0], kb[1], kb[2]};
}

// Rebuilds everything when the point count, the result-colour switch or point_revision differs
// from the stored key. Ball radius, path width and colours are read only during a rebuild, so a
// change to them shows once one of those three has changed.
void update_point_render(ecs::SystemContext& ctx) {
    const auto& state = ctx.resource<AppStateRes>();
    auto& handles = ctx.resource<MeshHandles>();
    const std::uint64_t count = state.points.size();
    const bool results = state.show_result_colors;
    if (handles.points_key_count == count && handles.points_key_results == results &&
        handles.points_key_revision == state.point_revision) {
        return;
    }
    handles.points_key_revision = state.point_revision;
    handles.points_key_results = results;
    for (const ecs::Entity e : ctx.world.query<ProbeMarker>()) ctx.commands.despawn(e);
    for (const ecs::Entity e : ctx.world.query<ArrowMarker>()) ctx.commands.despawn(e);
    for (const ecs::Entity e : ctx.world.query<ToolpathMarker>()) ctx.commands.despawn(e);
    // The key is stored on this path as well, so an empty plan is not cleared again every frame.
    if (state.points.empty() || !state.mesh) {
        handles.points_key_count = count;
        return;
    }

    auto& meshes = ctx.resource<ecs::Assets<render::Mesh>>();
    auto& materials = ctx.resource<ecs::Assets<StandardMaterial>>();
    // Base length for the markers, 8 % of the model: an extent of 100 gives 8. Without a usable
    // ball radius the sphere then gets 1.44 and the dot about 0.32.
    const float scene = std::max(0.08f * model_largest_extent(*state.mesh), 1.0f);
    const float r = state.ball_radius > 0.01f ? state.ball_radius : 0.18f * scene;
    const float d = std::max(0.22f * r, 0.02f * scene);
    const bool detailed = state.toolpath_detailed;
    const MaterialHandle marker = detailed ? materials.add(material({0.91f, 0.64f, 0.24f, 0.62f}, {0.18f, 0.11f, 0.0f, 1}, 0.4f, true))
                                           : materials.add(material({0.1f, 0.52f, 1.0f, 1.0f}, {0.0f, 0.1f, 0.3f, 1}, 0.35f, false));
    const MaterialHandle arrow = materials.add(material({0.3f, 0.82f, 0.78f, 1.0f}, {0.0f, 0.12f, 0.12f, 1}, 0.5f, false));
    std::vector<std::pair<std::uint8_t, MaterialHandle>> by_status;
    if (results && !state.result_status.empty()) {
        by_status = {{0, materials.add(material({0.2f, 0.75f, 0.3f, 0.75f}, {0.0f, 0.25f, 0.05f, 1}, 0.4f, true))},
                     {1, materials.add(material({0.95f, 0.75f, 0.1f, 0.75f}, {0.3f, 0.22f, 0.0f, 1}, 0.4f, true))},
                     {2, materials.add(material({0.9f, 0.15f, 0.15f, 0.75f}, {0.35f, 0.0f, 0.0f, 1}, 0.4f, true))},
                     {3, materials.add(material({0.55f, 0.57f, 0.62f, 0.75f}, {0.05f, 0.05f, 0.05f, 1}, 0.4f, true))}};
    }
    const MaterialHandle dot = materials.add(material({0.12f, 0.13f, 0.16f, 1.0f}, {0, 0, 0, 1}, 0.5f, false, true));

    for (const ProbePoint& p : state.points) {
        const render::Vec3 c = rv(approach_clearance_point(p, r).point);
        MaterialHandle m = marker;
        // by_status is empty while results are hidden, so a point with a stored status still keeps
        // the plain marker; so does a status outside the table.
        if (auto it = state.result_status.find(p.id); it != state.result_status.end()) {
            for (const auto& [status, handle] : by_status) {
                if (status == static_cast<std::uint8_t>(it->second)) m = handle;
            }
        }
        ctx.commands.spawn(render::Transform{c, {}, {1, 1, 1}}, render::Mesh3d{meshes.add(render::uv_sphere_mesh(r, 16, 16))},
                           render::MeshMaterial3d{m}, render::Visibility{}, ProbeMarker{});
        if (!detailed) continue;
        ctx.commands.spawn(render::Transform{rv(p.pos), {}, {1, 1, 1}}, render::Mesh3d{meshes.add(render::uv_sphere_mesh(d, 10, 10))},
                           render::MeshMaterial3d{dot}, render::Visibility{}, ProbeMarker{});
        const render::Vec3 v = approach_side(p);
        const render::Vec3 u = mul(v, -1.0f / norm(v));
        // The arrow ends on the side of the sphere facing away from the surface and starts one
        // scene length further out.
        const render::Vec3 tip = sub(c, mul(u, r));
        const render::Vec3 tail = sub(tip, mul(u, scene));
        const float length = norm(sub(tip, tail));
        // A zero normal makes u, and with it the length, NaN; the negated test then leaves out the
        // arrow but keeps the sphere and dot.
        if (!(length >= 0.000001f)) continue;
        const render::Quat q = shortest_arc_from_y(mul(sub(tip, tail), 1.0f / length));
        // The shaft fills the first 72 % of the arrow, centred at 36 %. The head, a cylinder twice
        // as thick, fills the remaining 28 % around 86 %, so the two meet without a gap.
        ctx.commands.spawn(render::Transform{add(tail, mul(u, 0.36f * length)), q, {1, 1, 1}},
                           render::Mesh3d{meshes.add(render::capped_cylinder_mesh(0.0125f * scene, 0.72f * length, 10, 1))},
                           render::MeshMaterial3d{arrow}, render::Visibility{}, ArrowMarker{});
        ctx.commands.spawn(render::Transform{add(tail, mul(u, 0.86f * length)), q, {1, 1, 1}},
                           render::Mesh3d{meshes.add(render::capped_cylinder_mesh(0.025f * scene, 0.28f * length, 10, 1))},
                           render::MeshMaterial3d{arrow}, render::Visibility{}, ArrowMarker{});
    }
    build_toolpath(ctx, state);
    handles.points_key_count = count;
}
