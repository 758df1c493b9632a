// The rows of the plan tree, for its walk in plan_tree.cpp: a point row and a branch or feature
// row, each drawn from the texts the tree keeps for it (tree_row_texts.h), or from the stamp of its
// last drawing while the tree is at rest. Rows write only the request set. Internal to src/ui/plan.
#pragma once
#include "plan_ops/tree_requests.h"
#include "ui/plan/tree_row_texts.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct PointRow;
struct TreeItem;

namespace plan_tree {

// --- Widget ids
// A widget id of the tree, its parts (texts, letters and numbers) joined without a string on the
// heap: the lines in view make several each frame, and every item of the plan one.
class IdText {
public:
    template <typename... Parts>
    explicit IdText(const Parts&... parts) {
        (append(parts), ...);
        text_[size_] = '\0';
    }
    [[nodiscard]] const char* c_str() const { return text_.data(); }
    operator std::string_view() const { return {text_.data(), size_}; }  // NOLINT: used as the text it holds

private:
    void append(std::string_view part) {
        const std::size_t n = std::min(part.size(), text_.size() - 1 - size_);
        std::copy_n(part.data(), n, text_.data() + size_);
        size_ += n;
    }
    void append(const char* part) { append(std::string_view(part)); }
    void append(char letter) { append(std::string_view(&letter, 1)); }
    void append(std::uint64_t number) {
        const fmt::format_int digits(number);
        append(std::string_view(digits.data(), digits.size()));
    }
    std::array<char, 64> text_{};
    std::size_t size_ = 0;
};

// Notes the widget id for the tests' item log, while a GUI context is there.
void note(std::string_view id);
// Whether the current id scope differs from `seed`, the one a row's ids were hashed in (0: none
// yet); `seed` becomes the current one.
[[nodiscard]] bool scope_changed(ImGuiID& seed);

// --- Rows drawn from their stamps
// The look of the row starting at the cursor: the tree's shared part, `marks` and its place.
[[nodiscard]] RowLook row_look(const PlanTreeTexts& kept, std::uint32_t marks);
// Draws the row starting at the cursor from its stamp and ends its line, when the tree is at rest,
// the row was not pointed at last frame and the stamp was made with this look and this cut by the
// clip rectangle. False when the row must be drawn afresh.
[[nodiscard]] bool draw_row_from_stamp(const PlanTreeTexts& kept, RowStamp& stamp, const RowLook& look, bool hovered);
// Keeps what a row drew afresh since `recording`, started at `min`, when it was not pointed at.
// Call it right after the row ended its line.
void keep_row_drawing(RowStamp& stamp, const RowLook& look, bool hovered, ImVec2 min, const shape_stamps::Recording& recording);
// The point rows drawn from their stamps since the tree last set it to 0.
[[nodiscard]] std::size_t& rows_from_stamps();

// --- The rows
// One point: its badge, marker, name, approach direction and tools; menus and clicks go to `requests`.
void point_row(const PointRow& row, PlanTreeTexts& kept, const std::vector<std::uint64_t>& colliding_ids,
               const std::optional<Selection>& selection, TreeRequests& requests);
// One branch or feature: measuring eye (branches), badge, icon, name or its rename field, title, buttons.
void branch_row(const TreeItem& item, const PlanTreeTexts& kept, HeaderRowTexts& texts, bool hovered,
                const std::optional<Selection>& selection, TreeRequests& requests);

}  // namespace plan_tree
