/*
 * Runs tables of JSON texts through the record readers and compares either the compact text
 * written back or the exact error message. Each table goes through read_as_compact, which pairs a
 * reader with the writer for the same type, so the expected text shows the defaults of absent
 * fields too. A record may come as an object, where order is free and unknown keys are skipped, or
 * as an array, where place alone decides. The last test leaves JSON aside and checks the contact
 * angles of a ring and how an angle is wrapped for display.
 */
#include "project/branches_json.h"
#include "project/features_json.h"
#include "project/measurement_runs_json.h"
#include "project/probe_point_json.h"

#include "reading_cases.h"

#include <limits>

namespace {

// read_branch_order returns the whole list while write_branch_order_entry takes one entry. This
// wrapper gives read_as_compact a writer for the same type as the reader's result.
void write_branch_order(JsonWriter& writer, const std::vector<BranchOrderEntry>& order) {
    write_list(writer, order, write_branch_order_entry);
}

// Does the same for a list of points, so that read_probe_points can be tested through
// read_as_compact.
void write_probe_points(JsonWriter& writer, const std::vector<ProbePoint>& points) {
    write_list(writer, points, write_probe_point);
}

// The compact text of a point read from an object holding only the four required keys.
constexpr std::string_view kDefaultPoint =
    R"({"id":1,"pos":{"x":1.0,"y":2.0,"z":3.0},"normal":{"x":0.0,"y":0.0,"z":1.0},"dir_mode":"-Z",)"
    R"("feature_id":null,"exit_axis":null,"exit_dist":null,"branch_id":null,"axial_safe":false,)"
    R"("retract_dir_mode":"normal","approach_dist":null,"retract_dist":null,"hole_ring":true,)"
    R"("ring_center":null,"approach_pos":null,"retreat_pos":null})";

}  // namespace

