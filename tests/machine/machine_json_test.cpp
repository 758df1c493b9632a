/*
 * Fixes the JSON form of a machine: its exact text when written, the forms accepted when read, and
 * the wording and position of each tested error. A hand-written machine and its text are checked
 * in both directions, then lists are round-tripped and a second JSON library reads the output
 * independently. Reading accepts an object with named keys or an array of values in key order, and
 * the error cases are built by editing one minimal valid text. Columns in the expected messages
 * are computed from that text, so the fragments can change without recounting.
 */
#include "machine/control_conversion.h"
#include "machine/machine_json.h"
#include "machine/sample_machines.h"
#include "project/json_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <string>

namespace {

// A small machine whose every field differs from its default, with texts that need escaping.
Machine golden_machine() {
    // The values are picked for the way they print or escape, so changing one means changing
    // golden_text too.
    Machine m;
    m.id = 7;
    m.name = "Tezgâh \"A\" \\ 1";
    m.manufacturer = "Atölye";
    m.machine_type = "3 eksen";
    m.control_model = "0i-MF";
    m.kinematics = "3axis";
    // Only the lower limit is set; travel_max stays absent, so one text shows both an array and
    // null.
    m.travel_min = Vec3{-400.0f, -250.5f, -450.0f};
    m.rapid_mm_min = 12000.0f;
    m.tool_change_s = 2.5f;
    m.max_tools = 24;
    // Has to print as 0.1, the shortest text that reads back to the same float. Widening it to
    // double first would print 0.10000000149011612.
    m.max_tool_len = 0.1f;
    // Large enough to be written with an exponent, as 1e13, while 12000 above is written as
    // 12000.0.
    m.max_tool_dia = 1e13f;
    m.example = true;
    m.control_unit = "fanuc";
    m.sensor_name = "S";
    m.stylus_name = "St";
    m.probe_tool = "12";
    m.probe_radius_src = "auto";
    m.fanuc_offset_type = "B";
    m.fanuc_offset_range = 200;
    m.cycle800_mode = "57";
    // The maximum of 1e-7 is printed with an exponent; 0.000001 in safe_pos is still printed in
    // plain decimals. Together they mark the lower switch between the two forms.
    m.axes = {RotaryAxis{"A", {1, 0, 0}, "negative", -110, 1e-7f, "table", {0, 0, 0}}};
    m.sensor_dir = {0, 0, -1};
    // The sign of -0.0 has to survive in the text. Only the text comparison can show it, since
    // -0.0 and 0.0 compare equal in the machine read back.
    m.safe_pos = Vec3{0.000001f, -0.0f, 250};
    m.probe_on_cmd = "M43\tX";
    m.probe_off_cmd = "";
    m.axis_lock_cmd = "M10";
    m.axis_unlock_cmd = "M11";
    m.cycle800_tc = "";
    m.cycle800_enter = "G68.2\nG53.1";
    m.cycle800_exit = "G69";
    m.tcp_enter = "G43.4 H{TOOL}";
    m.tcp_exit = "G49.4";
    // The largest 64-bit value. It must stay an integer all the way, because a double would round
    // it to 18446744073709551616.
    m.var_base = 18446744073709551615u;
    m.temp_var_start = 600;
    m.temp_var_end = 699;
    m.seq_start = 10;
    m.hh_block_numbers = true;
    m.hh_park_m140 = true;
    // This field may hold several lines, so its CR and LF are escaped and kept, unlike a line
    // break in probe_tool or a register label, which is refused.
    m.z_ref_cmd = "G91 G28 Z0.\r\nG90";
    m.seq_step = 10;
    m.reports_enabled = false;
    m.report_header = "POPEN";
    m.report_line = "DPRNT[X]";
    m.report_footer = "PCLOS";
    m.report_path = "C:/R.TXT";
    m.distance_report_line = "(MESAFE)\u0001";
    m.diameter_report_line = "";
    m.program_header = "%";
    m.program_footer = "M30";
    m.tool_call_line = "T{TOOL} M6";
    m.rapid_line = "G01 X{X}";
    m.touch_block = "G31";
    m.wcs_registers = {WcsRegisterConfig{"G54", "assign", "set", "#5221", "#5222", "#5223", "", "", "", "oku"}};
    return m;
}

// In a raw string the backslashes belong to the JSON itself. Key order, two-blank indent and the
// lack of a final line break are all part of the comparison.
constexpr const char* golden_text = R"({
  "id": 7,
  "name": "Tezgâh \"A\" \\ 1",
  "manufacturer": "Atölye",
  "machine_type": "3 eksen",
  "control_model": "0i-MF",
  "kinematics": "3axis",
  "travel_min": [
    -400.0,
    -250.5,
    -450.0
  ],
  "travel_max": null,
  "rapid_mm_min": 12000.0,
  "tool_change_s": 2.5,
  "max_tools": 24,
  "max_tool_len": 0.1,
  "max_tool_dia": 1e13,
  "example": true,
  "control_unit": "fanuc",
  "sensor_name": "S",
  "stylus_name": "St",
  "probe_tool": "12",
  "probe_radius_src": "auto",
  "fanuc_offset_type": "B",
  "fanuc_offset_range": 200,
  "cycle800_mode": "57",
  "axes": [
    {
      "name": "A",
      "axis": [
        1.0,
        0.0,
        0.0
      ],
      "sign": "negative",
      "min": -110.0,
      "max": 1e-7,
      "attach": "table",
      "pivot": [
        0.0,
        0.0,
        0.0
      ]
    }
  ],
  "sensor_dir": [
    0.0,
    0.0,
    -1.0
  ],
  "safe_pos": [
    0.000001,
    -0.0,
    250.0
  ],
  "measure_start_pos": null,
  "measure_end_pos": null,
  "probe_on_cmd": "M43\tX",
  "probe_off_cmd": "",
  "axis_lock_cmd": "M10",
  "axis_unlock_cmd": "M11",
  "cycle800_tc": "",
  "cycle800_enter": "G68.2\nG53.1",
  "cycle800_exit": "G69",
  "tcp_enter": "G43.4 H{TOOL}",
  "tcp_exit": "G49.4",
  "var_base": 18446744073709551615,
  "temp_var_start": 600,
  "temp_var_end": 699,
  "seq_start": 10,
  "hh_block_numbers": true,
  "hh_park_m140": true,
  "z_ref_cmd": "G91 G28 Z0.\r\nG90",
  "seq_step": 10,
  "reports_enabled": false,
  "report_header": "POPEN",
  "report_line": "DPRNT[X]",
  "report_footer": "PCLOS",
  "report_path": "C:/R.TXT",
  "distance_report_line": "(MESAFE)\u0001",
  "diameter_report_line": "",
  "program_header": "%",
  "program_footer": "M30",
  "tool_call_line": "T{TOOL} M6",
  "rapid_line": "G01 X{X}",
  "touch_block": "G31",
  "wcs_registers": [
    {
      "label": "G54",
      "write_method": "assign",
      "write_mode": "set",
      "x_addr": "#5221",
      "y_addr": "#5222",
      "z_addr": "#5223",
      "preset_number": "",
      "write_fn": "",
      "activate_cmd": "",
      "read_fn": "oku"
    }
  ]
})";

