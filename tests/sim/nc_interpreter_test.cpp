/*
 * Runs short NC programs in the Fanuc, Siemens and Heidenhain dialects through steps_from_nc_text
 * and compares the path that comes back. Most tests are tables run in a loop, with SCOPED_TRACE
 * naming the failing row. The helper read unwraps the result, and moves_of cuts each step down to
 * what a table row can state briefly. Lines left unread, source lines and refusals have their own
 * tests, because that comparison does not see them. The refusal test and the start position test
 * call the interpreter directly, one because it expects an error, the other because it passes an
 * NcStart.
 */
#include "sim/nc_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The label holds the target at two decimals, so comparing it also checks axes carried over from
// earlier lines. Source line, point id and the unrounded target are not compared.
struct Move {
    std::string label;
    SimStepKind kind;
    // EXPECT_EQ on two vectors of Move needs this. A right label with a wrong kind still fails.
    bool operator==(const Move&) const = default;
};

// Order and repeated steps are kept, since the tables compare position by position.
std::vector<Move> moves_of(const NcPath& path) {
    std::vector<Move> moves;
    for (const SimStep& s : path.steps) moves.push_back({s.label, s.kind});
    return moves;
}

// Interprets without a start position. EXPECT is used because ASSERT cannot stand in a function
// that returns a value; after a failure the caller goes on with an empty path, and the failure is
// already recorded.
NcPath read(const std::string& text, const std::string& key) {
    Result<NcPath> path = steps_from_nc_text(text, key);
    EXPECT_TRUE(path) << path.error();
    return path ? *path : NcPath{};
}

} // namespace

