// Plans made with the program's own tools on small OpenCASCADE parts it was not written for (a
// through hole with a rounded mouth, a spherical seat, a slope picked on the diagonal its two
// triangles share, a narrow slot, a 2 mm wall), generated for every sample machine and played by
// the simulation: no move touches the part, and every touch starts in free space and meets its face.
#include "app/app_state.h"
#include "codegen/generate_code.h"
#include "codegen/generated_program.h"
#include "codegen/probe_tool.h"
#include "codegen/program_path.h"
#include "codegen/report_masks.h"
#include "codegen/touch_reach_checks.h"
#include "collision/state_collision.h"
#include "machine/sample_machines.h"
#include "nc_lang/nc_template.h"
#include "picking/cursor_rays.h"
#include "plan/derived_data.h"
#include "plan/new_points.h"
#include "plan/plan_lookup.h"
#include "plan/plan_order.h"
#include "plan/tilt_rotation.h"
#include "plan_ops/feature_wizard.h"
#include "plan_ops/ring_points.h"
#include "results/report_text.h"
#include "sim/nc_interpreter.h"
#include "sim/playback.h"
#include "sim/prepare.h"
#include "tests/codegen/nc_simulator.h"
#include "tests/codegen/reach_parts.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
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
        {"the top, two 45° sides and both equators of a shaft lying on the table", ReachPart::CrossHoleShaft,
         [](AppStateRes& s) {
             const float d = 20.0f * 0.70710678f;
             pick(s, {15, 20, 80}, {15, 20, 40});
             pick(s, {15, 20 - 3 * d, 20 + 3 * d}, {15, 20 - d, 20 + d});
             pick(s, {60, 20 + 3 * d, 20 + 3 * d}, {60, 20 + d, 20 + d});
             pick(s, {15, -40, 20}, {15, 0, 20});
             pick(s, {60, 80, 20}, {60, 40, 20});
         }},
        {"the equators of a ball and a torus", ReachPart::BallAndTorus,
         [](AppStateRes& s) {
             pick(s, {22, -40, 30}, {22, 13, 30});
             pick(s, {120, 25, 24}, {75, 25, 24});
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

// Plays the program until it stops, as the simulation window does with its collision test.
void play_to_end(Simulation& sim, AppStateRes& s) {
    sim.stop_on_collision = false;
    sim.speed = 10.0f;
    sim.state = SimState::Playing;
    const PlaybackCollisionTest test = full_test(s);
    for (int frame = 0; frame < 200000 && sim.state == SimState::Playing; ++frame) advance_playback(sim, s, 0.05f, test);
}

nc_simulator::Dialect dialect_of(const Machine& m) {
    if (m.control_unit == "fanuc") return nc_simulator::Dialect::Fanuc;
    if (m.control_unit == "heidenhain") return nc_simulator::Dialect::Heidenhain;
    return nc_simulator::Dialect::Siemens;
}

// Every sample machine in a 3+2 plane; the 5-axis ones under tool centre point control too.
std::vector<std::pair<Machine, const char*>> machines_and_frame_modes() {
    std::vector<std::pair<Machine, const char*>> runs;
    for (const Machine& machine : sample_machines()) {
        runs.emplace_back(machine, "cycle800");
        if (machine.kinematics.starts_with("5axis")) runs.emplace_back(machine, "tcp");
    }
    return runs;
}

// Runs the generated program on the control stand-in, which reads back `touches` in program order,
// with the tool length at 0 and the ball radius in the tool table; what the program printed, parsed.
ReportParse report_of(const AppStateRes& s, const Machine& machine, std::vector<nc_simulator::Touch> touches) {
    const std::size_t count = touches.size();
    nc_simulator::Simulator nc(dialect_of(machine));
    nc.set_touch_results(std::move(touches));
    for (const ReportMask& mask : report_masks()) nc.set_mask(std::string(mask.file_name), std::string(mask.line));
    const std::string tool = probe_tool_number(s.params.tool_value, &machine);
    nc.set(active_tool_length_var(machine, tool), 0);
    const std::optional<std::string> radius = stylus_radius_variable(machine, tool);
    EXPECT_TRUE(radius);
    if (radius) nc.set(nc_simulator::Simulator::flat_name(*radius), s.ball_radius);
    nc.run(s.generated_program->code);
    EXPECT_EQ(nc.touches_used(), count);
    EXPECT_TRUE(nc.alarms().empty()) << nc.alarms().front();
    return parse_machine_report(nc.printed());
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
            play_to_end(sim, s);
            ASSERT_EQ(sim.state, SimState::Finished);
            EXPECT_TRUE(sim.collisions.empty()) << events_text(sim);

            // The saved program text itself, read line by line as the simulation reads an edited
            // program: every measuring stroke meets its face and stops there, nothing else touches.
            s.saved_code = s.generated_code;
            Simulation text_sim;
            prepare_simulation(s, text_sim);
            ASSERT_TRUE(text_sim.source == SimSource::NcEdit || text_sim.source == SimSource::NcEditRawFrames);
            std::size_t touches = 0;
            for (const SimStep& step : text_sim.steps) {
                if (step.kind != SimStepKind::Measure) continue;
                ++touches;
                EXPECT_TRUE(ball_is_free(*s.mesh, step.target, s.ball_radius)) << step.label;
                EXPECT_FALSE(ball_is_free(*s.mesh, step.target, s.ball_radius + 0.05f)) << step.label << " meets nothing";
            }
            EXPECT_EQ(touches, s.points.size());
            play_to_end(text_sim, s);
            ASSERT_EQ(text_sim.state, SimState::Finished);
            EXPECT_TRUE(text_sim.collisions.empty()) << events_text(text_sim);
        }
    }
}

