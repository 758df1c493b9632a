/*
 * Keeps the texts, sizes and branch statuses of the plan tree's rows between frames and remakes
 * each when its recorded source no longer matches. Callers fetch the state's PlanTreeTexts, pass
 * the generation messages to note_generation_inputs, then look up each row's entry. Point rows are
 * checked against the number of the current row build, header rows by comparing their strings, and
 * statuses against a counter. Changed texts also drop the sizes and row drawing made from them.
 */
#include "ui/plan/tree_row_texts.h"

#include "app/app_state.h"
#include "plan/plan_revision.h"
#include "i18n/translate.h"
#include "platform/gui/gui_text.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <memory>

namespace {

// Only the rows in view are kept: a plan scrolled through from end to end starts again.
constexpr std::size_t most_kept_rows = 4096;

}  // namespace

// The text itself is not compared, so a caller that changes it without forget() gets the old size
// back. forget() works by clearing the font, which then differs from the current one.
ImVec2 KeptTextSize::of(const std::string& text) {
    if (font != ImGui::GetFont() || font_size != ImGui::GetFontSize()) {
        font = ImGui::GetFont();
        font_size = ImGui::GetFontSize();
        size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    }
    return size;
}

namespace {

bool same_font(const TreeFont& a, const TreeFont& b) { return a.font == b.font && a.scale == b.scale; }
bool same_point(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// Covers every field of RowLook; one added there must be added here too, or rows would be redrawn
// from a stamp with the old look. Floats are compared exactly: a tiny difference merely costs a
// fresh drawing.
bool RowLook::operator==(const RowLook& o) const {
    return font == o.font && font_size == o.font_size && same_font(fonts.name, o.fonts.name) &&
           same_font(fonts.bold_name, o.fonts.bold_name) && same_font(fonts.small, o.fonts.small) && text_color == o.text_color &&
           weak_text_color == o.weak_text_color && accent == o.accent && inactive == o.inactive &&
           same_point(frame_padding, o.frame_padding) && same_point(item_spacing, o.item_spacing) && marks == o.marks &&
           width == o.width && same_point(fraction, o.fraction);
}

PlanTreeTexts& plan_tree_texts(const AppStateRes& state) {
    std::shared_ptr<PlanTreeTexts>& texts = state.plan_keys.tree_texts.texts;
    if (!texts) texts = std::make_shared<PlanTreeTexts>();
    return *texts;
}

// The returned reference is good until the next call, which may clear the map. The size is tested
// before the insertion, so up to 4097 entries can exist before everything is dropped.
PointRowTexts& point_row_texts(PlanTreeTexts& kept, const PointRow& row) {
    if (kept.points.size() > most_kept_rows) kept.points.clear();
    PointRowTexts& entry = kept.points[row.id];
    const unsigned language = current_language();
    // Rows of one build never change: checked against this build, the texts are current.
    if (entry.rows_build == kept.rows_build && kept.rows_build != 0 && entry.language == language) return entry;
    // Set even if the comparison below finds nothing changed: when build 7 becomes 8, an unchanged
    // row is compared once and then takes the short way out. Build 0 never does, and is compared
    // each time.
    entry.rows_build = kept.rows_build;
    // Empty coordinates mark an entry just made, whose default sources could otherwise happen to
    // equal the row's.
    if (entry.coordinates.empty() || entry.language != language || !(entry.shown == row.shown) ||
        entry.label_source != row.label || entry.direction_source != row.direction) {
        entry.shown = row.shown;
        entry.language = language;
        entry.label_source = row.label;
        entry.direction_source = row.direction;
        entry.coordinates = ui_text(point_coordinate_text(row.shown));
        entry.label = ui_text(row.label);
        entry.direction = ui_text(point_direction_label(row.direction));
        entry.coordinates_size.forget();
        entry.label_size.forget();
        entry.direction_size.forget();
        // RowLook holds no texts, so the row's stamp cannot notice this change by itself.
        entry.row_drawing.kept = false;
    }
    return entry;
}

HeaderRowTexts& header_row_texts(PlanTreeTexts& kept, const TreeItem& item) {
    if (kept.headers.size() > most_kept_rows) kept.headers.clear();
    // The kind is part of the key, so a branch and a feature with the same id get separate
    // entries.
    const auto [found, made] = kept.headers.try_emplace({item.kind, item.id});
    HeaderRowTexts& entry = found->second;
    // The ids depend on the key alone, so a rename or a change of language leaves them valid.
    if (made) {
        const auto id = [&](std::string_view what) { return tree_widget_id(what, item.kind, item.id); };
        entry.toggle_id = id("toggle");
        entry.eye_id = id("eye");
        entry.badge_id = id("badge");
        entry.icon_id = id("icon");
        entry.name_id = id("name");
        entry.dot_id = id("dot");
        entry.edit_id = id("edit");
        entry.up_id = id("up");
        entry.down_id = id("down");
        entry.delete_id = id("delete");
    }
    const unsigned language = current_language();
    if (made || entry.language != language || entry.name_source != item.name || entry.title_source != item.title ||
        entry.owner_source != item.owner || entry.detail_source != item.detail) {
        entry.language = language;
        entry.name_source = item.name;
        entry.title_source = item.title;
        entry.owner_source = item.owner;
        entry.detail_source = item.detail;
        entry.name = gui::gui_text(given_name(item.name));
        const std::string title = ui_text(item.title);
        const std::string owner = gui::gui_text(given_name(item.owner));
        // With either part empty, the plain sum is the other part without a stray separator.
        entry.title_line = title.empty() || owner.empty() ? title + owner : title + " · " + owner;
        entry.name_tip = ui_text(item.detail.empty() ? std::string("Tek tık: seç · çift tık: yeniden adlandır")
                                                     : item.detail + "\nTek tık: seç · çift tık: yeniden adlandır");
        entry.name_size.forget();
        entry.status_inputs = 0;  // the status searches the messages for the name
        entry.row_drawing.kept = false;
    }
    // Marks the status as current, so header_row_status returns the default one without searching.
    // It has to follow the reset to 0 above.
    if (item.kind != U'g') entry.status_inputs = kept.status_inputs;  // a feature row shows no status
    return entry;
}

// Compares contents and copies only on a change. Raising the counter, say from 1 to 2, makes each
// branch's status stale at once, but each is searched again only when asked for.
void note_generation_inputs(PlanTreeTexts& kept, const std::optional<std::string>& generation_error,
                            const std::vector<std::string>& writer_warnings) {
    if (kept.generation_error == generation_error && kept.writer_warnings == writer_warnings) return;
    kept.generation_error = generation_error;
    kept.writer_warnings = writer_warnings;
    kept.status_inputs += 1;
}

// Searches with the name as stored, not the one shown. The counter starts at 1 and grows, so an
// entry's 0 always forces a search.
const BranchStatus& header_row_status(const PlanTreeTexts& kept, HeaderRowTexts& texts) {
    if (texts.status_inputs != kept.status_inputs) {
        texts.status = branch_generation_status(texts.name_source, kept.generation_error, kept.writer_warnings);
        texts.status_inputs = kept.status_inputs;
    }
    return texts.status;
}

// Kind U'g' with id 12 and "edit" gives "tree_edit_g_12". The cast keeps one byte, so kinds have
// to be ASCII letters.
std::string tree_widget_id(std::string_view what, char32_t kind, std::uint64_t id) {
    return fmt::format("tree_{}_{}_{}", what, static_cast<char>(kind), id);
}
