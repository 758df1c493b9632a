// The last passes over a Fanuc or Heidenhain program before it is stored: the label the Heidenhain
// tolerance jumps need and its block numbers; the Fanuc sign pairs, decimal points on whole axis
// values and N block numbers. Every pass keeps one output line per input line, except the label
// block, which goes in front of END PGM: the indices of all lines before the footer stay valid.
#pragma once
#include "codegen/program_lines.h"
#include "machine/machine.h"

#include <string>
#include <string_view>

// The passes of the machine's control: Heidenhain `append_tolerance_label`, then
// `number_heidenhain_blocks` when `hh_block_numbers`; Fanuc `simplify_fanuc_signs`,
// `add_fanuc_decimal_points`, then `number_fanuc_blocks` when `seq_start` is not 0; other controls
// unchanged.
[[nodiscard]] std::string finish_program_text(std::string_view text, const Machine& machine);
// The same text as finish_program_text of the lines joined with "\n", made by the passes on the
// lines themselves (which it changes): one string of the program's size instead of one per pass.
[[nodiscard]] std::string finish_program_lines(ProgramLines& lines, const Machine& machine);

// --- Heidenhain
// When the text jumps to LBL "TOLERANS" and no line but the first already defines it: the five-line
// label block (comment, LBL "TOLERANS", comment, M0, LBL 0) before the last line beginning with
// END PGM, or after the text (its final line feeds dropped) when there is none.
[[nodiscard]] std::string append_tolerance_label(std::string_view text);
// "0 BEGIN PGM …", "1 ;" for an empty line; lines already starting with a number word and the
// continuation after a line ending in "~" keep their text.
[[nodiscard]] std::string number_heidenhain_blocks(std::string_view text);

// --- Fanuc
// Outside comments, "+-" becomes "-" and "--" becomes "+"; comment lines, "%" lines and DPRNT lines
// unchanged.
[[nodiscard]] std::string simplify_fanuc_signs(std::string_view text);
// A whole value after an axis-like address (A B C I J K R U V W X Y Z) outside brackets and comments
// gets a decimal point: "X10" "X10.", "Y-5" "Y-5."; F, S, T, M, G, H, D, N, O and values followed by
// a letter, "#", "." or "[" are left alone.
[[nodiscard]] std::string add_fanuc_decimal_points(std::string_view text);
// "N{n} " in front of every line but empty, "%", comment, DPRNT, program number and numbered lines;
// n from `seq_start` by `seq_step` (0 counting as 1).
[[nodiscard]] std::string number_fanuc_blocks(std::string_view text, std::uint64_t seq_start, std::uint64_t seq_step);
