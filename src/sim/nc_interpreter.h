// Reads a hand-edited NC program back into the straight moves the simulation plays. A deliberately
// small interpreter: straight moves (G0/G1, Heidenhain L blocks) and probing moves (Fanuc G31,
// Siemens MEAS/MEAW, Heidenhain TCH PROBE and the 3-D probing cycle 4) with modal X, Y and Z, taken
// as they stand in the text (inch coordinates converted). It applies no work offsets, frames,
// rotations, tool lengths or incremental moves and follows no calls, loops or conditional blocks;
// the lines it cannot follow are not silently dropped but listed, so that a path read only in part
// is never taken for the whole program. The touches' failure exits (a Siemens IF block that stops,
// a jump to a label past the program's end) are played as exits, from where the program jumps.
// The walk is shared by the three controls; what a line means in each dialect is read by the
// control's own reader (sim/nc_control_lines.h).
#pragma once
#include "basics/result.h"
#include "codegen/sim_path.h"
#include "sim/nc_number_words.h"
#include "sim/nc_program_shape.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// --- The program
struct NcPath {
    // No point ids; source_line set on every step. The normal flow first, then each failure exit
    // the program reaches: a jump step (`jump`, at the position where the program jumps) and the
    // exit's moves, all with the exit's flow.
    std::vector<SimStep> steps;
    // 0-based lines holding moves or coordinate modes that were not followed, ascending: incremental
    // moves, frames, rotations, scaling, arcs, axis words that are not plain numbers, coordinates
    // without a motion word, subprogram/label/cycle calls (by number or by name, with or without
    // arguments; Siemens CYCLE…, MCALL with a name; Fanuc G65/G66; Heidenhain TCH PROBE cycles other
    // than 4), loops and repeats, backward jumps, unconditional jumps, the moves inside a conditional
    // block or after a forward jump, a work offset other than G54 and the moves made in it. Parking moves in machine coordinates (G28, G53, M91, M92, SUPA)
    // are not listed; the intermediate point of G28/G30 is played as a rapid before the park.
    std::vector<std::uint64_t> unread_lines;
    bool operator==(const NcPath&) const = default;
};

// Where the probe stands when the program starts, for a reading that plays the whole program: the
// position is known from the first line on, a retract in machine coordinates (G28/G53/SUPA/M91 Z,
// Heidenhain M140 MB MAX) climbs to `retract_z` above the part at the current X and Y, and a move
// in machine coordinates along X or Y is listed as not followed.
// Where a probing move from `from` towards `to` stops: at the ball's first contact, or at `to`.
using NcTouchEnd = std::function<Vec3(Vec3 from, Vec3 to)>;

struct NcStart {
    Vec3 position;
    float retract_z = 0.0f;
    NcTouchEnd touch_end;  // none: every probing move runs to its programmed end
};

// The moves of the program text for the control key ("fanuc", "heidenhain"; any other key follows
// the Siemens rules). Words may stand without blanks ("G01X10.Y20.") and coordinates may follow
// other words or stand alone under the modal G0/G1 ("F200 X30 Z-30"); moves inside a shifted or
// tilted frame are listed, not played; reading ends at the program end (M30, M2, END PGM). Fails,
// naming the 1-based line, when a number is too large for f32 or a probing move would end at a
// position that is not finite.
[[nodiscard]] Result<NcPath> steps_from_nc_text(std::string_view text, std::string_view control_key,
                                                const std::optional<NcStart>& start = std::nullopt);

// --- Failure exits of a generated program, played from the plan's touch
// The exits of the program text, as `steps_from_nc_text` finds them.
[[nodiscard]] std::vector<NcExit> nc_failure_exits(std::string_view text, std::string_view control_key);

// A tilted plane the program's coordinates are written in: its origin and unit axes in model
// coordinates.
struct NcFrame {
    Vec3 origin;
    Vec3 x_axis{1.0f, 0.0f, 0.0f};
    Vec3 y_axis{0.0f, 1.0f, 0.0f};
    Vec3 z_axis{0.0f, 0.0f, 1.0f};
};

struct NcExitStart {
    Vec3 contact;                  // model coordinates: where the touch stopped
    float retract_z = 0.0f;        // the height a retract in machine coordinates reaches
    std::optional<NcFrame> frame;  // the plane the touch was written in; a reset line in the exit ends it
    // The way the machine's Z axis moves the probe while the plane is in force, in model
    // coordinates: +Z when the head carries the tilt, the tool axis when the table does.
    Vec3 machine_z{0.0f, 0.0f, 1.0f};
    std::uint64_t first_line = 0;  // plain parameter values (Q1607 = 20) are read from here to the touch
    // Under tool centre point control (moves in model coordinates, no plane): the tool's axis, along
    // which Heidenhain's M140 MB MAX retracts; a machine-coordinate retract moves along `machine_z`.
    // A reset line in the exit ends it.
    std::optional<Vec3> tool_axis = std::nullopt;
};

// The steps of one exit of the program's `lines` (split_nc_lines of its text): a jump step at the
// contact, then the moves of the lines after the touch up to the jump and of the branch, with the
// exit's flow, in model coordinates; the lines of the exit it cannot follow are listed. Fails as
// `steps_from_nc_text` does.
[[nodiscard]] Result<NcPath> steps_of_nc_exit(const std::vector<std::string>& lines, std::string_view control_key,
                                              const NcExit& exit, const NcExitStart& start);
