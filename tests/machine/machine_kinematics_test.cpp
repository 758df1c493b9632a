/*
 * Pins the default rotary axes, the template builder, the sample machines and the ids given to
 * copies. The tests build on each other: default_rotary_axes is held to literal tables first and
 * then supplies the expected axes for machine_from_template, and sample_machine is checked alone
 * before it builds the expected value for each entry of sample_machines. Whole Machine values are
 * compared, so a change to a field outside a test's focus also shows up. Other tests pick samples
 * by position, which makes the order of the list part of what is pinned.
 */
#include "machine/control_conversion.h"
#include "machine/machine_kinematics.h"
#include "machine/sample_machines.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Axes = std::vector<RotaryAxis>;

// Builds an axis whose range is symmetric about zero: a limit of 110 gives -110 to 110. The sign
// is fixed to "positive" and the last vector to zero, so a default that differs in either fails
// the comparison.
RotaryAxis axis(const char* name, Vec3 direction, const char* attach, float limit) {
    return RotaryAxis{name, direction, "positive", -limit, limit, attach, {0, 0, 0}};
}

// In the tables below axis A always turns about x, B about y and C about z.
const Vec3 x{1, 0, 0};
const Vec3 y{0, 1, 0};
const Vec3 z{0, 0, 1};

} // namespace

TEST(DefaultRotaryAxes, FollowKinematicsAndTiltingVariant) {
    struct Case { const char* kinematics; const char* variant; Axes axes; };
    // Kinematics must match exactly, so "5AXIS_HH" gets no axes. The variant ignores case but must
    // match as a whole: "bc" and "bC" select B, while "B", "B+C" and "BC " with its trailing blank
    // fall back to A. The order inside each list counts, because vectors compare element by
    // element: head-head puts C before the tilting axis, the other two put it after.
    const Case cases[] = {
        {"3axis", "AC", {}},
        {"", "BC", {}},
        {"5AXIS_HH", "AC", {}},
        {"4axis_a", "AC", {axis("A", x, "table", 360)}},
        {"4axis_a", "BC", {axis("A", x, "table", 360)}},
        {"5axis_hh", "AC", {axis("C", z, "head", 360), axis("A", x, "head", 110)}},
        {"5axis_hh", "BC", {axis("C", z, "head", 360), axis("B", y, "head", 110)}},
        {"5axis_ht", "BC", {axis("B", y, "head", 105), axis("C", z, "table", 360)}},
        {"5axis_ht", "AC", {axis("A", x, "head", 105), axis("C", z, "table", 360)}},
        {"5axis_tt", "bc", {axis("B", y, "table", 120), axis("C", z, "table", 360)}},
        {"5axis_tt", "bC", {axis("B", y, "table", 120), axis("C", z, "table", 360)}},
        {"5axis_tt", "B+C", {axis("A", x, "table", 120), axis("C", z, "table", 360)}},
        {"5axis_tt", "B", {axis("A", x, "table", 120), axis("C", z, "table", 360)}},
        {"5axis_tt", "", {axis("A", x, "table", 120), axis("C", z, "table", 360)}},
        {"5axis_tt", "BC ", {axis("A", x, "table", 120), axis("C", z, "table", 360)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kinematics) + " " + c.variant);
        EXPECT_EQ(default_rotary_axes(c.kinematics, c.variant), c.axes);
    }
}