TEST(RecordReading, ProbePoint) {
    // In object form four keys are enough, but the array form needs a fifth value: feature_id has
    // no default by place and must be given, if only as null. Keys are case-sensitive, so "X"
    // leaves x missing. pos and normal accept an object or an array, while ring_center accepts an
    // array only. Numbers are not converted: 3.0, "1" and -0 are all refused as an id, the last
    // because minus zero counts as floating point. null is fine for optional fields such as
    // feature_id but not for hole_ring, whose default applies only when the key is absent.
    const ReadingCase cases[] = {
        {R"({"id":1,"pos":{"x":1,"y":2,"z":3},"normal":{"x":0,"y":0,"z":1},"dir_mode":"-Z"})", kDefaultPoint},
        {R"({"dir_mode":"-Z","normal":[0,0,1],"pos":[1,2,3],"id":1,"feature_id":null,"unknown":{"a":[null]}})", kDefaultPoint},
        {R"({"id":1,"pos":{"z":3,"w":9,"y":2,"x":1},"normal":{"x":0,"y":0,"z":1},"dir_mode":"-Z"})", kDefaultPoint},
        {R"([1,[1,2,3],[0,0,1],"-Z",null])", kDefaultPoint},
        {R"([1,[1,2,3],[0,0,1],"-Z"])", "invalid length 4, expected struct ProbePoint with 16 elements"},
        {R"([1,[1,2,3],[0,0,1],"-Z",7,[0,0,1],5,9,true,"+X",1.5,2.5,false,[0,0,-1],[1,1,1],[2,2,2]])",
         R"({"id":1,"pos":{"x":1.0,"y":2.0,"z":3.0},"normal":{"x":0.0,"y":0.0,"z":1.0},"dir_mode":"-Z",)"
         R"("feature_id":7,"exit_axis":{"x":0.0,"y":0.0,"z":1.0},"exit_dist":5.0,"branch_id":9,"axial_safe":true,)"
         R"("retract_dir_mode":"+X","approach_dist":1.5,"retract_dist":2.5,"hole_ring":false,)"
         R"("ring_center":[0.0,0.0,-1.0],"approach_pos":[1.0,1.0,1.0],"retreat_pos":[2.0,2.0,2.0]})"},
        {R"([1,[1,2,3],[0,0,1],"-Z",null,null,null,null,false,"normal",null,null,true,null,null,null,0])",
         "invalid length 17, expected fewer elements in array"},
        {R"({"id":1,"pos":{"x":1,"y":2,"z":3},"normal":{"x":0,"y":0,"z":1}})", "missing field `dir_mode`"},
        {R"({"id":1,"pos":{"x":1,"y":2},"normal":{"x":0,"y":0,"z":1},"dir_mode":"-Z"})", "missing field `z`"},
        {R"({"id":1,"pos":{"X":1,"y":2,"z":3},"normal":{"x":0,"y":0,"z":1},"dir_mode":"-Z"})", "missing field `x`"},
        {R"({"id":1,"pos":[1,2],"normal":[0,0,1],"dir_mode":"-Z"})", "invalid length 2, expected struct Vec3Xyz with 3 elements"},
        {R"({"id":1,"pos":[1,2,3,4],"normal":[0,0,1],"dir_mode":"-Z"})", "invalid length 4, expected fewer elements in array"},
        {R"({"id":1,"pos":null,"normal":[0,0,1],"dir_mode":"-Z"})", "invalid type: null, expected struct Vec3Xyz"},
        {R"({"id":1,"pos":{"x":"1","y":2,"z":3},"normal":[0,0,1],"dir_mode":"-Z"})", "invalid type: string \"1\", expected f32"},
        {R"({"id":1,"pos":[1,2,3],"normal":[0,0,1],"dir_mode":"-Z","ring_center":{"x":1,"y":2,"z":3}})",
         "invalid type: map, expected an array of length 3"},
        {R"({"id":1,"pos":[1,2,3],"normal":[0,0,1],"dir_mode":"-Z","ring_center":[1,2]})",
         "invalid length 2, expected an array of length 3"},
        {R"({"id":3.0,"pos":[1,2,3],"normal":[0,0,1],"dir_mode":"-Z"})", "invalid type: floating point `3.0`, expected u64"},
        {R"({"id":-1,"pos":[1,2,3],"normal":[0,0,1],"dir_mode":"-Z"})", "invalid value: integer `-1`, expected u64"},
        {R"({"id":-0,"pos":[1,2,3],"normal":[0,0,1],"dir_mode":"-Z"})", "invalid type: floating point `-0.0`, expected u64"},
        {R"({"id":"1","pos":[1,2,3],"normal":[0,0,1],"dir_mode":"-Z"})", "invalid type: string \"1\", expected u64"},
        {R"({"id":1,"pos":[1,2,3],"normal":[0,0,1],"dir_mode":"-Z","branch_id":9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected an id below 2^63"},
        {R"({"id":1,"pos":[1,2,3],"normal":[0,0,1],"dir_mode":"-Z","hole_ring":null})", "invalid type: null, expected a boolean"},
        {R"({"id":1,"pos":[1,2,3],"normal":[0,0,1],"dir_mode":"-Z","axial_safe":1})", "invalid type: integer `1`, expected a boolean"},
        // Several faults: the key that sorts first is reported, a fault before a missing key.
        {R"({"pos":[1,2,3],"normal":null,"dir_mode":5})", "invalid type: integer `5`, expected a string"},
        {R"({"pos":[1,2],"normal":[0,0,1]})", "invalid length 2, expected struct Vec3Xyz with 3 elements"},
        {R"("point")", "invalid type: string \"point\", expected struct ProbePoint"},
    };
    // An ASSERT that fails inside expect_reading_cases leaves only that helper, so the remaining
    // rows of this table are skipped but the list cases below still run.
    expect_reading_cases(read_as_compact<visit_probe_point, write_probe_point>, cases);

    const std::string one_point = "[" + std::string(kDefaultPoint) + "]";
    // One bad element fails the whole list: in the third row the first point is good, yet no
    // partial list comes back.
    const ReadingCase lists[] = {
        {"[]", "[]"},
        {R"([[1,[1,2,3],[0,0,1],"-Z",null]])", one_point},
        {R"([[1,[1,2,3],[0,0,1],"-Z",null], 1])", "invalid type: integer `1`, expected struct ProbePoint"},
        {R"({"id":1})", "invalid type: map, expected a sequence"},
    };
    expect_reading_cases(read_as_compact<read_probe_points, write_probe_points>, lists);
}

