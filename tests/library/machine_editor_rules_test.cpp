#include "library/machine_editor_rules.h"

#include "machine/control_conversion.h"
#include "machine/control_templates.h"

#include "tests/i18n/translated_texts.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

Machine fanuc(std::uint64_t start, std::uint64_t end, std::uint64_t base) {
    Machine m = machine_for_control("fanuc");
    m.temp_var_start = start;
    m.temp_var_end = end;
    m.var_base = base;
    return m;
}

} // namespace

TEST(MachineBasics, ControlChangeCarriesDefaultsOverAndKeepsOwnTexts) {
    Machine m = machine_for_control("siemens");
    m.probe_tool = "7";
    m.control_unit = "fanuc";
    apply_control_change(m, "siemens");
    EXPECT_EQ(m.program_header, control_templates("fanuc").program_header);
    EXPECT_EQ(m.var_base, 500u);
    EXPECT_EQ(m.probe_tool, "7");
    EXPECT_EQ(probe_tool_hint(m), "örn. 30 (sayı)");

    Machine unknown = machine_for_control("siemens");
    unknown.control_unit = "mazak";
    EXPECT_EQ(variable_base_text(unknown), "= R100");
    unknown.control_unit = "heidenhain";
    unknown.var_base = 1610;
    EXPECT_EQ(variable_base_text(unknown), "= Q1610");
}

