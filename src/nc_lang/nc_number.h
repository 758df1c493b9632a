// Numbers as the NC programs write them: three (or four) decimals, trailing zeros and point cut,
// no exponent, no "+", "-0" as "0". Locale-free. A value that is not finite is never written: the
// formatters fail instead, so no "NaN" or "inf" can reach a machine.
#pragma once
#include "basics/result.h"
#include "machine/machine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// --- Number words
// The value rounded to three decimals (ties to even, from the exact f32), trailing "0" and "." cut:
// 12.5 "12.5", 100 "100", -0.0004 "0", 0.0625 "0.062". Fails on NaN and infinity.
[[nodiscard]] Result<std::string> fmt_nc_number(float value);
// The same with four decimals: 1.23456 "1.2346".
[[nodiscard]] Result<std::string> fmt_trimmed_number(float value);
// The value after an address letter (X, Y, Z, F, I, J, A, ...) for the control: Fanuc words always
// carry a decimal point ("100.", "0.", "-12.5"), because without the decimal-point input parameter
// a Fanuc control reads X100 as 100 least increments; the others get `fmt_nc_number` unchanged.
[[nodiscard]] Result<std::string> fmt_nc_address_number(ControlKind control, float value);

// The value with exactly `decimals` digits after the point, not trimmed ("0.5000"), rounded from the
// exact f32 (ties to even). For finite values only.
[[nodiscard]] std::string fixed_decimals(float value, int decimals);

// "NaN", "inf" or "-inf" for a non-finite value, the `fmt_nc_number` text otherwise; for messages.
[[nodiscard]] std::string describe_number(float value);

// The blocking text for a value that cannot be written: "{role} sonlu bir sayı değil ({value}) —
// NC kodu yazılamaz."
[[nodiscard]] std::string non_finite_number_text(std::string_view role, float value);

// --- Reading
// The whole text as an unsigned decimal number no larger than `max`: one optional leading "+",
// then at least one ASCII digit and digits only (leading zeros allowed). Nothing for a sign alone,
// a "-", any other character or a value above `max`.
[[nodiscard]] std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text, std::uint64_t max = UINT64_MAX);
