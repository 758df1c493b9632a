// The splash logo, a 1085 × 257 RGBA PNG compiled into the program.
#pragma once
#include <string_view>

[[nodiscard]] std::string_view splash_logo_png();
