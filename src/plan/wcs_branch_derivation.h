// What the work-offset rules derive for a "wcs" branch: the method that finds the part zero and
// the axes it sets.
#pragma once
#include <string>

struct WcsBranchDerivation {
    std::string method;  // as stored in wcs_method
    std::string axes;    // as stored in wcs_axes, e.g. "XY"
    bool operator==(const WcsBranchDerivation&) const = default;
};
