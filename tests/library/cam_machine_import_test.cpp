/*
 * Feeds JSON machine descriptions to import_cam_machine and compares the resulting machine,
 * warnings, corrections, control note or error text with exact expectations. The first test reads
 * a fixture, the others use inline JSON cut down to the keys in question. import_ok serves the
 * checks that look at the machine alone; checks of messages and refusals hold the whole Result.
 * kinematics_from_axes is also called directly, with axes that carry nothing but an attachment.
 * Corrections and errors are spelled out in full, so a changed wording fails here too.
 */
#include "library/cam_machine_import.h"

#include "library_test_support.h"
#include "machine/control_conversion.h"

#include <gtest/gtest.h>

using library_test::fixture;
using library_test::read_text;
using namespace library_test;

namespace {

// The arguments go into RotaryAxis by position. min and max are both floats, and name, sign and
// attach are all strings, so a mix-up among them would still compile.
RotaryAxis rotary(std::string name, Vec3 axis, std::string sign, float min, float max, std::string attach, Vec3 pivot) {
    return {std::move(name), axis, std::move(sign), min, max, std::move(attach), pivot};
}

// A refused text is reported with EXPECT, as ASSERT needs a function that returns void. The caller
// then gets a default Machine, so its own checks still run without reading a machine out of a
// failed Result.
Machine import_ok(const std::string& text) {
    Result<CamMachineImport> imported = import_cam_machine(text);
    EXPECT_TRUE(imported) << imported.error();
    return imported ? imported->machine : Machine{};
}

} // namespace

TEST(CamMachineImport, ReadsTheHandWrittenFiveAxisMachine) {
    Result<CamMachineImport> imported = import_cam_machine(read_text(fixture("cam/five_axis_ht.mch")));
    ASSERT_TRUE(imported) << imported.error();

    // Starting from the control's own machine means that each field not overwritten below is
    // expected to keep its Fanuc default.
    Machine expected = machine_for_control("fanuc");  // "fanuc_31i.cps" in the post path
    expected.name = "Maker M 50";
    expected.manufacturer = "Maker";
    expected.machine_type = "M 50";
    expected.kinematics = "5axis_ht";
    // C keeps its direction (0, 0, -1), turns negative by the controller and takes the controller's
    // travel (given in the wrong order) because its own is 0..0; B lies above the head.
    expected.axes = {rotary("C", {0, 0, -1}, "negative", -360, 360, "table", {0, 0, 100}),
                     rotary("b_rot", {0, 1, 0}, "positive", -110, 110, "head", {0, 0, 250.5f})};
    // The file gives Y as 300 to -300, so the -300 here is the value after the swap that the
    // corrections below report.
    expected.travel_min = Vec3{-400, -300, -500};
    expected.travel_max = Vec3{400, 300, 0};
    expected.rapid_mm_min = 24000;
    expected.tool_change_s = 2.5f;
    expected.max_tools = 24;
    expected.max_tool_len = 250;
    expected.max_tool_dia = 80;
    EXPECT_EQ(imported->machine, expected);
    // Comparing the whole list pins the order and shows that nothing else is reported: X, Y and Z
    // have their travel, and C got its range from the controller, so neither travel warning
    // appears.
    EXPECT_EQ(imported->warnings,
              (std::vector<std::string>{probe_warning, fanuc_warning}));
    // The note on the unused controller leads, followed by the swapped limits of Y and then of C.
    EXPECT_EQ(imported->corrections,
              (std::vector<std::string>{
                  "Dosyada 2 kontrol tanımı var; yalnız 'a_controller' okundu, diğerleri ('b_controller') kullanılmadı "
                  "— eksen yönlerini, sınırlarını ve hızları kontrol edin.",
                  "'Y' ekseninin sınırları ters sırada verilmiş (300 / -300) — küçük değer alt sınır olarak alındı.",
                  "'C' ekseninin sınırları ters sırada verilmiş (360 / -360) — küçük değer alt sınır olarak alındı."}));
    EXPECT_EQ(imported->control_note, "Kontrol ünitesi 'fanuc' sözcüğünden Fanuc olarak tanındı.");
}

