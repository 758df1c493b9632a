// A small solid written by OpenCASCADE for the round trip of a whole plan through the program, the
// control and the report import: one part with a face of every kind a plan touches. Linked into the
// test executables only.
#pragma once
#include <string>

// Block 120 × 80 × 20 (corner at the origin) with: a Ø16 blind hole at (20, 20), 12 deep; a Ø12
// pin at (20, 60), 15 high; a spherical seat R15 centred at (60, 20, 30), 5 deep; the top falling
// by 30° from x = 100 to the end; a Ø16 shaft lying on the top along x from x = 40 to 95 at y = 60
// (its axis at z = 28).
inline constexpr double agreement_part_slope_start_x = 100.0;

// Writes the part as STEP to `path`; an empty text on success, else why it failed.
[[nodiscard]] std::string occt_write_agreement_part(const std::string& path);
