/*
 * Decodes the input once, then passes over it several times, each pass relying on the roles set
 * before. Siemens IF blocks come first, because a program end inside one must not count as the
 * main program's end. The end line then decides how a conditional jump is read: backward, forward
 * within the program, or past the end as a failure exit. Exits of both kinds are sorted by line
 * and paired with the touch before them in a last walk. Line numbers are 0-based indexes into the
 * input.
 */
#include "sim/nc_program_shape.h"

#include "machine/nc_text.h"

#include <algorithm>
#include <map>

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

using Codes = std::vector<std::optional<NcLineCode>>;

// A Siemens IF that opens a block (no GOTO on its line).
bool opens_if_block(const NcLineCode& line) {
    const bool if_word = !line.tokens.empty() && (line.tokens[0] == "IF" || starts_with(line.tokens[0], "IF("));
    return if_word && !contains(line.upper, "GOTO");
}

// The label a line carries: the Fanuc block number ("N9999"), a Siemens "NAME:" and a Heidenhain
// "LBL …" (its text after LBL, quotes kept).
std::optional<std::string> label_of(NcDialect dialect, const NcLineCode& line) {
    switch (dialect) {
    case NcDialect::Fanuc:
        if (!line.block_number.empty() && line.block_number.front() == 'N') return line.block_number;
        return std::nullopt;
    case NcDialect::Siemens:
        if (!line.tokens.empty() && line.tokens[0].size() > 1 && line.tokens[0].back() == ':') {
            return line.tokens[0].substr(0, line.tokens[0].size() - 1);
        }
        return std::nullopt;
    case NcDialect::Heidenhain:
        if (starts_with(line.upper, "LBL ")) return std::string(trim_white_space(std::string_view(line.upper).substr(4)));
        return std::nullopt;
    }
    return std::nullopt;
}

