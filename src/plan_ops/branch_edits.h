// Changing one setting on every measuring point of a branch at once: one height, one approach
// direction, one approach and retract distance. The branch's points are those that carry it in
// branch_id. Each call that changes something is one undo step; a branch without points is left
// alone without a step or a message.
#pragma once
#include <cstdint>
#include <optional>

struct AppStateRes;

// Moves every point to height z and seats it again on the model surface, looking back along its
// normal (a point then lands where the surface is, which may differ from z); its explicit approach
// and retreat points are dropped. With a model, a point for which no surface is found at that
// height stays where it was and is named in a warning. A z that is not a number is refused.
// True when a point moved.
bool set_branch_common_z(AppStateRes& state, std::uint64_t branch_id, float z);
// Gives every point the approach direction code 0 ("normal") … 6 ("+X"). True when one changed.
bool set_branch_direction(AppStateRes& state, std::uint64_t branch_id, std::uint8_t direction_code);
// Gives every point this approach and retract distance, or the automatic one when absent. A
// distance that is not finite or shorter than 0.001 mm is refused with a message. True when a point
// changed.
bool set_branch_distances(AppStateRes& state, std::uint64_t branch_id, std::optional<float> distance);