// The 57 keys in writing order. The array form of a machine relies on the same order and count, so
// inserting a key in the middle shifts the values after it.
const char* const machine_keys[] = {
    "id", "name", "manufacturer", "machine_type", "control_model", "kinematics", "travel_min", "travel_max",
    "rapid_mm_min", "tool_change_s", "max_tools", "max_tool_len", "max_tool_dia", "example", "control_unit",
    "sensor_name", "stylus_name", "probe_tool", "probe_radius_src", "fanuc_offset_type", "fanuc_offset_range",
    "cycle800_mode", "axes", "sensor_dir", "safe_pos", "measure_start_pos", "measure_end_pos", "probe_on_cmd",
    "probe_off_cmd", "axis_lock_cmd", "axis_unlock_cmd", "cycle800_tc", "cycle800_enter", "cycle800_exit",
    "tcp_enter", "tcp_exit", "var_base", "temp_var_start", "temp_var_end", "seq_start", "hh_block_numbers",
    "hh_park_m140", "z_ref_cmd", "seq_step", "reports_enabled", "report_header", "report_line", "report_footer",
    "report_path", "distance_report_line", "diameter_report_line", "program_header", "program_footer",
    "tool_call_line", "rapid_line", "touch_block", "wcs_registers"};

// The twelve keys a machine object must hold, on one line.
const std::string required_keys =
    R"("id":1,"name":"M","manufacturer":"","machine_type":"","control_unit":"siemens","cycle800_mode":"",)"
    R"("axes":[],"sensor_dir":[0,0,-1],"probe_on_cmd":"M43","probe_off_cmd":"M44","axis_lock_cmd":"",)"
    R"("axis_unlock_cmd":"")";

