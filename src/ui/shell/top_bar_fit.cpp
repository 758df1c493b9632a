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
        if (i + 1 < order.size() && groups[order[i + 1]].group == groups[order[i]].group) continue;
        fit.width = row_width(groups, fit.icon_only, spacing, tools);
        if (fit.width <= available) return fit;
    }
    while (fit.shown_tools > 1) {
        --fit.shown_tools;
        fit.width = row_width(groups, fit.icon_only, spacing, fit.shown_tools) + spacing.overflow_button;
        if (fit.width <= available) break;
    }
    return fit;
}
