// Turning the camera with a short animation: to any view, or back to the user's home view (or yaw
// −60°, pitch 22°).
#pragma once

struct AppStateRes;

// Starts a transition from the current angles to (yaw, pitch) in degrees, turning the yaw the short
// way round; the yaw is never folded into a fixed range.
void turn_camera_to(AppStateRes& state, float yaw_deg, float pitch_deg);
void reset_home_view(AppStateRes& state);