// The label a conditional jump leads to: Fanuc "IF[…]GOTO n", Siemens "IF … GOTOF/GOTOB/GOTO name",
// Heidenhain "FN 9–12: IF … GOTO LBL name" and "IF … GOTO LBL name".
std::optional<std::string> conditional_target(NcDialect dialect, const NcLineCode& line) {
    const std::string_view upper = line.upper;
    switch (dialect) {
    case NcDialect::Fanuc: {
        if (!starts_with(upper, "IF")) return std::nullopt;
        const std::size_t go = upper.find("GOTO");
        if (go == std::string_view::npos) return std::nullopt;
        std::size_t i = go + 4;
        while (i < upper.size() && upper[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < upper.size() && upper[i] >= '0' && upper[i] <= '9') ++i;
        // A jump without a digit run after GOTO is still a jump; "?" matches no Fanuc label, since
        // those start with N, so the caller passes over it.
        if (i == start) return std::string("?");
        std::string digits(upper.substr(start, i - start));
        // The last digit is kept whatever it is: "0090" gives "90", and "000", where the search
        // finds nothing, gives "0".
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        return "N" + digits;
    }
    case NcDialect::Siemens: {
        if (line.tokens.empty() || !(line.tokens[0] == "IF" || starts_with(line.tokens[0], "IF("))) return std::nullopt;
        for (std::size_t k = 0; k + 1 < line.tokens.size(); ++k) {
            const std::string& t = line.tokens[k];
            if (t == "GOTOF" || t == "GOTOB" || t == "GOTO" || t == "GOTOC") return line.tokens[k + 1];
        }
        return contains(upper, "GOTO") ? std::optional<std::string>("?") : std::nullopt;
    }
    case NcDialect::Heidenhain: {
        if (!(starts_with(upper, "FN ") || starts_with(upper, "IF"))) return std::nullopt;
        const std::size_t go = upper.find("GOTO LBL");
        if (go == std::string_view::npos) return std::nullopt;
        // The 8 skips "GOTO LBL"; the rest is trimmed and keeps its quotes, as in label_of, so
        // that the two compare equal.
        std::string target(trim_white_space(upper.substr(go + 8)));
        return target;
    }
    }
    return std::nullopt;
}

// The Fanuc block number without its leading zeros ("N09999" names "N9999").
std::string canonical_label(NcDialect dialect, std::string label) {
    if (dialect != NcDialect::Fanuc || label.size() < 2) return label;
    // The search starts behind the N: "N09999" finds index 2, while "N000" falls back to its last
    // character and gives "N0".
    const std::size_t first = std::min(label.find_first_not_of('0', 1), label.size() - 1);
    return "N" + label.substr(first);
}

// The lines from `first` on to the first stop (with it), or to the text's end.
std::vector<std::uint64_t> run_to_stop(const Codes& codes, std::size_t first, std::size_t end, NcDialect dialect) {
    // A line is added before it is tested, so the stop belongs to the run. Lines without code are
    // added too, and an empty range gives an empty run.
    std::vector<std::uint64_t> run;
    for (std::size_t i = first; i < end; ++i) {
        run.push_back(i);
        if (codes[i] && nc_stops_run(dialect, *codes[i])) break;
    }
    return run;
}

// One Siemens IF block by line index: `close` is its ENDIF, or the line count when there is none.
struct IfBlock {
    std::size_t open = 0, close = 0;
    bool stops = false;
};

// Pairs the lines with a stack: an ENDIF closes the innermost open block, and one with no open
// block is ignored.
std::vector<IfBlock> siemens_if_blocks(const Codes& codes, NcDialect dialect) {
    std::vector<IfBlock> blocks;
    std::vector<IfBlock> open;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (!codes[i]) continue;
        const NcLineCode& line = *codes[i];
        if (opens_if_block(line)) {
            open.push_back({i, i, false});
        } else if (!open.empty() && !line.tokens.empty() && line.tokens[0] == "ENDIF") {
            IfBlock block = open.back();
            open.pop_back();
            block.close = i;
            // A stopping line marks just the innermost open block, so the mark is handed outward
            // when that block closes.
            if (!open.empty()) open.back().stops = open.back().stops || block.stops;
            blocks.push_back(block);
        } else if (!open.empty() && nc_stops_run(dialect, line)) {
            open.back().stops = true;
        }
    }
    for (IfBlock& block : open) {  // never closed: runs to the end of the text
        block.close = codes.size();
        blocks.push_back(block);
    }
    // Outer blocks first, so that their role wins over that of the blocks inside them.
    std::sort(blocks.begin(), blocks.end(), [](const IfBlock& a, const IfBlock& b) { return a.open < b.open; });
    return blocks;
}

} // namespace

bool nc_ends_program(NcDialect dialect, const NcLineCode& line) {
    if (dialect == NcDialect::Heidenhain && starts_with(line.upper, "END PGM")) return true;
    return nc_has_token(line.tokens, {"M30", "M2", "M02"});
}

