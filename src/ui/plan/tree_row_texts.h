// What the plan tree keeps of the rows it drew: their translated texts, widget ids, text widths and
// a branch's generation status, each with what it was made from. Making them for every row in view
// in every frame (translating, formatting, measuring, searching the generation messages) cost more
// than drawing the rows. A kept text is made again as soon as what it shows changes: the point's
// position (an edit, an undo, a moved work-offset zero), a name, title or direction, the language;
// a width when the font changed; a status when the generation check or the writer's warnings did.
//
// They live in the state (AppStateRes::plan_keys): a new or loaded state starts without them, and
// two states never share them.
#pragma once
#include "basics/vec3.h"
#include "plan_ops/tree_rows.h"
#include "ui/plan/shape_stamps.h"

#include <imgui.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct AppStateRes;

// A font of the shell as ShellFont pushes it: the baked font and its scale.
struct TreeFont {
    ImFont* font = nullptr;  // none without a GUI context
    float scale = 1.0f;
};
// The tree rows' fonts: names, the selected point's name, and the small texts after them.
struct TreeFonts {
    TreeFont name;
    TreeFont bold_name;
    TreeFont small;
};

// The size of a text as last measured, with the font it was measured in.
struct KeptTextSize {
    const ImFont* font = nullptr;
    float font_size = 0.0f;
    ImVec2 size;
    // The size of `text` in the current font: measured again only when the font changed, or after
    // forget() (call it when the text changes).
    ImVec2 of(const std::string& text);
    void forget() { font = nullptr; }
};

// What a row's drawing depends on besides its texts and the draw list's settings.
struct RowLook {
    const ImFont* font = nullptr;  // the tree's own, and its size
    float font_size = 0.0f;
    TreeFonts fonts;
    ImU32 text_color = 0;
    ImU32 weak_text_color = 0;
    ImU32 accent = 0;
    ImU32 inactive = 0;  // the selected frame is mixed from it and the accent
    ImVec2 frame_padding;
    ImVec2 item_spacing;
    std::uint32_t marks = 0;  // what the row shows of its item's state (selected, colliding, status, …)
    float width = 0.0f;       // from the row's start to the right edge of the tree's content
    ImVec2 fraction;          // of the row's start: the texts start at whole points
    bool operator==(const RowLook& o) const;
};

// A row as last drawn afresh while not pointed at, relative to its start.
struct RowStamp {
    bool kept = false;
    RowLook look;
    StampSettings settings;
    Tessellation drawing;
    PlacedTessellation placed;
    ImVec2 size;  // the right end of its last item and the height of its line, from its start
    ImVec4 cut;   // the clip rectangle relative to its start where it cut the row, else zero
};

// The texts of a point row.
struct PointRowTexts {
    Vec3 shown;
    unsigned language = 0;
    std::uint64_t rows_build = 0;  // the tree rows last found to show what these texts were made from
    std::string label_source;
    std::string direction_source;
    std::string coordinates;  // point_coordinate_text, translated
    std::string label;
    std::string direction;    // point_direction_label, translated
    KeptTextSize coordinates_size;
    KeptTextSize label_size;
    KeptTextSize direction_size;
    TextStamp coordinates_drawing;
    TextStamp label_drawing;
    TextStamp direction_drawing;
    RowStamp row_drawing;
    // The row's ImGui ids, hashed from their labels in the id scope `seed` (0: none yet).
    ImGuiID seed = 0;
    ImGuiID hover_id = 0;
    ImGuiID scope_id = 0;  // the row's own scope, in which the next three are
    ImGuiID badge_id = 0;
    ImGuiID name_id = 0;
    ImGuiID direction_id = 0;
};

// The texts of a branch or feature row.
struct HeaderRowTexts {
    std::string name_source;
    std::string title_source;
    std::string owner_source;
    std::string detail_source;
    unsigned language = 0;
    // The row's widget ids ("tree_<what>_<kind letter>_<id>"), made once.
    std::string toggle_id, eye_id, badge_id, icon_id, name_id, dot_id, edit_id, up_id, down_id, delete_id;
    std::string name;        // the name as shown
    std::string title_line;  // the translated title and the owner's name, " · " between them
    std::string name_tip;    // the translated detail line and the click hint
    KeptTextSize name_size;
    TextStamp name_drawing;
    RowStamp row_drawing;
    // The row's ImGui ids, hashed from their labels in the id scope `seed` (0: none yet).
    ImGuiID seed = 0;
    ImGuiID node_key = 0;   // the toggle's, under which the item keeps its open state
    ImGuiID hover_key = 0;
    ImGuiID scope_key = 0;  // the row's own scope, in which the rest are
    ImGuiID eye_key = 0, badge_key = 0, icon_key = 0, name_key = 0, dot_key = 0;
    BranchStatus status;
    std::uint64_t status_inputs = 0;  // the generation inputs the status was worked out for
};

// The ids of the items' toggles, under which each item keeps its open state, by the items' index:
// hashed for the rows of one build in one id scope (the tree's, each item in its position's).
struct ItemNodeKeys {
    std::uint64_t rows_build = 0;
    ImGuiID scope = 0;
    std::vector<ImGuiID> keys;
};

struct PlanTreeTexts {
    std::unordered_map<std::uint64_t, PointRowTexts> points;
    ItemNodeKeys item_nodes;
    std::map<std::pair<char32_t, std::uint64_t>, HeaderRowTexts> headers;
    // The generation check's error and the writer's warnings the statuses were worked out from,
    // and a number that changes with them.
    std::optional<std::string> generation_error;
    std::vector<std::string> writer_warnings;
    std::uint64_t status_inputs = 1;
    // Looked up for the frame being drawn.
    TreeFonts fonts;
    ImU32 text_color = 0;
    ImU32 weak_text_color = 0;
    std::uint64_t rows_build = 0;  // of the rows being drawn (TreeRowsCache::builds)
    RowLook row_look;               // the part every row shares
    // Nothing in the tree can be pointed at, pressed, focused or have its menu open in this frame
    // (and no widget is noted): a row not pointed at last frame may be drawn from its stamp.
    bool at_rest = false;
};

// The state's kept tree texts, made empty on first use.
[[nodiscard]] PlanTreeTexts& plan_tree_texts(const AppStateRes& state);
[[nodiscard]] PointRowTexts& point_row_texts(PlanTreeTexts& kept, const PointRow& row);
[[nodiscard]] HeaderRowTexts& header_row_texts(PlanTreeTexts& kept, const TreeItem& item);
// Once a frame, before the rows: the generation messages the branch statuses are searched in.
void note_generation_inputs(PlanTreeTexts& kept, const std::optional<std::string>& generation_error,
                            const std::vector<std::string>& writer_warnings);
// branch_generation_status of a branch row for the noted messages.
[[nodiscard]] const BranchStatus& header_row_status(const PlanTreeTexts& kept, HeaderRowTexts& texts);

// The test identity of a row's widget: "tree_<what>_<kind letter>_<id>".
[[nodiscard]] std::string tree_widget_id(std::string_view what, char32_t kind, std::uint64_t id);
