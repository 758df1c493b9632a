// The work-offset write section of a "wcs" branch: NC arithmetic that turns the branch's touch
// results into one value per axis by the branch's method, then the writes of the requested axes
// into the branch's register in the register's own addressing form, and its activation command.
//
// A section that cannot be written (no register, too few touches, an unknown method, no axis that
// would be written, temporaries that would overwrite touch results) is left out with a writer
// warning naming the branch. A circle method whose three touches are planned on one line fails the
// call: the control would divide by zero after the probe has moved.
#pragma once
#include "basics/result.h"
#include "codegen/program_lines.h"
#include "machine/machine.h"
#include "project/branches.h"
#include "project/probe_point.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Appends the section of the branch `branch_id`. `points` is the program's point list: a point's
// index there is the slot of its result variables. Warnings go to `warnings`. `wcs_section_count`
// counts this program's sections whose method is neither "point" nor "surface_z" (0 at the start of
// a program, never raised on Fanuc): each takes its own 16 temporaries on the other controls.
// Nothing without a machine.
[[nodiscard]] Result<void> write_wcs_section(ProgramLines& lines, const std::vector<ProbePoint>& points,
                                             const std::vector<PointGroup>& groups, const Machine* machine,
                                             std::uint64_t branch_id, std::vector<std::string>& warnings,
                                             std::uint64_t& wcs_section_count);

// A copy of the machine's register with exactly this label; on Fanuc also "G54.1 P1" to
// "G54.1 P300" when not configured (system variables #14001 + 20 × (n − 1), update mode).
[[nodiscard]] std::optional<WcsRegisterConfig> find_wcs_register(const Machine& machine, std::string_view label);

// The lines that make the register the active work offset, so a branch's touches are measured in
// the coordinates its section writes: the register's `activate_cmd` with "{PRESET}" filled when it
// has one; else on Fanuc the G code its addresses belong to (#5221 + 20 k: G54–G59, #7001 or
// #14001 + 20 (n − 1): G54.1 Pn), on Siemens the G code of its settable frame ($P_UIFR[n,…]: G54–G57
// for 1–4, G505–G599 for 5–99). Nothing when the register cannot be selected by a known code.
[[nodiscard]] std::optional<std::vector<std::string>> wcs_register_selection(const Machine& machine,
                                                                             const WcsRegisterConfig& reg);

// Appends, before the first touch of the "wcs" branch, the retract of the tool axis in machine
// coordinates and the selection of the branch's register. Fails with a text naming the branch and the
// register when the register is unknown or cannot be selected.
[[nodiscard]] Result<void> write_wcs_register_selection(ProgramLines& lines, const Machine& machine,
                                                        const PointGroup& branch);

// The "wcs" branch whose touches start at point i (the first point, or one whose branch differs
// from the point before), or nothing.
[[nodiscard]] const PointGroup* wcs_branch_starting_at(const std::vector<ProbePoint>& points,
                                                       const std::vector<PointGroup>& groups, std::size_t i);

// What the branch settings say of the branch's register: the refusal when the program cannot select
// it, else that the touches are measured in it and which write mode the register has.
[[nodiscard]] std::string wcs_register_mode_text(const Machine& machine, const PointGroup& branch);

// The refusal text of a branch whose register the program cannot select, or nothing.
[[nodiscard]] std::optional<std::string> wcs_selection_problem(const Machine& machine, const PointGroup& branch);

// The axes (letters in the order X, Y, Z) the touches (indices into `points`) measure: a direction
// code names its one axis; a touch along its surface normal measures every axis that has a share
// of a quarter or more of the normal. An axis outside this set is never written to a register.
[[nodiscard]] std::string measured_axes(const std::vector<ProbePoint>& points, std::span<const std::size_t> touches);

// The touch (an index into `points`) that faces the axis (0 X, 1 Y, 2 Z): the first whose
// direction code names that axis, or whose normal is dominant along it (X before Y before Z on
// ties); when none does, touch min(fallback, count − 1). `touches` is not empty.
[[nodiscard]] std::size_t touch_for_axis(const std::vector<ProbePoint>& points, std::span<const std::size_t> touches,
                                         int axis, std::size_t fallback);
