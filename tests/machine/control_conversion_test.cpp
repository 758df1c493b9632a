/*
 * Checks how a machine's control-dependent texts and settings follow when its control changes
 * between Fanuc, Heidenhain and Siemens. Expected machines are put together from the default
 * template functions and compared whole, so a field changed by mistake shows up. A move first
 * swaps what still counts as default, then replaces groups that hold code foreign to the new
 * control and returns their labels. The later tests take that second step and its word and syntax
 * detection on their own.
 */
#include "machine/control_conversion.h"
#include "machine/control_templates.h"
#include "machine/wcs_registers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The default machine carrying the complete default set of `texts_of` and the given control fields.
Machine complete_set(const std::string& texts_of, const std::string& control_unit, std::uint64_t var_base,
                     bool hh_block_numbers) {
    // Only the control-dependent fields are overwritten; the rest keep the defaults of Machine.
    // Because the results are compared whole, a new field that follows the control has to be set
    // here as well. Texts and control key are separate arguments since an unknown key keeps its
    // own spelling but gets the Siemens texts.
    Machine m;
    m.control_unit = control_unit;
    const ProgramTemplates p = control_templates(texts_of);
    m.program_header = p.program_header;
    m.tool_call_line = p.tool_call_line;
    m.rapid_line = p.rapid_line;
    m.touch_block = p.touch_block;
    m.program_footer = p.program_footer;
    const ProbeCommands probe = default_probe_commands(texts_of);
    m.probe_on_cmd = probe.probe_on_cmd;
    m.probe_off_cmd = probe.probe_off_cmd;
    const ReportTemplates r = default_report_templates(texts_of);
    m.report_header = r.report_header;
    m.report_line = r.report_line;
    m.report_footer = r.report_footer;
    m.distance_report_line = r.distance_report_line;
    m.diameter_report_line = default_diameter_report_line(texts_of);
    const TiltTemplates tilt = default_tilt_templates(texts_of);
    m.cycle800_tc = tilt.cycle800_tc;
    m.cycle800_enter = tilt.cycle800_enter;
    m.cycle800_exit = tilt.cycle800_exit;
    const TcpTemplates tcp = default_tcp_templates(texts_of);
    m.tcp_enter = tcp.tcp_enter;
    m.tcp_exit = tcp.tcp_exit;
    m.wcs_registers = default_wcs_registers(texts_of);
    m.var_base = var_base;
    m.hh_block_numbers = hh_block_numbers;
    return m;
}

// Fields no control move may touch, set to values no default has.
void set_own_fields(Machine& m) {
    // None of these fields is set by complete_set, so this can be applied to the converted and to
    // the expected machine alike. If a conversion resets one of them, the two differ.
    m.id = 42;
    m.name = "DMU 50";
    m.manufacturer = "Atölye";
    m.machine_type = "5 eksen tabla-tabla";
    m.control_model = "model";
    m.kinematics = "5axis_tt";
    m.travel_min = Vec3{-500.0f, -450.0f, -400.0f};
    m.travel_max = Vec3{500.0f, 450.0f, 0.0f};
    m.rapid_mm_min = 30000.0f;
    m.max_tools = 30;
    m.example = true;
    m.sensor_name = "OMP40";
    m.stylus_name = "A-5000";
    m.probe_tool = "99";
    m.probe_radius_src = "off";
    // The Fanuc offset settings stay as well, even on a move to Siemens or Heidenhain, so nothing
    // is lost if the machine is moved back.
    m.fanuc_offset_type = "A";
    m.fanuc_offset_range = 200;
    m.cycle800_mode = "27";
    m.axes = {RotaryAxis{"B", {0, 1, 0}, "negative", -120, 120, "table", {1, 2, 3}}};
    m.sensor_dir = {0, 0, 1};
    m.safe_pos = Vec3{0, 0, 100};
    m.measure_start_pos = Vec3{1, 1, 1};
    m.measure_end_pos = Vec3{2, 2, 2};
    m.axis_lock_cmd = "M10";
    m.axis_unlock_cmd = "M11";
    m.z_ref_cmd = "G53 Z0";
    m.temp_var_start = 600;
    m.temp_var_end = 650;
    m.seq_start = 10;
    m.seq_step = 10;
    m.hh_park_m140 = true;
    m.reports_enabled = false;
    m.report_path = "OLCUM.TXT";
}

const char* const controls[] = {"fanuc", "heidenhain", "siemens"};

