// One entry of the pre-generation message list that code generation leaves for its window: either the
// one blocking reason why nothing was generated, or a warning about a program that was generated.
#pragma once
#include <cstdint>
#include <string>

enum class MessageSeverity : std::uint8_t { Warning = 0, Blocking = 1 };

struct PreGenerationMessage {
    MessageSeverity severity = MessageSeverity::Warning;
    std::string text;  // Turkish source text with its own prefix ("⚠ "); translated when shown
    bool operator==(const PreGenerationMessage&) const = default;
};
