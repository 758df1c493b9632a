/*
 * Turns the text of a machine report into points, diameters and distances and pins down which
 * spellings are read, skipped or refused. Raw bytes go through decode_report_text first, then
 * parse_machine_report takes the text line by line; report_line_tokens and report_key_value are
 * the splitting and lookup steps, tested on their own at the end. A line that cannot be used never
 * stops the parse: it is dropped silently, or dropped and counted when it holds a decimal comma or
 * a non-finite value.
 */
#include "results/report_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An empty result means that the line gave no point at all, since an unreadable X drops the whole
// line and not just the one value.
std::optional<float> x_of(const std::string& line) {
    const ReportParse parsed = parse_machine_report(line);
    if (parsed.run.points.size() != 1) return std::nullopt;
    return parsed.run.points[0].x;
}

// Nominal and deviation are empty by default, which keeps a missing NOM distinct from a printed
// NOM of 0.
MeasuredPoint point(std::uint64_t n, float x, float y, float z, std::optional<float> nominal = std::nullopt,
                    std::optional<float> deviation = std::nullopt) {
    return {n, x, y, z, nominal, deviation};
}

}  // namespace

TEST(ReportText, FindsValuesInEveryWrittenForm) {
    struct Case { const char* written; std::optional<float> x; };
    // The value may be glued to the key or be the next token, and a run of ":" and "=" after the
    // key is skipped, as in "X::==7". Too small a number becomes 0 and is kept, unlike one that is
    // too large.
    const Case cases[] = {
        {"X=12.345", 12.345f}, {"X= 12.345", 12.345f}, {"X:12.345", 12.345f}, {"x=12.345", 12.345f},
        {"X12.345", 12.345f},  {"X 12.345", 12.345f},  {"X=+12.345", 12.345f}, {"X=1.2345E1", 12.345f},
        {"X=.5", 0.5f},        {"X=5.", 5.0f},         {"X::==7", 7.0f},
        {"X = 12.345", std::nullopt},  // the lone "=" does not read and nothing later begins with X
        {"X=1e-60", 0.0f},             // below the f32 range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // Y and Z are supplied because a point needs all three; only the spelling of X then
        // decides the outcome.
        EXPECT_EQ(x_of(std::string("NOKTA 1: ") + c.written + " Y=0 Z=0"), c.x);
    }
}

TEST(ReportText, ReadsEveryLineForm) {
    const std::string text =
        "NOKTA 1: X= 12.3450 Y= 4.0000 Z= -2.0000 NOM= 0.0000 FARK= 0.0012\r\n"
        "CAP 1: NOM= 10.0000 OLC= 10.0100 FARK= 0.0100\n"
        "MESAFE 2: 25.4000 MM\n"
        "NOKTA*3*X12.345*Y4.0*Z-2.0\n"
        "NOKTA 4 X 12.3450 Y 4.0000 Z -2.0000 X NOM 12.3400 FARK 0.0050\n"
        "CAP*5*NOM10.000*OLC10.012*FARK0.012\n"
        "NOKTA   6:  X=   1.0000  Y=   2.0000  Z=   3.0000  NOM=   0.0000  FARK=  -0.0030\n"  // mask padding
        "MESAFE  3:   25.4000 MM\n"
        "MESAFE,4,25.4000\n"
        "nokta 7: x=1 y=2 z=3\n"
        "NOKTA +8: X=1\tY=2\u00A0Z=3\n"
        "MESAFE 5: abc 7.5\n"
        "MESAFE 6: D= 12.5 MM";
    const ReportParse parsed = parse_machine_report(text);
    // Points appear in the order of their lines, and numbers 3, 7 and 8 have no NOM or FARK, hence
    // the empty fields.
    const std::vector<MeasuredPoint> points{
        point(1, 12.345f, 4, -2, 0.0f, 0.0012f), point(3, 12.345f, 4, -2),
        point(4, 12.345f, 4, -2, 12.34f, 0.005f), point(6, 1, 2, 3, 0.0f, -0.003f),
        point(7, 1, 2, 3), point(8, 1, 2, 3)};
    EXPECT_EQ(parsed.run.points, points);
    EXPECT_EQ(parsed.run.diameters, (std::vector<MeasuredDiameter>{{1, 10.0f, 10.01f, 0.01f}, {5, 10.0f, 10.012f, 0.012f}}));
    EXPECT_EQ(parsed.run.distances,
              (std::vector<MeasuredDistance>{{2, 25.4f}, {3, 25.4f}, {4, 25.4f}, {5, 7.5f}, {6, 12.5f}}));
    EXPECT_EQ(parsed.decimal_comma_lines, 0u);
    EXPECT_EQ(parsed.non_finite_lines, 0u);
    // Parsing knows neither the file name nor the plan, so source and digest stay unset for the
    // importer to fill.
    EXPECT_TRUE(parsed.run.source.empty());
    EXPECT_FALSE(parsed.run.frame_digest);
}

