// The methods of a work-offset branch that only the user can give it: the rules derive every other
// method from what the branch measures and keep it in step, but never these two, which read the same
// touches another way (a single top touch as the Z face, the walls of a hole a full ring cannot
// reach). A branch holding one keeps it whatever it measures; generation then checks that the
// measurement can give it.
#pragma once
#include "plan/wcs_branch_derivation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct AppStateRes;

// In button order.
inline constexpr std::array<std::string_view, 2> chosen_wcs_methods{"surface_z", "obstructed"};

// Whether `method` is one of them.
[[nodiscard]] bool is_chosen_wcs_method(std::string_view method);

// Whether `method` can be written from the branch's measurement, as the rules derive it: the same
// method; "surface_z" for a single touch along Z; "obstructed" for a hole's ring or an inner width.
[[nodiscard]] bool wcs_method_accepts(std::string_view method, const WcsBranchDerivation& measured);

// The refusal of a feature measurement put into a work-offset branch whose chosen method it cannot
// give; `feature_method` is what the feature gives a work offset ("hole", "boss"), empty for one
// that gives none. Nothing for any other branch or method.
[[nodiscard]] std::optional<std::string> chosen_method_refusal(const AppStateRes& state, std::uint64_t branch_id,
                                                               std::string_view feature_method);
