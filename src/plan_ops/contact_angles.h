// The free list of contact angles of a ring ("Temas açıları"): positions around the hole or pin
// in degrees, in the ring plane's own basis (0° on +Y for a vertical axis, rising towards −X), not
// rotary-axis angles. A list is accepted only when it can give a reliable circle.
#pragma once
#include "basics/result.h"

#include <string_view>
#include <vector>

// The angles exactly as typed (not reduced to 0…360, not sorted), or the reason the list is refused:
// a word or a non-finite number, a comma between digits (a decimal comma), fewer than three angles,
// two angles at the same place or less than 5° apart, all angles on an arc narrower than 60°.
// White space of every kind, commas and semicolons separate the angles; trailing "°" are ignored.
// Pure; the ring window asks it every frame.
[[nodiscard]] Result<std::vector<float>> parse_contact_angles(std::string_view text);