TEST(RecordReading, CircleAndWidthFeatures) {
    // The first nine values are required in either form and the rest have defaults, so nine
    // positional values read and eight do not. An empty custom_angles list must stay an empty list
    // and not turn into null. The point count has to be an integer, so 4.0 is refused, and 10001
    // is one above the largest count allowed. allowance may be left out but not given as null,
    // because it is a plain number with a default and not an optional one.
    const ReadingCase circles[] = {
        {R"({"id":3,"name":"D","center":[0,0,0],"radius":5,"normal":[0,0,1],"is_inner":true,"point_count":4,)"
         R"("start_angle":30,"point_ids":[1,2]})",
         R"({"id":3,"name":"D","center":[0.0,0.0,0.0],"radius":5.0,"normal":[0.0,0.0,1.0],"is_inner":true,)"
         R"("point_count":4,"start_angle":30.0,"point_ids":[1,2],"angle_step":null,"allowance":0.0,)"
         R"("depth_from_edge":null,"cad_exact":false,"custom_angles":null})"},
        {R"([3,"D",[0,0,0],5,[0,0,1],true,4,30,[1,2]])",
         R"({"id":3,"name":"D","center":[0.0,0.0,0.0],"radius":5.0,"normal":[0.0,0.0,1.0],"is_inner":true,)"
         R"("point_count":4,"start_angle":30.0,"point_ids":[1,2],"angle_step":null,"allowance":0.0,)"
         R"("depth_from_edge":null,"cad_exact":false,"custom_angles":null})"},
        {R"([3,"D",[0,0,0],5,[0,0,1],true,4,30,[1,2],60,0.5,2,true,[]])",
         R"({"id":3,"name":"D","center":[0.0,0.0,0.0],"radius":5.0,"normal":[0.0,0.0,1.0],"is_inner":true,)"
         R"("point_count":4,"start_angle":30.0,"point_ids":[1,2],"angle_step":60.0,"allowance":0.5,)"
         R"("depth_from_edge":2.0,"cad_exact":true,"custom_angles":[]})"},
        {R"([3,"D",[0,0,0],5,[0,0,1],true,4,30])", "invalid length 8, expected struct CircleFeature with 15 elements"},
        // A tilted ring keeps its hole's own axis; it is written only when present.
        {R"([3,"D",[0,0,0],5,[0,0,1],true,4,30,[1,2],null,0,null,true,null,[0.5,0,0.866]])",
         R"({"id":3,"name":"D","center":[0.0,0.0,0.0],"radius":5.0,"normal":[0.0,0.0,1.0],"is_inner":true,)"
         R"("point_count":4,"start_angle":30.0,"point_ids":[1,2],"angle_step":null,"allowance":0.0,)"
         R"("depth_from_edge":null,"cad_exact":true,"custom_angles":null,"hole_axis":[0.5,0.0,0.866]})"},
        {R"([3,"D",[0,0,0],5,[0,0,1],true,4.0,30,[]])", "invalid type: floating point `4.0`, expected u64"},
        {R"([3,"D",[0,0,0],5,[0,0,1],true,10001,30,[]])",
         "invalid value: integer `10001`, expected a ring point count of at most 10000"},
        {R"([3,"D",[0,0,0],5,[0,0,1],true,4,30,[],null,0,null,false,[1,null]])", "invalid type: null, expected f32"},
        {R"([3,"D",[0,0,0],5,[0,0,1],true,4,30,[],null,null])", "invalid type: null, expected f32"},
        {R"({"id":3,"name":"D","center":[0,0,0],"radius":5,"normal":[0,0,1],"is_inner":true,"point_count":4,)"
         R"("point_ids":[1,2]})",
         "missing field `start_angle`"},
        {"7", "invalid type: integer `7`, expected struct CircleFeature"},
    };
    expect_reading_cases(read_as_compact<visit_circle_feature, write_circle_feature>, circles);

    // The axis is one character, not one byte: "Ö" takes two bytes in UTF-8 and is accepted, while
    // "XY" and the empty string are refused. A number is not taken as a character code either, so
    // 88 does not become X. The reader does not limit the axis to known letters; "Ö" is kept and
    // written back as it came.
    const ReadingCase widths[] = {
        {R"({"id":5,"name":"K","center":[1,2,3],"axis":"Y","size":8,"is_inner":true,"per_wall":2,"spacing":4,"point_ids":[]})",
         R"({"id":5,"name":"K","center":[1.0,2.0,3.0],"axis":"Y","size":8.0,"is_inner":true,"per_wall":2,"spacing":4.0,"point_ids":[]})"},
        {R"([5,"K",[1,2,3],"Ö",8,false,2,4,[1]])",
         R"({"id":5,"name":"K","center":[1.0,2.0,3.0],"axis":"Ö","size":8.0,"is_inner":false,"per_wall":2,"spacing":4.0,"point_ids":[1]})"},
        {R"([5,"K",[1,2,3],"Z",8,false,2,4,[1]])",
         R"({"id":5,"name":"K","center":[1.0,2.0,3.0],"axis":"Z","size":8.0,"is_inner":false,"per_wall":2,"spacing":4.0,"point_ids":[1]})"},
        {R"({"id":5,"name":"K","center":[1,2,3],"axis":"Y","size":8,"is_inner":true,"per_wall":2,"point_ids":[]})",
         "missing field `spacing`"},
        {R"([5,"K",[1,2,3],"XY",8,false,2,4,[1]])", "invalid value: string \"XY\", expected a character"},
        {R"([5,"K",[1,2,3],"",8,false,2,4,[1]])", "invalid value: string \"\", expected a character"},
        {R"([5,"K",[1,2,3],88,8,false,2,4,[1]])", "invalid type: integer `88`, expected a character"},
        {R"([5,"K",[1,2,3],"X",8,false,2,4])", "invalid length 8, expected struct WidthFeature with 9 elements"},
    };
    expect_reading_cases(read_as_compact<visit_width_feature, write_width_feature>, widths);
}

