// The machine definition with its rotary axes and work-offset registers, and the defaults every new
// machine starts from. `Machine{}` is the default machine: a Siemens machine with the Siemens probe,
// tilt, TCP and report texts, empty program templates and no registers.
#pragma once
#include "basics/vec3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// --- Control keys
// `control_unit` holds "fanuc", "heidenhain" or "siemens". Every per-control decision compares the
// key exactly and whole; any other text (the empty one, "Fanuc") behaves as Siemens and stays stored
// as it is.
enum class ControlKind { Fanuc, Heidenhain, Siemens };

[[nodiscard]] ControlKind control_kind(std::string_view control_key);

// --- The Siemens texts of a default machine
// Single lines each; the per-control tables hand out the same texts for Siemens.
namespace siemens_text {
inline constexpr std::string_view probe_on_cmd = "M43";
inline constexpr std::string_view probe_off_cmd = "M44";
inline constexpr std::string_view cycle800_enter = R"(CYCLE800(1,"{TC}",0,57,{X},{Y},{Z},{A},{B},{C},0,0,0,-1))";
inline constexpr std::string_view cycle800_exit = R"(CYCLE800(1,"{TC}",0,57,0,0,0,0,0,0,0,0,0,-1))";
inline constexpr std::string_view tcp_enter = "TRAORI";
inline constexpr std::string_view tcp_exit = "TRAFOOF";
// The report lines append to the file {PATH} with WRITE; the program declares the error variable
// _RHATA at its start.
inline constexpr std::string_view report_header = "; --- RAPOR: WRITE satirlari {PATH} dosyasina eklenir ---";
inline constexpr std::string_view report_line =
    R"(WRITE(_RHATA,"{PATH}","NOKTA {N}: X="<<{X}<<" Y="<<{Y}<<" Z="<<{Z}<<" {AXIS} NOM={NOM} FARK="<<{DIFF}))";
inline constexpr std::string_view report_footer = "; --- RAPOR SONU ---";
inline constexpr std::string_view distance_report_line = R"(WRITE(_RHATA,"{PATH}","MESAFE {NO}: "<<{REG}<<" MM {A}-{B}"))";
inline constexpr std::string_view diameter_report_line =
    R"(WRITE(_RHATA,"{PATH}","CAP {NO}: NOM={NOM} OLC="<<{REG}<<" FARK="<<{DIFF}))";
} // namespace siemens_text

// --- Records
// One rotary axis. `sign` is "positive" or "negative" (the empty text of a row not yet chosen counts
// as positive); `attach` is "head", "table" or any text an importer found; `min` = `max` = 0 means
// the travel is unknown.
struct RotaryAxis {
    std::string name;
    Vec3 axis;
    std::string sign;
    float min = 0.0f;
    float max = 0.0f;
    std::string attach;
    Vec3 pivot;
    bool operator==(const RotaryAxis&) const = default;
};

// One work-offset register. `write_method` "assign" writes `x_addr`/`y_addr`/`z_addr`, "function"
// calls `write_fn` per axis; `write_mode` "set" writes the measured value as the new zero, anything
// else ("update", "") adds the measured deviation.
struct WcsRegisterConfig {
    std::string label;
    std::string write_method;
    std::string write_mode;
    std::string x_addr;
    std::string y_addr;
    std::string z_addr;
    std::string preset_number;
    std::string write_fn;
    std::string activate_cmd;
    std::string read_fn;
    bool operator==(const WcsRegisterConfig&) const = default;
};

// The 57 fields in the key order of the machine file. Lengths in mm, angles in degrees, feeds in
// mm/min; 0 or absent limits are unknown.
struct Machine {
    std::uint64_t id = 0;
    std::string name;
    std::string manufacturer;
    std::string machine_type;
    std::string control_model;
    std::string kinematics;
    std::optional<Vec3> travel_min;
    std::optional<Vec3> travel_max;
    float rapid_mm_min = 0.0f;
    float tool_change_s = 0.0f;
    std::uint32_t max_tools = 0;
    float max_tool_len = 0.0f;
    float max_tool_dia = 0.0f;
    bool example = false;
    std::string control_unit = "siemens";
    std::string sensor_name;
    std::string stylus_name;
    std::string probe_tool;
    std::string probe_radius_src = "auto";
    std::string fanuc_offset_type = "C";
    std::uint32_t fanuc_offset_range = 999;
    std::string cycle800_mode;
    std::vector<RotaryAxis> axes;
    Vec3 sensor_dir{0.0f, 0.0f, -1.0f};
    std::optional<Vec3> safe_pos;
    std::optional<Vec3> measure_start_pos;
    std::optional<Vec3> measure_end_pos;
    std::string probe_on_cmd{siemens_text::probe_on_cmd};
    std::string probe_off_cmd{siemens_text::probe_off_cmd};
    std::string axis_lock_cmd;
    std::string axis_unlock_cmd;
    std::string cycle800_tc;
    std::string cycle800_enter{siemens_text::cycle800_enter};
    std::string cycle800_exit{siemens_text::cycle800_exit};
    std::string tcp_enter{siemens_text::tcp_enter};
    std::string tcp_exit{siemens_text::tcp_exit};
    std::uint64_t var_base = 100;
    std::uint64_t temp_var_start = 100;
    std::uint64_t temp_var_end = 149;
    std::uint64_t seq_start = 0;
    bool hh_block_numbers = false;
    bool hh_park_m140 = false;
    std::string z_ref_cmd;
    std::uint64_t seq_step = 5;
    bool reports_enabled = true;
    std::string report_header{siemens_text::report_header};
    std::string report_line{siemens_text::report_line};
    std::string report_footer{siemens_text::report_footer};
    std::string report_path;
    std::string distance_report_line{siemens_text::distance_report_line};
    std::string diameter_report_line;
    std::string program_header;
    std::string program_footer;
    std::string tool_call_line;
    std::string rapid_line;
    std::string touch_block;
    std::vector<WcsRegisterConfig> wcs_registers;
    bool operator==(const Machine&) const = default;
};

// --- Defaults
[[nodiscard]] Machine machine_defaults();
// The tilted-plane reset a machine file gets when it lacks `cycle800_exit`.
[[nodiscard]] std::string default_cycle800_exit();

// --- Kinematics keys
// "3axis" "3 eksen", "4axis_a" "4 eksen (A tabla)", "5axis_hh" "5 eksen kafa-kafa", "5axis_ht"
// "5 eksen kafa-tabla", "5axis_tt" "5 eksen tabla-tabla" (exact comparison); "tanımsız" otherwise.
[[nodiscard]] std::string_view kinematics_display_name(std::string_view kinematics_key);
