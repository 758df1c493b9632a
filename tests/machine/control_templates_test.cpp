/*
 * Pins the built-in control texts and offset registers to recorded values, so that a change of a
 * single byte makes a test fail. Texts are fetched by control key and field name through one
 * lookup, then compared by size, line count and checksum. Some passages are also spelled out
 * literally, because a checksum cannot tell what changed. Unknown keys are compared with the
 * "siemens" results rather than with numbers of their own, so those checks lean on the recorded
 * rows. Register lists are checked against hand-written entries and, for the long list, against an
 * address formula.
 */
#include "machine/control_templates.h"
#include "machine/wcs_registers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

// CRC-32 (IEEE, reflected), the checksum the expected texts were recorded with.
std::uint32_t crc32(const std::string& bytes) {
    // Starting from all ones and inverting at the end gives 0 for an empty string, which is the
    // checksum the zero-byte rows carry.
    std::uint32_t crc = 0xFFFFFFFFu;
    // The bytes must be unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be
    // sign-extended and disturb the upper 24 bits of the checksum.
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // The unsigned subtraction turns the low bit into a mask, 0 for a clear bit and 0xFFFFFFFF
        // for a set one, so the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Counts line breaks plus one, so "a\nb" has 2 lines and a text that ends in a break has one more,
// empty, line. An empty text has 0 lines, not 1.
std::size_t line_count(const std::string& text) {
    if (text.empty()) return 0;
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

// Maps a field name from the table to the member that holds it. All groups are built on each call,
// which is wasteful but keeps the lookup to plain comparisons. A new field needs a branch here, a
// table row per control and an entry in all_fields.
std::string text_of(const std::string& control, const std::string& field) {
    const ProgramTemplates programs = control_templates(control);
    const ProbeCommands probe = default_probe_commands(control);
    const ReportTemplates reports = default_report_templates(control);
    const TiltTemplates tilt = default_tilt_templates(control);
    const TcpTemplates tcp = default_tcp_templates(control);
    if (field == "program_header") return programs.program_header;
    if (field == "tool_call_line") return programs.tool_call_line;
    if (field == "rapid_line") return programs.rapid_line;
    if (field == "touch_block") return programs.touch_block;
    if (field == "program_footer") return programs.program_footer;
    if (field == "probe_on_cmd") return probe.probe_on_cmd;
    if (field == "probe_off_cmd") return probe.probe_off_cmd;
    if (field == "report_header") return reports.report_header;
    if (field == "report_line") return reports.report_line;
    if (field == "report_footer") return reports.report_footer;
    if (field == "distance_report_line") return reports.distance_report_line;
    if (field == "diameter_report_line") return default_diameter_report_line(control);
    if (field == "cycle800_tc") return tilt.cycle800_tc;
    if (field == "cycle800_enter") return tilt.cycle800_enter;
    if (field == "cycle800_exit") return tilt.cycle800_exit;
    if (field == "tcp_enter") return tcp.tcp_enter;
    if (field == "tcp_exit") return tcp.tcp_exit;
    // An unknown name must fail by itself: the empty string returned below would otherwise satisfy
    // a row or a check that expects an empty text.
    ADD_FAILURE() << "unknown field " << field;
    return {};
}

// One expected text, identified by the two names that text_of takes. Size and line count are kept
// beside the checksum because they hint at the kind of change: the same size with another checksum
// means replaced characters.
struct RecordedText {
    const char* control;
    const char* field;
    std::size_t bytes;
    std::size_t lines;
    std::uint32_t crc;
};

// Byte count, line count and checksum of every built-in text, recorded from the reference texts (the
// program templates from the safe headers and footers, whose approach never dives below the safe
// height and whose probe-did-not-trigger path retracts and untilts before it stops).
constexpr RecordedText recorded_texts[] = {
        {"fanuc", "program_header", 82, 9, 0x2b868f3au},
        {"fanuc", "tool_call_line", 50, 6, 0x83d978c6u},
        {"fanuc", "rapid_line", 23, 1, 0x6e80e76cu},
        {"fanuc", "touch_block", 217, 7, 0x47a9d7b0u},
        {"fanuc", "program_footer", 151, 13, 0x7764055fu},
        {"heidenhain", "program_header", 396, 17, 0xe3d63309u},
        {"heidenhain", "tool_call_line", 296, 18, 0x0713f692u},
        {"heidenhain", "rapid_line", 21, 1, 0xab80708bu},
        {"heidenhain", "touch_block", 412, 13, 0xb6d2e50fu},
        {"heidenhain", "program_footer", 467, 25, 0x649578cfu},
        {"siemens", "program_header", 452, 32, 0x58343bf7u},
        {"siemens", "rapid_line", 22, 1, 0xd65fb5cdu},
        {"siemens", "touch_block", 372, 19, 0x8a5e1e7cu},
        {"siemens", "program_footer", 126, 8, 0x1a616958u},
        {"fanuc", "report_header", 80, 2, 0x78cf4db2u},
        {"fanuc", "report_line", 72, 1, 0xc3beab90u},
        {"fanuc", "report_footer", 5, 1, 0x8b93e825u},
        {"fanuc", "distance_report_line", 67, 4, 0xcc9fa64cu},
        {"fanuc", "diameter_report_line", 102, 4, 0x4c61dd0fu},
        {"heidenhain", "report_header", 228, 3, 0xe1cfb88eu},
        {"heidenhain", "report_line", 462, 10, 0x1814c9fdu},
        {"heidenhain", "report_footer", 108, 1, 0x94ddd7edu},
        {"heidenhain", "distance_report_line", 279, 6, 0x4cc18182u},
        {"heidenhain", "diameter_report_line", 412, 9, 0xfd8f44feu},
        {"siemens", "report_header", 57, 1, 0x19d0ea2bu},
        {"siemens", "report_line", 102, 1, 0x68ae9bd9u},
        {"siemens", "report_footer", 20, 1, 0x5ce5eeaeu},
        {"siemens", "distance_report_line", 60, 1, 0xc4ed87ffu},
        {"siemens", "diameter_report_line", 74, 1, 0x8515e133u},
        {"fanuc", "cycle800_enter", 39, 2, 0xf9a84fffu},
        {"fanuc", "cycle800_exit", 3, 1, 0x5c8d5b2au},
        {"fanuc", "tcp_enter", 13, 1, 0xa34911f5u},
        {"fanuc", "tcp_exit", 3, 1, 0x6ebb39a8u},
        {"heidenhain", "cycle800_enter", 208, 6, 0xaee0c1b4u},
        {"heidenhain", "cycle800_exit", 97, 5, 0xa086b4f9u},
        {"heidenhain", "tcp_enter", 42, 1, 0x5bb399ffu},
        {"heidenhain", "tcp_exit", 19, 1, 0x79208ad0u},
        {"siemens", "cycle800_enter", 56, 1, 0x76cd5aa7u},
        {"siemens", "cycle800_exit", 44, 1, 0x0c48f083u},
        {"siemens", "tcp_enter", 6, 1, 0xbbed44aeu},
        {"siemens", "tcp_exit", 7, 1, 0x43c4b0acu},
        {"siemens", "tool_call_line", 0, 0, 0x00000000u},
        {"fanuc", "probe_on_cmd", 0, 0, 0x00000000u},
        {"fanuc", "probe_off_cmd", 0, 0, 0x00000000u},
        {"heidenhain", "probe_on_cmd", 51, 3, 0xec37e922u},
        {"heidenhain", "probe_off_cmd", 0, 0, 0x00000000u},
        {"siemens", "probe_on_cmd", 3, 1, 0x83f95560u},
        {"siemens", "probe_off_cmd", 3, 1, 0x1d9dc0c3u},
};

// The names used to compare whole controls with each other. It must follow text_of by hand, since
// a field left out here is silently not compared. It includes cycle800_tc, which has no row in the
// table.
const char* const all_fields[] = {"program_header", "tool_call_line", "rapid_line", "touch_block", "program_footer",
                                  "probe_on_cmd", "probe_off_cmd", "report_header", "report_line", "report_footer",
                                  "distance_report_line", "diameter_report_line", "cycle800_tc", "cycle800_enter",
                                  "cycle800_exit", "tcp_enter", "tcp_exit"};

} // namespace

// Uses non-fatal checks throughout, so one run reports every differing text and not just the
// first.
TEST(ControlTemplates, EveryTextIsByteExact) {
    for (const RecordedText& r : recorded_texts) {
        SCOPED_TRACE(std::string(r.control) + "." + r.field);
        const std::string text = text_of(r.control, r.field);
        EXPECT_EQ(text.size(), r.bytes);
        EXPECT_EQ(line_count(text), r.lines);
        EXPECT_EQ(crc32(text), r.crc);
        // The checksum would also catch a carriage return, but this check names the cause when
        // line endings have been converted.
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
}

// Covers the one field without recorded rows. A mistyped field name could not pass here, because
// text_of reports a failure before it returns its empty string.
TEST(ControlTemplates, ToolCarrierIsEmptyForEveryControl) {
    for (const char* control : {"fanuc", "heidenhain", "siemens"}) {
        SCOPED_TRACE(control);
        EXPECT_EQ(text_of(control, "cycle800_tc"), "");
    }
}

// Keys are matched exactly: another case, a trailing blank, an empty key and an unknown name all
// end at the fallback. Comparing field by field shows that the fallback is complete and not a mix
// of two controls.
TEST(ControlTemplates, AnyOtherKeyGetsTheSiemensTexts) {
    for (const char* control : {"", "Fanuc", "HEIDENHAIN", "fanuc ", "okuma"}) {
        for (const char* field : all_fields) {
            SCOPED_TRACE(std::string(control) + "." + field);
            EXPECT_EQ(text_of(control, field), text_of("siemens", field));
        }
    }
}

TEST(ControlTemplates, LinesKeepQuotesBackslashesAndLeadingBlanks) {
    const std::string heidenhain_touch = control_templates("heidenhain").touch_block;
    // The line breaks on both sides pin a whole line, so extra blanks or a changed ending are
    // caught as well as a changed word.
    EXPECT_NE(heidenhain_touch.find("\nFN 12: IF +Q1603 LT +0 GOTO LBL \"NOTRIGGER\"\n"), std::string::npos);
    const std::string siemens_touch = control_templates("siemens").touch_block;
    // The two blanks after the line break are part of the expected text, an indent that trimming
    // would lose.
    EXPECT_NE(siemens_touch.find("\n  SETAL({ALARM}) ; VELMORANDIX: Nokta {N} - temas algilanmadi\n"), std::string::npos);
    EXPECT_EQ(default_report_templates("heidenhain").report_footer,
              "; rapor dosyasi: TNC:\\VELMORANDIX\\{PATH} — dosyayi kapatmak icin mask sonuna \"M_CLOSE\"; satiri "
              "eklenebilir");
    const std::string siemens_header = control_templates("siemens").program_header;
    // The semicolon, the row of equal signs and the line break make up the 42 characters compared.
    EXPECT_EQ(siemens_header.substr(0, 42), ";========================================\n");
    EXPECT_NE(siemens_header.find("\nN50 T=\"{TOOL}\" M6\n"), std::string::npos);
    // The last 9 characters are a line break and "; ISLEME", so the header ends without a final
    // line break.
    EXPECT_EQ(siemens_header.substr(siemens_header.size() - 9), "\n; ISLEME");
}

// The list is 6 standard offsets followed by 48 extended ones, 54 in all. The size check is fatal
// because the indexing below reaches entry 53.
TEST(WcsRegisters, FanucHasStandardThenExtendedOffsets) {
    const std::vector<WcsRegisterConfig> regs = default_wcs_registers("fanuc");
    ASSERT_EQ(regs.size(), 54u);
    const WcsRegisterConfig g54{"G54", "assign", "update", "#5221", "#5222", "#5223", "", "", "",
                                "#5221 (ve #5222/#5223) okunarak geçerli değer görülebilir"};
    EXPECT_EQ(regs[0], g54);
    // Addresses written out by hand, so that a mistake shared by the formula in the last loop and
    // the code under test would still show.
    struct Spot { std::size_t index; const char* label; const char* x; const char* y; const char* z; };
    // The spots sit where the numbering could slip: next to the start, at both sides of the change
    // from standard to extended offsets, and at the very end.
    const Spot spots[] = {
        {1, "G55", "#5241", "#5242", "#5243"},           {5, "G59", "#5321", "#5322", "#5323"},
        {6, "G54.1 P1", "#7001", "#7002", "#7003"},       {7, "G54.1 P2", "#7021", "#7022", "#7023"},
        {53, "G54.1 P48", "#7941", "#7942", "#7943"},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.label);
        EXPECT_EQ(regs[s.index].label, s.label);
        EXPECT_EQ(regs[s.index].x_addr, s.x);
        EXPECT_EQ(regs[s.index].y_addr, s.y);
        EXPECT_EQ(regs[s.index].z_addr, s.z);
        EXPECT_EQ(regs[s.index].read_fn,
                  std::string(s.x) + " (ve " + s.y + "/" + s.z + ") okunarak geçerli değer görülebilir");
    }
    for (std::size_t i = 0; i < regs.size(); ++i) {
        SCOPED_TRACE(regs[i].label);
        // Each offset takes 20 addresses, and the numbering restarts at the extended block: index
        // 5 gives 5221 + 100 = 5321, index 6 gives 7001, and index 53 gives 7001 + 940 = 7941.
        const std::uint64_t base = i < 6 ? 5221 + 20 * i : 7001 + 20 * (i - 6);
        EXPECT_EQ(regs[i], fanuc_wcs_register(regs[i].label, base));
        // Index 0 becomes G54, 5 becomes G59, 6 becomes "G54.1 P1" and 53 becomes "G54.1 P48". The
        // test i < 6 also keeps the unsigned subtraction from wrapping.
        EXPECT_EQ(regs[i].label, i < 6 ? "G5" + std::to_string(4 + i) : "G54.1 P" + std::to_string(i - 5));
    }
}

TEST(WcsRegisters, SiemensFramesForEveryKeyButFanucAndHeidenhain) {
    const std::vector<WcsRegisterConfig> siemens = default_wcs_registers("siemens");
    ASSERT_EQ(siemens.size(), 6u);
    // The extra parentheses keep the macro from splitting the braced initialiser at its commas.
    EXPECT_EQ(siemens[0], (WcsRegisterConfig{"G54", "assign", "update", "$P_UIFR[1,X,TR]", "$P_UIFR[1,Y,TR]",
                                             "$P_UIFR[1,Z,TR]", "", "", "",
                                             "$P_UIFR[1,X,TR] (ve Y/Z) okunarak geçerli değer görülebilir"}));
    EXPECT_EQ(siemens[5].label, "G59");
    // Frame numbers count from 1 while the list counts from 0, so the entry at index 5 addresses
    // frame 6.
    EXPECT_EQ(siemens[5].z_addr, "$P_UIFR[6,Z,TR]");
    for (const char* key : {"", "FANUC", "Heidenhain", "siemens "}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(default_wcs_registers(key), siemens);
    }
}

// These entries are written through a function text and a preset number, so the address fields and
// write_mode stay empty.
TEST(WcsRegisters, HeidenhainPresetsWrittenByFunction) {
    const std::vector<WcsRegisterConfig> regs = default_wcs_registers("heidenhain");
    ASSERT_EQ(regs.size(), 6u);
    for (std::size_t i = 0; i < regs.size(); ++i) {
        SCOPED_TRACE(i);
        const WcsRegisterConfig& r = regs[i];
        EXPECT_EQ(r.label, "G5" + std::to_string(4 + i));
        EXPECT_EQ(r.write_method, "function");
        EXPECT_EQ(r.write_mode, "");
        // Joining the three strings gives an empty result only if each of them is empty.
        EXPECT_EQ(r.x_addr + r.y_addr + r.z_addr, "");
        // Presets are numbered from 1: G54 uses 1 and G59 uses 6.
        EXPECT_EQ(r.preset_number, std::to_string(i + 1));
        EXPECT_EQ(r.write_fn, "FN 25: PRESET = {AXIS}/{VALUE}/+0");
        EXPECT_EQ(r.activate_cmd, "CYCL DEF 247 DATUM SETTING ~\n  Q339=+{PRESET} ;DATUM NUMBER");
        EXPECT_EQ(r.activate_cmd.size(), 59u);
        EXPECT_EQ(r.read_fn, "FN 18: SYSREAD ID990 NR1 IDX{PRESET} (eksen no. IDX'e göre) ile geri okunabilir");
        // The size is in bytes: the text has 79 characters, and the ö takes two bytes in UTF-8.
        EXPECT_EQ(r.read_fn.size(), 80u);
    }
}