// A 30° slope, a flat top and a side wall, picked in a 3-axis branch, once probed along their
// normals and once the slope straight down. The control stand-in reads back where the tip stood
// when the ball met the face (the tool length reaches the ball's lowest point; the stroke is taken
// from the program text, the contact from the face's own plane): on a perfect part the ball meets
// every face at its point, which reports its own position and a deviation of 0; with the faces moved
// 0.1 mm out along their normals the report gives the contact and 0.1 mm along the normal, on the
// control (FARK) and in the results import alike.
TEST(ReachPartPrograms, AnInclinedFaceReportsItsDeviationAlongItsNormal) {
    const LoadedMesh mesh = load_reach_part(ReachPart::Slope);
    ASSERT_FALSE(mesh.triangles.empty());
    for (const Machine& machine : sample_machines()) {
        SCOPED_TRACE(machine.name);
        AppStateRes s = plan_on(mesh, machine);
        s.groups[0].report_enabled = true;
        s.groups[0].tol_alarm = true;
        const float slope_z = 30.0f - 15.0f * std::tan(30.0f * 3.14159265f / 180.0f);
        pick(s, {35, 20, 60}, {35, 20, slope_z});   // the slope, along its normal
        pick(s, {10, 20, 60}, {10, 20, 30});        // the flat top
        pick(s, {-30, 20, 15}, {0, 20, 15});        // the wall at x = 0
        s.new_point_dir = 1;                        // "-Z": the slope once more, straight down
        pick(s, {40, 10, 60}, {40, 10, 30.0f - 20.0f * std::tan(30.0f * 3.14159265f / 180.0f)});
        ASSERT_EQ(s.points.size(), 4u);
        ASSERT_TRUE(generate_code(s)) << s.generation_messages.front().text;
        const GeneratedProgram& program = *s.generated_program;

        // The strokes as the program text drives them, each with the point whose block holds it.
        const Result<NcPath> path = steps_from_nc_text(program.code, machine.control_unit, std::nullopt);
        ASSERT_TRUE(path);
        struct Stroke {
            Vec3 start, end;
            const ProbePoint* point;
        };
        std::vector<Stroke> strokes;
        for (std::size_t k = 1; k < path->steps.size(); ++k) {
            const SimStep& step = path->steps[k];
            if (step.kind != SimStepKind::Measure) continue;
            const auto range = std::find_if(program.point_lines.begin(), program.point_lines.end(), [&](const PointLineRange& r) {
                return *step.source_line >= r.first_line && *step.source_line < r.end_line;
            });
            ASSERT_NE(range, program.point_lines.end());
            const auto point = std::find_if(s.points.begin(), s.points.end(),
                                            [&](const ProbePoint& p) { return p.id == range->point_id; });
            strokes.push_back({path->steps[k - 1].target, step.target, &*point});
        }
        ASSERT_EQ(strokes.size(), s.points.size());

        const float r = s.ball_radius;
        for (const float shift : {0.0f, 0.1f}) {
            SCOPED_TRACE(fmt::format("faces moved {} mm out", shift));
            std::vector<nc_simulator::Touch> touches;
            std::map<std::uint64_t, Vec3> contacts;  // where the ball met the face, by point id
            for (const Stroke& stroke : strokes) {
                // The tip runs start + t·u; the ball's centre one radius above it meets the face's
                // plane (moved by `shift`) when it stands one radius off it.
                const Vec3 n = normalized_or_zero(to_vec3(stroke.point->normal));
                const Vec3 plane = to_vec3(stroke.point->pos) + n * shift;
                const Vec3 u = normalized_or_zero(stroke.end - stroke.start);
                const float t = (r - dot(stroke.start + Vec3{0, 0, r} - plane, n)) / dot(u, n);
                ASSERT_GT(t, 0.0f);
                ASSERT_LT(t, length(stroke.end - stroke.start));
                const Vec3 tip = stroke.start + u * t;
                touches.push_back({tip.x, tip.y, tip.z});
                contacts[stroke.point->id] = tip + Vec3{0, 0, r} - n * r;
            }
            nc_simulator::Simulator nc(dialect_of(machine));
            nc.set_touch_results(touches);
            for (const ReportMask& mask : report_masks()) nc.set_mask(std::string(mask.file_name), std::string(mask.line));
            const std::string tool = probe_tool_number(s.params.tool_value, &machine);
            nc.set(active_tool_length_var(machine, tool), 0);
            const std::optional<std::string> radius = stylus_radius_variable(machine, tool);
            ASSERT_TRUE(radius);
            nc.set(nc_simulator::Simulator::flat_name(*radius), r);
            for (const WcsRegisterConfig& reg : machine.wcs_registers) {
                for (const std::string* address : {&reg.x_addr, &reg.y_addr, &reg.z_addr}) {
                    if (!address->empty()) nc.set(nc_simulator::Simulator::flat_name(*address), 0);
                }
            }
            nc.run(program.code);
            EXPECT_EQ(nc.touches_used(), touches.size());
            if (machine.control_unit != "siemens") {
                EXPECT_EQ(nc.alarms().empty(), shift == 0.0f);
            }

            const ReportParse parse = parse_machine_report(nc.printed());
            ASSERT_EQ(parse.run.points.size(), s.points.size()) << nc.printed();
            for (const MeasuredPoint& got : parse.run.points) {
                const ProbePoint& p = s.points[got.n - 1];
                SCOPED_TRACE(fmt::format("point {} normal {} {} {}", got.n, p.normal.x, p.normal.y, p.normal.z));
                const Vec3 n = normalized_or_zero(to_vec3(p.normal));
                // On a perfect part the ball meets each face at its point, whichever way it comes;
                // a wall it meets one radius above, where the wall has the same X, and the report
                // gives the tip's height there, as always.
                const bool wall = std::fabs(n.z) < 1e-4f;
                const Vec3 reads = wall ? contacts[p.id] - Vec3{0, 0, r} : contacts[p.id];
                if (shift == 0.0f) EXPECT_LT(length(reads - to_vec3(p.pos)), 1e-3f);
                EXPECT_NEAR(got.x, reads.x, 2e-3f);
                EXPECT_NEAR(got.y, reads.y, 2e-3f);
                EXPECT_NEAR(got.z, reads.z, 2e-3f);
                // The import's deviation: along the normal.
                EXPECT_NEAR(dot(Vec3{got.x, got.y, got.z} - to_vec3(p.pos), n), shift, 2e-3f);
                // The control's: measured − nominal, along the normal turned to the probed axis
                // (the wall at x = 0 faces −X, so moving it out reads −0.1 on X as before).
                ASSERT_TRUE(got.deviation);
                EXPECT_NEAR(*got.deviation, n.x < -0.9f ? -shift : shift, 2e-3f);
            }
        }
    }
}

