/*
 * Turns typed text into a command and carries it out. palette_commands builds the list,
 * palette_matches filters it into positions, apply_palette_keys picks one of those matches, and
 * run_palette_command acts on the command's id. The picked number is therefore an index into the
 * matches, which has to be mapped through them to reach the command. Query, labels and keywords go
 * through the same fold, so they can be compared byte by byte.
 */
#include "ui/shell/palette_commands.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "project/utf8.h"
#include "ui/plan/undo_history.h"
#include "ui/code/code_window_actions.h"
#include "ui/viewport/home_view.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

struct FixedCommand {
    std::string_view id, label, keywords;
};
// Each id here has its own branch in run_palette_command; an id without one would be passed on as
// a toolbar press.
constexpr std::array<FixedCommand, 8> fixed_commands{{
    {"cmd_generate", "Kod Üret", "nc g kodu mpf program olustur"},
    {"cmd_undo", "Geri Al", "undo ctrl z"},
    {"cmd_redo", "Yinele", "redo ctrl y ileri"},
    {"cmd_home", "Ana Görünüm", "home kamera sifirla fit"},
    {"cmd_ortho", "Perspektif / Ortografik", "projeksiyon kamera"},
    {"cmd_grid", "Izgara Aç/Kapat", "zemin grid ground"},
    {"cmd_edges", "Kenar Çizgileri Aç/Kapat", "edge kenar"},
    {"cmd_sim", "Simülasyon Penceresi", "simulasyon sim cakisma"},
}};

// The code point at `i`, advanced past it; a byte that starts no well-formed sequence stands for
// itself (it is copied as it is), so `raw` is set.
char32_t next_code_point(std::string_view text, std::size_t& i, bool& raw) {
    // Needs i < text.size(). "ç" (C3 A7) moves `i` by 2 and returns U+00E7, while a stray byte E7
    // moves it by 1 and returns the same number. Only `raw` tells the two apart.
    const std::size_t length = utf8_sequence_length(text.substr(i));
    raw = length == 0;
    // The cast through unsigned char keeps bytes from 0x80 upward from turning negative where char
    // is signed.
    if (raw) return static_cast<unsigned char>(text[i++]);
    const std::u32string decoded = decode_utf8(text.substr(i, length)).value_or(std::u32string{});
    i += length;
    return decoded.empty() ? U'\0' : decoded.front();
}

// Lower case of the letters a search may meet: Latin-1, Latin Extended-A, Greek and Cyrillic.
char32_t lower_case(char32_t cp) {
    if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) return cp + 0x20;
    // Capitals are even here and their small letters follow, so setting the lowest bit maps U+0100
    // to U+0101 and leaves small letters as they are. The dotted İ and dotless ı also lie in this
    // range, but fold_search_text deals with them before calling.
    if (cp >= 0x100 && cp <= 0x137) return cp | 1;
    // In these two ranges the capitals are the odd ones: U+0139 becomes U+013A.
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp & 1) ? cp + 1 : cp;
    if (cp >= 0x14A && cp <= 0x177) return cp | 1;
    // Ÿ is the exception whose small letter sits back in Latin-1.
    if (cp == 0x178) return 0xFF;
    if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) return cp + 0x20;
    if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
    if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
    return cp;
}

// Covers Unicode's white space, so a no-break space pasted into the query separates terms too.
bool is_space(char32_t cp) {
    return cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// Splits after folding: "  Geri   AL " gives "geri" and "al". A blank query gives no terms.
std::vector<std::string> search_terms(std::string_view query) {
    const std::string folded = fold_search_text(query);
    std::vector<std::string> terms;
    std::string term;
    for (std::size_t i = 0; i < folded.size();) {
        const std::size_t start = i;
        bool raw = false;
        // `raw` is set by the call on the left, so it has to be tested second. Without it a stray
        // byte 0x85 or 0xA0 would count as a space.
        if (is_space(next_code_point(folded, i, raw)) && !raw) {
            if (!term.empty()) terms.push_back(std::move(term));
            // A moved-from string has unspecified content; clearing it makes it fit for the next
            // term.
            term.clear();
        } else {
            term.append(folded, start, i - start);
        }
    }
    if (!term.empty()) terms.push_back(std::move(term));
    return terms;
}

} // namespace

