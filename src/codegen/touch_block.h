// The touch block: the NC code of one probing touch of one measuring point in the Siemens 840D
// program: approach, probe towards the surface, alarm when nothing was touched, read the measured
// position into "_Xt", "_Yt", "_Zt", correct it by the stylus radius, copy it into the point's result
// variables, retract. A machine with its own `touch_block` template gets that template filled
// instead of the built-in form. Also the rotary words of a TCP touch and the clean-up of filled
// Heidenhain touch text that the template program writer uses.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "codegen/program_lines.h"
#include "machine/machine.h"
#include "project/branches.h"
#include "project/probe_point.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// --- Touch block
// Program coordinates, mm.
struct TouchPositions {
    Vec3 surface;   // where the probe is expected to touch
    Vec3 approach;  // where the probing move starts
    Vec3 retract;   // where the probe goes after the touch
    // Set by `aimed_at_face` for a face inclined to the tool axis: the unit normal of the face. The
    // measured tip is then corrected to the contact point in all three axes and the deviation is
    // taken along this normal.
    std::optional<Vec3> face_normal = std::nullopt;
    // Set for a touch under tool centre point control: the tool's axis in work coordinates (unit
    // length). The programmed tip is then the ball's end along that axis, not its lowest point.
    std::optional<Vec3> tool_axis = std::nullopt;
};

// A unit normal within this of lying across or along Z counts as such.
inline constexpr float axis_aligned_normal = 0.0001f;
// A face inclined to the tool axis: neither across nor along Z.
[[nodiscard]] inline bool is_inclined_normal(Vec3 unit_normal) {
    const float z = std::fabs(unit_normal.z);
    return z > axis_aligned_normal && z < 1.0f - axis_aligned_normal;
}
// A side touch: the unit normal lies across Z (a wall, a shaft lying on the table at its equator).
[[nodiscard]] inline bool is_side_normal(Vec3 unit_normal) {
    return unit_normal != Vec3{} && std::fabs(unit_normal.z) <= axis_aligned_normal;
}

// The touch of `point` in an untilted section, moved so that the ball meets the face at the point.
// The tool length reaches the ball's lowest point, so the ball's centre stands one ball radius
// above the programmed tip; a stroke through the point itself would let the ball meet an inclined
// face beside it. Every position moves by r·(n − Z): at contact the centre stands on the point's
// normal, one ball radius off the face, whatever the probing direction. A side touch (normal across
// Z) is aimed the same way when `bends_in_z`: on a shaft lying on the table, a sphere or a torus at
// its equator the level ball would meet the face above the point. A face looking down (the ceiling
// of an undercut, touched from below) is aimed too: the ball's top meets it, two radii above the
// programmed tip. Flat tops, floors and walls (there the stroke already reads the face's own
// coordinate), ring points and a ball radius of 0 keep the touch as given.
[[nodiscard]] TouchPositions aimed_at_face(TouchPositions touch, const ProbePoint& point, float ball_radius,
                                           bool bends_in_z);
// Where the ball's centre stands while the probe runs the touch's positions: one ball radius above
// each programmed tip (the tool length reaches the ball's lowest point). For a touch aimed at an
// inclined face the centre at contact is the point plus r·n, so the ball meets the face at the point.
[[nodiscard]] TouchPositions ball_centres(TouchPositions tips, float ball_radius);
// What the stylus-radius correction adds to the measured position, in ball radii: Z − n for a touch
// aimed at an inclined face (the tip read at contact becomes the contact point); else the part of
// the probing direction across the tool axis: its X and Y for the vertical tool (a wall's contact
// lies one radius beyond the ball's centre), under tool centre point control the part across the
// touch's `tool_axis` (a touch along that axis needs none, a ring in a tilted hole its radial part).
[[nodiscard]] Vec3 contact_correction(const TouchPositions& touch);

// The unit vector from the approach point to the surface point; (0, 0, 0) when they coincide or a
// coordinate is not a number.
[[nodiscard]] Vec3 probing_direction(const TouchPositions& touch);

// Appends the touch block of point number `n` (1-based, as the program shows it) whose results go
// to `point_result_vars` of `slot`. The probing move is programmed `overtravel` mm beyond the
// surface. `ra` and `rb` fill {RA} and {RB} of a template (empty without rotary words).
// Fails, appending nothing, with "Nokta {n}: ..." when a number to write is not finite.
[[nodiscard]] Result<void> expand_touch_block(ProgramLines& lines, const AppParams& params, const Machine* machine,
                                              const TouchPositions& touch, std::uint64_t n, std::uint64_t slot,
                                              std::string_view ra, std::string_view rb);

// "{RESX}=_Xt  ; nokta {n} X" and the same for Y and Z.
void write_touch_results(ProgramLines& lines, const PointVars& result, std::uint64_t n);

// Every "$AC_MEA" that stands alone (not followed by "[" or by a further identifier character, as in
// "$AC_MEAS_VALID") becomes "$AC_MEA[1]", the measuring status of the first probe input.
[[nodiscard]] std::string index_measure_status(std::string_view text);

// --- Rotary words of a TCP touch
struct RotaryWords {
    std::string ra;
    std::string rb;
    bool operator==(const RotaryWords&) const = default;
};
// {RA} and {RB} of a touch whose tool points along `tool_axis` (the point's frame axis, any
// length): with tool centre point control the program commands the rotary axes directly, so they
// are the machine's first and second rotary axis, each its name and the position that
// `rotary_positions_for_tool_axis` finds for its kinematics, as an address number ({RB} empty on a
// machine with one rotary axis). Both empty unless the frame mode is exactly "tcp" and an axis is
// given, and when the machine's touch template (the only block that fills them) holds neither
// "{RA}" nor "{RB}". Fails with the kinematics' text when the tool axis cannot be reached.
[[nodiscard]] Result<RotaryWords> tcp_rotary_words(const Machine* machine, std::string_view frame_mode,
                                                   std::optional<Vec3> tool_axis);

// --- Heidenhain touch text
// The filled text cut into lines, each with "MEASURING IN 3D" written "MEASURING IN 3-D", in a
// "TCH PROBE 4.3" line "SET UP " written "ABST+", and in a line with "Q1602 - Q114" the first of those
// written "Q1602" and "olculen Z - aktif takim boyu" written "olculen Z (styli ucu)".
[[nodiscard]] std::vector<std::string> normalize_heidenhain_touch_lines(std::string_view filled_text);