TEST(RecordReading, CylinderSphereAndPlaneFeatures) {
    // sweep_deg is the only field that may be left out, also at the end of an array: eight values
    // would do, nine set it, and ten are too many. Elements of point_ids are checked one by one,
    // so a single 4.5 refuses the record. A direction with four numbers is refused and not cut
    // down to three.
    const ReadingCase cylinders[] = {
        {R"({"id":6,"name":"S","axis_point":[0,0,0],"axis_dir":[0,0,1],"radius":2,"is_inner":true,"point_count":6,"point_ids":[]})",
         R"({"id":6,"name":"S","axis_point":[0.0,0.0,0.0],"axis_dir":[0.0,0.0,1.0],"radius":2.0,"is_inner":true,)"
         R"("point_count":6,"point_ids":[],"sweep_deg":null})"},
        {R"([6,"S",[0,0,0],[0,0,1],2,true,6,[],120])",
         R"({"id":6,"name":"S","axis_point":[0.0,0.0,0.0],"axis_dir":[0.0,0.0,1.0],"radius":2.0,"is_inner":true,)"
         R"("point_count":6,"point_ids":[],"sweep_deg":120.0})"},
        {R"([6,"S",[0,0,0],[0,0,1],2,true,6,[],120,0])", "invalid length 10, expected fewer elements in array"},
        {R"([6,"S",[0,0,0],[0,0,1],2,true,6,[3,4.5]])", "invalid type: floating point `4.5`, expected u64"},
        {R"([6,"S",[0,0,0],[0,0,1,0],2,true,6,[]])", "invalid length 4, expected fewer elements in array"},
        {R"(null)", "invalid type: null, expected struct CylinderFeature"},
    };
    expect_reading_cases(read_as_compact<visit_cylinder_feature, write_cylinder_feature>, cylinders);

    // is_inner is not a field of a sphere. The first row gives it anyway, and it is skipped like
    // any unknown key, so it is missing from the text written back.
    const ReadingCase spheres[] = {
        {R"({"id":7,"name":"K","center":[0,0,50],"radius":12.7,"is_inner":true,"point_count":5,"point_ids":[1]})",
         R"({"id":7,"name":"K","center":[0.0,0.0,50.0],"radius":12.7,"point_count":5,"point_ids":[1]})"},
        {R"([7,"K",[0,0,50],12.7,5])", "invalid length 5, expected struct SphereFeature with 6 elements"},
        {R"({"id":7,"name":"K","center":[0,0,50],"point_count":5,"point_ids":[1]})", "missing field `radius`"},
    };
    expect_reading_cases(read_as_compact<visit_sphere_feature, write_sphere_feature>, spheres);

    // All six fields are required. When both point and normal are missing, as in the third row,
    // the message names point, which comes first in the order of the record.
    const ReadingCase planes[] = {
        {R"([8,"D",[0,0,40],[0,0,1],3,[]])",
         R"({"id":8,"name":"D","point":[0.0,0.0,40.0],"normal":[0.0,0.0,1.0],"point_count":3,"point_ids":[]})"},
        {R"({"id":8,"name":"D","point":[0,0,40],"point_count":3,"point_ids":[]})", "missing field `normal`"},
        {R"({"id":8,"name":"D","point_count":3,"point_ids":[]})", "missing field `point`"},
        {R"({"id":8,"name":"D","point":[0,0,40],"normal":{"x":0},"point_count":3,"point_ids":[]})",
         "invalid type: map, expected an array of length 3"},
    };
    expect_reading_cases(read_as_compact<visit_plane_feature, write_plane_feature>, planes);
}

