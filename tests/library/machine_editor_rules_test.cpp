/*
 * Checks the rules behind a machine editor: which fields a control, kinematics or button change
 * overwrites, and which note the user then sees. Nearly every test starts from
 * machine_for_control, edits a few fields, calls one rule and compares both the changed fields and
 * those that must survive. The expected Turkish texts are compared literally, so rewording a note
 * means editing it here as well. Two tests also pass the collected texts to
 * expect_every_text_translated, as does the control change test with its message. No state is
 * shared between tests; each builds its own machines.
 */
#include "library/machine_editor_rules.h"

#include "machine/control_conversion.h"
#include "machine/control_templates.h"

#include "tests/i18n/translated_texts.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Fills only the scratch range and the archive base; everything else stays at the Fanuc defaults.
// The bounds are unsigned and not checked here, so tests can pass a reversed range such as
// 100..50.
Machine fanuc(std::uint64_t start, std::uint64_t end, std::uint64_t base) {
    Machine m = machine_for_control("fanuc");
    m.temp_var_start = start;
    m.temp_var_end = end;
    m.var_base = base;
    return m;
}

} // namespace

// The new key is written into the machine first and the old one is passed as an argument. The rule
// needs both: the old key to recognise values that are still defaults, the new one to supply their
// replacements.
TEST(MachineBasics, ControlChangeCarriesDefaultsOverAndKeepsOwnTexts) {
    Machine m = machine_for_control("siemens");
    m.probe_tool = "7";
    m.control_unit = "fanuc";
    // The returned list names only user texts that were replaced. Defaults that move along with
    // the control are not reported, hence an empty list although the header and var_base did
    // change.
    EXPECT_TRUE(apply_control_change(m, "siemens").empty());  // only defaults moved
    EXPECT_EQ(m.program_header, control_templates("fanuc").program_header);
    EXPECT_EQ(m.var_base, 500u);
    // "7" was typed by the user, so it survives the switch, while the hint beside it already
    // follows the Fanuc rule that asks for a number.
    EXPECT_EQ(m.probe_tool, "7");
    EXPECT_EQ(probe_tool_hint(m), "örn. 30 (sayı)");

    // A key outside the three known controls falls back to the R form. The base is still the 100
    // of the Siemens machine, because no control change is applied here, only the key is
    // overwritten.
    Machine unknown = machine_for_control("siemens");
    unknown.control_unit = "mazak";
    EXPECT_EQ(variable_base_text(unknown), "= R100");
    unknown.control_unit = "heidenhain";
    unknown.var_base = 1610;
    EXPECT_EQ(variable_base_text(unknown), "= Q1610");
}

// A user's template survives a control change unless it holds commands of another control. Those
// are replaced by the new control's default and named, so that the user learns which own texts
// were lost.
TEST(MachineBasics, ControlChangeNamesEveryUserTemplateItReplaced) {
    // A Fanuc machine whose own texts hold Siemens commands, switched to Heidenhain.
    Machine m = machine_for_control("fanuc");
    // SUPA and, in the next line, MEAS are Siemens commands. They are foreign to Heidenhain
    // although the machine is leaving Fanuc, so the check cannot look at the previous control
    // alone.
    m.program_header = "; eigener Kopf\nG0 SUPA Z0 D0";
    m.touch_block = "MEAS=1 G1 X{X} Y{Y} Z{Z} F{PROBE_F}";
    // Edited too, but it holds nothing the rule counts as foreign, so it must come through
    // unchanged and stay off the list.
    m.tool_call_line = "T{TOOL} M6 (own call)";
    m.control_unit = "heidenhain";
    // The order of the result matters: the list is compared as a whole and later joined with
    // commas into the message in the same order.
    const std::vector<std::string> replaced = apply_control_change(m, "fanuc");
    // The untouched Fanuc footer no longer moves with the (edited) group as a default, and holds
    // Fanuc commands: it is replaced and named too.
    EXPECT_EQ(replaced, (std::vector<std::string>{"Program başı", "Dokunma bloğu", "Program sonu"}));
    EXPECT_EQ(m.program_header, control_templates("heidenhain").program_header);
    EXPECT_EQ(m.tool_call_line, "T{TOOL} M6 (own call)");
    const std::optional<std::string> message = control_change_message("fanuc", "heidenhain", replaced);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, "⚠ Kontrol değişti (fanuc → heidenhain); başka kontrolün komutlarını içeren şu şablonlar yeni "
                        "kontrolün varsayılanıyla değiştirildi: Program başı, Dokunma bloğu, Program sonu");
    expect_every_text_translated({*message});
    // With nothing replaced there is no message at all, as opposed to an empty one, so a caller
    // can test the optional before logging.
    EXPECT_EQ(control_change_message("fanuc", "heidenhain", {}), std::nullopt);

    // The same key again changes nothing and names nothing.
    Machine same = m;
    // Old and new key are equal here. Comparing the whole machine afterwards proves that no field
    // was touched, not just that the list came back empty.
    EXPECT_TRUE(apply_control_change(same, "heidenhain").empty());
    EXPECT_EQ(same, m);
}

