/*
 * Feeds XML machine descriptions, one from a fixture and the others written inline, to
 * read_xml_machine and checks the machine, warnings, corrections and control note it returns.
 * Inputs that must parse go through read_ok, which unwraps the result; the refusal test calls the
 * reader itself to see the error. The expected texts are the Turkish ones the reader produces, and
 * whole lists are compared, so a changed wording or order fails here.
 */
#include "library/xml_machine_reader.h"

#include "library_test_support.h"
#include "machine/control_conversion.h"

#include <gtest/gtest.h>

using library_test::fixture;
using library_test::read_text;
using namespace library_test;

namespace {

// Says that rapid traverse and magazine data do not exist in the old format. In the full lists
// below it stands after the travel warning and before those on control and probe.
const std::string old_format_warning = "Hızlı ilerleme ve magazin bilgisi eski .machine biçiminde yok";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed read
// therefore yields an empty import, and the caller's comparisons run on without touching a missing
// value.
CamMachineImport read_ok(const std::string& text) {
    Result<CamMachineImport> read = read_xml_machine(text);
    EXPECT_TRUE(read) << read.error();
    return read ? *read : CamMachineImport{};
}

std::string machine_with_axes(const std::string& axes) { return "<machine>" + axes + "</machine>"; }

} // namespace

TEST(XmlMachineReader, ReadsTheHandWrittenTrunnionMachine) {
    const CamMachineImport read = read_ok(read_text(fixture("cam/trunnion.machine")));
    // Starting from the control's own settings means the fields not overwritten below are compared
    // too.
    Machine expected = machine_for_control("heidenhain");  // "TNC 640" in the control element
    // Manufacturer and type joined by a space. A bare & or < is not allowed in XML text, so this
    // also checks that they are decoded.
    expected.name = "Acme & Sons TT <5>";
    expected.manufacturer = "Acme & Sons";
    expected.machine_type = "TT <5>";
    expected.control_model = "TNC 640";
    expected.kinematics = "5axis_tt";
    expected.axes = {{"A", {1, 0, 0}, "positive", -120, 120, "table", {}},
                     {"C", {0, 0, -1}, "positive", -360, 360, "table", {}}};
    // The file gives Z as 0 / -400; after the swap -400 lands here and 0 in travel_max.
    expected.travel_min = Vec3{-500, -300, -400};
    expected.travel_max = Vec3{500, 300, 0};
    EXPECT_EQ(read.machine, expected);
    EXPECT_EQ(read.warnings, (std::vector<std::string>{old_format_warning, probe_warning}));
    EXPECT_EQ(read.corrections,
              (std::vector<std::string>{
                  "'Z' ekseninin sınırları ters sırada verilmiş (0 / -400) — küçük değer alt sınır olarak alındı.",
                  "'A' ekseninin sınırları ters sırada verilmiş (120 / -120) — küçük değer alt sınır olarak alındı."}));
    EXPECT_EQ(read.control_note, "Kontrol ünitesi 'tnc' sözcüğünden Heidenhain olarak tanındı.");
}

