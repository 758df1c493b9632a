// The plan tree of the left panel: every branch_order entry (branches and features) as a
// collapsible row with its points, then the free points. The tree only reads the plan; its rows and
// menus fill a TreeRequests set that the panel applies after the whole tree was drawn, so a click
// shows on the next frame.
#pragma once
#include "plan_ops/tree_requests.h"

#include <cstddef>
#include <cstdint>

struct AppStateRes;
struct MeshHandles;

// "PROJE AĞACI — {} nokta", the generation check for the rows' badges (run at most every 0.5 s of
// GUI time), and the request set with its copies; brings branch_order in step with the lists.
[[nodiscard]] TreeRequests begin_plan_tree(AppStateRes& state);
// The tree in a scroll area at most `max_height` high (never below 160), then the requests applied.
// Returns the height the scroll area took.
float plan_tree_body(AppStateRes& state, MeshHandles& handles, TreeRequests& requests, float max_height);
// Draws the tree itself from the state; writes only `requests`. Only the rows in the tree's view are
// drawn, and the rows are worked out again only when the plan changed.
void branch_tree(const AppStateRes& state, TreeRequests& requests);
// The tree's work: the lines the last tree drew, and how often its rows were worked out.
struct PlanTreeWork {
    std::size_t lines_drawn = 0;
    std::uint64_t row_builds = 0;
    std::size_t rows_from_stamps = 0;  // point rows the last tree drew as they were drawn before
};
[[nodiscard]] PlanTreeWork plan_tree_work();
// "Tüm Noktaları Temizle" across the panel: every point and feature goes in one undo step.
void clear_all_button(AppStateRes& state, MeshHandles& handles);
