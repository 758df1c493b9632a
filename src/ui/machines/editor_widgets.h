// The small widgets the machine editor's sections share: noted items for the test harness, labels,
// the size-12.5 notes under fields and the two-column label/field grid.
#pragma once
#include <imgui.h>

#include <string>
#include <string_view>

namespace machine_editor_ui {

constexpr ImU32 error_colour = IM_COL32(224, 90, 78, 255);
constexpr ImU32 warning_colour = IM_COL32(220, 160, 60, 255);
constexpr float drag_width = 80.0f;

// Notes the item just drawn under `label` for the GUI harness.
void note(const std::string& label);
// A label in `colour`, aligned with the fields of its row.
void label(std::string_view turkish, ImU32 colour);
// Help, warning and error texts under a field: size 12.5, wrapped to the area.
void small_text(std::string_view turkish, ImU32 colour);
// Vertical space of `points`.
void gap(float points);
// A single-line field, `width` wide when positive; true when edited.
bool text_field(const char* id, std::string& text, float width = 0.0f);
// A single-line field over a text the program may have given (a sample's name, its maker): it shows
// `shown`, the text in the interface language, and writes into `stored` only what the user types, so
// that a text left alone stays as it is stored. True when edited.
bool given_text_field(const char* id, std::string& stored, const std::string& shown, float width = 0.0f);
// A field as tall as the lines of its text.
void lines_field(const char* id, std::string& text, float width);

// A two-column grid (label, field) with 8 × 4 spacing between its cells.
class Grid {
public:
    explicit Grid(const char* id);
    ~Grid();
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;
    [[nodiscard]] bool open() const { return open_; }
    // Starts a row: the label in the first cell, the second cell current.
    void row(std::string_view turkish_label, ImU32 colour);

private:
    bool open_ = false;
};

} // namespace machine_editor_ui