// Both bounds belong to the range, so 100..125 gives 125 - 100 + 1 = 26 slots, exactly the
// minimum, and 100..124 gives 25 and an error. The archive note is judged separately from the slot
// count: a range that is too small can still have a valid archive base.
TEST(MachineBasics, FanucScratchRangeAndArchiveNotes) {
    struct Case {
        std::uint64_t start, end, base;
        EditorNote slots, archive;
    };
    // A reversed range counts as 0 slots; plain unsigned subtraction of 50 - 100 would wrap to a
    // huge count instead. In the 100/99/100 row the base equals the start, yet nothing overlaps
    // because the range is empty. The last two rows pin the upper edge: 149 is still inside, 150
    // is the first free base.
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

// Each point takes three consecutive variables, so n points occupy base to base + 3n - 1. Checking
// the base alone would pass #98 for a range starting at 100, although its third variable is #100.
TEST(MachineBasics, FanucArchiveNoteFlagsEveryVariableInTheScratchRange) {
    struct Case {
        std::uint64_t start, end, base, points;
        bool overlaps;
    };
    // Worked for base 80: six points end at 80 + 18 - 1 = 97, just below the range, while seven
    // end at 80 + 21 - 1 = 100 and hit its first slot. In the last row 3n does not fit into 64
    // bits; a wrapped sum could land inside 0..999 and raise a false overlap.
    const Case cases[] = {
        {100, 149, 98, 1, true},     // #98, #99, #100: the third variable lies in the range
        {100, 149, 97, 1, false},    // #97 … #99
        {100, 149, 80, 7, true},     // point 7 writes #98 … #100
        {100, 149, 80, 6, false},    // the last variable of point 6 is #97
        {100, 149, 80, 0, false},    // an empty plan is judged by point 1
        {100, 149, 500, 1000, false},
        {100, 149, 150, 3, false},   // above the range
        {100, 50, 80, 100, false},   // a reversed range holds nothing
        {0, 999, UINT64_MAX - 1, UINT64_MAX, false},  // saturating: no wrap to the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " base " << c.base << " points " << c.points);
        // Only the error flag is compared, since the wording of both outcomes is pinned by the
        // test above.
        EXPECT_EQ(fanuc_archive_note(fanuc(c.start, c.end, c.base), c.points).is_error, c.overlaps);
    }
}

// A start of 0 is how line numbers are switched off. Switching on fills in only what is zero, 10
// for the start and 5 for the step, so values the user chose are kept.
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
    // Switching off clears the start but leaves the step at 2, so the chosen step is still there
    // when numbering is switched on again.
    switch_fanuc_line_numbers(m, false);
    EXPECT_EQ(std::pair(m.seq_start, m.seq_step), std::pair(std::uint64_t{0}, std::uint64_t{2}));
    m.seq_start = 40;
    switch_fanuc_line_numbers(m, true);
    EXPECT_EQ(m.seq_start, 40u);
}

