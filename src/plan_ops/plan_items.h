// Operations on the items of the plan that the plan tree and the selection card call: deleting a
// branch or a feature with its points, opening an item in its editing window, clearing all points,
// renaming, moving, activating and switching branches, stepping a point's direction, and turning a
// reference name into a position. Each change of the NC program is one undo step; asking for an
// item that is not there is logged as an error and changes nothing.
#pragma once
#include "basics/vec3.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct AppStateRes;
struct PlanEntryRef;

// --- Deleting (one undo step each; the selection is the caller's)
// The branch with the points its point_ids list; an active branch stops being active.
void delete_branch(AppStateRes& state, std::uint64_t branch_id);
// The feature with every point it owns (feature_id), whichever branch measures them.
void delete_circle(AppStateRes& state, std::uint64_t circle_id);
void delete_width(AppStateRes& state, std::uint64_t width_id);
void delete_cylinder(AppStateRes& state, std::uint64_t cylinder_id);
void delete_sphere(AppStateRes& state, std::uint64_t sphere_id);
void delete_plane(AppStateRes& state, std::uint64_t plane_id);
// By kind letter: 'g' branch, 'o' circle, 'w' width, 'c' cylinder, 's' sphere, any other a plane.
void delete_plan_entry(AppStateRes& state, const PlanEntryRef& entry);
// "Tüm Noktaları Temizle": every point and feature goes, the branches stay (their point lists
// emptied). The point id counter is kept, since old ids may still be named elsewhere.
void clear_all_points(AppStateRes& state);

// --- Opening editing windows (no undo step)
// Fills the branch settings window's fields from the branch's points (mean Z to three decimals,
// the first point's approach distance) and opens it.
void open_branch_settings(AppStateRes& state, std::uint64_t branch_id);
// Loads the circle into the ring dialog for editing and opens it; nothing for an unknown id.
void open_circle_editor(AppStateRes& state, std::uint64_t circle_id);

// --- Tree entries
// Swaps the entry with its neighbour in branch_order (step −1 up, +1 down); false at either end or
// for an entry not in the list. Not an undo step: the order of the tree is not the program's.
bool move_plan_entry(AppStateRes& state, const PlanEntryRef& entry, int step);
// Gives the entry the name as typed (one undo step); false, with nothing changed, for a name that
// is only white space, the same name, or an entry that is not there.
bool rename_plan_entry(AppStateRes& state, const PlanEntryRef& entry, const std::string& name);
// Switches the branch's measuring off or on again as one undo step and logs it; false for an
// unknown branch.
bool toggle_branch_measure(AppStateRes& state, std::uint64_t branch_id);
// Steps the point's approach direction "normal" → "-Z" → "+Z" → "-Y" → "+Y" → "-X" → "+X" →
// "normal" (any other text → "normal") as one undo step; false for an index outside the list.
bool cycle_point_direction(AppStateRes& state, std::size_t point_index);

// --- Reference names
// "Point#12" (or "Point#+12"): the position of point 12; any other name: the reference position of
// the first feature of that exact name. Nothing when the name resolves to nothing.
[[nodiscard]] std::optional<Vec3> reference_position(const AppStateRes& state, std::string_view name);
