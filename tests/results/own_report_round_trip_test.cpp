// The program's own report always imports: for every sample machine a plan on a small OpenCASCADE
// part (a top face, an inclined face, a spherical seat, a shaft lying on the table, a hole and a
// pin) is generated with the program's command, run on the test-side control stand-in against a
// perfect part, and its printed report imported through the program's import command with the
// plan check. Every point and every feature then reads 0 and passes, and no question is asked.
#include "app/app_state.h"
#include "codegen/generate_code.h"
#include "codegen/plan_digest.h"
#include "codegen/probe_tool.h"
#include "codegen/report_masks.h"
#include "loader/load_model.h"
#include "machine/sample_machines.h"
#include "occt_import/agreement_test_shapes.h"
#include "plan/new_points.h"
#include "plan/plan_order.h"
#include "plan/tilt_rotation.h"
#include "plan_ops/results_import.h"
#include "plan_ops/ring_points.h"
#include "platform/os/dialogs.h"
#include "results/feature_evaluation.h"
#include "results/result_matching.h"
#include "tests/codegen/nc_simulator.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

using nc_simulator::Dialect;
using nc_simulator::Simulator;
using nc_simulator::Touch;

// Named: the test sources are built together, and other files have helpers of these names.
namespace own_report_trip {

const LoadedMesh& agreement_part() {
    static const LoadedMesh mesh = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("agreement_part_" + std::to_string(::getpid()) + ".step");
        EXPECT_EQ(occt_write_agreement_part(path.string()), "");
        Result<LoadedMesh> loaded = load_model(path);
        std::filesystem::remove(path);
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error());
        return loaded ? std::move(*loaded) : LoadedMesh{};
    }();
    return mesh;
}

Vec3 on_sphere(Vec3 centre, float radius, float polar_deg, float azimuth_deg) {
    const float t = polar_deg * 3.14159265f / 180.0f;
    const float a = azimuth_deg * 3.14159265f / 180.0f;
    return centre + Vec3{std::sin(t) * std::cos(a), std::sin(t) * std::sin(a), -std::cos(t)} * radius;
}

// A reporting branch of every kind of touch on the part, picked the way the user picks them and
// the rings made by the ring window's generator.
AppStateRes plan_on_part(const Machine& machine) {
    AppStateRes s;
    s.machines = {machine};
    s.active_machine = 0;
    s.params.tool_mode = "number";
    s.params.tool_value = "30";
    s.mesh = agreement_part();
    PointGroup branch = plan_fixtures::branch(1, "measure", "Dal 1");
    branch.report_enabled = true;
    branch.tol_alarm = true;
    s.groups = {branch};
    s.active_group = 1;
    s.next_id = 1;
    s.next_feature_id = 1;

    const auto pick = [&](Vec3 pos, Vec3 normal) { EXPECT_TRUE(add_point_from_pick(s, pos, normal)) << s.log.back().text; };
    pick({50, 40, 20}, {0, 0, 1});  // the top face, across Z
    const float tan30 = std::tan(30.0f * 3.14159265f / 180.0f);
    for (const float y : {15.0f, 35.0f}) {  // the inclined face, 10 mm down the slope
        pick({110, y, 20 - 10 * tan30}, {std::sin(0.5236f), 0, std::cos(0.5236f)});
    }
    const Vec3 seat{60, 20, 30};  // the spherical seat, looked at from its centre
    for (const float azimuth : {0.0f, 120.0f, 240.0f}) {
        const Vec3 p = on_sphere(seat, 15.0f, 30.0f, azimuth);
        pick(p, normalized_or_zero(seat - p));
    }
    for (const float deg : {-90.0f, -50.0f, 0.0f, 50.0f, 90.0f}) {  // the shaft lying along X, equator to equator
        const float a = deg * 3.14159265f / 180.0f;
        const Vec3 n{0, std::sin(a), std::cos(a)};
        pick(Vec3{70, 60, 28} + n * 8.0f, n);
    }
    EXPECT_TRUE(generate_ring_points(s, {20, 20, 14}, 8.0f, {0, 0, 1}, true, 4, 45.0f, {}, true).created);
    EXPECT_TRUE(generate_ring_points(s, {20, 60, 27}, 6.0f, {0, 0, 1}, false, 4, 45.0f, {}, true).created);
    return s;
}