// The simulation plays the aimed touches as the program drives them: each measuring step ends with
// the ball's centre on the program's own stroke (one radius above the tip) where the ball meets the
// face at the plan point. On a 30° slope, for the stroke along the normal and the one straight down
// alike, and on a shaft lying on the table, at its equators (side touches on a face bent in Z) and
// 45° up its side; the path check and the playback find nothing in the way.
TEST(ReachPartPrograms, TheSimulatedAimedTouchMeetsTheFaceAtThePlanPoint) {
    struct AimedPart {
        const char* name;
        ReachPart part;
        std::function<void(AppStateRes&)> make;
    };
    const float tan30 = std::tan(30.0f * 3.14159265f / 180.0f);
    const float d = 20.0f * 0.70710678f;
    const AimedPart parts[] = {
        {"30° slope", ReachPart::Slope,
         [tan30](AppStateRes& s) {
             pick(s, {35, 20, 60}, {35, 20, 30.0f - 15.0f * tan30});  // along its normal
             pick(s, {10, 20, 60}, {10, 20, 30});                      // the flat top
             s.new_point_dir = 1;                                      // "-Z": straight down
             pick(s, {40, 10, 60}, {40, 10, 30.0f - 20.0f * tan30});
         }},
        {"shaft lying on the table", ReachPart::CrossHoleShaft,
         [d](AppStateRes& s) {
             pick(s, {15, -40, 20}, {15, 0, 20});
             pick(s, {60, 80, 20}, {60, 40, 20});
             pick(s, {60, 20 + 3 * d, 20 + 3 * d}, {60, 20 + d, 20 + d});
         }},
    };
    for (const AimedPart& part : parts) {
        const LoadedMesh mesh = load_reach_part(part.part);
        ASSERT_FALSE(mesh.triangles.empty());
        for (const Machine& machine : sample_machines()) {
            SCOPED_TRACE(std::string(part.name) + " " + machine.name);
            AppStateRes s = plan_on(mesh, machine);
            part.make(s);
            ASSERT_EQ(s.points.size(), 3u);
            ASSERT_TRUE(generate_code(s)) << s.generation_messages.front().text;
            EXPECT_EQ(touch_reach_problem(s), std::nullopt);

            // The program's strokes, by the point whose block holds them.
            const GeneratedProgram& program = *s.generated_program;
            const Result<NcPath> text = steps_from_nc_text(program.code, machine.control_unit, std::nullopt);
            ASSERT_TRUE(text);
            std::map<std::uint64_t, std::pair<Vec3, Vec3>> strokes;
            for (std::size_t k = 1; k < text->steps.size(); ++k) {
                const SimStep& step = text->steps[k];
                if (step.kind != SimStepKind::Measure) continue;
                for (const PointLineRange& r : program.point_lines) {
                    if (*step.source_line >= r.first_line && *step.source_line < r.end_line) {
                        strokes[r.point_id] = {text->steps[k - 1].target, step.target};
                    }
                }
            }
            ASSERT_EQ(strokes.size(), s.points.size());

            Simulation sim;
            prepare_simulation(s, sim);
            const float r = s.ball_radius;
            std::size_t measured = 0;
            for (const SimStep& step : sim.steps) {
                if (step.kind != SimStepKind::Measure || !step.point_id) continue;
                ++measured;
                const ProbePoint* p = first_point(s.points, *step.point_id);
                ASSERT_NE(p, nullptr);
                SCOPED_TRACE(step.label);
                const Vec3 n = normalized_or_zero(to_vec3(p->normal));
                // The ball touches the face at the plan point ...
                EXPECT_LT(length(step.target - n * r - to_vec3(p->pos)), 1e-3f);
                EXPECT_TRUE(ball_is_free(*s.mesh, step.target, r));
                EXPECT_FALSE(ball_is_free(*s.mesh, step.target, r + 0.05f));
                // ... with its centre on the stroke the program drives the tip along.
                const auto [start, end] = strokes.at(p->id);
                const Vec3 u = normalized_or_zero(end - start);
                const Vec3 tip = step.target - Vec3{0, 0, r};
                const Vec3 off_line = (tip - start) - u * dot(tip - start, u);
                EXPECT_LT(length(off_line), 2e-3f);
            }
            EXPECT_EQ(measured, s.points.size());
            play_to_end(sim, s);
            ASSERT_EQ(sim.state, SimState::Finished);
            EXPECT_TRUE(sim.collisions.empty()) << events_text(sim);
        }
    }
}

