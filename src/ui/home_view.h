// Turning the camera back to the user's home view (or yaw −60°, pitch 22°) with a short animation.
#pragma once

struct AppStateRes;

void reset_home_view(AppStateRes& state);
