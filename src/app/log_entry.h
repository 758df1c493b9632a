// One entry of the message log: a Turkish source text with its level; the state keeps the last 200.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum class LogLevel : std::uint8_t { Info = 0, Success = 1, Warning = 2, Error = 3 };

struct LogEntry {
    std::string text;
    LogLevel level = LogLevel::Info;
    bool operator==(const LogEntry&) const = default;
};

inline constexpr std::size_t max_log_entries = 200;
inline constexpr float toast_seconds = 4.5f;