// The default variable base of each control; Siemens takes the last return.
std::uint64_t var_base_of(const std::string& control) {
    if (control == "fanuc") return 500;
    if (control == "heidenhain") return 1610;
    return 100;
}

} // namespace

TEST(MachineForControl, BuildsTheCompleteSetOfEachControl) {
    struct Case { const char* key; Machine expected; };
    // The keys are matched exactly: "Fanuc" with a capital is unknown and gets the Siemens texts
    // and base 100, while control_unit keeps the spelling given.
    const Case cases[] = {
        {"fanuc", complete_set("fanuc", "fanuc", 500, false)},
        {"heidenhain", complete_set("heidenhain", "heidenhain", 1610, true)},
        {"siemens", complete_set("siemens", "siemens", 100, false)},
        {"", complete_set("siemens", "", 100, false)},
        {"Fanuc", complete_set("siemens", "Fanuc", 100, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(machine_for_control(c.key), c.expected);
    }
    const Machine heidenhain = machine_for_control("heidenhain");
    // Both sides above take their registers from the same function, so a list that came out empty
    // would still match. The fixed counts rule that out.
    EXPECT_EQ(heidenhain.wcs_registers.size(), 6u);
    // Heidenhain has no command for switching the probe off, so an empty text is its real default.
    EXPECT_EQ(heidenhain.probe_off_cmd, "");
    EXPECT_EQ(machine_for_control("fanuc").wcs_registers.size(), 54u);
}

TEST(ConvertMachineToControl, DefaultMachineMovesCompletelyAndKeepsItsOwnFields) {
    // Goes through all nine pairs, including each control to itself, where nothing may change.
    for (const std::string from : controls) {
        for (const std::string to : controls) {
            SCOPED_TRACE(from + " -> " + to);
            Machine m = machine_for_control(from);
            set_own_fields(m);
            // The new key is written to the machine first, and the old one is passed beside it so
            // that the old defaults can be recognised.
            m.control_unit = to;
            const Names replaced = convert_machine_to_control(m, from);

            // Block numbers are switched on by arriving at Heidenhain and are not switched off by
            // leaving it, so either end of the move is enough.
            Machine expected = complete_set(to, to, var_base_of(to), from == "heidenhain" || to == "heidenhain");
            set_own_fields(expected);
            EXPECT_EQ(m, expected);
            // Defaults that give way to other defaults are not reported. The list names only the
            // groups replaced for holding foreign code.
            EXPECT_EQ(replaced, Names{});
        }
    }
}

TEST(ConvertMachineToControl, WhatChangesAndWhatStays) {
    // edit changes a fresh machine of the old control, check looks at it after the move, and
    // replaced holds the expected group labels in order. An empty list means that the user is told
    // of no replacement.
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        std::function<void(Machine&)> edit;
        std::function<void(const Machine&)> check;
        Names replaced;
    };
    // Declared outside the table because a check captures it by reference and runs later, in the
    // loop.
    const std::string siemens_rapid = control_templates("siemens").rapid_line;
    const Case cases[] = {
        {"an edited header keeps the five; foreign defaults among them go afterwards", "siemens", "fanuc",
         [](Machine& m) { m.program_header = "; kendi basligim\nG17 G90"; },
         [&](const Machine& m) {
             EXPECT_EQ(m.program_header, "; kendi basligim\nG17 G90");
             EXPECT_EQ(m.tool_call_line, "");
             // The edited header keeps all five Siemens program texts at first. The rapid line has
             // no word foreign to Fanuc and stays, whereas the touch block and the footer are
             // found foreign, take the Fanuc defaults and are reported.
             EXPECT_EQ(m.rapid_line, siemens_rapid);
             EXPECT_EQ(m.touch_block, control_templates("fanuc").touch_block);
             EXPECT_EQ(m.program_footer, control_templates("fanuc").program_footer);
         },
         {"Dokunma bloğu", "Program sonu"}},
        {"blank program templates take the new defaults", "fanuc", "heidenhain",
         [](Machine& m) { m.program_header = m.tool_call_line = m.rapid_line = m.touch_block = m.program_footer = " \n"; },
         [](const Machine& m) { EXPECT_EQ(m.touch_block, control_templates("heidenhain").touch_block); }, {}},
        {"an own variable base stays", "fanuc", "siemens", [](Machine& m) { m.var_base = 750; },
         [](const Machine& m) { EXPECT_EQ(m.var_base, 750u); }, {}},
        {"base 100 follows the control", "fanuc", "heidenhain", [](Machine& m) { m.var_base = 100; },
         [](const Machine& m) { EXPECT_EQ(m.var_base, 1610u); }, {}},
        {"leaving Heidenhain keeps block numbers", "heidenhain", "fanuc", [](Machine&) {},
         [](const Machine& m) { EXPECT_TRUE(m.hh_block_numbers); }, {}},
        {"own probe commands stay", "siemens", "fanuc",
         [](Machine& m) { m.probe_on_cmd = "M27"; },
         [](const Machine& m) {
             EXPECT_EQ(m.probe_on_cmd, "M27");
             // M44 is the Siemens command. Editing one of the two probe commands keeps the other
             // from following, even though it is still a default.
             EXPECT_EQ(m.probe_off_cmd, "M44");
         },
         {}},
        {"blank probe commands follow", "fanuc", "heidenhain", [](Machine&) {},
         [](const Machine& m) { EXPECT_EQ(m.probe_on_cmd, "CYCL DEF 13.0 ORIENTATION\nCYCL DEF 13.1 ANGLE 0\nM19"); }, {}},
        {"an edited report header keeps the report group; foreign lines go afterwards", "fanuc", "siemens",
         [](Machine& m) { m.report_header = "(kendi raporum)"; },
         [](const Machine& m) {
             const ReportTemplates s = default_report_templates("siemens");
             // The user's own header goes too: header, line and footer form one group, replaced as
             // a whole and reported once. The distance line is judged separately and has its own
             // label.
             EXPECT_EQ(m.report_header, s.report_header);
             EXPECT_EQ(m.report_line, s.report_line);
             EXPECT_EQ(m.distance_report_line, s.distance_report_line);
         },
         {"Rapor", "Mesafe raporu"}},
        {"Siemens report comments are no foreign code on Fanuc", "siemens", "fanuc",
         [](Machine& m) { m.report_footer = "; kapat"; },
         [](const Machine& m) {
             EXPECT_EQ(m.report_footer, "; kapat");
             // This line is still a Siemens default, but the edited footer keeps its group
             // together and nothing in it counts as foreign on Fanuc, so it is not replaced in the
             // second step either.
             EXPECT_EQ(m.report_line, default_report_templates("siemens").report_line);
         },
         {}},
        {"blank report texts replace the distance line whatever it holds", "siemens", "fanuc",
         [](Machine& m) {
             // Whether the distance line follows depends on these three texts being blank and not
             // on its own content, so even the user's own wording is overwritten, without a
             // report.
             m.report_header = m.report_line = m.report_footer = "";
             m.distance_report_line = "; kendi mesafe satirim";
         },
         [](const Machine& m) { EXPECT_EQ(m.distance_report_line, default_report_templates("fanuc").distance_report_line); },
         {}},
        {"an own diameter line stays", "siemens", "heidenhain", [](Machine& m) { m.diameter_report_line = "; cap"; },
         [](const Machine& m) { EXPECT_EQ(m.diameter_report_line, "; cap"); }, {}},
        {"a tool carrier keeps the tilt group until its CYCLE800 is found foreign", "siemens", "fanuc",
         [](Machine& m) { m.cycle800_tc = "TC1"; },
         [](const Machine& m) {
             // "TC1" is no foreign word itself. It is lost because the tilt texts are replaced
             // together once one of them is found foreign.
             EXPECT_EQ(m.cycle800_tc, "");
             EXPECT_EQ(m.cycle800_enter, default_tilt_templates("fanuc").cycle800_enter);
         },
         {"Düzlem çevirme"}},
        {"own TCP texts without foreign words stay", "siemens", "heidenhain",
         [](Machine& m) { m.tcp_enter = "M128"; m.tcp_exit = "M129"; },
         [](const Machine& m) { EXPECT_EQ(m.tcp_enter, "M128"); }, {}},
        {"registers rewritten in Fanuc syntax stay on Fanuc", "siemens", "fanuc",
         [](Machine& m) { m.wcs_registers = {fanuc_wcs_register("G54", 5221)}; },
         [](const Machine& m) { EXPECT_EQ(m.wcs_registers, std::vector{fanuc_wcs_register("G54", 5221)}); }, {}},
        {"frames edited on Siemens are replaced on Heidenhain", "siemens", "heidenhain",
         [](Machine& m) { m.wcs_registers.resize(2); },
         [](const Machine& m) { EXPECT_EQ(m.wcs_registers, default_wcs_registers("heidenhain")); },
         {"WCS adresleme"}},
        {"registers of no known syntax stay", "siemens", "fanuc",
         [](Machine& m) { m.wcs_registers = {{"G54", "assign", "set", "R100", "R101", "R102", "", "", "", ""}}; },
         [](const Machine& m) { EXPECT_EQ(m.wcs_registers[0].x_addr, "R100"); }, {}},
        {"an empty register list always gets the defaults", "fanuc", "siemens",
         [](Machine& m) { m.wcs_registers.clear(); },
         [](const Machine& m) { EXPECT_EQ(m.wcs_registers, default_wcs_registers("siemens")); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The edit comes before the new key is set, so it acts on a complete machine of the old
        // control, as a user's change would.
        Machine m = machine_for_control(c.from);
        c.edit(m);
        m.control_unit = c.to;
        const Names replaced = convert_machine_to_control(m, c.from);
        c.check(m);
        EXPECT_EQ(replaced, c.replaced);
    }
}

TEST(ConvertMachineToControl, RoundTripBetweenHeidenhainAndFanuc) {
    Machine m = machine_for_control("heidenhain");
    m.control_unit = "fanuc";
    EXPECT_EQ(convert_machine_to_control(m, "heidenhain"), Names{});
    // The block numbers that stay on are the only difference from a fresh Fanuc machine.
    EXPECT_EQ(m, complete_set("fanuc", "fanuc", 500, true));
    m.control_unit = "heidenhain";
    EXPECT_EQ(convert_machine_to_control(m, "fanuc"), Names{});
    // The way back restores everything: the base goes 1610, 500, 1610, and the texts are
    // recognised as Fanuc defaults and swapped again.
    EXPECT_EQ(m, machine_for_control("heidenhain"));
}

TEST(ConvertForeignTemplates, FreshMachinesHoldNothingForeign) {
    for (const char* control : controls) {
        SCOPED_TRACE(control);
        Machine m = machine_for_control(control);
        const Machine before = m;
        // Guards the keyword lists: if one held a word that a control uses in its own defaults,
        // fresh machines would be rewritten and reported.
        EXPECT_EQ(convert_foreign_templates(m), Names{});
        EXPECT_EQ(m, before);
    }
}

TEST(ConvertForeignTemplates, UnknownKeyReportsEverySiemensGroupAndWritesTheSameTexts) {
    Machine m = machine_for_control("");
    const Machine before = m;
    // An unknown key has no language of its own, so Siemens words count as foreign to it as well.
    // Its defaults are the Siemens texts again, so the groups are reported while the machine stays
    // equal to the copy.
    EXPECT_EQ(convert_foreign_templates(m),
              (Names{"Program başı", "Dokunma bloğu", "Program sonu", "Düzlem çevirme", "TCP"}));
    EXPECT_EQ(m, before);
}

TEST(ConvertForeignTemplates, ReplacesForeignGroupsWithOwnDefaultsInGroupOrder) {
    Machine m = machine_for_control("fanuc");
    m.report_header = default_report_templates("heidenhain").report_header;  // "FN 16" is code on Fanuc
    // A semicolon starts no comment on Fanuc, so STOPRE counts as code here.
    m.probe_off_cmd = "M44 ; STOPRE";
    m.tcp_exit = "TRAFOOF";
    m.tool_call_line = "(TOOL CALL 5)\nT5 M6";  // a comment on Fanuc
    const Names replaced = convert_foreign_templates(m);
    // The labels follow the fixed order of the groups, probe, TCP, report, although the report was
    // edited first. The tool call is absent because its foreign words stand inside parentheses.
    EXPECT_EQ(replaced, (Names{"Prob kapat", "TCP", "Rapor"}));
    EXPECT_EQ(m.report_header, default_report_templates("fanuc").report_header);
    EXPECT_EQ(m.probe_off_cmd, "");
    EXPECT_EQ(m.tcp_exit, "G49");
    EXPECT_EQ(m.tool_call_line, "(TOOL CALL 5)\nT5 M6");
}

TEST(ForeignControlWords, FindsKeywordsOutsideEachControlsComments) {
    struct Case { const char* key; const char* text; Names words; };
    // Words come back in the order of the keyword list and not of the text, so "POPEN G28" gives
    // G28 first, and a repeated word is given once. On Fanuc, parentheses nest and an unclosed one
    // hides the rest, while a stray closing one hides nothing. Letter case is ignored. The blank
    // in "FN " belongs to the keyword: "FN25" does not match, "fn 25" does. "#50" matches inside
    // "#5061".
    const Case cases[] = {
        {"siemens", "; G28 Z0", {}},
        {"siemens", "(G28) X1 ; ok", {"G28"}},
        {"fanuc", "(TCH PROBE 4.0)", {}},
        {"fanuc", "TCH PROBE 4.0 ; not a comment here", {"TCH PROBE"}},
        {"fanuc", "((nested) TOOL CALL) G1", {}},
        {"fanuc", ") TOOL CALL", {"TOOL CALL"}},
        {"fanuc", "(open TOOL CALL", {}},
        {"fanuc", "stopre\nSTOPRE\nStopRe", {"STOPRE"}},
        {"heidenhain", "POPEN G28", {"G28", "POPEN"}},
        {"heidenhain", "G31 X1\nDPRNT[A]\nPOPEN", {"G31", "DPRNT", "POPEN"}},
        {"", "STOPRE\nTOOL CALL 1\nG28", {"STOPRE", "TOOL CALL", "G28"}},
        {"Fanuc", "G28 STOPRE FMAX", {"G28", "STOPRE", "FMAX"}},
        {"siemens", "FN25: X", {}},
        {"siemens", "fn 25: x", {"FN "}},
        {"siemens", "LBL\t1", {}},
        {"siemens", "plane spatial", {"PLANE "}},
        {"siemens", "G28\r\nX1", {"G28"}},
        {"siemens", "#5061", {"#50"}},
        {"heidenhain", "R1=$AA_MW[X] MEAS=1", {"MEAS=", "$AA_"}},
        {"fanuc", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " | " + c.text);
        EXPECT_EQ(foreign_control_words(c.key, c.text), c.words);
    }
}

TEST(ControlOfSyntax, TellsTheControlByTheTextsStart) {
    struct Case { const char* text; std::optional<std::string_view> control; };
    // Leading blanks are skipped, including the no-break space written here as C2 A0. A Q needs a
    // digit right after it and must be a capital, so "Q", "QS1601" and "q1600" tell nothing,
    // whereas FN is found in either case and also later in the text. No answer means that the
    // syntax is unknown, not that it is foreign; this is why registers using R100 survive a move.
    const Case cases[] = {
        {"  #5221", "fanuc"},
        {"\xC2\xA0#5221", "fanuc"},
        {"$P_UIFR[1,X,TR]", "siemens"},
        {"Q1600", "heidenhain"},
        {"fn 25: preset", "heidenhain"},
        {"X FN25", "heidenhain"},
        {"QS1601", std::nullopt},
        {"q1600", std::nullopt},
        {"Q", std::nullopt},
        {"R100", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(control_of_syntax(c.text), c.control);
    }
}

TEST(ForeignSyntaxInRegister, ReturnsTheFirstLineInAnotherControlsSyntax) {
    const WcsRegisterConfig preset = default_wcs_registers("heidenhain")[0];
    const WcsRegisterConfig frame = default_wcs_registers("siemens")[0];
    WcsRegisterConfig two_lines = preset;
    // Both lines are foreign to Fanuc, but only the first is returned, without its leading blanks
    // and the carriage return.
    two_lines.write_fn = "  FN 25: PRESET = X/1/+0\r\nFN 25: PRESET = Y/1/+0";
    WcsRegisterConfig blank = frame;
    blank.x_addr = blank.y_addr = blank.z_addr = " ";
    WcsRegisterConfig y_only = frame;
    // With X empty the search has to go on to Y, where a Fanuc address awaits it.
    y_only.x_addr = "";
    y_only.y_addr = "#5222";
    WcsRegisterConfig function_without_template = frame;
    // With this method only the write template is examined. The addresses still hold Siemens
    // frames, which on Fanuc would be reported under the frame's own method, as the row "frame on
    // Fanuc" shows.
    function_without_template.write_method = "function";

    struct Case { const char* what; const char* key; WcsRegisterConfig reg; std::optional<std::string> line; };
    const Case cases[] = {
        {"preset on Fanuc", "fanuc", preset, "FN 25: PRESET = {AXIS}/{VALUE}/+0"},
        {"preset on Heidenhain", "heidenhain", preset, std::nullopt},
        {"first line only", "fanuc", two_lines, "FN 25: PRESET = X/1/+0"},
        {"blank addresses", "fanuc", blank, std::nullopt},
        {"frame on Fanuc", "fanuc", frame, "$P_UIFR[1,X,TR]"},
        {"frame on Siemens", "siemens", frame, std::nullopt},
        {"blank X, Fanuc Y", "siemens", y_only, "#5222"},
        {"function tests only its template", "fanuc", function_without_template, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The offending line itself is returned, not just a yes or no, so a message can quote it.
        EXPECT_EQ(foreign_syntax_in_register(c.key, c.reg), c.line);
    }
}
