// Plan data derived from the rest of the plan, refreshed every frame and after a save or open.
#pragma once
#include <cstdint>

struct AppStateRes;

// The full refresh after a project was saved or opened; stores and returns the clean digest.
std::uint64_t refresh_and_mark_saved(AppStateRes& state);
