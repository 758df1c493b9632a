// Where GUI items were drawn, by label, so the headless test harness can find and click them.
// Dear ImGui 1.86 remembers only the last item, so the GUI code notes each item it may be asked
// for right after submitting it (note_item); outside a test the note is one pointer check.
#pragma once
#include <imgui.h>

#include <string>
#include <string_view>
#include <vector>

namespace gui {

struct ItemRecord {
    std::string label;   // as noted, after gui_text()
    std::string shown;   // the label without its "##…" identity part
    ImGuiID id = 0;
    ImVec2 min, max;     // screen rectangle in points
    std::string window;  // name of the ImGui window holding it
    [[nodiscard]] ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

class ItemLog {
public:
    [[nodiscard]] bool is_recording() const { return recording_; }
    void set_recording(bool on) { recording_ = on; }

    void begin_frame() { current_.clear(); }
    void end_frame() { last_.swap(current_); current_.clear(); }
    void add(ItemRecord record) { current_.push_back(std::move(record)); }

    // The items noted in the last finished frame, in the order drawn.
    [[nodiscard]] const std::vector<ItemRecord>& last_frame() const { return last_; }
    // The last-drawn item whose label or shown text equals `label` (given as written or
    // already through gui_text), or else its translation (see set_label_translation), or null.
    [[nodiscard]] const ItemRecord* find(std::string_view label) const;
    // How the program translates the labels it draws: a label asked for in the source language
    // is then found under its translation too.
    void set_label_translation(std::string (*translate)(std::string_view)) { translate_ = translate; }

private:
    const ItemRecord* find_exact(std::string_view label) const;
    std::string (*translate_)(std::string_view) = nullptr;
    bool recording_ = false;
    std::vector<ItemRecord> current_;
    std::vector<ItemRecord> last_;
};

// Notes the item just submitted under `label`, when the current GUI context records items.
void note_item(std::string_view label);
// Whether the current GUI context records items: a list that draws only the rows in view notes the
// others only then, with note_item_at.
[[nodiscard]] bool is_noting_items();
// Notes under `label` an item the current window holds but did not draw, where it lies (screen
// points), so that a test can scroll to it.
void note_item_at(std::string_view label, ImVec2 min, ImVec2 max);

} // namespace gui
