/*
 * Follows the command palette from typed text to executed command. palette_commands builds the
 * entries from a toolbar layout, and palette_matches returns positions in that list for a query.
 * apply_palette_keys then moves a highlight that counts among the matches, not the full list, and
 * run_palette_command acts on the id of an entry.
 */
#include "ui/shell/palette_commands.h"

#include "app/app_state.h"
#include "app/snapshots.h"

#include <gtest/gtest.h>

namespace {

// Turns the matched positions back into ids and keeps their order, so the tests can check ranking
// as well as content.
std::vector<std::string> found(std::string_view query, const ToolbarLayout& layout = default_toolbar_layout()) {
    const std::vector<PaletteCommand> commands = palette_commands(layout);
    std::vector<std::string> ids;
    for (std::size_t position : palette_matches(commands, query)) ids.push_back(commands[position].id);
    return ids;
}

} // namespace

TEST(PaletteSearch, FoldsTurkishLettersAndCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"IZGARA", "izgara"},        {"ızgara", "izgara"},   {"İstanbul", "istanbul"},
        {"ÇĞÖŞÜçğöşü", "cgosucgosu"}, {"Ölçüm-1 Äb", "olcum-1 äb"}, {"ÉÑ ΣΑ ДЖ", "éñ σα дж"},
        {"a_b 12", "a_b 12"},        {"\xff" "x", "\xff" "x"},  // a broken byte passes through
    };
    for (const auto& [text, folded] : cases) EXPECT_EQ(fold_search_text(text), folded) << text;
}

TEST(PaletteSearch, ListsVisibleToolsThenFixedCommands) {
    const std::vector<std::string> all = found("  \t ");
    // A blank query matches everything: 20 toolbar tools, then 8 fixed commands.
    ASSERT_EQ(all.size(), 28u);
    EXPECT_EQ(all.front(), "open");
    EXPECT_EQ(all[19], "results");
    EXPECT_EQ(std::vector<std::string>(all.begin() + 20, all.end()),
              (std::vector<std::string>{"cmd_generate", "cmd_undo", "cmd_redo", "cmd_home", "cmd_ortho", "cmd_grid",
                                        "cmd_edges", "cmd_sim"}));

    // Hidden tools and ids the table does not know give no entry; the layout's order does not count.
    ToolbarLayout layout{{"bogus", true}, {"grid", true}, {"orbit", true}, {"open", false}};
    // bogus is unknown and open is hidden, which leaves grid and orbit plus the 8 fixed commands:
    // 10.
    EXPECT_EQ(found("", layout).size(), 10u);
    EXPECT_EQ(found("", layout)[0], "orbit");
    EXPECT_EQ(found("grid", layout), (std::vector<std::string>{"grid", "cmd_grid"}));
    EXPECT_TRUE(found("dosya", layout).empty());
}

TEST(PaletteSearch, MatchesEveryTermAndRanksLabelStartsFirst) {
    using Ids = std::vector<std::string>;
    // All terms have to fit the same command, in either order: "kenar edge" finds cmd_edges,
    // "kenar sim" nothing.
    const std::pair<const char*, Ids> cases[] = {
        {"izgara", {"cmd_grid"}},
        {"ızgara", {"cmd_grid"}},
        {"IZGARA", {"cmd_grid"}},
        {"grid", {"grid", "cmd_grid"}},
        {"or", {"orbit", "coord_origin", "view_settings", "coordinate", "screenshot", "cmd_home", "cmd_ortho"}},
        {"save as", {"save_as"}},
        {"farkli kaydet", {"save_as"}},
        {"kenar edge", {"cmd_edges"}},
        {"EDGE   kenar", {"cmd_edges"}},
        {"kenar sim", {}},
        {"ctrl", {"cmd_undo", "cmd_redo"}},
        {"olcum", {"results"}},
    };
    for (const auto& [query, ids] : cases) EXPECT_EQ(found(query), ids) << query;
}

