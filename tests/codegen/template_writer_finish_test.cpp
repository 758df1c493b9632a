/*
 * Pins down the last text passes over a generated NC program: tolerance label and block numbers
 * for Heidenhain; sign pairs, decimal points and block numbers for Fanuc. The first tests call
 * each pass alone on short strings. finish_program_text is then checked for the passes it picks
 * for a control and how they combine. The last test holds finish_program_lines, which takes a list
 * of lines, to exactly the text that finish_program_text makes of the same lines joined.
 */
#include "codegen/template_writer_finish.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Case {
    const char* input;
    const char* output;
};

// Runs one pass over a table of pairs. The trace puts the input into the failure message, since
// every row fails at the same source line.
void expect_pass(const std::function<std::string(std::string_view)>& pass, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(pass(c.input), c.output);
    }
}

// The jump target retracts along the tool axis, resets TCPM, the plane and the datum shift and
// retracts in machine coordinates before the stop; an NC start after the stop ends the program.
constexpr const char* label_block =
    "; --- olcum tolerans disi ise buraya atlanir ---\nLBL \"TOLERANS\"\n; OLCUM TOLERANS DISI - parcayi kontrol "
    "edin\nL M140 MB MAX\nFUNCTION RESET TCPM\nPLANE RESET TURN FMAX\nCYCL DEF 7.0 DATUM SHIFT\nCYCL DEF 7.1 X+0\n"
    "CYCL DEF 7.2 Y+0\nCYCL DEF 7.3 Z+0\nL Z+250 R0 FMAX M91\nM0\nM30\nLBL 0";

}  // namespace

TEST(HeidenhainFinish, ToleranceLabelGoesBeforeTheLastEndPgmOnlyWhenJumpedToAndMissing) {
    const std::string jump = "FN 12: IF +Q5 LT -0.05 GOTO LBL \"TOLERANS\"";
    // The indented END PGM is still recognised, and the block goes in front of the whole line, so
    // its two leading spaces stay.
    EXPECT_EQ(append_tolerance_label("BEGIN PGM EXAMPLE MM\n" + jump + "\nM30\n  END PGM EXAMPLE MM"),
              "BEGIN PGM EXAMPLE MM\n" + jump + "\nM30\n" + label_block + "\n  END PGM EXAMPLE MM");
    // Three lines mention END PGM. The block goes before the last one, not after the first, and
    // the closing line feed of the text is kept.
    EXPECT_EQ(append_tolerance_label("BEGIN PGM A MM\n" + jump + "\nEND PGM A MM\n; END PGM B MM\nEND PGM A MM\n"),
              "BEGIN PGM A MM\n" + jump + "\nEND PGM A MM\n; END PGM B MM\n" + label_block + "\nEND PGM A MM\n");
    // Already defined on a line other than the first: nothing to add.
    const std::string defined = "BEGIN PGM A MM\n" + jump + "\nLBL \"TOLERANS\"\nEND PGM A MM";
    EXPECT_EQ(append_tolerance_label(defined), defined);
    // No jump: nothing; no END PGM: after the text and a single line feed.
    EXPECT_EQ(append_tolerance_label("BEGIN PGM A MM\nM30"), "BEGIN PGM A MM\nM30");
    // The three closing line feeds shrink to one before the block, and none is added after it.
    EXPECT_EQ(append_tolerance_label(jump + "\nM30\n\n\n"), jump + "\nM30\n" + label_block);
    // The label on the first line does not count as a definition.
    EXPECT_EQ(append_tolerance_label("LBL \"TOLERANS\"\n" + jump),
              "LBL \"TOLERANS\"\n" + jump + "\n" + label_block);
}

TEST(HeidenhainFinish, BlockNumbersSkipNumberedLinesAndContinuations) {
    // The count starts at 0. A blank line becomes the block "1 ;", and the comment loses its
    // indent. "5 L X+0" keeps its own number and uses none up, so CYCL DEF gets 3. The Q339 line
    // continues a line ending in ~, so it stays as written, indent included. The closing line feed
    // makes no extra block.
    EXPECT_EQ(number_heidenhain_blocks("BEGIN PGM EXAMPLE MM\n\n    ; comment\n5 L X+0\nCYCL DEF 247 ~\n  Q339=+1\nM30\n"),
              "0 BEGIN PGM EXAMPLE MM\n1 ;\n2 ; comment\n5 L X+0\n3 CYCL DEF 247 ~\n  Q339=+1\n4 M30\n");
    // The carriage return goes too; left in place it would stand at the end of block 0.
    EXPECT_EQ(number_heidenhain_blocks("A\r\nB"), "0 A\n1 B");
    EXPECT_EQ(number_heidenhain_blocks(""), "");
    // Unicode white space around a line is trimmed away before the number.
    EXPECT_EQ(number_heidenhain_blocks("\u00a0M30\u3000"), "0 M30");
    // "5a" is no block number.
    EXPECT_EQ(number_heidenhain_blocks("5a L"), "0 5a L");
}

