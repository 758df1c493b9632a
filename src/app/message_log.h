// The message log: every user-visible outcome of an action is appended here as a Turkish source
// text with a level. Warnings and errors also become the status toast for 4.5 seconds.
#pragma once
#include "app/log_entry.h"

#include <string>

struct AppStateRes;

// Appends the entry, dropping the oldest beyond 200; a warning or error replaces the toast and
// restarts its time.
void log_message(AppStateRes& state, std::string text, LogLevel level);
// Counts the toast down by the frame time; the frame in which it reaches 0 removes the toast.
void tick_toast(AppStateRes& state, float delta_seconds);
// Toast alpha on the 0–255 scale: 250, fading out over the last 0.8 seconds.
[[nodiscard]] float toast_alpha(const AppStateRes& state);