Dialect dialect_of(const Machine& m) {
    if (m.control_unit == "fanuc") return Dialect::Fanuc;
    if (m.control_unit == "heidenhain") return Dialect::Heidenhain;
    return Dialect::Siemens;
}

// The ball of the stylus the plan is made for (the program's default), as the tool table holds it.
constexpr float ball_radius = 1.5f;

// Where the control reports a touch that meets a perfect part at `contact`: the ball's lowest point
// (the tool length is measured to it) with the ball's centre one radius out along the unit normal,
// so contact + (n − Z)·R. Without a radius in the tool table the control reports the contact
// itself (its probing cycle corrects the ball).
Vec3 reported_touch(const ProbePoint& p, bool table_has_radius) {
    if (!table_has_radius) return to_vec3(p.pos);
    const Vec3 n = normalized_or_zero(to_vec3(p.normal));
    return to_vec3(p.pos) + (n - Vec3{0, 0, 1}) * ball_radius;
}

// The control with work offsets at 0 and the ball radius in its tool table where it has a variable
// for it.
Simulator control_for(const Machine& machine, const AppStateRes& s) {
    Simulator nc(dialect_of(machine));
    for (const ReportMask& mask : report_masks()) nc.set_mask(std::string(mask.file_name), std::string(mask.line));
    const std::string tool = probe_tool_number(s.params.tool_value, &machine);
    nc.set(active_tool_length_var(machine, tool), 0);
    if (const auto radius = stylus_radius_variable(machine, tool)) nc.set(Simulator::flat_name(*radius), ball_radius);
    for (const WcsRegisterConfig& reg : machine.wcs_registers) {
        for (const std::string* address : {&reg.x_addr, &reg.y_addr, &reg.z_addr}) {
            if (!address->empty()) nc.set(Simulator::flat_name(*address), 0);
        }
    }
    return nc;
}

}  // namespace own_report_trip