namespace {

// A ring in a hole of one of the parts, on one sample machine.
struct ExitCase {
    const char* name;
    ReachPart part;
    std::size_t machine;  // index into sample_machines()
    Vec3 centre;
    float radius = 0.0f;
    Vec3 into_hole;  // the ring's normal: down the hole's axis
    bool five_axis = false;
    Vec3 material;  // a point inside the part, beside the hole
};

const std::vector<ExitCase>& exit_cases() {
    static const Vec3 down_tilted{-0.5f, 0.0f, -0.8660254f};
    static const std::vector<ExitCase> cases = {
        {"tilted hole, Siemens head-table", ReachPart::TiltedHole, 4, Vec3{30, 30, 40} + down_tilted * 15.0f, 10.0f,
         down_tilted, true, {8, 30, 20}},
        {"tilted hole, Heidenhain head-head", ReachPart::TiltedHole, 7, Vec3{30, 30, 40} + down_tilted * 15.0f, 10.0f,
         down_tilted, true, {8, 30, 20}},
        // 32 deep: deeper than the ball can climb straight up in machine Z without meeting the wall.
        {"deep in the tilted hole, Siemens head-table", ReachPart::TiltedHole, 4, Vec3{30, 30, 40} + down_tilted * 32.0f,
         10.0f, down_tilted, true, {8, 30, 20}},
        {"deep in the tilted hole, Siemens table-table", ReachPart::TiltedHole, 5, Vec3{30, 30, 40} + down_tilted * 32.0f,
         10.0f, down_tilted, true, {8, 30, 20}},
        {"deep in the tilted hole, Heidenhain table-table", ReachPart::TiltedHole, 6,
         Vec3{30, 30, 40} + down_tilted * 32.0f, 10.0f, down_tilted, true, {8, 30, 20}},
        {"deep in the tilted hole, Heidenhain head-head", ReachPart::TiltedHole, 7, Vec3{30, 30, 40} + down_tilted * 32.0f,
         10.0f, down_tilted, true, {8, 30, 20}},
        {"deep narrow hole, Fanuc", ReachPart::DeepNarrowHole, 0, {20, 20, 25}, 5.0f, {0, 0, -1}, false, {8, 20, 40}},
        {"deep narrow hole, Siemens", ReachPart::DeepNarrowHole, 3, {20, 20, 25}, 5.0f, {0, 0, -1}, false, {8, 20, 40}},
        {"deep narrow hole, Heidenhain", ReachPart::DeepNarrowHole, 6, {20, 20, 25}, 5.0f, {0, 0, -1}, false, {8, 20, 40}},
    };
    return cases;
}

// The program with `line` inserted before line `at`, its point blocks moved to match.
void insert_line(GeneratedProgram& program, std::size_t at, const std::string& line) {
    std::vector<std::string> lines = split_nc_lines(program.code);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    program.code = fmt::format("{}", fmt::join(lines, "\n"));
    for (PointLineRange& range : program.point_lines) {
        if (range.first_line >= at) ++range.first_line;
        if (range.end_line > at) ++range.end_line;
    }
}

// A writer fault: the first point's no-trigger exit makes a feed move to `target` (model
// coordinates, written in the plane the exit starts in) as soon as it has jumped.
WrittenProgramEdit exit_into(const AppStateRes& s, Vec3 target) {
    return [&s, target](GeneratedProgram& program) {
        const Machine& machine = *s.active_machine_record();
        const std::vector<NcExit> exits = nc_failure_exits(program.code, machine.control_unit);
        ASSERT_FALSE(exits.empty());
        const NcExit& exit = exits.front();
        const MeasuringPlan plan = build_plan_points(s);
        const std::optional<PointTilt> tilt = point_tilt_angles(s.params.frame_mode, plan.points, s.groups).front();
        const Vec3 p = tilt ? tilt_transform_for_control(&machine, target, tilt->pivot, tilt->angle_a, tilt->angle_b) : target;
        const std::string words = fmt::format("X{:.3f} Y{:.3f} Z{:.3f} F500", p.x, p.y, p.z);
        const std::string move = machine.control_unit == "heidenhain" ? "L " + words
                                 : machine.control_unit == "fanuc"    ? "G90 G01 " + words
                                                                      : "G1 " + words;
        // Siemens: the first line inside the IF block; elsewhere the line after the label.
        insert_line(program, static_cast<std::size_t>(exit.branch.front()) + (machine.control_unit == "siemens" ? 0 : 1), move);
    };
}

bool has_exit_collision(const Simulation& sim, std::uint64_t point_id) {
    return std::any_of(sim.collisions.begin(), sim.collisions.end(), [&](const CollisionEvent& e) {
        return e.point_id == point_id && sim.steps[e.step_index].flow != SimFlow::Normal;
    });
}

} // namespace

