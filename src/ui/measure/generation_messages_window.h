// The window of the messages a code generation left: whether code was produced, the warnings or the
// blocking error, a link from each message to the branch it names, and "Yine de aç" when nothing
// blocks. It only reads the message list.
#pragma once
#include "codegen/pre_generation_message.h"

#include <optional>
#include <span>
#include <cstdint>
#include <vector>

struct AppStateRes;
struct PointGroup;
struct ViewportRect;

// Drawn by the frame pass while show_generation_messages is set; it first opens at the top left of
// `free_area` (the screen the docked panels leave free) and stays below its top.
void draw_generation_messages(AppStateRes& state, const ViewportRect& free_area);
// The content; sets `close` to ask for the window to close.
void pre_generation_messages(AppStateRes& state, bool has_blocking, std::span<const PreGenerationMessage> messages,
                             bool& close);
// The first branch, in stored order, whose name in ASCII apostrophes occurs in the message's
// Turkish source text (byte-exact).
[[nodiscard]] std::optional<std::uint64_t> linked_branch(const std::vector<PointGroup>& groups, const std::string& text);
