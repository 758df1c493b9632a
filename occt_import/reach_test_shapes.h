// Small solids written by OpenCASCADE for the probe-path tests: features where a probe path can
// run into material (a through hole with a rounded mouth, a spherical seat, a slope, a slot, a thin
// wall, a tilted hole, a deep narrow hole, a ball and a torus). Linked into the test executables only.
#pragma once
#include <string>

enum class ReachPart {
    FilletedHole,   // block 60 × 50 × 30, Ø16 through hole along z at (30, 25), 2 mm fillet at its top mouth
    SphericalSeat,  // block 60 × 60 × 30 with a spherical seat R25 centred at (30, 30, 40), 15 deep
    Slope,          // block 60 × 40 × 30 whose top falls by 30° from x = 20 to x = 50, then flat
    Slot,           // block 60 × 40 × 25 with a slot 8 wide, 10 deep along x through its top at y = 20
    BottomSlot,     // the same slot cut into the block's bottom: open only towards the table
    ThinWall,       // plate 60 × 40 × 5 with a wall 2 thick, 20 high standing along x at y = 19..21
    TiltedHole,     // block 60 × 60 × 40, Ø20 through hole along (sin 30°, 0, cos 30°) through (30, 30, 40)
    DeepNarrowHole, // block 40 × 40 × 60, Ø10 blind hole along z at (20, 20), 45 deep from the top
    CrossHoleShaft, // shaft Ø40 × 80 lying on the table along x (axis at y = 20, z = 20), a Ø12 cross hole
                    // through it along y at x = 40
    AngledHole,     // the Slope block with a Ø12 hole 12 deep drilled square into the 30° slope at its
                    // middle (x = 35, y = 20)
    BallAndTorus,   // block 80 × 50 × 20 carrying a ball R12 centred at (22, 25, 30) and a torus standing
                    // along z at (58, 25, 24), radii 12 and 5: equators 10 and 4 above the block's top
};

// Writes the part as STEP to `path`; an empty text on success, else why it failed.
[[nodiscard]] std::string occt_write_reach_part(ReachPart part, const std::string& path);
