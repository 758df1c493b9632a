// The words of the three NC dialects: variable words, assignment lines, comments, work-offset labels
// and park lines. The dialect follows the machine's `control_unit` exactly ("fanuc" Fanuc,
// "heidenhain" Heidenhain, any other key and no machine at all Siemens 840D). Pure functions.
//
// Comments never break a line: on Fanuc the comment-safe form keeps only A-Z, 0-9 and , - . = _;
// on the other controls line breaks and every other control character are written as blanks, so a
// branch name or a machine text cannot start a new NC block.
#pragma once
#include "machine/machine.h"

#include <cstdint>
#include <string>
#include <string_view>

// --- Characters
// An ASCII letter or digit, the characters NC words are made of.
[[nodiscard]] constexpr bool is_ascii_letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// --- Dialect
// The machine's control, Siemens without a machine.
[[nodiscard]] ControlKind nc_dialect(const Machine* machine);

// --- Variables and assignments
// "#{n}" (Fanuc), "Q{n}" (Heidenhain), "R{n}" (Siemens and no machine).
[[nodiscard]] std::string nc_var(const Machine* machine, std::uint64_t number);
// "{variable}={expression}"; on Heidenhain "{variable} = {expression}" with the operators spaced by
// `heidenhain_spaced_expression`.
[[nodiscard]] std::string nc_assign(const Machine* machine, std::string_view variable, std::string_view expression);
// Binary + - * / get one blank on each side; a sign (at the start, after "(", "=" or another
// operator) stays attached: "Q100+Q101*2" "Q100 + Q101 * 2", "Q5*-1" "Q5 * -1".
[[nodiscard]] std::string heidenhain_spaced_expression(std::string_view expression);

// --- Comments
// One comment line: Fanuc "(" + `nc_comment_text` + ")"; the others "; " and the text with its
// control characters blanked (Turkish letters kept).
[[nodiscard]] std::string nc_comment(const Machine* machine, std::string_view text);
// The Fanuc comment-safe form: Turkish letters transliterated, ASCII upper case, only A-Z, 0-9 and
// , - . = _ kept, and "#" before a digit that starts a word (a macro variable "#100"), every run of other characters one blank
// (none before the first kept one), at most 78 characters cut after a whole word, no trailing blank.
// Never holds "(" or ")".
[[nodiscard]] std::string nc_comment_text(std::string_view text);
// The text with every C0 control (tab and line feed included), DEL, C1 control, U+2028, U+2029 and
// every byte that is not well-formed UTF-8 replaced by one blank.
[[nodiscard]] std::string blank_control_characters(std::string_view text);

// --- Labels and fixed lines (by control key text, compared exactly)
// "heidenhain" shows "G54" to "G59" as "PN1" to "PN6"; every other label and control: unchanged.
[[nodiscard]] std::string wcs_register_label(std::string_view control_key, std::string_view label);
// The lines that bring the tool axis to its reference when the machine gives none, joined by "\n":
// Fanuc "G91 G28 Z0.", "G90"; Heidenhain "L M140 MB MAX"; others "G0 SUPA Z0 D0", "D1".
[[nodiscard]] std::string park_lines_for_control(std::string_view control_key);