// The number is accepted with blanks around it and with a leading plus, up to 4294967295, the
// largest 32-bit unsigned value. Everything else gives an empty optional.
TEST(MachineBasics, ProbeToolNumberAndFanucOffsetNote) {
    EXPECT_EQ(probe_tool_number_of("  7 "), 7u);
    EXPECT_EQ(probe_tool_number_of("+7"), 7u);
    EXPECT_EQ(probe_tool_number_of("4294967295"), 4294967295u);
    // These cover a letter prefix, no digits, a sign without digits, a negative number, one above
    // the 32-bit limit, and a blank between digits, which trimming must not remove.
    for (const char* bad : {"T7", "", "+", "-7", "4294967296", "7 8"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(probe_tool_number_of(bad));
    }
    // The note adds the tool number to the geometry offset bases: tool 1 gives 11000 + 1 for the
    // length and 13000 + 1 for the radius. Without a numeric tool there is nothing to add, so the
    // note asks for a number instead.
    Machine m = fanuc(100, 149, 500);
    m.fanuc_offset_type = "C";
    m.fanuc_offset_range = 999;
    m.probe_tool = "1";
    EXPECT_EQ(fanuc_offset_note(m).text, "Takım 1: boy #11001, yarıçap #13001 (geometri; aşınma kullanılmaz)");
    m.probe_tool = "Probe";
    EXPECT_EQ(fanuc_offset_note(m).text, "Değişkenleri görmek için 'Prob takım no' sayı olmalı.");
}

// The source is not stored as its own field but read from probe_radius_src: "auto" means the tool
// table, blank means off, and other text is a custom expression. Blanks around the text are
// ignored.
TEST(MachineBasics, StylusRadiusSourceButtonsAndNote) {
    Machine m = fanuc(100, 149, 500);
    m.probe_tool = "12";
    m.probe_radius_src = "  auto ";
    EXPECT_EQ(radius_source_of(m), RadiusSource::ToolTable);
    m.probe_radius_src = "   ";
    EXPECT_EQ(radius_source_of(m), RadiusSource::Off);
    EXPECT_EQ(radius_correction_note(m), "Düzeltme kapalı — sonuç styli merkezi olarak kalır.");

    // The field holds only blanks at this point, so choosing Custom inserts the control's example
    // expression. The note then shows it with {TOOL} replaced by the tool number 12, while the
    // field keeps the placeholder.
    choose_radius_source(m, RadiusSource::Custom);
    EXPECT_EQ(m.probe_radius_src, "#[13000+{TOOL}]");
    EXPECT_EQ(radius_correction_note(m), "Kullanılacak yarıçap: #[13000+12] (yalnız X/Y; Z'den takım boyu zaten düşülüyor)");
    m.probe_radius_src = "#[2600+{TOOL}]";
    choose_radius_source(m, RadiusSource::Custom);  // an expression already there stays
    EXPECT_EQ(m.probe_radius_src, "#[2600+{TOOL}]");

    // Leaving Custom discards the expression typed before. With the tool table as source Fanuc
    // needs a numeric tool, so "Probe" turns the note into a request for a number.
    choose_radius_source(m, RadiusSource::ToolTable);
    m.probe_tool = "Probe";
    EXPECT_EQ(radius_correction_note(m), "Fanuc'ta takım no sayı olmalı (yukarıdaki 'Prob takım no').");
    choose_radius_source(m, RadiusSource::Off);
    EXPECT_EQ(m.probe_radius_src, "");

    EXPECT_EQ(custom_radius_example("heidenhain"), "Q108");
    // An unknown key gets the Siemens system variable, the same fallback as in variable_base_text.
    EXPECT_EQ(custom_radius_example("mazak"), "$P_TOOLR");
}

// Moving from three axes to a five-axis kind supplies default rotary axes, here A and C, but only
// when the list is empty, so that a user's own axes are never overwritten.
TEST(MachineKinematics, ChangeFillsOnlyAnEmptyAxisList) {
    Machine m = machine_for_control("siemens");
    m.kinematics = "5axis_ht";
    EXPECT_TRUE(apply_kinematics_change(m, "3axis"));
    ASSERT_EQ(m.axes.size(), 2u);
    EXPECT_EQ(m.axes[0].name, "A");
    EXPECT_EQ(m.axes[1].name, "C");

    const std::vector<RotaryAxis> before = m.axes;
    m.kinematics = "3axis";
    // The result can be true without the list having changed: returning to 3axis keeps both axes,
    // so they are not lost when the user switches back.
    EXPECT_TRUE(apply_kinematics_change(m, "5axis_ht"));
    EXPECT_EQ(m.axes, before);
    EXPECT_TRUE(three_axis_with_rotary_axes(m));
    // Axes whose names are blank do not count as rotary axes, so two leftover unnamed rows no
    // longer trigger the three-axis warning.
    m.axes[0].name = "  ";
    m.axes[1].name = "";
    EXPECT_FALSE(three_axis_with_rotary_axes(m));

    Machine plain = machine_for_control("fanuc");
    plain.kinematics = "3axis";
    EXPECT_FALSE(apply_kinematics_change(plain, "4axis_a"));
    EXPECT_FALSE(apply_kinematics_change(plain, "3axis"));
}

// Travel counts as defined only when both corners are set. Switching it on starts both at zero,
// and here the lone {1, 2, 3} is discarded; switching it off empties both optionals.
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
    // The key is compared exactly, so a capital letter is enough to give the unknown mark.
    EXPECT_EQ(attach_face("Head"), "?");
}

