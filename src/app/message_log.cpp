/*
 * Keeps a bounded log in the state and a single toast beside it, whose timer drives both its
 * removal and its fading.
 */
#include "app/message_log.h"

#include "app/app_state.h"

#include <algorithm>

void log_message(AppStateRes& state, std::string text, LogLevel level) {
    if (level == LogLevel::Warning || level == LogLevel::Error) {
        // Copied before the text is moved into the log entry below.
        state.toast_text = text;
        state.toast_level = level;
        state.toast_timer = toast_seconds;
    }
    state.log.push_back(LogEntry{std::move(text), level});
    while (state.log.size() > max_log_entries) state.log.pop_front();
}

void tick_toast(AppStateRes& state, float delta_seconds) {
    if (state.toast_timer <= 0.0f) return;
    state.toast_timer = std::max(0.0f, state.toast_timer - delta_seconds);
    if (state.toast_timer == 0.0f) state.toast_text.reset();
}

float toast_alpha(const AppStateRes& state) {
    // With 0.4 s left: 250 × 0.5 = 125.
    return 250.0f * std::min(state.toast_timer / 0.8f, 1.0f);
}