namespace own_report_trip {

// Adds a 5-axis branch on the inclined face, its plane turned to the face, with two points on it.
void add_tilted_branch(AppStateRes& s) {
    const Vec3 n{std::sin(0.5236f), 0, std::cos(0.5236f)};
    const float tan30 = std::tan(30.0f * 3.14159265f / 180.0f);
    PointGroup tilted = plan_fixtures::branch(2, "measure", "Dal 2");
    tilted.report_enabled = true;
    tilted.axis_mode = "5";
    tilted.frame_pivot = Float3{110, 40, 20 - 10 * tan30};
    tilted.frame_axis = Float3{n.x, n.y, n.z};
    s.groups.push_back(tilted);
    s.active_group = 2;
    for (const float y : {25.0f, 55.0f}) {
        EXPECT_TRUE(add_point_from_pick(s, {105, y, 20 - 5 * tan30}, n)) << s.log.back().text;
    }
    s.active_group = 1;
}

// Generates the state's program with the program's command, runs it on the stand-in control
// against a perfect part and imports what it printed with the import command: no question, every
// point and every feature at 0 and passing.
void expect_round_trip_reads_zero(AppStateRes& s, const Machine& machine) {
    ASSERT_TRUE(generate_code(s)) << (s.generation_messages.empty() ? "" : s.generation_messages[0].text);
    const GeneratedProgram& program = *s.generated_program;

    // The touches in the order of the program's point blocks, each where the ball meets the part at
    // the nominal point, in the coordinates of the plane the control measures in.
    const bool table_has_radius =
        stylus_radius_variable(machine, probe_tool_number(s.params.tool_value, &machine)).has_value();
    const std::vector<ProbePoint> plan = build_plan_points(s).points;
    const std::vector<std::optional<PointTilt>> tilts = point_tilt_angles(s.params.frame_mode, plan, s.groups);
    std::vector<PointLineRange> order = program.point_lines;
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first_line < b.first_line; });
    std::vector<Touch> touches;
    for (const PointLineRange& range : order) {
        const auto point = std::find_if(plan.begin(), plan.end(), [&](const ProbePoint& p) { return p.id == range.point_id; });
        ASSERT_NE(point, plan.end());
        const std::optional<PointTilt>& tilt = tilts[static_cast<std::size_t>(point - plan.begin())];
        Vec3 at = to_vec3(point->pos);
        if (tilt && !tilt->tcp) {
            // In the tilted plane the ball comes along its tool axis, the face's own normal.
            at = tilt_transform_for_control(&machine, at, tilt->pivot, tilt->angle_a, tilt->angle_b);
        } else {
            at = reported_touch(*point, table_has_radius && !tilt);
        }
        touches.push_back({at.x, at.y, at.z});
    }
    Simulator nc = control_for(machine, s);
    nc.set_touch_results(touches);
    nc.run(program.code);
    EXPECT_EQ(nc.touches_used(), touches.size());
    EXPECT_TRUE(nc.alarms().empty()) << nc.alarms().front();

    // An answer is queued for a question that must not come: it is still there afterwards.
    os::ScriptedDialogs dialogs;
    dialogs.yes_no_answers = {false};
    ASSERT_TRUE(import_results_text(s, "RAPOR.TXT", nc.printed(), plan_digest(s), dialogs))
        << (s.results_import_failure ? *s.results_import_failure : nc.printed());
    EXPECT_EQ(dialogs.yes_no_answers.size(), 1u);
    ASSERT_TRUE(s.current_results);
    EXPECT_EQ(s.current_results->points.size(), s.points.size());

    const std::vector<PointResult> rows = apply_fit_to_results(s);
    ASSERT_EQ(rows.size(), s.points.size());
    for (const PointResult& row : rows) {
        SCOPED_TRACE("Nokta " + std::to_string(row.number));
        ASSERT_TRUE(row.deviation.has_value());
        EXPECT_NEAR(*row.deviation, 0.0f, 2e-3f);
        EXPECT_EQ(classify_deviation(row.shown_deviation, general_band(s)), ResultStatus::Pass);
    }
    const std::vector<FeatureResult> features = evaluate_features(s, *s.current_results);
    ASSERT_EQ(features.size(), 2u);
    for (const FeatureResult& f : features) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(f.nominal && f.measured);
        EXPECT_NEAR(*f.measured - *f.nominal, 0.0f, 4e-3f);
        if (f.position) EXPECT_NEAR(*f.position, 0.0f, 4e-3f);
    }
    ASSERT_EQ(s.current_results->diameters.size(), 2u) << nc.printed();
    for (const MeasuredDiameter& d : s.current_results->diameters) EXPECT_NEAR(d.deviation, 0.0f, 2e-3f);
}

}  // namespace own_report_trip

TEST(OwnReportRoundTrip, EverySampleMachinesReportOfAPerfectPartImportsAndReadsZero) {
    for (const Machine& sample : sample_machines()) {
        SCOPED_TRACE(sample.name);
        AppStateRes s = own_report_trip::plan_on_part(sample);
        ASSERT_EQ(s.points.size(), 19u);
        own_report_trip::expect_round_trip_reads_zero(s, sample);
    }
}

TEST(OwnReportRoundTrip, FiveAxisSamplesInATiltedPlaneAndWithTcpReadZeroToo) {
    for (const Machine& sample : sample_machines()) {
        if (sample.kinematics.find("5axis") == std::string::npos) continue;
        for (const char* frame_mode : {"cycle800", "tcp"}) {
            SCOPED_TRACE(sample.name + " " + frame_mode);
            AppStateRes s = own_report_trip::plan_on_part(sample);
            s.params.frame_mode = frame_mode;
            own_report_trip::add_tilted_branch(s);
            ASSERT_EQ(s.points.size(), 21u);
            own_report_trip::expect_round_trip_reads_zero(s, sample);
        }
    }
}