TEST(MachineFromTemplate, ControlDefaultsWithKinematicsAxesAndType) {
    struct Case { const char* control; const char* kinematics; const char* variant; const char* type; };
    // Unknown kinematics are not refused: the third row still yields a machine, with no axes and
    // the type text for undefined. An empty control name is accepted as well.
    const Case cases[] = {
        {"fanuc", "4axis_a", "AC", "4 eksen (A tabla)"},
        {"heidenhain", "5axis_tt", "BC", "5 eksen tabla-tabla"},
        {"siemens", "5AXIS_HH", "AC", "tanımsız"},
        {"", "3axis", "AC", "3 eksen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.kinematics);
        // Starting from the control's defaults and replacing just these three fields shows that
        // the template leaves the rest of the machine as the control set it.
        Machine expected = machine_for_control(c.control);
        expected.kinematics = c.kinematics;
        expected.axes = default_rotary_axes(c.kinematics, c.variant);
        expected.machine_type = c.type;
        EXPECT_EQ(machine_from_template(c.control, c.kinematics, c.variant), expected);
    }
}

TEST(SampleMachine, NamedAsSampleAndMarked) {
    const Machine m = sample_machine("Fanuc 4 eksen (A tabla)", "Genel", "Fanuc 0i-MF", "fanuc", "4axis_a", "AC");
    // The suffix is added by sample_machine, so callers pass the bare name. The id stays 0 here; a
    // real one is given when a copy joins a list.
    EXPECT_EQ(m.name, "Fanuc 4 eksen (A tabla) (örnek)");
    EXPECT_TRUE(m.example);
    EXPECT_EQ(m.id, 0u);
    EXPECT_EQ(m.manufacturer, "Genel");
    EXPECT_EQ(m.control_model, "Fanuc 0i-MF");
}

TEST(SampleMachines, EightSamplesWithTheirValues) {
    // The members with default values let a row stop early: a row ending in "57" sets the cycle
    // mode and leaves travel unset and the tool change values at 0. Rows are filled by position,
    // so reordering members would shift values between fields of the same type.
    struct Expected {
        const char* name;
        const char* manufacturer;
        const char* control_model;
        const char* control;
        const char* kinematics;
        const char* variant;
        float rapid;
        std::uint32_t tools;
        const char* cycle800_mode = "";
        std::optional<Vec3> travel_min = std::nullopt;
        std::optional<Vec3> travel_max = std::nullopt;
        float tool_change_s = 0;
        float max_tool_len = 0;
        float max_tool_dia = 0;
    };
    // Rows stand in the order sample_machines returns, since the loop pairs them by index.
    const Expected rows[] = {
        {"Fanuc 3 eksen dik işleme", "Genel", "Fanuc 0i-MF", "fanuc", "3axis", "AC", 36000, 24, "",
         Vec3{-400, -250, -450}, Vec3{400, 250, 0}, 2.5f, 300, 80},
        {"Fanuc Robodrill alpha-D21MiB5", "Fanuc", "Fanuc 31i-B5", "fanuc", "3axis", "AC", 54000, 21, "",
         Vec3{-250, -200, -330}, Vec3{250, 200, 0}, 1.6f, 250, 80},
        {"Fanuc 4 eksen (A tabla)", "Genel", "Fanuc 0i-MF", "fanuc", "4axis_a", "AC", 36000, 24},
        {"Siemens 840D 3 eksen", "Genel", "Sinumerik 840D sl", "siemens", "3axis", "AC", 40000, 30},
        {"Siemens 840D 5 eksen kafa-tabla (BC)", "Genel", "Sinumerik 840D sl", "siemens", "5axis_ht", "BC", 40000, 0,
         "57"},
        {"Siemens 840D 5 eksen tabla-tabla (AC)", "Genel", "Sinumerik 840D sl", "siemens", "5axis_tt", "AC", 40000, 0,
         "57"},
        {"Heidenhain TNC 640 tabla-tabla (BC)", "Genel", "TNC 640", "heidenhain", "5axis_tt", "BC", 40000, 0},
        {"Heidenhain iTNC 530 kafa-kafa (AC)", "Genel", "iTNC 530", "heidenhain", "5axis_hh", "AC", 30000, 0},
    };
    const std::vector<Machine> samples = sample_machines();
    // This has to stop the test on a mismatch, because the loop runs over samples and would read
    // past the end of rows if there were more of them.
    ASSERT_EQ(samples.size(), std::size(rows));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Expected& r = rows[i];
        SCOPED_TRACE(r.name);
        Machine expected = sample_machine(r.name, r.manufacturer, r.control_model, r.control, r.kinematics, r.variant);
        expected.rapid_mm_min = r.rapid;
        expected.max_tools = r.tools;
        expected.cycle800_mode = r.cycle800_mode;
        expected.travel_min = r.travel_min;
        expected.travel_max = r.travel_max;
        expected.tool_change_s = r.tool_change_s;
        expected.max_tool_len = r.max_tool_len;
        expected.max_tool_dia = r.max_tool_dia;
        // Fanuc calls tools by number only: its samples carry a probe place within their magazines.
        // The others call the probe by name, and define the name they call.
        expected.probe_tool = expected.control_unit == "fanuc" ? "20" : "Probe";
        EXPECT_EQ(samples[i], expected);
        // A tool count of 0 gives no magazine size to compare with, so it is skipped. The control
        // check also keeps "Probe" away from std::stoul, which throws on text without digits. The
        // tightest case is the row with 21 tools, where place 20 still fits.
        if (samples[i].max_tools != 0 && expected.control_unit == "fanuc") {
            EXPECT_LE(std::stoul(samples[i].probe_tool), samples[i].max_tools);
        }
    }
    // The loop takes its expected axes from sample_machine, so these literal lists tie three of
    // the five-axis samples to fixed values.
    EXPECT_EQ(samples[4].axes, (Axes{axis("B", y, "head", 105), axis("C", z, "table", 360)}));
    EXPECT_EQ(samples[5].axes, (Axes{axis("A", x, "table", 120), axis("C", z, "table", 360)}));
    EXPECT_EQ(samples[7].axes, (Axes{axis("C", z, "head", 360), axis("A", x, "head", 110)}));
}

TEST(SampleMachines, CopiesGetTheNextIdAndASuccessText) {
    std::vector<Machine> machines;
    const Machine sample = sample_machines()[3];
    EXPECT_EQ(add_sample_copy(machines, sample),
              "Örnek makine eklendi: Siemens 840D 3 eksen (örnek) — değerleri kendi makinenizle doğrulayın.");
    ASSERT_EQ(machines.size(), 1u);
    // The first copy in an empty list gets id 0, so 0 is a usable id and not a mark for "no id".
    EXPECT_EQ(machines[0].id, 0u);

    // The ids become 7 and then 3, so the highest is not the last. The next copies must get 8 and
    // 9: counting entries would give 2, and going on from the last entry would give 4.
    machines[0].id = 7;
    Machine other;
    other.id = 3;
    machines.push_back(other);
    static_cast<void>(add_sample_copy(machines, sample));
    static_cast<void>(add_sample_copy(machines, sample));
    ASSERT_EQ(machines.size(), 4u);
    EXPECT_EQ(machines[2].id, 8u);
    EXPECT_EQ(machines[3].id, 9u);
    // Repeated copies keep the same name; the id is what tells them apart.
    EXPECT_EQ(machines[3].name, machines[2].name);
}

TEST(SampleMachines, IdAtTheTopOfTheRangeNeverRepeatsAnId) {
    std::vector<Machine> machines(3);
    // One more than the highest id would wrap round to 0, which is taken here, as is 1. The lowest
    // free id, 2, is expected instead.
    machines[0].id = std::numeric_limits<std::uint64_t>::max();
    machines[1].id = 0;
    machines[2].id = 1;
    EXPECT_EQ(next_machine_id(machines), 2u);
    EXPECT_EQ(next_machine_id({}), 0u);
}