// The first 31 values of the positional form, through `axis_unlock_cmd`.
const std::string positional_31 =
    R"(1,"M","","","","",null,null,0,0,0,0,0,false,"siemens","","","","auto","C",999,"",[],[0,0,-1],null,null,)"
    R"(null,"M43","M44","","")";

// Only id and name need setting, because the other required keys in the texts above carry the
// default values. That lets one expected machine serve several ways of leaving things out.
Machine required_only_machine() {
    Machine m;
    m.id = 1;
    m.name = "M";
    return m;
}

// Line 1 column just past the first occurrence of `marker` in a one-line text.
std::string after(const std::string& text, const std::string& marker) {
    // The zero-based position plus the marker's length is the one-based column of the marker's
    // last character: in {"id":7.0} the marker 7.0 starts at 6, which gives column 9. The first
    // match counts, so a marker must be long enough not to occur earlier in the text.
    const std::size_t at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return " at line 1 column " + std::to_string(at + marker.size());
}

// A text that is read although it should fail gives "(read)", which shows up as an ordinary
// mismatch and avoids asking a successful result for its error.
std::string error_of(const Result<Machine>& r) { return r ? std::string("(read)") : r.error(); }

} // namespace

TEST(MachineJson, WritesTheGoldenFileText) {
    const Result<std::string> text = machine_file_text(golden_machine());
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text, golden_text);
    // Reads the fixed text and not the one just written, so the reader is checked even if the
    // writer has changed.
    const Result<Machine> back = deserialize_machine(golden_text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, golden_machine());
}

// Compares whole machines, so a field that is written but not read, or the reverse, is noticed
// wherever its value differs from the default.
TEST(MachineJson, ListRoundTripKeepsEveryMachineWhole) {
    std::vector<Machine> machines = sample_machines();
    // The unknown key "okuma" is included to show that a machine built through the fallback
    // survives the round trip as well.
    for (const char* control : {"fanuc", "heidenhain", "siemens", "okuma"}) machines.push_back(machine_for_control(control));
    machines.push_back(golden_machine());
    const Result<std::string> text = machine_list_text(machines);
    ASSERT_TRUE(text) << text.error();
    // Machines in a list are indented one level deeper than a machine in its own file.
    EXPECT_EQ(text->substr(0, 6), "[\n  {\n");
    EXPECT_EQ(text->substr(text->size() - 6), "\n  }\n]");
    const Result<std::vector<Machine>> back = deserialize_machine_list(*text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, machines);
    // An empty list is written without a line break between the brackets; reading also takes
    // blanks inside and around them.
    EXPECT_EQ(*machine_list_text({}), "[]");
    EXPECT_TRUE(deserialize_machine_list(" [ ] \r\n\t")->empty());
}

// nlohmann, an independent reader, sees the keys in order and the same values.
TEST(MachineJson, AnotherReaderSeesKeysInOrderAndTheSameValues) {
    const Machine sample = sample_machines()[4];
    // ordered_json keeps the keys as they stand in the text; the plain json type would sort them
    // and make the order check below meaningless.
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(*machine_file_text(sample));
    std::vector<std::string> keys;
    for (const auto& item : parsed.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, std::vector<std::string>(std::begin(machine_keys), std::end(machine_keys)));
    EXPECT_EQ(parsed["name"], sample.name);
    EXPECT_EQ(parsed["program_header"], sample.program_header);
    EXPECT_EQ(parsed["rapid_mm_min"].get<double>(), 40000.0);
    // Whole numbers in a vector must carry a fraction, so the expected value is parsed from text
    // that has one.
    EXPECT_EQ(parsed["axes"][0]["axis"], nlohmann::ordered_json::parse("[0.0, 1.0, 0.0]"));
    EXPECT_EQ(parsed["axes"][0]["min"].get<double>(), -105.0);
    EXPECT_EQ(parsed["wcs_registers"].size(), 6u);
    EXPECT_EQ(parsed["wcs_registers"][2]["x_addr"], "$P_UIFR[3,X,TR]");
    EXPECT_TRUE(parsed["travel_min"].is_null());
}

