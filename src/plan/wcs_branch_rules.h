// The work-offset rules of a "wcs" branch: from what the branch measures (one hole or pin, one
// width, or plain points by their probing directions) follow the method that finds the part zero
// and the axes it sets, or the one Turkish text that says why the branch cannot set a work offset.
// The generation preconditions refuse with that text; the state's refresh keeps each branch's
// `wcs_method` and `wcs_axes` in step with it.
#pragma once
#include "basics/result.h"
#include "plan/wcs_branch_derivation.h"
#include "project/branches.h"
#include "project/probe_point.h"

#include <cstdint>
#include <string>
#include <string_view>

struct AppStateRes;

// The method key and axes text of the branch, or the rule its measurements break. Does not look at
// the branch's purpose. Reads only.
[[nodiscard]] Result<WcsBranchDerivation> check_wcs_branch(const AppStateRes& state, std::uint64_t branch_id);

// "'{name}' dalı (WCS): {text}".
[[nodiscard]] std::string wcs_branch_message(const PointGroup& branch, std::string_view text);

// The display name of a method key ("hole" "İç Çap", …); "Tek Nokta" for "point" and unknown keys.
[[nodiscard]] std::string_view wcs_method_label(std::string_view method_key);

// "X+", "X-", "Y+", "Y-", "Z+" or "Z-": the point's probing direction (from its direction code, or
// against its normal) reduced to the dominant axis, X before Y before Z on ties.
[[nodiscard]] std::string_view wcs_direction_label(const ProbePoint& point);
