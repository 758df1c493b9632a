// The plan tree of the left panel: every branch_order entry (branches and features) as a
// collapsible row with its points, then the free points. The tree only reads the plan; its rows and
// menus fill a TreeRequests set that the panel applies after the whole tree was drawn, so a click
// shows on the next frame.
#pragma once
#include "plan_ops/tree_requests.h"

struct AppStateRes;
struct MeshHandles;

// "PROJE AĞACI — {} nokta", the generation check for the rows' badges (run at most every 0.5 s of
// GUI time), and the request set with its copies; brings branch_order in step with the lists.
[[nodiscard]] TreeRequests begin_plan_tree(AppStateRes& state);
// The tree in a scroll area at most `max_height` high (never below 160), then the requests applied.
void plan_tree_body(AppStateRes& state, MeshHandles& handles, TreeRequests& requests, float max_height);
// Draws the tree itself from the state; writes only `requests`.
void branch_tree(const AppStateRes& state, TreeRequests& requests);
// "Tüm Noktaları Temizle" across the panel: every point and feature goes in one undo step.
void clear_all_button(AppStateRes& state, MeshHandles& handles);
