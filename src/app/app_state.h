// The one application-state resource: all program data lives here for the whole run, and systems
// borrow it for one run each.
#pragma once
#include "app/message_log.h"

#include <deque>
#include <optional>
#include <string>

struct AppStateRes {
    // --- Message log and status toast
    std::deque<LogEntry> log;  // oldest first, at most 200
    std::optional<std::string> toast_text;
    LogLevel toast_level = LogLevel::Info;
    float toast_timer = 0.0f;  // seconds left

    // --- Viewport requests
    bool screenshot_requested = false;  // set by the toolbar's screenshot tool
};
