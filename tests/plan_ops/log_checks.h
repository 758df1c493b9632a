// Looking for a message in the state's log.
#pragma once
#include "app/app_state.h"

#include <string>

// Text and level must match within the same entry; an empty log gives false.
inline bool logged(const AppStateRes& s, const std::string& text, LogLevel level) {
    for (const LogEntry& e : s.log) {
        if (e.text == text && e.level == level) return true;
    }
    return false;
}

// An empty prefix matches the first entry of the given level.
inline bool logged_prefix(const AppStateRes& s, const std::string& prefix, LogLevel level) {
    for (const LogEntry& e : s.log) {
        if (e.text.starts_with(prefix) && e.level == level) return true;
    }
    return false;
}
