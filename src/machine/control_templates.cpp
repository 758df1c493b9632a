/*
 * Supplies the default NC texts of the Fanuc, Heidenhain and Siemens controls. The texts are lists
 * of lines gathered per control in a ControlTexts table; the public functions pick a table by
 * control key with texts_of and join its lines into new strings, leaving the {…} placeholders
 * unfilled. The conversion code compares these strings with a machine's texts by ==, so changing
 * one character here makes machines that hold the former wording count as edited by the user.
 */
#include "machine/control_templates.h"

#include "machine/machine.h"

#include <span>

namespace {

// Each text is listed line by line, exactly as it goes to the control.

// Fanuc

// A tilted plane (G68.2), TCP (G43.4) and a local shift (G52) left active by an aborted program
// are cancelled before the first move.
constexpr std::string_view fanuc_program_header[] = {
    "%",
    "O0001",
    "G90 G94 G17 G49 G40 G80",
    "G69",
    "G52 X0 Y0 Z0",
    "G21",
    "G91 G28 Z0.",
    "G90",
    "{ROTARY_ZERO}",
};
// The length offset is taken up on a move to a known height: the probe comes down from the
// reference return along the tool axis only, to the plan's safe height and no lower.
constexpr std::string_view fanuc_tool_call_line[] = {
    "G49",
    "T{TOOL} M6",
    "G54",
    "M5",
    "M9",
    "G00 G43 H{TOOL} Z{SAFE_Z}",
};
// G01 with a feed keeps the move on a straight line; under G00 the axes may each run at their own
// rapid rate and leave it.
constexpr std::string_view fanuc_rapid_line[] = {"G01 X{X} Y{Y} Z{Z} F{F}"};
// A probe that did not trigger still retracts along its approach; the jump then leaves the plane
// and the spindle retracted before the alarm stops the program. The writer sets the point-number
// variable ({POINT_VAR}) before the jump, and the alarm names it.
constexpr std::string_view fanuc_touch_block[] = {
    "G01 X{APP_X} Y{APP_Y} Z{APP_Z}",
    "G31 X{X} Y{Y} Z{Z} F{PROBE_F}",
    "{RESX}=#5061",
    "{RESY}=#5062",
    "{RESZ}=#5063-{TLEN}",
    "G01 X{RET_X} Y{RET_Y} Z{RET_Z} F{RAPID_F}",
    "IF[[ABS[{RESX}-{X}]+ABS[{RESY}-{Y}]+ABS[{RESZ}-{Z}]]LT0.001]GOTO9999",
};
// N9999 is the target of GOTO9999 in the touch block, so the two numbers must change together, and
// it stands after M30 so that a normal run never reaches it. The jump is taken when the summed
// distance between measured point and target is below 0.001: a stop at X9.2 for a target of X10
// gives at least 0.8 and goes on, while a probe that ran to the target gives about 0.
constexpr std::string_view fanuc_program_footer[] = {
    "G91 G28 Z0.",
    "G90",
    "G49",
    "M9",
    "M5",
    "M30",
    "(PROB TETIKLENMEDIYSE DOKUNMA BLOGU BURAYA ATLAR)",
    "N9999 G91 G28 Z0.",
    "G90",
    "G69",
    "G49",
    "#3000=1(NOKTA {POINT_VAR} TETIKLENMEDI)",
    "%",
};
// One empty line stands for "no command", since an array cannot have zero elements; joined() turns
// it into an empty string.
constexpr std::string_view fanuc_probe_on_cmd[] = {""};
constexpr std::string_view fanuc_probe_off_cmd[] = {""};
constexpr std::string_view fanuc_report_header[] = {
    "(RAPOR TEK SEFERDE ACILIR - TUM DPRNT SATIRLARI KAPANANA KADAR ACIK KALIR)",
    "POPEN",
};
// A Fanuc control skips blanks inside a block, DPRNT included; only "*" prints a blank, so the point
// number must stand apart from "NOKTA" by one.
constexpr std::string_view fanuc_report_line[] = {"DPRNT[NOKTA*{N}*X{X}[43]*Y{Y}[43]*Z{Z}[43]*NOM{NOMV}[43]*FARK{DIFF}[43]]"};
// Closes what POPEN in the report header opened; the report lines between them rely on both.
constexpr std::string_view fanuc_report_footer[] = {"PCLOS"};
// Opens and closes the output itself, so it does not depend on the report header and footer. In
// DPRNT, [43] after a variable prints four digits before the decimal point and three after it.
constexpr std::string_view fanuc_distance_report_line[] = {
    "(MESAFE RAPORU: {A} - {B})",
    "POPEN",
    "DPRNT[MESAFE*{NO}*{REG}[43]]",
    "PCLOS",
};
// {NOM} stands in the comment, while the printed nominal uses {NOMV}, which is followed by a
// format and so has to be something DPRNT can format.
constexpr std::string_view fanuc_diameter_report_line[] = {
    "(CAP RAPORU {NO}: NOMINAL {NOM})",
    "POPEN",
    "DPRNT[CAP*{NO}*NOM{NOMV}[43]*OLC{REG}[43]*FARK{DIFF}[43]]",
    "PCLOS",
};
// G68.2 defines the tilted plane and G53.1 then turns the tool axis square to it, so their order
// is fixed.
constexpr std::string_view fanuc_cycle800_enter[] = {
    "G68.2 X{X} Y{Y} Z{Z} I{A} J{B} K0",
    "G53.1",
};
constexpr std::string_view fanuc_cycle800_exit[] = {"G69"};
constexpr std::string_view fanuc_tcp_enter[] = {"G43.4 H{TOOL}"};
// G49 cancels the length offset that G43.4 took up together with the tool centre point control.
constexpr std::string_view fanuc_tcp_exit[] = {"G49"};

// Heidenhain

constexpr std::string_view heidenhain_program_header[] = {
    "BEGIN PGM EXAMPLE MM",
    "; ========================================",
    "; PROGRAM : EXAMPLE",
    "; ========================================",
    "M126",
    "",
    "; --- ONCEKI PROGRAMDAN KALAN TCPM / EGIK DUZLEM / SIFIR KAYDIRMA SIFIRLANIR ---",
    "FUNCTION RESET TCPM",
    "PLANE RESET STAY",
    "CYCL DEF 7.0 DATUM SHIFT",
    "CYCL DEF 7.1 X+0",
    "CYCL DEF 7.2 Y+0",
    "CYCL DEF 7.3 Z+0",
    "",
    "; --- GUVENLI MAKINE POZISYONU ---",
    "L Z+250 R0 FMAX M91",
    "{ROTARY_ZERO}",
};
// The datum lines are comments: this text sets no preset until the user puts one in. The tool is
// called by name, hence the quotes around {TOOL}.
constexpr std::string_view heidenhain_tool_call_line[] = {
    "; --- TAKIM CAGRISI ---",
    "TOOL CALL \"{TOOL}\" Z S50",
    "",
    "; --- PARCA SIFIRI ---",
    "; ornek: CYCL DEF 247 DATUM SET ~ Q339 preset numarasi (kendi preset",
    "; tablonuza gore duzenleyin)",
    "",
    "; --- DEVIR ---",
    "M5",
    "",
    "; --- SOGUTMA ---",
    "M9",
    "",
    "; --- YAKLASMA ---",
    "L Z{SAFE_Z} R0 FMAX",
    "",
    "; ===============================",
    "; ISLEME",
};
constexpr std::string_view heidenhain_rapid_line[] = {"L X{X} Y{Y} Z{Z} FMAX"};
// The approach point is kept in Q1607..Q1609: a probe that did not trigger goes back along it.
constexpr std::string_view heidenhain_touch_block[] = {
    "L X{APP_X} Y{APP_Y} Z{APP_Z} R0 FMAX",
    "Q1607 = {APP_X}",
    "Q1608 = {APP_Y}",
    "Q1609 = {APP_Z}",
    "TCH PROBE 4.0 MEASURING IN 3-D",
    "TCH PROBE 4.1 Q1600",
    "TCH PROBE 4.2 IX{DX} IY{DY} IZ{DZ}",
    "TCH PROBE 4.3 ABST+{DIST} F{PROBE_F} MB{DIST} REFERENCE SYSTEM:0",
    "FN 12: IF +Q1603 LT +0 GOTO LBL \"NOTRIGGER\"",
    "{RESX} = Q1600  ; olculen X",
    "{RESY} = Q1601  ; olculen Y",
    "{RESZ} = Q1602  ; olculen Z (styli ucu)",
    "L X{RET_X} Y{RET_Y} Z{RET_Z} R0 FMAX",
};
// The label is the target of FN 12 in the touch block and stands after the first M30, out of reach
// of a normal run. Touch probe cycle 4 starts its results at Q1600, so X, Y and Z land in Q1600 to
// Q1602 and the status in Q1603, which is negative without contact. The return to Q1607 to Q1609
// comes before PLANE RESET because that point was given in the plane still active. The PGM name
// must match the header's.
constexpr std::string_view heidenhain_program_footer[] = {
    "; ===============================",
    "; PROGRAM SONU",
    "; ===============================",
    "",
    "L Z+250 R0 FMAX M91",
    "M9",
    "M5",
    "M127",
    "M30",
    "; --- prob temas etmezse dokunma blogu buraya atlar ---",
    "LBL \"NOTRIGGER\"",
    "; PROB TEMAS ETMEDI - parcayi ve olcum yolunu kontrol edin",
    "L X+Q1607 Y+Q1608 Z+Q1609 R0 FMAX",
    "L M140 MB MAX",
    "FUNCTION RESET TCPM",
    "PLANE RESET TURN FMAX",
    "CYCL DEF 7.0 DATUM SHIFT",
    "CYCL DEF 7.1 X+0",
    "CYCL DEF 7.2 Y+0",
    "CYCL DEF 7.3 Z+0",
    "L Z+250 R0 FMAX M91",
    "M0",
    "M30",
    "LBL 0",
    "END PGM EXAMPLE MM",
};
// Cycle 13 only defines the spindle angle; M19 carries out the orientation and so comes last.
constexpr std::string_view heidenhain_probe_on_cmd[] = {
    "CYCL DEF 13.0 ORIENTATION",
    "CYCL DEF 13.1 ANGLE 0",
    "M19",
};
constexpr std::string_view heidenhain_probe_off_cmd[] = {""};
// Comments only. The mask they describe prints QS1601 alone, so the report, distance and diameter
// texts must each end up in that string.
constexpr std::string_view heidenhain_report_header[] = {
    "; --- OLCUM RAPORU: FN 16 F-PRINT, tek bicim dosyasi TNC:\\VELMORANDIX\\VELMORANDIX.A ---",
    "; \".h Kaydet\" bu dosyayi programin yanina yazar, icerigi:  \"%S\",QS1601;",
    "; satirlar QS1601 dizgisinde kurulur (TOCHAR/||), TNC 530 ve sonrasi",
};
// Numbers go through TOCHAR because || joins strings, and the joining must precede FN 16, which
// prints QS1601. The QS strings are separate from the numeric Q parameters of the touch block, so
// QS1607 does not disturb Q1607.
constexpr std::string_view heidenhain_report_line[] = {
    "DECLARE STRING QS1601 = \"NOKTA {N}  X \"",
    "QS1602 = TOCHAR( DAT+{X} DECIMALS4 )",
    "DECLARE STRING QS1603 = \"  Y \"",
    "QS1604 = TOCHAR( DAT+{Y} DECIMALS4 )",
    "DECLARE STRING QS1605 = \"  Z \"",
    "QS1606 = TOCHAR( DAT+{Z} DECIMALS4 )",
    "DECLARE STRING QS1607 = \"  {AXIS} NOM {NOM}  FARK \"",
    "QS1608 = TOCHAR( DAT+{DIFF} DECIMALS4 )",
    "QS1601 = QS1601 || QS1602 || QS1603 || QS1604 || QS1605 || QS1606 || QS1607 || QS1608",
    "FN 16: F-PRINT TNC:\\VELMORANDIX\\VELMORANDIX.A / TNC:\\VELMORANDIX\\{PATH}",
};
constexpr std::string_view heidenhain_report_footer[] = {"; rapor dosyasi: TNC:\\VELMORANDIX\\{PATH} — dosyayi kapatmak icin mask sonuna \"M_CLOSE\"; satiri eklenebilir"};
// Writes to the fixed RAPOR.TXT, as the diameter report does, whereas the point report goes to
// {PATH}.
constexpr std::string_view heidenhain_distance_report_line[] = {
    "; MESAFE RAPORU {NO} ({A} - {B}) — tek mask VELMORANDIX.A",
    "DECLARE STRING QS1601 = \"MESAFE {NO}  \"",
    "QS1602 = TOCHAR( DAT+{REG} DECIMALS4 )",
    "DECLARE STRING QS1603 = \" MM\"",
    "QS1601 = QS1601 || QS1602 || QS1603",
    "FN 16: F-PRINT TNC:\\VELMORANDIX\\VELMORANDIX.A / TNC:\\VELMORANDIX\\RAPOR.TXT",
};
constexpr std::string_view heidenhain_diameter_report_line[] = {
    "; CAP RAPORU {NO} — tek mask VELMORANDIX.A",
    "DECLARE STRING QS1601 = \"CAP {NO}  NOM \"",
    "QS1602 = TOCHAR( DAT+{NOMV} DECIMALS4 )",
    "DECLARE STRING QS1603 = \"  OLC \"",
    "QS1604 = TOCHAR( DAT+{REG} DECIMALS4 )",
    "DECLARE STRING QS1605 = \"  FARK \"",
    "QS1606 = TOCHAR( DAT+{DIFF} DECIMALS4 )",
    "QS1601 = QS1601 || QS1602 || QS1603 || QS1604 || QS1605 || QS1606",
    "FN 16: F-PRINT TNC:\\VELMORANDIX\\VELMORANDIX.A / TNC:\\VELMORANDIX\\RAPOR.TXT",
};
// The datum shift comes first, so that PLANE SPATIAL turns the plane about the shifted point.
constexpr std::string_view heidenhain_cycle800_enter[] = {
    "CYCL DEF 7.0 DATUM SHIFT",
    "CYCL DEF 7.1 X{X}",
    "CYCL DEF 7.2 Y{Y}",
    "CYCL DEF 7.3 Z{Z}",
    "; alternatif (eski iTNC 530): CYCL DEF 19.0 WORKING PLANE / CYCL DEF 19.1 A{A} B{B} C0",
    "PLANE SPATIAL SPA{A} SPB{B} SPC0 TURN FMAX",
};
// Undone in reverse: the plane is reset before the shift, which was set in the untilted system.
constexpr std::string_view heidenhain_cycle800_exit[] = {
    "PLANE RESET TURN FMAX",
    "CYCL DEF 7.0 DATUM SHIFT",
    "CYCL DEF 7.1 X+0",
    "CYCL DEF 7.2 Y+0",
    "CYCL DEF 7.3 Z+0",
};
constexpr std::string_view heidenhain_tcp_enter[] = {"FUNCTION TCPM F TCP AXIS POS PATHCTRL AXIS"};
// The same reset stands in the program header and in the NOTRIGGER branch, so TCPM left on by an
// interrupted run is cleared there.
constexpr std::string_view heidenhain_tcp_exit[] = {"FUNCTION RESET TCPM"};

// Siemens

constexpr std::string_view siemens_program_header[] = {
    ";========================================",
    "; PROGRAM : EXAMPLE",
    ";========================================",
    "",
    "N10 G17 G710 G90 G94 G40",
    "N20 MCALL",
    "N30 TRAFOOF",
    "N32 CYCLE800()",
    "N34 TRANS",
    "",
    ";--- GUVENLI MAKINE POZISYONU ---",
    "N40 G0 SUPA Z-0 D0",
    "{ROTARY_ZERO}",
    "",
    ";--- TAKIM CAGRISI ---",
    "N50 T=\"{TOOL}\" M6",
    "N60 D1",
    "",
    ";--- PARCA SIFIRI ---",
    "N70 G54",
    "",
    ";--- DEVIR ---",
    "N80 M5",
    "",
    ";--- SOGUTMA ---",
    "N90 M9",
    "",
    ";--- YAKLASMA ---",
    "N100 G0 Z{SAFE_Z}",
    "",
    ";===============================",
    "; ISLEME",
};
// Empty because the Siemens program header already holds the tool change, D1, G54 and the approach
// to {SAFE_Z}.
constexpr std::string_view siemens_tool_call_line[] = {""};
constexpr std::string_view siemens_rapid_line[] = {"G0 X{X} Y{Y} Z{Z} F{F}"};
// STOPRE holds back block preparation, so $AC_MEA and $AA_MW are read after the probing move has
// run and not ahead of it. The no-contact case is handled inside the block and ends with M30, so
// the footer needs no jump target. There the probe returns to the approach point before CYCLE800()
// and TRANS, since that point belongs to the frame still active.
constexpr std::string_view siemens_touch_block[] = {
    "G0 X{APP_X} Y{APP_Y} Z{APP_Z} F{RAPID_F}",
    "STOPRE",
    "{PROBE_CMD} X{X} Y{Y} Z{Z} F{PROBE_F}",
    "STOPRE",
    "IF ($AC_MEA[1]==0)",
    "  G0 X{APP_X} Y{APP_Y} Z{APP_Z}",
    "  G0 SUPA Z-0 D0",
    "  CYCLE800()",
    "  TRAFOOF",
    "  TRANS",
    "  SETAL({ALARM}) ; VELMORANDIX: Nokta {N} - temas algilanmadi",
    "  M0",
    "  M30",
    "ENDIF",
    "_Xt=$AA_MW[X]",
    "_Yt=$AA_MW[Y]",
    "_Zt=$AA_MW[Z]",
    "G0 X{RET_X} Y{RET_Y} Z{RET_Z} F{RAPID_F}  ; geri cek",
    "STOPRE",
};
// SUPA suppresses the offsets for its block and D0 drops the tool offset, so Z-0 is a machine
// position.
constexpr std::string_view siemens_program_footer[] = {
    ";===============================",
    "; PROGRAM SONU",
    ";===============================",
    "",
    "N900 G0 SUPA Z-0 D0",
    "N920 M9",
    "N930 M5",
    "N940 M30",
};
// From here on the Siemens lists hold one siemens_text constant each, which joined() passes on
// unchanged. machine_for_control does not set the probe, report, tilt and TCP texts itself, so the
// ones from machine_defaults() must equal these or be blank for a conversion to swap them.
constexpr std::string_view siemens_probe_on_cmd[] = {siemens_text::probe_on_cmd};
constexpr std::string_view siemens_probe_off_cmd[] = {siemens_text::probe_off_cmd};
constexpr std::string_view siemens_report_header[] = {siemens_text::report_header};
constexpr std::string_view siemens_report_line[] = {siemens_text::report_line};
constexpr std::string_view siemens_report_footer[] = {siemens_text::report_footer};
constexpr std::string_view siemens_distance_report_line[] = {siemens_text::distance_report_line};
constexpr std::string_view siemens_diameter_report_line[] = {siemens_text::diameter_report_line};
constexpr std::string_view siemens_cycle800_enter[] = {siemens_text::cycle800_enter};
constexpr std::string_view siemens_cycle800_exit[] = {siemens_text::cycle800_exit};
constexpr std::string_view siemens_tcp_enter[] = {siemens_text::tcp_enter};
constexpr std::string_view siemens_tcp_exit[] = {siemens_text::tcp_exit};

using Lines = std::span<const std::string_view>;

// Spans do not own their lines; they point at the constexpr arrays above, which live as long as
// the program. The tables below fill the sixteen members by position, and as all have one type,
// swapped entries would compile and so would a missing last one, leaving an empty text.
struct ControlTexts {
    Lines program_header, tool_call_line, rapid_line, touch_block, program_footer;
    Lines probe_on_cmd, probe_off_cmd;
    Lines report_header, report_line, report_footer, distance_report_line, diameter_report_line;
    Lines cycle800_enter, cycle800_exit, tcp_enter, tcp_exit;
};

constexpr ControlTexts fanuc_texts{
    fanuc_program_header, fanuc_tool_call_line, fanuc_rapid_line, fanuc_touch_block, fanuc_program_footer,
    fanuc_probe_on_cmd, fanuc_probe_off_cmd,
    fanuc_report_header, fanuc_report_line, fanuc_report_footer, fanuc_distance_report_line, fanuc_diameter_report_line,
    fanuc_cycle800_enter, fanuc_cycle800_exit, fanuc_tcp_enter, fanuc_tcp_exit,
};
constexpr ControlTexts heidenhain_texts{
    heidenhain_program_header, heidenhain_tool_call_line, heidenhain_rapid_line, heidenhain_touch_block, heidenhain_program_footer,
    heidenhain_probe_on_cmd, heidenhain_probe_off_cmd,
    heidenhain_report_header, heidenhain_report_line, heidenhain_report_footer, heidenhain_distance_report_line, heidenhain_diameter_report_line,
    heidenhain_cycle800_enter, heidenhain_cycle800_exit, heidenhain_tcp_enter, heidenhain_tcp_exit,
};
constexpr ControlTexts siemens_texts{
    siemens_program_header, siemens_tool_call_line, siemens_rapid_line, siemens_touch_block, siemens_program_footer,
    siemens_probe_on_cmd, siemens_probe_off_cmd,
    siemens_report_header, siemens_report_line, siemens_report_footer, siemens_distance_report_line, siemens_diameter_report_line,
    siemens_cycle800_enter, siemens_cycle800_exit, siemens_tcp_enter, siemens_tcp_exit,
};

const ControlTexts& texts_of(std::string_view control_key) {
    switch (control_kind(control_key)) {
    case ControlKind::Fanuc: return fanuc_texts;
    case ControlKind::Heidenhain: return heidenhain_texts;
    case ControlKind::Siemens: return siemens_texts;
    }
    // The same fallback to Siemens as in default_var_base.
    return siemens_texts;
}

std::string joined(Lines lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The line feed goes between lines and not after the last: {"M9", "", "M5"} gives
        // "M9\n\nM5". A machine text with one more line feed at its end therefore no longer equals
        // the default.
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

} // namespace

ProgramTemplates control_templates(std::string_view control_key) {
    const ControlTexts& t = texts_of(control_key);
    return {joined(t.program_header), joined(t.tool_call_line), joined(t.rapid_line), joined(t.touch_block),
            joined(t.program_footer)};
}

ProbeCommands default_probe_commands(std::string_view control_key) {
    const ControlTexts& t = texts_of(control_key);
    return {joined(t.probe_on_cmd), joined(t.probe_off_cmd)};
}

ReportTemplates default_report_templates(std::string_view control_key) {
    const ControlTexts& t = texts_of(control_key);
    return {joined(t.report_header), joined(t.report_line), joined(t.report_footer), joined(t.distance_report_line)};
}

std::string default_diameter_report_line(std::string_view control_key) {
    return joined(texts_of(control_key).diameter_report_line);
}

TiltTemplates default_tilt_templates(std::string_view control_key) {
    const ControlTexts& t = texts_of(control_key);
    // The empty first member is cycle800_tc, for which no control has a default text.
    return {std::string(), joined(t.cycle800_enter), joined(t.cycle800_exit)};
}

TcpTemplates default_tcp_templates(std::string_view control_key) {
    const ControlTexts& t = texts_of(control_key);
    return {joined(t.tcp_enter), joined(t.tcp_exit)};
}