TEST(RecordReading, AppParams) {
    // These defaults apply to overtravel, frame_mode and hole_pass_mode, the three fields that the
    // first row leaves out. The other values are given in the input.
    constexpr std::string_view kDefaults =
        R"({"stylus_r":1.5,"approach":15.0,"retract":2.0,"overtravel":2.0,"rapid_f":1000.0,"probe_f":200.0,)"
        R"("probe_cmd":"MEAS=1 G01","tool_mode":"name","tool_value":"Probe","frame_mode":"none","hole_pass_mode":"single"})";
    // The reported length is the place where reading had to stop, not always the size of the
    // array. With [1.5,15,2] the fourth value, overtravel, falls back to its default, and the
    // fifth, rapid_f, has none, so the message says 4. With [1.5,15] the third value, retract, is
    // already required, so it says 2. The frame mode may be absent at the end of the array, but a
    // null in its place is refused as not being text.
    const ReadingCase cases[] = {
        {R"({"stylus_r":1.5,"approach":15,"retract":2,"rapid_f":1000,"probe_f":200,"probe_cmd":"MEAS=1 G01",)"
         R"("tool_mode":"name","tool_value":"Probe"})",
         kDefaults},
        {R"([1.5,15,2,2,1000,200,"MEAS=1 G01","name","Probe"])", kDefaults},
        {R"([1.5,15,2,3,1000,200,"G31","num","7","tcp","safe_z"])",
         R"({"stylus_r":1.5,"approach":15.0,"retract":2.0,"overtravel":3.0,"rapid_f":1000.0,"probe_f":200.0,)"
         R"("probe_cmd":"G31","tool_mode":"num","tool_value":"7","frame_mode":"tcp","hole_pass_mode":"safe_z"})"},
        {R"([1.5,15,2])", "invalid length 4, expected struct AppParams with 11 elements"},
        {R"([1.5,15])", "invalid length 2, expected struct AppParams with 11 elements"},
        {R"([1.5,15,2,2,1000,200,"MEAS=1 G01","name","Probe","none","single",0])",
         "invalid length 12, expected fewer elements in array"},
        {R"({"stylus_r":1.5,"approach":15,"retract":2,"rapid_f":1000,"probe_cmd":"MEAS=1 G01","tool_mode":"name","tool_value":"Probe"})",
         "missing field `probe_f`"},
        {R"({"approach":15,"retract":2,"rapid_f":1000,"probe_cmd":"MEAS=1 G01","tool_mode":"name","tool_value":"Probe"})",
         "missing field `stylus_r`"},
        {R"([1.5,15,2,2,1000,200,"MEAS=1 G01","name","Probe",null])", "invalid type: null, expected a string"},
    };
    expect_reading_cases(read_as_compact<visit_app_params, write_app_params>, cases);
}

