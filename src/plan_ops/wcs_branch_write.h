// Which register and axes a work-offset branch changes, as the plan panel and the branch settings
// show it before generation, and the user's choice of both. Every change is one undo step.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct AppStateRes;
struct PointGroup;

struct WcsBranchWrite {
    std::string register_label;  // in the active control's form ("G54", "PRESET 1", …)
    std::string axes;            // the axes the branch asks for, "X" … "XYZ"
    std::string measured_axes;   // the axes its touches probe along; empty without touches
    std::string written_axes;    // axes ∩ measured_axes: what the program will change
    bool axes_auto = false;      // the axes follow what is measured
    bool operator==(const WcsBranchWrite&) const = default;
};
[[nodiscard]] WcsBranchWrite wcs_branch_write(const AppStateRes& state, const PointGroup& branch);

// "G54 ← X Y" (or "G54 ← —" when nothing would be written): one line for the plan panel.
[[nodiscard]] std::string wcs_branch_write_text(const WcsBranchWrite& write);

// The register ("G54" … "G59", "G54.1 P{n}"); nothing when the branch is no work-offset branch or
// already has it.
void set_branch_wcs_register(AppStateRes& state, std::uint64_t branch_id, std::string_view wcs_register);
// The axes the branch writes ("X" … "XYZ", letters in that order), or nothing: the axes follow what
// the branch measures again.
void set_branch_wcs_axes(AppStateRes& state, std::uint64_t branch_id, std::optional<std::string_view> axes);
