// Plans made with the program's own tools on small OpenCASCADE parts it was not written for (a
// through hole with a rounded mouth, a spherical seat, a slope picked on the diagonal its two
// triangles share, a narrow slot, a 2 mm wall), generated for every sample machine and played by
// the simulation: no move touches the part, and every touch starts in free space and meets its face.
#include "app/app_state.h"
#include "app/derived_data.h"
#include "app/new_points.h"
#include "codegen/generate_code.h"
#include "codegen/touch_reach_checks.h"
#include "collision/state_collision.h"
#include "machine/sample_machines.h"
#include "picking/cursor_rays.h"
#include "plan_ops/feature_wizard.h"
#include "plan_ops/ring_points.h"
#include "sim/playback.h"
#include "sim/prepare.h"
#include "tests/codegen/reach_parts.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

AppStateRes plan_on(const LoadedMesh& mesh, const Machine& machine) {
    AppStateRes s;
    s.mesh = mesh;
    s.machines = {machine};
    s.active_machine = 0;
    s.params.frame_mode = "cycle800";
    s.params.tool_mode = "number";
    s.params.tool_value = "30";
    s.ball_radius = 1.5f;
    s.stylus_length = 50.0f;
    PointGroup branch;
    branch.id = 1;
    branch.name = "Dal 1";
    s.groups = {branch};
    s.active_group = 1;
    s.next_id = 1;
    return s;
}

// A click straight down the given ray, as the viewport's pick makes it.
void pick(AppStateRes& s, Vec3 eye, Vec3 at) {
    const Vec3 direction = normalized_or_zero(at - eye);
    const std::optional<MeshHit> hit = tolerant_ray_query(eye, direction, {1, 0, 0}, {0, 1, 0}, 0.01f, *s.mesh);
    ASSERT_TRUE(hit) << "no hit at " << at.x << ' ' << at.y << ' ' << at.z;
    ASSERT_TRUE(add_point_from_pick(s, hit->point, hit->normal));
}

// The middle of the edge shared by two triangles of the sloped face (normal (sin 30°, 0, cos 30°)).
std::optional<Vec3> slope_diagonal_middle(const LoadedMesh& mesh) {
    std::map<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>, int> edges;
    const auto key = [](Vec3 v) { return std::tuple{v.x, v.y, v.z}; };
    for (std::size_t k = 0; k < mesh.triangles.size(); ++k) {
        if (!(mesh.face_normals[k].x > 0.45f && mesh.face_normals[k].z > 0.8f)) continue;
        for (int e = 0; e < 3; ++e) {
            auto a = key(mesh.triangles[k][e]), b = key(mesh.triangles[k][(e + 1) % 3]);
            if (b < a) std::swap(a, b);
            ++edges[{a, b}];
        }
    }
    for (const auto& [edge, count] : edges) {
        const Vec3 a{std::get<0>(edge.first), std::get<1>(edge.first), std::get<2>(edge.first)};
        const Vec3 b{std::get<0>(edge.second), std::get<1>(edge.second), std::get<2>(edge.second)};
        if (count == 2 && std::fabs(a.y - b.y) > 1.0f) return (a + b) * 0.5f;
    }
    return std::nullopt;
}

struct PartPlan {
    const char* name;
    ReachPart part;
    std::function<void(AppStateRes&)> make;
};

const std::vector<PartPlan>& part_plans() {
    static const std::vector<PartPlan> plans = {
        {"ring 10 below the filleted mouth of a through hole", ReachPart::FilletedHole,
         [](AppStateRes& s) {
             const RingOutcome ring = generate_ring_points(s, {30, 25, 20}, 8.0f, {0, 0, -1}, true, 4, 0.0f, {}, true);
             ASSERT_TRUE(ring.created);
         }},
        {"feature wizard sphere in a spherical seat", ReachPart::SphericalSeat,
         [](AppStateRes& s) {
             s.wizard_point_count = 5;
             s.wizard_fit = SurfaceFit{FitSphere{{30, 30, 40}, 25.0f}, "CAD"};
             s.feature_wizard_open = true;
             ASSERT_TRUE(apply_feature_wizard(s));
         }},
        {"a pick on the slope's shared diagonal", ReachPart::Slope,
         [](AppStateRes& s) {
             const std::optional<Vec3> middle = slope_diagonal_middle(*s.mesh);
             ASSERT_TRUE(middle);
             pick(s, *middle + Vec3{-20, 10, 60}, *middle);
             const ProbePoint& p = s.points.back();
             EXPECT_NEAR(p.normal.x, 0.5f, 1e-3f);  // on the near face, its normal up the slope's side
             EXPECT_NEAR(p.normal.z, 0.8660254f, 1e-3f);
         }},
        {"both walls of a narrow slot and its floor", ReachPart::Slot,
         [](AppStateRes& s) {
             pick(s, {30, 20, 60}, {30, 16, 20});
             pick(s, {30, 20, 60}, {30, 24, 20});
             pick(s, {30, 20, 60}, {30, 20, 15});
         }},
        {"both sides and the top of a 2 mm wall", ReachPart::ThinWall,
         [](AppStateRes& s) {
             pick(s, {30, 0, 60}, {30, 19, 15});
             pick(s, {30, 40, 60}, {30, 21, 15});
             pick(s, {30, 20, 60}, {30, 20, 25});
         }},
    };
    return plans;
}

// The collision test of the playback without its time limit.
PlaybackCollisionTest full_test(const AppStateRes& state) {
    return [&state](std::span<const SimStep> steps, std::size_t index, Vec3 from, Vec3 to, Vec3 start) {
        return check_probe_collision(state, probe_of_state(state), steps, index, from, to, start);
    };
}

std::string events_text(const Simulation& sim) {
    std::string text;
    for (const CollisionEvent& e : sim.collisions) {
        text += sim.steps[e.step_index].label + fmt::format(" at {} {} {}\n", e.contact.x, e.contact.y, e.contact.z);
    }
    return text;
}

}  // namespace

TEST(ReachPartPrograms, EveryControlsProgramRunsClearAndEveryTouchReachesItsFace) {
    const std::vector<Machine> samples = sample_machines();
    for (const PartPlan& plan : part_plans()) {
        SCOPED_TRACE(plan.name);
        const LoadedMesh mesh = load_reach_part(plan.part);
        ASSERT_FALSE(mesh.triangles.empty());
        for (const Machine& machine : samples) {
            SCOPED_TRACE(machine.name);
            AppStateRes s = plan_on(mesh, machine);
            plan.make(s);
            ASSERT_FALSE(s.points.empty());
            ASSERT_TRUE(generate_code(s)) << s.generation_messages.front().text;
            EXPECT_TRUE(s.program_collision_lines.empty());
            EXPECT_TRUE(s.collision_point_ids.empty());
            EXPECT_EQ(touch_reach_problem(s), std::nullopt);

            // Played as the simulation window plays a generated program: from the machine's safe
            // position, through every move of the path the program was written from.
            Simulation sim;
            prepare_simulation(s, sim);
            ASSERT_FALSE(sim.steps.empty());
            sim.stop_on_collision = false;
            sim.speed = 10.0f;
            sim.state = SimState::Playing;
            const PlaybackCollisionTest test = full_test(s);
            for (int frame = 0; frame < 200000 && sim.state == SimState::Playing; ++frame) {
                advance_playback(sim, s, 0.05f, test);
            }
            ASSERT_EQ(sim.state, SimState::Finished);
            EXPECT_TRUE(sim.collisions.empty()) << events_text(sim);
        }
    }
}
