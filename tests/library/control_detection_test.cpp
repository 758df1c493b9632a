/*
 * Checks how free text is turned into a control and how a machine is then built for it.
 * detect_control_key returns the control together with the keyword that decided it; a missing
 * keyword marks the Siemens fallback and sets it apart from a recognised Siemens. detect_control
 * starts from the found control's own machine, lays the fields read from the file over it and
 * appends its warnings to those of the draft.
 */
#include "library/control_detection.h"

#include "library_test_support.h"
#include "machine/control_conversion.h"

#include <gtest/gtest.h>

using namespace library_test;

namespace {

// A range of 0..0 stands for a travel the file did not give, and it is what brings up the rotary
// travel warning.
RotaryAxis axis_with(float min, float max) {
    RotaryAxis axis;
    axis.name = "C";
    axis.min = min;
    axis.max = max;
    return axis;
}

} // namespace

TEST(ControlDetection, RecognisesKeywordsAsWords) {
    struct Case {
        const char* text;
        const char* control;
        std::optional<std::string> keyword;
    };
    // A change between letters and digits ends a word, and so does an underscore: tnc is found in
    // TNC640 and 840 in 840D, but not 840 in 1840 or haas in Chaas. The search order decides, not
    // the place in the text: Haas stands first in the first case, yet fanuc is reported. iTNC
    // gives the longer itnc, not the tnc inside it.
    const Case cases[] = {
        {"Haas VF2 C:\\posts\\fanuc.cps", "fanuc", "fanuc"},
        {"Acme Mill /posts/heidenhain.cps", "heidenhain", "heidenhain"},
        {"Mazak 840D", "siemens", "840"},          // the Siemens group is searched before Fanuc
        {"TNC640", "heidenhain", "tnc"},
        {"tnc640", "heidenhain", "tnc"},
        {"iTNC 530", "heidenhain", "itnc"},
        {"Acme VMC 1840", "siemens", std::nullopt},  // not a Siemens 840
        {"Chaas 5", "siemens", std::nullopt},
        {"SINUMERIK_ONE", "siemens", "sinumerik"},
        {"Robodrill α-D21", "fanuc", "robodrill"},
        {"haasé", "siemens", std::nullopt},          // a non-ASCII letter continues the word
        {"", "siemens", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(detect_control_key(c.text), (DetectedControl{c.control, c.keyword}));
    }
}

TEST(ControlDetection, BuildsTheControlsMachineCarryingTheReadFields) {
    CamMachineImport draft;
    Machine& read = draft.machine;
    read.name = "Maker M 50";
    read.manufacturer = "Maker";
    read.machine_type = "M 50";
    read.control_model = "31i";
    read.kinematics = "5axis_ht";
    read.axes = {axis_with(-120, 120), axis_with(0, 0), axis_with(0, 0)};
    read.travel_min = Vec3{-1, -2, -3};
    read.travel_max = Vec3{1, 2, 3};
    read.rapid_mm_min = 24000;
    read.tool_change_s = 2.5f;
    read.max_tools = 24;
    read.max_tool_len = 250;
    read.max_tool_dia = 80;
    read.control_unit = "heidenhain";  // never survives
    // The header and the id do not survive either; the expected machine keeps those of the
    // control.
    read.program_header = "reader's own";
    read.id = 9;
    draft.warnings = {"Doğrusal eksen kursları dosyada yok"};
    draft.corrections = {"kept"};

    const CamMachineImport result = detect_control(draft, "Haas VF2");
    Machine expected = machine_for_control("fanuc");
    // These text fields are taken from the draft through member pointers. What is copied neither
    // here nor below must equal the control's default.
    for (auto field : {&Machine::name, &Machine::manufacturer, &Machine::machine_type, &Machine::control_model,
                       &Machine::kinematics}) {
        expected.*field = read.*field;
    }
    expected.axes = read.axes;
    expected.travel_min = read.travel_min;
    expected.travel_max = read.travel_max;
    expected.rapid_mm_min = read.rapid_mm_min;
    expected.tool_change_s = read.tool_change_s;
    expected.max_tools = read.max_tools;
    expected.max_tool_len = read.max_tool_len;
    expected.max_tool_dia = read.max_tool_dia;
    EXPECT_EQ(result.machine, expected);
    // The draft's warning stays in front and is not checked again, so it remains although the
    // travel is set. Two axes have a range of 0..0, but their warning appears once.
    EXPECT_EQ(result.warnings, (std::vector<std::string>{"Doğrusal eksen kursları dosyada yok", probe_warning,
                                                         fanuc_warning, rotary_travel_warning}));
    EXPECT_EQ(result.corrections, draft.corrections);
    // The note names the word that was found, haas, and the control it leads to, Fanuc.
    EXPECT_EQ(result.control_note, "Kontrol ünitesi 'haas' sözcüğünden Fanuc olarak tanındı.");
}

TEST(ControlDetection, UnrecognisedControlIsSiemensWithItsWarning) {
    // An empty draft has no axes, so the rotary warning is absent.
    const CamMachineImport result = detect_control({}, "");
    EXPECT_EQ(result.machine.control_unit, "siemens");
    EXPECT_EQ(result.warnings, (std::vector<std::string>{unknown_control_warning, probe_warning}));
    EXPECT_EQ(result.control_note, "");

    CamMachineImport heidenhain;
    // With a range of -1..1 the axis counts as limited, and Heidenhain adds no warning of its own,
    // which leaves the probe warning alone.
    heidenhain.machine.axes = {axis_with(-1, 1)};
    const CamMachineImport recognised = detect_control(heidenhain, "x heidenhain");
    EXPECT_EQ(recognised.machine.control_unit, "heidenhain");
    EXPECT_EQ(recognised.warnings, (std::vector<std::string>{probe_warning}));
}