TEST(RecordReading, PointGroup) {
    // Only id, name and point_ids have to be present; the other sixteen fields show their defaults
    // here. A changed default in PointGroup changes what old files mean when they are opened, and
    // this text is where it shows.
    constexpr std::string_view kDefaults =
        R"({"id":4,"name":"Dal","point_ids":[1,2],"purpose":"measure","axis_mode":"3","frame_pivot":null,)"
        R"("frame_axis":null,"distance_a":"","distance_b":"","distance_value":null,"report_enabled":false,)"
        R"("tol_alarm":false,"measure_off":false,"tol_lower":-0.05,"tol_upper":0.05,"wcs_register":"G54",)"
        R"("wcs_method":"point","wcs_axes":"XYZ","wcs_axes_auto":false})";
    // Two kinds of absent value are kept apart. frame_pivot, frame_axis and distance_value are
    // optional and take null, while purpose, tol_lower and tol_upper have a default that applies
    // only when the key is left out, so null is an error there. A wrong type is reported before a
    // missing key: with tol_lower null and no name, the message is about the null. When both id
    // and name are missing, id is named.
    const ReadingCase cases[] = {
        {R"({"id":4,"name":"Dal","point_ids":[1,2]})", kDefaults},
        {R"([4,"Dal",[1,2]])", kDefaults},
        {R"({"id":4,"name":"Dal","point_ids":[1,2],"frame_pivot":null,"distance_value":null})", kDefaults},
        {R"([4,"Dal",[1,2],"wcs","5",[0,0,1],[0,1,0],"Point#1","Delik",12.5,true,true,true,-0.1,0.2,"G55","hole","XY",true])",
         R"({"id":4,"name":"Dal","point_ids":[1,2],"purpose":"wcs","axis_mode":"5","frame_pivot":[0.0,0.0,1.0],)"
         R"("frame_axis":[0.0,1.0,0.0],"distance_a":"Point#1","distance_b":"Delik","distance_value":12.5,)"
         R"("report_enabled":true,"tol_alarm":true,"measure_off":true,"tol_lower":-0.1,"tol_upper":0.2,)"
         R"("wcs_register":"G55","wcs_method":"hole","wcs_axes":"XY","wcs_axes_auto":true})"},
        {R"([4,"Dal"])", "invalid length 2, expected struct PointGroup with 19 elements"},
        {R"([4,"Dal",[1,2],"wcs","5",null,null,"","",null,false,false,false,0,0,"G54","point","XYZ",false,0])",
         "invalid length 20, expected fewer elements in array"},
        {R"({"id":4,"point_ids":[],"tol_lower":null})", "invalid type: null, expected f32"},
        {R"({"id":4,"name":5,"point_ids":[],"tol_lower":"x"})", "invalid type: integer `5`, expected a string"},
        {R"({"id":4,"name":"Dal","point_ids":[],"purpose":null})", "invalid type: null, expected a string"},
        {R"({"id":4,"name":"Dal","point_ids":[],"tol_upper":null})", "invalid type: null, expected f32"},
        {R"({"id":4,"name":"Dal","point_ids":[],"frame_pivot":{"x":0,"y":0,"z":1}})",
         "invalid type: map, expected an array of length 3"},
        {R"({"id":4,"name":"Dal","point_ids":[],"frame_pivot":[0,1]})", "invalid length 2, expected an array of length 3"},
        {R"({"id":4,"name":"Dal","point_ids":null})", "invalid type: null, expected a sequence"},
        {R"([4,"Dal",[1,2],null])", "invalid type: null, expected a string"},
        {R"({"ID":4,"name":"Dal","point_ids":[]})", "missing field `id`"},
        {R"({"point_ids":[]})", "missing field `id`"},
        {R"({"id":4,"point_ids":[]})", "missing field `name`"},
        {"true", "invalid type: boolean `true`, expected struct PointGroup"},
    };
    expect_reading_cases(read_as_compact<visit_point_group, write_point_group>, cases);

    PointGroup unmeasured;
    // JSON has no infinity, so the distance is written as null, and null reads back as no distance
    // at all. An infinite distance therefore does not survive a round trip as a number; it returns
    // as "not measured".
    unmeasured.distance_value = std::numeric_limits<float>::infinity();
    const std::string written = compact_json(unmeasured, write_point_group);
    EXPECT_NE(written.find("\"distance_value\":null"), std::string::npos);
    const Result<PointGroup> read = visit_point_group(*parse_json_document(written));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->distance_value.has_value());
}

