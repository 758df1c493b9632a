/*
 * Checks the words, assignments, comments and park lines that differ between controls. Each test
 * builds a machine holding a control key, or passes none, and compares the exact text that comes
 * back. Fanuc and Heidenhain have forms of their own in these cases, while a null machine and
 * unmatched keys get the same form as Siemens. Expressions and comment texts run through cleaning
 * helpers first, which are tested alone before the functions that wrap their output.
 */
#include "nc_lang/nc_words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Machine machine_with_control(const char* control) {
    Machine m;
    m.control_unit = control;
    return m;
}

} // namespace

TEST(NcWords, VariableWordFollowsTheExactControlKey) {
    const Machine fanuc = machine_with_control("fanuc");
    const Machine heidenhain = machine_with_control("heidenhain");
    const Machine capital = machine_with_control("Fanuc");
    const Machine empty = machine_with_control("");
    // Without a machine the R form is used; the capitalised and empty keys below land there too,
    // since the key is compared exactly.
    EXPECT_EQ(nc_var(nullptr, 105), "R105");
    EXPECT_EQ(nc_var(&fanuc, 105), "#105");
    EXPECT_EQ(nc_var(&heidenhain, 105), "Q105");
    EXPECT_EQ(nc_var(&capital, 105), "R105");
    // This is the largest 64-bit unsigned value, so narrowing or a signed conversion on the way to
    // text would show.
    EXPECT_EQ(nc_var(&empty, 18446744073709551615u), "R18446744073709551615");
}