TEST(MachineBasics, FanucScratchRangeAndArchiveNotes) {
    struct Case {
        std::uint64_t start, end, base;
        EditorNote slots, archive;
    };
    const Case cases[] = {
        {100, 125, 500, {"26 slot", false}, {"#500, #501, #502 … (nokta başına 3)", false}},
        {100, 124, 500, {"25 slot — en az 26", true}, {"#500, #501, #502 … (nokta başına 3)", false}},
        {100, 50, 500, {"0 slot — en az 26", true}, {"#500, #501, #502 … (nokta başına 3)", false}},
        {100, 99, 100, {"0 slot — en az 26", true}, {"#100, #101, #102 … (nokta başına 3)", false}},
        {100, 149, 100, {"50 slot", false}, {"geçici aralıkla çakışıyor!", true}},
        {100, 149, 149, {"50 slot", false}, {"geçici aralıkla çakışıyor!", true}},
        {100, 149, 150, {"50 slot", false}, {"#150, #151, #152 … (nokta başına 3)", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " base " << c.base);
        const Machine m = fanuc(c.start, c.end, c.base);
        EXPECT_EQ(fanuc_slot_note(m), c.slots);
        EXPECT_EQ(fanuc_archive_note(m), c.archive);
    }
}

TEST(MachineBasics, FanucLineNumberButtons) {
    Machine m = fanuc(100, 149, 500);
    m.seq_start = 0;
    m.seq_step = 0;
    switch_fanuc_line_numbers(m, true);
    EXPECT_EQ(std::pair(m.seq_start, m.seq_step), std::pair(std::uint64_t{10}, std::uint64_t{5}));
    m.seq_start = 0;
    m.seq_step = 2;
    switch_fanuc_line_numbers(m, true);
    EXPECT_EQ(std::pair(m.seq_start, m.seq_step), std::pair(std::uint64_t{10}, std::uint64_t{2}));
    switch_fanuc_line_numbers(m, false);
    EXPECT_EQ(std::pair(m.seq_start, m.seq_step), std::pair(std::uint64_t{0}, std::uint64_t{2}));
    m.seq_start = 40;
    switch_fanuc_line_numbers(m, true);
    EXPECT_EQ(m.seq_start, 40u);
}

TEST(MachineBasics, ProbeToolNumberAndFanucOffsetNote) {
    EXPECT_EQ(probe_tool_number_of("  7 "), 7u);
    EXPECT_EQ(probe_tool_number_of("+7"), 7u);
    EXPECT_EQ(probe_tool_number_of("4294967295"), 4294967295u);
    for (const char* bad : {"T7", "", "+", "-7", "4294967296", "7 8"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(probe_tool_number_of(bad));
    }
    Machine m = fanuc(100, 149, 500);
    m.fanuc_offset_type = "C";
    m.fanuc_offset_range = 999;
    m.probe_tool = "1";
    EXPECT_EQ(fanuc_offset_note(m).text, "Takım 1: boy #11001, yarıçap #13001 (geometri; aşınma kullanılmaz)");
    m.probe_tool = "Probe";
    EXPECT_EQ(fanuc_offset_note(m).text, "Değişkenleri görmek için 'Prob takım no' sayı olmalı.");
}

TEST(MachineBasics, StylusRadiusSourceButtonsAndNote) {
    Machine m = fanuc(100, 149, 500);
    m.probe_tool = "12";
    m.probe_radius_src = "  auto ";
    EXPECT_EQ(radius_source_of(m), RadiusSource::ToolTable);
    m.probe_radius_src = "   ";
    EXPECT_EQ(radius_source_of(m), RadiusSource::Off);
    EXPECT_EQ(radius_correction_note(m), "Düzeltme kapalı — sonuç styli merkezi olarak kalır.");

    choose_radius_source(m, RadiusSource::Custom);
    EXPECT_EQ(m.probe_radius_src, "#[13000+{TOOL}]");
    EXPECT_EQ(radius_correction_note(m), "Kullanılacak yarıçap: #[13000+12] (yalnız X/Y; Z'den takım boyu zaten düşülüyor)");
    m.probe_radius_src = "#[2600+{TOOL}]";
    choose_radius_source(m, RadiusSource::Custom);  // an expression already there stays
    EXPECT_EQ(m.probe_radius_src, "#[2600+{TOOL}]");

    choose_radius_source(m, RadiusSource::ToolTable);
    m.probe_tool = "Probe";
    EXPECT_EQ(radius_correction_note(m), "Fanuc'ta takım no sayı olmalı (yukarıdaki 'Prob takım no').");
    choose_radius_source(m, RadiusSource::Off);
    EXPECT_EQ(m.probe_radius_src, "");

    EXPECT_EQ(custom_radius_example("heidenhain"), "Q108");
    EXPECT_EQ(custom_radius_example("mazak"), "$P_TOOLR");
}

TEST(MachineKinematics, ChangeFillsOnlyAnEmptyAxisList) {
    Machine m = machine_for_control("siemens");
    m.kinematics = "5axis_ht";
    EXPECT_TRUE(apply_kinematics_change(m, "3axis"));
    ASSERT_EQ(m.axes.size(), 2u);
    EXPECT_EQ(m.axes[0].name, "A");
    EXPECT_EQ(m.axes[1].name, "C");

    const std::vector<RotaryAxis> before = m.axes;
    m.kinematics = "3axis";
    EXPECT_TRUE(apply_kinematics_change(m, "5axis_ht"));
    EXPECT_EQ(m.axes, before);
    EXPECT_TRUE(three_axis_with_rotary_axes(m));
    m.axes[0].name = "  ";
    m.axes[1].name = "";
    EXPECT_FALSE(three_axis_with_rotary_axes(m));

    Machine plain = machine_for_control("fanuc");
    plain.kinematics = "3axis";
    EXPECT_FALSE(apply_kinematics_change(plain, "4axis_a"));
    EXPECT_FALSE(apply_kinematics_change(plain, "3axis"));
}

TEST(MachineKinematics, TravelAndAttachFaces) {
    Machine m;
    m.travel_min = Vec3{1, 2, 3};
    EXPECT_FALSE(travel_defined(m));
    set_travel_defined(m, true);
    EXPECT_EQ(m.travel_min, Vec3{});
    EXPECT_EQ(m.travel_max, Vec3{});
    set_travel_defined(m, false);
    EXPECT_FALSE(m.travel_min || m.travel_max);
    EXPECT_EQ(attach_face("head"), "kafa");
    EXPECT_EQ(attach_face("table"), "tabla");
    EXPECT_EQ(attach_face("Head"), "?");
}

TEST(MachineEditorTexts, NotesAndLogsReachTheUserTranslated) {
    std::vector<std::string> texts;
    for (const char* control : {"siemens", "heidenhain", "fanuc"}) {
        Machine m = machine_for_control(control);
        for (const auto& [start, end, base] : {std::tuple{100, 149, 500}, std::tuple{100, 110, 100}}) {
            m.temp_var_start = start;
            m.temp_var_end = end;
            m.var_base = base;
            texts.push_back(fanuc_slot_note(m).text);
            texts.push_back(fanuc_archive_note(m).text);
        }
        for (const char* tool : {"7", "Probe"}) {
            m.probe_tool = tool;
            texts.push_back(fanuc_offset_note(m).text);
            for (RadiusSource source : {RadiusSource::ToolTable, RadiusSource::Off, RadiusSource::Custom}) {
                choose_radius_source(m, source);
                texts.push_back(radius_correction_note(m));
            }
        }
        texts.emplace_back(probe_tool_hint(m));
        texts.emplace_back(attach_face("head"));
        texts.emplace_back(attach_face("table"));
    }
    expect_every_text_translated(texts);
}
