// Numbers as labels and log lines show them, independent of the locale.
#pragma once
#include <string>

// The value with two decimals; nothing below 0.005 in size shows a sign ("-0.00" never appears).
[[nodiscard]] std::string two_decimals_text(float value);
// The value with three decimals; a value that rounds to zero shows no sign ("-0.000" never appears).
[[nodiscard]] std::string three_decimals_text(float value);
// The value with `decimals` decimals; a value that rounds to zero shows no sign.
[[nodiscard]] std::string fixed_text(float value, int decimals);
// The same with the sign always written ("+0.1250", "-0.0300"); a value that rounds to zero is
// written "+0.0000", never "-0.0000".
[[nodiscard]] std::string signed_fixed_text(float value, int decimals);
