// Turning the camera with a short animation: to any view, or back to the user's home view (or yaw
// −60°, pitch 22°).
#pragma once
#include "app/free_viewport.h"

#include <optional>

struct AppStateRes;

// Starts a transition from the current angles to (yaw, pitch) in degrees, turning the yaw the short
// way round; the yaw is never folded into a fixed range.
void turn_camera_to(AppStateRes& state, float yaw_deg, float pitch_deg);
// The orbit centre back to the model's centre, the distance to model_view_distance, then a turn to
// the home view; with a free viewport given the model is framed there (frame_model_view).
void reset_home_view(AppStateRes& state, const std::optional<FreeViewport>& free_viewport = std::nullopt);
// Distance and orbit centre that show the whole model inside the free viewport (the given one,
// else the state's): its bounding sphere within 90 % of the free rectangle's smaller side from any
// direction; the projection keeps its centre at the rectangle's centre. Without a free viewport or
// a model: the centre back on the model and model_view_distance.
void frame_model_view(AppStateRes& state, const std::optional<FreeViewport>& free_viewport = std::nullopt);
// The distance that shows the whole model: 1.8 × its largest extent, or 500 mm without a model or
// for a model without size; always within the zoom limits (camera_distance_limit), so a tiny or huge model and a view
// zoomed to either limit come back to something usable.
[[nodiscard]] float model_view_distance(const AppStateRes& state);