// Each touch's failure exits are part of the generated program's path: the generation's path check
// and the simulation replay them as the program text writes them, from the touch to their stop
// (a saved edit of the program too).
// Written as the writers write them, no exit of a ring in a tilted or a deep narrow hole touches the
// part; with a writer fault that sends the first point's no-trigger exit into the part, the path
// check names that point and the simulation finds the collision on the exit.
TEST(ReachPartPrograms, AFailureExitIntoThePartIsFoundByThePathCheckAndTheSimulation) {
    const std::vector<Machine> samples = sample_machines();
    for (const ExitCase& c : exit_cases()) {
        SCOPED_TRACE(c.name);
        const LoadedMesh mesh = load_reach_part(c.part);
        ASSERT_FALSE(mesh.triangles.empty());
        AppStateRes s = plan_on(mesh, samples[c.machine]);
        if (c.five_axis) {
            s.groups.front().axis_mode = "5";
            s.groups.front().frame_axis = Float3{-c.into_hole.x, -c.into_hole.y, -c.into_hole.z};
        }
        ASSERT_TRUE(generate_ring_points(s, c.centre, c.radius, c.into_hole, true, 4, 0.0f, {}, true).created);
        const std::uint64_t first = build_plan_points(s).points.front().id;

        ASSERT_TRUE(generate_code(s)) << s.generation_messages.front().text;
        Result<ProgramPath> path = program_sim_path(s, *s.generated_program);
        ASSERT_TRUE(path) << path.error();
        EXPECT_TRUE(path->unread_lines.empty()) << path->unread_lines.front() + 1;
        for (const ProbePoint& p : build_plan_points(s).points) {
            const auto exit_of = [&](SimFlow flow) {
                return std::any_of(path->steps.begin(), path->steps.end(), [&](const SimStep& step) {
                    return step.point_id == p.id && step.flow == flow && step.jump;
                });
            };
            EXPECT_TRUE(exit_of(SimFlow::NoTriggerExit)) << "point " << p.id;
        }
        EXPECT_TRUE(s.collision_point_ids.empty());
        Simulation clean;
        prepare_simulation(s, clean);
        play_to_end(clean, s);
        EXPECT_TRUE(clean.collisions.empty()) << events_text(clean);

        AppStateRes faulty = s;
        ASSERT_TRUE(generate_code(faulty, {}, false, exit_into(faulty, c.material)));
        EXPECT_NE(std::find(faulty.collision_point_ids.begin(), faulty.collision_point_ids.end(), first),
                  faulty.collision_point_ids.end());
        const bool named = std::any_of(faulty.generation_messages.begin(), faulty.generation_messages.end(),
                                       [](const PreGenerationMessage& m) { return m.text.find("YOL ÇARPIŞMASI") != std::string::npos; });
        EXPECT_TRUE(named);
        Simulation sim;
        prepare_simulation(faulty, sim);
        play_to_end(sim, faulty);
        EXPECT_TRUE(has_exit_collision(sim, first)) << events_text(sim);

        // The faulty program saved as an edit: the interpreter plays the exit from where the program
        // jumps (outside tilted planes, which an edit's reading does not follow).
        if (c.five_axis) continue;
        faulty.saved_code = faulty.generated_code;
        Simulation edit;
        prepare_simulation(faulty, edit);
        ASSERT_EQ(edit.source, SimSource::NcEditRawFrames);
        play_to_end(edit, faulty);
        EXPECT_TRUE(std::any_of(edit.collisions.begin(), edit.collisions.end(), [&](const CollisionEvent& e) {
            return edit.steps[e.step_index].flow == SimFlow::NoTriggerExit;
        })) << events_text(edit);
    }
}