TEST(XmlMachineReader, RefusesWhatIsNoMachine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The root element decides, so a <machine> inside a comment or a longer name does not count.
    // Column 24 is the name in the closing tag: 9 + 8 + 4 characters come first, then "</". 1e39
    // is beyond a float's largest value, about 3.4e38.
    const Case cases[] = {
        {"<!-- <machine> --><tool/>", "XML bir <machine> tanımı değil"},
        {"<machines/>", "XML bir <machine> tanımı değil"},
        {"<machine><vendor>Acme</machine>", "XML okunamadı: Start-end tags mismatch (satır 1, sütun 24)"},
        {"<machine>\n<axis range=\"1e39 2\" actuator=\"linear\" id=\"X\"/></machine>",
         "sayı aralık dışında: <axis> range=\"1e39 2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<CamMachineImport> read = read_xml_machine(c.text);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), c.error);
    }
}

TEST(XmlMachineReader, NameFallsBackToDescriptionThenTheImportedName) {
    struct Case {
        const char* body;
        const char* name;
    };
    // An empty model leaves no trailing space after the vendor, and a description is trimmed.
    const Case cases[] = {
        {"<vendor>Acme</vendor><model/>", "Acme"},
        {"<description>  Shop mill </description>", "Shop mill"},
        {"", "İçe aktarılan makine"},
        {R"(<vendor id="1">Acme</vendor><model>M1</model>)", "Acme M1"},  // attributes do not hide the element
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(read_ok(machine_with_axes(c.body)).machine.name, c.name);
    }
}

TEST(XmlMachineReader, RotaryAxisLettersDirectionsAndRanges) {
    struct Case {
        const char* element;
        RotaryAxis axis;
    };
    // The letter follows the largest component whatever its sign; the tie goes to A, and a missing
    // or two-number direction gives C. A three-number range is dropped to 0 / 0. 1.5708 rad × 180
    // / π = 90.00021 degrees. A missing link means "table", an empty one stays empty. The check
    // after the loop uses cases[3], so keep the order.
    const Case cases[] = {
        {R"(<axis actuator="rotational" axis="0 0 -1"/>)", {"C", {0, 0, -1}, "positive", 0, 0, "table", {}}},
        {R"(<axis actuator="rotational" axis="0.7071 0.7071 0"/>)", {"A", {0.7071f, 0.7071f, 0}, "positive", 0, 0, "table", {}}},
        {R"(<axis actuator="rotational" axis="0 1"/>)", {"C", {}, "positive", 0, 0, "table", {}}},
        {R"(<axis actuator="rotational" axis="0 -1 0" range="-30 30 60" link="Head"/>)",
         {"B", {0, -1, 0}, "positive", 0, 0, "Head", {}}},
        {R"(<axis actuator="rotational" range="-1.5708rad 1.5708rad" link=""/>)",
         {"C", {}, "positive", -90.00021f, 90.00021f, "", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const CamMachineImport read = read_ok(machine_with_axes(c.element));
        ASSERT_EQ(read.machine.axes.size(), 1u);
        const RotaryAxis& axis = read.machine.axes[0];
        EXPECT_EQ(axis.name, c.axis.name);
        EXPECT_EQ(axis.axis, c.axis.axis);
        EXPECT_EQ(axis.attach, c.axis.attach);
        EXPECT_NEAR(axis.min, c.axis.min, 1e-3);
        EXPECT_NEAR(axis.max, c.axis.max, 1e-3);
    }
    // "Head" counts as neither head nor table: one axis is "4axis_a" whatever it is attached to.
    EXPECT_EQ(read_ok(machine_with_axes(cases[3].element)).machine.kinematics, "4axis_a");
}

TEST(XmlMachineReader, LinearAxesSetTravelOnlyWhenAllThreeAreThere) {
    const CamMachineImport two = read_ok(machine_with_axes(
        R"(<axis actuator="linear" id="x" range="0 10"/><axis actuator="linear" id="Y" range="0 20"/>)"));
    EXPECT_FALSE(two.machine.travel_min);
    EXPECT_EQ(two.warnings, (std::vector<std::string>{linear_travel_warning, old_format_warning, unknown_control_warning, probe_warning}));

    // Units are converted per axis: 10in × 25.4 = 254, while plain numbers are taken as
    // millimetres.
    const CamMachineImport inches = read_ok(machine_with_axes(
        R"(<axis actuator="linear" id="X" range="0in 10in"/><axis actuator="linear" id="Y" range="0 20"/>)"
        R"(<axis actuator="linear" id="Z" range="-5 0"/><axis actuator="linear" id="Z" range="-8 0"/>)"));
    EXPECT_EQ(inches.machine.travel_min, (Vec3{0, 0, -8}));  // the later Z replaces the earlier one
    EXPECT_EQ(inches.machine.travel_max, (Vec3{254, 20, 0}));

    // Differing units within one range are refused even when each is a known length, and the
    // correction names both.
    const CamMachineImport furlongs = read_ok(machine_with_axes(
        R"(<axis actuator="linear" id="X" range="0fur 1fur"/><axis actuator="linear" id="Y" range="0mm 1m"/>)"));
    EXPECT_EQ(furlongs.corrections,
              (std::vector<std::string>{"'X' ekseninin sınırlarındaki 'fur' birimi tanınmadı — sınırlar alınmadı.",
                                        "'Y' ekseninin sınırlarındaki 'mm/m' birimi tanınmadı — sınırlar alınmadı."}));

    // Spaces around "=" are fine in XML; an unknown actuator is ignored.
    const CamMachineImport spaced = read_ok(machine_with_axes(R"(<axis actuator = "rotational"/><axis actuator="spindle"/>)"));
    EXPECT_EQ(spaced.machine.axes.size(), 1u);
    // Only the last warning is checked. An axis without a range is stored as 0 / 0, as in the
    // rotary table, and reported as unlimited.
    EXPECT_EQ(spaced.warnings.back(), "Bazı döner eksenlerin kursu dosyada yok — sınırsız kabul edildi");
}