// Walks through the good and the bad variant of each note for every control and checks all texts
// in a single call at the end.
TEST(MachineEditorTexts, NotesAndLogsReachTheUserTranslated) {
    std::vector<std::string> texts;
    for (const char* control : {"siemens", "heidenhain", "fanuc"}) {
        Machine m = machine_for_control(control);
        // The first range gives a valid slot count and a free archive base; the second has 11
        // slots and overlaps its base, which brings out both error texts.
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
            // The order matters: Off empties the field before Custom is chosen, so Custom inserts
            // this control's own example rather than keeping an older expression.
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

// Neither case nor blanks are forgiven here, unlike in the fields that the user types into.
TEST(MachineTemplates, LayoutOnlyForTheExactSiemensKey) {
    for (const auto& [key, siemens] : {std::pair{"siemens", true}, std::pair{"Siemens", false},
                                       std::pair{" siemens", false}, std::pair{"", false}, std::pair{"fanuc", false}}) {
        EXPECT_EQ(siemens_template_layout(key), siemens) << '"' << key << '"';
    }
}

// Each button may overwrite only its own group. All fields are seeded with marker texts first, so
// a field that is replaced or spared by mistake shows up.
TEST(MachineTemplates, DefaultButtonsReplaceOnlyTheirFields) {
    for (const char* control : {"siemens", "heidenhain", "fanuc"}) {
        SCOPED_TRACE(control);
        Machine m = machine_for_control(control);
        m.cycle800_tc = "TC1";
        m.cycle800_mode = "27";
        m.cycle800_enter = m.tcp_exit = "mine";
        m.program_header = "own header";
        load_tilt_tcp_defaults(m);
        // The tilt button resets cycle800_tc to empty but leaves cycle800_mode alone, even though
        // both sit beside the templates it replaces.
        EXPECT_EQ(m.cycle800_tc, "");
        EXPECT_EQ(m.cycle800_mode, "27");
        EXPECT_EQ(m.cycle800_enter, default_tilt_templates(control).cycle800_enter);
        EXPECT_EQ(m.tcp_exit, default_tcp_templates(control).tcp_exit);
        EXPECT_EQ(m.program_header, "own header");

        // The layout flag is passed separately from the control, so both values are tried for each
        // control. The markers are set anew in every pass because the previous one has already
        // replaced them.
        for (bool siemens_layout : {false, true}) {
            m.report_header = m.report_line = m.report_footer = m.diameter_report_line = "x";
            m.distance_report_line = "own distance";
            m.report_path = "/own/path";
            m.reports_enabled = false;
            load_report_defaults(m, siemens_layout);
            const ReportTemplates report = default_report_templates(control);
            EXPECT_EQ(m.report_header, report.report_header);
            EXPECT_EQ(m.report_line, report.report_line);
            EXPECT_EQ(m.report_footer, report.report_footer);
            EXPECT_EQ(m.diameter_report_line, default_diameter_report_line(control));
            // Only the Siemens layout includes the distance line in the button's effect; in the
            // other layout the user's text must stay. The report path and the on/off switch are
            // not templates and survive in both.
            EXPECT_EQ(m.distance_report_line, siemens_layout ? report.distance_report_line : "own distance");
            EXPECT_EQ(m.report_path, "/own/path");
            EXPECT_FALSE(m.reports_enabled);
        }
    }
}

// Two readings of the same field are compared: the note parses it as a number, whereas a button
// lights up only for its exact text.
TEST(MachineTemplates, RotationOrderButtonsAndFeedback) {
    const EditorNote decoded{"Şablonda {MODE} varsa açılar bu sıraya göre üretilir.", false};
    const EditorNote empty{"Boş: şablondaki sabit mod kullanılır (varsayılan şablon 57 = ABC).", false};
    const EditorNote bad{"Bu mod bir eksen sırası tanımlamıyor — açılar ABC (57) sırasında basılır.", true};
    // Blanks outside, a plus sign and a leading zero are all accepted, so "057" decodes like "57".
    // Blank text is no error, because the template's fixed mode applies then. A number that
    // decodes to no axis order gets the same error as text that is not a number.
    for (const auto& [mode, note] : {std::pair{" 57 ", decoded}, std::pair{"+27", decoded}, std::pair{"057", decoded},
                                     std::pair{"", empty}, std::pair{"  ", empty}, std::pair{"63", bad},
                                     std::pair{"12", bad}, std::pair{"121", bad}, std::pair{"5 7", bad},
                                     std::pair{"ABC", bad}}) {
        EXPECT_EQ(rotation_order_note(mode), note) << '"' << mode << '"';
    }
    // Every button's code decodes, and only the trimmed exact code selects it.
    for (const RotationOrderButton& button : rotation_order_buttons) {
        EXPECT_FALSE(rotation_order_note(button.code).is_error) << button.code;
        EXPECT_EQ(rotation_order_note(button.code).text, decoded.text);
    }
    // Only surrounding blanks are trimmed before the comparison. "+27" and "057" therefore select
    // no button although the note above accepts them.
    EXPECT_TRUE(rotation_order_selected(" 57\t", "57"));
    EXPECT_FALSE(rotation_order_selected("+27", "27"));
    EXPECT_FALSE(rotation_order_selected("057", "57"));
    EXPECT_FALSE(rotation_order_selected("57 ; ABC", "57"));
}

TEST(MachineWcsAddressing, ExtendedRegistersHeadersAndToggle) {
    const Machine fanuc_machine = machine_for_control("fanuc");
    EXPECT_EQ(extended_register_count(fanuc_machine.wcs_registers), 48u);
    EXPECT_EQ(extended_register_count(machine_for_control("siemens").wcs_registers), 0u);
    // The label is matched by the prefix "G54.1 P", in this exact case and with no digits required
    // after it.
    for (const auto& [label, extended] : {std::pair{"G54.1 P1", true}, std::pair{"G54.1 P", true},
                                          std::pair{"G54.1 ", false}, std::pair{"g54.1 P1", false},
                                          std::pair{"G54", false}}) {
        EXPECT_EQ(extended_register(label), extended) << label;
    }
    EXPECT_EQ(wcs_register_header("fanuc", fanuc_machine.wcs_registers[0]), "G54  (adres ataması)");
    const Machine hh = machine_for_control("heidenhain");
    EXPECT_EQ(wcs_register_header("heidenhain", hh.wcs_registers[0]), "PN1  (fonksiyon)");
    EXPECT_EQ(wcs_register_header("heidenhain", hh.wcs_registers[5]), "PN6  (fonksiyon)");
    // The same control key now gives the address suffix instead of the function one, so the suffix
    // follows the register's own settings and not the control.
    WcsRegisterConfig odd;
    odd.label = "G54.1 P3";
    EXPECT_EQ(wcs_register_header("heidenhain", odd), "G54.1 P3  (adres ataması)");
    // The flag tells whether the list is currently open, and the text offers the opposite action:
    // false gives "göster", true gives "gizle".
    EXPECT_EQ(extended_toggle_text(48, false), "Genişletilmiş sıfırlar G54.1 P1–P48: göster");
    EXPECT_EQ(extended_toggle_text(48, true), "Genişletilmiş sıfırlar G54.1 P1–P48: gizle");
}

// A control's own default registers must never be reported; otherwise every new machine would open
// with a warning.
TEST(MachineWcsAddressing, ForeignAddressesAreCountedInListOrder) {
    for (const char* control : {"siemens", "heidenhain", "fanuc"}) {
        EXPECT_TRUE(foreign_register_messages(control, machine_for_control(control).wcs_registers).empty()) << control;
    }
    std::vector<WcsRegisterConfig> registers = machine_for_control("fanuc").wcs_registers;
    // Siemens addresses are put into two Fanuc registers, at index 1 (G55) and index 3 (G57), in
    // different axes, so the check has to look beyond the X address.
    registers[1].x_addr = "$P_UIFR[2,X,TR]";
    registers[3].z_addr = "$P_UIFR[4,Z,TR]";
    const std::vector<std::string> two = foreign_register_messages("fanuc", registers);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], "G55: $P_UIFR[2,X,TR]");
    // The warning counts all messages but quotes only the first, with an ellipsis for the rest.
    // With a single message, as below, the ellipsis must disappear.
    EXPECT_EQ(foreign_register_warning(two),
              "⚠ 2 kayıt başka bir kontrolün adresini kullanıyor (G55: $P_UIFR[2,X,TR], …). Bu kontrolde parça sıfırı "
              "bu adresle yazılamaz.");
    // Restoring G55 leaves only G57 foreign, which also shows that the quoted entry is the first
    // foreign one and not the first register.
    registers[1] = machine_for_control("fanuc").wcs_registers[1];
    const std::vector<std::string> one = foreign_register_messages("fanuc", registers);
    EXPECT_EQ(foreign_register_warning(one), "⚠ 1 kayıt başka bir kontrolün adresini kullanıyor (G57: "
                                             "$P_UIFR[4,Z,TR]). Bu kontrolde parça sıfırı bu adresle yazılamaz.");
    EXPECT_EQ(foreign_register_warning({}), "");
    expect_every_text_translated({foreign_register_warning(two), foreign_register_warning(one),
                                  extended_toggle_text(48, false), extended_toggle_text(48, true),
                                  wcs_register_header("heidenhain", machine_for_control("heidenhain").wcs_registers[0]),
                                  wcs_register_header("fanuc", registers[0]), rotation_order_note("57").text,
                                  rotation_order_note("").text, rotation_order_note("x").text});
}
