/*
 * Looks for the first touch of the plan that cannot work on the loaded model. touch_reach_problem
 * walks the steps of the simulated path in order and stops at the first problem. In a 3-axis
 * branch a step's ball is compared with the part's lowest point, and a measuring step that
 * directly follows its approach step is also tested for a free start and for contact along the
 * stroke. Both model questions, ball_is_free and stroke_contact_distance, keep no state and take
 * the ball's centre, which is what a step's target is treated as.
 */
#include "codegen/touch_reach_checks.h"

#include "app/app_state.h"
#include "bvh/model_queries.h"
#include "bvh/triangle_bvh.h"
#include "bvh/triangle_geometry.h"
#include "codegen/model_distance.h"
#include "codegen/sim_path.h"
#include "codegen/touch_block.h"
#include "picking/pick_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/point_numbers.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Inside a closed solid the first surface a ray meets is seen from behind. Three skew rays must all
// say so: one grazing an edge, or a model open on one side, cannot decide.
bool enclosed_by_solid(const LoadedMesh& mesh, Vec3 point) {
    static constexpr std::array<Vec3, 3> directions{{{0.31f, 0.17f, 0.93f}, {-0.52f, 0.79f, -0.33f}, {0.87f, -0.44f, -0.22f}}};
    int inside = 0;
    for (const Vec3& d : directions) {
        const std::optional<MeshHit> hit = mesh_ray_query(point, d, mesh);
        // A hit counts when the face normal points the same way as the ray, so the ray is leaving
        // the solid. A miss, or a triangle without a stored normal, counts as outside.
        if (hit && hit->triangle < mesh.face_normals.size() && dot(mesh.face_normals[hit->triangle], d) > 0.0f) ++inside;
    }
    return inside == 3;
}

std::string branch_name(const AppStateRes& state, std::uint64_t point_id) {
    const ProbePoint* point = first_point(state.points, point_id);
    const PointGroup* branch = point && point->branch_id ? first_branch(state.groups, *point->branch_id) : nullptr;
    return branch ? branch->name : std::string();
}

// "3": the point as the tree and the program number it. Worked out only for a refusal.
std::string point_name(const AppStateRes& state, std::uint64_t point_id) {
    return plan_number_text(plan_point_numbers(state), point_id);
}

// Mode "5" counts only together with a frame axis: a branch without one is still treated as
// 3-axis, and so is a point with no branch. The frame mode "tcp" takes every point out of the
// check.
bool in_three_axis_branch(const AppStateRes& state, std::uint64_t point_id) {
    const ProbePoint* point = first_point(state.points, point_id);
    const PointGroup* branch = point && point->branch_id ? first_branch(state.groups, *point->branch_id) : nullptr;
    return !(branch && branch->axis_mode == "5" && branch->frame_axis) && state.params.frame_mode != "tcp";
}

std::optional<std::string> touch_problem(const AppStateRes& state, const SimStep& approach, const SimStep& measure,
                                         float ball_radius) {
    const LoadedMesh& mesh = *state.mesh;
    const std::uint64_t id = *measure.point_id;
    if (!ball_is_free(mesh, approach.target, ball_radius)) {
        return fmt::format("'{}' dalındaki nokta {}: dokunuş malzemenin İÇİNDEN başlıyor (yaklaşma noktası X{:.3f} "
                           "Y{:.3f} Z{:.3f}) — prob parçaya çarpar. Noktanın yönünü ya da yaklaşma mesafesini düzeltin.",
                           branch_name(state, id), point_name(state, id), approach.target.x, approach.target.y, approach.target.z);
    }
    const Vec3 stroke = measure.target - approach.target;
    const float stroke_length = length(stroke);
    if (!(stroke_length > 0.0f)) return std::nullopt;
    // Lengthens the stroke by the overtravel along its own direction. From Z10 to Z0 with 5 mm
    // overtravel the factor is 5 / 10, so the end lies at Z-5.
    const Vec3 end = measure.target + stroke * (std::max(state.params.overtravel, 0.0f) / stroke_length);
    if (stroke_contact_distance(mesh, approach.target, end, ball_radius)) return std::nullopt;
    return fmt::format("'{}' dalındaki nokta {}: ölçme hareketi modele HİÇ ULAŞMIYOR (X{:.3f} Y{:.3f} Z{:.3f} "
                       "yönünde, aşırı gidiş dahil) — kusursuz parçada bile prob tetiklenmez ve program alarmla durur. "
                       "Noktayı yüzeye yeniden tıklayın ya da yönünü düzeltin.",
                       branch_name(state, id), point_name(state, id), measure.target.x, measure.target.y, measure.target.z);
}

