// The ring window's last row: "Onayla" turns the window's circle and settings into one ring, a
// depth series of rings down the same hole or pin, or the regeneration of the ring being edited;
// "İptal" closes the window without touching the plan. Each confirmation is one undo step at most.
#pragma once
#include "basics/vec3.h"

#include <cstdint>
#include <optional>
#include <string>

struct AppStateRes;

// The circle the window works on: from the picks, or the edited ring (its nominal radius).
struct RingCircle {
    Vec3 centre;
    float radius = 0.0f;  // nominal, without the allowance
    Vec3 normal;
    bool operator==(const RingCircle&) const = default;
};
// How the circle came from the picks.
enum class CylinderFit : std::uint8_t {
    MostPicks = 0,  // the CAD cylinder most picks lie on
    AllPicks = 1,   // all three picks on one CAD cylinder
    None = 2,       // no CAD cylinder: estimated from the three picks (always so when editing)
};

// The tilted plane of the 5-axis branch the ring belongs to (the edited ring's branch, else the
// active one): its pivot and unit axis, turned towards the ring's way out or else upwards.
struct RingBranchFrame {
    Vec3 pivot;
    Vec3 axis;
    bool operator==(const RingBranchFrame&) const = default;
};
[[nodiscard]] std::optional<RingBranchFrame> ring_branch_frame(const AppStateRes& state);

// Why "Onayla" cannot be clicked (its hover text): a contact-angle list that does not parse, a
// kind that does not match the picked surface, a typed value that is not a finite number, two
// touches at one angle, or two touches closer along the wall of `circle` than the stylus ball's
// diameter (naming the least angle step for it). Nothing when it can.
[[nodiscard]] std::optional<std::string> ring_confirm_blocker(const AppStateRes& state, const RingCircle& circle,
                                                              bool kind_mismatch);

// "Onayla". Refused while blocked or when a depth series cannot find the mouth of the hole (then
// logged, the window stays open, false). Otherwise the window closes, the series count returns to 1
// and true is returned: the caller rebuilds the point display. A regenerated ring keeps its id, name,
// branch and place, and its point ids when the count is unchanged; when it is refused the old ring
// stays and no undo step is left behind.
bool confirm_ring(AppStateRes& state, const RingCircle& circle, CylinderFit fit, bool kind_mismatch);

// "İptal" and the end of every confirmation: picks emptied, the per-ring overrides, the contact
// angles and the edit target cleared, the window closed. Kind, count, start angle, allowance and the
// series depths stay for the next ring.
void clear_ring_tool(AppStateRes& state);
// What belongs to one ring only: the typed height, diameter and step, the contact angles and the
// depth below the mouth.
void clear_ring_overrides(AppStateRes& state);
