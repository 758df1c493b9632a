// What the branch settings window ("✏ Dal Düzenle — …") shows and does besides the branch-wide
// edits: which branch it shows, the point lines, the height and direction summaries, the distance
// field's apply, and the tolerance alarm of a measuring branch (part of the NC program, so its
// changes are undo steps).
#pragma once
#include "plan/point_numbers.h"
#include "project/probe_point.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;
struct PointGroup;

// The branch the window shows; closes the window (editing_branch none) and gives nothing when that
// branch no longer exists.
const PointGroup* branch_settings_target(AppStateRes& state);

// "#7  X    1.000 Y   -2.500 Z   10.000 -Z": the point's plan number ("—" for one the plan does not
// measure) padded to three, coordinates right-aligned in nine with three decimals, and the
// direction ("Oto" for a surface-normal approach).
[[nodiscard]] std::string branch_point_line(const PointNumbers& numbers, const ProbePoint& point);

// "eşit (Z5.000)" when every point lies within 0.0001 of the first one's Z, else
// "farklı: 5.000 … 7.000"; nothing for a branch without points.
struct BranchHeights {
    bool same = false;
    std::string text;
    bool operator==(const BranchHeights&) const = default;
};
[[nodiscard]] std::optional<BranchHeights> branch_heights(const std::vector<ProbePoint>& points,
                                                          const std::vector<std::size_t>& indices);

// The direction button to show selected: the code of the points' common dir_mode text, nothing
// when the texts differ (or there are no points).
[[nodiscard]] std::optional<std::uint8_t> common_direction_code(const std::vector<ProbePoint>& points,
                                                                const std::vector<std::size_t>& indices);
struct DirectionButton {
    std::uint8_t code = 0;
    std::string_view label;
    std::string_view hover;
};
// "Oto", "-Z", "+Z", "-Y", "+Y", "-X", "+X" with their hover texts.
[[nodiscard]] const std::array<DirectionButton, 7>& direction_buttons();

// "Uygula" of the distance field: blank means automatic, otherwise a number with a decimal point;
// anything else is refused with a message. True when the branch's points changed.
bool apply_branch_distance_text(AppStateRes& state, std::uint64_t branch_id, std::string_view text);

// The tolerance alarm of the branch (an undo step when it changes).
void set_branch_tolerance_alarm(AppStateRes& state, std::uint64_t branch_id, bool on);
// The alarm limits, lower held to −10 … 0 and upper to 0 … 10 mm; one undo step per drag.
void set_branch_tolerance_limits(AppStateRes& state, std::uint64_t branch_id, float lower, float upper);
