// The 20 toolbar tools: ids, names, groups, button captions, icons and hover texts, the default
// layout and how a layout is cut into the top bar's captioned button groups. No GUI here.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ToolbarTool {
    std::string_view id;
    std::string_view label;   // long name (palette, layout editor)
    std::uint32_t group = 0;  // 1 file, 3 measuring, 4 view, 5 machine, 7 results
    std::string_view caption; // button caption; may hold one line break
    std::uint8_t icon = 0;    // paint_icon code
    std::string_view hover;   // hover text ("save" has a second form with the project file's name)
};

using ToolbarLayout = std::vector<std::pair<std::string, bool>>;

[[nodiscard]] const std::array<ToolbarTool, 20>& toolbar_tools();
// The tool of an id (exact match), or null.
[[nodiscard]] const ToolbarTool* toolbar_tool(std::string_view id);
// Every tool in table order, visible.
[[nodiscard]] ToolbarLayout default_toolbar_layout();
// The group of an id; 0 when the id is not in the table.
[[nodiscard]] std::uint32_t toolbar_group_of(std::string_view id);
// "DOSYA", "ÖLÇÜM", "GÖRÜNÜM", "MAKİNE", "DÜZENLE", "SONUÇ"; empty for other numbers.
[[nodiscard]] std::string_view toolbar_group_caption(std::uint32_t group);
// The hover text of a tool; the save tool names the project file once there is one.
[[nodiscard]] std::string toolbar_hover_text(std::string_view id, const std::optional<std::string>& project_file_name);

struct ToolbarGroup {
    std::uint32_t group = 0;
    std::vector<std::string> tool_ids;
};
// The visible entries cut into groups of consecutive equal group numbers, in layout order.
[[nodiscard]] std::vector<ToolbarGroup> toolbar_groups(const ToolbarLayout& layout);