TEST(RecordReading, BranchOrder) {
    // An entry is a pair of one character and an id, always as an array of exactly two. Letters
    // are not checked against a known set: "x" is read and written back unchanged, as is "ğ",
    // which takes two bytes. The order of the entries is kept, since that order is the content of
    // the list.
    const ReadingCase cases[] = {
        {"[]", "[]"},
        {R"([["o",3],["g",9],["x",4],["ğ",5]])", R"([["o",3],["g",9],["x",4],["ğ",5]])"},
        {R"([["og",1]])", "invalid value: string \"og\", expected a character"},
        {R"([["o",1,2]])", "invalid length 3, expected fewer elements in array"},
        {R"([["o"]])", "invalid length 1, expected a tuple of size 2"},
        {R"([["o",-1]])", "invalid value: integer `-1`, expected u64"},
        {R"([["o",1.5]])", "invalid type: floating point `1.5`, expected u64"},
        {R"([{"o":1}])", "invalid type: map, expected a tuple of size 2"},
        {R"({"o":1})", "invalid type: map, expected a sequence"},
    };
    expect_reading_cases(read_as_compact<read_branch_order, write_branch_order>, cases);
}

TEST(RecordReading, MeasurementRunsAndTolerances) {
    // A point row has four parts: id, position as a nested array, and two numbers that may be
    // null. Both nulls still have to be written out, because three parts are refused, and the flat
    // form [3,1,2,3,null,null] fails at its second value. The last number of a diameter row may
    // not be null. frame_digest takes the full u64 range, here 2^64 - 1, whereas record ids must
    // stay below 2^63.
    const ReadingCase runs[] = {
        {R"({"source":"r.txt","points":[[3,[1,2,3],null,null]],"diameters":[],"distances":[]})",
         R"({"source":"r.txt","points":[[3,[1.0,2.0,3.0],null,null]],"diameters":[],"distances":[],"frame_digest":null})"},
        {R"(["r.txt",[[3,[1,2,3],10,0.5]],[[1,10,10.02,0.02]],[[2,42.5]],18446744073709551615])",
         R"({"source":"r.txt","points":[[3,[1.0,2.0,3.0],10.0,0.5]],"diameters":[[1,10.0,10.02,0.02]],)"
         R"("distances":[[2,42.5]],"frame_digest":18446744073709551615})"},
        {R"(["r.txt",[],[]])", "invalid length 3, expected struct MeasurementRun with 5 elements"},
        {R"({"source":"r.txt","points":[[3,1,2,3,null,null]],"diameters":[],"distances":[]})",
         "invalid type: integer `1`, expected an array of length 3"},
        {R"({"source":"r.txt","points":[[3,[1,2,3],null]],"diameters":[],"distances":[]})",
         "invalid length 3, expected a tuple of size 4"},
        {R"({"source":"r.txt","points":[5],"diameters":[],"distances":[]})", "invalid type: integer `5`, expected a tuple of size 4"},
        {R"({"source":"r.txt","points":{},"diameters":[],"distances":[]})", "invalid type: map, expected a sequence"},
        {R"({"source":"r.txt","points":[],"diameters":[[1,10,10.02]],"distances":[]})",
         "invalid length 3, expected a tuple of size 4"},
        {R"({"source":"r.txt","points":[],"diameters":[[1,10,10.02,null]],"distances":[]})",
         "invalid type: null, expected f32"},
        {R"({"source":"r.txt","points":[],"diameters":[],"distances":[[1,2,3]]})",
         "invalid length 3, expected fewer elements in array"},
        {R"({"source":"r.txt","points":[],"diameters":[],"distances":[[1]]})", "invalid length 1, expected a tuple of size 2"},
        {R"({"source":"r.txt","points":[],"diameters":[]})", "missing field `distances`"},
    };
    expect_reading_cases(read_as_compact<visit_measurement_run, write_measurement_run>, runs);

    // form_max may be left out in both forms, so an array of three values is complete. Without
    // upper, an array reports its length and an object names the missing key.
    const ReadingCase tolerances[] = {
        {R"({"key":"Delik çapı|D","lower":-0.01,"upper":0.02})", R"({"key":"Delik çapı|D","lower":-0.01,"upper":0.02,"form_max":null})"},
        {R"(["k",-1,1])", R"({"key":"k","lower":-1.0,"upper":1.0,"form_max":null})"},
        {R"(["k",-1,1,0.5])", R"({"key":"k","lower":-1.0,"upper":1.0,"form_max":0.5})"},
        {R"(["k",-1])", "invalid length 2, expected struct FeatureTol with 4 elements"},
        {R"({"key":"k","lower":-0.01})", "missing field `upper`"},
    };
    expect_reading_cases(read_as_compact<visit_feature_tol, write_feature_tol>, tolerances);
}

