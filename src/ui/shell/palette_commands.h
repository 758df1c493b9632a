// The command palette without its drawing: the command list, the search that tolerates Turkish
// letters, the arrow keys and Enter, and running the chosen command through the services the
// buttons and shortcuts use.
#pragma once
#include "ui/shell/toolbar_tools.h"
#include "ui/viewport/home_view.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;

struct PaletteCommand {
    std::string id;
    std::string label;     // Turkish, translated when shown
    std::string keywords;  // extra search words; empty for toolbar tools
};

// The search fold: Turkish letters to their plain ASCII lower case (ı, İ, I, i all to "i"), A-Z to
// a-z and other letters from U+00C0 upward to their lower case.
[[nodiscard]] std::string fold_search_text(std::string_view text);

// The visible toolbar tools in table order, then the eight fixed commands.
[[nodiscard]] std::vector<PaletteCommand> palette_commands(const ToolbarLayout& layout);

// The positions in `commands` that match every term of the query, labels starting with the first
// term first, list order kept within each class.
[[nodiscard]] std::vector<std::size_t> palette_matches(const std::vector<PaletteCommand>& commands,
                                                       std::string_view query);

// This frame's key presses in the open palette.
struct PaletteKeys {
    bool escape = false;
    bool down = false;
    bool up = false;
    bool enter = false;
};
// Escape closes the palette (true then: nothing else happens in this frame). Otherwise the arrows
// move `palette_selected` within the `match_count` matches, and Enter chooses the highlighted match
// (its position among the matches goes into `chosen`).
bool apply_palette_keys(AppStateRes& state, const PaletteKeys& keys, std::size_t match_count,
                        std::optional<std::size_t>& chosen);

// Closes the palette and runs the command `id`; a toolbar tool is left to the toolbar as a pending
// press. `sim_window_open` is the simulation window's flag (null without a simulation). True when
// the measuring-point scene must be rebuilt (an undo or redo restored a snapshot). The home view
// frames the model in `free_viewport` when given.
bool run_palette_command(AppStateRes& state, std::string_view id, bool* sim_window_open,
                         const std::optional<FreeViewport>& free_viewport = std::nullopt);