TEST(CamMachineImport, NamesFromVendorModelAndDescription) {
    struct Case {
        const char* general;
        const char* name;
    };
    // Texts are trimmed and blank ones dropped, so an empty vendor leaves "M1" without a leading
    // space. A vendor that is the number 5 is passed over without an error. With nothing usable
    // left, the name is a fixed text.
    const Case cases[] = {
        {R"({"vendor": "", "model": "M1"})", "M1"},
        {R"({"vendor": " Acme "})", "Acme"},
        {R"({"description": " Shop mill ", "vendor": 5})", "Shop mill"},
        {"{}", "İçe aktarılan makine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.general);
        EXPECT_EQ(import_ok(std::string(R"({"general": )") + c.general + "}").name, c.name);
    }
}

// Valid JSON without the expected keys is no error, even with an array at its root. It gives a
// three-axis machine without travel, and the warnings tell the user what is still to be filled in.
TEST(CamMachineImport, FileWithoutKinematicsOrObjectRoot) {
    for (const char* text : {"{}", "[1, 2]"}) {
        SCOPED_TRACE(text);
        Result<CamMachineImport> imported = import_cam_machine(text);
        ASSERT_TRUE(imported);
        EXPECT_EQ(imported->machine.kinematics, "3axis");
        EXPECT_TRUE(imported->machine.axes.empty());
        EXPECT_FALSE(imported->machine.travel_min);
        EXPECT_EQ(imported->warnings, (std::vector<std::string>{linear_travel_warning, unknown_control_warning, probe_warning}));
    }
}

TEST(CamMachineImport, LinearTravelNeedsXYAndZ) {
    // Travel is set as a whole or not at all: X and Y are complete here, but without Z the range
    // stays empty instead of being half filled.
    const Machine two = import_ok(R"({"kinematics": {"default": {"parts": [
        {"type": "linear", "name": "X", "min": 0, "max": 1},
        {"type": "linear", "name": "Y", "min": 0, "max": 2},
        {"type": "linear", "name": "Z", "min": 0}]}}})");
    EXPECT_FALSE(two.travel_min);  // Z without "max" is ignored

    // The nested "x" is met after its parent "X" and replaces 0..1 by 5..6, so letter case does
    // not separate the two. W is none of the three axes, and its -9..9 leaves no trace in the
    // result.
    const Machine later_wins = import_ok(R"({"kinematics": {"default": {"parts": [
        {"type": "linear", "name": "X", "min": 0, "max": 1, "parts": [{"type": "linear", "name": "x", "min": 5, "max": 6}]},
        {"type": "linear", "name": "Y", "min": 0, "max": 2},
        {"type": "linear", "name": "Z", "min": 0, "max": 3},
        {"type": "linear", "name": "W", "min": -9, "max": 9}]}}})");
    EXPECT_EQ(later_wins.travel_min, (Vec3{5, 0, 0}));
    EXPECT_EQ(later_wins.travel_max, (Vec3{6, 2, 3}));
}

TEST(CamMachineImport, HeadChainAndKinematicsKeys) {
    // A rotary part below the head is not carried by it.
    const Machine below_head = import_ok(R"({"kinematics": {"default": {"parts": [
        {"type": "head", "parts": [{"type": "rotary", "id": "b", "name": "B"}]}]}}})");
    ASSERT_EQ(below_head.axes.size(), 1u);
    EXPECT_EQ(below_head.axes[0].attach, "table");
    // A single rotary axis gives this key wherever it is attached: on the table here, on the head
    // in the cases below.
    EXPECT_EQ(below_head.kinematics, "4axis_a");
    EXPECT_EQ(below_head.max_tool_len, 0.0f);

    struct Case {
        std::vector<const char*> attach;
        const char* key;
    };
    // The number of axes on each side decides. Two heads give 5axis_hh even with a table axis
    // beside them, and two tables give 5axis_tt even with a head. Three tables fit no key and give
    // an empty text. "Head" with a capital counts for neither side, so that pair has no key
    // either.
    const Case cases[] = {
        {{}, "3axis"},
        {{"head"}, "4axis_a"},
        {{"head", "head"}, "5axis_hh"},
        {{"table", "head"}, "5axis_ht"},
        {{"table", "table"}, "5axis_tt"},
        {{"head", "head", "table"}, "5axis_hh"},
        {{"head", "table", "table"}, "5axis_tt"},
        {{"table", "table", "table"}, ""},
        {{"Head", "table"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<RotaryAxis> axes;
        for (const char* attach : c.attach) {
            RotaryAxis axis;
            axis.attach = attach;
            axes.push_back(axis);
        }
        EXPECT_EQ(kinematics_from_axes(axes), c.key) << c.attach.size();
    }
}

TEST(CamMachineImport, ControllerAndToolingRules) {
    // The controller's entries "a" and "c" belong to the rotary parts with those ids. Part a
    // brings its own -360..360, so the controller's -120..120 is not used; part c has no limits
    // and depends on the controller.
    const Machine machine = import_ok(R"({
        "kinematics": {"default": {"parts": [
            {"type": "rotary", "id": "a", "min": -360, "max": 360},
            {"type": "rotary", "id": "c"},
            {"type": "head", "tool_station": {"max_tool_length": 100, "max_tool_diameter": 20}},
            {"type": "head"}]}},
        "controller": {"only": {"parts": {
            "a": {"restricted_min": -120, "restricted_max": 120},
            "c": {"reversed": "true", "restricted_min": -90},
            "X": {"max_rapid_speed": 0}}}},
        "tooling": {"default": {"number_of_tools": 24.0}}})");
    ASSERT_EQ(machine.axes.size(), 2u);
    EXPECT_EQ(machine.axes[0].min, -360.0f);  // limits on the part win
    EXPECT_EQ(machine.axes[0].name, "a");      // no name: the id
    EXPECT_EQ(machine.axes[1].sign, "positive");  // "true" as a text is no boolean
    EXPECT_EQ(machine.axes[1].max, 0.0f);         // restricted_max missing
    EXPECT_EQ(machine.rapid_mm_min, 0.0f);
    EXPECT_EQ(machine.max_tools, 0u);        // 24.0 is no integer
    EXPECT_EQ(machine.max_tool_len, 0.0f);   // the later head without a tool station
}

