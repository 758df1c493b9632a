// Reading the plain-text report the machine's measuring program printed (NOKTA, CAP and MESAFE
// lines) into a MeasurementRun. The grammar is ASCII; anything else in the file is passed over.
// Lines whose values cannot be trusted (a decimal comma, a value that is not a finite number) are
// refused and counted, so the import can tell the user instead of storing a wrong number.
#pragma once
#include "project/measurement_runs.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ReportParse {
    MeasurementRun run;                    // `source` empty, `frame_digest` absent
    std::size_t decimal_comma_lines = 0;   // a value written with a decimal comma ("X=12,345")
    std::size_t non_finite_lines = 0;      // a value that is NaN, infinite or beyond the f32 range
    bool operator==(const ReportParse&) const = default;
};

// The bytes as UTF-8 text: every byte that does not start a well-formed UTF-8 sequence replaced by
// U+FFFD, so one stray byte of another code page costs one character, not the whole text.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);
// The file's bytes as UTF-8 text: a leading byte-order mark dropped, then decoded lossily.
[[nodiscard]] std::string decode_report_text(std::string_view bytes);

// Every accepted line in file order. Never fails; skipped lines leave no trace but the two counts.
[[nodiscard]] ReportParse parse_machine_report(std::string_view text);

// The value written after `key` (one to four ASCII letters, any case) in a line's tokens: joined to
// the key after optional ":" and "=", or in the next token. NaN and ±infinity are returned as read
// (a value beyond the f32 range reads as infinity), for the caller to refuse.
[[nodiscard]] std::optional<float> report_key_value(std::span<const std::string> tokens, std::string_view key);

// The tokens of one line: "*", "," and ";" count as blanks; split at Unicode white space.
[[nodiscard]] std::vector<std::string> report_line_tokens(std::string_view line);
