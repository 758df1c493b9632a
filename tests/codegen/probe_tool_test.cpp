/*
 * Checks how the probe's tool number is found and how it becomes the name of the controller
 * variable that holds the stylus radius or the tool length. The number is taken from machine
 * settings, templates or the parameter text, and the variable then depends on the control and, for
 * "fanuc", on the offset memory type and size. Each test builds its own machines and compares
 * exact text or numbers, so the tests share no state.
 */
#include "codegen/probe_tool.h"

#include <gtest/gtest.h>

namespace {

Machine template_machine(const char* probe_tool, const char* tool_call_line, const char* program_header) {
    Machine m;
    m.probe_tool = probe_tool;
    m.tool_call_line = tool_call_line;
    m.program_header = program_header;
    return m;
}

// Type and range work together: the type selects the group of variables, and a range above 200
// moves it to the high numbers.
Machine fanuc(const char* offset_type, std::uint32_t offset_range) {
    Machine m;
    m.control_unit = "fanuc";
    m.fanuc_offset_type = offset_type;
    m.fanuc_offset_range = offset_range;
    return m;
}

} // namespace

// The sources are tried in order: probe_tool, the tool call line, the program header, then the
// parameter text without its quotes. The first that yields a number wins.
TEST(ProbeTool, NumberComesFromTheMachineItsTemplatesOrTheParameters) {
    struct Case {
        const char* name;
        Machine machine;
        const char* tool_text;
        const char* expected;
    };
    // In "M6T1 5T2" both T letters follow a digit, so neither starts a word and the parameter text
    // is used. In "X1=T4" the T follows "=", which is allowed, and gives 4. Comments in
    // parentheses or after a semicolon are skipped, and the search then goes on with the next
    // line.
    const Case cases[] = {
        {"probe_tool wins, trimmed", template_machine(" 7 ", "T12 M6", ""), "Probe", "7"},
        {"T word", template_machine("", "T12 M6", ""), "Probe", "12"},
        {"TOOL CALL", template_machine("", "TOOL CALL 5 Z S2000", ""), "Probe", "5"},
        {"TOOL CALL after blanks", template_machine("", "  TOOL CALL   15 Z", ""), "Probe", "15"},
        {"TOOL CALL by name finds nothing", template_machine("", "TOOL CALL \"TS640\" Z\nT9", ""), "Probe", "9"},
        {"comment in parentheses", template_machine("", "(T99 comment)\nT12 M6", ""), "Probe", "12"},
        {"comment after semicolon", template_machine("", "M6 ; T99\nG0 T3", ""), "Probe", "3"},
        {"T after a letter or digit", template_machine("", "M6T1 5T2", ""), "Probe", "Probe"},
        {"T after another character", template_machine("", "M6 (x)\nX1=T4", ""), "Probe", "4"},
        {"tool by name", template_machine("", "T=\"PROBE\"", ""), "\"3D-Probe\"", "3D-Probe"},
        {"placeholder only", template_machine("", "T{TOOL} M6", ""), "Probe", "Probe"},
        {"tool call before header", template_machine("", "T4", "T8"), "Probe", "4"},
        {"header after tool call", template_machine("", "M6", "%\nO1000\nT8 M6"), "Probe", "8"},
        {"crlf lines", template_machine("", "G0\r\nT21\r\n", ""), "Probe", "21"},
        {"no number anywhere", template_machine("", "M6", "G90"), "12", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(probe_tool_number(c.tool_text, &c.machine), c.expected);
    }
    // A null machine is accepted and leaves just the parameter text. Quotes are removed only when
    // they are the outermost characters: with blanks around them the text comes back unchanged.
    EXPECT_EQ(probe_tool_number("\"Probe\"", nullptr), "Probe");
    EXPECT_EQ(probe_tool_number(" \"Probe\" ", nullptr), " \"Probe\" ");
    EXPECT_EQ(probe_tool_number("12", nullptr), "12");
}

TEST(ProbeTool, StylusRadiusVariableFollowsTheRadiusSource) {
    struct Case {
        const char* name;
        const char* control;
        const char* source;
        const char* tool;
        std::optional<std::string> expected;
    };
    // The switch-off words and "auto" are matched after trimming but with exact case, so "OFF" and
    // "Auto" pass through as variable text. For "auto" on "fanuc" the tool must be a number that
    // fits 32 bits: 12 gives 13000 + 12 = #13012, while 4294967296 is one too large and gives
    // nothing.
    const Case cases[] = {
        {"empty", "siemens", "", "1", std::nullopt},
        {"blank", "siemens", "  ", "1", std::nullopt},
        {"zero", "siemens", "0", "1", std::nullopt},
        {"off", "siemens", " off ", "1", std::nullopt},
        {"kapali", "siemens", "kapali", "1", std::nullopt},
        {"kapalı", "siemens", "kapalı", "1", std::nullopt},
        {"OFF is a variable text", "siemens", "OFF", "1", "OFF"},
        {"auto siemens", "siemens", "auto", "1", "$P_TOOLR"},
        {"auto heidenhain", "heidenhain", "auto", "1", "Q108"},
        {"auto fanuc C large", "fanuc", "auto", "12", "#13012"},
        {"auto fanuc with plus and blanks", "fanuc", "auto", " +12 ", "#13012"},
        {"auto fanuc by name", "fanuc", "auto", "PROBE", std::nullopt},
        {"auto fanuc negative", "fanuc", "auto", "-1", std::nullopt},
        {"auto fanuc too large", "fanuc", "auto", "4294967296", std::nullopt},
        {"auto unknown control", "okuma", "auto", "1", std::nullopt},
        {"auto empty control", "", "auto", "1", std::nullopt},
        {"Auto is a variable text", "siemens", "Auto", "1", "Auto"},
        {"custom with tool", "siemens", "R{TOOL}", " 3 ", "R3"},
        {"custom twice", "heidenhain", " Q{TOOL}{TOOL} ", "4", "Q44"},
        {"custom without tool", "fanuc", "#2601", "4", "#2601"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Type C with range 400 puts the automatic radius in the 13000 group. The control is then
        // replaced by that of the case.
        Machine m = fanuc("C", 400);
        m.control_unit = c.control;
        m.probe_radius_src = c.source;
        EXPECT_EQ(stylus_radius_variable(m, c.tool), c.expected);
    }
}

// The pair is the length variable, then the radius variable. Types A and B give the same number
// for both; type C has separate ones, and an empty or unknown type counts as C. The high group is
// used when either the range or the tool is above 200, so type C with range 100 and tool 201 gives
// 11201 and 13201.
TEST(ProbeTool, FanucOffsetVariablesPerMemoryType) {
    struct Case {
        const char* type;
        std::uint32_t range;
        std::uint32_t tool;
        FanucOffsetVariables expected;
    };
    // The last row needs sums wider than 32 bits: 4294967295 + 11000 would otherwise wrap to
    // 10999.
    const Case cases[] = {
        {"A", 200, 200, {2200, 2200}},       {"A", 201, 5, {10005, 10005}},   {"b", 99, 5, {2005, 2005}},
        {" B ", 400, 5, {11005, 11005}},     {"C", 200, 200, {2400, 2800}},   {"", 400, 5, {11005, 13005}},
        {"C", 100, 201, {11201, 13201}},     {"x", 10, 1, {2201, 2601}},      {"c", 999, 0, {11000, 13000}},
        {"C", 999, 4294967295u, {4294978295u, 4294980295u}},  // never wraps onto a small tool's variable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.range) + " " + std::to_string(c.tool));
        EXPECT_EQ(fanuc_offset_variables(c.type, c.range, c.tool), c.expected);
    }
    EXPECT_EQ(fanuc_radius_variable(fanuc("A", 100), 7), "#2007");
    EXPECT_EQ(fanuc_radius_variable(fanuc("C", 100), 7), "#2607");
}

// Surrounding blanks and a leading plus are accepted. Any other text that is not a plain 32-bit
// number falls back to #5083, which holds no tool number.
TEST(ProbeTool, ActiveToolLengthVariablePerControl) {
    const Machine small_c = fanuc("C", 100);
    EXPECT_EQ(active_tool_length_var(small_c, " 12 "), "#2212");
    EXPECT_EQ(active_tool_length_var(small_c, "+12"), "#2212");
    EXPECT_EQ(active_tool_length_var(fanuc("B", 999), "12"), "#11012");
    for (const char* no_number : {"T12", "", "-1", "+", "4294967296", "1 2"}) {
        SCOPED_TRACE(no_number);
        EXPECT_EQ(active_tool_length_var(small_c, no_number), "#5083");
    }
    Machine heidenhain;
    heidenhain.control_unit = "heidenhain";
    Machine other;
    // The control name is compared with exact case, so "Fanuc" gets the same variable as a default
    // machine.
    other.control_unit = "Fanuc";
    EXPECT_EQ(active_tool_length_var(heidenhain, "12"), "Q114");
    EXPECT_EQ(active_tool_length_var(Machine{}, "12"), "$P_TOOLL[1]");
    EXPECT_EQ(active_tool_length_var(other, "12"), "$P_TOOLL[1]");
}
