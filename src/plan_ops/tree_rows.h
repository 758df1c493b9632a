// What the plan tree shows, worked out from the plan without drawing: one item per branch_order
// entry (a branch or a feature with its title, detail line, icon and point rows), the free points,
// and the generation status of a branch. The tree draws them every frame from a TreeRowsCache, which
// works them out again only when the plan they come from changed.
#pragma once
#include "basics/vec3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AppStateRes;

// One measuring point as the tree lists it.
struct PointRow {
    std::size_t index = 0;  // position in points
    std::uint64_t id = 0;
    Vec3 shown;             // in work-offset coordinates when a work-offset zero is set
    std::string direction;  // copy of dir_mode
    std::string label;      // "Nokta 3": the point's number in the measuring plan
};

// One branch_order entry whose item exists.
struct TreeItem {
    char32_t kind = U'g';      // 'g' for every branch, else the feature's letter
    std::uint64_t id = 0;
    std::uint8_t icon = 0;     // paint_icon code
    std::string name;
    std::string title;         // Turkish source text, translated where shown
    std::string owner;         // the owning branch's name, shown after the title as the user wrote it
    std::string detail;        // Turkish source text, translated where shown
    std::vector<PointRow> rows;
    std::size_t position = 0;  // index in branch_order, missing items counted
    std::size_t last_position = 0;
    std::uint8_t selection_kind = 6;  // 1 circle, 2 cylinder, 3 sphere, 4 plane, 5 width, 6 branch
    bool measure_off = false;
    bool is_active = false;
};

// The points whose feature_id is `owner`, in the order of points.
[[nodiscard]] std::vector<PointRow> collect_point_rows(const AppStateRes& state, std::uint64_t owner);
// The points that belong to no item: without feature_id, or whose owner is no longer in the plan
// (so a point is never lost from view).
[[nodiscard]] std::vector<PointRow> free_point_rows(const AppStateRes& state);
// The items of the tree in branch_order order; entries whose item is gone are skipped.
[[nodiscard]] std::vector<TreeItem> tree_items(const AppStateRes& state);

// What the tree lists of a plan: its items and the free points.
struct TreeRows {
    std::vector<TreeItem> items;
    std::vector<PointRow> free_rows;
};

// The rows of the last plan asked for, with what they were worked out from: the points, branches,
// features, branch order, active branch, work-offset zero and operations. Asked every frame, it
// compares these with the state's and works the rows out again only when one of them differs.
class TreeRowsCache {
public:
    TreeRowsCache();
    ~TreeRowsCache();
    TreeRowsCache(const TreeRowsCache&) = delete;
    TreeRowsCache& operator=(const TreeRowsCache&) = delete;

    [[nodiscard]] const TreeRows& rows(const AppStateRes& state);
    // How often the rows were worked out so far.
    [[nodiscard]] std::uint64_t builds() const { return builds_; }

private:
    struct Inputs;
    std::unique_ptr<Inputs> inputs_;
    TreeRows rows_;
    std::uint64_t builds_ = 0;
};

// The coordinates at the end of a point row: "{:.2}  {:.2}  {:.2}", a component below 0.005 in
// size written as 0 so that no "-0.00" appears.
[[nodiscard]] std::string point_coordinate_text(Vec3 shown);
// "Oto" for "normal", otherwise the direction text itself.
[[nodiscard]] std::string point_direction_label(const std::string& dir_mode);

// Whether a branch can be generated: 2 when the blocking error names it in single quotes, 1 when a
// writer warning does (the first such warning), else 0 with no message.
struct BranchStatus {
    std::uint8_t status = 0;
    std::optional<std::string> message;
};
[[nodiscard]] BranchStatus branch_generation_status(const std::string& branch_name,
                                                    const std::optional<std::string>& generation_error,
                                                    const std::vector<std::string>& writer_warnings);
