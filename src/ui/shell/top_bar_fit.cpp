/*
 * Decides from measured widths alone how a row of button groups fits the window, and turns
 * two-line captions into one line. fit_toolbar first tries all captions, then icons group by
 * group, then cuts tools from the end, asking row_width for the total as it goes and stopping at
 * the first that fits. Nothing is kept between calls.
 */
#include "ui/shell/top_bar_fit.h"

#include <algorithm>
#include <numeric>

namespace {

// The row's width with the first `shown` tools, each group in its chosen form; a group left
// without tools takes no room.
float row_width(const std::vector<ToolbarGroupSize>& groups, const std::vector<bool>& icon_only,
                const ToolbarSpacing& spacing, std::size_t shown) {
    float width = 0.0f;
    std::size_t drawn_groups = 0;
    for (std::size_t g = 0; g < groups.size() && shown > 0; ++g) {
        const std::vector<float>& buttons = icon_only[g] ? groups[g].icon_only : groups[g].captioned;
        const std::size_t count = std::min(shown, buttons.size());
        shown -= count;
        if (count == 0) continue;
        // count is at least 1 here, so count - 1 cannot wrap. Buttons of 44 and 44 with a gap of 2
        // give 90; a wider group caption replaces that sum.
        const float row = std::accumulate(buttons.begin(), buttons.begin() + static_cast<std::ptrdiff_t>(count), 0.0f) +
                          spacing.button_gap * static_cast<float>(count - 1);
        width += std::max(row, groups[g].caption);
        if (drawn_groups++ > 0) width += spacing.separator;
    }
    return width;
}

std::size_t tool_count(const std::vector<ToolbarGroupSize>& groups) {
    std::size_t n = 0;
    for (const ToolbarGroupSize& g : groups) n += g.captioned.size();
    return n;
}

} // namespace

int caption_drop_rank(std::uint32_t group) {
    switch (group) {
    case 4: return 0;  // view
    case 1: return 1;  // file
    case 7: return 2;  // results
    case 5: return 3;  // machine
    case 6: return 4;  // edit
    case 3: return 5;  // measuring
    default: return 6;
    }
}

ToolbarFit fit_toolbar(const std::vector<ToolbarGroupSize>& groups, const ToolbarSpacing& spacing, float available) {
    ToolbarFit fit;
    fit.icon_only.assign(groups.size(), false);
    const std::size_t tools = tool_count(groups);
    fit.shown_tools = tools;
    fit.width = row_width(groups, fit.icon_only, spacing, tools);
    if (fit.width <= available) return fit;

    std::vector<std::size_t> order(groups.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return caption_drop_rank(groups[a].group) < caption_drop_rank(groups[b].group);
    });
    // Groups sharing a number (a layout may repeat one) give up their captions together.
    for (std::size_t i = 0; i < order.size(); ++i) {
        fit.icon_only[order[i]] = true;
        // Each listed number has a rank of its own, so its groups are neighbours after the sort;
        // the width is tested once the last of them has changed.
        if (i + 1 < order.size() && groups[order[i + 1]].group == groups[order[i]].group) continue;
        fit.width = row_width(groups, fit.icon_only, spacing, tools);
        if (fit.width <= available) return fit;
    }
    // By now all groups are icons. Five icons of 36 with gaps of 2 take 188; with 150 available
    // and an overflow button of 25, four give 150 + 25 = 175 and three give 112 + 25 = 137, which
    // fits.
    while (fit.shown_tools > 1) {
        --fit.shown_tools;
        fit.width = row_width(groups, fit.icon_only, spacing, fit.shown_tools) + spacing.overflow_button;
        if (fit.width <= available) break;
    }
    return fit;
}

std::string caption_on_one_line(std::string_view caption) {
    std::string line;
    line.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '\n') {
            line += caption[i];
            continue;
        }
        const bool after_hyphen = !line.empty() && line.back() == '-';
        // 0 stands for a break at the very end, where a hyphen before it stays.
        const unsigned char next = i + 1 < caption.size() ? static_cast<unsigned char>(caption[i + 1]) : 0;
        if (!after_hyphen) {
            line += ' ';
        } else if (next >= 'a' && next <= 'z') {
            line.pop_back();  // the break's own hyphen
        } else if (next >= 0x80 && i + 2 < caption.size()) {
            // Two-byte letters of the Latin-1 block: capitals (À–Þ) keep the hyphen, small ones do not.
            const unsigned char second = static_cast<unsigned char>(caption[i + 2]);
            // ö is C3 B6 and loses the hyphen; Ö is C3 96 and keeps it.
            const bool small = next == 0xC3 && second >= 0x9F;
            if (small) line.pop_back();
        }
    }
    return line;
}