// JSON has no infinity or NaN, so a file with such a number could not be read back. The file
// writers return an error instead of text.
TEST(MachineJson, WriterRefusesNonFiniteNumbersAndLineBreaks) {
    Machine m = golden_machine();
    // The fault sits deep inside the first axis, and the message has to lead there: it names the
    // machine, the axis counted from 1 and the field.
    m.axes[0].pivot.y = std::numeric_limits<float>::infinity();
    const Result<std::string> text = machine_file_text(m);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), "Makine 'Tezgâh \"A\" \\ 1': 1. döner eksenin 'pivot' alanı sonlu bir sayı değil.");
    m = golden_machine();
    // A label is limited to one line, and the list writer applies the same checks as the writer
    // for a single machine.
    m.wcs_registers[0].label = "G54\nM30";
    EXPECT_FALSE(machine_list_text({m}));
    // The compact writer for digests writes what it is given and keeps the fault.
    m = golden_machine();
    m.rapid_mm_min = std::numeric_limits<float>::quiet_NaN();
    // Here the caller owns the writer, so serialize_machine does not stop at the bad number: it
    // puts null in its place and the writer remembers the fault. A caller has to ask fault()
    // before relying on the text.
    JsonWriter compact(JsonLayout::Compact);
    serialize_machine(m, compact);
    EXPECT_NE(compact.text().find("\"rapid_mm_min\":null,"), std::string::npos);
    ASSERT_TRUE(compact.fault());
    EXPECT_NE(compact.fault()->find("rapid_mm_min"), std::string::npos);
}

// Three ways of saying less must give the same machine: an object with just the required keys, an
// array that ends after its 31st value, and an object with a null point and unknown keys.
TEST(MachineJson, MissingKeysTakeTheDefaults) {
    const Result<Machine> object = deserialize_machine("{" + required_keys + "}");
    ASSERT_TRUE(object) << object.error();
    EXPECT_EQ(*object, required_only_machine());
    EXPECT_EQ(object->cycle800_exit, "CYCLE800(1,\"{TC}\",0,57,0,0,0,0,0,0,0,0,0,-1)");
    EXPECT_TRUE(object->reports_enabled);
    EXPECT_EQ(object->temp_var_end, 149u);
    EXPECT_EQ(object->fanuc_offset_range, 999u);

    const Result<Machine> positional = deserialize_machine("[" + positional_31 + "]");
    ASSERT_TRUE(positional) << positional.error();
    EXPECT_EQ(*positional, required_only_machine());

    const Result<Machine> with_nulls =
        deserialize_machine("{" + required_keys + R"(,"travel_min":null,"note":{"a":[1,{"b":null}]},"x":[]})");
    ASSERT_TRUE(with_nulls) << with_nulls.error();
    EXPECT_EQ(*with_nulls, required_only_machine());
}

// An integer is accepted for a float field and written back as 12000.0. The value 4294967295 is
// the largest that fits 32 bits; the error test takes the next one.
TEST(MachineJson, NumbersReadInTheirForms) {
    const Result<Machine> m = deserialize_machine(
        "{" + required_keys + R"(,"rapid_mm_min":12000,"max_tool_len":-2.5e1,"fanuc_offset_range":4294967295})");
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->rapid_mm_min, 12000.0f);
    EXPECT_EQ(m->max_tool_len, -25.0f);
    EXPECT_EQ(m->fanuc_offset_range, 4294967295u);
    EXPECT_NE(machine_file_text(*m)->find("\n  \"rapid_mm_min\": 12000.0,\n"), std::string::npos);
}

