// Creating a branch from the new-branch state: the confirmation of the "+ Yeni Dal" window with its
// work-offset conflict check, and create_branch itself, which the distance tool calls as well.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppStateRes;
struct PointGroup;

// "Dal {}" numbered one past the branch count, counting on past names already in use (a branch may
// have been deleted or renamed), so two branches never get the same default name.
[[nodiscard]] std::string new_branch_name(const std::vector<PointGroup>& groups);
// Appends a branch built from the new-branch state (an empty choice counts as its default:
// "measure", "3", "G54", "XYZ"), makes it the active branch, lists it last in branch_order, logs it
// and resets the new-branch state; one undo step. The distance tool passes the references of its
// two points. Returns the new branch's id.
std::uint64_t create_branch(AppStateRes& state, std::string distance_a = {}, std::string distance_b = {});

// The refusal of a work-offset branch whose register already has one of its axes written by an
// earlier work-offset branch; nothing when there is no clash or the branch does not set a work
// offset.
[[nodiscard]] std::optional<std::string> wcs_branch_conflict(const AppStateRes& state);

// "Onayla": refuses (logged as a warning, the window stays open) five axes without a frame and a
// work-offset clash; otherwise sets the pick mode (NOKTA for a distance branch, whose two points the
// user clicks next, else ORBIT) and creates the branch. The new id, or nothing when refused.
std::optional<std::uint64_t> confirm_new_branch(AppStateRes& state);
// "İptal": closes the window without creating anything; the choices stay for the next opening.
void cancel_new_branch(AppStateRes& state);
