// One NC line as the interpreter and the program-shape scan read it: without its block number and
// comments, its compact words spread out, an upper-case copy and its tokens. Internal to src/sim.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class NcDialect : std::uint8_t { Fanuc, Heidenhain, Siemens };

// "fanuc", "heidenhain"; any other key reads as Siemens.
[[nodiscard]] NcDialect nc_dialect_of(std::string_view control_key);

struct NcLineCode {
    std::string code;                 // what the control executes, trimmed
    std::string upper;                // `code` with ASCII letters upper-cased
    std::vector<std::string> tokens;  // `upper` split at white space
    std::string block_number;         // "N9999" or "120" when the line started with one, upper case
};

// Nothing for a line without code: empty, a comment or a line of its own ("%", "#…", "(…").
[[nodiscard]] std::optional<NcLineCode> nc_line_code(std::string_view raw, NcDialect dialect);

[[nodiscard]] bool nc_has_token(const std::vector<std::string>& tokens, std::initializer_list<std::string_view> words);
// A line that ends the program's run: M0/M00/M30/M2/M02 everywhere, the Fanuc alarm "#3000=",
// Heidenhain STOP, FN 14 (error) and END PGM, Siemens M17 and RET (back from a subprogram).
[[nodiscard]] bool nc_stops_run(NcDialect dialect, const NcLineCode& line);
// A probing move: Fanuc G31, Siemens MEAS/MEAW, Heidenhain TCH PROBE 4.3 or a TCH PROBE line with
// an axis target.
[[nodiscard]] bool nc_is_probing_line(NcDialect dialect, const NcLineCode& line);
