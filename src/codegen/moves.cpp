/*
 * Writes positioning moves in the syntax of the machine's control. Both functions turn every
 * number into address text first and append lines only after that has succeeded, so a failure
 * leaves the program as it was.
 */
#include "codegen/moves.h"

#include "codegen/block_numbers.h"
#include "nc_lang/nc_template.h"
#include "nc_lang/nc_words.h"

#include <fmt/format.h>

#include <array>

Result<bool> emit_safe_position(ProgramLines& lines, const Machine* machine, std::string_view comment) {
    // Having no park position is an ordinary case, told apart from a failure by the false value.
    if (!machine || !machine->safe_pos) return false;
    BlockNumbers numbers(machine);
    const auto [x, y, z] = numbers.address(*machine->safe_pos, "güvenli konum");
    if (Result<void> ok = numbers.outcome(); !ok) return fail(ok.error());

    // The tool axis retracts alone before X and Y move: a diagonal rapid from near the part to a far
    // machine position would cross whatever stands between.
    const std::string note = nc_comment(machine, comment);
    switch (nc_dialect(machine)) {
    case ControlKind::Fanuc:
        lines.push_back(fmt::format("G53 G0 Z{}  {}", z, note));
        lines.push_back(fmt::format("G53 G0 X{} Y{}", x, y));
        break;
    case ControlKind::Heidenhain:
        if (machine->hh_park_m140) {
            // M140 MB MAX retracts along the tool axis as far as the control allows, so the stored
            // Z is not written here.
            lines.push_back(fmt::format("L M140 MB MAX  {}", note));
        } else {
            lines.push_back(fmt::format("L Z{} R0 FMAX M91  {}", z, note));
        }
        lines.push_back(fmt::format("L X{} Y{} R0 FMAX M91", x, y));
        break;
    case ControlKind::Siemens:
        lines.push_back(fmt::format("SUPA G0 Z{} D0  {}", z, note));
        lines.push_back(fmt::format("SUPA G0 X{} Y{}", x, y));
        // D0 in the Z block switched the tool offset off; D1 brings it back for the blocks that
        // follow.
        lines.push_back("D1");
        break;
    }
    return true;
}

Result<void> push_move_template_lines(ProgramLines& lines, const Machine* machine, std::string_view move_template,
                                      Vec3 position, float feed) {
    BlockNumbers numbers(machine);
    // The texts are not const because they are moved into the placeholders below.
    auto [x, y, z] = numbers.address(position, "hareket hedefi");
    const std::array<Placeholder, 4> placeholders{{
        {"{X}", std::move(x)},
        {"{Y}", std::move(y)},
        {"{Z}", std::move(z)},
        {"{F}", numbers.address(feed, "ilerleme")},
    }};
    // The outcome is read only after the array is filled, because the feed is converted there and
    // may fail too.
    if (Result<void> ok = numbers.outcome(); !ok) return ok;
    append_lines(lines, split_nc_lines(fill_placeholders(move_template, placeholders)));
    return {};
}