TEST(FanucFinish, SignPairsOutsideCommentsAreSimplified) {
    // "+-" becomes "-" and "--" becomes "+". A line that opens with a parenthesis, even after
    // spaces, is left whole, as is a DPRNT line; further along a line only the comment itself is
    // skipped. The scan goes once from left to right: in "X+--5" the first pair turns into "-" and
    // is not paired again with the next sign, which gives "X--5".
    expect_pass(simplify_fanuc_signs, {
                                          {"G0 X+-5. Y--3.", "G0 X-5. Y+3."},
                                          {"G0 X+-5. (A+-1)", "G0 X-5. (A+-1)"},
                                          {"G0 (A+-1) X--2.", "G0 (A+-1) X+2."},
                                          {"(A+-1) X--2.", "(A+-1) X--2."},
                                          {"  (X+-5.)", "  (X+-5.)"},
                                          {"%", "%"},
                                          {"DPRNT[X--#1[43]]", "DPRNT[X--#1[43]]"},
                                          {"IF[#1GT--2]THEN#3000=1", "IF[#1GT+2]THEN#3000=1"},
                                          {"X-", "X-"},
                                          {"X+--5", "X--5"},
                                      });
}

TEST(FanucFinish, WholeAxisValuesGetADecimalPoint) {
    // A Fanuc control may read a whole axis value in its smallest input increment, so X10 could
    // mean far less than 10 mm. Only a word that stands apart with a plain whole number changes:
    // "X10Y20", "G1X10" and "X10[" stay. F, H, D, T, M, S and N are not axis values and keep their
    // form.
    expect_pass(add_fanuc_decimal_points, {
                                              {"G01 X10 Y-5 Z0 F1000", "G01 X10. Y-5. Z0. F1000"},
                                              {"G01 X1.5 X#101 X-#1", "G01 X1.5 X#101 X-#1"},
                                              {"IF[[ABS[#5061-10]]LT0.001]THEN#3000=1", "IF[[ABS[#5061-10]]LT0.001]THEN#3000=1"},
                                              {"DPRNT[X#101[43]]", "DPRNT[X#101[43]]"},
                                              {"X10Y20", "X10Y20"},
                                              {"G1X10", "G1X10"},
                                              {"G68.2 X100 Y30 Z-10 I90 J90 K0", "G68.2 X100. Y30. Z-10. I90. J90. K0."},
                                              {"G0 A+45 B-0 C7 R2 U1 V2 W3", "G0 A+45. B-0. C7. R2. U1. V2. W3."},
                                              {"G0 X10 (Y20)", "G0 X10. (Y20)"},
                                              {"X10[", "X10["},
                                              {"X", "X"},
                                              {"G0 H5 D1 T5 M6 S100 N10", "G0 H5 D1 T5 M6 S100 N10"},
                                              {"(X10)", "(X10)"},
                                              {"Z5 Ö X7", "Z5. Ö X7."},
                                          });
}

TEST(FanucFinish, BlockNumbersSkipMarksCommentsReportsAndNumberedLines) {
    // A step of 0 counts as 1, so the numbers run N10, N11, N12. N5 keeps its number without using
    // one up, while "NX" has no digits after the N and is numbered like other text. A line that
    // gets a number also loses its outer spaces.
    EXPECT_EQ(number_fanuc_blocks("%\nO0001\n(KOMUT)\nG90\n\nN5 G0\n  G01 X1.  \nDPRNT[X]\nNX\nM30\n%", 10, 0),
              "%\nO0001\n(KOMUT)\nN10 G90\n\nN5 G0\nN11 G01 X1.\nDPRNT[X]\nN12 NX\nN13 M30\n%");
    EXPECT_EQ(number_fanuc_blocks("G90\nG91\n", 100, 5), "N100 G90\nN105 G91\n");
}

