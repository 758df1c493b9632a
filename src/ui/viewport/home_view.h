// Turning the camera with a short animation: to any view, or back to the user's home view (or yaw
// −60°, pitch 22°).
#pragma once

struct AppStateRes;

// Starts a transition from the current angles to (yaw, pitch) in degrees, turning the yaw the short
// way round; the yaw is never folded into a fixed range.
void turn_camera_to(AppStateRes& state, float yaw_deg, float pitch_deg);
// The orbit centre back to the model's centre, the distance to model_view_distance, then a turn to
// the home view.
void reset_home_view(AppStateRes& state);
// The distance that shows the whole model: 1.8 × its largest extent, or 500 mm without a model or
// for a model without size; always within the zoom limits, so a tiny or huge model and a view
// zoomed to either limit come back to something usable.
[[nodiscard]] float model_view_distance(const AppStateRes& state);
