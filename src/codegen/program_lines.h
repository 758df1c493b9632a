// The NC program as a list of lines, and the result variables a touch leaves its measurement in.
// Writers and blocks only append; nobody edits a line another block wrote. A block that fails
// appends nothing: it builds its lines apart and hands them over whole.
#pragma once
#include "machine/machine.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

// One text per line, without line ends; the program writer joins them at the end.
using ProgramLines = std::vector<std::string>;

inline void append_lines(ProgramLines& lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}
// A block built apart and no longer needed: its lines move over instead of being copied.
inline void append_lines(ProgramLines& lines, std::vector<std::string>&& more) {
    lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The three variable words ({RESX}, {RESY}, {RESZ}) that hold a point's measured X, Y and Z.
struct PointVars {
    std::string x;
    std::string y;
    std::string z;
    bool operator==(const PointVars&) const = default;
};

// The result variables of the point in `slot` (the writers pass the 0-based plan index): with
// base = `var_base` (100 without a machine) and c = base + 3 × slot: Fanuc #c..#c+2, Heidenhain
// Q(c+20)..Q(c+22), Siemens and no machine R(c+10)..R(c+12).
[[nodiscard]] PointVars point_result_vars(const Machine* machine, std::uint64_t slot);
// The number of the first of those variables (the measured X).
[[nodiscard]] std::uint64_t point_result_number(const Machine* machine, std::uint64_t slot);

// The local variables of the Siemens touch block: "_Xt", "_Yt", "_Zt".
[[nodiscard]] PointVars siemens_touch_vars();