TEST(NcWords, HeidenhainAssignmentsSpaceBinaryOperatorsOnly) {
    struct Case {
        const char* expression;
        const char* spaced;
    };
    // A sign is told from an operator by what stands before it: in Q5*-1 the minus follows another
    // operator and stays attached to the 1, and in Q1=-2 it follows the equals sign. Spaces
    // already present are not doubled.
    const Case cases[] = {
        {"Q100+Q101*2", "Q100 + Q101 * 2"},
        {"-Q5", "-Q5"},
        {"Q5*-1", "Q5 * -1"},
        {"(Q1+2)/3", "(Q1 + 2) / 3"},
        {"Q1602 - Q114", "Q1602 - Q114"},
        {"Q1602  -Q114", "Q1602 - Q114"},
        {"Q1-", "Q1 -"},
        {"1.5*-.5", "1.5 * -.5"},
        {"Q1=-2", "Q1=-2"},
        {"Q110 + 0.7071 * Q108", "Q110 + 0.7071 * Q108"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(heidenhain_spaced_expression(c.expression), c.spaced);
    }
    const Machine heidenhain = machine_with_control("heidenhain");
    const Machine siemens = machine_with_control("siemens");
    EXPECT_EQ(nc_assign(&heidenhain, "Q110", "Q101-Q105"), "Q110 = Q101 - Q105");
    EXPECT_EQ(nc_assign(&siemens, "R110", "R101-R105"), "R110=R101-R105");
    // Outside Heidenhain the expression is passed on as given, so its own spaces survive while
    // none are put around the equals sign.
    EXPECT_EQ(nc_assign(nullptr, "R110", "R101 - R105"), "R110=R101 - R105");
}

TEST(NcWords, FanucCommentTextIsTransliteratedFilteredAndCut) {
    struct Case {
        std::string text;
        std::string safe;
    };
    // Text is cut at 78 characters, which makes 80 with the parentheses of a Fanuc comment. 76
    // letters plus " bc" come to 79, so the cut would fall inside bc and the whole word goes. A #
    // is kept when a digit follows directly, which is why "# 5 #x" loses both.
    const Case cases[] = {
        {"Ölçüm noktası: 3 (X+)", "OLCUM NOKTASI 3 X"},
        {"", ""},
        {"  ((  ", ""},
        {"ÇĞİıÖŞÜçğöşü", "CGIIOSUCGOSU"},
        {"a,b-c.d=e_f", "A,B-C.D=E_F"},
        {"x\ny\r\nz\tw", "X Y Z W"},
        {"(kapat) yorum", "KAPAT YORUM"},
        {"é ß ∅ Ünal", "UNAL"},
        {"İzmir", "IZMIR"},
        {"prob aktif et (program boyunca acik)", "PROB AKTIF ET PROGRAM BOYUNCA ACIK"},
        {std::string(100, 'a'), std::string(78, 'A')},
        {std::string(77, 'a') + " b", std::string(77, 'A')},
        {std::string(76, 'a') + " bc", std::string(76, 'A')},  // never a cut word
        {"nokta #100 tetiklenmedi", "NOKTA #100 TETIKLENMEDI"},  // a macro variable stays whole
        {"# 5 #x", "5 X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(nc_comment_text(c.text), c.safe);
        // A parenthesis left in the text could close the surrounding comment early and leave the
        // rest to be read as code.
        EXPECT_EQ(nc_comment_text(c.text).find_first_of("()"), std::string::npos);
    }
}

TEST(NcWords, CommentsCannotBreakTheLineOnAnyControl) {
    const Machine fanuc = machine_with_control("fanuc");
    const Machine heidenhain = machine_with_control("heidenhain");
    const Machine siemens = machine_with_control("siemens");
    const std::string text = "Ölçüm noktası: 3 (X+)";
    EXPECT_EQ(nc_comment(&fanuc, text), "(OLCUM NOKTASI 3 X)");
    EXPECT_EQ(nc_comment(&fanuc, ""), "()");
    EXPECT_EQ(nc_comment(&heidenhain, text), "; Ölçüm noktası: 3 (X+)");
    EXPECT_EQ(nc_comment(&siemens, text), "; Ölçüm noktası: 3 (X+)");
    EXPECT_EQ(nc_comment(nullptr, text), "; Ölçüm noktası: 3 (X+)");

    // A branch name that tries to start a move of its own stays inside the comment.
    const std::string injected = "D1\nG0 Z-200\r\x0b\x7f\xc2\x85\xe2\x80\xa8\xe2\x80\xa9\xc2\x9f" "end";
    // Seven spaces stand for seven characters, not for their 13 bytes: CR, vertical tab, DEL,
    // U+0085, U+2028, U+2029 and U+009F. Fanuc comments shrink such a run to one space.
    const std::string blanked = "; D1 G0 Z-200" + std::string(7, ' ') + "end";
    EXPECT_EQ(nc_comment(&siemens, injected), blanked);
    EXPECT_EQ(nc_comment(&heidenhain, injected), blanked);
    EXPECT_EQ(nc_comment(&fanuc, injected), "(D1 G0 Z-200 END)");
    // Ill-formed bytes are blanked too; well-formed letters stay.
    EXPECT_EQ(nc_comment(nullptr, "a\xff\xc3" "b ş"), "; a  b ş");
}

TEST(NcWords, WorkOffsetLabelsAndParkLinesPerControl) {
    // The preset number is the G number less 53, so G57 gives PN4. This holds for G54 to G59
    // written exactly; other labels come back unchanged.
    EXPECT_EQ(wcs_register_label("heidenhain", "G54"), "PN1");
    EXPECT_EQ(wcs_register_label("heidenhain", "G57"), "PN4");
    EXPECT_EQ(wcs_register_label("heidenhain", "G59"), "PN6");
    EXPECT_EQ(wcs_register_label("heidenhain", "G54.1 P1"), "G54.1 P1");
    EXPECT_EQ(wcs_register_label("heidenhain", "G60"), "G60");
    EXPECT_EQ(wcs_register_label("heidenhain", " G54"), " G54");
    EXPECT_EQ(wcs_register_label("fanuc", "G54"), "G54");
    EXPECT_EQ(wcs_register_label("Heidenhain", "G54"), "G54");

    // G91 makes G28 Z0. start from the current position, and the closing G90 is needed so that
    // later coordinates are absolute again. In the Siemens form D1 likewise reselects a tool
    // offset after D0 has cancelled it.
    EXPECT_EQ(park_lines_for_control("fanuc"), "G91 G28 Z0.\nG90");
    EXPECT_EQ(park_lines_for_control("heidenhain"), "L M140 MB MAX");
    EXPECT_EQ(park_lines_for_control("siemens"), "G0 SUPA Z0 D0\nD1");
    EXPECT_EQ(park_lines_for_control("okuma"), "G0 SUPA Z0 D0\nD1");
    // 11 characters, one line feed and 3 more make 15, so no line feed trails the last line.
    EXPECT_EQ(park_lines_for_control("fanuc").size(), 15u);
    EXPECT_EQ(park_lines_for_control("heidenhain").size(), 13u);
    EXPECT_EQ(park_lines_for_control("siemens").size(), 16u);
}
