// Numbers as labels and log lines show them, independent of the locale.
#pragma once
#include <string>

// The value with two decimals; nothing below 0.005 in size shows a sign ("-0.00" never appears).
[[nodiscard]] std::string two_decimals_text(float value);