std::optional<std::string> below_part_problem(const AppStateRes& state, const SimStep& step, float ball_radius) {
    const float lowest = state.mesh->aabb_min.z;
    // With a lowest point of Z-20 and a ball radius of 3, a centre at Z-17 just passes; the slack
    // keeps rounding from refusing a ball level with the underside.
    if (!(step.target.z - ball_radius < lowest - contact_slack)) return std::nullopt;
    return fmt::format("'{}' dalındaki nokta {}: 3 eksen dalında prob parçanın en alt noktasının ALTINA iniyor "
                       "(Z{:.3f}, parçanın altı Z{:.3f}) — orada tabla ve bağlama var. Bu yüzeyi parçayı çevirerek ya "
                       "da 5 eksen dalında ölçün.",
                       branch_name(state, *step.point_id), point_name(state, *step.point_id), step.target.z - ball_radius, lowest);
}

}  // namespace

bool ball_is_free(const LoadedMesh& mesh, Vec3 centre, float ball_radius) {
    if (mesh.triangles.empty()) return true;
    const float reach = std::max(ball_radius - contact_slack, 0.0f);
    if (distance_to_model(mesh, centre, reach) < reach) return false;
    // The distance to the surface alone would pass a ball deep inside a thick part, far from every
    // face; the enclosure test catches that one.
    return !enclosed_by_solid(mesh, centre);
}

std::optional<float> stroke_contact_distance(const LoadedMesh& mesh, Vec3 start, Vec3 end, float ball_radius) {
    const float total = length(end - start);
    if (!std::isfinite(total) || mesh.triangles.empty()) return std::nullopt;
    const float touch = ball_radius + contact_slack;
    const Vec3 unit = total > 0.0f ? (end - start) * (1.0f / total) : Vec3{};
    // Sphere tracing: no face lies nearer than the distance found, so the ball may move on by that
    // much less the radius; at least a hundredth, so that it cannot pass a face unseen.
    float along = 0.0f;
    for (;;) {
        const float distance = distance_to_model(mesh, start + unit * along, touch + total);
        if (distance <= touch) return along;
        if (along >= total) return std::nullopt;
        // Radius 2 and slack 0.01 make touch 2.01, so a distance of 7 allows a move of 4.99.
        // Capping at total makes the end itself get tested before the loop gives up.
        along = std::min(along + std::max(distance - touch, contact_slack), total);
    }
}


std::optional<std::string> touch_reach_problem(const AppStateRes& state) {
    if (!state.mesh || state.mesh->triangles.empty()) return std::nullopt;
    const float ball_radius = effective_ball_radius(state);
    const SimPath path = prepare_plan_path(state);
    for (std::size_t k = 0; k < path.steps.size(); ++k) {
        const SimStep& step = path.steps[k];
        if (!step.point_id || step.kind == SimStepKind::ZReference) continue;
        if (in_three_axis_branch(state, *step.point_id)) {
            if (std::optional<std::string> problem = below_part_problem(state, step, ball_radius)) return problem;
        }
        // The stroke is taken from a pair of steps, so a measuring step without an approach step
        // right before it gets no stroke test; k == 0 is ruled out before k - 1 is read.
        if (step.kind != SimStepKind::Measure || k == 0 || path.steps[k - 1].kind != SimStepKind::Approach) continue;
        if (std::optional<std::string> problem = touch_problem(state, path.steps[k - 1], step, ball_radius)) return problem;
    }
    return std::nullopt;
}