TEST(ReportText, SkipsIncompleteAndForeignLinesSilently) {
    const char* lines[] = {
        "NOKTA 7 X=1 Y=2",                           // no Z
        "NOKTA 7.0: X=1 Y=2 Z=3",                    // number with a point
        "NOKTA -7: X=1 Y=2 Z=3",                     // signed number
        "NOKTA 18446744073709551616: X=1 Y=2 Z=3",   // beyond u64
        "CAP 2: NOM=10 OLC=10.02",                   // no FARK
        "\xC3\x87" "AP 2: NOM=10 OLC=10.02 FARK=0.02",  // ÇAP: not the keyword
        "MESAFE 4:",                                 // no value
        "NOKTA 1: X= Y= 2 Z= 3",                     // X's value is the token "Y="
        "NOKTA",                                     // one token
        "RAPOR 1: X=1 Y=2 Z=3",
        "X=1,5 NOKTA 1",                             // a comma in a line that is no report line
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // Comparing the whole result also checks that both counters stay at 0: a comma or bad
        // number counts only in a line that starts with a report keyword.
        EXPECT_EQ(parse_machine_report(line), ReportParse{});
    }
}

TEST(ReportText, RefusesAndCountsDecimalCommasAndNonFiniteValues) {
    // A line is refused as a whole: NOKTA 6 has a good X, Y and Z but is lost through its NOM. In
    // "11,25.4000" the comma stands between digits and still separates, giving number 11 and value
    // 25.4.
    const std::string text =
        "NOKTA 1: X=12,345 Y=4,0 Z=-2,0\n"   // decimal commas: never read as 12
        "MESAFE 2: 25,4 MM\n"
        "CAP 3: NOM=10,000 OLC=10,010 FARK=0,010\n"
        "NOKTA 4: X=nan Y=1 Z=2\n"
        "NOKTA 5: X=1 Y=inf Z=2\n"
        "NOKTA 6: X=1 Y=2 Z=3 NOM=-Infinity\n"  // an optional value counts as well
        "NOKTA 7: X=1e39 Y=2 Z=3\n"            // beyond the f32 range
        "MESAFE 8: NaN\n"
        "CAP 9: NOM=10 OLC=1e400 FARK=0\n"
        "NOKTA 10: X=1.5,Y=2.5,Z=3.5\n"        // commas between numbers are separators
        "MESAFE,11,25.4000\n";
    const ReportParse parsed = parse_machine_report(text);
    // Lines are counted, not values: the three commas of NOKTA 1 add one.
    EXPECT_EQ(parsed.decimal_comma_lines, 3u);
    EXPECT_EQ(parsed.non_finite_lines, 6u);
    EXPECT_EQ(parsed.run.points, (std::vector<MeasuredPoint>{point(10, 1.5f, 2.5f, 3.5f)}));
    EXPECT_EQ(parsed.run.distances, (std::vector<MeasuredDistance>{{11, 25.4f}}));
    EXPECT_TRUE(parsed.run.diameters.empty());
}

TEST(ReportText, DecodingSkipsTheByteOrderMarkAndReplacesStrayBytes) {
    EXPECT_EQ(decode_report_text("\xEF\xBB\xBFNOKTA"), "NOKTA");
    // The literals are split because "b" is a hex digit and would be drawn into the escape before
    // it. The final C3 opens a two-byte sequence that never ends, so it becomes one U+FFFD (EF BF
    // BD).
    EXPECT_EQ(decode_report_text("a\xFE" "b\xC3"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(decode_report_text("\xC4\xB1"), "\xC4\xB1");  // valid UTF-8 stays

    const std::string with_mark = "\xEF\xBB\xBFNOKTA 1: X=1 Y=2 Z=3\n";
    // Left in place, the mark would sit in front of NOKTA and the first line would lose its
    // keyword.
    EXPECT_EQ(parse_machine_report(decode_report_text(with_mark)).run.points, (std::vector<MeasuredPoint>{point(1, 1, 2, 3)}));

    // A report saved in the Turkish single-byte code page: the header's letters are replaced, the
    // ASCII report lines read as usual.
    const std::string cp1254 = "\xD6l\xE7\xFCm raporu \xFE\xDD\r\nNOKTA 1: X=1 Y=2 Z=3\r\n\xC7" "AP 2: NOM=1 OLC=1 FARK=0\r\n";
    const ReportParse parsed = parse_machine_report(decode_report_text(cp1254));
    EXPECT_EQ(parsed.run.points, (std::vector<MeasuredPoint>{point(1, 1, 2, 3)}));
    EXPECT_TRUE(parsed.run.diameters.empty());
}

TEST(ReportText, KeyLookupScansFromTheFirstToken) {
    const std::vector<std::string> tokens = report_line_tokens("NOKTA 4 X 12.5 NOM= nan X=3");
    EXPECT_EQ(report_key_value(tokens, "x"), 12.5f);
    // NaN is returned as a value, not as missing, which lets a caller tell a non-finite entry from
    // an absent key.
    EXPECT_TRUE(std::isnan(*report_key_value(tokens, "NOM")));
    EXPECT_FALSE(report_key_value(tokens, "FARK"));
    EXPECT_FALSE(report_key_value(report_line_tokens("NOKTA 1 X"), "X"));
    // Neighbouring separators, here a space and U+3000, leave no empty token between them.
    EXPECT_EQ(report_line_tokens("A*B,C;D \u3000E\u2028F"), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
}