TEST(PaletteKeys, ArrowsStayInsideTheMatchesAndEnterChoosesTheHighlight) {
    AppStateRes state;
    state.palette_open = true;
    std::optional<std::size_t> chosen;
    // From 0, 14 presses reach 14, the last of 15 positions; one more has nowhere to go.
    for (int i = 0; i < 14; ++i) apply_palette_keys(state, {.down = true}, 15, chosen);
    EXPECT_EQ(state.palette_selected, 14u);  // beyond the 12 drawn rows
    apply_palette_keys(state, {.down = true}, 15, chosen);
    EXPECT_EQ(state.palette_selected, 14u);
    // Keys of one frame act in the order Down, Up, Enter: 14 stays 14, Up gives 13, Enter picks
    // 13.
    apply_palette_keys(state, {.down = true, .up = true, .enter = true}, 15, chosen);
    EXPECT_EQ(state.palette_selected, 13u);  // at the end Down cannot move, Up still does
    EXPECT_EQ(chosen, 13u);

    chosen.reset();
    apply_palette_keys(state, {.down = true, .up = true}, 3, chosen);  // fewer matches after typing
    EXPECT_EQ(state.palette_selected, 1u);  // Down pulls it to the last match, Up moves it on
    state.palette_selected = 0;
    apply_palette_keys(state, {.down = true, .up = true}, 3, chosen);
    EXPECT_EQ(state.palette_selected, 0u);
    apply_palette_keys(state, {.up = true}, 3, chosen);
    EXPECT_EQ(state.palette_selected, 0u);

    apply_palette_keys(state, {.enter = true}, 0, chosen);  // Enter with no match: stays open
    EXPECT_FALSE(chosen.has_value());
    EXPECT_TRUE(state.palette_open);

    // Escape wins over the other keys of its frame: nothing is chosen and the highlight does not
    // move.
    EXPECT_TRUE(apply_palette_keys(state, {.escape = true, .down = true, .enter = true}, 3, chosen));
    EXPECT_FALSE(state.palette_open);
    EXPECT_FALSE(chosen.has_value());
    EXPECT_EQ(state.palette_selected, 0u);
}

TEST(PaletteRun, CommandsCloseThePaletteAndActThroughTheirServices) {
    AppStateRes state;
    bool sim_open = false;
    // Reopens the palette before each command, so that finding it closed says something about this
    // run.
    const auto run = [&](std::string_view id, bool* sim = nullptr) {
        state.palette_open = true;
        const bool rebuild = run_palette_command(state, id, sim);
        EXPECT_FALSE(state.palette_open) << id;
        return rebuild;
    };
    run("cmd_grid");
    run("cmd_ortho");
    run("cmd_edges");
    EXPECT_TRUE(state.show_ground && state.ortho_view && state.show_edges);
    run("cmd_grid");
    EXPECT_FALSE(state.show_ground);
    run("cmd_sim", &sim_open);
    EXPECT_TRUE(sim_open);
    run("cmd_sim");  // no simulation: nothing to toggle

    // Nothing to undo: no message, no rebuild.
    const std::size_t log_size = state.log.size();
    EXPECT_FALSE(run("cmd_undo"));
    EXPECT_EQ(state.log.size(), log_size);
    // push_undo comes before the change, so the stored state has no points: undo returns to 0,
    // redo to 1.
    push_undo(state);
    state.points.push_back(ProbePoint{});
    EXPECT_TRUE(run("cmd_undo"));
    EXPECT_TRUE(state.points.empty());
    EXPECT_EQ(state.log.back().text, "Geri alındı: +1 nokta");
    EXPECT_TRUE(run("cmd_redo"));
    EXPECT_EQ(state.points.size(), 1u);
    EXPECT_EQ(state.log.back().text, "Yeniden yapıldı: +1 nokta");

    run("cmd_home");
    EXPECT_TRUE(state.camera_transition.has_value());

    // A toolbar id leaves its press in pending_tool_press, which holds a single id.
    run("circle_in");
    run("width");
    EXPECT_EQ(state.pending_tool_press, "width");  // the later press replaces the earlier
}