TEST(FinishProgramText, ThePassesOfEachControl) {
    Machine fanuc;
    fanuc.control_unit = "fanuc";
    // A start of 0 switches block numbers off; the sign and decimal point passes still run.
    fanuc.seq_start = 0;
    // Both passes show in one word: X+-5 loses its sign pair and gains the point, giving X-5.
    EXPECT_EQ(finish_program_text("G0 X+-5 Y10\n(A)", fanuc), "G0 X-5. Y10.\n(A)");
    fanuc.seq_start = 10;
    fanuc.seq_step = 10;
    EXPECT_EQ(finish_program_text("G0 X+-5 Y10\n(A)", fanuc), "N10 G0 X-5. Y10.\n(A)");

    Machine heidenhain;
    heidenhain.control_unit = "heidenhain";
    heidenhain.hh_block_numbers = false;
    const std::string program = "BEGIN PGM A MM\nFN 12: IF +Q5 LT +0 GOTO LBL \"TOLERANS\"\nEND PGM A MM";
    const std::string labelled = append_tolerance_label(program);
    EXPECT_EQ(finish_program_text(program, heidenhain), labelled);
    heidenhain.hh_block_numbers = true;
    // The label goes in before the numbers, so the inserted lines are counted with the rest. The
    // other way round they would stand in the program without numbers.
    EXPECT_EQ(finish_program_text(program, heidenhain), number_heidenhain_blocks(labelled));

    Machine siemens;
    // The control unit keeps its default here, and the text comes back untouched: no point on X10,
    // and the last line feed still there.
    EXPECT_EQ(finish_program_text("G0 X10\n", siemens), "G0 X10\n");
}

// The writer finishes its list of lines without joining it first; the text must be the one the
// passes make of the joined text, for every control and option, at the edges of the list too.
TEST(FinishProgramLines, GivesTheTextOfThePassesOverTheJoinedLines) {
    const std::string jump = "FN 12: IF +Q5 LT -0.05 GOTO LBL \"TOLERANS\"";
    // An empty string at the end of a list stands for a closing line feed in the joined text. The
    // empty list and the list of one empty string both join to an empty text, while two empty
    // strings join to a single line feed.
    const std::vector<ProgramLines> programs{
        {},
        {""},
        {"", ""},
        {"%", "O0001", "(KOMUT X+-5)", "G0 X+-5 Y10 Z--2.5", "", "N5 G0 X1", "  G01 X1  ", "DPRNT[X#100[44]]", "M30",
         "%"},
        {"G90", "G91", ""},
        {"G90", "", "", ""},
        {"BEGIN PGM A MM", jump, "L X+10 Y-5 ~", "  R0 FMAX", "", "M30", "  END PGM A MM", ""},
        {"BEGIN PGM A MM", jump, "M30", "END PGM A MM", "; END PGM B MM", "END PGM A MM"},
        {"BEGIN PGM A MM", jump, "M30", "", ""},
        {"", "", ""},
        {jump},
        {"LBL \"TOLERANS\"", jump, "END PGM A MM"},
        {"BEGIN PGM A MM", jump, "LBL \"TOLERANS\"", "END PGM A MM"},
        {"7 BEGIN PGM A MM", "L X+1 ~", "  Y+2", "L X+1 ~", "", "END PGM A MM"},
        // Lines that are not one line each: the joined text decides.
        {"G0 X10\r", "G1 X+-2", jump + "\r", "END PGM A MM\r"},
        {"G0 X10\nG1 Y-+4", "END PGM\nA", jump},
    };
    // Covers Fanuc without numbers, Fanuc with a step of 0, Heidenhain without and with numbers,
    // and a control for which the text test above expects no change.
    std::vector<Machine> machines(5);
    machines[0].control_unit = "fanuc";
    machines[0].seq_start = 0;
    machines[1].control_unit = "fanuc";
    machines[1].seq_start = 10;
    machines[1].seq_step = 0;
    machines[2].control_unit = "heidenhain";
    machines[2].hh_block_numbers = false;
    machines[3].control_unit = "heidenhain";
    machines[3].hh_block_numbers = true;
    machines[4].control_unit = "siemens";
    for (const Machine& machine : machines) {
        for (const ProgramLines& program : programs) {
            std::string joined;
            // Line feeds go between the lines only, so a program ends in one just when its last
            // entry is empty.
            for (std::size_t k = 0; k < program.size(); ++k) joined += (k > 0 ? "\n" : "") + program[k];
            SCOPED_TRACE(machine.control_unit + ": " + joined);
            // A fresh copy for each run, so the next machine starts from the unchanged list.
            ProgramLines lines = program;
            EXPECT_EQ(finish_program_lines(lines, machine), finish_program_text(joined, machine));
        }
    }
}
