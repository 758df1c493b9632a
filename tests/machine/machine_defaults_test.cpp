/*
 * Pins the state of a machine that nobody has configured, together with the key lookups that
 * depend on exact spelling. The expected record is written out by hand and compared as a whole
 * with what machine_defaults returns and with a plain Machine, so the function and the member
 * initialisers cannot drift apart. The lookup tests then show that near-miss keys are not
 * corrected but fall to a fixed answer.
 */
#include "machine/machine.h"

#include <gtest/gtest.h>

namespace {

// The default machine stated field by field, independently of the member initialisers.
Machine expected_default_machine() {
    // The record starts from the same initialisers it is meant to check, so each member has to be
    // assigned below. A member added to Machine but not here would compare equal whatever its
    // default is.
    Machine m;
    m.id = 0;
    m.name = m.manufacturer = m.machine_type = m.control_model = m.kinematics = "";
    // An absent limit is distinct from a point at zero, so the optional is cleared and not set to
    // {0, 0, 0}.
    m.travel_min.reset();
    m.travel_max.reset();
    m.rapid_mm_min = m.tool_change_s = m.max_tool_len = m.max_tool_dia = 0.0f;
    m.max_tools = 0;
    m.example = false;
    m.control_unit = "siemens";
    m.sensor_name = m.stylus_name = m.probe_tool = "";
    m.probe_radius_src = "auto";
    m.fanuc_offset_type = "C";
    m.fanuc_offset_range = 999;
    m.cycle800_mode = "";
    m.axes.clear();
    m.sensor_dir = {0.0f, 0.0f, -1.0f};
    m.safe_pos.reset();
    m.measure_start_pos.reset();
    m.measure_end_pos.reset();
    m.probe_on_cmd = "M43";
    m.probe_off_cmd = "M44";
    m.axis_lock_cmd = m.axis_unlock_cmd = m.cycle800_tc = "";
    m.cycle800_enter = "CYCLE800(1,\"{TC}\",0,57,{X},{Y},{Z},{A},{B},{C},0,0,0,-1)";
    m.cycle800_exit = "CYCLE800(1,\"{TC}\",0,57,0,0,0,0,0,0,0,0,0,-1)";
    m.tcp_enter = "TRAORI";
    m.tcp_exit = "TRAFOOF";
    m.var_base = 100;
    m.temp_var_start = 100;
    m.temp_var_end = 149;
    m.seq_start = 0;
    m.hh_block_numbers = m.hh_park_m140 = false;
    m.z_ref_cmd = "";
    m.seq_step = 5;
    m.reports_enabled = true;
    m.report_header = "; --- RAPOR: WRITE satirlari {PATH} dosyasina eklenir ---";
    m.report_line = "WRITE(_RHATA,\"{PATH}\",\"NOKTA {N}: X=\"<<{X}<<\" Y=\"<<{Y}<<\" Z=\"<<{Z}<<\" {AXIS} NOM={NOM} "
                    "FARK=\"<<{DIFF})";
    m.report_footer = "; --- RAPOR SONU ---";
    m.report_path = "";
    m.distance_report_line = "WRITE(_RHATA,\"{PATH}\",\"MESAFE {NO}: \"<<{REG}<<\" MM {A}-{B}\")";
    // These stay empty although the "siemens" key has built-in texts for most of them; a default
    // machine does not carry copies of those. The same goes for the register list below.
    m.diameter_report_line = m.program_header = m.program_footer = m.tool_call_line = m.rapid_line = m.touch_block = "";
    m.wcs_registers.clear();
    return m;
}

} // namespace

// Comparing with Machine{} as well shows that machine_defaults adds nothing to the initialisers.
// The sizes are a second guard for the long texts, in case the same slip is made in both copies.
TEST(MachineDefaults, MatchGoldenRecord) {
    const Machine m = machine_defaults();
    EXPECT_EQ(m, expected_default_machine());
    EXPECT_EQ(m, Machine{});
    EXPECT_EQ(m.cycle800_enter.size(), 56u);
    EXPECT_EQ(m.cycle800_exit.size(), 44u);
    EXPECT_EQ(m.report_header.size(), 57u);
    EXPECT_EQ(m.report_line.size(), 102u);
    EXPECT_EQ(m.report_footer.size(), 20u);
    EXPECT_EQ(m.distance_report_line.size(), 60u);
}

// Checked against both the default machine and a literal, so a change to either source of the text
// is noticed.
TEST(MachineDefaults, CycleExitDefaultIsTheDefaultMachinesText) {
    EXPECT_EQ(default_cycle800_exit(), machine_defaults().cycle800_exit);
    EXPECT_EQ(default_cycle800_exit(), "CYCLE800(1,\"{TC}\",0,57,0,0,0,0,0,0,0,0,0,-1)");
}

// No trimming or case folding takes place: a blank before or after "3axis" is enough to get the
// text for an undefined kinematics.
TEST(MachineDefaults, KinematicsDisplayNamesCompareKeysExactly) {
    struct Case { const char* key; const char* shown; };
    const Case cases[] = {
        {"3axis", "3 eksen"},
        {"4axis_a", "4 eksen (A tabla)"},
        {"5axis_hh", "5 eksen kafa-kafa"},
        {"5axis_ht", "5 eksen kafa-tabla"},
        {"5axis_tt", "5 eksen tabla-tabla"},
        {"5AXIS_TT", "tanımsız"},
        {" 3axis", "tanımsız"},
        {"3axis ", "tanımsız"},
        {"", "tanımsız"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(kinematics_display_name(c.key), c.shown);
    }
}

// There is no error value for an unknown control, so a misspelt key such as "fanuc " quietly
// selects the fallback kind.
TEST(MachineDefaults, ControlKeysCompareExactlyAndEverythingElseIsSiemens) {
    struct Case { const char* key; ControlKind kind; };
    const Case cases[] = {
        {"fanuc", ControlKind::Fanuc},       {"heidenhain", ControlKind::Heidenhain},
        {"siemens", ControlKind::Siemens},   {"", ControlKind::Siemens},
        {"Fanuc", ControlKind::Siemens},     {"fanuc ", ControlKind::Siemens},
        {"HEIDENHAIN", ControlKind::Siemens}, {"okuma", ControlKind::Siemens},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(control_kind(c.key), c.kind);
    }
}