// A cross hole through a shaft lying on the table and a hole drilled square into a 30° slope, each
// ring measured in a 5-axis branch square on the hole's mouth: on every sample machine that can
// turn the tool (and on the 4-axis one where its A axis reaches the hole), the program is written
// and played clear of the part; where the machine cannot turn to the hole, nothing is written.
// Rings in a cross hole of a shaft and in a hole drilled at 30° into a slope: a 3-axis machine
// cannot turn to them and refuses; every 5-axis sample, in a 3+2 plane and under tool centre point
// control, and the 4-axis sample turned to the cross hole, play the program clear of the part and
// report 0 at every touch of a perfect hole. There the ball's centre stands one radius along the hole
// axis from the tip and the stroke runs across the axis, so the tip stops one radius short of the
// wall, where its point's normal meets the ball.
TEST(ReachPartPrograms, TiltedHolesPlayClearInA5AxisBranchAndAreRefusedIn3Axis) {
    struct Hole {
        const char* name;
        ReachPart part;
        Vec3 centre, axis;
    };
    const float face_z = 30.0f - 15.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    const Vec3 out30{0.5f, 0.0f, 0.8660254f};
    const Hole holes[] = {
        {"cross hole in a shaft", ReachPart::CrossHoleShaft, {40.0f, 6.0f, 20.0f}, {0.0f, -1.0f, 0.0f}},
        {"hole at 30° into a slope", ReachPart::AngledHole, Vec3{35.0f, 20.0f, face_z} - out30 * 6.0f, out30},
    };
    std::size_t reported = 0;
    for (const Hole& hole : holes) {
        SCOPED_TRACE(hole.name);
        const LoadedMesh mesh = load_reach_part(hole.part);
        ASSERT_FALSE(mesh.triangles.empty());
        for (const auto& [machine, frame_mode] : machines_and_frame_modes()) {
            SCOPED_TRACE(machine.name + " " + frame_mode);
            const bool five_axis = machine.kinematics.starts_with("5axis");
            AppStateRes s = plan_on(mesh, machine);
            s.params.frame_mode = frame_mode;
            s.groups[0].report_enabled = true;
            if (five_axis) {
                s.groups[0].axis_mode = "5";
                const Vec3 pivot = hole.centre + hole.axis * 6.0f;
                s.groups[0].frame_pivot = Float3{pivot.x, pivot.y, pivot.z};
                s.groups[0].frame_axis = Float3{hole.axis.x, hole.axis.y, hole.axis.z};
            }
            const RingOutcome ring = generate_ring_points(s, hole.centre, 6.0f, hole.axis, true, 4, 0.0f, {}, true);
            ASSERT_TRUE(ring.created);
            const bool written = generate_code(s);
            // A 3-axis machine cannot turn to the hole; the 4-axis one turns to the cross hole only.
            if (machine.kinematics == "3axis") EXPECT_FALSE(written);
            if (five_axis) ASSERT_TRUE(written) << s.generation_messages.front().text;
            if (!written) {
                ASSERT_FALSE(s.generation_messages.empty());
                EXPECT_EQ(s.generation_messages.front().severity, MessageSeverity::Blocking);
                EXPECT_FALSE(s.generated_code);
                continue;
            }
            EXPECT_TRUE(s.program_collision_lines.empty());
            EXPECT_TRUE(s.collision_point_ids.empty());
            Simulation sim;
            prepare_simulation(s, sim);
            ASSERT_FALSE(sim.steps.empty());
            play_to_end(sim, s);
            ASSERT_EQ(sim.state, SimState::Finished);
            EXPECT_TRUE(sim.collisions.empty()) << events_text(sim);

            // Every written program measures the ring in its tilted plane and reads it as it stands.
            const std::vector<std::optional<PointTilt>> tilts = point_tilt_angles(frame_mode, s.points, s.groups);
            std::vector<nc_simulator::Touch> touches;
            for (std::size_t k = 0; k < s.points.size(); ++k) {
                const ProbePoint& p = s.points[k];
                ASSERT_TRUE(tilts[k]);
                Vec3 tip = to_vec3(p.pos) + normalized_or_zero(to_vec3(p.normal)) * s.ball_radius;
                if (!tilts[k]->tcp) tip = tilt_transform_for_control(&machine, tip, tilts[k]->pivot, tilts[k]->angle_a, tilts[k]->angle_b);
                touches.push_back({tip.x, tip.y, tip.z});
            }
            const ReportParse parse = report_of(s, machine, touches);
            ASSERT_EQ(parse.run.points.size(), s.points.size());
            ++reported;
            for (const MeasuredPoint& got : parse.run.points) {
                SCOPED_TRACE(fmt::format("point {}", got.n));
                ASSERT_TRUE(got.deviation);
                EXPECT_NEAR(*got.deviation, 0.0f, 2e-3f);
                if (frame_mode != std::string_view("tcp")) continue;  // in work coordinates: the point itself
                const ProbePoint& p = s.points[got.n - 1];
                EXPECT_NEAR(got.x, p.pos.x, 2e-3f);
                EXPECT_NEAR(got.y, p.pos.y, 2e-3f);
                EXPECT_NEAR(got.z, p.pos.z, 2e-3f);
            }
        }
    }
    // Four 5-axis samples in two modes for both holes, and the 4-axis one at the cross hole.
    EXPECT_EQ(reported, 4u * 2u * 2u + 1u);
}