std::string fold_search_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool raw = false;
        const char32_t cp = next_code_point(text, i, raw);
        if (raw) {
            out += static_cast<char>(cp);
            continue;
        }
        switch (cp) {
        case U'Ç': case U'ç': out += 'c'; continue;
        case U'Ğ': case U'ğ': out += 'g'; continue;
        // All four forms of i meet here, before the A-Z step, so "Izgara", "ızgara" and "izgara"
        // fold alike.
        case U'I': case U'ı': case U'İ': case U'i': out += 'i'; continue;
        case U'Ö': case U'ö': out += 'o'; continue;
        case U'Ş': case U'ş': out += 's'; continue;
        case U'Ü': case U'ü': out += 'u'; continue;
        default: break;
        }
        if (cp >= 'A' && cp <= 'Z') {
            out += static_cast<char>(cp - 'A' + 'a');
        } else {
            append_utf8(out, cp >= 0xC0 ? lower_case(cp) : cp);
        }
    }
    return out;
}

std::vector<PaletteCommand> palette_commands(const ToolbarLayout& layout) {
    std::vector<PaletteCommand> commands;
    for (const ToolbarTool& tool : toolbar_tools()) {
        // A tool that is hidden or missing from the layout is left out, so an empty layout yields
        // the fixed commands alone.
        const bool visible = std::any_of(layout.begin(), layout.end(),
                                         [&](const auto& entry) { return entry.second && entry.first == tool.id; });
        if (visible) commands.push_back({std::string(tool.id), std::string(tool.label), {}});
    }
    for (const FixedCommand& command : fixed_commands) {
        commands.push_back({std::string(command.id), std::string(command.label), std::string(command.keywords)});
    }
    return commands;
}

std::vector<std::size_t> palette_matches(const std::vector<PaletteCommand>& commands, std::string_view query) {
    const std::vector<std::string> terms = search_terms(query);
    std::vector<std::pair<int, std::size_t>> ranked;
    for (std::size_t position = 0; position < commands.size(); ++position) {
        const PaletteCommand& command = commands[position];
        const std::string label = fold_search_text(command.label);
        std::string id = command.id;
        // The id is not folded, only its underscores are replaced, so it is found by its words
        // only if it is written in lower case already.
        std::replace(id.begin(), id.end(), '_', ' ');
        // Terms contain no spaces, so the separators prevent a match from running across two
        // fields.
        const std::string haystack = label + ' ' + fold_search_text(command.keywords) + ' ' + id;
        // True for an empty term list, so a blank query shows every command.
        const bool matches = std::all_of(terms.begin(), terms.end(),
                                         [&](const std::string& term) { return haystack.find(term) != std::string::npos; });
        if (!matches) continue;
        const bool starts = !terms.empty() && label.starts_with(terms.front());
        ranked.emplace_back(starts ? 0 : 1, position);
    }
    // Pairs sort by rank and then by position, which keeps list order within a rank. With just the
    // fixed commands, "si" ranks position 7 first for its label, then 3 ("sifirla") and 4
    // ("projeksiyon"), giving {7, 3, 4}.
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::size_t> result;
    result.reserve(ranked.size());
    for (const auto& [rank, position] : ranked) result.push_back(position);
    return result;
}

bool apply_palette_keys(AppStateRes& state, const PaletteKeys& keys, std::size_t match_count,
                        std::optional<std::size_t>& chosen) {
    if (keys.escape) {
        state.palette_open = false;
        return true;
    }
    // Avoids the unsigned wrap-around of 0 - 1 when nothing matches.
    const std::size_t last = match_count == 0 ? 0 : match_count - 1;
    if (keys.down) state.palette_selected = std::min(state.palette_selected + 1, last);
    if (keys.up && state.palette_selected > 0) --state.palette_selected;
    // Clamps even without a key press, because a longer query can shrink the list: selection 5
    // with 3 matches becomes 2.
    state.palette_selected = std::min(state.palette_selected, last);
    // Uses the selection as just moved. With no matches 0 < 0 fails, so `chosen` keeps whatever
    // the caller put in it.
    if (keys.enter && state.palette_selected < match_count) chosen = state.palette_selected;
    return false;
}

bool run_palette_command(AppStateRes& state, std::string_view id, bool* sim_window_open,
                         const std::optional<FreeViewport>& free_viewport) {
    state.palette_open = false;
    if (id == "cmd_sim") {
        if (sim_window_open) *sim_window_open = !*sim_window_open;
    } else if (id == "cmd_undo" || id == "cmd_redo") {
        // The one branch whose result reaches the caller; the others end in false.
        return undo_or_redo_with_message(state, id == "cmd_undo");
    } else if (id == "cmd_home") {
        reset_home_view(state, free_viewport);
    } else if (id == "cmd_grid") {
        state.show_ground = !state.show_ground;
    } else if (id == "cmd_ortho") {
        state.ortho_view = !state.ortho_view;
    } else if (id == "cmd_edges") {
        state.show_edges = !state.show_edges;
    } else if (id == "cmd_generate") {
        (void)press_generate(state);
    } else {
        // Copied into an owned string, since `id` is merely a view of the caller's text.
        state.pending_tool_press = std::string(id);
    }
    return false;
}