TEST(MachineJson, ReadErrorsNameTheFaultAndItsPlace) {
    struct Case { std::string text; std::string message; };
    // Left without its closing brace so that a case can append a key. Appended keys are read last,
    // when the required ones are already in place, so the error comes from the addition.
    const std::string base = "{" + required_keys;
    const auto object = [&](const std::string& extra) { return base + extra + "}"; };
    const std::string axis_ok = R"({"name":"A","axis":[1,0,0],"sign":"positive","min":-110,"max":110})";
    // Leaves out write_mode, which is optional, so that this entry passes and the one after it
    // causes the error.
    const std::string register_ok =
        R"({"label":"G54","write_method":"assign","x_addr":"#1","y_addr":"#2","z_addr":"#3","preset_number":"","write_fn":"","activate_cmd":"","read_fn":""})";
    // These positions are written by hand. A scalar is reported at its last character, a missing
    // field at the closing brace, here character 26, and the column starts again after a line
    // break.
    std::vector<Case> cases = {
        {"5", "invalid type: integer `5`, expected struct Machine at line 1 column 1"},
        {"\"m\"", "invalid type: string \"m\", expected struct Machine at line 1 column 3"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"{\"id\":1,\"manufacturer\":\"\"}", "missing field `name` at line 1 column 26"},
        {"{\"id\":1,\"name\":\"M\",\n\"name\":\"M\"}", "duplicate field `name` at line 2 column 6"},
    };
    const auto add = [&](const std::string& text, const std::string& message, const std::string& marker) {
        cases.push_back({text, message + after(text, marker)});
    };
    // For faults that show only at the closing bracket, which is the last character of the text.
    const auto at_end = [&](const std::string& text, const std::string& message) {
        cases.push_back({text, message + " at line 1 column " + std::to_string(text.size())});
    };
    // The repeated key is refused before its value is read; otherwise 7.0 would be reported as a
    // wrong type. The comma in the marker skips the first "id", which follows a brace.
    add(object(R"(,"id":7.0)"), "duplicate field `id`", R"(,"id")");
    add(R"({"id":7.0})", "invalid type: floating point `7.0`, expected u64", "7.0");
    // A negative integer has the right type but lies outside the range, so the message says
    // invalid value and not invalid type.
    add(R"({"id":-1})", "invalid value: integer `-1`, expected u64", "-1");
    std::string t = base;
    // The trailing comma is removed along with the key; without that the text would fail as bad
    // JSON before the missing field is noticed.
    const std::string sensor_dir = R"("sensor_dir":[0,0,-1],)";
    t.replace(t.find(sensor_dir), sensor_dir.size(), "");
    at_end(t + "}", "missing field `sensor_dir`");
    // One more than the largest 32-bit value.
    add(object(R"(,"max_tools":4294967296)"), "invalid value: integer `4294967296`, expected u32", "4294967296");
    add(object(R"(,"example":1)"), "invalid type: integer `1`, expected a boolean", R"("example":1)");
    // Null is accepted only where a value may be absent. A number that can be left out still
    // refuses it.
    add(object(R"(,"rapid_mm_min":null)"), "invalid type: null, expected f32", R"("rapid_mm_min":null)");
    // A valid JSON number, but beyond the float range of about 3.4e38; it is refused and not
    // turned into infinity.
    add(object(R"(,"rapid_mm_min":1e39)"),
        "invalid value: floating point `1e39` for field `rapid_mm_min`, expected a finite f32", "1e39");
    add(object(R"(,"kinematics":null)"), "invalid type: null, expected a string", R"("kinematics":null)");
    // Too few values are noticed at the closing bracket and give a length. Too many are noticed at
    // the first extra value and give "trailing characters", as the next case shows.
    add(object(R"(,"travel_max":[1,2])"), "invalid length 2, expected an array of length 3", "[1,2]");
    add(object(R"(,"travel_max":[1,2,3,4])"), "trailing characters", "[1,2,3,4");
    add(object(R"(,"safe_pos":[1,"2",3])"), "invalid type: string \"2\", expected f32", R"([1,"2")");
    // A wrong container is refused before its brace is consumed, so the position is that of the
    // colon. Wrong scalars are reported after they have been read.
    add(object(R"(,"safe_pos":{})"), "invalid type: map, expected an array of length 3", R"("safe_pos":)");
    // The check applies to the decoded string, so an escaped line break is found; the message
    // quotes it in escaped form again.
    add(object(R"(,"probe_tool":"7\nM30")"),
        R"(invalid value: string "7\nM30" for field `probe_tool`, expected one line without line breaks or control characters)",
        R"("7\nM30")");
    t = base;
    // The 9 characters replaced are the key "axes", its colon and the empty list. Appending a
    // second "axes" would give a duplicate key error instead.
    t.replace(t.find(R"("axes":[])"), 9, R"("axes":null)");
    add(t + "}", "invalid type: null, expected a sequence", R"("axes":null)");
    t = base;
    t.replace(t.find(R"("axes":[])"), 9, R"("axes":{})");
    add(t + "}", "invalid type: map, expected a sequence", R"("axes":)");
    add(object(R"(,"wcs_registers":[5])"), "invalid type: integer `5`, expected struct WcsRegisterConfig", "[5");
    // Two values are given but the length reported is 3: write_mode, the third, can fall back to
    // its default, and x_addr, the fourth, is the first one that cannot.
    add(object(R"(,"wcs_registers":[)" + register_ok + R"(,["G55","assign"]])"),
        "invalid length 3, expected struct WcsRegisterConfig with 10 elements", R"(["G55","assign"])");
    // Two values plus nine empty strings make 11, one more than a register has.
    std::string eleven = R"(["G","assign")";
    for (int i = 0; i < 9; ++i) eleven += R"(,"")";
    // Cutting the last quote ends the marker at the opening quote of the eleventh value, where the
    // extra value is noticed.
    add(object(R"(,"wcs_registers":[)" + eleven + "]]"), "trailing characters", eleven.substr(0, eleven.size() - 1));
    // Several required keys are absent here; the first in field order is the one named.
    add(object(R"(,"wcs_registers":[{"label":"G54","write_method":"assign","y_addr":""}])"),
        "missing field `x_addr`", R"("y_addr":""})");
    // A wrong type is reported while the value is read, before missing keys are looked for,
    // although this object lacks x_addr too.
    add(object(R"(,"wcs_registers":[{"label":"G54","write_method":"assign","preset_number":1}])"),
        "invalid type: integer `1`, expected a string", R"("preset_number":1)");
    add(object(R"(,"wcs_registers":[{"label":"G54","write_method":"call"}])"),
        R"(invalid value: string "call" for field `write_method`, expected "assign", "function" or "")", R"("call")");
    // Puts the given entries inside the existing axis list, so the rest of the machine stays
    // valid. The keys after the list do not matter, as reading stops at the fault.
    const auto with_axes = [&](const std::string& axes) {
        std::string text = base;
        text.replace(text.find(R"("axes":[])"), 9, "\"axes\":[" + axes + "]");
        return text + "}";
    };
    add(with_axes("5"), "invalid type: integer `5`, expected struct RotaryAxis", "[5");
    add(with_axes(R"({"name":"A","axis":[1,0,0],"max":1})"), "missing field `sign`", R"("max":1})");
    add(with_axes(R"({"name":"A","name":"A"})"), "duplicate field `name`", R"("name":"A","name")");
    add(with_axes(R"(["A",[1,0,0],"positive",0])"), "invalid length 4, expected struct RotaryAxis with 7 elements",
        R"("positive",0])");
    add(with_axes(R"(["A",[1,0,0],"positive",0,0,"",[0,0,0],1])"), "trailing characters", "[0,0,0],1");
    add(with_axes(R"({"name":"A","axis":[1,0],"sign":"positive","min":0,"max":0})"),
        "invalid length 2, expected an array of length 3", "[1,0]");
    // The pivot may be left out and is then zero, but writing null for it is an error. The closing
    // brace is cut off to make room for the key.
    add(with_axes(axis_ok.substr(0, axis_ok.size() - 1) + R"(,"pivot":null})"),
        "invalid type: null, expected an array of length 3", R"("pivot":null)");
    add(with_axes(R"({"name":"A","axis":[1,0,0],"sign":"up","min":0,"max":0})"),
        R"(invalid value: string "up" for field `sign`, expected "positive", "negative" or "")", R"("up")");
    const std::string positional = "[" + positional_31;
    // Dropping the value after the last comma leaves 30, and axis_unlock_cmd, the 31st, has no
    // default.
    at_end(positional.substr(0, positional.rfind(",")) + "]", "invalid length 30, expected struct Machine with 57 elements");
    // Ends right after sensor_dir. In an object the three points that follow may be left out, but
    // in an array their places must be filled, so the count stops at 24 and not at 27.
    const std::string first_24 = "[1,\"M\",\"\",\"\",\"\",\"\",null,null,0,0,0,0,0,false,\"siemens\",\"\",\"\",\"\",\"auto\","
                                 "\"C\",999,\"\",[],[0,0,-1]]";
    at_end(first_24, "invalid length 24, expected struct Machine with 57 elements");
    const std::string all_57 = "[" + positional_31 +
                               R"(,"","","","","",1,1,1,0,false,false,"",5,true,"","","","","","","","","","","",[])";
    // Shows that 57 values are accepted, so the next two cases fail because of what is added and
    // nothing else. The check is fatal, since they would mean little otherwise.
    ASSERT_TRUE(deserialize_machine(all_57 + "]")) << deserialize_machine(all_57 + "]").error();
    add(all_57 + ",0]", "trailing characters", all_57 + ",0");
    // A comma with nothing after it has its own message, placed at the bracket; a 58th value
    // counts as trailing characters.
    add(all_57 + ",]", "trailing comma", all_57 + ",]");
    add(object("") + " x", "trailing characters", "} x");
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Compares the full message with its position, so a change of wording counts as a failure.
        EXPECT_EQ(error_of(deserialize_machine(c.text)), c.message);
    }
}