// Perfect curved parts read 0: points on a shaft lying on the table (its top, two 45° sides and both
// equators), all round a spherical seat and at the equators of a ball and a torus, picked in a 3-axis
// branch. The ball runs each stroke the program text drives; the control stand-in gets the tip where
// the ball first meets the true surface (cylinder, sphere or torus). Every point comes back at its own
// position with a deviation of 0 within 0.002 mm.
TEST(ReachPartPrograms, PerfectCurvedPartsReportZeroAtEveryPoint) {
    struct Curved {
        const char* name;
        ReachPart part;
        std::function<void(AppStateRes&)> make;
        std::function<float(Vec3)> gap;  // ball centre → distance to the surface
    };
    const float d = 20.0f * 0.70710678f;
    const Curved parts[] = {
        {"shaft lying on the table", ReachPart::CrossHoleShaft,
         [d](AppStateRes& s) {
             pick(s, {15, 20, 80}, {15, 20, 40});
             pick(s, {15, 20 - 3 * d, 20 + 3 * d}, {15, 20 - d, 20 + d});
             pick(s, {60, 20 + 3 * d, 20 + 3 * d}, {60, 20 + d, 20 + d});
             pick(s, {15, -40, 20}, {15, 0, 20});  // the equators: side touches across Z
             pick(s, {60, 80, 20}, {60, 40, 20});
             // The picks land on the facets; the plan holds the points of the true cylinder.
             for (ProbePoint& p : s.points) {
                 const Vec3 n = normalized_or_zero(Vec3{0, p.pos.y - 20.0f, p.pos.z - 20.0f});
                 p.pos = Vec3Xyz{p.pos.x, 20.0f + 20.0f * n.y, 20.0f + 20.0f * n.z};
                 p.normal = Vec3Xyz{n.x, n.y, n.z};
             }
         },
         [](Vec3 c) { return std::hypot(c.y - 20.0f, c.z - 20.0f) - 20.0f; }},
        {"spherical seat", ReachPart::SphericalSeat,
         [](AppStateRes& s) {
             s.wizard_point_count = 5;
             s.wizard_fit = SurfaceFit{FitSphere{{30, 30, 40}, 25.0f}, "CAD"};
             s.feature_wizard_open = true;
             ASSERT_TRUE(apply_feature_wizard(s));
             for (ProbePoint& p : s.points) {  // onto the true sphere, normals towards its centre
                 const Vec3 out = normalized_or_zero(to_vec3(p.pos) - Vec3{30, 30, 40});
                 const Vec3 on = Vec3{30, 30, 40} + out * 25.0f;
                 p.pos = Vec3Xyz{on.x, on.y, on.z};
                 p.normal = Vec3Xyz{-out.x, -out.y, -out.z};
             }
         },
         [](Vec3 c) { return 25.0f - length(c - Vec3{30, 30, 40}); }},
        {"ball and torus at their equators", ReachPart::BallAndTorus,
         [](AppStateRes& s) {
             pick(s, {22, -40, 30}, {22, 13, 30});
             pick(s, {-40, 25, 30}, {10, 25, 30});
             pick(s, {120, 25, 24}, {75, 25, 24});
             pick(s, {58, -40, 24}, {58, 8, 24});
             for (ProbePoint& p : s.points) {  // onto the true surfaces, normals out of them
                 const Vec3 at = to_vec3(p.pos);
                 Vec3 n, on;
                 if (at.x < 40.0f) {
                     n = normalized_or_zero(at - Vec3{22, 25, 30});
                     on = Vec3{22, 25, 30} + n * 12.0f;
                 } else {
                     const Vec3 tube = Vec3{58, 25, 24} + normalized_or_zero(Vec3{at.x - 58, at.y - 25, 0}) * 12.0f;
                     n = normalized_or_zero(at - tube);
                     on = tube + n * 5.0f;
                 }
                 p.pos = Vec3Xyz{on.x, on.y, on.z};
                 p.normal = Vec3Xyz{n.x, n.y, n.z};
             }
         },
         [](Vec3 c) {
             const float ball = length(c - Vec3{22, 25, 30}) - 12.0f;
             const float torus = std::hypot(std::hypot(c.x - 58.0f, c.y - 25.0f) - 12.0f, c.z - 24.0f) - 5.0f;
             return std::min(ball, torus);
         }},
    };
    for (const Curved& part : parts) {
        SCOPED_TRACE(part.name);
        const LoadedMesh mesh = load_reach_part(part.part);
        for (const Machine& machine : sample_machines()) {
            SCOPED_TRACE(machine.name);
            AppStateRes s = plan_on(mesh, machine);
            s.groups[0].report_enabled = true;
            part.make(s);
            ASSERT_FALSE(s.points.empty());
            for (ProbePoint& p : s.points) p.branch_id = s.groups[0].id;
            ASSERT_TRUE(generate_code(s)) << s.generation_messages.front().text;
            const GeneratedProgram& program = *s.generated_program;
            const Result<NcPath> path = steps_from_nc_text(program.code, machine.control_unit, std::nullopt);
            ASSERT_TRUE(path);
            const float r = s.ball_radius;
            std::vector<nc_simulator::Touch> touches;
            for (std::size_t k = 1; k < path->steps.size(); ++k) {
                const SimStep& step = path->steps[k];
                if (step.kind != SimStepKind::Measure) continue;
                // The tip runs from the stroke's start; the ball's centre is one radius above it.
                const Vec3 start = path->steps[k - 1].target, end = step.target;
                float lo = 0.0f, hi = 1.0f;
                ASSERT_GT(part.gap(start + Vec3{0, 0, r}), r);
                ASSERT_LT(part.gap(end + Vec3{0, 0, r}), r) << step.label << " meets nothing";
                for (int i = 0; i < 60; ++i) {
                    const float mid = 0.5f * (lo + hi);
                    (part.gap(start + (end - start) * mid + Vec3{0, 0, r}) > r ? lo : hi) = mid;
                }
                const Vec3 tip = start + (end - start) * hi;
                touches.push_back({tip.x, tip.y, tip.z});
            }
            ASSERT_EQ(touches.size(), s.points.size());
            const ReportParse parse = report_of(s, machine, touches);
            ASSERT_EQ(parse.run.points.size(), s.points.size());
            for (const MeasuredPoint& got : parse.run.points) {
                const ProbePoint& p = s.points[got.n - 1];
                SCOPED_TRACE(fmt::format("point {} normal {} {} {}", got.n, p.normal.x, p.normal.y, p.normal.z));
                EXPECT_NEAR(got.x, p.pos.x, 2e-3f);
                EXPECT_NEAR(got.y, p.pos.y, 2e-3f);
                EXPECT_NEAR(got.z, p.pos.z, 2e-3f);
                ASSERT_TRUE(got.deviation);
                EXPECT_NEAR(*got.deviation, 0.0f, 2e-3f);
            }
        }
    }
}