TEST(CamMachineImport, SeveralControllersNameTheOneReadAndTheOthers) {
    // Keys in file order b, a, c: the one that sorts first is read, the note names it and the rest.
    Result<CamMachineImport> several = import_cam_machine(R"({
        "kinematics": {"default": {"parts": [{"type": "rotary", "id": "c"}]}},
        "controller": {"b": {"parts": {"c": {"reversed": true}}},
                       "a": {"parts": {"c": {"restricted_min": -90, "restricted_max": 90}}},
                       "c": {}}})");
    ASSERT_TRUE(several) << several.error();
    ASSERT_EQ(several->machine.axes.size(), 1u);
    // The limits exist in controller "a" alone, and "reversed" in "b" alone. Reading "b", or
    // mixing the two, would lose the -90 or let the reversal apply.
    EXPECT_EQ(several->machine.axes[0].min, -90.0f);
    EXPECT_EQ(several->machine.axes[0].sign, "positive");
    // The count of 3 includes the controller that was read and the empty "c".
    EXPECT_EQ(several->corrections,
              std::vector<std::string>{"Dosyada 3 kontrol tanımı var; yalnız 'a' okundu, diğerleri ('b', 'c') "
                                       "kullanılmadı — eksen yönlerini, sınırlarını ve hızları kontrol edin."});

    // A single controller leaves nothing unused, so there is no note, even though this one is
    // empty.
    Result<CamMachineImport> one = import_cam_machine(R"({"controller": {"only": {}}})");
    ASSERT_TRUE(one) << one.error();
    EXPECT_TRUE(one->corrections.empty());
}

TEST(CamMachineImport, RefusesBrokenJsonDeepTreesAndOutOfRangeNumbers) {
    // With the limit of 32 the loop opens 32 nested parts, which puts the rotary part at level 33,
    // one too deep. The second loop closes as many as were opened, so the text stays valid JSON
    // and the depth alone can cause the refusal.
    std::string deep = R"({"kinematics": {"default": {"parts": [)";
    for (std::size_t i = 0; i < max_cam_part_depth; ++i) deep += R"({"type": "x", "parts": [)";
    deep += R"({"type": "rotary"})";
    for (std::size_t i = 0; i < max_cam_part_depth; ++i) deep += "]}";
    deep += "]}}}";

    struct Case {
        std::string text;
        std::string error;
    };
    // The numbers refused here are valid JSON but too large for their target: a float ends near
    // 3.4e38, so 1e39 and -4e38 do not fit, and 4294967296 is one more than 32 unsigned bits hold.
    // The error gives the path to the value, with list indexes counted from 0.
    const Case cases[] = {
        {"{", "JSON okunamadı: EOF while parsing an object at line 1 column 1"},
        {deep, "kinematik ağacı çok derin (en çok 32 seviye)"},
        {R"({"kinematics": {"default": {"parts": [{"type": "rotary", "max": 1e39}]}}})",
         "sayı aralık dışında: kinematics.default.parts[0].max = 1e+39"},
        {R"({"kinematics": {"default": {"parts": [{"type": "rotary", "axis_of_rotation": {"direction": [0, -4e38, 0]}}]}}})",
         "sayı aralık dışında: kinematics.default.parts[0].axis_of_rotation.direction[1] = -4e+38"},
        {R"({"tooling": {"default": {"number_of_tools": 4294967296}}})",
         "sayı aralık dışında: tooling.default.number_of_tools = 4294967296"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Result<CamMachineImport> imported = import_cam_machine(c.text);
        ASSERT_FALSE(imported);
        EXPECT_EQ(imported.error(), c.error);
    }
    // One level less is read.
    std::string fits = R"({"kinematics": {"default": {"parts": [)";
    // Here 31 parts are opened, so the rotary part sits at level 32, the deepest one allowed.
    // Together with the refused text above this fixes the limit from both sides.
    for (std::size_t i = 0; i + 1 < max_cam_part_depth; ++i) fits += R"({"type": "x", "parts": [)";
    fits += R"({"type": "rotary"})";
    for (std::size_t i = 0; i + 1 < max_cam_part_depth; ++i) fits += "]}";
    fits += "]}}}";
    EXPECT_EQ(import_ok(fits).axes.size(), 1u);
}