// The reading rules of straight and probing moves, one program per row.
TEST(NcInterpreter, ReadsStraightAndProbingMoves) {
    using K = SimStepKind;
    // The key picks the dialect, and the same text can differ by it: "MEAS=1 G01 X1 Y2 Z3" is an
    // Approach under fanuc and a Measure under siemens. The moves are the full expected list, so
    // an extra step fails a row as a missing one does.
    struct Case {
        const char* name;
        std::string key;
        std::string text;
        std::vector<Move> moves;
    };
    // No step appears until X, Y and Z are all known: "G0 X1 Y2" gives nothing, then "G1 Z-5"
    // gives one Approach to 1, 2, -5. A probing cycle adds the distance along its direction to the
    // current position: from Z 5 with IZ-1 and ABST 12.5 the target is 5 - 12.5 = -7.5. Only the
    // first move after a touch is a Retract; the next G0 is Transit again.
    const std::vector<Case> cases = {
        {"block number and rapid", "fanuc", "N10 G0 X1 Y2 Z3", {{"RAPID X1.00 Y2.00 Z3.00", K::Transit}}},
        {"bare block number", "heidenhain", "12 L X1 Y2 Z3 FMAX", {{"RAPID X1.00 Y2.00 Z3.00", K::Transit}}},
        {"number alone", "fanuc", "N10", {}},
        {"modal axes wait for all three", "siemens", "G0 X1 Y2\nG1 Z-5", {{"ILERLE X1.00 Y2.00 Z-5.00", K::Approach}}},
        {"the move after a touch retracts", "fanuc", "G1 X0 Y0 Z10\nG31 Z-2 F100\nG0 Z10\nG0 X5\nG1 Y5",
         {{"ILERLE X0.00 Y0.00 Z10.00", K::Approach},
          {"DOKUN X0.00 Y0.00 Z-2.00", K::Measure},
          {"RAPID X0.00 Y0.00 Z10.00", K::Retract},
          {"RAPID X5.00 Y0.00 Z10.00", K::Transit},
          {"ILERLE X5.00 Y5.00 Z10.00", K::Approach}}},
        {"signed words", "heidenhain", "L X+10 Y+20 Z+5 R0 FMAX", {{"RAPID X10.00 Y20.00 Z5.00", K::Transit}}},
        {"Fanuc point forms", "fanuc", "G00 X7. Y-.5 Z0.", {{"RAPID X7.00 Y-0.50 Z0.00", K::Transit}}},
        {"a keyword in a comment", "siemens", "G0 X1 Y2 Z3 ; back to G28", {{"RAPID X1.00 Y2.00 Z3.00", K::Transit}}},
        {"a keyword in a Fanuc comment", "fanuc", "G0 X1 Y2 Z3 (G53 PARK)", {{"RAPID X1.00 Y2.00 Z3.00", K::Transit}}},
        {"MEAS is no probing word on Fanuc", "fanuc", "MEAS=1 G01 X1 Y2 Z3", {{"ILERLE X1.00 Y2.00 Z3.00", K::Approach}}},
        {"MEAS probes on Siemens", "siemens", "MEAS=1 G01 X1 Y2 Z3", {{"DOKUN X1.00 Y2.00 Z3.00", K::Measure}}},
        {"3-D probing cycle", "heidenhain",
         "L X+10 Y+20 Z+5 FMAX\nTCH PROBE 4.0 MEASURING IN 3-D\nTCH PROBE 4.2 IX0 IY0 IZ-1\n"
         "TCH PROBE 4.3 ABST+12.5 F100 MB12.5\nL Z+5 FMAX",
         {{"RAPID X10.00 Y20.00 Z5.00", K::Transit},
          {"DOKUN X10.00 Y20.00 Z-7.50", K::Measure},
          {"RAPID X10.00 Y20.00 Z5.00", K::Retract}}},
        {"probing distance in its own token", "heidenhain",
         "L X+10 Y+20 Z+5 FMAX\nTCH PROBE 4.2 IX0 IY0 IZ-1\nTCH PROBE 4.3 ABST 12.5 F100",
         {{"RAPID X10.00 Y20.00 Z5.00", K::Transit}, {"DOKUN X10.00 Y20.00 Z-7.50", K::Measure}}},
        {"a zero probing direction stays put", "heidenhain",
         "L X1 Y2 Z3 FMAX\nTCH PROBE 4.2 IX0 IY0 IZ0\nTCH PROBE 4.3 ABST5",
         {{"RAPID X1.00 Y2.00 Z3.00", K::Transit}, {"DOKUN X1.00 Y2.00 Z3.00", K::Measure}}},
        {"parking in machine coordinates is not followed", "siemens",
         "N40 G0 SUPA Z-0 D0\nN100 G0 X0 Y0\nN110 G0 Z10\nG53 G0 Z0\nG0 X1",
         {{"RAPID X0.00 Y0.00 Z10.00", K::Transit}, {"RAPID X1.00 Y0.00 Z10.00", K::Transit}}},
        {"comment lines, output and CRLF", "fanuc", "%\r\n(NOKTA 1)\r\nPOPEN\r\nDPRNT[X]\r\n#101=#5061\r\nG0 X1 Y1 Z1\r\n",
         {{"RAPID X1.00 Y1.00 Z1.00", K::Transit}}},
        {"empty text", "fanuc", "", {}},
        {"compact words", "fanuc", "G01X10.Y20.Z-30.", {{"ILERLE X10.00 Y20.00 Z-30.00", K::Approach}}},
        {"compact words after a block number", "siemens", "N10G0X1Y2Z3", {{"RAPID X1.00 Y2.00 Z3.00", K::Transit}}},
        {"coordinates after other words, modal feed", "fanuc", "G1 X0 Y0 Z5 F500\nF200 X30 Z-30",
         {{"ILERLE X0.00 Y0.00 Z5.00", K::Approach}, {"ILERLE X30.00 Y0.00 Z-30.00", K::Approach}}},
        {"coordinates alone under the modal rapid", "siemens", "G0 X1 Y2 Z3\nX4\nM5 Y6",
         {{"RAPID X1.00 Y2.00 Z3.00", K::Transit}, {"RAPID X4.00 Y2.00 Z3.00", K::Transit},
          {"RAPID X4.00 Y6.00 Z3.00", K::Transit}}},
        {"the length offset taken up on a move", "fanuc", "G0 X1 Y2 Z50\nG43 H30 Z45.",
         {{"RAPID X1.00 Y2.00 Z50.00", K::Transit}, {"RAPID X1.00 Y2.00 Z45.00", K::Transit}}},
        {"dwell and offset writing are no moves", "fanuc", "G0 X1 Y2 Z3\nG04 X1.\nG10 L2 P1 X5 Y5 Z5",
         {{"RAPID X1.00 Y2.00 Z3.00", K::Transit}}},
        {"nothing after the program end", "fanuc", "G0 X1 Y2 Z3\nM30\nN9999 G0 X5 Y5 Z5",
         {{"RAPID X1.00 Y2.00 Z3.00", K::Transit}}},
        {"a Siemens IF block is the branch not taken", "siemens",
         "G0 X1 Y2 Z3\nIF ($AC_MEA[1]==0)\n  G0 X9 Y9 Z9\nENDIF\nG0 X4",
         {{"RAPID X1.00 Y2.00 Z3.00", K::Transit}, {"RAPID X4.00 Y2.00 Z3.00", K::Transit}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(moves_of(read(c.text, c.key)), c.moves);
    }
}

TEST(NcInterpreter, StepsCarryTheirLineAndPosition) {
    const NcPath path = read("; start\r\n\r\nN20 G0 X1.5 Y-2 Z30\r\nG1 Z4\r\n", "siemens");
    // Stops the test on a wrong count, because the indexing below would read past the end of the
    // vector.
    ASSERT_EQ(path.steps.size(), 2u);
    EXPECT_EQ(path.steps[0].source_line, 2u);
    EXPECT_EQ(path.steps[1].source_line, 3u);
    // "G1 Z4" names only Z; X and Y come from the line before. These values are exact in binary,
    // so no tolerance is needed.
    EXPECT_EQ(path.steps[1].target, (Vec3{1.5f, -2.0f, 4.0f}));
    EXPECT_FALSE(path.steps[1].point_id);
}

// A program read only in part must say so: every line with a move or a coordinate mode the
// interpreter does not follow is listed, and lines that are harmless to skip are not.
TEST(NcInterpreter, ListsTheLinesItDoesNotFollow) {
    // The unread lines are indexes from 0 in program order. Steps are only counted, since these
    // rows are about what is left out.
    struct Case {
        const char* name;
        std::string key;
        std::string text;
        std::vector<std::uint64_t> unread;
        std::size_t steps;
    };
    const std::vector<Case> cases = {
        {"reference return in incremental mode", "fanuc", "G91 G28 Z0.\nG90\nG0 X1 Y2 Z3", {}, 1},
        {"incremental moves", "fanuc", "G0 X0 Y0 Z5\nG91\nG1 X1\nG90\nG1 X2", {2}, 2},
        {"incremental on Siemens", "siemens", "G0 X0 Y0 Z5\nG91 G1 Z-2\nG1 X=IC(5)", {1, 2}, 1},
        {"Heidenhain incremental words", "heidenhain", "L X+0 Y+0 Z+5 FMAX\nL IX+5 FMAX", {1}, 1},
        {"tilted plane and its reset, Fanuc", "fanuc", "G68.2 X0 Y0 Z0 I30 J0 K0\nG53.1\nG69", {0}, 0},
        {"rotation, scaling, local and set coordinates", "fanuc", "G68 X0 Y0 R30\nG51 P2000\nG52 X10\nG52 X0 Y0\nG92 X0 Y0 Z0",
         {0, 1, 2, 4}, 0},
        {"frames and their resets, Siemens", "siemens",
         "CYCLE800(1,\"TC1\",200000,57,0,0,0,30,0,0,0,0,0,-1,100,1)\nCYCLE800()\nTRANS X10\nTRANS\nAROT Z30\nROT\n"
         "CYCLE800(1,\"\",0,57,0,0,0,0,0,0,0,0,0,-1)\nCYCLE800(1,\"\",0,57,97,40,27,0,45,0,0,0,0,-1)",
         {0, 2, 4, 7}, 0},
        {"planes and datum shifts, Heidenhain", "heidenhain",
         "PLANE SPATIAL SPA+30 SPB+0 SPC+0 TURN FMAX\nPLANE RESET TURN FMAX\nCYCL DEF 7.0 DATUM SHIFT\n"
         "CYCL DEF 7.1 X+12\nCYCL DEF 7.1 X+0\nCYCL DEF 19.1 A+0 B+0 C+0\nCYCL DEF 10.1 ROT+15\nTRANS DATUM AXIS X+5",
         {0, 3, 6, 7}, 0},
        {"arcs and modal coordinates", "fanuc", "G0 X0 Y0 Z5\nG2 X10 Y0 R5\nX20 Y5", {1, 2}, 1},
        {"Heidenhain arcs", "heidenhain", "L X+0 Y+0 Z+5 FMAX\nCC X+5 Y+0\nC X+10 Y+0 DR+", {2}, 1},
        {"variables and lower-case addresses", "fanuc", "G0 X0 Y0 Z5\nG1 X#101 Y2\ng0 x1 y2 z3", {1, 2}, 1},
        {"a probing cycle without a direction", "heidenhain", "L X+0 Y+0 Z+5 FMAX\nTCH PROBE 4.3 ABST+5", {1}, 1},
        {"coordinates whose motion is not known", "fanuc", "X1 Y2 Z3\nG0 X1 Y2 Z3", {0}, 1},
        {"moves inside a tilted plane are listed, not played", "siemens",
         "G0 X0 Y0 Z50\nCYCLE800(1,\"\",0,57,97,40,27,0,45,0,0,0,0,-1)\nG0 X0 Y0 Z15\nMEAS=1 G01 X0 Y0 Z-2\n"
         "CYCLE800(1,\"\",0,57,0,0,0,0,0,0,0,0,0,-1)\nG0 X5 Y5 Z50",
         {1, 2, 3}, 2},
        {"the Siemens report file emptied and written", "siemens",
         "DELETE(_RHATA,\"RAPOR.TXT\")\nWRITE(_RHATA,\"RAPOR.TXT\",\"NOKTA 1: X=\"<<R110)\nG0 X1 Y2 Z3", {}, 1},
        {"parking and output are not listed", "heidenhain",
         "L Z+250 R0 FMAX M91\nL M140 MB MAX\nFN 16: F-PRINT A / B\nQ1610 = Q1600  ; X", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A program followed only in part is still a success here: read would record a failure if
        // such lines came back as an error.
        const NcPath path = read(c.text, c.key);
        EXPECT_EQ(path.unread_lines, c.unread);
        EXPECT_EQ(path.steps.size(), c.steps);
    }
}

// One number that does not fit refuses the whole program. The message counts lines from 1, unlike
// source_line and unread_lines, so the second line is "satır 2".
TEST(NcInterpreter, RefusesNumbersBeyondF32WithTheLine) {
    // 45 nines are close to 1e45, far above the largest float, about 3.4e38.
    const std::string huge(45, '9');
    struct Case {
        std::string key;
        std::string text;
        // Only this fragment is searched for, so the rest of the message may be reworded.
        const char* line;
    };
    const std::vector<Case> cases = {
        {"fanuc", "G0 X0 Y0 Z0\nG1 X" + huge, "satır 2"},
        {"siemens", "G0 X0 Y0 Z0\nG1 Z-" + huge + ".5", "satır 2"},
        {"heidenhain", "L X0 Y0 Z0\nTCH PROBE 4.2 IX1E39", "satır 2"},
        {"heidenhain", "L X0 Y0 Z0\nTCH PROBE 4.3 ABST+1e40", "satır 2"},
        // Each number fits, the probing target along the direction does not.
        {"heidenhain", "L X300000000000000000000000000000000000000 Y0 Z0\nTCH PROBE 4.2 IX1 IY0 IZ0\nTCH PROBE 4.3 ABST+3e38",
         "satır 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Not called through read, which would record the expected error as a test failure.
        const Result<NcPath> path = steps_from_nc_text(c.text, c.key);
        // The error is read below, so an accepted program must stop here; that also ends the
        // remaining rows.
        ASSERT_FALSE(path);
        EXPECT_NE(path.error().find(c.line), std::string::npos) << path.error();
    }
    // Tiny numbers are 0, not refused.
    EXPECT_EQ(read("G0 X0.0000000000000000000000000000000000000000000001 Y0 Z0", "fanuc").steps.at(0).target, (Vec3{}));
}

// Played from a start position, the whole program's position is known from its first line, and a
// retract in machine coordinates climbs to the retract height where the probe stands.
TEST(NcInterpreter, FromAStartPositionRetractsInMachineCoordinatesClimb) {
    // The probe starts at 20, 20, 200 and the retract height is 150. That height is the target as
    // it stands: the SUPA row starts at Z 200 and ends at Z 150.
    const NcStart start{{20, 20, 200}, 150};
    struct Case {
        const char* name;
        std::string key;
        std::string text;
        std::vector<Move> moves;
        std::vector<std::uint64_t> unread;
    };
    using K = SimStepKind;
    // With a start, "G0 X0 Y0" is a step at once, at Z 200. The programmed machine height does not
    // reach the target: "Z-0" and "Z+250" both end at 150. A second retract from that height still
    // adds its own PARK step.
    const std::vector<Case> cases = {
        {"X and Y alone move at the start height", "siemens", "G0 X0 Y0\nG0 Z10",
         {{"RAPID X0.00 Y0.00 Z200.00", K::Transit}, {"RAPID X0.00 Y0.00 Z10.00", K::Transit}}, {}},
        {"Fanuc reference return", "fanuc", "G0 X5 Y5 Z50\nG91 G28 Z0.\nG90",
         {{"RAPID X5.00 Y5.00 Z50.00", K::Transit}, {"PARK X5.00 Y5.00 Z150.00", K::Position}}, {}},
        {"Siemens SUPA and Heidenhain M91", "siemens", "N40 G0 SUPA Z-0 D0",
         {{"PARK X20.00 Y20.00 Z150.00", K::Position}}, {}},
        {"Heidenhain retract along the tool axis", "heidenhain", "L X5 Y5 Z50 FMAX\nL M140 MB MAX\nL Z+250 R0 FMAX M91",
         {{"RAPID X5.00 Y5.00 Z50.00", K::Transit}, {"PARK X5.00 Y5.00 Z150.00", K::Position},
          {"PARK X5.00 Y5.00 Z150.00", K::Position}}, {}},
        {"a machine-coordinate X or Y is not followed", "fanuc", "G53 G0 X0. Y250.", {}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<NcPath> path = steps_from_nc_text(c.text, c.key, start);
        ASSERT_TRUE(path) << path.error();
        EXPECT_EQ(moves_of(*path), c.moves);
        // Checks that a retract turned into a step is not listed as unread too, while the
        // machine-coordinate X and Y line is.
        EXPECT_EQ(path->unread_lines, c.unread);
    }
}