NcProgramShape nc_program_shape(const std::vector<std::string>& lines, NcDialect dialect) {
    NcProgramShape shape;
    Codes codes;
    codes.reserve(lines.size());
    // A line without code keeps an empty entry, so that an index means the same line in codes,
    // lines and roles.
    for (const std::string& raw : lines) codes.push_back(nc_line_code(raw, dialect));
    shape.roles.assign(lines.size(), NcLineRole::Normal);

    // Siemens IF blocks: one that stops is an exit, any other a conditional block.
    std::vector<std::pair<std::size_t, std::vector<std::uint64_t>>> jumps;  // jump line, branch
    if (dialect == NcDialect::Siemens) {
        for (const IfBlock& block : siemens_if_blocks(codes, dialect)) {
            if (shape.roles[block.open] != NcLineRole::Normal) continue;  // inside an outer block
            // An unclosed block has `close` equal to the line count, so close + 1 must be cut back
            // to stay inside roles.
            const std::size_t end = std::min(block.close + 1, codes.size());
            for (std::size_t i = block.open; i < end; ++i) {
                shape.roles[i] = block.stops ? NcLineRole::ExitBranch : NcLineRole::Conditional;
            }
            if (!block.stops) {
                shape.roles[block.open] = NcLineRole::Normal;
                if (block.close < codes.size()) shape.roles[block.close] = NcLineRole::Normal;
                continue;
            }
            // With the IF at 10, a stop at 12 and ENDIF at 14, the branch is 11 and 12, while 10
            // to 14 are all ExitBranch.
            jumps.push_back({block.open, run_to_stop(codes, block.open + 1, block.close, dialect)});
        }
    }

    shape.end_line = lines.size();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // An M30 inside an exit branch or a conditional block may not be reached, so the search
        // goes on past it.
        if (codes[i] && shape.roles[i] == NcLineRole::Normal && nc_ends_program(dialect, *codes[i])) {
            shape.end_line = i;
            break;
        }
    }
    std::map<std::string, std::size_t> labels;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (!codes[i]) continue;
        if (std::optional<std::string> label = label_of(dialect, *codes[i])) {
            // The first line of a repeated label wins. Labels behind the end line are collected
            // too, because failure exits lead there.
            labels.try_emplace(canonical_label(dialect, *label), i);
        }
    }
    for (std::size_t i = 0; i < shape.end_line; ++i) {
        if (!codes[i] || shape.roles[i] != NcLineRole::Normal) continue;
        const std::optional<std::string> target = conditional_target(dialect, *codes[i]);
        if (!target) continue;
        const auto found = labels.find(canonical_label(dialect, *target));
        if (found == labels.end()) continue;  // the control stops with its alarm: nothing moves
        if (found->second <= i) {
            shape.roles[i] = NcLineRole::Unfollowed;
        } else if (found->second <= shape.end_line) {
            // A jump at 5 to a label at 9 makes 6, 7 and 8 Conditional; lines of an exit branch
            // keep their role.
            for (std::size_t k = i + 1; k < found->second; ++k) {
                if (shape.roles[k] == NcLineRole::Normal) shape.roles[k] = NcLineRole::Conditional;
            }
        } else {
            jumps.push_back({i, run_to_stop(codes, found->second, codes.size(), dialect)});
        }
    }
    // The walk below waits for one jump at a time as the line index rises, so a jump out of order
    // would block those after it.
    std::sort(jumps.begin(), jumps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // Each jump with the touch before it: the first one after a touch is its no-trigger exit.
    std::optional<std::uint64_t> touch;
    // Jumps since the last touch. It starts at 0, so a first jump with no touch before it is also
    // a NoTriggerExit, with touch_line empty.
    std::size_t since_touch = 0;
    std::size_t next_jump = 0;
    for (std::size_t i = 0; i < shape.end_line && next_jump < jumps.size(); ++i) {
        if (i == jumps[next_jump].first) {
            NcExit exit;
            exit.flow = since_touch == 0 ? SimFlow::NoTriggerExit : SimFlow::ToleranceExit;
            exit.jump_line = i;
            exit.touch_line = touch;
            // Without a touch nothing is added. With a touch at 20 and conditional jumps out of
            // the program at 22 and 24, the second exit gets 21, 22 and 23 if all are Normal: the
            // first jump was not taken.
            for (std::size_t k = touch ? *touch + 1 : i; k < i; ++k) {
                if (shape.roles[k] == NcLineRole::Normal) exit.after_touch.push_back(k);
            }
            exit.branch = std::move(jumps[next_jump].second);
            // Two jumps after the same touch into the same branch give one exit, the first; the
            // later one still counts in since_touch.
            const bool repeated = std::any_of(shape.exits.begin(), shape.exits.end(), [&](const NcExit& e) {
                return e.touch_line == exit.touch_line && e.branch == exit.branch;
            });
            if (!repeated) shape.exits.push_back(std::move(exit));
            ++since_touch;
            ++next_jump;
            continue;
        }
        // A probing line that may not run does not replace the last touch.
        if (codes[i] && shape.roles[i] == NcLineRole::Normal && nc_is_probing_line(dialect, *codes[i])) {
            touch = i;
            since_touch = 0;
        }
    }
    return shape;
}
