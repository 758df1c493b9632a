// Reads a hand-edited NC program back into the straight moves the simulation plays. A deliberately
// small interpreter: straight moves (G0/G1, Heidenhain L blocks) and probing moves (Fanuc G31,
// Siemens MEAS/MEAW, Heidenhain TCH PROBE and the 3-D probing cycle 4) with modal X, Y and Z, taken
// as they stand in the text. It applies no work offsets, frames, rotations, tool lengths or
// incremental moves and follows no calls or jumps; the lines it cannot follow are not silently
// dropped but listed, so that a path read only in part is never taken for the whole program.
#pragma once
#include "app/result.h"
#include "codegen/sim_path.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// --- Number words
// One number of a line. `Unreadable`: the word is there but what follows it is not a plain number
// (a variable, an expression, a lower-case letter, "=IC(…)"); `TooLarge`: a number beyond f32.
enum class NcWordStatus : std::uint8_t { Absent, Read, Unreadable, TooLarge };

struct NcWord {
    NcWordStatus status = NcWordStatus::Absent;
    float value = 0.0f;  // only with Read
    bool operator==(const NcWord&) const = default;
};

// The X, Y or Z word of a line (`letter` upper case, matched exactly): the first place where the
// letter follows a blank or tab, else the line's first character. Repeated letters are skipped;
// the value is the run of digits, signs and points after them ("X+10", "X-.5", "X7.").
[[nodiscard]] NcWord nc_axis_word(std::string_view line, char letter);
// The first token that starts with `prefix` (two letters: IX, IY, IZ) and whose rest is a number
// (sign, digits, fraction, exponent); tokens whose rest is no number are passed over. A rest that
// is a number too large for f32 gives TooLarge.
[[nodiscard]] NcWord nc_prefixed_number(std::span<const std::string> tokens, std::string_view prefix);
// The probing distance of a "TCH PROBE 4.3" line: after "ABST" (in the same token or the next,
// leading "+" signs dropped), else the token after "UP".
[[nodiscard]] NcWord nc_probe_distance(std::span<const std::string> tokens);

// --- The program
struct NcPath {
    std::vector<SimStep> steps;  // no point ids; source_line set on every step
    // 0-based lines holding moves or coordinate modes that were not followed: incremental moves,
    // frames, rotations, scaling, arcs, axis words that are not plain numbers, coordinates without
    // a motion word, subprogram/label/cycle calls and unconditional jumps, a work offset other than
    // G54 and the moves made in it. Parking moves in machine coordinates (G28, G53, M91, M92, SUPA)
    // are not listed; the intermediate point of G28/G30 is played as a rapid before the park.
    std::vector<std::uint64_t> unread_lines;
    bool operator==(const NcPath&) const = default;
};

// Where the probe stands when the program starts, for a reading that plays the whole program: the
// position is known from the first line on, a retract in machine coordinates (G28/G53/SUPA/M91 Z,
// Heidenhain M140 MB MAX) climbs to `retract_z` above the part at the current X and Y, and a move
// in machine coordinates along X or Y is listed as not followed.
struct NcStart {
    Vec3 position;
    float retract_z = 0.0f;
};

// The moves of the program text for the control key ("fanuc", "heidenhain"; any other key follows
// the Siemens rules). Words may stand without blanks ("G01X10.Y20.") and coordinates may follow
// other words or stand alone under the modal G0/G1 ("F200 X30 Z-30"); moves inside a shifted or
// tilted frame are listed, not played; reading ends at the program end (M30, M2, END PGM). Fails,
// naming the 1-based line, when a number is too large for f32 or a probing move would end at a
// position that is not finite.
[[nodiscard]] Result<NcPath> steps_from_nc_text(std::string_view text, std::string_view control_key,
                                                const std::optional<NcStart>& start = std::nullopt);
