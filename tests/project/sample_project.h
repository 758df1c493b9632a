// A project that uses every record and every optional value of the file format, for the golden
// file and round-trip tests.
#pragma once
#include "project/saved_project.h"

// Builds the project from literals on each call, so two calls give equal values and a test can
// compare a loaded copy with a fresh one. Ids are set by hand and cross-refer: group 9 lists point
// 1, operations name groups 9 to 11, and branch_order repeats feature and group ids. When one id
// changes, its references must change too.
inline SavedProject sample_project() {
    SavedProject project;
    project.model_path = "/data/parçalar/bracket.step";
    project.model_name = "bracket.step";

    ProbePoint top;
    top.id = 1;
    top.pos = {12.5f, -3.25f, 40.0f};
    // The Y part is the float cosine of 90 degrees: nearly zero and negative, so it needs an
    // exponent or many digits to survive as text.
    top.normal = {0.0f, -4.371139e-8f, 1.0f};
    top.dir_mode = "-Z";
    top.feature_id = 7;
    top.branch_id = 9;
    top.approach_dist = 12.0f;
    top.hole_ring = false;
    project.points.push_back(top);

    ProbePoint ring;
    ring.id = 2;
    // Negative zero equals 0.0f under ==, so a lost sign shows up in the written text or the bits,
    // not in a float comparison.
    ring.pos = {0.1f, 0.2f, -0.0f};
    ring.normal = {1.0f, 0.0f, 0.0f};
    ring.feature_id = 3;
    // The fields from here to retreat_pos are left unset on the first point, so the two points
    // cover both the present and the absent form.
    ring.exit_axis = Vec3Xyz{0.0f, 0.0f, 1.0f};
    ring.exit_dist = 5.5f;
    ring.axial_safe = true;
    ring.retract_dir_mode = "+X";
    ring.retract_dist = 1.5e-7f;
    ring.ring_center = Float3{0.0f, 0.0f, -10.0f};
    ring.approach_pos = Float3{1.0f, 2.0f, 3.0f};
    // Floats round the first two literals: 1e13f holds 9999999827968 and 123456789.0f holds
    // 123456792. A round trip must give back those stored values.
    ring.retreat_pos = Float3{1e13f, 123456789.0f, 0.000001f};
    project.points.push_back(ring);

    CircleFeature hole;
    hole.id = 3;
    // The quotes are part of the name. distance_b and the first feature_tols key below repeat this
    // text exactly, so rename them together.
    hole.name = "Delik Ø10 \"A\"";
    hole.center = {0.0f, 0.0f, -10.0f};
    hole.radius = 5.0f;
    hole.normal = {0.0f, 0.0f, 1.0f};
    hole.is_inner = true;
    hole.point_count = 4;
    hole.start_angle = 30.0f;
    hole.point_ids = {2};
    hole.angle_step = 60.0f;
    hole.allowance = 0.05f;
    hole.depth_from_edge = 2.0f;
    hole.cad_exact = true;
    // 450 is one full turn past 90; wrapping angles into 0 to 360 while saving or loading would
    // change this list.
    hole.custom_angles = std::vector<float>{0.0f, 90.0f, 450.0f};
    project.circles.push_back(hole);
    CircleFeature pin;
    pin.id = 4;
    pin.name = "Pim";
    pin.radius = 3.0f;
    pin.point_count = 3;
    project.circles.push_back(pin);

    WidthFeature slot;
    slot.id = 5;
    slot.name = "Kanal\tgenişlik";
    slot.center = {10.0f, 20.0f, 5.0f};
    slot.axis = U'Y';
    slot.size = 8.0f;
    slot.is_inner = true;
    slot.per_wall = 2;
    slot.spacing = 4.0f;
    slot.point_ids = {10, 11, 12, 13};
    project.widths.push_back(slot);

    CylinderFeature bore;
    bore.id = 6;
    bore.name = "Silindir";
    bore.axis_point = {1.0f, 2.0f, 3.0f};
    bore.axis_dir = {0.0f, 0.0f, 1.0f};
    bore.radius = 7.5f;
    bore.is_inner = true;
    bore.point_count = 6;
    bore.point_ids = {20, 21};
    bore.sweep_deg = 120.0f;
    project.cylinders.push_back(bore);

    SphereFeature ball;
    ball.id = 7;
    ball.name = "Küre";
    ball.center = {0.0f, 0.0f, 50.0f};
    ball.radius = 12.7f;
    ball.point_count = 5;
    ball.point_ids = {30};
    project.spheres.push_back(ball);

    PlaneFeature face;
    face.id = 8;
    face.name = "Düzlem";
    face.point = {0.0f, 0.0f, 40.0f};
    face.normal = {0.0f, 0.0f, 1.0f};
    face.point_count = 3;
    project.planes.push_back(face);

    // One past the highest id in project.points, which is 2.
    project.next_id = 3;
    // Features (3 to 8) and groups (9 to 11) share one number series, so the next free id is 12.
    project.next_feature_id = 12;
    project.params.frame_mode = "cycle800";
    project.params.hole_pass_mode = "safe_z";
    project.wcs_origin = {10.0f, 20.0f, 0.5f};
    project.wcs_rx = 0.0f;
    project.wcs_ry = -90.0f;
    project.wcs_rz = 45.5f;

    PointGroup measure;
    measure.id = 9;
    measure.name = "Üst yüzey";
    measure.point_ids = {1};
    measure.report_enabled = true;
    measure.tol_alarm = true;
    project.groups.push_back(measure);
    PointGroup wcs;
    wcs.id = 10;
    wcs.name = "WCS";
    wcs.purpose = "wcs";
    wcs.axis_mode = "5";
    wcs.frame_pivot = Float3{0.0f, 0.0f, 40.0f};
    wcs.frame_axis = Float3{0.0f, 0.70710677f, 0.70710677f};
    wcs.wcs_register = "G54.1 P12";
    wcs.wcs_method = "corner3";
    wcs.wcs_axes = "XY";
    wcs.wcs_axes_auto = true;
    project.groups.push_back(wcs);
    PointGroup distance;
    distance.id = 11;
    distance.name = "Mesafe";
    distance.purpose = "distance";
    distance.distance_a = "Point#1";
    distance.distance_b = "Delik Ø10 \"A\"";
    distance.distance_value = 42.125f;
    distance.measure_off = true;
    distance.tol_lower = -0.1f;
    distance.tol_upper = 0.2f;
    project.groups.push_back(distance);

    // Holds a CR LF pair, a lone LF, a backslash and an ESC control character, and does not end in
    // a newline.
    project.saved_code = "N10 G90\r\n; yorum\\\n\x1b";

    MeasurementRun run;
    run.source = "C:\\olcum\\rapor.txt";
    run.points = {{1, 12.5f, -3.25f, 40.002f, 40.0f, 0.002f}, {2, 0.1f, 0.2f, 0.0f, std::nullopt, std::nullopt}};
    run.diameters = {{1, 10.0f, 10.012f, 0.012f}};
    run.distances = {{1, 42.13f}};
    // The largest 64-bit unsigned value, 2^64 - 1. A signed integer or a double cannot hold it
    // exactly; the same digest width is tested with 2^63 below.
    run.frame_digest = 18446744073709551615ULL;
    project.run_history.push_back(run);
    MeasurementRun bare;
    bare.source = "ikinci.txt";
    project.run_history.push_back(bare);

    project.feature_tols = {{"Delik çapı|Delik Ø10 \"A\"", -0.01f, 0.02f, 0.005f}, {"Pim çapı|Pim", -0.05f, 0.05f, std::nullopt}};
    project.saved_code_digest = 9223372036854775808ULL;
    project.model_digest = 42;

    project.operations.schema_version = 1;
    project.operations.next_operation_id = 6;
    // One operation of each of five kinds. The fifth reads the "distance" result of operation 4,
    // and its 42.125 lies between the limits 42.0 and 42.25.
    project.operations.ops = {
        {1, "Üst yüzey — ölçüm", true, 2, operation_kind::Measure{9, {1}}},
        {2, "WCS", true, 1, operation_kind::UpdateWcs{10}},
        {3, "Rapor", false, 1, operation_kind::Report{9}},
        {4, "Mesafe", true, 1, operation_kind::Distance{11}},
        {5, "Tolerans", true, 3, operation_kind::Tolerance{ResultRef{4, "distance"}, 42.125f, 42.0f, 42.25f, 0.025f}},
    };
    project.branch_order = {{U'g', 9}, {U'o', 3}, {U'w', 5}, {U'c', 6}, {U's', 7}, {U'p', 8}, {U'g', 10}, {U'g', 11}};
    project.active_group = 9;
    return project;
}
