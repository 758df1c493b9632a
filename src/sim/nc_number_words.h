// The number words of one NC line as the interpreter reads them: plain decimal numbers checked
// before they are converted, axis words, prefixed numbers and the probing distance. Headless.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// One number of a line. `Unreadable`: the word is there but what follows it is not a plain number
// (a variable, an expression, a lower-case letter, "=IC(…)"); `TooLarge`: a number beyond f32.
enum class NcWordStatus : std::uint8_t { Absent, Read, Unreadable, TooLarge };

struct NcWord {
    NcWordStatus status = NcWordStatus::Absent;
    float value = 0.0f;  // only with Read
    bool operator==(const NcWord&) const = default;
};

// `text` as a plain decimal number: one optional sign, digits with an optional point (at least one
// digit) and, where allowed, an exponent; nothing else ("inf", "nan", "0x1", a trailing letter) is
// read. Beyond f32 is TooLarge, below its smallest reads as 0.
[[nodiscard]] NcWord nc_number(std::string_view text, bool allow_exponent);
// The X, Y or Z word of a line (`letter` upper case, matched exactly): the first place where the
// letter follows a blank or tab, else the line's first character. Repeated letters are skipped;
// the value is the run of digits, signs and points after them ("X+10", "X-.5", "X7.").
[[nodiscard]] NcWord nc_axis_word(std::string_view line, char letter);
// The first token that starts with `prefix` (two letters: IX, IY, IZ) and whose rest is a number
// (sign, digits, fraction, exponent); tokens whose rest is no number are passed over. A rest that
// is a number too large for f32 gives TooLarge.
[[nodiscard]] NcWord nc_prefixed_number(std::span<const std::string> tokens, std::string_view prefix);
// The probing distance of a "TCH PROBE 4.3" line: after "ABST" (in the same token or the next,
// leading "+" signs dropped), else the token after "UP".
[[nodiscard]] NcWord nc_probe_distance(std::span<const std::string> tokens);