TEST(RingContactAngles, FollowCustomAnglesOrCountStartAndStep) {
    // With no step given, the full circle is shared out evenly: 360 / 4 = 90, so the angles run
    // 30, 120, 210, 300. A step of 60 replaces that 90 and need not close the circle: 30, 90, 150,
    // 210.
    CircleFeature ring;
    ring.point_count = 4;
    ring.start_angle = 30.0f;
    EXPECT_EQ(ring_contact_angles(ring), (std::vector<float>{30.0f, 120.0f, 210.0f, 300.0f}));
    ring.angle_step = 60.0f;
    EXPECT_EQ(ring_contact_angles(ring), (std::vector<float>{30.0f, 90.0f, 150.0f, 210.0f}));
    // An empty custom list counts as no list, so the ring falls back to its point count and still
    // has four contacts instead of none.
    ring.custom_angles = std::vector<float>{};
    EXPECT_EQ(ring_contact_angles(ring).size(), 4u);
    // A filled list wins over count, start and step: two angles give two contacts although
    // point_count is 4. The angles come back exactly as entered, without being wrapped into one
    // turn.
    ring.custom_angles = std::vector<float>{450.0f, -90.0f};
    EXPECT_EQ(ring_contact_angles(ring), (std::vector<float>{450.0f, -90.0f}));
    ring.custom_angles.reset();
    // A count of zero still gives one contact, at the start angle. Callers therefore get at least
    // one angle, and a division of the circle by zero does not arise.
    ring.point_count = 0;
    EXPECT_EQ(ring_contact_angles(ring), (std::vector<float>{30.0f}));
    // The reader already refuses such a count in a file, but the field can also be set in code.
    // The cap keeps the list at kMaxRingPointCount entries instead of a million.
    ring.point_count = 1000000;
    EXPECT_EQ(ring_contact_angles(ring).size(), kMaxRingPointCount);

    // Display angles lie from 0 up to but not including 360: -90 + 360 = 270, 450 - 360 = 90, and
    // 360 itself becomes 0. This wrapping is for showing only; ring_contact_angles above leaves
    // 450 and -90 alone.
    EXPECT_EQ(display_angle_deg(-90.0f), 270.0f);
    EXPECT_EQ(display_angle_deg(450.0f), 90.0f);
    EXPECT_EQ(display_angle_deg(360.0f), 0.0f);
}