// One bad machine fails the whole list; the result holds an error and no partial list.
TEST(MachineJson, ListErrorsStopAtTheFirstBadMachine) {
    const std::string good = "{" + required_keys + "}";
    // The position is column 0 because the opening brace is refused before anything has been
    // consumed.
    EXPECT_EQ(deserialize_machine_list(good).error(), "invalid type: map, expected a sequence at line 1 column 0");
    const std::string two = "[" + good + ",{\"id\":2}]";
    const Result<std::vector<Machine>> list = deserialize_machine_list(two);
    ASSERT_FALSE(list);
    // The text ends in }], so one less than its size is the column of the second machine's closing
    // brace.
    EXPECT_EQ(list.error(), "missing field `name` at line 1 column " + std::to_string(two.size() - 1));
    const std::string deep = "[{\"note\":" + std::string(200, '[') + std::string(200, ']') + "}]";
    // Nesting is limited even under an unknown key that is only skipped. The text before the
    // brackets has 9 characters, so column 136 is the 127th of the 200 opening brackets.
    EXPECT_EQ(deserialize_machine_list(deep).error(), "recursion limit exceeded at line 1 column 136");
}

// The lists inside a machine can also be read on their own, by the same rules: array and object
// entries may be mixed, keys come in any order, and unknown ones are skipped.
TEST(MachineJson, NestedListReadersReadTheirValuesAlone) {
    const Result<std::vector<RotaryAxis>> axes =
        read_rotary_axes(R"([["A",[1,0,0],"positive",-110,110],{"sign":"negative","max":5,"min":-5,"axis":[0,0,1],"name":"C","attach":"head","extra":[1]}])");
    ASSERT_TRUE(axes) << axes.error();
    // Both entries leave out the pivot and the first also leaves out attach, so zeros and an empty
    // string are expected there.
    EXPECT_EQ(*axes, (std::vector<RotaryAxis>{{"A", {1, 0, 0}, "positive", -110, 110, "", {0, 0, 0}},
                                              {"C", {0, 0, 1}, "negative", -5, 5, "head", {0, 0, 0}}}));
    const Result<std::vector<WcsRegisterConfig>> regs =
        read_wcs_registers(R"([{"label":"G54","write_method":"function","x_addr":"","y_addr":"","z_addr":"",)"
                           R"("preset_number":"1","write_fn":"FN 25: PRESET = {AXIS}/{VALUE}/+0","activate_cmd":"",)"
                           R"("read_fn":""}])");
    ASSERT_TRUE(regs) << regs.error();
    EXPECT_EQ((*regs)[0].write_mode, "");
    EXPECT_EQ((*regs)[0].preset_number, "1");
}

// The report path goes into the NC program and names a file on the control: a NUL or any other
// control character in it, wherever it stands, refuses the machine file.
TEST(MachineJson, AReportPathWithAControlCharacterIsRefused) {
    const std::string base = "{" + required_keys;
    for (const char* hostile : {R"(TNC:\\VELMORANDIX\\r.txt\u0000..\\..\\x)", R"(\u0000)", R"(r\u0001.txt)",
                                R"(r\u001b[2J.txt)", R"(r\u007f.txt)", R"(r\u0085.txt)", R"(r\n.txt)"}) {
        SCOPED_TRACE(hostile);
        const Result<Machine> m = deserialize_machine(base + R"(,"report_path":")" + hostile + "\"}");
        ASSERT_FALSE(m);
        // Only the field name is looked for, so the wording may change as long as the message
        // leads to the right key.
        EXPECT_NE(m.error().find("`report_path`"), std::string::npos) << m.error();
    }
    // The counterpart to the refusals: letters outside ASCII, blanks and backslashes are allowed,
    // so the check must not treat bytes above 0x7F as control characters.
    EXPECT_TRUE(deserialize_machine(base + R"(,"report_path":"TNC:\\VELMORANDIX\\ölçüm raporu.txt"})"));
}
