// How the top bar's toolbar is kept on one row of the window: groups give up their button captions
// (icons with the caption in the hover text), the least needed first, and when even that does not
// fit, the last tools move into an overflow menu at the end of the bar. Widths in points; no GUI.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One group of buttons as measured for this frame.
struct ToolbarGroupSize {
    std::uint32_t group = 0;             // the toolbar table's group number
    std::vector<float> captioned;        // each button's width with its caption
    std::vector<float> icon_only;        // each button's width without it
    float caption = 0.0f;                // the group caption's width
};

// The sizes of the pieces between and around the groups.
struct ToolbarSpacing {
    float button_gap = 2.0f;      // between two buttons of a group
    float separator = 14.0f;      // between two groups
    float overflow_button = 0.0f; // the overflow menu's button, with the separator before it
};

struct ToolbarFit {
    std::vector<bool> icon_only;   // per group: its buttons drop their captions
    std::size_t shown_tools = 0;   // tools drawn on the row, in layout order; the rest go in the menu
    float width = 0.0f;            // the row's width as laid out
    [[nodiscard]] bool has_overflow(std::size_t tool_count) const { return shown_tools < tool_count; }
};

// The order in which groups give up their captions: view, file, results, machine, edit, measuring.
[[nodiscard]] int caption_drop_rank(std::uint32_t group);

// The widest layout that fits `available`: every caption when they fit, else groups turned to
// icons in caption_drop_rank order, else all icons with the last tools in the overflow menu (at
// least one tool stays on the row).
[[nodiscard]] ToolbarFit fit_toolbar(const std::vector<ToolbarGroupSize>& groups, const ToolbarSpacing& spacing,
                                     float available);

// A two-line button caption on one line, for the overflow menu and the hover text: a line break
// becomes a space, and a word broken with a hyphen at the line's end ("Bildschirm-\nfoto") is
// joined again; a hyphen before a capital ("NC-\nProgramm") belongs to the word and stays.
[[nodiscard]] std::string caption_on_one_line(std::string_view caption);
